// Readers of a list's rows for printouts.
#include "data/RowReaders.h"

namespace korv::rows {

// A linear scan that ignores letter case, where the first match wins: with names {"bh", "SL"} and
// name "sl" it gives 1, and a name not found gives -1.
int columnIndexIn(const std::vector<QString> &names, const QString &name)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

KeyedRows::KeyedRows(sqlite3 *db, const QString &table, std::vector<QString> names, KeyList keys)
    : names_(std::move(names)), keys_(std::move(keys)), cache_(db, table, int(names_.size()))
{
}

QString KeyedRows::text(int row, int column) const
{
    // An out-of-range row or column gives empty text before any read, so a negative index is never
    // cast to size_t, where it would become a huge offset.
    if (row < 0 || row >= count() || column < 0 || column >= columnCount())
        return QString();
    // The cache fetches the row for key number `row` of keys_. A null cell holds no value and
    // reads as empty text.
    return cache_.row(keys_, size_t(row))->at(size_t(column)).value_or(QString());
}

HeldRows::HeldRows(std::vector<QString> names, std::vector<RowPtr> rows)
    : names_(std::move(names)), rows_(std::move(rows))
{
}

QString HeldRows::text(int row, int column) const
{
    if (row < 0 || row >= count() || column < 0 || column >= columnCount())
        return QString();
    // The rows are already in memory, so no read happens here.
    return rows_[size_t(row)]->at(size_t(column)).value_or(QString());
}

}  // namespace korv::rows
