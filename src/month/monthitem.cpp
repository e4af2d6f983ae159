/*
 * Keeps the dates, the item row and the drawn segments of one thing in the month grid. The date
 * getters answer with override dates during a move or resize and with the real ones otherwise, so
 * segments and ordering follow what is shown. An action runs from a begin call through any number
 * of changes to an end call, which commits, or to a cancel, which does not. Segments are rebuilt
 * rather than adjusted whenever the dates change, and a rebuild must be followed by a geometry
 * update to place them.
 */
#include "monthitem.h"

#include "holidaymonthitem.h"
#include "monthgraphicsitem.h"
#include "monthscene.h"
#include "monthview.h"

namespace Orvane {

MonthItem::MonthItem(MonthScene *monthScene)
    : mMonthScene(monthScene)
{
}

MonthItem::~MonthItem()
{
    deleteAll();
}

void MonthItem::deleteAll()
{
    // Deleting a graphics item also takes it out of its scene. The list is cleared at once because
    // the destructor and each rebuild come through here again.
    qDeleteAll(mMonthGraphicsItemList);
    mMonthGraphicsItemList.clear();
}

MonthScene *MonthItem::monthScene() const
{
    return mMonthScene;
}

QWidget *MonthItem::parentWidget() const
{
    return mMonthScene ? mMonthScene->monthView() : nullptr;
}

// Reached only when span, start and all-day flag are equal. By this default an item does not go
// before a holiday.
bool MonthItem::greaterThanFallback(const MonthItem *other) const
{
    return !qobject_cast<const HolidayMonthItem *>(other);
}

QDate MonthItem::startDate() const
{
    if ((mMoving || mResizing) && mOverrideStartDate.isValid()) {
        return mOverrideStartDate;
    }
    return realStartDate();
}

QDate MonthItem::endDate() const
{
    if ((mMoving || mResizing) && mOverrideStartDate.isValid()) {
        // The span counts the days after the first, so the end is inclusive: a start on the 10th
        // with span 2 ends on the 12th, and span 0 is a single day.
        return mOverrideStartDate.addDays(mOverrideDaySpan);
    }
    return realEndDate();
}

int MonthItem::daySpan() const
{
    if (mMoving || mResizing) {
        return mOverrideDaySpan;
    }
    const QDate start = realStartDate();
    const QDate end = realEndDate();
    if (!start.isValid() || !end.isValid()) {
        return 0;
    }
    return int(start.daysTo(end));
}

bool MonthItem::greaterThan(const MonthItem *e1, const MonthItem *e2)
{
    const int span1 = e1->daySpan();
    const int span2 = e2->daySpan();
    if (span1 != span2) {
        return span1 > span2;
    }
    const QDate start1 = e1->startDate();
    const QDate start2 = e2->startDate();
    // The spans have already been compared; with equal spans and an invalid start, neither item
    // goes before the other.
    if (!start1.isValid() || !start2.isValid()) {
        return false;
    }
    if (start1 != start2) {
        return start1 > start2;
    }
    const bool allDay1 = e1->allDay();
    const bool allDay2 = e2->allDay();
    if (allDay1 != allDay2) {
        return allDay1;
    }
    return e1->greaterThanFallback(e2);
}

void MonthItem::beginMove()
{
    // The overrides are copied before the flag is set. Once it is set, daySpan() answers from the
    // override itself and would only copy back the value left by an earlier action.
    mOverrideDaySpan = daySpan();
    mOverrideStartDate = startDate();
    mMoving = true;
    setZValue(100);
}

void MonthItem::beginResize()
{
    mOverrideDaySpan = daySpan();
    mOverrideStartDate = startDate();
    mResizing = true;
    setZValue(100);
}

void MonthItem::endMove()
{
    setZValue(0);
    mMoving = false;
    // With the flag cleared, startDate() gives the real date again, so this compares the stored
    // start with the dragged one. An item dropped where it began is not written.
    if (startDate() != mOverrideStartDate) {
        finalizeMove(mOverrideStartDate);
    }
}

void MonthItem::endResize()
{
    setZValue(0);
    mResizing = false;
    // Both values matter: dragging the end changes only the span, while dragging the start changes
    // the two together.
    if (startDate() == mOverrideStartDate && daySpan() == mOverrideDaySpan) {
        return;
    }
    finalizeResize(mOverrideStartDate, mOverrideStartDate.addDays(mOverrideDaySpan));
}

void MonthItem::cancelAction()
{
    if (!mMoving && !mResizing) {
        return;
    }
    mMoving = false;
    mResizing = false;
    // The flags are already down, so the new segments take the real dates and the normal stacking
    // height. They still need the geometry update that follows.
    updateMonthGraphicsItems();
    updateGeometry();
}

void MonthItem::moveBy(int days)
{
    mOverrideStartDate = mOverrideStartDate.addDays(days);
    updateMonthGraphicsItems();
}

void MonthItem::moveTo(const QDate &date)
{
    // The scene passes the date of the cell under the pointer, so the item's first day lands
    // there; the span is untouched.
    mOverrideStartDate = date;
    updateMonthGraphicsItems();
}

// Applies a signed number of days to the edge being dragged, and refuses a step that would make
// the span negative, leaving the overrides as they were. With span 2, moving the end by -2 gives a
// one-day item and -3 is refused. Moving the start by 2 shifts it two days and cuts the span to 0,
// so the end stays put.
bool MonthItem::resizeBy(int days)
{
    const int type = mMonthScene ? mMonthScene->resizeType() : -1;
    if (type == MonthScene::ResizeEnd) {
        if (mOverrideDaySpan + days < 0) {
            return false;
        }
        mOverrideDaySpan += days;
    } else if (type == MonthScene::ResizeStart) {
        if (days > mOverrideDaySpan) {
            return false;
        }
        mOverrideStartDate = mOverrideStartDate.addDays(days);
        mOverrideDaySpan -= days;
    } else {
        return false;
    }
    updateMonthGraphicsItems();
    return true;
}

bool MonthItem::isMoving() const
{
    return mMoving;
}

bool MonthItem::isResizing() const
{
    return mResizing;
}

bool MonthItem::selected() const
{
    return mSelected;
}

void MonthItem::setSelected(bool selected)
{
    mSelected = selected;
}

int MonthItem::position() const
{
    return mPosition;
}

void MonthItem::updateMonthGraphicsItems()
{
    // Pointers to the earlier segments are dangling after this. The new ones are split at the week
    // rows, counted from the first shown date, and carry the raised height while an action runs.
    deleteAll();
    if (!mMonthScene) {
        return;
    }
    const MonthSegments segments = monthSegments(startDate(), endDate(), mMonthScene->firstShownDate());
    const qreal z = (mMoving || mResizing) ? 100 : 0;
    mMonthGraphicsItemList.reserve(segments.size());
    for (const MonthSegment &segment : segments) {
        auto *graphicsItem = new MonthGraphicsItem(this);
        mMonthGraphicsItemList.append(graphicsItem);
        graphicsItem->setStartDate(segment.start);
        graphicsItem->setDaySpan(segment.daySpan);
        graphicsItem->setZValue(z);
    }
}

void MonthItem::updatePosition()
{
    const QDate start = startDate();
    const QDate end = endDate();
    if (!start.isValid() || !end.isValid() || !mMonthScene) {
        return;
    }
    // Only the shown days can hold the item: a long item costs no more than
    // the grid has days.
    const QDate first = std::max(start, mMonthScene->firstShownDate());
    const QDate last = std::min(end, mMonthScene->lastShownDate());
    // The item needs one row that is free on all its days, so it takes the highest first free row
    // among them. Days with first free rows 0, 2 and 1 put it in row 2 on all three. Each
    // placement changes what later items find, so the order of calls decides the layout.
    int row = 0;
    for (QDate d = first; d.isValid() && d <= last; d = d.addDays(1)) {
        if (MonthCell *cell = mMonthScene->cell(d)) {
            row = std::max(row, cell->firstFreeRow());
        }
    }
    for (QDate d = first; d.isValid() && d <= last; d = d.addDays(1)) {
        if (MonthCell *cell = mMonthScene->cell(d)) {
            cell->setRowItem(row, this);
        }
    }
    mPosition = row;
}

void MonthItem::updateGeometry()
{
    for (MonthGraphicsItem *graphicsItem : std::as_const(mMonthGraphicsItemList)) {
        graphicsItem->updateGeometry();
    }
}

void MonthItem::setZValue(qreal z)
{
    for (MonthGraphicsItem *graphicsItem : std::as_const(mMonthGraphicsItemList)) {
        graphicsItem->setZValue(z);
    }
}

QList<MonthGraphicsItem *> MonthItem::monthGraphicsItems() const
{
    return mMonthGraphicsItemList;
}

} // namespace Orvane
