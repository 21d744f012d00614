// 领取备件: the stock list, the issue checks, the stock decrement and the issue text's write-back.
#include "repair/Uwxll.h"

#include "common/AppContext.h"
#include "common/Handlers.h"
#include "common/Messages.h"
#include "common/NumberBoxes.h"
#include "common/Placement.h"
#include "common/Widgets.h"
#include "data/Database.h"
#include "data/Query.h"
#include "data/Values.h"
#include "inventory/Stock.h"
#include "inventory/StoreRules.h"
#include "repair/OrderList.h"
#include "ui/DBGrid.h"
#include "ui/DBNavigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace korv {

namespace repair {

// Issues spare parts from stock to one pending repair order in a modal dialog over the bjkc stock
// list. setOrder ties the dialog to an order list's current order and to the dispatch form's issue
// box, and it remembers the issue text stored on that order. 领取 checks the typed quantity against
// the selected stock row. Then issue() lowers the stock and rewrites the order's issue text in one
// transaction, guarded by the text last seen; issueEntry and addIssue build that text. After a
// refused write the dialog reloads the stored text, and on close done() runs FormClose once to
// hand the text to the issue box.
QString issueEntry(const QString &bjmc, const QString &bh, const QString &quantity, const QString &dw)
{
    return bjmc + QLatin1Char('(') + bh + QLatin1Char(')') + quantity + dw;
}

// The placeholder is replaced by the first entry, and later entries are appended after ", ".
// Adding "电阻(B01)3个" to "电容(B02)1个" gives "电容(B02)1个, 电阻(B01)3个".
QString addIssue(const QString &issueText, const QString &entry)
{
    if (issueText == kNoPartsIssued)
        return entry;
    return issueText + QStringLiteral(", ") + entry;
}

}  // namespace repair

namespace {

// Stock-table fields used more than once: part number, name, unit and quantity.
const QString kBh = QStringLiteral("bh");
const QString kBjmc = QStringLiteral("bjmc");
const QString kDw = QStringLiteral("dw");
const QString kSl = QStringLiteral("sl");

// Messages for quantity checks that fail, for confirming an issue, and for an empty stock table.
const QString kZeroQuantity = QStringLiteral(" 领取备件的数量不能为0！ ");
const QString kNegativeQuantity = QStringLiteral(" 领取数量必须大于零，请重新输入。 ");
const QString kAboveStock = QStringLiteral(" 领取备件的数量不能大于库存数量！ ");
const QString kConfirmIssue = QStringLiteral("领取后备件库存数将被减去相应的数量，真的领取备件吗？ ");
const QString kNoStock = QStringLiteral("当前没有任何的备件库存记录");

}  // namespace

TFrmwxll::TFrmwxll(AppContext &ctx, QWidget *parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("TFrmwxll"));
    setWindowTitle(QStringLiteral("领取备件"));
    setModal(true);

    ADOQuery1 = named(new Query(ctx.db(), this), QStringLiteral("ADOQuery1"));
    ADOQuery1->setList(ListShape{QStringLiteral("bjkc"), QString(), QStringLiteral("bh")});
    DBGrid1 = named(new ui::DBGrid(this), QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{kBh, QStringLiteral("编号"), 60},
                         {kBjmc, QStringLiteral("备件名称"), 100},
                         {QStringLiteral("xh"), QStringLiteral("型号"), 70},
                         {QStringLiteral("gg"), QStringLiteral("规格"), 70},
                         {kDw, QStringLiteral("单位"), 40},
                         {kSl, QStringLiteral("数量"), 50},
                         {QStringLiteral("pjdj"), QStringLiteral("平均单价"), 70},
                         {QStringLiteral("kcjg"), QStringLiteral("库存金额"), 70},
                         {QStringLiteral("tssx"), QStringLiteral("提示上限"), 70},
                         {QStringLiteral("tsxx"), QStringLiteral("提示下限"), 70}});
    DBGrid1->setQuery(ADOQuery1);
    // Rows are coloured by store::lowStockRows over the same query.
    DBGrid1->setRowBackground(store::lowStockRows(ADOQuery1));
    DBNavigator1 = named(new ui::DBNavigator(this), QStringLiteral("DBNavigator1"));
    DBNavigator1->setQuery(ADOQuery1);

    Lab1 = named(new QLabel(this), QStringLiteral("Lab1"));
    lab3 = named(new QLabel(this), QStringLiteral("lab3"));
    suiSpinEdit1 = named(new IntEdit(this), QStringLiteral("suiSpinEdit1"));
    // Unlike other whole-number boxes this one takes a sign; 领取 refuses what is not above 0.
    suiSpinEdit1->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"(-?\d{0,9})")), suiSpinEdit1));
    // Starts at 0, so pressing 领取 without typing gets the zero message.
    suiSpinEdit1->setText(QStringLiteral("0"));
    Memo1 = named(new QPlainTextEdit(this), QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Starts with the placeholder; setOrder replaces it with the dispatch form's text when that
    // text is not empty.
    Memo1->setPlainText(repair::kNoPartsIssued);
    btnbjck = named(new QPushButton(QStringLiteral("领取"), this), QStringLiteral("btnbjck"));
    btnprint = named(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("btnprint"));
    // Without this, Enter in the quantity box would press a dialog button.
    btnbjck->setAutoDefault(false);
    btnprint->setAutoDefault(false);
    buildLayout();

    connectHandler(DBGrid1, &ui::DBGrid::mouseUp, this, &TFrmwxll::DBGrid1MouseUp);
    connectHandler(btnbjck, &QPushButton::clicked, this, &TFrmwxll::btnbjckClick);
    connectHandler(btnprint, &QPushButton::clicked, this, &TFrmwxll::btnprintClick);
    resize(680, 420);
    centreOnDesktop(this);
    // FormCreate opens the stock list once the layout exists.
    runHandler([this] { FormCreate(); });
}

