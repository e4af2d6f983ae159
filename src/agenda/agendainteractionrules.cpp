/*
 * Turns pointer positions, wheel modifiers, date ranges and drop times into the decisions an
 * agenda view acts on: which edge to resize, which cursor to show, when to scroll, how far to zoom
 * and where a dropped incidence lands. The functions keep no state between calls, so callers pass
 * in geometry and flags and apply the result themselves. The exception is moveToDropTime, which
 * edits the incidence it is given. Input that gives no usable answer yields a neutral result such
 * as Move, Stop, -1 or an empty optional.
 */
#include "agendainteractionrules.h"

#include "agendaitem.h"
#include "event.h"
#include "todo.h"

#include <algorithm>
#include <cmath>

namespace Orvane::AgendaInteractionRules {

// Orders cells by column first and row second, so (1, 9) comes before (2, 0). Equal points give
// false, which keeps the ordering strict.
bool isBefore(const QPoint &a, const QPoint &b)
{
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
}

Agenda::MouseAction resizeZone(const AgendaGeometry &geometry, bool allDay, const QPoint &pos, const AgendaCells &item,
                               bool isFirstPart, bool isLastPart, int border)
{
    const bool rtl = geometry.isRightToLeft();
    if (allDay) {
        const double width = geometry.spacingX();
        const int column = geometry.contentsToGrid(pos).x();
        // Grid columns are logical, but the distance to the cell edge is measured on screen, so
        // right-to-left layouts mirror the column first: with 7 columns, column 2 is drawn at
        // position 4.
        const int visual = rtl ? geometry.columns() - column - 1 : column;
        const double d = pos.x() - std::trunc(visual * width);
        // In right-to-left layouts the item's last column is leftmost on screen, so the screen's
        // left edge resizes the logical right end.
        const int startColumn = rtl ? item.right : item.left;
        const int endColumn = rtl ? item.left : item.right;
        if (d < border && column == startColumn) {
            return rtl ? Agenda::ResizeRight : Agenda::ResizeLeft;
        }
        if (border > width - d && column == endColumn) {
            return rtl ? Agenda::ResizeLeft : Agenda::ResizeRight;
        }
        return Agenda::Move;
    }
    const double height = geometry.spacingY();
    if (height <= 0.0) {
        return Agenda::Move;
    }
    // Each zone is at most a third of the item, so a short item keeps a
    // middle that moves it: at the usual row heights a quarter-hour item
    // would otherwise be all resize zones.
    const double top = std::trunc(item.top * height);
    // The bottom cell is inclusive, hence the + 1 to reach its lower edge.
    const double bottom = std::trunc((item.bottom + 1) * height);
    // With a border of 10, an item 12 pixels high gets zones of 4 pixels, leaving 4 in the middle
    // for moving.
    const double zone = std::min(double(border), (bottom - top) / 3.0);
    const double y = pos.y();
    if (isFirstPart && y >= top && y < top + zone) {
        return Agenda::ResizeTop;
    }
    if (isLastPart && y < bottom && y >= bottom - zone) {
        return Agenda::ResizeBottom;
    }
    return Agenda::Move;
}

// Snaps a dragged edge to the nearest row boundary. Subtracting the grab offset keeps the edge
// from jumping to the pointer: pointer 57, offset 3 and row height 20 give 2.7, so boundary 3. The
// result may equal rows, because it counts boundaries rather than cells.
int resizedEdgeBoundary(double pointerY, double grabOffset, double rowHeight, int rows)
{
    if (rowHeight <= 0.0) {
        return 0;
    }
    return std::clamp(int(std::lround((pointerY - grabOffset) / rowHeight)), 0, rows);
}

// Compares every part of a multi-part item with the state saved in its moveInfo. Cells and next
// links must both match, so a part added to or dropped from the chain also counts as a change, as
// does a part with no saved state.
bool chainUnchanged(const AgendaItem *anyPart)
{
    if (!anyPart) {
        return true;
    }
    const AgendaItem *part = anyPart->firstMultiItem() ? anyPart->firstMultiItem().data() : anyPart;
    const MultiItemInfo *firstSaved = part->moveInfo();
    if (!firstSaved || firstSaved->mFirstMultiItem) {
        // The part that leads now did not lead when the action began.
        return false;
    }
    for (; part; part = part->nextMultiItem().data()) {
        const MultiItemInfo *saved = part->moveInfo();
        if (!saved || saved->mStartCellXLeft != part->cellXLeft() || saved->mStartCellXRight != part->cellXRight()
            || saved->mStartCellYTop != part->cellYTop() || saved->mStartCellYBottom != part->cellYBottom()
            || saved->mNextMultiItem != part->nextMultiItem()) {
            return false;
        }
    }
    return true;
}

Qt::CursorShape actionCursor(Agenda::MouseAction action, bool acting)
{
    switch (action) {
    case Agenda::ResizeTop:
    case Agenda::ResizeBottom:
        return Qt::SizeVerCursor;
    case Agenda::ResizeLeft:
    case Agenda::ResizeRight:
        return Qt::SizeHorCursor;
    case Agenda::Move:
        // Resize cursors appear on hover too, but the move cursor waits until the action is under
        // way.
        return acting ? Qt::SizeAllCursor : Qt::ArrowCursor;
    default:
        return Qt::ArrowCursor;
    }
}

AutoScroll autoScroll(int t, int viewportHeight, int border, bool itemAction, bool scrolled)
{
    // During an item action only a band around the top edge scrolls up, so a pointer far above it
    // stops scrolling. Otherwise any position above the border counts, but only once scrolled is
    // set.
    if (itemAction ? (-border < t && t < border) : (t < border && scrolled)) {
        return AutoScroll::Up;
    }
    if (t > viewportHeight - border) {
        return AutoScroll::Down;
    }
    return AutoScroll::Stop;
}

WheelResponse wheelResponse(Qt::KeyboardModifiers modifiers)
{
    WheelResponse response;
    response.zoomHorizontally = modifiers.testFlag(Qt::ShiftModifier);
    response.zoomVertically = modifiers.testFlag(Qt::ControlModifier);
    response.consumed = response.zoomHorizontally || response.zoomVertically;
    return response;
}

// Narrows the range by two dates. Since n is the distance between the ends, n + 1 dates are
// showing: for 7 dates n is 6, and an anchor yields 5 dates starting two days before it, which
// centres it. Without an anchor one date is trimmed from either end, and fewer than 3 dates cannot
// shrink.
std::optional<DateSpan> zoomInHorizontally(const QDate &first, const QDate &last, const QDate &anchor)
{
    if (!first.isValid() || !last.isValid()) {
        return std::nullopt;
    }
    const int n = int(first.daysTo(last));
    if (anchor.isValid()) {
        if (n < 3) {
            return DateSpan{anchor, 1};
        }
        return DateSpan{anchor.addDays(-(n / 2 - 1)), n - 1};
    }
    if (n < 2) {
        return std::nullopt;
    }
    return DateSpan{first.addDays(1), n - 1};
}

// Widens the range by two dates, the reverse of zooming in: 7 dates become 9, starting four days
// before the anchor, or one day before first when there is none. Going beyond MaxZoomedDates gives
// no result.
std::optional<DateSpan> zoomOutHorizontally(const QDate &first, const QDate &last, const QDate &anchor)
{
    if (!first.isValid() || !last.isValid()) {
        return std::nullopt;
    }
    const int n = int(first.daysTo(last));
    const QDate start = anchor.isValid() ? anchor.addDays(-(n / 2 + 1)) : first.addDays(-1);
    const int count = n + 3;
    if (count > MaxZoomedDates) {
        return std::nullopt;
    }
    return DateSpan{start, count};
}

std::optional<int> zoomedHourSize(int hourSize, bool zoomIn)
{
    constexpr int lowest = 4;
    constexpr int highest = 30;
    // Steps from the validated row size rather than the raw setting, so the first zoom step starts
    // from a usable value.
    const int shown = AgendaGeometry::validRowSize(hourSize);
    const int next = zoomIn ? shown + 1 : shown - 1;
    if (next < lowest || next > highest) {
        return std::nullopt;
    }
    return next;
}

Aurex::Collection::Id exceptionCollectionId(const Aurex::Item &item)
{
    if (!item.isValid()) {
        return -1;
    }
    const Aurex::Collection parent = item.parentCollection();
    // A parent that does not allow new items cannot take the exception, so the item's storage
    // collection is used instead.
    if (!parent.rights().testFlag(Aurex::Collection::CanCreateItem)) {
        return item.storageCollectionId();
    }
    return parent.id();
}

void moveToDropTime(const Chronex::Incidence::Ptr &incidence, const QDateTime &dt, bool allDay,
                    int defaultDurationSeconds)
{
    if (!incidence || !dt.isValid()) {
        return;
    }
    if (const auto todo = incidence.dynamicCast<Chronex::Todo>()) {
        // Both dates are read before any setter runs, because the distance between them must come
        // from the old values.
        const QDateTime start = todo->dtStart(true);
        const QDateTime due = todo->dtDue(true);
        QDateTime newStart;
        if (start.isValid()) {
            // The start keeps its distance to the due date (days for an
            // all-day target, where times do not count).
            if (allDay || !due.isValid()) {
                const qint64 days = due.isValid() ? start.date().daysTo(due.date()) : 0;
                // Without a due date the distance is zero days, so the start lands on the drop
                // itself.
                newStart = QDateTime(dt.date().addDays(-days), allDay ? QTime(0, 0) : dt.time(), dt.timeZone());
            } else {
                newStart = dt.addSecs(-start.secsTo(due));
            }
        }
        todo->setAllDay(allDay);
        // For a to-do the drop time becomes the due date, not the start. If it had no valid start,
        // newStart is still invalid here and none is made up.
        todo->setDtDue(dt, true);
        todo->setDtStart(newStart);
        return;
    }
    if (const auto event = incidence.dynamicCast<Chronex::Event>()) {
        const QDateTime start = event->dtStart();
        const QDateTime end = event->dtEnd();
        const bool wasAllDay = event->allDay();
        event->setAllDay(allDay);
        QDateTime newEnd;
        if (allDay && wasAllDay && start.isValid() && end.isValid()) {
            // Whole days, so that a change of daylight saving time in
            // between cannot cut a day off.
            newEnd = QDateTime(dt.date().addDays(start.date().daysTo(end.date())), QTime(0, 0), dt.timeZone());
        } else {
            qint64 duration = start.isValid() && end.isValid() ? start.secsTo(end) : 0;
            // Covers missing dates as well as events whose start and end coincide, so a drop does
            // not leave them with zero length.
            if (duration == 0) {
                duration = defaultDurationSeconds;
            }
            newEnd = dt.addSecs(duration);
        }
        event->setDtEnd(newEnd);
        event->setDtStart(dt);
        return;
    }
    // Other incidence types have only their start moved.
    incidence->setAllDay(allDay);
    incidence->setDtStart(dt);
}

} // namespace Orvane::AgendaInteractionRules
