// The record a list is editing or inserting: typed values converted to their columns, and the
// guarded write that puts them into the file.
#pragma once

#include "data/RowCache.h"
#include "data/Schema.h"

#include <QDateTime>
#include <QString>
#include <vector>

struct sqlite3;

namespace korv {

struct ListColumn {
    QString name;
    ColumnType type;
    bool textAffinity;  // stored values are text as they are read
};

class RecordEdit {
public:
    explicit RecordEdit(const std::vector<ListColumn> &columns) : columns_(columns) {}

    // Starts from `cells`: the record as loaded, or an empty one to insert.
    void start(rows::Row cells);
    void clear();
    bool active() const { return !dirty_.empty(); }
    const rows::Row &cells() const { return cells_; }

    // Each refuses a text that does not convert to the column's type, and changes nothing then.
    void setText(int column, const QString &text);
    void setInteger(int column, qint64 value);
    void setDateTime(int column, const QDateTime &value);

    // Inserts the record into `table`; answers its rowid.
    qint64 insert(sqlite3 *db, const QString &table) const;
    // Writes the changed columns over row `rowid`, which must still hold `loaded` in its key and
    // in every column written, as an optimistic update does; false when it does not, and then
    // nothing was written.
    bool update(sqlite3 *db, const QString &table, qint64 rowid, const rows::Row &loaded) const;
    // Deletes row `rowid` if its key is still the one in `loaded`; false when it is not.
    static bool remove(sqlite3 *db, const QString &table, const std::vector<ListColumn> &columns, qint64 rowid,
                       const rows::Row &loaded);

private:
    void set(int column, rows::Cell value);

    const std::vector<ListColumn> &columns_;
    rows::Row cells_;
    std::vector<bool> dirty_;
};

}  // namespace korv
