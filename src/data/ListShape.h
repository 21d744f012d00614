// What a list holds, as the window that owns it says: the rows of one table that meet a filter,
// in an order. A list told this holds only the identities of its rows (see Query).
#pragma once

#include <QString>

namespace korv {

struct ListShape {
    QString table;
    // A condition over the row's own columns, as SQL; empty for every row. It must depend on the
    // row alone (no other table, no clock): a list brings its keys up to date by testing the
    // rows that were written.
    QString filter;
    // Column names joined by ",", each optionally followed by "desc"; empty for the table's order.
    // Rows that tie keep the table's order.
    QString order;

    // "select * from T where F order by O": the list's text when its owner has no other wording.
    QString sqlText() const;
    bool operator==(const ListShape &other) const = default;
};

}  // namespace korv
