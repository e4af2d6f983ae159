/*
 * Converts between grid cells, pixels and times of day, and works out the rectangles and lines an
 * agenda is drawn with. The methods compute from the size, spacings and direction set by the
 * constructor. Spacings are fractional, so positions are multiplied out first and truncated by
 * toInt() last, which keeps rounding errors from adding up across columns. Right-to-left uses two
 * mirrorings: mirrored() turns edges, visualColumn() turns whole columns.
 */
#include "agendageometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Orvane {

namespace {

// Truncation toward zero, as the grid's pixel rules ask, but kept well
// inside the int range so that cells from bad input cannot overflow the
// sums made with the result.
int toInt(double v)
{
    // A quarter of the int range, 536870911, so four results can be added without overflow. NaN is
    // tested apart because clamp() would let it through.
    constexpr double limit = std::numeric_limits<int>::max() / 4;
    if (std::isnan(v)) {
        return 0;
    }
    return static_cast<int>(std::clamp(v, -limit, limit));
}

// From one corner to the other, both included, whichever way they lie.
QRect spanRect(const QPoint &from, const QPoint &to)
{
    return QRect(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                 QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y())));
}

} // namespace

// Bad sizes and spacings become 0, and the methods that divide by a spacing or the row count test
// for that first.
AgendaGeometry::AgendaGeometry(int columns, int rows, double spacingX, double spacingY, bool rightToLeft)
    : mColumns(std::max(0, columns))
    , mRows(std::max(0, rows))
    , mSpacingX(std::isfinite(spacingX) ? std::max(0.0, spacingX) : 0.0)
    , mSpacingY(std::isfinite(spacingY) ? std::max(0.0, spacingY) : 0.0)
    , mRightToLeft(rightToLeft)
{
}

int AgendaGeometry::columns() const
{
    return mColumns;
}

int AgendaGeometry::rows() const
{
    return mRows;
}

double AgendaGeometry::spacingX() const
{
    return mSpacingX;
}

double AgendaGeometry::spacingY() const
{
    return mSpacingY;
}

bool AgendaGeometry::isRightToLeft() const
{
    return mRightToLeft;
}

int AgendaGeometry::validRowSize(int hourSize)
{
    return (hourSize < 4 || hourSize > 30) ? 10 : hourSize;
}

double AgendaGeometry::columnSpacing(int width, int columns)
{
    return columns > 0 ? double(std::max(0, width)) / columns : 0.0;
}

double AgendaGeometry::timedRowSpacing(int height, int rows, double desired)
{
    const double stretched = rows > 0 ? double(std::max(0, height)) / rows : 0.0;
    return std::max(stretched, desired);
}

int AgendaGeometry::mirrored(int column) const
{
    // Turns a column's edge, not the column: of 7 columns, edge 0 goes to 7, the right border,
    // while visualColumn() gives 6 for column 0.
    return mRightToLeft ? mColumns - column : column;
}

QPoint AgendaGeometry::contentsToGrid(const QPoint &pos) const
{
    int column = 0;
    if (mSpacingX > 0.0) {
        const double x = pos.x() / mSpacingX;
        // Mirroring comes before truncation: with 7 columns of 100 pixels, x = 50 gives 6.5 and so
        // column 6. The result is not limited to the grid.
        column = toInt(mRightToLeft ? mColumns - x : x);
    }
    const int row = mSpacingY > 0.0 ? toInt(pos.y() / mSpacingY) : 0;
    return QPoint(column, row);
}

QPoint AgendaGeometry::gridToContents(const QPoint &cell) const
{
    return QPoint(columnX(cell.x()), rowY(cell.y()));
}

int AgendaGeometry::columnX(int column) const
{
    // Right-to-left this is the column's right edge, so column + 1 lies to its left; columnLeft()
    // gives the left edge either way.
    return toInt(double(mirrored(column)) * mSpacingX);
}

int AgendaGeometry::rowY(int row) const
{
    return toInt(double(row) * mSpacingY);
}

int AgendaGeometry::visualColumn(int column) const
{
    return mRightToLeft ? mColumns - 1 - column : column;
}

