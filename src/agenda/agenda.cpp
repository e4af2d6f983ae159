#include "agenda.h"

#include "agenda_p.h"
#include "agendaconflicttable_p.h"
#include "overlapplacement.h"

#include "brindle.h"

#include "eventview.h"
#include "orvane_debug.h"
#include "prefs.h"

#include "calendarutils.h"
#include "cellitem.h"
#include "incidencechanger.h"

#include "tali18n.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace Orvane {

// --- private part --------------------------------------------------------------

AgendaPrivate::AgendaPrivate(Agenda *agenda, EventView *view, QScrollArea *scrollArea, int columns, int rows,
                             int rowSize, bool allDay, bool interactive)
    : q(agenda)
    , mView(view)
    , mScrollArea(scrollArea)
    , mAllDayMode(allDay)
    , mColumns(std::max(0, columns))
    , mRows(std::max(1, rows))
    , mGridSpacingY(allDay ? rowSize : AgendaGeometry::validRowSize(rowSize))
    , mIsInteractive(interactive)
{
    mCellIndex.reset(mColumns, mRows);
}

QSharedPointer<Prefs> AgendaPrivate::prefs() const
{
    if (mView) {
        if (QSharedPointer<Prefs> p = mView->preferences()) {
            return p;
        }
    }
    // A grid without a view still paints and places with the defaults.
    static const QSharedPointer<Prefs> defaults(new Prefs);
    return defaults;
}

AgendaGeometry AgendaPrivate::geometry() const
{
    return AgendaGeometry(mColumns, mRows, mGridSpacingX, mGridSpacingY, q->isRightToLeft());
}

AgendaCells AgendaPrivate::cellsOf(const AgendaItem *item)
{
    return {item->cellXLeft(), item->cellXRight(), item->cellYTop(), item->cellYBottom()};
}

int AgendaPrivate::appendItem(AgendaItem *item)
{
    const AgendaItem::QPtr guard(item);
    mItems.append(guard);
    const int slot = mCellIndex.insert(item, cellsOf(item));
    // Placement starts from the sub-cells the item comes with.
    mCellIndex.setSubCell(slot, item->subCell());
    mCellIndex.setSubCells(slot, item->subCells());
    if (size_t(slot) >= mSlotItems.size()) {
        mSlotItems.resize(size_t(slot) + 1);
    }
    mSlotItems[size_t(slot)] = guard;
    return slot;
}

int AgendaPrivate::syncCells(AgendaItem *item)
{
    return item ? mCellIndex.move(item, cellsOf(item)) : -1;
}

void AgendaPrivate::syncSubCells(AgendaItem *item, int slot)
{
    item->setSubCell(mCellIndex.subCell(slot));
    item->setSubCells(mCellIndex.subCells(slot));
}

bool AgendaPrivate::takeItem(AgendaItem *item)
{
    const int slot = mCellIndex.slot(item);
    if (slot >= 0) {
        mSlotItems[size_t(slot)] = nullptr;
    }
    mCellIndex.remove(item);
    return mItems.removeAll(AgendaItem::QPtr(item)) > 0;
}

bool AgendaPrivate::isOnGrid(const AgendaItem *item) const
{
    return item && mCellIndex.contains(item);
}

bool AgendaPrivate::isQueuedForDeletion(const AgendaItem *item) const
{
    const auto it = mQueuedItems.constFind(item);
    return item && it != mQueuedItems.constEnd() && it->data() == item;
}

QList<AgendaItem *> AgendaPrivate::itemsOnGrid(const QString &uid) const
{
    QList<AgendaItem *> items;
    for (auto it = mItemsByUid.constFind(uid); it != mItemsByUid.constEnd() && it.key() == uid; ++it) {
        AgendaItem *item = it.value().data();
        if (isOnGrid(item)) {
            items.append(item);
        }
    }
    std::sort(items.begin(), items.end(), [this](const AgendaItem *a, const AgendaItem *b) {
        return mCellIndex.sequence(a) < mCellIndex.sequence(b);
    });
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return items;
}

namespace {

OverlapSpan spanOf(const AgendaCells &cells)
{
    return {cells.left, cells.right, cells.top, cells.bottom};
}

AgendaCells cellsOfSpan(const OverlapSpan &span)
{
    return {span.firstColumn, span.lastColumn, span.topRow, span.bottomRow};
}

} // namespace

void AgendaPrivate::collectPlacedAt(const AgendaCells &cells, int except, qint64 before)
{
    mCellIndex.querySlots(cells, &mFound, before);
    // Written in place: this runs once per overlapping pair, where an
    // append's checks are a good part of the work. Everything comes from
    // the index, none of it from the items' widgets.
    const auto found = qsizetype(mFound.size());
    mPlacedSlots.resize(size_t(found));
    mPlacedSpans.resize(found);
    int *slots = mPlacedSlots.data();
    PlacedSpan *spans = mPlacedSpans.data();
    qsizetype n = 0;
    for (const int slot : mFound) {
        if (slot != except) {
            slots[n] = slot;
            spans[n] = {spanOf(mCellIndex.cells(slot)), mCellIndex.subCell(slot), mCellIndex.subCells(slot)};
            ++n;
        }
    }
    mPlacedSlots.resize(size_t(n));
    mPlacedSpans.resize(n);
}

void AgendaPrivate::collectAround(const AgendaCells &region, const AgendaCells &cells, int except, qint64 before,
                                  int fromSubCell)
{
    mCellIndex.querySlotsAround(region, cells, &mFound, before);
    const OverlapSpan span = spanOf(cells);
    mAroundSpans.clear();
    for (const int slot : mFound) {
        if (mCellIndex.subCell(slot) < fromSubCell) {
            continue;
        }
        const OverlapSpan other = spanOf(mCellIndex.cells(slot));
        if (slot != except && !other.overlaps(span)) {
            mAroundSpans.append({other, mCellIndex.subCell(slot), mCellIndex.subCells(slot)});
        }
    }
}

AgendaItem::QPtr AgendaPrivate::createAgendaItem(const Chronex::Incidence::Ptr &incidence, int itemPos, int itemCount,
                                                 const QDateTime &occurrence, bool isSelected)
{
    if (!incidence) {
        qCWarning(calendarViewLog) << "Agenda::createAgendaItem() item is invalid.";
        return {};
    }
    auto *item = new AgendaItem(mView, mCalendar, incidence, itemPos, itemCount, occurrence, isSelected, q);
    // The later signal first: its connection makes the item's table of
    // signals long enough for both at once, instead of growing it again.
    QObject::connect(item, &AgendaItem::showAgendaItem, q, &Agenda::showAgendaItem);
    QObject::connect(item, &AgendaItem::removeAgendaItem, q, &Agenda::removeAgendaItem);
    mItemsByUid.insert(incidence->uid(), AgendaItem::QPtr(item));
    return AgendaItem::QPtr(item);
}

void AgendaPrivate::addNewItem(AgendaItem *item, const Chronex::Incidence::Ptr &incidence)
{
    if (mCalendar) {
        item->setResourceColor(mCalendar->resourceColor(incidence));
    }
    item->installEventFilter(q);
    const int slot = appendItem(item);
    if (mFillDepth > 0) {
        if (mWaitingItems.empty()) {
            mWaitingLines = mAllDayLines;
        }
        // Placed once the fill ends: the placements then run one after the
        // other over the index alone, which stays in the cache, instead of
        // between the making of widgets.
        mWaitingItems.push_back({slot, mCellIndex.sequenceAt(slot), 0});
        return;
    }
    placeSubCells(item);
    item->show();
}

