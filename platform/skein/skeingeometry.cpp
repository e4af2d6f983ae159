/*
 * Converts between date-times and pixels on a linear time axis and works out presses, drags and
 * header cells from plain values, keeping no state between calls. xForDateTime and dateTimeForX
 * undo each other to within a second, and headerCells uses both: one to find its first cell, the
 * other to place each cell. interactionStateAt answers in visual terms, left and right as drawn,
 * and draggedRange turns such a state into a change of the logical start or end.
 */
#include "skeingeometry.h"

#include <QTimeZone>
#include <QtMath>

#include <algorithm>

namespace Skein::Geometry {

namespace {
constexpr qreal secondsPerDay = 86400.0;
}

qreal xForDateTime(const QDateTime &start, qreal dayWidth, const QDateTime &dateTime)
{
    if (!start.isValid() || !dateTime.isValid()) {
        return 0;
    }
    // With dayWidth 48, six hours are 21600000 / 86400000 * 48 = 12 pixels. A time before start
    // gives a negative x.
    return qreal(start.msecsTo(dateTime)) / (secondsPerDay * 1000.0) * dayWidth;
}

QDateTime dateTimeForX(const QDateTime &start, qreal dayWidth, qreal x)
{
    // The negated test also catches NaN, and a zero width must not reach the division below.
    if (!start.isValid() || !(dayWidth > 0)) {
        return {};
    }
    return start.addSecs(qRound64(x / dayWidth * secondsPerDay));
}

qreal mirroredX(qreal x, qreal width, Qt::LayoutDirection direction)
{
    return direction == Qt::RightToLeft ? width - x : x;
}

Span itemVerticalSpan(const Span &row, int maximumItemHeight)
{
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. A row
    // of length 30 with a maximum of 20 gives height 20, placed 5 below the row's start.
    const qreal height = std::clamp<qreal>(maximumItemHeight, 0, std::max<qreal>(row.length(), 0));
    return Span(row.start() + (row.length() - height) / 2, height);
}

InteractionState interactionStateAt(qreal x, qreal left, qreal right, qreal handleWidth)
{
    if (x < left || x > right) {
        return StateNone;
    }
    const qreal width = right - left;
    // With handleWidth 5, an item 12 pixels wide is below 15, so each zone is 4 pixels wide.
    const qreal handle = width < 3 * handleWidth ? width / 3 : handleWidth;
    if (x < left + handle) {
        return StateResizeLeft;
    }
    if (x > right - handle) {
        return StateResizeRight;
    }
    return StateMove;
}

qint64 snappedSeconds(qint64 seconds, qint64 step)
{
    if (step <= 0) {
        return seconds;
    }
    const qint64 half = step / 2;
    // Integer division truncates towards zero, so half a step is added away from zero first. With
    // step 900, 1350 becomes 1800, -1350 becomes -1800 and 449 becomes 0.
    const qint64 shifted = seconds >= 0 ? seconds + half : seconds - half;
    return shifted / step * step;
}

TimeRange draggedRange(const TimeRange &range, InteractionState state, qint64 deltaSeconds, qint64 minimumSeconds,
                       Qt::LayoutDirection direction)
{
    TimeRange result = range;
    if (!range.start.isValid() || !range.end.isValid()) {
        return result;
    }
    // Only the resize states swap; deltaSeconds is already logical and keeps its sign.
    if (direction == Qt::RightToLeft) {
        if (state == StateResizeLeft) {
            state = StateResizeRight;
        } else if (state == StateResizeRight) {
            state = StateResizeLeft;
        }
    }
    switch (state) {
    case StateMove:
        result.start = range.start.addSecs(deltaSeconds);
        result.end = range.end.addSecs(deltaSeconds);
        break;
    case StateResizeLeft:
        result.start = range.start.addSecs(deltaSeconds);
        // The dragged end stops short of the fixed one. An hour-long item with a minimum of 900
        // whose start moves by 3000 would last 600 seconds, so its start is put 900 seconds before
        // the end.
        if (result.start.secsTo(range.end) < minimumSeconds) {
            result.start = range.end.addSecs(-minimumSeconds);
        }
        break;
    case StateResizeRight:
        result.end = range.end.addSecs(deltaSeconds);
        if (range.start.secsTo(result.end) < minimumSeconds) {
            result.end = range.start.addSecs(minimumSeconds);
        }
        break;
    case StateNone:
        break;
    }
    return result;
}

QList<HeaderCell> headerCells(const QDateTime &start, qreal dayWidth, Scale scale, qreal fromX, qreal toX, int step)
{
    QList<HeaderCell> cells;
    if (!start.isValid() || !(dayWidth > 0) || !(toX > fromX)) {
        return cells;
    }
    // A step of 0 would divide by zero below and keep the walk from advancing.
    step = std::max(step, 1);
    // Begin a cell before the stretch, on a boundary of the unit in the
    // chart's own zone, and walk in wall-clock steps so that the cells of a
    // daylight-saving day are as long as its hours really are.
    const QDateTime first = dateTimeForX(start, dayWidth, fromX);
    QDateTime cell;
    if (scale == ScaleDay) {
        cell = QDateTime(first.date(), QTime(0, 0), first.timeZone());
    } else {
        // Rounds down to a multiple of step: 14:20 with step 6 starts at 12:00.
        const int hour = first.time().hour() / step * step;
        cell = QDateTime(first.date(), QTime(hour, 0), first.timeZone());
    }
    if (!cell.isValid()) {
        // 00:00 (or the hour) fell into a daylight-saving gap.
        cell = first;
    }
    // A chart over years has at most a few thousand visible cells; the cap
    // only guards against a width that no screen has.
    for (int guard = 0; guard < 100000; ++guard) {
        QDateTime next;
        if (scale == ScaleDay) {
            next = QDateTime(cell.date().addDays(1), QTime(0, 0), cell.timeZone());
            if (!next.isValid()) {
                next = cell.addDays(1);
            }
        } else {
            // Whole steps from the cell's start, in elapsed time; realigned
            // to the wall clock at each day.
            next = cell.addSecs(3600 * step);
            // A cell from 20:00 with step 5 would end at 01:00; it is cut at midnight so that the
            // next day begins on its own boundary. Requiring midnight to lie after cell keeps the
            // walk moving forward.
            if (next.date() != cell.date()) {
                const QDateTime midnight(next.date(), QTime(0, 0), next.timeZone());
                if (midnight.isValid() && midnight > cell) {
                    next = midnight;
                }
            }
        }
        const qreal x = xForDateTime(start, dayWidth, cell);
        const qreal nextX = xForDateTime(start, dayWidth, next);
        if (x >= toX) {
            break;
        }
        // The first cell may begin left of fromX and is kept whole; one that ends exactly at fromX
        // is left out.
        if (nextX > fromX) {
            cells.append({cell, x, nextX - x});
        }
        cell = next;
    }
    return cells;
}

int hourStep(qreal dayWidth, qreal minimumWidth)
{
    for (int step : {1, 2, 3, 6, 12}) {
        // With dayWidth 240 and minimumWidth 25, the steps 1, 2 and 3 give 10, 20 and 30 pixels,
        // so 3 is returned.
        if (dayWidth / 24.0 * step >= minimumWidth) {
            return step;
        }
    }
    return 24;
}

} // namespace Skein::Geometry