int AgendaGeometry::columnLeft(int column) const
{
    return toInt(double(visualColumn(column)) * mSpacingX);
}

int AgendaGeometry::columnWidth(int column) const
{
    // The width of the pixels the column really covers, also mirrored.
    const double v = visualColumn(column);
    // Taking the difference of truncated edges leaves neither gap nor overlap: a spacing of 33.5
    // gives widths 33, 34 and 33.
    return toInt((v + 1) * mSpacingX) - toInt(v * mSpacingX);
}

int AgendaGeometry::timeToRow(const QTime &time) const
{
    if (!time.isValid() || mRows <= 0) {
        return 0;
    }
    // Rounds to the nearest row: with 96 rows of 15 minutes, 10:07 gives 40 and 10:08 gives 41.
    // Late times such as 23:55 give 96, one past the last row. The minimum of 1 keeps more than
    // 1440 rows from causing a division by zero.
    const int minutesPerRow = std::max(1, 1440 / mRows);
    return (time.hour() * 60 + time.minute() + minutesPerRow / 2) / minutesPerRow;
}

QTime AgendaGeometry::rowToTime(int row) const
{
    const qint64 secondsPerRow = mRows > 0 ? 86400 / mRows : 86400;
    const qint64 seconds = qint64(row) * secondsPerRow;
    // QTime has no 24:00, so the end of the last row becomes 23:59:59: with 96 rows, row 41 is
    // 10:15 and row 96 is cut. Negative rows give midnight.
    if (seconds > 86399) {
        return QTime(23, 59, 59);
    }
    return QTime(0, 0).addSecs(int(std::max<qint64>(0, seconds)));
}

int AgendaGeometry::scrollValueForTime(const QTime &time) const
{
    if (!time.isValid()) {
        return 0;
    }
    const double dayPart = time.hour() / 24.0 + time.minute() / 1440.0 + time.second() / 86400.0;
    return toInt(mSpacingY * mRows * dayPart);
}

int AgendaGeometry::firstVisibleRow(int scrollValue) const
{
    return mSpacingY > 0.0 ? toInt(scrollValue / mSpacingY) : 0;
}

int AgendaGeometry::lastVisibleRow(int scrollValue, int viewportHeight) const
{
    return mSpacingY > 0.0 ? toInt((double(scrollValue) + viewportHeight) / mSpacingY) : 0;
}

int AgendaGeometry::contentsHeight() const
{
    return toInt(mRows * mSpacingY);
}

double AgendaGeometry::subCellWidth(const AgendaCells &cells, int subCells, bool allDay) const
{
    const int count = std::max(1, subCells);
    if (allDay) {
        return double(rowY(cells.top + 1) - rowY(cells.top)) / count;
    }
    // Negative right-to-left, as the next column's edge lies further left: 100 pixels shared by 2
    // give -50. subCellRect() takes its direction from that sign.
    return double(columnX(cells.left + 1) - columnX(cells.left)) / count;
}

QRect AgendaGeometry::subCellRect(const AgendaCells &cells, int subCell, double subCellWidth, bool allDay) const
{
    const double offset = subCell * subCellWidth;
    // The hundredth makes up for division errors, so that the last sub-cell reaches the cell's
    // edge. 100 pixels over 3 give widths 33, 33 and 34, each ending where the next begins.
    const double span = subCellWidth + offset + (subCellWidth < 0 ? -0.01 : 0.01);
    const int x0 = columnX(cells.left);
    const int y0 = rowY(cells.top);
    int x = x0;
    int y = y0;
    int width = 0;
    int height = 0;
    if (allDay) {
        y = y0 + toInt(offset);
        width = columnX(cells.right + 1) - x0;
        height = toInt(span) - toInt(offset);
    } else {
        x = x0 + toInt(offset);
        width = toInt(span) - toInt(offset);
        height = rowY(cells.bottom + 1) - y0;
    }
    // Right-to-left the start lies at the right edge and the width comes
    // out negative.
    if (width < 0) {
        width = -width;
        x -= width;
    }
    if (height < 0) {
        height = -height;
        y -= height;
    }
    return QRect(x, y, width, height);
}

