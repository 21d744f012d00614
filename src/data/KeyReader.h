// Reading the keys of the rows a list holds, and bringing kept keys up to date.
#pragma once

#include "data/Database.h"
#include "data/Engine.h"
#include "data/KeyList.h"
#include "data/ListShape.h"

#include <memory>
#include <vector>

namespace korv::rows {

// The keys (rowid and key tag) of the rows `shape` names, in list order, read a slice at a time
// into a KeyList. Rows that tie in the list's order keep the table's order, as the engine's own
// walk would. The statement stays open between slices, so every slice reads the same state of
// the file.
class KeyReader {
public:
    KeyReader(Database &db, const ListShape &shape, const QString &keyColumn);
    // Appends keys to `keys` until it holds `wanted` or none are left; false once none are left.
    bool read(KeyList &keys, size_t wanted);
    // Where the file stood when the reading began.
    const Database::ChangeMark &mark() const { return mark_; }

private:
    Database::ChangeMark mark_;
    engine::Statement statement_;
};

// `keys`, the keys of `shape` as they stood at `mark`, with the rows this connection has written
// since moved to where they now belong: dropped when they no longer meet the filter, put in
// their place when they do. False, with `keys` left unusable, when the keys cannot be trusted
// to be the file's (another connection has written, too many rows changed, or the list's order
// is not one a row can be placed in).
bool bringUpToDate(Database &db, const ListShape &shape, const QString &keyColumn, KeyList &keys,
                   const Database::ChangeMark &mark);

}  // namespace korv::rows