void AgendaPrivate::placeSubCells(AgendaItem *item)
{
    if (!item || isQueuedForDeletion(item)) {
        return;
    }
    // The item's neighbours must stand where they will.
    placeWaitingItems();
    const int slot = syncCells(item);

    const int lines = mAllDayLines;
    assignSubCells(item, slot, std::numeric_limits<qint64>::max(), false);
    if (slot >= 0) {
        syncSubCells(item, slot);
    }
    for (const int member : mPlacedConflicts) {
        syncSubCells(itemAt(member), member);
    }
    if (mAllDayLines > lines) {
        fitAllDayRow();
    }
    const AgendaCells cells = cellsOf(item);
    const AgendaGeometry g = geometry();
    const double width = g.subCellWidth(cells, linesFor(item->subCells()), mAllDayMode);
    setItemGeometry(item, g.subCellRect(cells, item->subCell(), width, mAllDayMode));
    for (const int member : mPlacedConflicts) {
        AgendaItem *other = itemAt(member);
        setItemGeometry(other, g.subCellRect(cellsOf(other), other->subCell(), width, mAllDayMode));
    }
    item->update();
}

void AgendaPrivate::assignSubCells(AgendaItem *item, int slot, qint64 before, bool noteConflicts)
{
    // Only the items that share cells with this one can be its
    // neighbours; the index finds them without looking at the others, and
    // the items around them only when a neighbour's width asks for it.
    const AgendaCells cells = slot >= 0 ? mCellIndex.cells(slot) : cellsOf(item);
    collectPlacedAt(cells, slot, before);
    OverlapPlacement &placement = mPlacement;
    OverlapPlacement::place(mPlacedSpans, spanOf(cells), &placement);
    if (placement.widerRegion && placement.conflicts.size() == mPlacedSpans.size()) {
        // Only the items around this one in the region can still ask for
        // a width; the ones it meets were all found already.
        // The width only grows from what the group needs, and a span
        // beside the group asks for more only from a sub-cell at or past
        // it, so the others need not be gathered.
        collectAround(cellsOfSpan(*placement.widerRegion), cells, slot, before, placement.subColumns);
        placement.widen(mPlacedSpans, mAroundSpans);
    } else if (placement.widerRegion) {
        collectPlacedAt(cellsOfSpan(*placement.widerRegion), slot, before);
        OverlapPlacement::place(mPlacedSpans, spanOf(cells), &placement);
    }

    if (slot >= 0) {
        mCellIndex.setSubCell(slot, placement.subColumn);
        mCellIndex.setSubCells(slot, placement.subColumns);
    } else {
        item->setSubCell(placement.subColumn);
        item->setSubCells(placement.subColumns);
    }
    if (mAllDayMode) {
        mAllDayLines = std::max(mAllDayLines, placement.subColumns);
    }
    mPlacedConflicts.clear();
    for (const qsizetype i : std::as_const(placement.conflicts)) {
        const int member = mPlacedSlots[size_t(i)];
        mCellIndex.setSubCells(member, placement.subColumns);
        mPlacedConflicts.push_back(member);
    }
    if (noteConflicts && slot >= 0) {
        mNoted.push_back({slot, mCellIndex.sequenceAt(slot), int(mPlacedConflicts.size())});
        mNotedMembers.insert(mNotedMembers.end(), mPlacedConflicts.begin(), mPlacedConflicts.end());
        return;
    }
    AgendaItem::List conflicts;
    // The list becomes the item's own, and the items placed after it that
    // overlap it join it one by one; in a grid filled in any order about as
    // many come after as came before, so room for them spares the list
    // growing step by step, a reallocation per few neighbours.
    conflicts.reserve(2 * qsizetype(mPlacedConflicts.size()) + 1);
    for (const int member : mPlacedConflicts) {
        conflicts.append(AgendaItem::QPtr(itemAt(member)));
    }
    item->setConflictItems(conflicts);
}

