// Shared window conventions: modes, numbering, delete permission, status texts.
#include "common/Conventions.h"

#include "common/AppContext.h"
#include "common/Messages.h"
#include "data/Database.h"
#include "data/Query.h"
#include "data/Values.h"

#include <QAbstractButton>

namespace korv {

namespace status {
QString queryFound(const QString &listName, int count)
{
    return QStringLiteral("  ") + listName + QStringLiteral("表中符合查询条件的记录数为: ") + QString::number(count);
}

QString queryNothing(const QString &listName)
{
    return QStringLiteral("  查询结果：") + listName + QStringLiteral("表中没有符合查询条件的记录");
}
}  // namespace status

// Add mode is shown by the disabled add button alone, so this answers true after setAddMode(...,
// true) and false after setAddMode(..., false).
bool isAddMode(const QAbstractButton *btnadd)
{
    return !btnadd->isEnabled();
}

void setAddMode(QAbstractButton *btnadd, QAbstractButton *btnedit, bool add)
{
    btnadd->setEnabled(!add);
    btnedit->setEnabled(add);
}

// A user who is not an administrator gets the no-permission message and is never asked to confirm;
// an administrator gets the answer of the confirmation.
bool mayDelete(const AppContext &ctx, const QString &confirmText)
{
    if (!ctx.isAdministrator()) {
        msg::info(deletion::kNoPermission);
        return false;
    }
    return msg::confirm(confirmText);
}

// Pads with leading zeros, e.g. padNumber(42, 5) gives "00042".
QString padNumber(qint64 number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

// Replaces whatever `list` held with `table` in the bh shape and leaves it open there; the next
// number is the last row's bh plus one, or 1 for an empty table.
QString nextRecordNumber(Query &list, const QString &table, int width)
{
    list.Close();
    list.setList(ListShape{table, QString(), QStringLiteral("bh")});
    list.Open();
    if (!list.Eof())
        list.Last();
    const qint64 next = list.RecordCount() >= 1 ? list.asInteger(QStringLiteral("bh")) + 1 : 1;
    return padNumber(next, width);
}

QString advanceRecordNumber(const QString &current, int width)
{
    const auto value = parseWholeNumber(current);
    // Text that is not a whole number throws rather than restarting at 1; "0099" at width 4 gives
    // "0100".
    if (!value)
        throw DbError(QStringLiteral("“%1”不是有效的整数值。").arg(current));
    return padNumber(*value + 1, width);
}

}  // namespace korv