QRect AgendaGeometry::cellsRect(const AgendaCells &cells) const
{
    // Mirrored, the last column is the leftmost: of 7 columns, 1 to 2 start at visual column 4.
    const int column = mRightToLeft ? mColumns - (cells.right + 1) : cells.left;
    return QRect(toInt(double(column) * mSpacingX), rowY(cells.top),
                 toInt(double(cells.right - cells.left + 1) * mSpacingX),
                 toInt(double(cells.bottom - cells.top + 1) * mSpacingY));
}

int AgendaGeometry::workingHoursTop(const QTime &start) const
{
    if (!start.isValid()) {
        return 0;
    }
    return toInt((start.hour() + start.minute() / 60.0 + start.second() / 3600.0) * 4 * mSpacingY);
}

int AgendaGeometry::workingHoursBottom(const QTime &end) const
{
    if (!end.isValid()) {
        return -1;
    }
    // One pixel less, as the rectangle includes its bottom: 17:00 with rows of 12 pixels gives
    // 815. An end at 00:00 gives -1, above the top of any start, so workingHoursRects() takes the
    // hours as running past midnight.
    return toInt((end.hour() + end.minute() / 60.0 + end.second() / 3600.0) * 4 * mSpacingY - 1);
}

QList<QRect> AgendaGeometry::workingHoursRects(const QList<bool> &holidayMask, int dateCount, int yTop, int yBottom,
                                               int cy, int ch) const
{
    const auto working = [&](int index) { return index >= 0 && index < holidayMask.size() && !holidayMask.at(index); };
    QList<QRect> rects;
    // Only columns that show a date: the mask's extra entry, the day before
    // the first date, must never be read as a column of its own.
    const int last = std::min(mColumns, dateCount);
    for (int c = 0; c < last; ++c) {
        const int x = columnLeft(c);
        const int w = columnWidth(c);
        if (yBottom >= yTop) {
            if (working(c)) {
                rects.append(QRect(QPoint(x, yTop), QPoint(x + w, yBottom)));
            }
            continue;
        }
        // Hours past midnight belong to the day they began on. Column 3 asks entry 2, and column 0
        // the entry after the dates: entry 7 for 7 dates.
        const int previous = c == 0 ? dateCount : c - 1;
        if (yBottom > cy && working(previous)) {
            rects.append(QRect(QPoint(x, cy), QPoint(x + w, yBottom)));
        }
        if (yTop < cy + ch - 1 && working(c)) {
            rects.append(QRect(QPoint(x, yTop), QPoint(x + w, cy + ch)));
        }
    }
    return rects;
}

QList<QRect> AgendaGeometry::busyDayRects(const QList<bool> &busyMask, int cy, int ch) const
{
    QList<QRect> rects;
    const int last = std::min<int>(mColumns, busyMask.size());
    for (int i = 0; i < last; ++i) {
        if (busyMask.at(i)) {
            const int x = columnLeft(i);
            rects.append(QRect(QPoint(x, 0), QPoint(x + toInt(mSpacingX) - 1, cy + ch - 1)));
        }
    }
    return rects;
}

QList<QRect> AgendaGeometry::selectionRects(const QPoint &start, const QPoint &end) const
{
    QPoint s = start;
    QPoint e = end;
    // Order is by column, then row, as time runs, so a drag upward or backward selects the same
    // cells.
    if (e.x() < s.x() || (e.x() == s.x() && e.y() < s.y())) {
        std::swap(s, e);
    }
    QList<QRect> rects;
    if (e.x() > s.x()) {
        rects.append(spanRect(gridToContents(s), gridToContents(QPoint(s.x() + 1, mRows + 1))));
        // Limited to the grid, so that a point far outside does not add a rectangle for each
        // column on the way.
        const int from = std::max(s.x() + 1, 0);
        const int to = std::min(e.x() - 1, mColumns - 1);
        for (int c = from; c <= to; ++c) {
            rects.append(spanRect(gridToContents(QPoint(c, 0)), gridToContents(QPoint(c + 1, mRows + 1))));
        }
        rects.append(spanRect(gridToContents(QPoint(e.x(), 0)), gridToContents(QPoint(e.x() + 1, e.y() + 1))));
    } else {
        rects.append(spanRect(gridToContents(s), gridToContents(QPoint(e.x() + 1, e.y() + 1))));
    }
    return rects;
}