void AgendaPrivate::placeWaitingItems()
{
    if (mWaitingItems.empty()) {
        return;
    }
    // Each among the live items inserted before it, in their order. The
    // placements touch the index alone and delete nothing, so which items
    // live is read once for all of them.
    mCellIndex.holdLiveness();
    for (const Noted &waiting : std::exchange(mWaitingItems, {})) {
        if (mSlotItems[size_t(waiting.slot)] && mCellIndex.sequenceAt(waiting.slot) == waiting.sequence) {
            assignSubCells(itemAt(waiting.slot), waiting.slot, waiting.sequence, true);
        }
    }
    mCellIndex.releaseLiveness();
    const std::vector<Noted> noted = std::exchange(mNoted, {});
    const std::vector<int> members = std::exchange(mNotedMembers, {});

    // The items placed after each one that list it, in their order: what
    // each insert would have added to its neighbours' lists one by one.
    const auto slots = size_t(mCellIndex.slotCount());
    // What each slot holds, looked at once: an item deleted meanwhile
    // (gone), one of before the fill (older, then done once its list and
    // place are set) or one the fill placed (placed).
    enum : quint8 { Gone, Older, Done, Placed };
    std::vector<quint8> state(slots, Gone);
    for (size_t slot = 0; slot < std::min(slots, mSlotItems.size()); ++slot) {
        state[slot] = mSlotItems[slot] ? Older : Gone;
    }
    // The insertion numbers by slot, side by side: the lists below ask
    // one per overlapping pair, and the index's records are far larger.
    // Should showing the items change what the index holds, it is asked.
    std::vector<qint64> sequences(slots);
    for (size_t slot = 0; slot < slots; ++slot) {
        sequences[slot] = mCellIndex.sequenceAt(int(slot));
    }
    const quint64 itemChanges = mCellIndex.itemChanges();
    const auto sequenceAt = [&](int slot) {
        return mCellIndex.itemChanges() == itemChanges ? sequences[size_t(slot)] : mCellIndex.sequenceAt(slot);
    };
    for (const Noted &n : noted) {
        if (state[size_t(n.slot)] != Gone && sequenceAt(n.slot) == n.sequence) {
            state[size_t(n.slot)] = Placed;
        }
    }
    std::vector<int> laterStart(slots + 1, 0);
    {
        auto member = members.cbegin();
        for (const Noted &n : noted) {
            for (int i = 0; i < n.count; ++i, ++member) {
                ++laterStart[size_t(*member) + 1];
            }
        }
    }
    for (size_t i = 1; i <= slots; ++i) {
        laterStart[i] += laterStart[i - 1];
    }
    std::vector<int> later(static_cast<size_t>(laterStart[slots]));
    {
        std::vector<int> fill(laterStart.begin(), laterStart.end() - 1);
        auto member = members.cbegin();
        for (const Noted &n : noted) {
            for (int i = 0; i < n.count; ++i, ++member) {
                later[size_t(fill[size_t(*member)]++)] = n.slot;
            }
        }
    }
    // The lists go into one table the fill's items share (see
    // AgendaConflictTable): numbers here, guarded pointers once read.
    auto table = std::make_shared<AgendaConflictTable>();
    // A fill of most of the grid takes a guard of every item, by slot; a
    // small fill into a full grid only those of the items its lists name,
    // rather than one of every item of the grid.
    const bool everySlot = 2 * noted.size() >= slots;
    std::vector<int> tableIndex;
    if (everySlot) {
        table->items.assign(mSlotItems.begin(), mSlotItems.begin() + qsizetype(std::min(slots, mSlotItems.size())));
    } else {
        tableIndex.assign(slots, -1);
    }
    const auto inTable = [&](int slot) {
        if (everySlot) {
            return slot;
        }
        int &index = tableIndex[size_t(slot)];
        if (index < 0) {
            index = int(table->items.size());
            table->items.push_back(mSlotItems[size_t(slot)]);
        }
        return index;
    };
    table->entries.reserve(2 * members.size());
    std::vector<int> &entries = table->entries;
    // A neighbour's slot counts while it holds the item that was there at
    // the placement, which is older than the one placed.
    const auto appendLater = [&](int slot, qint64 sequence) {
        for (int i = laterStart[size_t(slot)]; i < laterStart[size_t(slot) + 1]; ++i) {
            const int other = later[size_t(i)];
            if (state[size_t(other)] != Gone && sequenceAt(other) > sequence) {
                entries.push_back(inTable(other));
            }
        }
    };
    // The item's list goes on with the entries from begin on.
    const auto setPending = [&](AgendaItem *item, size_t begin) {
        if (entries.size() > begin) {
            item->mPendingConflicts = table;
            item->mPendingBegin = int(begin);
            item->mPendingEnd = int(entries.size());
        }
    };

    // Each item's place follows from its own cells and sub-cells alone, so
    // one pass puts every group where the last insert into it would have.
    const bool grew = mAllDayLines > mWaitingLines;
    const AgendaGeometry g = geometry();
    const auto layOut = [&](AgendaItem *item, int slot) {
        syncSubCells(item, slot);
        if (!grew) {
            setItemGeometry(item, g.subCellRect(cellsOf(item), item->subCell(), calcSubCellWidth(item), mAllDayMode));
        }
    };
    constexpr size_t ShowBatch = 128;
    std::vector<AgendaItem *> shown;
    shown.reserve(grew ? noted.size() : std::min(noted.size(), ShowBatch));
    auto member = members.cbegin();
    for (const Noted &n : noted) {
        const auto first = member;
        member += n.count;
        if (state[size_t(n.slot)] != Placed || sequenceAt(n.slot) != n.sequence) {
            continue;
        }
        AgendaItem *item = mSlotItems[size_t(n.slot)].data();
        for (auto m = first; m != member; ++m) {
            if (state[size_t(*m)] == Older && sequenceAt(*m) < n.sequence) {
                // An item of before the fill: the new ones join its list,
                // after what it holds already.
                state[size_t(*m)] = Done;
                AgendaItem *older = mSlotItems[size_t(*m)].data();
                older->takePendingConflicts();
                const size_t olderBegin = entries.size();
                appendLater(*m, sequenceAt(*m));
                setPending(older, olderBegin);
                older->mListedAsConflict = true;
                layOut(older, *m);
            }
        }
        // A new item is in no list yet: its own is the neighbours placed
        // before it, then those placed after it.
        const size_t begin = entries.size();
        for (auto m = first; m != member; ++m) {
            if (state[size_t(*m)] != Gone && sequenceAt(*m) < n.sequence) {
                entries.push_back(inTable(*m));
            }
        }
        appendLater(n.slot, n.sequence);
        item->mConflictItems.clear();
        item->mPendingConflicts.reset();
        setPending(item, begin);
        item->mListedAsConflict = entries.size() > begin;
        layOut(item, n.slot);
        // Shown a batch at a time (showPlaced runs each step of a show over
        // the whole batch), while the batch's widgets are still in the
        // cache from their place being set; over all the items of a large
        // fill, each step would fetch every widget anew. When the all-day
        // row must first be laid out anew, all wait for it.
        shown.push_back(item);
        if (!grew && shown.size() == ShowBatch) {
            AgendaItem::showPlaced(shown);
            shown.clear();
        }
    }
    if (grew) {
        fitAllDayRow();
    }
    AgendaItem::showPlaced(shown);
}

// Items side by side in the all-day row get a line each: the row grows to
// show up to MaxShownAllDayLines of them, and scrolls beyond, so no item
// is drawn over another or cut below its text.
void AgendaPrivate::fitAllDayRow()
{
    q->updateGeometry();
    if (mScrollArea) {
        const int lines = std::max(1, mAllDayLines);
        const int lineHeight = q->allDayLinesHeight() / lines;
        const int shown = std::min(lines, MaxShownAllDayLines);
        mScrollArea->setMinimumHeight(shown * lineHeight + 2 * mScrollArea->frameWidth());
    }
    // Every item takes the new line height, at the line it has. A shown
    // row that grows is resized at once, so they go straight to where the
    // new height puts them instead of moving there once more after.
    for (const AgendaItem::QPtr &item : std::as_const(mItems)) {
        if (item && !isQueuedForDeletion(item)) {
            placeAgendaItem(item, calcSubCellWidth(item));
        }
    }
}

void AgendaPrivate::setItemGeometry(AgendaItem *item, const QRect &rect)
{
    if (item->geometry() != rect) {
        item->setGeometry(rect);
    }
}

double AgendaPrivate::calcSubCellWidth(const AgendaItem *item) const
{
    // All-day items share one line height: a long item that met a crowded
    // day would otherwise be thinner than a short one beside it, and the
    // two would cover each other.
    return geometry().subCellWidth(cellsOf(item), linesFor(item->subCells()), mAllDayMode);
}

int AgendaPrivate::linesFor(int subCells) const
{
    // An all-day item alone on its days fills the row; one that shares
    // them stands on a line of the row's common height.
    return mAllDayMode && subCells > 1 ? std::max(subCells, mAllDayLines) : subCells;
}

void AgendaPrivate::placeAgendaItem(AgendaItem *item, double subCellWidth)
{
    syncCells(item);
    setItemGeometry(item, geometry().subCellRect(cellsOf(item), item->subCell(), subCellWidth, mAllDayMode));
}

void AgendaPrivate::adjustItemPosition(AgendaItem *item)
{
    if (!item) {
        return;
    }
    syncCells(item);
    const QRect rect = geometry().cellsRect(cellsOf(item));
    item->resize(rect.size());
    item->move(rect.topLeft());
}

void AgendaPrivate::repack(QList<AgendaItem *> items)
{
    items.erase(std::remove_if(items.begin(), items.end(), [this](AgendaItem *item) { return !isOnGrid(item); }),
                items.end());
    std::sort(items.begin(), items.end(), [this](const AgendaItem *a, const AgendaItem *b) {
        return mCellIndex.sequence(a) < mCellIndex.sequence(b);
    });
    items.erase(std::unique(items.begin(), items.end()), items.end());
    // A sub-cell of -1 is one that no neighbour counts as taken, so each
    // item in turn takes the lowest one left free by the items that stay
    // and by the ones already placed again.
    for (AgendaItem *item : std::as_const(items)) {
        item->setSubCell(-1);
        mCellIndex.setSubCell(mCellIndex.slot(item), -1);
    }
    for (AgendaItem *item : std::as_const(items)) {
        placeSubCells(item);
    }
}

