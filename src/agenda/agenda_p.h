// Not part of the library's interface: the agenda grid's inner state.
#pragma once

#include "agenda.h"
#include "agendacellindex.h"
#include "agendageometry.h"
#include "overlapplacement.h"

#include "incidencechanger.h"

#include <QHash>
#include <QMultiHash>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QTimer>

#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace Orvane {

class Brindle;
class Prefs;

// The state of one grid. The item lists change only through appendItem()
// and takeItem(), which keep the cell index in step with mItems; the
// pointer and drop handling works on the same fields.
class AgendaPrivate
{
public:
    AgendaPrivate(Agenda *agenda, EventView *view, QScrollArea *scrollArea, int columns, int rows, int rowSize,
                  bool allDay, bool interactive);

    Agenda *const q;

    QMultiHash<QString, AgendaItem::QPtr> mItemsByUid;
    QSet<QString> mUidsQueuedForDeletion;
    QPointer<EventView> mView;
    QPointer<QScrollArea> mScrollArea;
    bool mAllDayMode = false;
    int mColumns = 1;
    int mRows = AgendaGeometry::TimedRows;
    double mGridSpacingX = 0.0;
    double mGridSpacingY = 10.0;
    double mDesiredGridSpacingY = 10.0;
    QPointer<Aurex::IncidenceChanger> mChanger;
    const int mResizeBorderWidth = 12;
    const int mScrollBorderWidth = 12;
    const int mScrollDelay = 30;
    const int mScrollOffset = 10;
    QTimer mScrollUpTimer;
    QTimer mScrollDownTimer;
    QPoint mStartCell;
    QPoint mEndCell;
    // A vertical resize: the row boundary the moved edge stands on, and how
    // far from that edge the pointer took hold of it.
    int mEndBoundary = 0;
    double mGrabOffset = 0.0;
    bool mWorkingHoursEnabled = false;
    const QList<bool> *mHolidayMask = nullptr;
    int mWorkingHoursYTop = 0;
    int mWorkingHoursYBottom = 0;
    bool mHasSelection = false;
    QPoint mSelectionStartPoint;
    QPoint mSelectionStartCell;
    QPoint mSelectionEndCell;
    QList<QDate> mSelectedDates;
    AgendaItem::QPtr mClickedItem;
    AgendaItem::QPtr mActionItem;
    AgendaItem::QPtr mSelectedItem;
    QString mSelectedUid;
    Brindle *mBrindle = nullptr;
    Agenda::MouseAction mActionType = Agenda::NoAction;
    bool mItemMoved = false;
    // The pointer is over the grid or one of its items.
    bool mPointerInside = false;
    // All-day grid: the most items that stand side by side in one place,
    // each of which needs a line of its own.
    int mAllDayLines = 1;
    static constexpr int MaxShownAllDayLines = 5;
    AgendaItem::List mItems;
    AgendaItem::List mItemsToDelete;
    int mOldLowerScrollValue = -1;
    int mOldUpperScrollValue = -1;
    bool mIsInteractive = true;
    MultiViewCalendar::Ptr mCalendar;

    // Not in the list above: where the items stand, the busy days, and the
    // deferred work already queued.
    AgendaCellIndex mCellIndex;
    std::function<QList<bool>()> mBusyDayMaskSource;
    // mItemsToDelete by address, for the checks on every placement; the
    // guard tells a queued item from a new one at a reused address.
    QHash<const AgendaItem *, AgendaItem::QPtr> mQueuedItems;
    // A guard for each slot of the cell index, to hand out in conflict
    // lists without going through each neighbour's widget.
    std::vector<AgendaItem::QPtr> mSlotItems;
    // An item of a fill by its slot and its insertion number (a slot a
    // deleted item left may be taken again), and for a placed one how
    // many members of its conflict list follow in mNotedMembers.
    struct Noted {
        int slot;
        qint64 sequence;
        int count;
    };
    // A fill in progress: its depth, its items not yet placed, and the
    // all-day lines before the first of them.
    int mFillDepth = 0;
    std::vector<Noted> mWaitingItems;
    int mWaitingLines = 1;
    // Conflict lists a fill's placement noted.
    std::vector<Noted> mNoted;
    std::vector<int> mNotedMembers;
    bool mFillHoldsUpdates = false;
    // The fill took the grid out of view (stepAsideForFill), and the step
    // out itself is under way.
    bool mFillSteppedAside = false;
    bool mSteppingAside = false;
    bool mFillShownExplicitly = false;
    bool mResizeQueued = false;
    bool mDeleteQueued = false;
    bool mTimeLineQueued = false;
    QMetaObject::Connection mScrollConnection;

    QSharedPointer<Prefs> prefs() const;
    AgendaGeometry geometry() const;
    static AgendaCells cellsOf(const AgendaItem *item);

    // --- the item lists ------------------------------------------------------
    // Its slot in the cell index.
    int appendItem(AgendaItem *item);
    // Takes the item off mItems; false when it was not there.
    bool takeItem(AgendaItem *item);
    bool isOnGrid(const AgendaItem *item) const;
    bool isQueuedForDeletion(const AgendaItem *item) const;
    // The live items of a uid that are on the grid, in insertion order.
    QList<AgendaItem *> itemsOnGrid(const QString &uid) const;

