// Rows of one table fetched by rowid, a block at a time, with the most recently used kept.
#pragma once

#include "data/KeyList.h"

#include <QString>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace korv::rows {

using Cell = std::optional<QString>;
using Row = std::vector<Cell>;
using RowPtr = std::shared_ptr<const Row>;

// Cell text as stored. QString::fromUtf8 drops a leading byte-order mark, which a user may have
// pasted at the start of a value; it stays part of the value.
QString storedText(const char *utf8, qsizetype size);
// The tag (see RowKey) of a key cell of the statement's current result row.
quint64 keyTagOf(sqlite3_stmt *statement, int column);
// The cells of the statement's current result row, from result column `first` on.
Row readRow(sqlite3_stmt *statement, int first, int columns);

// A list that holds only the keys of its rows reads their contents through this: a row is
// fetched with the block of rows around it in the list, so scrolling and paging read the file
// once per block, and a few thousand rows stay in memory at most. A row is what the file holds
// under its rowid when it is first read, and it is shown only while its key is the one the list
// took it with: a rowid the engine gave to a new row reads as a row that is gone.
class RowCache {
public:
    static constexpr int kBlock = 64;
    static constexpr size_t kKeep = 4096;

    RowCache(sqlite3 *db, const QString &table, int columns);

    // The row `keys.at(index)`, fetched with its block of `keys` when not kept. A row that is no
    // longer in the table, or whose rowid now belongs to another row, reads as all null.
    RowPtr row(const KeyList &keys, size_t index);
    // Keeps `row`, whose key has `tag`, as the contents of `rowid` (a row just written and read
    // back).
    void put(qint64 rowid, RowPtr row, quint64 tag);
    // Reads rows `first`..`last` of `keys` that are not kept, in one statement.
    void fetch(const KeyList &keys, size_t first, size_t last);
    // The row gone from the file: every cell null.
    const RowPtr &missing() const { return missing_; }

private:
    struct Entry {
        RowPtr row;
        quint64 tag;  // of the row's key cell
        quint64 used;
    };
    RowPtr shown(Entry &entry, const RowKey &key);
    void keep(qint64 rowid, RowPtr row, quint64 tag);
    void evict();

    sqlite3 *db_;
    QString table_;
    int columns_;
    RowPtr missing_;
    std::unordered_map<qint64, Entry> rows_;
    quint64 clock_ = 0;
};

}  // namespace korv::rows