void AgendaPrivate::calculateWorkingHours()
{
    mWorkingHoursEnabled = !mAllDayMode;
    const QSharedPointer<Prefs> p = prefs();
    const AgendaGeometry g = geometry();
    mWorkingHoursYTop = g.workingHoursTop(p->workingHoursStart().time());
    mWorkingHoursYBottom = g.workingHoursBottom(p->workingHoursEnd().time());
}

void AgendaPrivate::recalculateCurrentTimeLine()
{
    if (mBrindle) {
        mBrindle->updateLocationRecalc(true);
    }
}

void AgendaPrivate::queueCurrentTimeLine()
{
    if (mBrindle && !mTimeLineQueued) {
        mTimeLineQueued = true;
        QTimer::singleShot(0, q, [this]() {
            mTimeLineQueued = false;
            recalculateCurrentTimeLine();
        });
    }
}

void AgendaPrivate::setSelectedMark(const QString &uid, bool selected)
{
    for (AgendaItem *item : itemsOnGrid(uid)) {
        item->select(selected);
    }
}

// Widgets made or re-parented under a held grid take its flag over; they
// get it back cleared without an update() each, which would make every one
// of them a dirty widget of its own and the next paint walk its siblings for
// each (n * n). Those the host switched off itself keep theirs.
static void releaseInheritedHold(QWidget *widget)
{
    for (QObject *object : widget->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow() && child->testAttribute(Qt::WA_UpdatesDisabled)
            && !child->testAttribute(Qt::WA_ForceUpdatesDisabled)) {
            child->setAttribute(Qt::WA_UpdatesDisabled, false);
            releaseInheritedHold(child);
        }
    }
}

bool AgendaPrivate::holdUpdates()
{
    if (!q->isVisible() || !q->updatesEnabled()) {
        return false;
    }
    // The flag alone, not setUpdatesEnabled(): that one walks every item on
    // the way in and updates every item on the way out.
    q->setAttribute(Qt::WA_UpdatesDisabled, true);
    return true;
}

void AgendaPrivate::releaseUpdates()
{
    // A host that switched the grid's or an ancestor's repaints off in the
    // meantime keeps them off; its own setUpdatesEnabled(true) repaints.
    if (q->testAttribute(Qt::WA_ForceUpdatesDisabled)) {
        return;
    }
    const QWidget *parent = q->parentWidget();
    if (!q->isWindow() && parent && !parent->updatesEnabled()) {
        return;
    }
    q->setAttribute(Qt::WA_UpdatesDisabled, false);
    releaseInheritedHold(q);
    q->update();
}

// Each item Qt shows in a shown grid costs it a look for the widget under
// the pointer from the window down and a layout request to the grid; items
// shown with their grid cost neither, as in a hidden view. Only a grid the
// user could not tell apart does so: not under the pointer (no enter or
// leave goes anywhere), no grab, no items yet (none is hidden and shown
// again), repaints on. The focus stays where it is (focusNextPrevChild).
bool AgendaPrivate::stepAsideForFill()
{
    if (q->isWindow() || !q->isVisible() || !q->updatesEnabled() || q->underMouse() || !mItems.isEmpty()
        || !mItemsToDelete.isEmpty() || QWidget::mouseGrabber() || QWidget::keyboardGrabber()) {
        return false;
    }
    mFillShownExplicitly = q->testAttribute(Qt::WA_WState_ExplicitShowHide);
    // Held first, so that the step out marks nothing dirty and the items
    // made meanwhile take the hold over.
    q->setAttribute(Qt::WA_UpdatesDisabled, true);
    mSteppingAside = true;
    q->hide();
    mSteppingAside = false;
    return true;
}

void AgendaPrivate::stepBackAfterFill()
{
    // A grid resized out of view (an all-day row that grew) hears of it as
    // Qt shows it, before its children: they would be shown where the old
    // size put them and then moved, shown. Told first, as Qt would tell
    // it, the grid places them while they are still hidden.
    if (q->testAttribute(Qt::WA_PendingMoveEvent) || q->testAttribute(Qt::WA_PendingResizeEvent)) {
        if (q->testAttribute(Qt::WA_PendingMoveEvent)) {
            QMoveEvent event(q->pos(), q->pos());
            QCoreApplication::sendEvent(q, &event);
            q->setAttribute(Qt::WA_PendingMoveEvent, false);
        }
        if (q->testAttribute(Qt::WA_PendingResizeEvent)) {
            QResizeEvent event(q->size(), QSize());
            QCoreApplication::sendEvent(q, &event);
            q->setAttribute(Qt::WA_PendingResizeEvent, false);
        }
        q->resizeAllContents();
        for (const AgendaItem::QPtr &item : std::as_const(mItems)) {
            // Moved while hidden; it handles neither event (setVisible).
            if (item) {
                item->setAttribute(Qt::WA_PendingMoveEvent, false);
                item->setAttribute(Qt::WA_PendingResizeEvent, false);
            }
        }
    }
    // Shown with the grid, each child would post itself a repaint, a
    // system call each with the glib event loop, and be painted on its own
    // later. Shown as off screen for the show alone, each marks its place
    // dirty instead, which the hold leaves to the grid's one repaint.
    std::vector<QWidget *> marked;
    marked.reserve(size_t(mItems.size()) + 4);
    for (QObject *object : q->children()) {
        if (!object->isWidgetType()) {
            continue;
        }
        auto *child = static_cast<QWidget *>(object);
        if (!child->isWindow() && !child->isHidden() && !child->testAttribute(Qt::WA_DontShowOnScreen)) {
            child->setAttribute(Qt::WA_DontShowOnScreen);
            marked.push_back(child);
        }
    }
    q->show();
    if (!mFillShownExplicitly) {
        q->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    }
    for (QWidget *child : marked) {
        child->setAttribute(Qt::WA_DontShowOnScreen, false);
        child->setAttribute(Qt::WA_Mapped, false);
    }
    releaseUpdates();
}

void AgendaPrivate::queueResizeAllContents()
{
    if (!mResizeQueued) {
        mResizeQueued = true;
        QTimer::singleShot(0, q, &Agenda::resizeAllContents);
    }
}

void AgendaPrivate::queueDeleteItems()
{
    if (!mDeleteQueued) {
        mDeleteQueued = true;
        QTimer::singleShot(0, q, &Agenda::deleteItemsToDelete);
    }
}

// --- construction ------------------------------------------------------------------

Agenda::Agenda(EventView *view, QScrollArea *scrollArea, int columns, int rows, int rowSize, bool interactive)
    : QWidget(scrollArea)
    , d(new AgendaPrivate(this, view, scrollArea, columns, rows, rowSize, false, interactive))
{
    setMouseTracking(true);
    init();
}

Agenda::Agenda(EventView *view, QScrollArea *scrollArea, int columns, bool interactive)
    : QWidget(scrollArea)
    , d(new AgendaPrivate(this, view, scrollArea, columns, 1, 24, true, interactive))
{
    init();
}