    // --- placement -----------------------------------------------------------------
    AgendaItem::QPtr createAgendaItem(const Chronex::Incidence::Ptr &incidence, int itemPos, int itemCount,
                                      const QDateTime &occurrence, bool isSelected);
    // A new item with its cells set: coloured, filtered by the grid, put
    // on the grid, placed and shown.
    void addNewItem(AgendaItem *item, const Chronex::Incidence::Ptr &incidence);
    // Gives the item a sub-cell among the items it overlaps and lays out
    // the group it joins.
    void placeSubCells(AgendaItem *item);
    // The sub-cells alone, without geometry, in the cell index: the item's
    // (slot, or -1 for an item off the grid, which gets them itself) among
    // the items added before the one numbered before, the group's width on
    // its members, and the all-day lines. The conflict lists are set at
    // once, or, for a fill, noted for setConflictLists().
    void assignSubCells(AgendaItem *item, int slot, qint64 before, bool noteConflicts);
    // The item's cells into the index; its slot, -1 when it is not on the grid.
    int syncCells(AgendaItem *item);
    // The sub-cells the index holds for the item onto the item.
    void syncSubCells(AgendaItem *item, int slot);
    // The items a fill inserted are placed in the index, each among the
    // ones inserted before it as one by one; then they and the neighbours
    // whose widths they changed take their sub-cells, conflict lists and
    // geometry, each widget once, and the new ones are shown.
    void placeWaitingItems();
    void placeAgendaItem(AgendaItem *item, double subCellWidth);
    double calcSubCellWidth(const AgendaItem *item) const;
    // Sizes the item to its cells alone, as while it is being moved.
    void adjustItemPosition(AgendaItem *item);
    // Places the items again with packed sub-cell numbers, in insertion
    // order, as if each came anew among the items that stay.
    void repack(QList<AgendaItem *> items);

    // --- state -------------------------------------------------------------------
    void calculateWorkingHours();
    void recalculateCurrentTimeLine();
    // After inserts: once, on the next turn of the event loop. Raising the
    // line above n siblings costs n, so doing it for each of n inserts
    // would cost n * n.
    void queueCurrentTimeLine();
    void setSelectedMark(const QString &uid, bool selected);
    // Holds a shown grid's repaints back while many items move, appear or
    // go, each of which would otherwise add its rectangles to the window's
    // dirty region; true when it did, and releaseUpdates() then repaints
    // the grid once.
    bool holdUpdates();
    void releaseUpdates();
    // A fill into an empty shown grid takes the grid out of view while its
    // items are made and placed, holding its repaints, and shows it again
    // with them at the end, when nothing the user sees or holds can tell;
    // true when it did.
    bool stepAsideForFill();
    void stepBackAfterFill();
    void queueResizeAllContents();
    void queueDeleteItems();

    // --- pointer interaction (agendainteraction.cpp) ---------------------------------
    // An event's position in grid pixels, for the grid and for its items.
    QPoint gridPosition(QObject *object, const QPointF &position) const;
    int viewportHeight() const;
    // item is null for the grid itself.
    void mousePress(AgendaItem *item, Qt::MouseButton button, const QPoint &pos);
    void mouseRelease(const QPoint &pos);
    void mouseDoubleClick(AgendaItem *item);
    void mouseMove(AgendaItem *item, const QPoint &pos);

    void startSelectAction(const QPoint &pos);
    void performSelectAction(const QPoint &pos);
    void endSelectAction(const QPoint &pos);
    bool isPointInSelection(const QPoint &cell) const;

    void startItemAction(const QPoint &pos);
    void performItemAction(const QPoint &pos);
    void endItemAction();
    // The move of the action item's chain by dx columns and dy rows, with
    // the day parts that midnight adds and takes.
    void moveAction(int dx, int dy);
    Agenda::MouseAction isInResizeArea(bool horizontal, const QPoint &pos, const AgendaItem::QPtr &item) const;
    void setActionCursor(Agenda::MouseAction action, bool acting = false);
    void setNoActionCursor(const AgendaItem::QPtr &item, const QPoint &pos);
    void autoScroll(const QPoint &pos, bool itemAction);
    void stopScrolling();
    // Idle again: no timers, no action item, the arrow cursor.
    void resetAction();
    // The move given up: cells, chain and places as before it.
    void undoMove(const AgendaItem::QPtr &item);

    // A day part for a move across midnight: reuse when it still lives,
    // else a new part of like's occurrence; in column, rows top to bottom.
    AgendaItem::QPtr dayPart(const AgendaItem::QPtr &reuse, AgendaItem *like, int column, int top, int bottom);
    AgendaItem::QPtr appendNextDayPart(AgendaItem *last, int bottom);
    AgendaItem::QPtr prependPreviousDayPart(AgendaItem *first, int top);
    void takeOffGrid(AgendaItem *part);
    // Whether the chain of part began on the incidence's first day when the
    // move began.
    static bool startsTheIncidence(const AgendaItem *part);
    void fitAllDayRow();
    // How many sub-cells an item with subCells of its own divides its place into.
    int linesFor(int subCells) const;

private:
    // The live items of the index meeting cells but the one in slot
    // except, in insertion order, and their spans, into mPlacedSlots and
    // mPlacedSpans.
    void collectPlacedAt(const AgendaCells &cells, int except, qint64 before = std::numeric_limits<qint64>::max());
    // The spans of the live items of the index in region that do not
    // overlap cells, but the one in slot except, in insertion order, into
    // mAroundSpans; only those in a sub-cell of fromSubCell or above.
    void collectAround(const AgendaCells &region, const AgendaCells &cells, int except, qint64 before,
                       int fromSubCell);
    void setItemGeometry(AgendaItem *item, const QRect &rect);
    AgendaItem *itemAt(int slot) const { return static_cast<AgendaItem *>(mCellIndex.object(slot)); }

    // Scratch space of placeSubCells, kept to spare an allocation per item.
    std::vector<int> mFound;
    std::vector<int> mPlacedSlots;
    QList<PlacedSpan> mPlacedSpans;
    QList<PlacedSpan> mAroundSpans;
    OverlapPlacement mPlacement;
    // The slots of the members whose width the last assignSubCells() set.
    std::vector<int> mPlacedConflicts;
};

} // namespace Orvane
