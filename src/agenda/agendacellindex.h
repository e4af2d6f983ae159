#pragma once

#include "agendageometry.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <limits>

#include <vector>

class QObject;

namespace Orvane {

// Which items of a grid stand in which cells, so that placing one item
// looks only at the items that share cells with it instead of at every
// item of the grid. Each item is listed in every grid cell it covers
// (cells outside the grid are not listed), so a look-up costs what it
// finds: linear in the items around the asked span.
//
// Each item's record also holds its sub-cell and the sub-cells of its
// group, so that placing an item among its neighbours reads one compact
// array instead of every neighbour's widget. The records are numbered
// (slots); a slot stays the item's until it is removed.
//
// Items are kept through guarded pointers: one deleted behind the index's
// back is never returned again.
class AgendaCellIndex
{
public:
    AgendaCellIndex() = default;

    // Empties the index and sets the grid's size.
    void reset(int columns, int rows);
    void clear();

    // Adds the item, or moves it to new cells; an item keeps the place in
    // the order it got when it was first added, and its sub-cells. Returns
    // its slot (-1 for a null item). A new item's sub-cells are 0 of 1.
    int insert(QObject *item, const AgendaCells &cells);
    // Moves a live item to the cells (as insert does), but adds none:
    // its slot, -1 when absent.
    int move(const QObject *item, const AgendaCells &cells);
    void remove(QObject *item);
    bool contains(const QObject *item) const;
    // Insertion number, for ordering; -1 when absent.
    qint64 sequence(const QObject *item) const;
    // The live item's slot; -1 when absent.
    int slot(const QObject *item) const;

    // One past the highest slot in use.
    int slotCount() const { return int(mEntries.size()); }
    // What a slot of a live item holds.
    QObject *object(int slot) const { return mEntries[size_t(slot)].item; }
    const AgendaCells &cells(int slot) const { return mEntries[size_t(slot)].cells; }
    qint64 sequenceAt(int slot) const { return mEntries[size_t(slot)].sequence; }
    int subCell(int slot) const { return mEntries[size_t(slot)].subCell; }
    int subCells(int slot) const { return mEntries[size_t(slot)].subCells; }
    void setSubCell(int slot, int subCell) { mEntries[size_t(slot)].subCell = subCell; }
    void setSubCells(int slot, int subCells) { mEntries[size_t(slot)].subCells = subCells; }

    // The live items whose cells meet the span, each once, in the order in
    // which they were added.
    QList<QObject *> query(const AgendaCells &span) const;
    // The same into a buffer the caller keeps, to spare the allocation;
    // only the items added before the one numbered before, when given.
    void query(const AgendaCells &span, std::vector<QObject *> *found,
               qint64 before = std::numeric_limits<qint64>::max()) const;
    // The same as slots.
    void querySlots(const AgendaCells &span, std::vector<int> *found,
                    qint64 before = std::numeric_limits<qint64>::max()) const;
    // The slots of the live items that meet the span without standing in
    // its part inner, as querySlots gives them, and those of the items in
    // inner that reach out of it (the caller tells them by their cells);
    // the cells of inner are not looked into.
    void querySlotsAround(const AgendaCells &span, const AgendaCells &inner, std::vector<int> *found,
                          qint64 before = std::numeric_limits<qint64>::max()) const;

    // While held, each entry counts as live as it was when the hold
    // began. A placement pass, in which nothing can be deleted, asks about
    // the same neighbours again and again, and each ask would read the
    // neighbour's guard: a small block of its own somewhere in the heap,
    // mostly out of the cache by then. Holding reads each guard once.
    void holdLiveness();
    void releaseLiveness() { mLivenessHeld = false; }
    // Counts the changes of which items the index holds (insertions,
    // removals, clears): a copy of its insertion numbers holds while the
    // count stays.
    quint64 itemChanges() const { return mItemChanges; }

private:
    struct Entry {
        QPointer<QObject> guard;
        QObject *item = nullptr;
        AgendaCells cells;
        qint64 sequence = 0;
        int subCell = 0;
        int subCells = 1;
        bool listed = false;
        // Liveness at the start of a hold.
        bool live = false;
    };
    // What a cell lists of an entry: its place in the order, and the first
    // column and row it covers in the grid, so that a look-up takes each
    // entry from one cell only (the first one inside the asked span) and
    // sorts the few it keeps before touching any entry.
    struct Listing {
        qint64 sequence;
        int slot;
        int left;
        int top;
        friend bool operator<(const Listing &a, const Listing &b) { return a.sequence < b.sequence; }
    };

    // The span's part inside the grid; false when nothing is left.
    bool clip(const AgendaCells &cells, AgendaCells *clipped) const;
    void unlist(int slot);
    void list(int slot);
    void setCells(int slot, const AgendaCells &cells);
    bool isLive(const Entry &entry) const { return mLivenessHeld ? entry.live : entry.guard == entry.item; }
    // The listings of the live entries meeting the span, sorted; with
    // inner, those taken from the cells outside it only.
    bool collect(const AgendaCells &span, qint64 before, const AgendaCells *inner = nullptr) const;
    void slotsOfHits(std::vector<int> *found) const;

    int mColumns = 0;
    int mRows = 0;
    qint64 mNextSequence = 0;
    bool mLivenessHeld = false;
    quint64 mItemChanges = 0;
    mutable std::vector<Listing> mHits;
    // Records by slot, the free slots, and each item's slot.
    std::vector<Entry> mEntries;
    std::vector<int> mFreeSlots;
    QHash<const QObject *, int> mSlots;
    // Row-major: index column * rows + row.
    std::vector<std::vector<Listing>> mCells;
};

} // namespace Orvane