void Agenda::init()
{
    setAttribute(Qt::WA_OpaquePaintEvent);

    d->mGridSpacingX = AgendaGeometry::columnSpacing(d->mScrollArea ? d->mScrollArea->width() : width(), d->mColumns);
    d->mDesiredGridSpacingY = AgendaGeometry::validRowSize(d->prefs()->hourSize());
    d->mGridSpacingY = std::max(d->mDesiredGridSpacingY, double(height()) / d->mRows);

    setFocusPolicy(Qt::WheelFocus);
    if (d->mScrollArea) {
        d->mScrollArea->viewport()->setFocusPolicy(Qt::WheelFocus);
    }

    d->mScrollUpTimer.setInterval(d->mScrollDelay);
    d->mScrollDownTimer.setInterval(d->mScrollDelay);
    connect(&d->mScrollUpTimer, &QTimer::timeout, this, &Agenda::scrollUp);
    connect(&d->mScrollDownTimer, &QTimer::timeout, this, &Agenda::scrollDown);

    setAcceptDrops(true);
    installEventFilter(this);
    d->calculateWorkingHours();
    if (QScrollBar *bar = verticalScrollBar()) {
        d->mScrollConnection =
            connect(bar, &QScrollBar::valueChanged, this, qOverload<int>(&Agenda::checkScrollBoundaries));
    }

    if (!d->mAllDayMode) {
        d->mBrindle = new Brindle(d->mView, this);
    }
}

Agenda::~Agenda()
{
    // The scroll bar may still report while the scroll area tears down
    // around the grid; the private part is gone by then.
    disconnect(d->mScrollConnection);
    delete d->mBrindle;
    d->mBrindle = nullptr;
}

// --- what the view tells ------------------------------------------------------------------

void Agenda::setDateList(const QList<QDate> &dates)
{
    d->mSelectedDates = dates;
    d->recalculateCurrentTimeLine();
}

QList<QDate> Agenda::selectedDates() const
{
    return d->mSelectedDates;
}

void Agenda::setCalendar(const MultiViewCalendar::Ptr &calendar)
{
    d->mCalendar = calendar;
}

void Agenda::setIncidenceChanger(Aurex::IncidenceChanger *changer)
{
    d->mChanger = changer;
}

void Agenda::setHolidayMask(const QList<bool> *mask)
{
    d->mHolidayMask = mask;
}

void Agenda::setBusyDayMaskSource(const std::function<QList<bool>()> &source)
{
    d->mBusyDayMaskSource = source;
}

void Agenda::changeColumns(int columns)
{
    if (columns <= 0) {
        qCDebug(calendarViewLog) << "called with argument" << columns;
        return;
    }
    clear();
    d->mColumns = columns;
    d->mCellIndex.reset(d->mColumns, d->mRows);
    QResizeEvent event(size(), size());
    QCoreApplication::sendEvent(this, &event);
}

int Agenda::columns() const
{
    return d->mColumns;
}

int Agenda::rows() const
{
    return d->mRows;
}

bool Agenda::isAllDay() const
{
    return d->mAllDayMode;
}

bool Agenda::isInteractive() const
{
    return d->mIsInteractive;
}

double Agenda::gridSpacingX() const
{
    return d->mGridSpacingX;
}

double Agenda::gridSpacingY() const
{
    return d->mGridSpacingY;
}

int Agenda::columnWidth(int column) const
{
    return d->geometry().columnWidth(column);
}

QPoint Agenda::contentsToGrid(const QPoint &pos) const
{
    return d->geometry().contentsToGrid(pos);
}

QPoint Agenda::gridToContents(const QPoint &cell) const
{
    return d->geometry().gridToContents(cell);
}

int Agenda::timeToRow(const QTime &time) const
{
    return d->geometry().timeToRow(time);
}

QTime Agenda::rowToTime(int row) const
{
    return d->geometry().rowToTime(row);
}

// --- items ---------------------------------------------------------------------------

AgendaItem::QPtr Agenda::insertItem(const Chronex::Incidence::Ptr &incidence, const QDateTime &occurrence, int column,
                                    int top, int bottom, int itemPos, int itemCount, bool isSelected)
{
    if (d->mAllDayMode) {
        qCDebug(calendarViewLog) << "using this in all-day mode is illegal.";
        return {};
    }
    d->mActionType = NoAction;
    AgendaItem::QPtr item = d->createAgendaItem(incidence, itemPos, itemCount, occurrence, isSelected);
    if (!item) {
        return {};
    }
    const int rows = d->mRows;
    const int cellTop = std::min(top, rows - 1);
    int cellBottom = top < rows ? bottom : bottom - top - 1 + rows;
    cellBottom = std::max(cellBottom, cellTop);
    item->setCellX(column, column);
    item->setCellY(cellTop, cellBottom);
    d->addNewItem(item, incidence);
    d->queueCurrentTimeLine();
    return item;
}

AgendaItem::QPtr Agenda::insertAllDayItem(const Chronex::Incidence::Ptr &incidence, const QDateTime &occurrence,
                                          int firstColumn, int lastColumn, bool isSelected)
{
    if (!d->mAllDayMode) {
        qCCritical(calendarViewLog) << "using this in non all-day mode is illegal.";
        return {};
    }
    d->mActionType = NoAction;
    AgendaItem::QPtr item = d->createAgendaItem(incidence, 1, 1, occurrence, isSelected);
    if (!item) {
        return {};
    }
    item->setCellX(firstColumn, lastColumn);
    item->setCellY(0, 0);
    d->addNewItem(item, incidence);
    return item;
}

void Agenda::insertMultiItem(const Chronex::Incidence::Ptr &incidence, const QDateTime &occurrence, int firstColumn,
                             int lastColumn, int top, int bottom, bool isSelected)
{
    if (d->mAllDayMode) {
        qCDebug(calendarViewLog) << "using this in all-day mode is illegal.";
        return;
    }
    d->mActionType = NoAction;
    if (!incidence) {
        qCWarning(calendarViewLog) << "Agenda::createAgendaItem() item is invalid.";
        return;
    }
    const qint64 count = qint64(lastColumn) - firstColumn + 1;
    // Parts only for the columns that show a date: an event reaching far
    // beyond the shown days costs no more than the days shown.
    const qint64 lastShown =
        d->mSelectedDates.isEmpty() ? d->mColumns - 1 : d->mSelectedDates.first().daysTo(d->mSelectedDates.last());
    const qint64 from = std::max<qint64>(firstColumn, 0);
    const qint64 to = std::min<qint64>(lastColumn, lastShown);

    QList<AgendaItem::QPtr> parts;
    for (qint64 column = from; column <= to; ++column) {
        const qint64 pos = column - firstColumn + 1;
        const int partTop = pos == 1 ? top : 0;
        const int partBottom = pos == count ? bottom : d->mRows - 1;
        AgendaItem::QPtr part =
            insertItem(incidence, occurrence, int(column), partTop, partBottom, int(pos), int(count), isSelected);
        if (!part) {
            continue;
        }
        part->setLabelText(tali18nd("liborvane6", "(%1/%2): ", pos, count) + part->label());
        parts.append(part);
    }

    const qsizetype n = parts.size();
    for (qsizetype i = 0; i < n; ++i) {
        const AgendaItem::QPtr first = i == 0 ? AgendaItem::QPtr() : parts.first();
        const AgendaItem::QPtr prev = i == 0 ? AgendaItem::QPtr() : parts.at(i - 1);
        const AgendaItem::QPtr next = i == n - 1 ? AgendaItem::QPtr() : parts.at(i + 1);
        const AgendaItem::QPtr last = i == n - 1 ? AgendaItem::QPtr() : parts.last();
        parts.at(i)->setMultiItem(first, prev, next, last);
    }
    d->queueCurrentTimeLine();
}

