// Block fetches of rows by rowid for lists that hold only their keys.
#include "data/RowCache.h"

#include "data/Engine.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <unordered_set>

namespace korv::rows {

QString storedText(const char *utf8, qsizetype size)
{
    // The byte-order mark is restored as U+FEFF in front of the decoded rest.
    if (size >= 3 && utf8[0] == '\xEF' && utf8[1] == '\xBB' && utf8[2] == '\xBF')
        return QChar(0xFEFF) + QString::fromUtf8(utf8 + 3, size - 3);
    return QString::fromUtf8(utf8, size);
}

quint64 keyTagOf(sqlite3_stmt *s, int column)
{
    // A null key has the tag of nullopt; any other value is tagged by its text bytes, as
    // sqlite3_column_text renders it.
    if (sqlite3_column_type(s, column) == SQLITE_NULL)
        return keyTag(std::nullopt);
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s, column));
    return keyTag(text, sqlite3_column_bytes(s, column));
}

Row readRow(sqlite3_stmt *s, int first, int columns)
{
    Row cells;
    cells.reserve(size_t(columns));
    for (int c = first; c < first + columns; ++c) {
        if (sqlite3_column_type(s, c) == SQLITE_NULL)
            cells.emplace_back();
        else
            cells.emplace_back(
                storedText(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c)));
    }
    return cells;
}

// missing_ is one shared row of `columns` null cells, handed out for every row that is gone.
RowCache::RowCache(sqlite3 *db, const QString &table, int columns)
    : db_(db), table_(table), columns_(columns), missing_(std::make_shared<const Row>(size_t(columns)))
{
}

RowPtr RowCache::row(const KeyList &keys, size_t index)
{
    const RowKey &key = keys.at(index);
    auto found = rows_.find(key.rowid);
    if (found == rows_.end()) {
        // The block is aligned to kBlock: index 130 fetches rows 128 to 191, or to 149 when the
        // list holds 150 keys.
        const size_t first = index - index % kBlock;
        fetch(keys, first, std::min(keys.size(), first + kBlock) - 1);
        found = rows_.find(key.rowid);
        // Still absent when the rowid is 0, which fetch never reads.
        if (found == rows_.end())
            return missing_;
    }
    return shown(found->second, key);
}

RowPtr RowCache::shown(Entry &entry, const RowKey &key)
{
    entry.used = ++clock_;
    // A tag differing from the key's means the rowid now holds another row, so it reads as gone,
    // though it still counts as used.
    return entry.tag == key.tag ? entry.row : missing_;
}

void RowCache::put(qint64 rowid, RowPtr row, quint64 tag)
{
    keep(rowid, std::move(row), tag);
}

void RowCache::fetch(const KeyList &keys, size_t first, size_t last)
{
    std::vector<qint64> wanted;
    for (size_t i = first; i <= last; ++i) {
        const qint64 rowid = keys.at(i).rowid;
        // Rowid 0, a read-only row or one being inserted, is never read, nor is a row already
        // kept.
        if (rowid != 0 && !rows_.count(rowid))
            wanted.push_back(rowid);
    }
    if (wanted.empty())
        return;
    QString sql = QStringLiteral("select rowid, * from %1 where rowid in (").arg(table_);
    for (size_t i = 0; i < wanted.size(); ++i)
        sql += i ? QStringLiteral(",?") : QStringLiteral("?");
    sql += QLatin1Char(')');
    engine::Statement stmt(db_, sql);
    for (size_t i = 0; i < wanted.size(); ++i)
        sqlite3_bind_int64(stmt.get(), int(i) + 1, wanted[i]);
    std::unordered_set<qint64> read;
    while (stmt.step()) {
        const qint64 rowid = sqlite3_column_int64(stmt.get(), 0);
        // Result column 0 is the rowid, so the cells start at 1, and the key tag comes from the
        // table's first column.
        keep(rowid, std::make_shared<const Row>(readRow(stmt.get(), 1, columns_)), keyTagOf(stmt.get(), 1));
        read.insert(rowid);
    }
    // Rows deleted since the list was opened stay in it, empty, until it is opened again.
    for (qint64 gone : wanted)
        if (!read.count(gone))
            keep(gone, missing_, keyTag(std::nullopt));
}

void RowCache::keep(qint64 rowid, RowPtr row, quint64 tag)
{
    // Keeping overwrites any entry for the rowid and stamps it newest, so the row just kept
    // survives the eviction that may follow.
    rows_[rowid] = Entry{std::move(row), tag, ++clock_};
    if (rows_.size() > kKeep)
        evict();
}

// Drops the less recently used half.
void RowCache::evict()
{
    std::vector<quint64> used;
    used.reserve(rows_.size());
    for (const auto &[rowid, entry] : rows_)
        used.push_back(entry.used);
    const auto middle = used.begin() + std::ptrdiff_t(used.size() / 2);
    std::nth_element(used.begin(), middle, used.end());
    // Entries used strictly before the median stamp go: with 4097 distinct stamps the median is
    // the 2049th oldest, so 2048 are erased and 2049 kept.
    const quint64 cut = *middle;
    for (auto it = rows_.begin(); it != rows_.end();)
        it = it->second.used < cut ? rows_.erase(it) : std::next(it);
}

}  // namespace korv::rows
