// 查询: the modal dialog every list of the program is filtered through.
#include "query_print/Udlg_cx.h"

#include "common/Conventions.h"
#include "common/Handlers.h"
#include "common/Placement.h"
#include "common/Widgets.h"
#include "common/WorkWindow.h"
#include "data/Database.h"
#include "data/Query.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace korv {

namespace {
// The condition fields never shrink below this width, and the dialog keeps the fixed size below.
// The twelve-field group has to fit inside it as six rows of two fields.
constexpr int kFieldWidth = 150;
constexpr int kButtonWidth = 70;
const QSize kDialogSize(540, 310);

// Lays out captions and fields two to a row, each caption left of its field.
void layOutFields(QGroupBox *group, const QList<QLabel *> &captions, const QList<QLineEdit *> &fields)
{
    auto *grid = new QGridLayout(group);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // Field i goes to row i / 2, with its caption in column 0 or 2 and the field just right of
        // it. For example, index 9 lands in row 4, caption in column 2, field in column 3.
        const int row = int(i / 2);
        const int column = int(i % 2) * 2;
        // The buddy link means a mnemonic in a caption moves the focus to that caption's field.
        captions[i]->setBuddy(fields[i]);
        grid->addWidget(captions[i], row, column);
        grid->addWidget(fields[i], row, column + 1);
    }
    // Only the two field columns stretch, so the captions keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // One empty row after the last row of fields takes all spare height, which keeps the fields
    // packed at the top. Six fields fill rows 0 to 2, so row 3 stretches.
    grid->setRowStretch(int((fields.size() + 1) / 2), 1);
}

QLineEdit *conditionField(const QString &name, QWidget *parent)
{
    auto *field = named(new QLineEdit(parent), name);
    field->setMinimumWidth(kFieldWidth);
    return field;
}
}  // namespace

// origin_ keeps the opening window for findWorkWindow. Because it is a QPointer, it reads null if
// that window is destroyed while the dialog lives.
TFrmDlg_cx::TFrmDlg_cx(AppContext &ctx, QWidget *parent) : QDialog(parent), ctx_(ctx), origin_(parent)
{
    setObjectName(QStringLiteral("TFrmDlg_cx"));
    setWindowTitle(QStringLiteral("查询"));
    setModal(true);
    setFixedSize(kDialogSize);

    // The repair-order group lies over the six-field group, in the same place.
    auto *groups = new QWidget(this);
    // Both groups share cell 0,0 of one grid, so they overlap exactly. Group2 stays hidden until
    // prepare shows it.
    auto *stack = new QGridLayout(groups);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(buildSixFieldGroup(), 0, 0);
    // The six-field group must be built first. It fills Lab[0] to Lab[5], so the repair group's
    // captions land at Lab[6] to Lab[9], the offset prepare relies on.
    stack->addWidget(buildRepairGroup(), 0, 0);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(groups, 1);
    layout->addWidget(buildButtonRow());

    connectHandler(btnquery, &QPushButton::clicked, this, &TFrmDlg_cx::btnqueryClick);
    connectHandler(suiButton1, &QPushButton::clicked, this, &TFrmDlg_cx::suiButton1Click);
    connectHandler(btnprint, &QPushButton::clicked, this, &TFrmDlg_cx::btnprintClick);
    // Runs after the handlers are connected. It resets ranQuery_ and writes the ready status.
    FormCreate();
}

TFrmDlg_cx::~TFrmDlg_cx() = default;

QGroupBox *TFrmDlg_cx::buildSixFieldGroup()
{
    suiRadioGroup1 = named(new QGroupBox(kConditionTitle, this), QStringLiteral("suiRadioGroup1"));
    const QStringList captions = defaultSixFieldCaptions();
    // Lab and edit grow in step, so Lab[i] is always the caption of edit[i].
    for (int i = 0; i < 6; ++i) {
        Lab << named(new QLabel(captions[i], suiRadioGroup1), QStringLiteral("Lab%1").arg(i + 1));
        edit << conditionField(QStringLiteral("edit%1").arg(i + 1), suiRadioGroup1);
    }
    layOutFields(suiRadioGroup1, Lab, edit);
    return suiRadioGroup1;
}