void Agenda::beginFill()
{
    if (d->mFillDepth++ == 0) {
        if (d->stepAsideForFill()) {
            d->mFillSteppedAside = true;
            return;
        }
        d->mFillHoldsUpdates = d->holdUpdates();
        if (isVisible()) {
            // Each item shown in a shown grid posts the grid a layout
            // request, and Qt folds it into the one already waiting by
            // looking through the posted events from the start: behind the
            // new items' own posts that is a walk over all of them for
            // each, n * n. The one posted first waits ahead of them.
            QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
        }
    }
}

void Agenda::endFill()
{
    if (d->mFillDepth == 0) {
        qCWarning(calendarViewLog) << "Agenda::endFill() without beginFill()";
        return;
    }
    if (--d->mFillDepth == 0) {
        d->placeWaitingItems();
        if (std::exchange(d->mFillSteppedAside, false)) {
            d->stepBackAfterFill();
        } else if (std::exchange(d->mFillHoldsUpdates, false)) {
            d->releaseUpdates();
        }
    }
}

bool Agenda::removeAgendaItem(const AgendaItem::QPtr &itemPtr)
{
    AgendaItem *item = itemPtr.data();
    if (!item) {
        return false;
    }
    // The neighbours are found by their places.
    d->placeWaitingItems();

    // Everything that stood beside the item, by its list and by position.
    QList<AgendaItem *> neighbours;
    for (const AgendaItem::QPtr &conflict : item->conflictItems()) {
        if (conflict && conflict.data() != item) {
            neighbours.append(conflict.data());
        }
    }
    if (d->isOnGrid(item)) {
        for (QObject *object : d->mCellIndex.query(AgendaPrivate::cellsOf(item))) {
            if (object != item) {
                neighbours.append(static_cast<AgendaItem *>(object));
            }
        }
    }

    const bool onGrid = d->takeItem(item);
    const Chronex::Incidence::Ptr incidence = item->incidence();
    const QString uid = incidence ? incidence->uid() : QString();
    d->mItemsByUid.remove(uid, itemPtr);

    for (AgendaItem *neighbour : std::as_const(neighbours)) {
        if (neighbour->conflictItems().contains(itemPtr)) {
            AgendaItem::List conflicts = neighbour->conflictItems();
            conflicts.removeAll(itemPtr);
            neighbour->setConflictItems(conflicts);
        }
    }
    // Lowering the count alone would leave the others at their old
    // sub-cells, the last of them past its column's edge; they are packed.
    d->repack(neighbours);

    if (!d->isQueuedForDeletion(item)) {
        d->mItemsToDelete.append(itemPtr);
        d->mQueuedItems.insert(item, itemPtr);
    }
    d->mUidsQueuedForDeletion.insert(uid);
    item->hide();
    d->queueDeleteItems();
    return onGrid;
}

void Agenda::deleteItemsToDelete()
{
    d->mDeleteQueued = false;
    const AgendaItem::List items = std::exchange(d->mItemsToDelete, {});
    d->mQueuedItems.clear();
    d->mUidsQueuedForDeletion.clear();
    for (const AgendaItem::QPtr &item : items) {
        delete item.data();
    }
}

void Agenda::removeIncidence(const Chronex::Incidence::Ptr &incidence)
{
    if (!incidence) {
        qCWarning(calendarViewLog) << "Agenda::removeIncidence() incidence is invalid";
        return;
    }
    const QString uid = incidence->uid();
    if (d->mUidsQueuedForDeletion.contains(uid) && !d->mItemsByUid.contains(uid)) {
        return;
    }
    const QString instance = incidence->instanceIdentifier();
    const AgendaItem::List items = d->mItemsByUid.values(uid);
    for (const AgendaItem::QPtr &item : items) {
        if (!item || !item->incidence() || item->incidence()->instanceIdentifier() != instance) {
            continue;
        }
        if (!removeAgendaItem(item)) {
            qCWarning(calendarViewLog) << "Agenda::removeIncidence() Failed to remove " << uid;
        }
    }
}

void Agenda::showAgendaItem(const AgendaItem::QPtr &itemPtr)
{
    AgendaItem *item = itemPtr.data();
    if (!item) {
        qCCritical(calendarViewLog) << "Show what?";
        return;
    }
    if (d->isQueuedForDeletion(item)) {
        qCDebug(calendarViewLog) << "not showing an item that waits for deletion";
        return;
    }
    d->placeWaitingItems();
    item->hide();
    if (item->parentWidget() != this) {
        item->setParent(this);
    }
    if (!d->isOnGrid(item)) {
        d->appendItem(item);
    }
    d->placeSubCells(item);
    item->show();
}

AgendaItem::List Agenda::agendaItems(const QString &uid) const
{
    AgendaItem::List items;
    for (auto it = d->mItemsByUid.constFind(uid); it != d->mItemsByUid.constEnd() && it.key() == uid; ++it) {
        if (it.value()) {
            items.append(it.value());
        }
    }
    return items;
}

