// Keys of a list's rows: read in list order, or kept ones brought up to date with this
// connection's writes.
#include "data/KeyReader.h"

#include "data/RowCache.h"

#include <sqlcipher/sqlite3.h>

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace korv::rows {

namespace {
// More changes than this are read again with every key rather than moved one by one.
constexpr size_t kMostMovedRows = 256;

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// "select rowid, <key> from T where (F) order by O, rowid"
QString keyScanSql(const ListShape &shape, const QString &keyColumn)
{
    QString sql = QStringLiteral("select rowid, %1 from %2").arg(quoted(keyColumn), shape.table);
    if (!shape.filter.isEmpty())
        sql += QStringLiteral(" where (%1\n)").arg(shape.filter);
    const bool descending = shape.order.trimmed().endsWith(QLatin1String(" desc"), Qt::CaseInsensitive);
    const QString tie = descending ? QStringLiteral("rowid desc") : QStringLiteral("rowid");
    sql += QStringLiteral(" order by ") + (shape.order.isEmpty() ? tie : shape.order + QStringLiteral(", ") + tie);
    return sql;
}

// "(a.c1, a.c2, a.rowid) < (b.c1, b.c2, b.rowid)": whether row a comes before row b in the list;
// empty when the order is not a list of plain column names all one way.
QString comesBeforeSql(const ListShape &shape)
{
    static const QRegularExpression term(QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)(\s+(asc|desc))?\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList a;
    QStringList b;
    std::optional<bool> descending;
    for (const QString &t : shape.order.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = term.match(t);
        const bool desc = m.captured(3).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        if (!m.hasMatch() || (descending && *descending != desc))
            return QString();
        descending = desc;
        a << QStringLiteral("a.%1").arg(quoted(m.captured(1)));
        b << QStringLiteral("b.%1").arg(quoted(m.captured(1)));
    }
    a << QStringLiteral("a.rowid");
    b << QStringLiteral("b.rowid");
    return QStringLiteral("select (%1) %2 (%3) from %4 a, %4 b where a.rowid = ?1 and b.rowid = ?2")
        .arg(a.join(QStringLiteral(", ")), descending.value_or(false) ? QStringLiteral(">") : QStringLiteral("<"),
             b.join(QStringLiteral(", ")), shape.table);
}

// Puts row `rowid` where it belongs in `keys` if it is one of the list's rows now; false when
// its place cannot be found.
bool placeRow(Database &db, const ListShape &shape, const QString &keyColumn, KeyList &keys, qint64 rowid)
{
    QString sql = QStringLiteral("select rowid, %1 from %2 where rowid = ?1").arg(quoted(keyColumn), shape.table);
    if (!shape.filter.isEmpty())
        sql += QStringLiteral(" and (%1\n)").arg(shape.filter);
    engine::Statement row(db.handle(), sql);
    sqlite3_bind_int64(row.get(), 1, rowid);
    if (!row.step())
        return true;
    const RowKey key{rowid, keyTagOf(row.get(), 1)};
    const QString before = comesBeforeSql(shape);
    if (before.isEmpty())
        return false;
    engine::Statement compare(db.handle(), before);
    const auto comesBefore = [&](qint64 listed) {
        sqlite3_reset(compare.get());
        sqlite3_bind_int64(compare.get(), 1, listed);
        sqlite3_bind_int64(compare.get(), 2, rowid);
        // A null among the compared values cannot be placed by a comparison.
        if (!compare.step() || sqlite3_column_type(compare.get(), 0) == SQLITE_NULL)
            return std::optional<bool>();
        return std::optional<bool>(sqlite3_column_int(compare.get(), 0) == 1);
    };
    size_t low = 0;
    size_t high = keys.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const std::optional<bool> earlier = comesBefore(keys.at(middle).rowid);
        if (!earlier)
            return false;
        if (*earlier)
            low = middle + 1;
        else
            high = middle;
    }
    keys.insert(low, key);
    return true;
}
}  // namespace

KeyReader::KeyReader(Database &db, const ListShape &shape, const QString &keyColumn)
    : mark_(db.changeMark()), statement_(db.handle(), keyScanSql(shape, keyColumn))
{
}

bool KeyReader::read(KeyList &keys, size_t wanted)
{
    sqlite3_stmt *s = statement_.get();
    while (keys.size() < wanted) {
        if (!statement_.step())
            return false;
        keys.push_back(RowKey{sqlite3_column_int64(s, 0), keyTagOf(s, 1)});
    }
    return true;
}

bool bringUpToDate(Database &db, const ListShape &shape, const QString &keyColumn, KeyList &keys,
                   const Database::ChangeMark &mark)
{
    std::optional<std::vector<qint64>> changed = db.changedSince(mark, shape.table);
    if (!changed || changed->size() > kMostMovedRows)
        return false;
    std::sort(changed->begin(), changed->end());
    changed->erase(std::unique(changed->begin(), changed->end()), changed->end());
    for (qint64 rowid : *changed)
        while (const std::optional<size_t> at = keys.findRowid(rowid))
            keys.erase(*at);
    for (qint64 rowid : *changed)
        if (!placeRow(db, shape, keyColumn, keys, rowid))
            return false;
    return true;
}

}  // namespace korv::rows
