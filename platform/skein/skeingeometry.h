#pragma once

#include <QDateTime>
#include <QList>
#include <Qt>

#include "skeinglobal.h"
#include "span.h"

// The chart's arithmetic, apart from any widget: where a time lies on the
// chart and back, where an item sits in its row, what a press on an item
// does and what a drag makes of its times. Positions are logical (time
// grows to the right) unless a function says otherwise; mirroredX turns
// them into the positions of a right-to-left layout.
namespace Skein::Geometry {

// The x of dateTime on a chart whose x = 0 is start and a day is dayWidth
// pixels wide. Elapsed time counts, so a day with a daylight-saving change
// is shorter or longer than dayWidth. 0 when either time is invalid.
qreal xForDateTime(const QDateTime &start, qreal dayWidth, const QDateTime &dateTime);
// The date-time at x, to the second; invalid for an invalid start or a
// day width that is not positive.
QDateTime dateTimeForX(const QDateTime &start, qreal dayWidth, qreal x);
// x in a layout of that width and direction (its own inverse).
qreal mirroredX(qreal x, qreal width, Qt::LayoutDirection direction);

// Where an item of a row stands vertically: centred in the row, at most
// maximumItemHeight high (never higher than the row, never below 0).
Span itemVerticalSpan(const Span &row, int maximumItemHeight);

// What a press at x does to an item drawn from left to right (visual
// positions): the ends within handleWidth resize, the rest moves. An item
// too narrow for two handles and a middle keeps its middle third for
// moving. Outside the item: nothing.
InteractionState interactionStateAt(qreal x, qreal left, qreal right, qreal handleWidth);

// seconds rounded to the nearest multiple of step (step <= 0: unchanged).
qint64 snappedSeconds(qint64 seconds, qint64 step);

struct TimeRange {
    QDateTime start;
    QDateTime end;
};
// The times of an item after a drag by deltaSeconds in logical direction:
// a move shifts both ends, a resize of the start or the end shifts that end
// alone but keeps the item at least minimumSeconds long. In a right-to-left
// layout the visual left end is the end of the item.
TimeRange draggedRange(const TimeRange &range, InteractionState state, qint64 deltaSeconds, qint64 minimumSeconds,
                       Qt::LayoutDirection direction = Qt::LeftToRight);

// A cell of the header: a day or an hour (as scale says), from its start.
struct HeaderCell {
    QDateTime start;
    qreal x = 0;
    qreal width = 0;
};
// The hours (ScaleHour, every step hours) or days (ScaleDay) whose cells
// meet the logical stretch from fromX to toX, in time order; none for an
// invalid start, a day width that is not positive or an empty stretch.
QList<HeaderCell> headerCells(const QDateTime &start, qreal dayWidth, Scale scale, qreal fromX, qreal toX,
                              int step = 1);
// The smallest of 1, 2, 3, 6, 12 hours whose cell is at least minimumWidth
// wide at dayWidth pixels a day (24 when none is).
int hourStep(qreal dayWidth, qreal minimumWidth);

} // namespace Skein::Geometry
