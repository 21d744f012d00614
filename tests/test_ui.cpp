// The data-bound list and the navigation buttons over a real encrypted database.
#include "data/Database.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "ui/DBGrid.h"
#include "ui/DBNavigator.h"

#include <QApplication>
#include <QMessageBox>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using namespace korv;
using namespace korv::ui;

namespace {

// Closes every modal box that opens while it lives, recording caption and text.
class ModalBoxWatcher : public QObject {
public:
    ModalBoxWatcher()
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                captions << box->windowTitle();
                texts << box->text();
                box->close();
            }
        });
        timer_.start(10);
    }
    QStringList captions;
    QStringList texts;

private:
    QTimer timer_;
};

const QStringList kNames{"张三", "李四", "王五", "赵六", "钱七"};

}  // namespace

// Each test starts from the grid and the navigator bound to one customer query of five rows,
// K001..K005 in that order, with the first row current.
class TestDataBoundWidgets : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function, so each test gets a new database file in a new temporary
    // directory and a new window.
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        QVERIFY(createDatabaseFileIfAbsent(dir_->filePath("korv.mdb")));
        db_ = std::make_unique<Database>(dir_->filePath("korv.mdb"));
        query_ = std::make_unique<Query>(*db_);
        // The test names the list's columns only in this shape; the grid's K001..K005 order must
        // come from the query, because the rows are written in another order below.
        query_->setList(ListShape{"khjbxx", "", "bh"});
        query_->Open();
        // The rows are written in the order K003, K001, K005, K002, K004; for i = 2 the row gets
        // bh K003, kNames[2] and phone 0571-883.
        for (int i : {2, 0, 4, 1, 3}) {
            query_->Append();
            query_->setText("bh", QString("K00%1").arg(i + 1));
            query_->setText("khmc", kNames[i]);
            query_->setText("lxdh", QString("0571-88%1").arg(i + 1));
            query_->Post();
        }
        // This first Open and Close only load the rows, so the widgets below are bound to a query
        // that is closed.
        query_->Close();

        window_ = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window_.get());
        layout->addWidget(nav_ = new DBNavigator(window_.get()));
        layout->addWidget(grid_ = new DBGrid(window_.get()));
        // The fourth column names no field of the table, so the tests expect its cells to be
        // empty; the widths 70, 110, 130 and 60 are checked after a reopen.
        grid_->setColumns({{"bh", "编号", 70}, {"khmc", "客户名称", 110}, {"lxdh", "联系电话", 130},
                           {"nosuch", "备注", 60}});
        // Bound while closed, so the fields must be found when the query opens.
        grid_->setQuery(query_.get());
        nav_->setQuery(query_.get());
        // Opened only after both widgets are bound, so the first row becomes current with both
        // already listening.
        query_->Open();
        window_->resize(480, 360);
        window_->show();
        // Geometry is only meaningful once the window is exposed, and the tests rely on it through
        // visualRect, rowAt and pixel grabs.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    // Teardown goes in reverse of construction: the widgets go before the query they show, the
    // query before its database, and the database before the directory that holds its file.
    void cleanup()
    {
        // The add-mode test sets an application-wide style sheet, which would otherwise stay in
        // force for the tests that follow.
        qApp->setStyleSheet(QString());
        window_.reset();
        query_.reset();
        db_.reset();
        dir_.reset();
    }

    void showsQueryRowsInOrderUnderTheGivenCaptions()
    {
        const QAbstractItemModel *model = grid_->model();
        QCOMPARE(model->rowCount(), 5);
        const QStringList captions{"编号", "客户名称", "联系电话", "备注"};
        QCOMPARE(model->columnCount(), 4);
        for (int c = 0; c < 4; ++c)
            QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), captions[c]);
        for (int r = 0; r < 5; ++r) {
            QCOMPARE(cell(r, 0), QString("K00%1").arg(r + 1));
            QCOMPARE(cell(r, 1), kNames[r]);
            QCOMPARE(cell(r, 2), QString("0571-88%1").arg(r + 1));
            // The column bound to a missing field still has a cell in every row, and that cell
            // holds an empty string.
            QCOMPARE(cell(r, 3), QString());
        }
        QCOMPARE(grid_->columnWidth(0), 70);
        QCOMPARE(grid_->columnWidth(2), 130);
        QCOMPARE(selectedRows(), QList<int>{0});
        // The list is read-only: even the first cell has no editable flag.
        QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
    }

    // The row is written straight to the database, past the query, so the grid shows it only after
    // a reopen; K000 sorts before K001, so it becomes row 0 and K005 moves down to row 5.
    void reopeningShowsRowsAddedElsewhereAndKeepsColumnWidths()
    {
        db_->exec("insert into khjbxx(bh, khmc) values ('K000', '孙八')");
        QCOMPARE(grid_->model()->rowCount(), 5);
        // Moving to the last row first shows that the reopen selects row 0 again rather than
        // keeping the old position.
        query_->Last();
        query_->Close();
        QCOMPARE(grid_->model()->rowCount(), 0);
        query_->Open();
        QCOMPARE(grid_->model()->rowCount(), 6);
        QCOMPARE(cell(0, 1), QString("孙八"));
        QCOMPARE(cell(5, 0), QString("K005"));
        QCOMPARE(selectedRows(), QList<int>{0});
        QCOMPARE(grid_->columnWidth(1), 110);
        QCOMPARE(grid_->columnWidth(3), 60);
    }

    // The Ctrl row checks that a Ctrl-click on the row that is already current still leaves
    // exactly that row selected, instead of clearing the selection.
    void clickingARowMakesItCurrentBeforeMouseUp_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("down the list") << 0 << 3 << Qt::KeyboardModifiers();
        QTest::newRow("up to the first") << 4 << 0 << Qt::KeyboardModifiers();
        QTest::newRow("the current row") << 2 << 2 << Qt::KeyboardModifiers();
        QTest::newRow("control on the current row") << 2 << 2 << Qt::KeyboardModifiers(Qt::ControlModifier);
    }

    void clickingARowMakesItCurrentBeforeMouseUp()
    {
        QFETCH(int, start);
        QFETCH(int, clicked);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        query_->moveTo(start);
        QList<int> recNoAtMouseUp;
        // The lambda keeps the local list by reference; the connection ends when cleanup destroys
        // the grid, so it is never called after this test.
        connect(grid_, &DBGrid::mouseUp, this, [&] { recNoAtMouseUp << query_->RecNo(); });
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, modifiers, centreOf(clicked));
        // One entry equal to the clicked row means the query had already moved when mouseUp was
        // emitted.
        QCOMPARE(recNoAtMouseUp, QList<int>{clicked});
        QCOMPARE(selectedRows(), QList<int>{clicked});
    }

    void doubleClickingARowMakesItCurrentBeforeDblClick()
    {
        QList<int> recNoAtDblClick;
        // The handler stores the query's position at the moment dblClick is emitted, so the test
        // can check that the row was made current first.
        connect(grid_, &DBGrid::dblClick, this, [&] { recNoAtDblClick << query_->RecNo(); });
        // The order a desktop delivers a double click in: the second press precedes it.
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, centreOf(3));
        QTest::mousePress(grid_->viewport(), Qt::LeftButton, {}, centreOf(3));
        QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, centreOf(3));
        QTest::mouseRelease(grid_->viewport(), Qt::LeftButton, {}, centreOf(3));
        // Row 3 is clicked twice in a row, so dblClick must fire exactly once, with row 3 already
        // current.
        QCOMPARE(recNoAtDblClick, QList<int>{3});
    }

    void arrowKeysMoveTheQuery()
    {
        grid_->setFocus();
        // From row 0, two Down presses reach row 2 and one Up press comes back to row 1.
        QTest::keyClick(grid_, Qt::Key_Down);
        QTest::keyClick(grid_, Qt::Key_Down);
        QCOMPARE(query_->RecNo(), 2);
        QTest::keyClick(grid_, Qt::Key_Up);
        QCOMPARE(query_->RecNo(), 1);
        QCOMPARE(selectedRows(), QList<int>{1});
    }

    void queryMovesSelectTheGridRow_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("expected");
        QTest::newRow("First") << 2 << "first" << 0;
        QTest::newRow("Last") << 0 << "last" << 4;
        QTest::newRow("Next") << 1 << "next" << 2;
        QTest::newRow("Prior") << 3 << "prior" << 2;
        // Starting from row 0, Locate finds K004 at row 3, because the rows are ordered
        // K001..K005.
        QTest::newRow("Locate") << 0 << "locate K004" << 3;
        QTest::newRow("moveTo") << 4 << "move 1" << 1;
    }

    void queryMovesSelectTheGridRow()
    {
        QFETCH(int, start);
        QFETCH(QString, steps);
        QFETCH(int, expected);
        query_->moveTo(start);
        apply(steps);
        QCOMPARE(query_->RecNo(), expected);
        QCOMPARE(selectedRows(), QList<int>{expected});
        // The view's current index must follow the query as well as its selection.
        QCOMPARE(grid_->currentIndex().row(), expected);
    }

    void moveToAnOffScreenRowScrollsItIntoView()
    {
        // The 300 new rows are numbered M000001 onward and sort after the five K rows, so the list
        // has 305 rows and its last index is 304.
        insertMany(300);
        query_->Last();
        QVERIFY(grid_->viewport()->rect().contains(centreOf(304)));
        query_->First();
        QVERIFY(grid_->viewport()->rect().contains(centreOf(0)));
    }

    // Appending must add a single row to the model, with no reset, and the text must show in that
    // row while it is still being typed.
    void appendedRowShowsWhileTypedWithoutModelReset()
    {
        QSignalSpy resets(grid_->model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(grid_->model(), &QAbstractItemModel::rowsInserted);
        query_->Append();
        QCOMPARE(grid_->model()->rowCount(), 6);
        QCOMPARE(selectedRows(), QList<int>{5});
        query_->setText("khmc", "周九");
        QCOMPARE(cell(5, 1), QString("周九"));
        query_->setText("bh", "K009");
        // K009 sorts after K005, so once the record is posted it stays at row 5.
        query_->Post();
        QCOMPARE(cell(5, 0), QString("K009"));
        QCOMPARE(selectedRows(), QList<int>{5});
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(resets.count(), 0);
    }

    // After a delete the row that moves into the gap becomes current; when the last row is
    // deleted, the row before it does: deleting K002 at row 1 leaves K003 there.
    void deletingARowSelectsTheRecordThatTakesItsPlace_data()
    {
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("bh");
        QTest::newRow("last row") << 4 << 3 << "K004";
        QTest::newRow("middle row") << 1 << 1 << "K003";
        QTest::newRow("first row") << 0 << 0 << "K002";
    }

    void deletingARowSelectsTheRecordThatTakesItsPlace()
    {
        QFETCH(int, deleted);
        QFETCH(int, selected);
        QFETCH(QString, bh);
        query_->moveTo(deleted);
        QSignalSpy resets(grid_->model(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(grid_->model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy moves(query_.get(), &Query::currentChanged);
        query_->Delete();
        // The grid must not push the query through other rows while the removal is under way.
        QCOMPARE(moves.count(), 1);
        // The argument of the first and only currentChanged emission is the row the query lands
        // on.
        QCOMPARE(moves.first().first().toInt(), selected);
        QCOMPARE(selectedRows(), QList<int>{selected});
        QCOMPARE(cell(selected, 0), bh);
        QCOMPARE(grid_->model()->rowCount(), 4);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(resets.count(), 0);
    }

    // The bh K002 already exists, so leaving the new record tries to write it and the write is
    // refused.
    void refusedWriteShowsErrorBoxAndKeepsTheRecordBeingEntered_data()
    {
        QTest::addColumn<bool>("byGrid");
        QTest::newRow("click on another row") << true;
        QTest::newRow("first button") << false;
    }

    void refusedWriteShowsErrorBoxAndKeepsTheRecordBeingEntered()
    {
        QFETCH(bool, byGrid);
        query_->Append();
        query_->setText("bh", "K002");
        // The watcher is created only after the record is filled in, so the error box opened by
        // the click is the first box it sees.
        ModalBoxWatcher boxes;
        if (byGrid)
            QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, centreOf(1));
        else
            QTest::mouseClick(button("nbFirst"), Qt::LeftButton);
        // This runs the events still queued, so the watcher's timer can close the box before the
        // checks.
        QCoreApplication::processEvents();
        // Exactly one box appears, with the program's caption, and its text names the rejected
        // field khjbxx.bh.
        QCOMPARE(boxes.captions, QStringList{"维修管理系统"});
        QVERIFY2(boxes.texts.first().contains("khjbxx.bh"), qPrintable(boxes.texts.first()));
        QCOMPARE(query_->state(), Query::State::Insert);
        // The record being entered is kept: the query stays in Insert state at the appended row 5,
        // and neither row 1 nor row 0 becomes current.
        QCOMPARE(query_->RecNo(), 5);
        QCOMPARE(selectedRows(), QList<int>{5});
    }

    void gridHoldsStillWhileControlsAreDisabled()
    {
        // Last moves to row 4; the first Delete removes K005 and lands on K004 at row 3; the
        // second removes K004 and lands on K003 at row 2.
        query_->DisableControls();
        query_->Last();
        query_->Delete();
        query_->Delete();
        // Painting while controls are disabled checks that the grid can draw with its last known
        // rows; row 0 stays selected and row 4 reads as empty text.
        grid_->viewport()->repaint();
        QCOMPARE(selectedRows(), QList<int>{0});
        QCOMPARE(cell(4, 0), QString());
        query_->EnableControls();
        // Enabling controls again brings the grid up to date in one step: three rows remain, with
        // K003 at row 2 current.
        QCOMPARE(grid_->model()->rowCount(), 3);
        QCOMPARE(selectedRows(), QList<int>{2});
    }

    // The query is destroyed while both widgets are still bound to it; the grid must drop it, the
    // navigator must disable its buttons, and a repaint must still work.
    void destroyingTheQueryEmptiesTheWidgets()
    {
        query_.reset();
        QCOMPARE(grid_->model()->rowCount(), 0);
        QCOMPARE(grid_->query(), nullptr);
        QVERIFY(!button("nbLast")->isEnabled());
        grid_->viewport()->repaint();
    }

    void rowBackgroundHookColoursRows()
    {
        const QColor overdue(0xFF, 0xC0, 0xC0);
        // An invalid QColor leaves the row's normal background; only row 2 gets the colour.
        grid_->setRowBackground([&](int row) { return row == 2 ? overdue : QColor(); });
        // Column 3 is always empty, so the pixel at its centre is background and not the colour of
        // text.
        QCOMPARE(QColor(pixelAt(centreOf(2, 3))), overdue);
        QCOMPARE(QColor(pixelAt(centreOf(3, 3))), grid_->palette().color(QPalette::Base));
    }

    void addModeLookSwitchesTheListBackground_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QColor>("background");
        const QColor adding(0xED, 0xEF, 0xF8);
        const QColor system = QApplication::palette().color(QPalette::Base);
        // Any application style sheet, as the program's themes are, changes how colours apply.
        const QString themed("QHeaderView { background-color: #E6EEFB; }");
        QTest::newRow("adding") << true << QString() << adding;
        QTest::newRow("back to browsing") << false << QString() << system;
        QTest::newRow("adding, themed") << true << themed << adding;
        QTest::newRow("back to browsing, themed") << false << themed << system;
    }

    void addModeLookSwitchesTheListBackground()
    {
        QFETCH(bool, on);
        QFETCH(QString, theme);
        QFETCH(QColor, background);
        qApp->setStyleSheet(theme);
        // Switching the look on and then to the wanted value means the cases that turn it off test
        // a change back from adding, not the starting state.
        grid_->setAddModeLook(true);
        grid_->setAddModeLook(on);
        QCOMPARE(grid_->addModeLook(), on);
        const QRect area = grid_->viewport()->rect();
        // The pixel is taken five pixels in from the viewport's bottom-left corner, away from any
        // text.
        QCOMPARE(QColor(pixelAt(QPoint(area.left() + 5, area.bottom() - 5))), background);
    }

    // Opening must cost nothing per row: only rows on screen are ever asked for, and a long
    // list shows its first rows at once and the rest as they are read.
    void openingAHugeRowSetReadsOnlyVisibleRows()
    {
        // The set is shared with the hook so that it lives as long as the grid keeps the hook.
        auto asked = std::make_shared<QSet<int>>();
        grid_->setRowBackground([asked](int row) {
            asked->insert(row);
            return QColor();
        });
        insertMany(200000);
        // Right after the reopen only part of the 200005 rows is counted; QTRY_COMPARE keeps
        // processing events until the rest have been read or it times out.
        QVERIFY(grid_->model()->rowCount() < 200005);
        QTRY_COMPARE(grid_->model()->rowCount(), 200005);
        grid_->viewport()->repaint();
        QVERIFY(!asked->isEmpty());
        // Repainting a full window must ask about fewer than 100 distinct rows out of 200005.
        QVERIFY2(asked->size() < 100, qPrintable(QString::number(asked->size())));
        query_->Last();
        grid_->viewport()->repaint();
        QVERIFY(asked->contains(200004));
        // M200000 is the last number written and sorts after the five K rows and M000001..M199999,
        // so it sits at row 5 + 199999 = 200004.
        QCOMPARE(cell(200004, 0), QString("M200000"));
    }

    // While a long list still reads its rows, Ctrl+End and the scroll bar dragged to its end
    // reach the list's real last row, not the last row read so far.
    void theEndOfALongListIsItsRealEnd_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Ctrl+End") << true;
        QTest::newRow("scroll bar") << false;
    }
    void theEndOfALongListIsItsRealEnd()
    {
        QFETCH(bool, byKey);
        insertMany(100000);
        // The check runs straight after the reopen, so the query has not read all 100005 rows yet.
        QVERIFY(!query_->fullyLoaded());
        QScrollBar *bar = grid_->verticalScrollBar();
        if (byKey) {
            grid_->setFocus();
            QTest::keyClick(grid_, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(query_->RecNo(), 100004);
        } else {
            bar->setValue(bar->maximum());
        }
        QCOMPARE(grid_->model()->rowCount(), 100005);
        QCOMPARE(bar->value(), bar->maximum());
        // The row just above the viewport's bottom edge is the real last row, 100004, so the list
        // is scrolled fully to its end.
        QCOMPARE(grid_->rowAt(grid_->viewport()->height() - 2), 100004);
    }

    void navigatorEnablesOnlyMovesThatGoSomewhere_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("forward");
        QTest::newRow("first row") << "first" << false << true;
        QTest::newRow("middle row") << "move 2" << true << true;
        QTest::newRow("last row") << "last" << true << false;
        // No customer has the bh "none", so the query opens empty.
        QTest::newRow("empty set") << "only none" << false << false;
        QTest::newRow("single row") << "only K003" << false << false;
        QTest::newRow("only row deleted") << "only K003; delete" << false << false;
        QTest::newRow("closed") << "close" << false << false;
    }

    void navigatorEnablesOnlyMovesThatGoSomewhere()
    {
        QFETCH(QString, steps);
        QFETCH(bool, back);
        QFETCH(bool, forward);
        // Starting at row 1 gives the First case an actual move, back to row 0.
        query_->moveTo(1);
        apply(steps);
        QCOMPARE(button("nbFirst")->isEnabled(), back);
        QCOMPARE(button("nbPrior")->isEnabled(), back);
        QCOMPARE(button("nbNext")->isEnabled(), forward);
        QCOMPARE(button("nbLast")->isEnabled(), forward);
    }

    void navigatorButtonsMoveTheCursor_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("expected");
        QTest::newRow("first") << 2 << "nbFirst" << 0;
        QTest::newRow("prior") << 2 << "nbPrior" << 1;
        QTest::newRow("next") << 2 << "nbNext" << 3;
        QTest::newRow("last") << 2 << "nbLast" << 4;
        // Next from row 3 lands on the last row, so Next and Last must turn off after the move.
        QTest::newRow("next onto the last row") << 3 << "nbNext" << 4;
    }

    void navigatorButtonsMoveTheCursor()
    {
        QFETCH(int, start);
        QFETCH(QString, name);
        QFETCH(int, expected);
        query_->moveTo(start);
        QTest::mouseClick(button(name), Qt::LeftButton);
        QCOMPARE(query_->RecNo(), expected);
        QCOMPARE(selectedRows(), QList<int>{expected});
        // The forward buttons stay on only below row 4, and the back buttons only above row 0.
        QCOMPARE(button("nbNext")->isEnabled(), expected < 4);
        QCOMPARE(button("nbPrior")->isEnabled(), expected > 0);
    }

