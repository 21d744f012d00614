// 备件信息: the catalogue of spare-part kinds
#include "masterdata/Ubjxx.h"

#include "common/Messages.h"
#include "data/Query.h"

#include <QLineEdit>

namespace korv {

namespace {
// Shown in two places: by passesAddChecks when a save is refused, and by warnOfCombination when
// focus leaves one of the three entries.
const QString kSameCombination = QStringLiteral(" 与此备件的名称、型号、规格相同的记录已存在，请检查。 ");

RecordTable partKindTable()
{
    using K = RecordField::Kind;
    RecordTable s;
    s.name = "bjjbxx";
    s.order = "bh";
    // The three entries edit2 to edit4 are required and written trimmed, so stored values have the
    // same form combinationExists compares against. edit5 is required but keeps its blanks. edit6
    // and edit7 are optional, and edit7 takes a whole row.
    s.fields = {
        {.name = "edit1", .label = "备件编号", .column = "bh", .kind = K::NumberBox},
        {.name = "edit2", .label = "备件名称", .column = "bjmc",
         .required = " “备件名称”不能为空，请输入。 ", .trimmed = true},
        {.name = "edit3", .label = "备件型号", .column = "bjxh",
         .required = " “备件型号”不能为空，请输入。 ", .trimmed = true},
        {.name = "edit4", .label = "备件规格", .column = "bjgg",
         .required = " “备件规格”不能为空，请输入。 ", .trimmed = true},
        {.name = "edit5", .label = "单    位", .column = "dw", .required = " “单位”不能为空，请输入。 "},
        {.name = "edit6", .label = "替代型号", .column = "tdxh"},
        {.name = "edit7", .label = "备    注", .column = "bz", .wide = true},
    };
    s.columns = {
        {"bh", "编号", 60},       {"bjmc", "备件名称", 100}, {"bjxh", "备件型号", 90},
        {"bjgg", "备件规格", 90}, {"dw", "单位", 50},        {"tdxh", "替代型号", 90},
        {"bz", "备注", 160, true},
    };
    s.emptyList = " 备件信息列表无任何记录。 ";
    s.emptyNumber = " “备件编号”不能为空，请选择添加或修改。 ";
    s.duplicateNumber = " “备件编号”已存在，请检查。 ";
    s.savedEdit = " 修改备件信息表保存成功！ ";
    s.savedAdd = " 添加备件信息表保存成功！ ";
    s.enterChain = true;
    s.printout.title = "备件信息表";
    s.printout.columns = {
        {"编 号", "bh", 16},      {"备件名称", "bjmc", 32}, {"备件型号", "bjxh", 28}, {"备件规格", "bjgg", 28},
        {"单位", "dw", 14},       {"替代型号", "tdxh", 28}, {"备  注", "bz", 44},
    };
    return s;
}
}  // namespace

TFrmBjxx::TFrmBjxx(AppContext &ctx, QWidget *parent)
    : RecordWindow(ctx, WorkWindowKind::Bjxx, partKindTable(), parent)
{
    setObjectName(QStringLiteral("TFrmBjxx"));
    // The entries can be found by name here because the RecordWindow constructor has already built
    // the field area from partKindTable's fields.
    onExit(findChild<QLineEdit *>(QStringLiteral("edit2")), &TFrmBjxx::edit2Exit);
    onExit(findChild<QLineEdit *>(QStringLiteral("edit3")), &TFrmBjxx::edit3Exit);
    onExit(findChild<QLineEdit *>(QStringLiteral("edit4")), &TFrmBjxx::edit4Exit);
}

// A blank-only entry passes the required check but trims to nothing; such a combination is
// not compared.
bool TFrmBjxx::combinationExists()
{
    // Each part is trimmed, so "  Fan " is compared as "Fan".
    const QStringList values{text(QStringLiteral("edit2")).trimmed(), text(QStringLiteral("edit3")).trimmed(),
                             text(QStringLiteral("edit4")).trimmed()};
    // A part holding only blanks passes the required check, which reacts only to an exactly empty
    // entry. It trims to nothing, so the combination is not looked up.
    for (const QString &v : values)
        if (v.isEmpty())
            return false;
    // All three columns must match at once, with case ignored. For example, the entries "Fan",
    // "x1" and "12V" find a stored row "FAN", "X1", "12v".
    return ADOQuery1->Locate(QStringLiteral("bjmc;bjxh;bjgg"), values, Query::LocateOption::CaseInsensitive);
}

// Base hook run before a new record is appended. A matching combination shows the message and
// returns false, which stops the save.
bool TFrmBjxx::passesAddChecks()
{
    if (!combinationExists())
        return true;
    msg::info(kSameCombination);
    return false;
}

// Warns while the kind is being typed; the matching kind becomes the list's current row.
void TFrmBjxx::warnOfCombination()
{
    // Edit mode is excluded because there the fields hold a stored record, which would find its
    // own row.
    if (addMode() && combinationExists())
        msg::info(kSameCombination);
}

// All three exits share one check, so the warning can come from whichever of name, model or spec
// is left last.
void TFrmBjxx::edit2Exit() { warnOfCombination(); }
void TFrmBjxx::edit3Exit() { warnOfCombination(); }
void TFrmBjxx::edit4Exit() { warnOfCombination(); }

}  // namespace korv