void TFrmwxll::buildLayout()
{
    auto *quantity = new QHBoxLayout;
    quantity->addWidget(new QLabel(QStringLiteral("领取备件数量"), this));
    quantity->addWidget(suiSpinEdit1);
    quantity->addStretch(1);
    quantity->addWidget(DBNavigator1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnbjck);
    buttons->addWidget(btnprint);

    Memo1->setFixedHeight(60);
    auto *whole = new QVBoxLayout(this);
    whole->addWidget(DBGrid1, 1);
    whole->addWidget(Lab1);
    whole->addLayout(quantity);
    whole->addWidget(lab3);
    whole->addWidget(Memo1);
    whole->addLayout(buttons);
}

void TFrmwxll::setOrder(repair::OrderList *orders, QLineEdit *issueBox)
{
    // storedIssueText_ is the value the update in issue() must still find on the order.
    orders_ = orders;
    issueBox_ = issueBox;
    wxdh_ = orders->current(QStringLiteral("wxdh"));
    storedIssueText_ = orders->current(QStringLiteral("ylbj"));
    lab3->setText(QStringLiteral("派修单号") + wxdh_ + QStringLiteral("的备件领取情况"));
    // An empty issue box leaves the placeholder in place.
    if (!issueBox->text().isEmpty())
        Memo1->setPlainText(issueBox->text());
}

QString TFrmwxll::issueText() const
{
    return Memo1->toPlainText();
}

void TFrmwxll::FormCreate()
{
    // On an empty stock table the notice is shown and no row is selected.
    ADOQuery1->Open();
    if (ADOQuery1->RecordCount() == 0) {
        Lab1->setText(kNoStock);
        return;
    }
    ADOQuery1->First();
    showSelectionLabel();
}

void TFrmwxll::showSelectionLabel()
{
    Lab1->setText(QStringLiteral("当前选取的备件：编号") + ADOQuery1->asString(kBh) + QStringLiteral("，名称") +
                  ADOQuery1->asString(kBjmc) + QStringLiteral("，数量") +
                  QString::number(ADOQuery1->asInteger(kSl)) + ADOQuery1->asString(kDw) + QStringLiteral("。"));
}

void TFrmwxll::DBGrid1MouseUp()
{
    // Every click on the list starts the quantity at 0 again.
    suiSpinEdit1->setText(QStringLiteral("0"));
    try {
        if (ADOQuery1->RecordCount() > 0)
            showSelectionLabel();
    } catch (const DbError &) {
        // A stock row whose quantity is no number keeps the label it had.
    }
}

bool TFrmwxll::checkQuantity(qint64 &quantity)
{
    const QString text = suiSpinEdit1->text();
    const auto parsed = parseWholeNumber(text);
    // A literal "0" and any text that parses to zero, such as "-0", both get the zero message.
    if (text == QStringLiteral("0") || (parsed && *parsed == 0)) {
        msg::info(kZeroQuantity);
        suiSpinEdit1->setFocus();
        return false;
    }
    if (!parsed)
        throw DbError(QStringLiteral("“%1”不是有效的整数值。").arg(text));
    if (*parsed < 0) {
        msg::info(kNegativeQuantity);
        suiSpinEdit1->setFocus();
        return false;
    }
    // With 10 in stock, 12 is refused here, while 5 passes and is returned.
    if (*parsed > ADOQuery1->asInteger(kSl)) {
        msg::info(kAboveStock);
        suiSpinEdit1->setFocus();
        return false;
    }
    quantity = *parsed;
    return true;
}

