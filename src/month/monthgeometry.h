#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPainterPath>
#include <QPair>
#include <QPointF>
#include <QSizeF>
#include <QVarLengthArray>

namespace Orvane {

// The pixel geometry of the six-week grid for one scene size: the header,
// the 7 x 6 cells and the item rows inside a cell. Scene sizes are kept as
// the graphics view gives them; the arithmetic truncates as the grid is
// drawn.
class MonthGridGeometry
{
public:
    static constexpr int HeaderWithTitle = 45;
    static constexpr int HeaderWithoutTitle = 20;
    static constexpr int TitleHeight = 25;
    static constexpr int DayNamesHeight = 15;
    static constexpr int ItemHeight = 18;
    static constexpr int ItemPitch = 20;
    // The day-number band lies above the first item row.
    static constexpr int FirstItemRowOffset = 19;

    MonthGridGeometry(const QSizeF &sceneSize, bool monthYearHeader);

    int headerHeight() const;
    int availableWidth() const;
    int availableHeight() const;
    int columnWidth() const;
    int rowHeight() const;
    // Of cell id 0 to 41, in date order.
    int cellX(int id) const;
    int cellY(int id) const;
    // Zero or less: no item row fits.
    int visibleRowCount() const;
    // The cell id under a scene position; -1 outside the cells.
    int cellIdAt(const QPointF &pos) const;

private:
    QSizeF mSize;
    bool mHeader;
};

// The 42 days shown around a month: from 00:00 of the week start on or
// before the first of the month (preferredMonth when valid, else the date of
// start) to 23:59:59.099 of the 42nd day. firstDayOfWeek is 1 (Monday) to
// 7 (Sunday). Invalid dates give an invalid range.
QPair<QDateTime, QDateTime> monthShownRange(const QDateTime &start, const QDate &preferredMonth, int firstDayOfWeek);

// One week row's piece of an item: its first day and the days it covers
// minus one.
struct MonthSegment {
    QDate start;
    int daySpan = 0;
    bool operator==(const MonthSegment &other) const = default;
};

// At most one piece per shown week: kept on the stack, since every item of
// a rebuild asks for its pieces.
using MonthSegments = QVarLengthArray<MonthSegment, 6>;

// The week-row pieces of an item from first to last (both included) in the
// six weeks that begin on firstShown. Empty for invalid dates.
MonthSegments monthSegments(const QDate &first, const QDate &last, const QDate &firstShown);

// The column (0 to 6) of a shown date; 0 for a date outside the 42 days.
int monthDaysFromWeekStart(const QDate &date, const QDate &firstShown);
int monthDaysToWeekEnd(const QDate &date, const QDate &firstShown);

// The outline of a segment of width w and height h. True ends (the item's
// first and last day) are rounded; cut ends are square, and in the border
// form (border true) left open, so a continued item shows no edge there.
QPainterPath monthSegmentOutline(int w, int h, bool firstSegment, bool lastSegment, bool border);

} // namespace Orvane