QList<AgendaGridLine> AgendaGeometry::horizontalLines(int cy, int ch, bool boldEvenHours) const
{
    QList<AgendaGridLine> lines;
    const double hour = 4 * mSpacingY;
    if (hour <= 0.0) {
        return lines;
    }
    const double first = std::trunc(cy / hour) * hour;
    const double end = double(cy) + ch;
    const int boldOffset = boldEvenHours ? -1 : 0;
    bool bold = true;
    for (double y = first; y < end; y += hour) {
        if (bold) {
            lines.append({toInt(y) + boldOffset, boldEvenHours ? AgendaGridLine::BoldHour : AgendaGridLine::Hour});
        } else {
            lines.append({toInt(y), AgendaGridLine::Hour});
        }
        bold = !bold;
    }
    for (double y = first + 2 * mSpacingY; y < end; y += hour) {
        lines.append({toInt(y), AgendaGridLine::HalfHour});
    }
    return lines;
}

QList<int> AgendaGeometry::verticalLines(int cx, int cw) const
{
    QList<int> xs;
    if (mSpacingX <= 0.0) {
        return xs;
    }
    const double end = double(cx) + cw;
    for (int k = toInt(cx / mSpacingX);; ++k) {
        const double x = k * mSpacingX;
        if (x >= end) {
            break;
        }
        xs.append(toInt(x));
    }
    return xs;
}

int AgendaGeometry::todayColumn(const QList<QDate> &dates, const QDate &today) const
{
    const qsizetype index = dates.indexOf(today);
    // An invalid date in the list would match an invalid today, hence the second test.
    if (index < 0 || !today.isValid()) {
        return -1;
    }
    // The result is where the column is drawn, already mirrored, so currentTimePosition()
    // multiplies it by the spacing as it is.
    const int column = visualColumn(int(index));
    return (column >= 0 && column < mColumns) ? column : -1;
}

QPoint AgendaGeometry::currentTimePosition(int todayColumn, const QTime &now) const
{
    const double minutesPerRow = mRows > 0 ? 1440.0 / mRows : 1440.0;
    const int minutes = now.isValid() ? now.hour() * 60 + now.minute() : 0;
    return QPoint(toInt(todayColumn * mSpacingX), toInt(minutes * mSpacingY / minutesPerRow));
}

int AgendaGeometry::currentTimeLineWidth(int fontWeight)
{
    // One pixel at weight 400 and one more for each full 300 away from it, lighter or bolder: 100
    // and 700 both give 2.
    return 1 + std::abs(fontWeight - 400) / 300;
}

QPoint AgendaGeometry::currentTimeLabelPosition(const QPoint &line, const QSize &label, double columnWidth)
{
    const int w = label.width();
    const int h = label.height();
    const int x = (line.x() - w + columnWidth > 0) ? line.x() + toInt(columnWidth - w - 1) : line.x() + 1;
    const int y = h <= line.y() ? line.y() - h : line.y() + 1;
    return QPoint(x, y);
}

int AgendaGeometry::currentTimeInterval(bool showSeconds, bool recalculate, const QTime &now)
{
    if (showSeconds || recalculate || !now.isValid()) {
        return 1000;
    }
    // Waits for the next full minute: at second 45 that is 15000 ms, and at second 0 a whole
    // minute, so it is never 0.
    return (60 - now.second()) * 1000;
}

int AgendaGeometry::indicatorArrowX(int column, int columns, int stripWidth, int pixmapWidth, bool rightToLeft)
{
    if (columns <= 0 || column < 0 || column >= columns) {
        return -1;
    }
    const double width = double(std::max(0, stripWidth)) / columns;
    // The arrow sits at the column's right edge, or at its left edge right-to-left: with 7 columns
    // of 100 pixels and a pixmap of 10, column 2 gives 290, or 400 when mirrored.
    const int offset = rightToLeft ? 0 : toInt(width - pixmapWidth);
    const int c = rightToLeft ? columns - 1 - column : column;
    return toInt(c * width) + offset;
}

} // namespace Orvane