void Agenda::clear()
{
    AgendaItem::List items = std::exchange(d->mItems, {});
    items += std::exchange(d->mItemsToDelete, {});
    d->mWaitingItems.clear();
    d->mNoted.clear();
    d->mNotedMembers.clear();
    d->mSlotItems.clear();
    d->mQueuedItems.clear();
    d->mItemsByUid.clear();
    d->mUidsQueuedForDeletion.clear();
    d->mCellIndex.clear();
    d->mSelectedItem = nullptr;
    d->mHasSelection = false;
    d->mActionType = NoAction;
    const bool held = !items.isEmpty() && d->holdUpdates();
    if (items.size() > 1) {
        // A widget is posted a polish request when it is made, and deleting
        // one that still waits for it looks through every event posted in
        // the thread: clearing the items of a fill before the event loop
        // turned would cost their number squared. The requests go out in
        // one pass first, and each deletion finds none left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    }
    for (const AgendaItem::QPtr &item : std::as_const(items)) {
        delete item.data();
    }
    if (d->mAllDayMode && d->mAllDayLines != 1) {
        d->mAllDayLines = 1;
        d->fitAllDayRow();
    }
    if (held) {
        d->releaseUpdates();
    } else {
        update();
    }
}

// --- selection ------------------------------------------------------------------

void Agenda::selectItem(const AgendaItem::QPtr &item)
{
    if (item.data() == d->mSelectedItem.data()) {
        return;
    }
    // An item on its way out is never picked again.
    if (d->isQueuedForDeletion(item.data())) {
        return;
    }
    deselectItem();
    if (!item) {
        Q_EMIT incidenceSelected(Chronex::Incidence::Ptr(), QDate());
        return;
    }
    d->mSelectedItem = item;
    item->select(true);
    const Chronex::Incidence::Ptr incidence = item->incidence();
    d->mSelectedUid = incidence ? incidence->uid() : QString();
    d->setSelectedMark(d->mSelectedUid, true);
    Q_EMIT incidenceSelected(incidence, item->occurrenceDateTime().toLocalTime().date());
}

void Agenda::selectIncidenceByUid(const QString &uid)
{
    const QList<AgendaItem *> items = d->itemsOnGrid(uid);
    if (!items.isEmpty()) {
        selectItem(AgendaItem::QPtr(items.first()));
    }
}

void Agenda::selectItem(const Aurex::Item &item)
{
    const Chronex::Incidence::Ptr incidence = Aurex::CalendarUtils::incidence(item);
    if (incidence) {
        selectIncidenceByUid(incidence->uid());
    }
}

void Agenda::deselectItem()
{
    AgendaItem *selected = d->mSelectedItem.data();
    if (selected) {
        const Chronex::Incidence::Ptr incidence = selected->incidence();
        if (incidence) {
            d->setSelectedMark(incidence->uid(), false);
        }
        selected->select(false);
    }
    d->mSelectedItem = nullptr;
}

void Agenda::clearSelection()
{
    d->mHasSelection = false;
    d->mActionType = NoAction;
    update();
}

Chronex::Incidence::Ptr Agenda::selectedIncidence() const
{
    return d->mSelectedItem ? d->mSelectedItem->incidence() : Chronex::Incidence::Ptr();
}

QDate Agenda::selectedIncidenceDate() const
{
    return d->mSelectedItem ? d->mSelectedItem->occurrenceDate() : QDate();
}

QString Agenda::lastSelectedItemUid() const
{
    return d->mSelectedUid;
}

// --- rows and scrolling -------------------------------------------------------------

QList<int> Agenda::minContentsY() const
{
    const qsizetype dates = d->mSelectedDates.size();
    QList<int> minArray(dates, timeToRow(QTime(23, 59)));
    for (const AgendaItem::QPtr &item : std::as_const(d->mItems)) {
        if (item && item->cellXLeft() >= 0 && item->cellXLeft() < dates) {
            int &entry = minArray[item->cellXLeft()];
            entry = std::min(entry, item->cellYTop());
        }
    }
    return minArray;
}

QList<int> Agenda::maxContentsY() const
{
    const qsizetype dates = d->mSelectedDates.size();
    QList<int> maxArray(dates, timeToRow(QTime(0, 0)));
    for (const AgendaItem::QPtr &item : std::as_const(d->mItems)) {
        if (item && item->cellXLeft() >= 0 && item->cellXLeft() < dates) {
            int &entry = maxArray[item->cellXLeft()];
            entry = std::max(entry, item->cellYBottom());
        }
    }
    return maxArray;
}

int Agenda::firstVisibleRow() const
{
    const QScrollBar *bar = verticalScrollBar();
    return d->geometry().firstVisibleRow(bar ? bar->value() : 0);
}

int Agenda::lastVisibleRow() const
{
    const QScrollBar *bar = verticalScrollBar();
    const int viewHeight = d->mScrollArea ? d->mScrollArea->height() : height();
    return d->geometry().lastVisibleRow(bar ? bar->value() : 0, viewHeight);
}

void Agenda::checkScrollBoundaries()
{
    d->mOldLowerScrollValue = -1;
    const QScrollBar *bar = verticalScrollBar();
    checkScrollBoundaries(bar ? bar->value() : 0);
}

void Agenda::checkScrollBoundaries(int scrollValue)
{
    // The grid moved under a pointer that stayed put: the time labels'
    // marker goes to the row now under it.
    if (d->mPointerInside) {
        const QPoint pointer = mapFromGlobal(QCursor::pos());
        if (rect().contains(pointer)) {
            Q_EMIT mousePosSignal(gridToContents(contentsToGrid(pointer)));
        }
    }
    const AgendaGeometry g = d->geometry();
    const int first = g.firstVisibleRow(scrollValue);
    if (first != d->mOldLowerScrollValue) {
        d->mOldLowerScrollValue = first;
        Q_EMIT lowerYChanged(first);
    }
    const int viewHeight = d->mScrollArea ? d->mScrollArea->height() : height();
    const int last = g.lastVisibleRow(scrollValue, viewHeight);
    if (last != d->mOldUpperScrollValue) {
        d->mOldUpperScrollValue = last;
        Q_EMIT upperYChanged(last);
    }
}

void Agenda::scrollUp()
{
    if (QScrollBar *bar = verticalScrollBar()) {
        bar->setValue(bar->value() - d->mScrollOffset);
    }
}

void Agenda::scrollDown()
{
    if (QScrollBar *bar = verticalScrollBar()) {
        bar->setValue(bar->value() + d->mScrollOffset);
    }
}

void Agenda::setStartTime(const QTime &startHour)
{
    if (QScrollBar *bar = verticalScrollBar()) {
        bar->setValue(d->geometry().scrollValueForTime(startHour));
    }
}

void Agenda::updateConfig()
{
    if (!d->mAllDayMode) {
        d->mDesiredGridSpacingY = AgendaGeometry::validRowSize(d->prefs()->hourSize());
        if (std::fabs(d->mDesiredGridSpacingY - d->mGridSpacingY) > 0.1) {
            d->mGridSpacingY = d->mDesiredGridSpacingY;
            updateGeometry();
            // Lower rows make the grid shorter: the scroll area keeps the
            // old height unless told, and the next resize would stretch
            // the rows back to it.
            if (d->geometry().contentsHeight() < height()) {
                resize(width(), d->geometry().contentsHeight());
            }
            // When the new height leaves the widget's size as it was, no
            // resize comes to lay the items out at the new rows.
            d->queueResizeAllContents();
        }
    }
    d->calculateWorkingHours();
    d->recalculateCurrentTimeLine();
}

void Agenda::updateCurrentTimeLine()
{
    d->recalculateCurrentTimeLine();
}

QSharedPointer<Prefs> Agenda::preferences() const
{
    return d->prefs();
}

QScrollBar *Agenda::verticalScrollBar() const
{
    return d->mScrollArea ? d->mScrollArea->verticalScrollBar() : nullptr;
}

QScrollArea *Agenda::scrollArea() const
{
    return d->mScrollArea;
}

int Agenda::contentsHeight() const
{
    return d->mAllDayMode ? 0 : d->geometry().contentsHeight();
}

// --- geometry -------------------------------------------------------------------------

QSize Agenda::sizeHint() const
{
    if (d->mAllDayMode) {
        return QSize(QWidget::sizeHint().width(), allDayLinesHeight());
    }
    // The rows' own height, not the stretched one: a hint that grew with a
    // tall viewport would keep the rows stretched once the viewport shrinks.
    const int width = parentWidget() ? parentWidget()->width() : QWidget::sizeHint().width();
    return QSize(width, int(d->mRows * d->mDesiredGridSpacingY));
}

QSize Agenda::minimumSizeHint() const
{
    return sizeHint();
}

int Agenda::allDayLinesHeight() const
{
    if (!d->mAllDayMode) {
        return 0;
    }
    const QSharedPointer<Prefs> prefs = preferences();
    const QFontMetrics metrics(prefs ? prefs->agendaViewFont() : font());
    // A line of text with the item's frame around it.
    return d->mAllDayLines * (metrics.height() + 6);
}

void Agenda::resizeEvent(QResizeEvent *event)
{
    const QSize newSize = event->size();
    d->mGridSpacingX = AgendaGeometry::columnSpacing(newSize.width(), d->mColumns);
    if (d->mAllDayMode) {
        d->mGridSpacingY = std::max(0, newSize.height());
    } else {
        d->mGridSpacingY = AgendaGeometry::timedRowSpacing(newSize.height(), d->mRows, d->mDesiredGridSpacingY);
    }
    d->calculateWorkingHours();
    d->queueResizeAllContents();
    Q_EMIT gridSpacingYChanged(d->mGridSpacingY * 4);
    QWidget::resizeEvent(event);
    updateGeometry();
}

void Agenda::resizeAllContents()
{
    d->mResizeQueued = false;
    d->placeWaitingItems();
    // Most resizes that follow a fill move nothing; only when items do
    // move are the grid's repaints held back for them.
    const AgendaGeometry g = d->geometry();
    QList<std::pair<AgendaItem *, QRect>> moves;
    for (const AgendaItem::QPtr &item : std::as_const(d->mItems)) {
        if (item) {
            const AgendaCells cells = AgendaPrivate::cellsOf(item);
            d->syncCells(item);
            const QRect rect = g.subCellRect(cells, item->subCell(), d->calcSubCellWidth(item), d->mAllDayMode);
            if (item->geometry() != rect) {
                moves.append({item.data(), rect});
            }
        }
    }
    const bool held = moves.size() > 1 && d->holdUpdates();
    for (const auto &[item, rect] : std::as_const(moves)) {
        item->setGeometry(rect);
    }
    if (held) {
        d->releaseUpdates();
    }
    checkScrollBoundaries();
    d->recalculateCurrentTimeLine();
    update();
}

// --- events -------------------------------------------------------------------------

bool Agenda::eventFilter(QObject *object, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return filterMouseEvent(object, static_cast<QMouseEvent *>(event));
    case QEvent::Wheel:
        return filterWheelEvent(object, static_cast<QWheelEvent *>(event));
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return filterKeyEvent(object, static_cast<QKeyEvent *>(event));
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return filterDragEvent(object, static_cast<QDropEvent *>(event));
    case QEvent::DragLeave:
        // Not a drop event: nothing to read from it, and never consumed.
        return false;
    case QEvent::Enter:
        d->mPointerInside = true;
        Q_EMIT enterAgenda();
        return false;
    case QEvent::Leave:
        if (!d->mActionItem) {
            setCursor(Qt::ArrowCursor);
        }
        if (object == this) {
            d->mPointerInside = false;
            Q_EMIT leaveAgenda();
        }
        return true;
    default:
        return QWidget::eventFilter(object, event);
    }
}

