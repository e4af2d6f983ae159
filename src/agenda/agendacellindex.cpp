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
    mRows = std::max(0, rows);
    mColumns = std::max(0, columns);
    if (mRows > 0 && qint64(mColumns) * mRows > MaxCells) {
        mColumns = int(MaxCells / mRows);
    }
    clear();
}

void AgendaCellIndex::clear()
{
    mEntries.clear();
    mCells.assign(size_t(mColumns) * size_t(mRows), {});
}

bool AgendaCellIndex::clip(const AgendaCells &cells, AgendaCells *clipped) const
{
    AgendaCells c;
    c.left = std::max(0, std::min(cells.left, cells.right));
    c.right = std::min(mColumns - 1, std::max(cells.left, cells.right));
    c.top = std::max(0, std::min(cells.top, cells.bottom));
    c.bottom = std::min(mRows - 1, std::max(cells.top, cells.bottom));
    *clipped = c;
    return c.left <= c.right && c.top <= c.bottom;
}

void AgendaCellIndex::list(Entry *entry)
{
    AgendaCells c;
    entry->listed = clip(entry->cells, &c);
    if (!entry->listed) {
        return;
    }
    for (int col = c.left; col <= c.right; ++col) {
        for (int row = c.top; row <= c.bottom; ++row) {
            mCells[size_t(col) * size_t(mRows) + size_t(row)].push_back({entry->sequence, entry, c.left, c.top});
        }
    }
}

void AgendaCellIndex::unlist(const Entry *entry)
{
    AgendaCells c;
    if (!entry->listed || !clip(entry->cells, &c)) {
        return;
    }
    for (int col = c.left; col <= c.right; ++col) {
        for (int row = c.top; row <= c.bottom; ++row) {
            auto &bucket = mCells[size_t(col) * size_t(mRows) + size_t(row)];
            const auto it = std::find_if(bucket.begin(), bucket.end(),
                                         [entry](const Listing &listing) { return listing.entry == entry; });
            if (it != bucket.end()) {
                *it = bucket.back();
                bucket.pop_back();
            }
        }
    }
}

void AgendaCellIndex::insert(QObject *item, const AgendaCells &cells)
{
    if (!item) {
        return;
    }
    auto [it, added] = mEntries.try_emplace(item);
    Entry &entry = it->second;
    if (added) {
        entry.guard = item;
        entry.item = item;
        entry.cells = cells;
        entry.sequence = mNextSequence++;
        list(&entry);
        return;
    }
    // A live entry keeps its place in the order; a dead one belonged to a
    // deleted object whose address came back, so it starts anew.
    const bool same = entry.guard == item;
    if (same && entry.cells == cells) {
        return;
    }
    unlist(&entry);
    if (!same) {
        entry.guard = item;
        entry.sequence = mNextSequence++;
    }
    entry.cells = cells;
    list(&entry);
}

void AgendaCellIndex::remove(QObject *item)
{
    const auto it = mEntries.find(item);
    if (it == mEntries.end()) {
        return;
    }
    unlist(&it->second);
    mEntries.erase(it);
}

bool AgendaCellIndex::contains(const QObject *item) const
{
    const auto it = mEntries.find(item);
    return it != mEntries.end() && it->second.guard == item;
}

qint64 AgendaCellIndex::sequence(const QObject *item) const
{
    const auto it = mEntries.find(item);
    return (it != mEntries.end() && it->second.guard == item) ? it->second.sequence : -1;
}

QList<QObject *> AgendaCellIndex::query(const AgendaCells &span) const
{
    std::vector<QObject *> found;
    query(span, &found);
    return QList<QObject *>(found.begin(), found.end());
}

void AgendaCellIndex::query(const AgendaCells &span, std::vector<QObject *> *found, qint64 before) const
{
    found->clear();
    AgendaCells c;
    if (!clip(span, &c)) {
        return;
    }
    mHits.clear();
    for (int col = c.left; col <= c.right; ++col) {
        for (int row = c.top; row <= c.bottom; ++row) {
            for (const Listing &listing : mCells[size_t(col) * size_t(mRows) + size_t(row)]) {
                if (listing.sequence < before && col == std::max(listing.left, c.left)
                    && row == std::max(listing.top, c.top)) {
                    mHits.push_back(listing);
                }
            }
        }
    }
    std::sort(mHits.begin(), mHits.end());
    found->reserve(mHits.size());
    for (const Listing &hit : mHits) {
        if (hit.entry->guard == hit.entry->item) {
            found->push_back(hit.entry->item);
        }
    }
}

} // namespace Orvane