private:
    // The recursive CTE counts from 1 to count, and printf pads each number to six digits, so bh
    // values run M000001, M000002, and so on; the query is reopened so it reads the new rows.
    void insertMany(int count)
    {
        db_->exec(QString("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                          "insert into khjbxx(bh, khmc) select printf('M%06d', i), '客户' || i from n")
                      .arg(count));
        query_->Close();
        query_->Open();
    }

    // Steps of the data tables, joined by ';': first, last, next, prior, "move N", "locate BH",
    // "only BH" (reopen on that customer alone), delete, close.
    void apply(const QString &steps)
    {
        for (const QString &step : steps.split(';')) {
            // Every step is trimmed, since "only K003; delete" leaves a space before delete; for
            // "locate K004" the word is locate and the argument is K004.
            const QString word = step.trimmed().section(' ', 0, 0);
            const QString arg = step.trimmed().section(' ', 1);
            if (word == "first")
                query_->First();
            else if (word == "last")
                query_->Last();
            else if (word == "next")
                query_->Next();
            else if (word == "prior")
                query_->Prior();
            else if (word == "move")
                query_->moveTo(arg.toInt());
            else if (word == "locate")
                QVERIFY(query_->Locate("bh", arg));
            else if (word == "only") {
                // This swaps the query's text for one that selects a single bh; the argument is
                // placed straight into the SQL.
                query_->setSql(QString("select * from khjbxx where bh = '%1'").arg(arg));
                query_->Open();
            } else if (word == "delete")
                query_->Delete();
            else if (word == "close")
                query_->Close();
            else
                QFAIL(qPrintable("unknown step " + step));
        }
    }

    QString cell(int row, int column) const { return grid_->model()->index(row, column).data().toString(); }
    // Column 1 is the name column, which is wide enough that its centre is a point inside the row.
    QPoint centreOf(int row, int column = 1) const
    {
        return grid_->visualRect(grid_->model()->index(row, column)).center();
    }
    // grab renders the viewport again at this moment, so the pixel shows the current state and not
    // what an earlier paint left on screen.
    QRgb pixelAt(const QPoint &pos) const { return grid_->viewport()->grab().toImage().pixel(pos); }
    // The buttons are looked up by their object names, such as nbFirst and nbLast, among the
    // navigator's child widgets.
    QToolButton *button(const QString &name) const { return nav_->findChild<QToolButton *>(name); }
    // Lists only the rows that are selected as whole rows, in the order the selection model gives
    // them.
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex &index : grid_->selectionModel()->selectedRows())
            rows << index.row();
        return rows;
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Query> query_;
    std::unique_ptr<QWidget> window_;
    // The grid and navigator are parented to window_, which deletes them, so these pointers are
    // valid only between init and cleanup.
    DBGrid *grid_ = nullptr;
    DBNavigator *nav_ = nullptr;
};

// QTEST_MAIN builds the QApplication that the widgets, the style sheets and the modal boxes need.
QTEST_MAIN(TestDataBoundWidgets)
#include "test_ui.moc"
