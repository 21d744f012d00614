// Reading a column of a table in blocks, by rowid.
#include "data/TablePages.h"

#include "data/Database.h"
#include "data/Engine.h"

#include <sqlcipher/sqlite3.h>

namespace korv {

// The text is built once per reader. The column is quoted and the table is put in as it stands. ?1
// is the last rowid read and ?2 is the block size.
ColumnPages::ColumnPages(Database &db, const QString &table, const QString &column)
    : db_(db),
      sql_(QStringLiteral("select rowid, \"%1\" from %2 where rowid > ?1 order by rowid limit ?2").arg(column, table))
{
}

QStringList ColumnPages::next(int count)
{
    engine::Statement stmt(db_.handle(), sql_);
    sqlite3_bind_int64(stmt.get(), 1, after_);
    sqlite3_bind_int(stmt.get(), 2, count);
    QStringList values;
    while (stmt.step()) {
        // after_ ends at the last rowid of this block. For example, a block ending at rowid 40
        // makes the next call ask for rowid > 40.
        after_ = sqlite3_column_int64(stmt.get(), 0);
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt.get(), 1));
        // For a NULL cell SQLite gives a null pointer and zero bytes, which read as empty text.
        values << QString::fromUtf8(text, sqlite3_column_bytes(stmt.get(), 1));
    }
    return values;
}

std::optional<QString> lastAddedValue(Database &db, const QString &table, const QString &column)
{
    // The highest rowid is reached through the rowid order alone, so no other row is read.
    return db.firstValue(QStringLiteral("select \"%1\" from %2 order by rowid desc limit 1").arg(column, table));
}

QString exactlyEqual(const QString &left, const QString &right)
{
    // exactlyEqual("coalesce(syzt, '')", "?4") gives "coalesce(syzt, '') = ?4 collate binary".
    return QStringLiteral("%1 = %2 collate binary").arg(left, right);
}

}  // namespace korv
