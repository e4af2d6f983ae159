/*
 * Holds the cells and month items of the grid and turns mouse input into selection, moving,
 * resizing and row scrolling. A press selects the item under the pointer and notes a possible
 * action; leaving the start cell begins it, further cells change the item's override dates, and
 * the release commits or cancels. Cells are kept by date, and positions are computed from the
 * scene rectangle whenever asked for. Signals and commits can run code that rebuilds the grid, so
 * handlers hold items through guarded pointers across such calls. The row offset is shared with
 * the items' geometry and the view's background.
 */
#include "monthscene.h"

#include "incidencemonthitem.h"
#include "monthgraphicsitem.h"
#include "monthitem.h"
#include "monthview.h"
#include "scrollindicator.h"

#include <QCoreApplication>
#include <QGraphicsSceneHelpEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsView>
#include <QIcon>
#include <QTimerEvent>
#include <QToolTip>

namespace Orvane {

namespace {
constexpr int ScrollRepeatMs = 600;
// The width of the strip at either end of an item, in the segment's own coordinates, where a press
// resizes instead of moving.
constexpr int EdgeWidth = 10;

QPixmap themePixmap(const char *name)
{
    return QIcon::fromTheme(QLatin1String(name)).pixmap(16, 16, QIcon::Normal, QIcon::Off);
}
} // namespace

MonthScene::MonthScene(MonthView *parent)
    : QGraphicsScene(parent)
    , mMonthView(parent)
{
    // The icons are loaded once here; the getters hand out implicitly shared copies, so asking for
    // them per item costs little.
    mAnniversaryPixmap = themePixmap("view-calendar-wedding-anniversary");
    mReminderPixmap = themePixmap("appointment-reminder");
    mRecurPixmap = themePixmap("appointment-recurring");
    mReadonlyPixmap = themePixmap("object-locked");
    mHolidayPixmap = themePixmap("view-calendar-holiday");
    // A provisional size, so that geometry can be computed before the view's first resize event
    // sets the real one.
    if (parent) {
        setSceneRect(0, 0, parent->width(), parent->height());
    }
}

MonthScene::~MonthScene()
{
    // The graphics items belong to the cells and the month items, not to
    // the scene's own clean-up.
    qDeleteAll(mCells);
    mCells.clear();
    qDeleteAll(mItems);
    mItems.clear();
    mScrollTimer.stop();
}

void MonthScene::clearAll()
{
    // The scene searches its list of items waiting for their (queued)
    // polish for each such item removed: a rebuild that follows another in
    // the same turn of the event loop, as the first ones after construction
    // do, would clear in time that grows with the square of the items.
    // Letting the scene's queued work run first keeps the clearing linear.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    qDeleteAll(mCells);
    mCells.clear();
    qDeleteAll(mItems);
    mItems.clear();
    // Whatever refers to the old grid is reset with it, so a button still held during a rebuild
    // finds no action to continue. The selected date and the row offset are plain values and
    // survive.
    mClickedItem = nullptr;
    mActionItem = nullptr;
    mSelectedItem = nullptr;
    mActionType = None;
    mActionStarted = false;
    mStartCell = nullptr;
    mPreviousCell = nullptr;
    // The held arrow belonged to a deleted cell.
    mCurrentIndicator = nullptr;
    mScrollTimer.stop();
}

void MonthScene::updateGeometry()
{
    for (MonthItem *item : std::as_const(mItems)) {
        item->updateGeometry();
    }
}

MonthView *MonthScene::monthView() const
{
    return mMonthView;
}

// The scene takes ownership: the item is deleted with the next clearing or with the scene.
void MonthScene::addMonthItem(MonthItem *item)
{
    mItems.append(item);
}

// Hides the QGraphicsScene method of the same name: these are the month items, not the graphics
// items drawn for them.
QList<MonthItem *> MonthScene::items() const
{
    return mItems;
}

void MonthScene::setItemOrder(const QList<MonthItem *> &items)
{
    // The list owns the items, so the new order must hold the same pointers, each once; one left
    // out would no longer be deleted.
    Q_ASSERT(items.size() == mItems.size());
    mItems = items;
}

void MonthScene::addCell(MonthCell *cell)
{
    mCells.insert(cell->date(), cell);
}

MonthCell *MonthScene::cell(const QDate &date) const
{
    return mCells.value(date);
}

QList<MonthCell *> MonthScene::cells() const
{
    return mCells.values();
}

QDate MonthScene::firstShownDate() const
{
    // The map is sorted by date, so its ends are the first and last shown days. An empty grid
    // gives an invalid date, which callers test for.
    return mCells.isEmpty() ? QDate() : mCells.firstKey();
}

QDate MonthScene::lastShownDate() const
{
    return mCells.isEmpty() ? QDate() : mCells.lastKey();
}

bool MonthScene::initialized() const
{
    return mInitialized;
}

void MonthScene::setInitialized(bool initialized)
{
    mInitialized = initialized;
}

MonthGridGeometry MonthScene::geometry() const
{
    // Built anew on each call, so it cannot lag behind a changed scene rectangle or header
    // setting.
    return MonthGridGeometry(sceneRect().size(), mMonthView ? mMonthView->hasEnabledMonthYearHeader() : true);
}

int MonthScene::headerHeight() const
{
    return geometry().headerHeight();
}

int MonthScene::availableWidth() const
{
    return geometry().availableWidth();
}

int MonthScene::availableHeight() const
{
    return geometry().availableHeight();
}

int MonthScene::columnWidth() const
{
    return geometry().columnWidth();
}

int MonthScene::rowHeight() const
{
    return geometry().rowHeight();
}

int MonthScene::cellX(const MonthCell *cell) const
{
    return geometry().cellX(cell->id());
}

int MonthScene::cellY(const MonthCell *cell) const
{
    return geometry().cellY(cell->id());
}

int MonthScene::itemHeight() const
{
    return MonthGridGeometry::ItemHeight;
}

int MonthScene::itemPitch() const
{
    return MonthGridGeometry::ItemPitch;
}

int MonthScene::visibleRowCount() const
{
    return geometry().visibleRowCount();
}

int MonthScene::daysFromWeekStart(const QDate &date) const
{
    return mCells.contains(date) ? monthDaysFromWeekStart(date, firstShownDate()) : 0;
}

int MonthScene::daysToWeekEnd(const QDate &date) const
{
    return mCells.contains(date) ? monthDaysToWeekEnd(date, firstShownDate()) : 0;
}

bool MonthScene::allRowsVisible(MonthCell *cell) const
{
    // The exact opposite of the test for the down arrow: true when no item row lies below the
    // visible ones.
    return cell->firstFreeRow() <= mRowScrollOffset + visibleRowCount();
}

MonthCell *MonthScene::cellAt(const QPointF &pos) const
{
    const int id = geometry().cellIdAt(pos);
    if (id < 0 || mCells.isEmpty()) {
        return nullptr;
    }
    // Ids count days from the first shown date, so id 9 is the third day of the second week. A
    // date without a cell gives null.
    return mCells.value(firstShownDate().addDays(id));
}

// Makes the item the selection and tells everyone. Null, or an item that is no incidence such as a
// holiday, clears it: an empty stored item and an invalid date then go to the items and the
// signal.
void MonthScene::selectItem(MonthItem *item)
{
    auto *incidenceItem = qobject_cast<IncidenceMonthItem *>(item);
    Aurex::Item selected;
    QDate date;
    if (incidenceItem) {
        // Set before the view is asked for its dates, so selectedItem() already answers with the
        // new item during that call.
        mSelectedItem = incidenceItem;
        const Chronex::DateList dates = mMonthView ? mMonthView->selectedIncidenceDates() : Chronex::DateList();
        selected = incidenceItem->aurexItem();
        date = dates.isEmpty() ? QDate() : dates.first();
    } else {
        mSelectedItem = nullptr;
    }
    // Every occurrence of the selected stored item is marked, every other
    // one unmarked, before anyone hears of the selection.
    for (MonthItem *each : std::as_const(mItems)) {
        if (auto *other = qobject_cast<IncidenceMonthItem *>(each)) {
            other->updateSelection(selected, date);
        }
    }
    Q_EMIT incidenceSelected(selected, date);
    update();
}

MonthItem *MonthScene::selectedItem() const
{
    return mSelectedItem;
}

QDate MonthScene::selectedCellDate() const
{
    return mSelectedCellDate;
}

void MonthScene::setSelectedCellDate(const QDate &date)
{
    mSelectedCellDate = date;
}

MonthCell *MonthScene::selectedCell() const
{
    return mCells.value(mSelectedCellDate);
}

MonthItem *MonthScene::actionItem() const
{
    return mActionItem;
}

MonthScene::ActionType MonthScene::actionType() const
{
    return mActionType;
}

int MonthScene::resizeType() const
{
    return mResizeType;
}

bool MonthScene::isScrollTimerActive() const
{
    return mScrollTimer.isActive();
}

int MonthScene::rowScrollOffset() const
{
    return mRowScrollOffset;
}

int MonthScene::maxRowScrollOffset() const
{
    int last = 0;
    for (const MonthItem *item : std::as_const(mItems)) {
        // The highest row any item takes, and 0 without items. Used as the limit, it lets the
        // deepest row be scrolled to the top but no further.
        last = std::max(last, item->position());
    }
    return last;
}

void MonthScene::setRowScrollOffset(int offset)
{
    offset = std::clamp(offset, 0, maxRowScrollOffset());
    // At either end of the range clamping gives the old offset, so a held arrow causes no needless
    // layout or repaint.
    if (offset == mRowScrollOffset) {
        return;
    }
    mRowScrollOffset = offset;
    updateGeometry();
    // Moving the items is not enough: the arrows are shown or hidden while the background is
    // drawn. The null rectangle stands for the whole scene.
    invalidate(QRectF(), BackgroundLayer);
}

void MonthScene::scrollRowsUp()
{
    setRowScrollOffset(mRowScrollOffset - 1);
}

void MonthScene::scrollRowsDown()
{
    setRowScrollOffset(mRowScrollOffset + 1);
}

void MonthScene::activateScrollArrow(ScrollIndicator *arrow)
{
    if (!arrow) {
        return;
    }
    if (arrow->direction() == ScrollIndicator::UpArrow) {
        scrollRowsUp();
    } else if (arrow->direction() == ScrollIndicator::DownArrow) {
        scrollRowsDown();
    }
}

void MonthScene::removeItemsWithUid(const QString &uid)
{
    for (MonthItem *item : std::as_const(mItems)) {
        auto *incidenceItem = qobject_cast<IncidenceMonthItem *>(item);
        if (!incidenceItem || !incidenceItem->incidence() || incidenceItem->incidence()->uid() != uid) {
            continue;
        }
        // Only the segments leave the scene here. The month item stays in the list, still owns
        // them, and is deleted with the next clearing.
        for (MonthGraphicsItem *segment : incidenceItem->monthGraphicsItems()) {
            if (segment->scene()) {
                removeItem(segment);
            }
        }
        // The action, the click and the selection must let go of the item too, or a later mouse
        // event would act on something no longer shown.
        if (mActionItem == incidenceItem) {
            endAction();
        }
        if (mClickedItem == incidenceItem) {
            mClickedItem = nullptr;
        }
        if (mSelectedItem == incidenceItem) {
            selectItem(nullptr);
        }
    }
}

QPixmap MonthScene::anniversaryPixmap() const
{
    return mAnniversaryPixmap;
}

QPixmap MonthScene::reminderPixmap() const
{
    return mReminderPixmap;
}

QPixmap MonthScene::recurringPixmap() const
{
    return mRecurPixmap;
}

QPixmap MonthScene::readonlyPixmap() const
{
    return mReadonlyPixmap;
}

QPixmap MonthScene::holidayPixmap() const
{
    return mHolidayPixmap;
}

void MonthScene::setActionCursor(QWidget *widget, ActionType actionType)
{
    if (!widget) {
        return;
    }
    widget->setCursor(actionType == Resize ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

QWidget *MonthScene::firstView() const
{
    const QList<QGraphicsView *> list = views();
    return list.isEmpty() ? nullptr : list.first();
}

MonthGraphicsItem *MonthScene::segmentAt(const QPointF &scenePos) const
{
    // Takes the topmost graphics item at the point, so a scroll arrow lying over a segment wins
    // and gives null here, as empty ground does.
    return dynamic_cast<MonthGraphicsItem *>(itemAt(scenePos, QTransform()));
}

bool MonthScene::nearStartEdge(const MonthGraphicsItem *segment, const QPointF &scenePos) const
{
    // Only the first segment carries the item's real start; the left edge of a later one is merely
    // where its week row begins.
    return segment->monthItem()->isResizable() && segment->isFirstSegment()
        && segment->mapFromScene(scenePos).x() <= EdgeWidth;
}

bool MonthScene::nearEndEdge(const MonthGraphicsItem *segment, const QPointF &scenePos) const
{
    // On a segment 80 wide, the strip begins at x 70. As with the start, only the segment holding
    // the item's real end qualifies.
    return segment->monthItem()->isResizable() && segment->isLastSegment()
        && segment->mapFromScene(scenePos).x() >= segment->boundingRect().width() - EdgeWidth;
}

void MonthScene::endAction()
{
    // An action that never left its start cell has set no override dates, so there is nothing to
    // take back and only the bookkeeping is cleared.
    if (mActionItem && mActionStarted) {
        mActionItem->cancelAction();
    }
    mActionItem = nullptr;
    mActionType = None;
    mActionStarted = false;
    mStartCell = nullptr;
    mPreviousCell = nullptr;
}

void MonthScene::mousePressEvent(QGraphicsSceneMouseEvent *mouseEvent)
{
    const QPointF pos = mouseEvent->scenePos();
    mClickedItem = nullptr;
    mCurrentIndicator = nullptr;

    if (MonthGraphicsItem *segment = segmentAt(pos)) {
        // Selecting emits a signal, and a receiver may rebuild the grid. The guarded pointer turns
        // null if the item is deleted by that, and the segment must not be used after the
        // selection.
        const QPointer<MonthItem> owner = segment->monthItem();
        // Near the edges is decided before anything can run the event loop.
        const bool atStart = nearStartEdge(segment, pos);
        // On a segment narrower than both strips together the start wins: with width 15, x 8 lies
        // in both and resizes the start.
        const bool atEnd = !atStart && nearEndEdge(segment, pos);
        mClickedItem = owner;
        selectItem(owner);
        if (!owner) {
            mouseEvent->accept();
            return;
        }
        if (mouseEvent->button() == Qt::RightButton) {
            if (auto *incidenceItem = qobject_cast<IncidenceMonthItem *>(owner.data())) {
                Q_EMIT showIncidencePopupSignal(incidenceItem->calendar(), incidenceItem->aurexItem(),
                                                incidenceItem->realStartDate());
            }
        } else if (mouseEvent->button() == Qt::LeftButton) {
            // The press only notes what could follow. The item's dates stay untouched until the
            // pointer reaches another cell, so a plain click never writes anything.
            mActionItem = owner;
            mStartCell = cellAt(pos);
            mPreviousCell = mStartCell;
            mActionStarted = false;
            if (atStart) {
                mActionType = Resize;
                mResizeType = ResizeStart;
            } else if (atEnd) {
                mActionType = Resize;
                mResizeType = ResizeEnd;
            } else if (owner->isMoveable()) {
                mActionType = Move;
            } else {
                // An item that cannot be moved is still selected by the click, but dropping the
                // action item makes later moves and the release leave it alone.
                mActionType = None;
                mActionItem = nullptr;
            }
        }
        mouseEvent->accept();
        return;
    }

    if (auto *arrow = dynamic_cast<ScrollIndicator *>(itemAt(pos, QTransform()))) {
        // The first step happens at once; the timer then repeats it for as long as the button is
        // down and the arrow is visible.
        activateScrollArrow(arrow);
        mCurrentIndicator = arrow;
        mScrollTimer.start(ScrollRepeatMs, this);
        mouseEvent->ignore();
        return;
    }

    // No item was hit, so the item selection goes first. The selected date changes only if the
    // point lies on a cell; a press outside the grid keeps the old one.
    selectItem(nullptr);
    if (MonthCell *cell = cellAt(pos)) {
        mSelectedCellDate = cell->date();
        update();
        if (mouseEvent->button() == Qt::RightButton) {
            Q_EMIT showNewEventPopupSignal();
        }
        mouseEvent->accept();
    }
}

void MonthScene::mouseMoveEvent(QGraphicsSceneMouseEvent *mouseEvent)
{
    const QPointF pos = mouseEvent->scenePos();
    if (mActionType != None) {
        if (!mActionItem) {
            // Its item went with a rebuild.
            endAction();
            mouseEvent->accept();
            return;
        }
        MonthCell *currentCell = cellAt(pos);
        // A jitter inside the start cell is not yet a move.
        if (!mActionStarted && (!currentCell || currentCell == mStartCell)) {
            mouseEvent->accept();
            return;
        }
        if (!mActionStarted) {
            if (mActionType == Resize) {
                mActionItem->beginResize();
            } else {
                mActionItem->beginMove();
            }
            mActionStarted = true;
        }
        setActionCursor(firstView(), mActionType);
        // Outside the grid there is no current cell and the item keeps its last dates. Comparing
        // with the previous cell avoids rebuilding the segments at each small movement within one
        // cell.
        if (currentCell && currentCell != mPreviousCell && mPreviousCell) {
            if (mActionType == Resize) {
                const int days = int(mPreviousCell->date().daysTo(currentCell->date()));
                const bool accepted = mActionItem->resizeBy(days);
                mActionItem->updateGeometry();
                // A refused step keeps the previous cell, so the next distance counts from the
                // last accepted one. Take an item from the 10th to the 11th whose end is dragged
                // to the 9th: -2 is refused. Back on the 10th, the distance from the 11th is -1,
                // which is accepted and leaves one day.
                if (accepted) {
                    mPreviousCell = currentCell;
                }
            } else {
                mActionItem->moveTo(currentCell->date());
                mActionItem->updateGeometry();
                mPreviousCell = currentCell;
            }
            update();
        }
        mouseEvent->accept();
        return;
    }

    QWidget *view = firstView();
    MonthGraphicsItem *segment = segmentAt(pos);
    // No action is running, so the cursor only hints at what a press here would do, using the same
    // edge tests as the press.
    const bool edge = segment && (nearStartEdge(segment, pos) || nearEndEdge(segment, pos));
    setActionCursor(view, edge ? Resize : None);
    mouseEvent->accept();
}

void MonthScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *mouseEvent)
{
    setActionCursor(firstView(), None);
    mScrollTimer.stop();
    mCurrentIndicator = nullptr;

    if (!mActionItem) {
        endAction();
        return;
    }
    const QPointer<MonthItem> item = mActionItem;
    MonthCell *currentCell = cellAt(mouseEvent->scenePos());
    // A drag released in its start cell or outside the grid is cancelled and not committed, which
    // gives the user a way to back out.
    if (mActionStarted && currentCell && currentCell != mStartCell) {
        // The action is forgotten before the commit, not after: mouse events handled while the
        // commit waits for an answer must find no action to continue.
        const ActionType type = mActionType;
        mActionItem = nullptr;
        mActionType = None;
        mActionStarted = false;
        mStartCell = nullptr;
        mPreviousCell = nullptr;
        // The write may ask a question, whose event loop may rebuild the
        // grid and delete the item.
        if (type == Move) {
            item->endMove();
        } else {
            item->endResize();
        }
        if (item) {
            // The item shows what is stored until the store's answer
            // rebuilds the grid; a refused write thus leaves no trace.
            item->updateMonthGraphicsItems();
            item->updateGeometry();
        }
    } else {
        endAction();
    }
    mouseEvent->accept();
}

void MonthScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *mouseEvent)
{
    mScrollTimer.stop();
    mCurrentIndicator = nullptr;
    const QPointF pos = mouseEvent->scenePos();
    if (MonthGraphicsItem *segment = segmentAt(pos)) {
        if (auto *incidenceItem = qobject_cast<IncidenceMonthItem *>(segment->monthItem())) {
            // The selection signal may delete the item, so the default action runs only if it
            // still exists afterwards.
            const QPointer<IncidenceMonthItem> guard = incidenceItem;
            selectItem(incidenceItem);
            if (guard && mMonthView) {
                mMonthView->defaultAction(guard->aurexItem());
            }
            mouseEvent->accept();
        }
        // A double click on an item that is no incidence ends here and does not fall through to
        // creating an event in the cell behind it.
        return;
    }
    if (MonthCell *cell = cellAt(pos)) {
        if (cell->date().isValid()) {
            Q_EMIT newEventSignal(cell->date());
        } else {
            Q_EMIT newEventSignal();
        }
    }
}

void MonthScene::wheelEvent(QGraphicsSceneWheelEvent *wheelEvent)
{
    // The month view shifts the dates.
    wheelEvent->ignore();
}

void MonthScene::helpEvent(QGraphicsSceneHelpEvent *helpEvent)
{
    if (MonthGraphicsItem *segment = segmentAt(helpEvent->scenePos())) {
        const QString text = segment->toolTip();
        QToolTip::showText(helpEvent->screenPos(), text, helpEvent->widget());
        // An empty text makes Qt hide the tip on display, and the event is then left unaccepted,
        // just as over empty ground.
        helpEvent->setAccepted(!text.isEmpty());
        return;
    }
    QToolTip::showText(helpEvent->screenPos(), QString(), helpEvent->widget());
    helpEvent->setAccepted(false);
}

void MonthScene::timerEvent(QTimerEvent *event)
{
    // The base class may run timers of its own, so foreign ids are passed on.
    if (event->timerId() != mScrollTimer.timerId()) {
        QGraphicsScene::timerEvent(event);
        return;
    }
    // Painting hides an arrow once nothing more lies in its direction, and that ends the
    // repetition even while the button is still held.
    if (mCurrentIndicator && mCurrentIndicator->isVisible()) {
        activateScrollArrow(mCurrentIndicator);
        mScrollTimer.start(ScrollRepeatMs, this);
    } else {
        mCurrentIndicator = nullptr;
        mScrollTimer.stop();
    }
}

} // namespace Orvane