void Agenda::reserved()
{
}

bool Agenda::focusNextPrevChild(bool next)
{
    // Out of view for a fill, the grid keeps the focus it had: it is back
    // before anything could be typed.
    if (d->mSteppingAside) {
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void Agenda::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *bar = verticalScrollBar();
    if (!bar) {
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Qt::Key_Down:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_Up:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    default:
        event->ignore();
        break;
    }
}

// --- painting ---------------------------------------------------------------------------

void Agenda::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The visible part only: from the top of the viewport to the bottom of
    // the viewport or of the rows, whichever comes first.
    const int cy = isWindow() ? 0 : -y();
    const int contentsBottom = d->geometry().contentsHeight();
    const int visibleHeight = parentWidget() ? parentWidget()->height() : height();
    const int ch = std::min(contentsBottom - cy, visibleHeight);
    const int cw = std::max(width(), int(d->mGridSpacingX * d->mColumns));
    drawContents(&painter, 0, cy, cw, ch);
}

void Agenda::drawContents(QPainter *painter, int cx, int cy, int cw, int ch)
{
    if (cw <= 0 || ch <= 0) {
        return;
    }
    QPixmap pixmap(cw, ch);
    pixmap.fill(Qt::white);
    QPainter dbp(&pixmap);

    const QSharedPointer<Prefs> prefs = d->prefs();
    const bool systemColors = prefs->useSystemColor();
    const QPalette pal = palette();
    dbp.fillRect(0, 0, cw, ch, systemColors ? pal.color(QPalette::Window) : prefs->agendaGridBackgroundColor());
    dbp.translate(-cx, -cy);

    const AgendaGeometry g = d->geometry();

    if (d->mWorkingHoursEnabled && d->mHolidayMask) {
        const QColor color = systemColors ? pal.color(QPalette::Base) : prefs->workingHoursColor();
        const QList<QRect> rects = g.workingHoursRects(*d->mHolidayMask, int(d->mSelectedDates.size()),
                                                       d->mWorkingHoursYTop, d->mWorkingHoursYBottom, cy, ch);
        for (const QRect &rect : rects) {
            dbp.fillRect(rect, color);
        }
    }

    if (prefs->colorAgendaBusyDays() && !d->mAllDayMode && d->mBusyDayMaskSource) {
        QColor color;
        if (systemColors) {
            const QColor window = pal.color(QPalette::Window);
            color = window.red() + window.green() + window.blue() < 385 ? window.darker(140) : window.lighter(140);
        } else {
            color = prefs->viewBgBusyColor();
        }
        color.setAlpha(70);
        for (const QRect &rect : g.busyDayRects(d->mBusyDayMaskSource(), cy, ch)) {
            dbp.fillRect(rect, color);
        }
    }

    if (d->mHasSelection && (!d->mView || d->mView->dateRangeSelectionEnabled())) {
        const QColor color = systemColors ? pal.color(QPalette::Highlight) : prefs->agendaGridHighlightColor();
        for (const QRect &rect : g.selectionRects(d->mSelectionStartCell, d->mSelectionEndCell)) {
            dbp.fillRect(rect, color);
        }
    }

    const QColor text = pal.color(QPalette::WindowText);
    const bool lightText = text.red() + text.green() + text.blue() > 383;
    QPen hourPen(lightText ? text.darker(150) : text.lighter(200));
    hourPen.setWidth(1);
    const QPen halfHourPen(lightText ? text.darker(200) : text.lighter(500));
    QPen boldPen(hourPen);
    const bool boldEvenHours = prefs->enableAgendaBoldEvenHours();
    if (boldEvenHours) {
        boldPen.setWidth(3);
    }

    dbp.setPen(hourPen);
    for (int x : g.verticalLines(cx, cw)) {
        dbp.drawLine(x, cy, x, cy + ch);
    }
    for (const AgendaGridLine &line : g.horizontalLines(cy, ch, boldEvenHours)) {
        switch (line.kind) {
        case AgendaGridLine::BoldHour:
            dbp.setPen(boldPen);
            break;
        case AgendaGridLine::Hour:
            dbp.setPen(hourPen);
            break;
        case AgendaGridLine::HalfHour:
            dbp.setPen(halfHourPen);
            break;
        }
        dbp.drawLine(cx, line.y, cx + cw, line.y);
    }
    dbp.end();
    painter->drawPixmap(cx, cy, pixmap);
}

} // namespace Orvane
