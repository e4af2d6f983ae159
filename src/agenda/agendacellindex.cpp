/*
 * Keeps one record per item and, for each grid cell, a list of the records that cover it, and
 * answers which items meet a span of cells. The two must agree: list() and unlist() derive the
 * same buckets from a record's cells and the grid's size, so a listed record's cells change only
 * between an unlist() and a list(), and a new size empties everything. Look-ups run through
 * collect(), which gathers candidates in the shared buffer mHits, and its callers then drop the
 * dead ones. Because of that buffer, even const look-ups overwrite one another's results.
 */
#include "agendacellindex.h"

#include <QObject>

#include <algorithm>

namespace Orvane {

namespace {
// Bounds the memory a grid with absurd dimensions could ask for; items in
// cells beyond it are still known, only not found by position.
constexpr qint64 MaxCells = 1 << 16;
} // namespace

void AgendaCellIndex::reset(int columns, int rows)
{
    // Rows are kept and columns give way at the limit: 1000 columns of 100 rows shrink to 655.
    // More rows than the limit leave no columns, so nothing is found by position. clear() comes
    // last because it sizes the cells from both values.
    mRows = std::max(0, rows);
    mColumns = std::max(0, columns);
    if (mRows > 0 && qint64(mColumns) * mRows > MaxCells) {
        mColumns = int(MaxCells / mRows);
    }
    clear();
}

void AgendaCellIndex::clear()
{
    mLivenessHeld = false;
    ++mItemChanges;
    // The next sequence number is not reset, so numbers handed out before a clear do not come back
    // for later items.
    mEntries.clear();
    mFreeSlots.clear();
    mSlots.clear();
    mCells.assign(size_t(mColumns) * size_t(mRows), {});
}

void AgendaCellIndex::holdLiveness()
{
    // The old hold must end first, or isLive() would return the stored flags instead of reading
    // the guards.
    mLivenessHeld = false;
    for (Entry &entry : mEntries) {
        // A freed slot has both guard and item null, which isLive() would take for a match, so the
        // item is tested too.
        entry.live = entry.item && isLive(entry);
    }
    mLivenessHeld = true;
}

bool AgendaCellIndex::clip(const AgendaCells &cells, AgendaCells *clipped) const
{
    AgendaCells c;
    // Corners may come in either order: with 10 columns, 12 to 8 becomes 8 to 9. A span wholly
    // outside, or an empty grid, ends with a first index above the last and gives false.
    c.left = std::max(0, std::min(cells.left, cells.right));
    c.right = std::min(mColumns - 1, std::max(cells.left, cells.right));
    c.top = std::max(0, std::min(cells.top, cells.bottom));
    c.bottom = std::min(mRows - 1, std::max(cells.top, cells.bottom));
    *clipped = c;
    return c.left <= c.right && c.top <= c.bottom;
}

void AgendaCellIndex::list(int slot)
{
    Entry &entry = mEntries[size_t(slot)];
    AgendaCells c;
    entry.listed = clip(entry.cells, &c);
    if (!entry.listed) {
        return;
    }
    const Listing listing{entry.sequence, slot, c.left, c.top};
    for (int col = c.left; col <= c.right; ++col) {
        for (int row = c.top; row <= c.bottom; ++row) {
            // Each cell lists its entries in the order they were added, so
            // that a look-up for the ones added before a given entry stops
            // at the first later one; an entry that moves keeps its place.
            auto &bucket = mCells[size_t(col) * size_t(mRows) + size_t(row)];
            // A new entry has the highest number so far and goes at the end. A moved one may not:
            // number 3 entering a cell that lists 1 and 5 lands between them.
            if (bucket.empty() || bucket.back() < listing) {
                bucket.push_back(listing);
            } else {
                bucket.insert(std::upper_bound(bucket.begin(), bucket.end(), listing), listing);
            }
        }
    }
}

void AgendaCellIndex::unlist(int slot)
{
    // Finds the buckets from the entry's current cells, so it must run before they are
    // overwritten.
    const Entry &entry = mEntries[size_t(slot)];
    AgendaCells c;
    if (!entry.listed || !clip(entry.cells, &c)) {
        return;
    }
    for (int col = c.left; col <= c.right; ++col) {
        for (int row = c.top; row <= c.bottom; ++row) {
            auto &bucket = mCells[size_t(col) * size_t(mRows) + size_t(row)];
            const auto it =
                std::find_if(bucket.begin(), bucket.end(), [slot](const Listing &listing) { return listing.slot == slot; });
            if (it != bucket.end()) {
                bucket.erase(it);
            }
        }
    }
}

int AgendaCellIndex::insert(QObject *item, const AgendaCells &cells)
{
    if (!item) {
        return -1;
    }
    // A change of the items ends a hold: what it read may no longer be so.
    mLivenessHeld = false;
    ++mItemChanges;
    const auto found = mSlots.constFind(item);
    if (found == mSlots.constEnd()) {
        int slot;
        if (mFreeSlots.empty()) {
            slot = int(mEntries.size());
            mEntries.emplace_back();
        } else {
            slot = mFreeSlots.back();
            mFreeSlots.pop_back();
        }
        Entry &entry = mEntries[size_t(slot)];
        entry.guard = item;
        entry.item = item;
        entry.cells = cells;
        entry.sequence = mNextSequence++;
        entry.subCell = 0;
        entry.subCells = 1;
        mSlots.insert(item, slot);
        list(slot);
        return slot;
    }
    const int slot = found.value();
    Entry &entry = mEntries[size_t(slot)];
    // A live entry keeps its place in the order; a dead one belonged to a
    // deleted object whose address came back, so it starts anew.
    const bool same = isLive(entry);
    if (same) {
        setCells(slot, cells);
        return slot;
    }
    // The dead object's listings go while the entry still has the cells they were made from;
    // list() then enters it under the new number.
    unlist(slot);
    entry.guard = item;
    entry.sequence = mNextSequence++;
    entry.subCell = 0;
    entry.subCells = 1;
    entry.cells = cells;
    list(slot);
    return slot;
}

void AgendaCellIndex::setCells(int slot, const AgendaCells &cells)
{
    if (mEntries[size_t(slot)].cells != cells) {
        unlist(slot);
        mEntries[size_t(slot)].cells = cells;
        list(slot);
    }
}

int AgendaCellIndex::move(const QObject *item, const AgendaCells &cells)
{
    // Neither a hold nor the change count is touched here, as the index still holds the same
    // items.
    const int at = slot(item);
    if (at >= 0) {
        setCells(at, cells);
    }
    return at;
}

void AgendaCellIndex::remove(QObject *item)
{
    // Looks the address up directly, not through slot(), so that an entry whose object is already
    // deleted can be removed too and its slot reused.
    const auto found = mSlots.constFind(item);
    if (found == mSlots.constEnd()) {
        return;
    }
    mLivenessHeld = false;
    ++mItemChanges;
    const int slot = found.value();
    unlist(slot);
    mSlots.erase(found);
    Entry &entry = mEntries[size_t(slot)];
    entry.guard = nullptr;
    entry.item = nullptr;
    entry.listed = false;
    mFreeSlots.push_back(slot);
}

int AgendaCellIndex::slot(const QObject *item) const
{
    const auto found = mSlots.constFind(item);
    if (found == mSlots.constEnd() || !isLive(mEntries[size_t(found.value())])) {
        return -1;
    }
    return found.value();
}

bool AgendaCellIndex::contains(const QObject *item) const
{
    return slot(item) >= 0;
}

qint64 AgendaCellIndex::sequence(const QObject *item) const
{
    const int at = slot(item);
    return at >= 0 ? mEntries[size_t(at)].sequence : -1;
}

QList<QObject *> AgendaCellIndex::query(const AgendaCells &span) const
{
    std::vector<QObject *> found;
    query(span, &found);
    return QList<QObject *>(found.begin(), found.end());
}

bool AgendaCellIndex::collect(const AgendaCells &span, qint64 before, const AgendaCells *inner) const
{
    mHits.clear();
    AgendaCells c;
    if (!clip(span, &c)) {
        return false;
    }
    const auto take = [&](int col, int firstRow, int lastRow) {
        for (int row = firstRow; row <= lastRow; ++row) {
            for (const Listing &listing : mCells[size_t(col) * size_t(mRows) + size_t(row)]) {
                if (listing.sequence >= before) {
                    break;
                }
                // An entry covering several cells is taken from just one. With columns 1 to 3 and
                // rows 2 to 5 against a span starting at column 2, row 4, that is cell (2, 4).
                if (col == std::max(listing.left, c.left) && row == std::max(listing.top, c.top)) {
                    mHits.push_back(listing);
                }
            }
        }
    };
    for (int col = c.left; col <= c.right; ++col) {
        if (inner && col >= inner->left && col <= inner->right) {
            // An entry is taken from its first cell in the span; one whose
            // first cell lies in inner meets inner.
            take(col, c.top, std::min(c.bottom, inner->top - 1));
            take(col, std::max(c.top, inner->bottom + 1), c.bottom);
        } else {
            take(col, c.top, c.bottom);
        }
    }
    // Hits come in cell by cell, so they are sorted into insertion order. Dead entries may still
    // be among them.
    std::sort(mHits.begin(), mHits.end());
    return true;
}

void AgendaCellIndex::query(const AgendaCells &span, std::vector<QObject *> *found, qint64 before) const
{
    found->clear();
    if (!collect(span, before)) {
        return;
    }
    found->reserve(mHits.size());
    for (const Listing &hit : mHits) {
        const Entry &entry = mEntries[size_t(hit.slot)];
        if (isLive(entry)) {
            found->push_back(entry.item);
        }
    }
}

void AgendaCellIndex::slotsOfHits(std::vector<int> *found) const
{
    // Appends only; the callers have emptied the buffer.
    found->reserve(mHits.size());
    for (const Listing &hit : mHits) {
        if (isLive(mEntries[size_t(hit.slot)])) {
            found->push_back(hit.slot);
        }
    }
}

void AgendaCellIndex::querySlots(const AgendaCells &span, std::vector<int> *found, qint64 before) const
{
    found->clear();
    if (collect(span, before)) {
        slotsOfHits(found);
    }
}

void AgendaCellIndex::querySlotsAround(const AgendaCells &span, const AgendaCells &inner, std::vector<int> *found,
                                       qint64 before) const
{
    found->clear();
    if (collect(span, before, &inner)) {
        slotsOfHits(found);
    }
}

} // namespace Orvane
