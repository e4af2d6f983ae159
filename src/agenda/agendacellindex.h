#pragma once

#include "agendageometry.h"

#include <QList>
#include <QPointer>

#include <limits>

#include <unordered_map>
#include <utility>
#include <vector>

class QObject;

namespace Orvane {

// Which items of a grid stand in which cells, so that placing one item
// looks only at the items that share cells with it instead of at every
// item of the grid. Each item is listed in every grid cell it covers
// (cells outside the grid are not listed), so a look-up costs what it
// finds: linear in the items around the asked span.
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
    // the order it got when it was first added.
    void insert(QObject *item, const AgendaCells &cells);
    void remove(QObject *item);
    bool contains(const QObject *item) const;
    // Insertion number, for ordering; -1 when absent.
    qint64 sequence(const QObject *item) const;

    // The live items whose cells meet the span, each once, in the order in
    // which they were added.
    QList<QObject *> query(const AgendaCells &span) const;
    // The same into a buffer the caller keeps, to spare the allocation;
    // only the items added before the one numbered before, when given.
    void query(const AgendaCells &span, std::vector<QObject *> *found,
               qint64 before = std::numeric_limits<qint64>::max()) const;

private:
    struct Entry {
        QPointer<QObject> guard;
        QObject *item = nullptr;
        AgendaCells cells;
        qint64 sequence = 0;
        bool listed = false;
    };
    // What a cell lists of an entry: its place in the order, and the first
    // column and row it covers in the grid, so that a look-up takes each
    // entry from one cell only (the first one inside the asked span) and
    // sorts the few it keeps before touching any entry.
    struct Listing {
        qint64 sequence;
        const Entry *entry;
        int left;
        int top;
        friend bool operator<(const Listing &a, const Listing &b) { return a.sequence < b.sequence; }
    };

    // The span's part inside the grid; false when nothing is left.
    bool clip(const AgendaCells &cells, AgendaCells *clipped) const;
    void unlist(const Entry *entry);
    void list(Entry *entry);

    int mColumns = 0;
    int mRows = 0;
    qint64 mNextSequence = 0;
    mutable std::vector<Listing> mHits;
    // Node-based, so the cells can point at the entries.
    std::unordered_map<const QObject *, Entry> mEntries;
    // Row-major: index column * rows + row.
    std::vector<std::vector<Listing>> mCells;
};

} // namespace Orvane
