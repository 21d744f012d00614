// One column of a table read in the table's order, a block at a time.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace korv {

class Database;

// Each block goes on after the last row of the one before it, so reading far costs no more per
// row than reading the first block, and rows added or deleted meanwhile never shift a block.
class ColumnPages {
public:
    ColumnPages(Database &db, const QString &table, const QString &column);
    // The next `count` values, null read as empty text; fewer at the end of the table.
    QStringList next(int count);

private:
    Database &db_;
    QString sql_;
    qint64 after_ = 0;
};

// `column` of the row added last to `table`, found without reading the other rows; nullopt when
// the table is empty.
std::optional<QString> lastAddedValue(Database &db, const QString &table, const QString &column);

// "left = right", compared byte for byte whatever the column's own comparison (an optimistic
// guard: the stored text must be exactly what was loaded).
QString exactlyEqual(const QString &left, const QString &right);

}  // namespace korv
