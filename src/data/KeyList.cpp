// Keys of a list in blocks, with a table of rowids for finding a row's position.
#include "data/KeyList.h"

#include <algorithm>
#include <limits>

namespace korv::rows {

namespace {
// Rowid 0 marks a slot that was never used, and a probe stops there. Keys with rowid 0 are never
// entered in the table, so they are found only by a walk over the blocks.
constexpr qint64 kEmptySlot = 0;
// Marks a slot whose rowid was erased. Probes pass over it so that rowids placed after it stay
// reachable, and tableInsert reuses the first one it meets.
constexpr qint64 kDeletedSlot = std::numeric_limits<qint64>::min();
constexpr quint64 kNullTag = 0x9AE16A3B2F90404FULL;

size_t slotOf(qint64 rowid, size_t mask)
{
    // The mask is capacity − 1 with the capacity a power of two, so the result is always a slot
    // index in range.
    return size_t((quint64(rowid) * 0x9E3779B97F4A7C15ULL) >> 17) & mask;
}
}  // namespace

// FNV-1a over the stored bytes.
quint64 keyTag(const char *utf8, qsizetype size)
{
    quint64 h = 0xCBF29CE484222325ULL;
    for (qsizetype i = 0; i < size; ++i) {
        h ^= quint8(utf8[i]);
        h *= 0x100000001B3ULL;
    }
    return h;
}

// A null cell gets the fixed kNullTag rather than the hash of any text; a present cell is hashed
// over its UTF-8 bytes.
quint64 keyTag(const std::optional<QString> &cell)
{
    if (!cell)
        return kNullTag;
    const QByteArray utf8 = cell->toUtf8();
    return keyTag(utf8.constData(), utf8.size());
}

// While no insert or erase has happened, every block but the last holds kBlock keys, so the block
// and offset are plain division: index 5000 is block 1, offset 904.
KeyList::Place KeyList::place(size_t index) const
{
    if (!uneven_)
        return {index / kBlock, index % kBlock};
    refreshStarts();
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), index);
    // upper_bound finds the first block that starts after index, and the one before it holds
    // index. For starts {0, 4095, 8191}, index 4095 lands in block 1 at offset 0.
    const size_t block = size_t(after - starts_.begin()) - 1;
    return {block, index - starts_[block]};
}

// Each start is the running sum of the sizes of the blocks before it. The work is redone only
// after a new block, an insert or an erase has marked the starts stale.
void KeyList::refreshStarts() const
{
    if (!startsStale_)
        return;
    starts_.resize(blocks_.size());
    size_t start = 0;
    for (size_t b = 0; b < blocks_.size(); ++b) {
        starts_[b] = start;
        start += blocks_[b].size();
    }
    startsStale_ = false;
}

const RowKey &KeyList::at(size_t index) const
{
    const Place p = place(index);
    return blocks_[p.block][p.offset];
}

void KeyList::set(size_t index, const RowKey &key)
{
    const Place p = place(index);
    blocks_[p.block][p.offset] = key;
    // Before the first look-up there is no table; buildTable later reads every block, so nothing
    // is lost by skipping the entry here.
    if (!slotRowids_.empty() && key.rowid != kEmptySlot)
        tableInsert(key.rowid, quint32(p.block));
}

void KeyList::push_back(const RowKey &key)
{
    // A new block starts only when the last one is full, so appending alone keeps uneven_ false.
    if (blocks_.empty() || blocks_.back().size() >= kBlock) {
        blocks_.emplace_back();
        blocks_.back().reserve(kBlock);
        startsStale_ = true;
    }
    blocks_.back().push_back(key);
    ++size_;
    if (!slotRowids_.empty() && key.rowid != kEmptySlot)
        tableInsert(key.rowid, quint32(blocks_.size() - 1));
}

void KeyList::insert(size_t index, const RowKey &key)
{
    // Appending at the end keeps the blocks even; any other insert lets one block grow past
    // kBlock, and positions then come from starts_.
    if (index == size_) {
        push_back(key);
        return;
    }
    const Place p = place(index);
    std::vector<RowKey> &block = blocks_[p.block];
    block.insert(block.begin() + std::ptrdiff_t(p.offset), key);
    ++size_;
    uneven_ = true;
    startsStale_ = true;
    if (!slotRowids_.empty() && key.rowid != kEmptySlot)
        tableInsert(key.rowid, quint32(p.block));
}

void KeyList::erase(size_t index)
{
    const Place p = place(index);
    std::vector<RowKey> &block = blocks_[p.block];
    const qint64 rowid = block[p.offset].rowid;
    block.erase(block.begin() + std::ptrdiff_t(p.offset));
    --size_;
    uneven_ = true;
    startsStale_ = true;
    // A rowid-0 key was never entered in the table. Otherwise the slot is marked deleted, not
    // emptied, so that probe chains running through it stay intact.
    if (slotRowids_.empty() || rowid == kEmptySlot)
        return;
    const size_t mask = slotRowids_.size() - 1;
    for (size_t s = slotOf(rowid, mask); slotRowids_[s] != kEmptySlot; s = (s + 1) & mask)
        if (slotRowids_[s] == rowid) {
            slotRowids_[s] = kDeletedSlot;
            return;
        }
}

