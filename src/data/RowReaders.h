// Readers of a list's rows apart from the list: what a printout pages through.
#pragma once

#include "data/KeyList.h"
#include "data/RowCache.h"

#include <QString>
#include <memory>
#include <vector>

namespace korv {

// The rows of a list by index, apart from the query they came from: cursor moves, reopening or
// closing the query leave the reader as it is, and it is safe to keep while the database stays
// open. Printouts read their pages through it one page at a time. Which rows it holds, and in
// what order, is fixed when it is made; whether their contents are too depends on the kind
// (see rowsAreSnapshot).
class RowReader {
public:
    virtual ~RowReader() = default;
    virtual int count() const = 0;
    virtual int columnCount() const = 0;
    virtual int columnIndex(const QString &name) const = 0;  // -1 when absent
    // The text of a cell as the list shows it; empty for null or out of range.
    virtual QString text(int row, int column) const = 0;
    // True when every row reads as it was when the reader was made. A keyed list's reader reads
    // each row from the file when the page that shows it is built: a row changed since then
    // reads as changed, and a row deleted since then reads empty.
    virtual bool rowsAreSnapshot() const = 0;
};

namespace rows {

int columnIndexIn(const std::vector<QString> &names, const QString &name);

// The rows of a keyed list: their keys as they stood, each row fetched by block when read.
class KeyedRows : public RowReader {
public:
    KeyedRows(sqlite3 *db, const QString &table, std::vector<QString> names, KeyList keys);
    int count() const override { return int(keys_.size()); }
    int columnCount() const override { return int(names_.size()); }
    int columnIndex(const QString &name) const override { return columnIndexIn(names_, name); }
    QString text(int row, int column) const override;
    bool rowsAreSnapshot() const override { return false; }

private:
    std::vector<QString> names_;
    KeyList keys_;
    mutable RowCache cache_;
};

// The rows of a list read whole, shared with the list they came from.
class HeldRows : public RowReader {
public:
    HeldRows(std::vector<QString> names, std::vector<RowPtr> rows);
    int count() const override { return int(rows_.size()); }
    int columnCount() const override { return int(names_.size()); }
    int columnIndex(const QString &name) const override { return columnIndexIn(names_, name); }
    QString text(int row, int column) const override;
    bool rowsAreSnapshot() const override { return true; }

private:
    std::vector<QString> names_;
    std::vector<RowPtr> rows_;
};

}  // namespace rows
}  // namespace korv
