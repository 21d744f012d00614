// The identities of a list's rows in list order: what a keyed list holds instead of its rows.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace korv::rows {

// A row as a list knows it: its rowid, and a tag of the key it had when it was listed. The
// engine gives a deleted row's rowid to the next new row; the tag tells the two apart.
struct RowKey {
    qint64 rowid = 0;
    quint64 tag = 0;
    bool operator==(const RowKey &other) const = default;
};

// The tag of a key cell's stored UTF-8 text; null has a tag of its own.
quint64 keyTag(const char *utf8, qsizetype size);
quint64 keyTag(const std::optional<QString> &cell);

// Keys in list order. Positions are found by index and by key without a walk over the list,
// and a row leaves the list without moving the keys of all the rows after it: the keys lie in
// blocks, and a row's block is found through a table of rowids built at the first look-up.
class KeyList {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const RowKey &at(size_t index) const;
    void set(size_t index, const RowKey &key);
    void push_back(const RowKey &key);
    void insert(size_t index, const RowKey &key);
    void erase(size_t index);
    void clear();
    // The position of `key`, nullopt when the list does not hold it.
    std::optional<size_t> find(const RowKey &key) const;
    // The position of a key with `rowid`, whatever its tag.
    std::optional<size_t> findRowid(qint64 rowid) const;
    // The keys of positions first..last, for reading their rows in one statement.
    std::vector<RowKey> range(size_t first, size_t last) const;

private:
    static constexpr size_t kBlock = 4096;
    static constexpr quint32 kNoBlock = 0xFFFFFFFFu;

    struct Place {
        size_t block;
        size_t offset;
    };
    Place place(size_t index) const;
    void refreshStarts() const;
    // rowid -> block, open addressing; built on the first find.
    void buildTable() const;
    void tableInsert(qint64 rowid, quint32 block) const;
    quint32 tableLookup(qint64 rowid) const;

    std::vector<std::vector<RowKey>> blocks_;
    size_t size_ = 0;
    // Index of each block's first row; stale after an erase until the next look-up by index.
    mutable std::vector<size_t> starts_;
    mutable bool startsStale_ = false;
    bool uneven_ = false;  // false while every block but the last is full (no erase or insert yet)
    mutable std::vector<qint64> slotRowids_;
    mutable std::vector<quint32> slotBlocks_;
    mutable size_t slotsUsed_ = 0;
};

}  // namespace korv::rows
