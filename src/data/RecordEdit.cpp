// Typed values of the record being edited, and its guarded write.
#include "data/RecordEdit.h"

#include "data/Database.h"
#include "data/Engine.h"
#include "data/Values.h"

#include <sqlcipher/sqlite3.h>

namespace korv {

namespace {
using rows::Cell;
using rows::Row;

// Builds the message for the DbError the setters throw, quoting the refused text, the column's
// name and the kind of value the column takes.
QString cellError(const QString &text, const QString &column, const char *kind)
{
    return QStringLiteral("“%1”不是字段“%2”可接受的%3。").arg(text, column, QString::fromUtf8(kind));
}

// Binds a cell as the engine should compare or store it in a column of `type`.
void bindCell(sqlite3_stmt *s, int slot, const Cell &c, ColumnType type)
{
    // A null cell binds SQL NULL; in a guard's "is ?" test, a null loaded value then matches only
    // a null in the file.
    if (!c) {
        sqlite3_bind_null(s, slot);
        return;
    }
    // In a whole-number column, text that parses binds as an integer, so it compares and stores
    // like the engine's integers: "42" binds as 42. Text that does not parse falls through and
    // binds as text.
    if (isWholeNumberType(type))
        if (const auto v = parseWholeNumber(*c)) {
            sqlite3_bind_int64(s, slot, *v);
            return;
        }
    const QByteArray utf8 = c->toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the bytes, which it needs because `utf8` is destroyed
    // when this returns, before the statement steps.
    sqlite3_bind_text(s, slot, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString quotedName(const ListColumn &c)
{
    return QLatin1Char('"') + c.name + QLatin1Char('"');
}

// " where rowid = ? and <each guard column> is ? collate binary"
QString guardClause(const std::vector<ListColumn> &columns, const std::vector<int> &guard)
{
    // "is" rather than "=" lets a null loaded value match a null in the file, and collate binary
    // makes the comparison exact whatever collation the column declares. For guard {0, 2} this
    // gives " where rowid = ? and "c0" is ? collate binary and "c2" is ? collate binary".
    QString where = QStringLiteral(" where rowid = ?");
    for (int i : guard)
        where += QStringLiteral(" and %1 is ? collate binary").arg(quotedName(columns[size_t(i)]));
    return where;
}

void bindGuard(sqlite3_stmt *s, int slot, const std::vector<ListColumn> &columns, const std::vector<int> &guard,
               qint64 rowid, const Row &loaded)
{
    // The slots follow guardClause's placeholders: the rowid first, then each guard column's
    // loaded cell in guard order.
    sqlite3_bind_int64(s, slot++, rowid);
    for (int i : guard)
        bindCell(s, slot++, loaded.at(size_t(i)), columns[size_t(i)].type);
}
}  // namespace

void RecordEdit::start(Row cells)
{
    // A shorter row is padded with nulls, so an empty row to insert becomes all null; no column is
    // dirty yet, so nothing is written until a setter runs.
    cells_ = std::move(cells);
    cells_.resize(columns_.size());
    dirty_.assign(columns_.size(), false);
}

void RecordEdit::clear()
{
    // An empty dirty_ is what makes active() false.
    cells_.clear();
    dirty_.clear();
}

void RecordEdit::set(int column, Cell value)
{
    cells_[size_t(column)] = std::move(value);
    // Only dirty columns are named by insert and update.
    dirty_[size_t(column)] = true;
}

void RecordEdit::setText(int column, const QString &text)
{
    const ListColumn &c = columns_[size_t(column)];
    switch (c.type) {
    case ColumnType::Integer:
    case ColumnType::Flag: {
        // Blank or whitespace-only text stores null rather than being refused.
        if (text.trimmed().isEmpty())
            return set(column, Cell());
        const auto v = parseWholeNumber(text);
        if (!v)
            throw DbError(cellError(text, c.name, "整数值"));
        // The stored text is QString::number of the parsed value, not the text as typed.
        return set(column, QString::number(*v));
    }
    case ColumnType::DateTime: {
        if (text.trimmed().isEmpty())
            return set(column, Cell());
        const auto v = parseDateTime(text);
        if (!v)
            throw DbError(cellError(text, c.name, "日期时间值"));
        return set(column, storedDateTimeText(*v));
    }
    case ColumnType::Text:
    case ColumnType::Money:
        // Text and Money columns take the text unchecked.
        return set(column, text);
    }
}

void RecordEdit::setInteger(int column, qint64 value)
{
    const ListColumn &c = columns_[size_t(column)];
    // Only DateTime columns refuse a number; every other type stores its decimal text.
    if (c.type == ColumnType::DateTime)
        throw DbError(cellError(QString::number(value), c.name, "日期时间值"));
    set(column, QString::number(value));
}

void RecordEdit::setDateTime(int column, const QDateTime &value)
{
    const ListColumn &c = columns_[size_t(column)];
    if (isWholeNumberType(c.type))
        throw DbError(cellError(dateTimeText(value), c.name, "整数值"));
    // An invalid date-time stores null; a DateTime column gets the stored form, Text and Money the
    // display form.
    if (!value.isValid())
        return set(column, Cell());
    set(column, c.type == ColumnType::DateTime ? storedDateTimeText(value) : dateTimeText(value));
}

qint64 RecordEdit::insert(sqlite3 *db, const QString &table) const
{
    QStringList names;
    std::vector<int> written;
    // With columns 1 and 3 dirty this gives "insert into T ("b", "d") values (?, ?)", bound in the
    // same order; with none, every column takes its default.
    for (size_t i = 0; i < columns_.size(); ++i)
        if (dirty_[i]) {
            names << quotedName(columns_[i]);
            written.push_back(int(i));
        }
    const QString sql = names.isEmpty()
                            ? QStringLiteral("insert into %1 default values").arg(table)
                            : QStringLiteral("insert into %1 (%2) values (%3)")
                                  .arg(table, names.join(QStringLiteral(", ")),
                                       QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    engine::Statement stmt(db, sql);
    int slot = 1;
    for (int i : written)
        bindCell(stmt.get(), slot++, cells_[size_t(i)], columns_[size_t(i)].type);
    stmt.step();
    // The rowid of the row this statement just inserted on this connection.
    return sqlite3_last_insert_rowid(db);
}

bool RecordEdit::update(sqlite3 *db, const QString &table, qint64 rowid, const Row &loaded) const
{
    QStringList names;
    std::vector<int> written;
    // Column 0, the key, is always guarded, and each dirty column after it is added once; any of
    // them changed elsewhere since loading leaves the where clause matching no row.
    std::vector<int> guard{0};
    for (size_t i = 0; i < columns_.size(); ++i)
        if (dirty_[i]) {
            names << quotedName(columns_[i]);
            written.push_back(int(i));
            if (i > 0)
                guard.push_back(int(i));
        }
    // Nothing changed: no statement runs and the update counts as done.
    if (names.isEmpty())
        return true;
    engine::Statement stmt(db, QStringLiteral("update %1 set %2 = ?").arg(table, names.join(QStringLiteral(" = ?, "))) +
                                   guardClause(columns_, guard));
    int slot = 1;
    for (int i : written)
        bindCell(stmt.get(), slot++, cells_[size_t(i)], columns_[size_t(i)].type);
    bindGuard(stmt.get(), slot, columns_, guard, rowid, loaded);
    stmt.step();
    // One changed row means the guard matched; zero means the row was changed or deleted elsewhere
    // and nothing was written.
    return sqlite3_changes(db) == 1;
}

bool RecordEdit::remove(sqlite3 *db, const QString &table, const std::vector<ListColumn> &columns, qint64 rowid,
                        const Row &loaded)
{
    // Only the rowid and the key column are checked, so a row whose other columns changed
    // elsewhere is still deleted.
    const std::vector<int> guard{0};
    engine::Statement stmt(db, QStringLiteral("delete from %1").arg(table) + guardClause(columns, guard));
    bindGuard(stmt.get(), 1, columns, guard, rowid, loaded);
    stmt.step();
    return sqlite3_changes(db) == 1;
}

}  // namespace korv