void KeyList::clear()
{
    *this = KeyList();
}

std::optional<size_t> KeyList::find(const RowKey &key) const
{
    if (slotRowids_.empty())
        buildTable();
    const quint32 block = key.rowid == kEmptySlot ? kNoBlock : tableLookup(key.rowid);
    if (block != kNoBlock) {
        const std::vector<RowKey> &keys = blocks_[block];
        const auto at = std::find(keys.begin(), keys.end(), key);
        if (at != keys.end()) {
            refreshStarts();
            // Gives the block's first index under either layout, then adds the offset within the
            // block.
            const size_t start = uneven_ ? starts_[block] : block * kBlock;
            return start + size_t(at - keys.begin());
        }
    }
    // A rowid the table does not lead to this key: the list holds it twice (a row gone from the
    // file and the new row that took its rowid), or not at all.
    if (block == kNoBlock && key.rowid != kEmptySlot)
        return std::nullopt;
    // The walk over every block is reached for rowid-0 keys, or when the block the table names
    // lacks this exact key.
    size_t index = 0;
    for (const std::vector<RowKey> &keys : blocks_) {
        const auto at = std::find(keys.begin(), keys.end(), key);
        if (at != keys.end())
            return index + size_t(at - keys.begin());
        index += keys.size();
    }
    return std::nullopt;
}

std::optional<size_t> KeyList::findRowid(qint64 rowid) const
{
    if (slotRowids_.empty())
        buildTable();
    // Only the block the table names is searched; for two keys with one rowid, that is the block
    // entered later.
    const quint32 block = rowid == kEmptySlot ? kNoBlock : tableLookup(rowid);
    if (block == kNoBlock)
        return std::nullopt;
    const std::vector<RowKey> &keys = blocks_[block];
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].rowid == rowid) {
            refreshStarts();
            return (uneven_ ? starts_[block] : block * kBlock) + i;
        }
    return std::nullopt;
}

// Both ends are inclusive, with first ≤ last < size().
std::vector<RowKey> KeyList::range(size_t first, size_t last) const
{
    std::vector<RowKey> keys;
    keys.reserve(last - first + 1);
    for (size_t i = first; i <= last; ++i)
        keys.push_back(at(i));
    return keys;
}

void KeyList::buildTable() const
{
    size_t capacity = 1024;
    // Doubles the capacity until the keys fill under 70% of it. For 1000 keys, 1024 gives 7168 <
    // 10010, so it doubles to 2048, where 14336 ≥ 10010.
    while (capacity * 7 < size_ * 10 + 10)
        capacity *= 2;
    slotRowids_.assign(capacity, kEmptySlot);
    slotBlocks_.assign(capacity, kNoBlock);
    slotsUsed_ = 0;
    for (size_t b = 0; b < blocks_.size(); ++b)
        for (const RowKey &key : blocks_[b])
            if (key.rowid != kEmptySlot)
                tableInsert(key.rowid, quint32(b));
}

// slotsUsed_ counts every slot ever taken, deleted ones included. A rebuild therefore also clears
// the deleted marks.
void KeyList::tableInsert(qint64 rowid, quint32 block) const
{
    // A table grown from the keys already holds a key pushed before it is entered here.
    if ((slotsUsed_ + 1) * 10 > slotRowids_.size() * 7)
        buildTable();
    const size_t mask = slotRowids_.size() - 1;
    size_t free = std::numeric_limits<size_t>::max();
    size_t s = slotOf(rowid, mask);
    for (; slotRowids_[s] != kEmptySlot; s = (s + 1) & mask) {
        if (slotRowids_[s] == rowid) {
            slotBlocks_[s] = block;  // the later of two keys with one rowid
            return;
        }
        if (slotRowids_[s] == kDeletedSlot && free == std::numeric_limits<size_t>::max())
            free = s;
    }
    // If no deleted slot was passed, the empty slot that ended the probe is taken, and only that
    // case adds to the load.
    if (free == std::numeric_limits<size_t>::max()) {
        free = s;
        ++slotsUsed_;
    }
    slotRowids_[free] = rowid;
    slotBlocks_[free] = block;
}

// Probes from the rowid's home slot up to the first empty slot; the table must already be built.
quint32 KeyList::tableLookup(qint64 rowid) const
{
    const size_t mask = slotRowids_.size() - 1;
    for (size_t s = slotOf(rowid, mask); slotRowids_[s] != kEmptySlot; s = (s + 1) & mask)
        if (slotRowids_[s] == rowid)
            return slotBlocks_[s];
    return kNoBlock;
}

}  // namespace korv::rows
