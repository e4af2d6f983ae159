#pragma once

#include <QDate>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTime>

namespace Orvane {

// The cells an item covers, both ends included.
struct AgendaCells {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    friend bool operator==(const AgendaCells &, const AgendaCells &) = default;
};

// One horizontal line of the grid background.
struct AgendaGridLine {
    enum Kind { Hour, BoldHour, HalfHour };
    int y = 0;
    Kind kind = Hour;

    friend bool operator==(const AgendaGridLine &, const AgendaGridLine &) = default;
};

// The arithmetic of an agenda grid: cells against pixels and times, item
// rectangles, the background's rectangles and lines, and the places of the
// current-time line and of the event indicator arrows. A value type that
// the widgets fill from their state and call, so that all of it can be
// checked without a widget.
//
// Columns count dates from the first one; in a right-to-left layout the
// pixel mapping is mirrored, so logical column 0 is drawn rightmost. Pixel
// positions are the integer part of double products; values far outside the
// int range are clamped rather than overflowing.
class AgendaGeometry
{
public:
    // The timed grid's rows: 96 quarter hours.
    static constexpr int TimedRows = 96;

    AgendaGeometry() = default;
    AgendaGeometry(int columns, int rows, double spacingX, double spacingY, bool rightToLeft = false);

    int columns() const;
    int rows() const;
    double spacingX() const;
    double spacingY() const;
    bool isRightToLeft() const;

    // The row height that a HourSize setting gives: 4 to 30, anything else 10.
    static int validRowSize(int hourSize);
    // Column width for a grid width; 0 when there are no columns.
    static double columnSpacing(int width, int columns);
    // Timed rows fill a taller viewport but never get lower than desired.
    static double timedRowSpacing(int height, int rows, double desired);

    // --- cells and pixels --------------------------------------------------
    QPoint contentsToGrid(const QPoint &pos) const;
    // The cell's start: its top, and its left edge (right edge mirrored).
    QPoint gridToContents(const QPoint &cell) const;
    // The x of gridToContents for a column.
    int columnX(int column) const;
    int rowY(int row) const;
    // Where a logical column stands, counted from the left.
    int visualColumn(int column) const;
    // The drawn left edge and width of a logical column.
    int columnLeft(int column) const;
    int columnWidth(int column) const;

    // --- times --------------------------------------------------------------
    int timeToRow(const QTime &time) const;
    QTime rowToTime(int row) const;
    // The scroll value that puts the time at the top of the viewport.
    int scrollValueForTime(const QTime &time) const;
    int firstVisibleRow(int scrollValue) const;
    int lastVisibleRow(int scrollValue, int viewportHeight) const;
    int contentsHeight() const;

    // --- items --------------------------------------------------------------
    // The width of one sub-cell (timed) or its height (all-day). Negative in
    // a right-to-left timed grid, where sub-cells count from the right.
    double subCellWidth(const AgendaCells &cells, int subCells, bool allDay) const;
    // The widget rectangle of an item in its sub-cell.
    QRect subCellRect(const AgendaCells &cells, int subCell, double subCellWidth, bool allDay) const;
    // The rectangle of the cells alone, sub-cells ignored (used while moving).
    QRect cellsRect(const AgendaCells &cells) const;

    // --- background -------------------------------------------------------------
    // Pixel rows of the working hours; the end row lies one pixel above the end.
    int workingHoursTop(const QTime &start) const;
    int workingHoursBottom(const QTime &end) const;
    // The shaded working-hour rectangles of the area from cy, ch high.
    // holidayMask has one entry per date plus, last, one for the day before
    // the first date; true means not a working day. When yBottom lies above
    // yTop the working hours run past midnight: a column's morning belongs
    // to the previous day.
    QList<QRect> workingHoursRects(const QList<bool> &holidayMask, int dateCount, int yTop, int yBottom, int cy,
                                   int ch) const;
    // One full-height strip per busy date.
    QList<QRect> busyDayRects(const QList<bool> &busyMask, int cy, int ch) const;
    // The time-span selection from start to end cell (reading order).
    QList<QRect> selectionRects(const QPoint &start, const QPoint &end) const;
    // Hour and half-hour lines of the area from cy, ch high. The first hour
    // line of the area and every second one after it are bold when asked,
    // so which hours are bold follows the scroll position.
    QList<AgendaGridLine> horizontalLines(int cy, int ch, bool boldEvenHours) const;
    // The x of the column lines between cx and cx + cw.
    QList<int> verticalLines(int cx, int cw) const;

    // --- current-time line ------------------------------------------------------
    // The visual column of today in the date list; -1 when today is not shown.
    int todayColumn(const QList<QDate> &dates, const QDate &today) const;
    // The line's top left; seconds are ignored.
    QPoint currentTimePosition(int todayColumn, const QTime &now) const;
    static int currentTimeLineWidth(int fontWeight);
    // The label inside today's column, right-aligned, above the line when
    // there is room, else below it.
    static QPoint currentTimeLabelPosition(const QPoint &line, const QSize &label, double columnWidth);
    // Milliseconds to the next update: every second with seconds shown or
    // after a recalculation, else at the next full minute.
    static int currentTimeInterval(bool showSeconds, bool recalculate, const QTime &now);

    // --- event indicator ------------------------------------------------------
    // The x of a column's arrow in a strip: at the right end of the column,
    // at the left end right-to-left. -1 for a column outside the strip.
    static int indicatorArrowX(int column, int columns, int stripWidth, int pixmapWidth, bool rightToLeft);

private:
    int mirrored(int column) const;

    int mColumns = 1;
    int mRows = TimedRows;
    double mSpacingX = 0.0;
    double mSpacingY = 10.0;
    bool mRightToLeft = false;
};

} // namespace Orvane