// Fields 9 to 12 carry the captions Lab7 to Lab10, which the callers rename.
QGroupBox *TFrmDlg_cx::buildRepairGroup()
{
    Group2 = named(new QGroupBox(kConditionTitle, this), QStringLiteral("Group2"));
    Group2->setAutoFillBackground(true);
    const QStringList captions = repairGroupCaptions();
    QList<QLabel *> labels;
    for (int i = 0; i < 12; ++i) {
        auto *label = new QLabel(captions[i], Group2);
        // Only the captions of fields 9 to 12 (i = 8 to 11) join Lab, named from i − 1, so i = 8
        // gives Lab7. The other eight captions stay unnamed and beyond prepare's reach.
        if (i >= 8) {
            label->setObjectName(QStringLiteral("Lab%1").arg(i - 1));
            Lab << label;
        }
        labels << label;
        suiEdit << conditionField(QStringLiteral("suiEdit%1").arg(i + 1), Group2);
    }
    layOutFields(Group2, labels, suiEdit);
    // Hidden until prepare picks a repair-order target; repairGroupShown reads this state.
    Group2->hide();
    return Group2;
}

QWidget *TFrmDlg_cx::buildButtonRow()
{
    auto *row = new QWidget(this);
    auto *buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    chkmh = named(new QCheckBox(QStringLiteral(" 模糊查询"), row), QStringLiteral("chkmh"));
    // Fuzzy matching is on by default.
    chkmh->setChecked(true);
    btnquery = namedButton(QStringLiteral("btnquery"), QStringLiteral("查询"), row, kButtonWidth);
    suiButton1 = namedButton(QStringLiteral("suiButton1"), QStringLiteral("清空"), row, kButtonWidth);
    btnprint = namedButton(QStringLiteral("btnprint"), QStringLiteral("退出"), row, kButtonWidth);
    // Enter in a condition field runs the query.
    btnquery->setDefault(true);
    buttons->addWidget(chkmh);
    buttons->addStretch(1);
    for (QPushButton *b : {btnquery, suiButton1, btnprint})
        buttons->addWidget(b);
    return row;
}

void TFrmDlg_cx::FormCreate()
{
    // While this stays false, closing the dialog writes the continue status in FormClose.
    ranQuery_ = false;
    ctx_.setStatus(status::kQueryReady);
}

void TFrmDlg_cx::prepare(QueryTarget target)
{
    const QueryTargetInfo &info = queryTargetInfo(target);
    // For example, a repair-order target with two captions renames Lab[6] and Lab[7], the captions
    // of fields 9 and 10.
    const int firstCaption = info.repairGroup ? 6 : 0;  // Lab7 (field 9) or Lab1
    for (qsizetype i = 0; i < info.captions.size(); ++i)
        if (!info.captions[i].isEmpty())
            Lab[firstCaption + i]->setText(info.captions[i]);
    // Six-field targets keep the layout as created: the six-field group visible and Group2 hidden.
    if (!info.repairGroup) {
        edit[0]->setFocus();
        return;
    }
    Group2->show();
    suiRadioGroup1->hide();
    // chooseQueryTarget later reads this title to pick the upper or lower list; any other target
    // keeps kConditionTitle.
    if (info.upperList)
        Group2->setTitle(kUpperListTitle);
    suiEdit[0]->setFocus();
}

bool TFrmDlg_cx::repairGroupShown() const
{
    // isHidden reflects an explicit hide even before the dialog is first shown. That lets
    // prepare's choice read correctly before exec.
    return !Group2->isHidden();
}

QStringList TFrmDlg_cx::conditionTexts() const
{
    QStringList texts;
    // Gives 6 or 12 texts, in field order, from whichever group is shown; querySqlLines pairs them
    // with the target's columns.
    for (const QLineEdit *field : repairGroupShown() ? suiEdit : edit)
        texts << field->text();
    return texts;
}

// The open window of `kind`: normally the one that opened the dialog.
WorkWindow *TFrmDlg_cx::findWorkWindow(WorkWindowKind kind) const
{
    // First walks up from the opening window through its parents.
    for (QWidget *w = origin_; w; w = w->parentWidget())
        if (auto *work = qobject_cast<WorkWindow *>(w); work && work->kind() == kind)
            return work;
    // The opening window is gone, or none was given.
    if (!origin_)
        return nullptr;
    // Falls back to the first WorkWindow of that kind among all descendants of the opening
    // window's top-level window.
    for (WorkWindow *work : origin_->window()->findChildren<WorkWindow *>())
        if (work->kind() == kind)
            return work;
    return nullptr;
}