void TFrmwxll::btnbjckClick()
{
    qint64 quantity = 0;
    if (!checkQuantity(quantity))
        return;
    if (!msg::confirm(kConfirmIssue))
        return;
    const QString bh = ADOQuery1->asString(kBh);
    // The entry carries the quantity as typed, so "05" stays "05" in the issue text.
    const QString text = repair::addIssue(issueText(), repair::issueEntry(ADOQuery1->asString(kBjmc), bh,
                                                                         suiSpinEdit1->text(),
                                                                         ADOQuery1->asString(kDw)));
    stock::StockChange change = stock::StockChange::Done;
    try {
        change = issue(bh, quantity, text);
    } catch (const StaleRecordError &) {
        // The stored text is reloaded before the error goes on, so the next issue builds on it.
        followStoredIssueText();
        throw;
    }
    // The stock list is refreshed in every outcome that reaches here, and stays on this part.
    showStock(bh);
    // A Gone result, reported after the list was refreshed, becomes a stale-record error.
    if (change == stock::StockChange::Gone)
        throw StaleRecordError();
    if (change == stock::StockChange::Short) {
        msg::info(kAboveStock);
        suiSpinEdit1->setFocus();
        return;
    }
    // The memo changes only after the commit.
    Memo1->setPlainText(text);
    if (orders_) {
        // Reopened and moved back to the order, so the list shows its new issue text.
        orders_->reopen();
        orders_->goToOrder(wxdh_);
    }
}

// The stock and the order's issue text in one transaction: a part taken from stock is never
// missing from its order, and an order that is gone or was changed meanwhile takes no part.
stock::StockChange TFrmwxll::issue(const QString &bh, qint64 quantity, const QString &text)
{
    Transaction step(ctx_.db());
    // The stock is lowered by the quantity.
    const stock::StockChange change = stock::changeQuantity(ctx_.db(), bh, -quantity);
    // Any result other than Done returns before the order is touched and without a commit.
    if (change != stock::StockChange::Done)
        return change;
    if (orders_) {
        // Matches only while the order is pending and its issue text is still the one last seen,
        // with NULL compared as ''.
        const int changed = ctx_.db().run(QStringLiteral("update jjdb set ylbj = ?1 where wxdh = ?2 and wxzt = 1"
                                                         " and coalesce(ylbj, '') = ?3"),
                                          {text, wxdh_, storedIssueText_});
        // Any row count other than 1 throws before the commit, so the stock change is not
        // committed either.
        if (changed != 1)
            throw StaleRecordError();
    }
    step.commit();
    // Once committed, the new text becomes the one the next issue expects.
    if (orders_)
        storedIssueText_ = text;
    return change;
}

// The stock list shows the file's quantities again, on the part just issued.
void TFrmwxll::showStock(const QString &bh)
{
    // Closed and opened again to read the current quantities, then moved back to the part.
    ADOQuery1->Close();
    ADOQuery1->Open();
    ADOQuery1->Locate(kBh, bh);
}

// After a refused write the window goes on from the order's issue text as stored now.
void TFrmwxll::followStoredIssueText()
{
    if (!orders_)
        return;
    const auto stored = ctx_.db().firstValue(QStringLiteral("select coalesce(ylbj, '') from jjdb where wxdh = ?1"),
                                             {wxdh_});
    // If the order is gone, the memo and the expected text stay as they were.
    if (!stored)
        return;
    storedIssueText_ = *stored;
    // An empty stored text shows as the placeholder.
    Memo1->setPlainText(stored->isEmpty() ? repair::kNoPartsIssued : *stored);
    orders_->reopen();
    orders_->goToOrder(wxdh_);
}

void TFrmwxll::btnprintClick()
{
    // Closing goes through done(), which runs FormClose.
    close();
}

// Each issue has already stored the issue text on the order; the dispatch form learns it here.
void TFrmwxll::FormClose()
{
    const QString text = issueText();
    // If nothing was issued or no order was set, the issue box is left untouched.
    if (text == repair::kNoPartsIssued || !orders_)
        return;
    issueBox_->setText(text);
}

void TFrmwxll::done(int result)
{
    // closed_ makes FormClose run only once, however many times done() is called.
    if (!closed_) {
        closed_ = true;
        runHandler([this] { FormClose(); });
    }
    QDialog::done(result);
}

}  // namespace korv