void TFrmDlg_cx::btnqueryClick()
{
    // The target is chosen again from the open windows, the group shown and its title, not from
    // the target prepare received.
    const std::optional<QueryTarget> target = chooseQueryTarget(
        [this](WorkWindowKind kind) { return ctx_.openFlag(kind); }, repairGroupShown(), Group2->title());
    // With no open list, the click does nothing and the dialog stays open.
    if (!target)
        return;
    const QueryTargetInfo &info = queryTargetInfo(*target);
    WorkWindow *window = findWorkWindow(info.window);
    // The list is found by its objectName. A missing window or list leaves everything unchanged
    // and the dialog open.
    Query *list = window ? window->findChild<Query *>(info.query) : nullptr;
    if (!list)
        return;

    const QStringList texts = conditionTexts();
    const bool fuzzy = chkmh->isChecked();
    // If refilterList throws, none of the steps below run: ranQuery_ stays false and the dialog
    // stays open.
    refilterList(*list, queryListShape(info, texts, fuzzy), querySqlLines(info, texts, fuzzy));
    // Set before accept so that FormClose, reached through done, leaves the status to this
    // handler.
    ranQuery_ = true;
    accept();
    // The count is read after accept. The dialog object still exists until showQueryDialog's
    // unique_ptr goes out of scope.
    const int found = list->RecordCount();
    if (found > 0)
        list->First();
    // Only windows that implement QueryResettable get their form reset.
    if (auto *resettable = dynamic_cast<QueryResettable *>(window))
        resettable->resetAfterQuery(found > 0);
    // Written last, so the count replaces whatever status the reset wrote.
    ctx_.setStatus(found > 0 ? status::queryFound(info.listName, found) : status::queryNothing(info.listName));
}

void TFrmDlg_cx::suiButton1Click()
{
    // Clears the fields of both groups, whichever one is shown, and runs no query.
    for (QLineEdit *field : edit + suiEdit)
        field->clear();
    (repairGroupShown() ? suiEdit : edit).constFirst()->setFocus();
}

void TFrmDlg_cx::btnprintClick()
{
    // Goes through done, so FormClose still runs.
    reject();
}

// Every way of closing (退出, a query, Esc, the title bar) passes here once.
void TFrmDlg_cx::done(int result)
{
    // closed_ makes FormClose run only once, even if done is called again.
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

void TFrmDlg_cx::FormClose()
{
    // After a query, the status keeps the count the query wrote.
    if (!ranQuery_)
        ctx_.setStatus(status::kContinue);
}

void showQueryDialog(AppContext &ctx, QWidget *window, QueryTarget target)
{
    // The dialog is destroyed when this function returns, after execInFront returns.
    const auto dialog = std::make_unique<TFrmDlg_cx>(ctx, window);
    // Called before showing, so the right group, captions and focus are set when the dialog
    // appears.
    dialog->prepare(target);
    execInFront(*dialog);
}

void refilterList(Query &list, const ListShape &shape, const QStringList &lines)
{
    // The old text, shape and open state are saved so a refused text can be rolled back.
    const QStringList before = list.sqlLines();
    const std::optional<ListShape> shapeBefore = list.shape();
    const bool wasOpen = list.isOpen();
    // Each path that leaves this function calls EnableControls again, including the rethrow.
    list.DisableControls();
    try {
        list.Close();
        list.setList(shape, lines);
        list.Open();
    } catch (const DbError &) {
        // A list that had no shape gets only its SQL text back.
        if (shapeBefore)
            list.setList(*shapeBefore, before);
        else
            list.setSql(before);
        try {
            // The list is reopened only if it was open before. A second failure is swallowed so
            // that the first error is the one rethrown.
            if (wasOpen)
                list.Open();
        } catch (const DbError &) {
            // The list stays closed: it shows no rows and every window treats it as empty.
        }
        list.EnableControls();
        throw;
    }
    list.EnableControls();
}

}  // namespace korv
