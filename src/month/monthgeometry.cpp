/*
 * Turns the scene size into whole-pixel cells of a six-week grid, and an item's dates into one
 * piece per week row. A cell id is the number of days since the first shown date, so id % 7 is the
 * column in the pixel and the date functions alike. Nothing here changes state: results follow
 * from the arguments and the size fixed at construction.
 */
#include "monthgeometry.h"

namespace Orvane {

namespace {
constexpr int ShownDays = 42;
}

MonthGridGeometry::MonthGridGeometry(const QSizeF &sceneSize, bool monthYearHeader)
    : mSize(sceneSize)
    , mHeader(monthYearHeader)
{
}

int MonthGridGeometry::headerHeight() const
{
    return mHeader ? HeaderWithTitle : HeaderWithoutTitle;
}

int MonthGridGeometry::availableWidth() const
{
    return int(mSize.width());
}

int MonthGridGeometry::availableHeight() const
{
    return int(mSize.height() - headerHeight());
}

int MonthGridGeometry::columnWidth() const
{
    // Rounded down, so one to seven pixels right of the last column belong to no cell: width 706
    // gives 705 / 7 = 100, and x = 703 lies past column 6.
    return int((availableWidth() - 1) / 7.0);
}

int MonthGridGeometry::rowHeight() const
{
    return int((availableHeight() - 1) / 6.0);
}

int MonthGridGeometry::cellX(int id) const
{
    return (id % 7) * columnWidth();
}

int MonthGridGeometry::cellY(int id) const
{
    return (id / 7) * rowHeight() + headerHeight();
}

int MonthGridGeometry::visibleRowCount() const
{
    // A row height of 99 gives (99 - 18) / 20 = 4 rows; the last ends at 19 + 3 * 20 + 18 = 97,
    // inside the cell.
    return (rowHeight() - ItemHeight) / ItemPitch;
}

int MonthGridGeometry::cellIdAt(const QPointF &pos) const
{
    const int gx = int(pos.x());
    const int gy = int(pos.y()) - headerHeight();
    if (gx < 0 || gy < 0 || gx > availableWidth() || gy > availableHeight()) {
        return -1;
    }
    const int cw = columnWidth();
    const int rh = rowHeight();
    // In a tiny scene a cell can round down to zero pixels, which would divide by zero below.
    if (cw <= 0 || rh <= 0) {
        return -1;
    }
    // With cells of 100 by 99 pixels, x = 250 and 255 pixels below the header give column 2, row
    // 2, id 16. The rounding remainder gives column 7 or row 6, which the next check rejects.
    const int column = gx / cw;
    const int row = gy / rh;
    if (column > 6 || row > 5) {
        return -1;
    }
    return column + 7 * row;
}

QPair<QDateTime, QDateTime> monthShownRange(const QDateTime &start, const QDate &preferredMonth, int firstDayOfWeek)
{
    QDateTime dt = preferredMonth.isValid() ? preferredMonth.startOfDay() : start;
    if (!dt.isValid() || firstDayOfWeek < 1 || firstDayOfWeek > 7) {
        return {};
    }
    const QDate first = dt.date().addDays(1 - dt.date().day());
    // Adding 7 keeps the remainder from going negative: a first on Wednesday (3) with weeks from
    // Sunday (7) goes back (3 - 7 + 7) % 7 = 3 days. At most 6 days back plus 31 fit into 42, so
    // the whole month is shown.
    const int back = (first.dayOfWeek() - firstDayOfWeek + 7) % 7;
    QDateTime begin = dt;
    begin.setDate(first.addDays(-back));
    begin.setTime(QTime(0, 0));
    QDateTime end = begin;
    end.setDate(begin.date().addDays(ShownDays - 1));
    end.setTime(QTime(23, 59, 59, 99));
    return {begin, end};
}

int monthDaysFromWeekStart(const QDate &date, const QDate &firstShown)
{
    if (!date.isValid() || !firstShown.isValid()) {
        return 0;
    }
    const qint64 id = firstShown.daysTo(date);
    return id >= 0 && id < ShownDays ? int(id % 7) : 0;
}

int monthDaysToWeekEnd(const QDate &date, const QDate &firstShown)
{
    if (!date.isValid() || !firstShown.isValid()) {
        return 0;
    }
    const qint64 id = firstShown.daysTo(date);
    return id >= 0 && id < ShownDays ? 6 - int(id % 7) : 0;
}

MonthSegments monthSegments(const QDate &s, const QDate &e, const QDate &firstShown)
{
    MonthSegments segments;
    if (!s.isValid() || !e.isValid() || !firstShown.isValid()) {
        return segments;
    }
    const QDate lastShown = firstShown.addDays(ShownDays - 1);
    // Six passes, one per week. Counting days from firstShown, an item from day 5 to day 15 gives
    // {5, 1}, {7, 6} and {14, 1}: 2 + 7 + 2 = 11 days.
    for (QDate w = firstShown; w < lastShown; w = w.addDays(7)) {
        const QDate we = w.addDays(6);
        if (s <= w && e >= we) {
            segments.append({w, 6});
        } else if (w <= s && e <= we) {
            // An end before the start within the same week counts as a single day.
            segments.append({s, int(std::max<qint64>(0, s.daysTo(e)))});
        } else if (w <= s && s <= we && we < e) {
            segments.append({s, monthDaysToWeekEnd(s, firstShown)});
        } else if (s < w && w <= e && e < we) {
            segments.append({w, monthDaysFromWeekStart(e, firstShown)});
        }
    }
    return segments;
}

QPainterPath monthSegmentOutline(int w, int h, bool firstSegment, bool lastSegment, bool border)
{
    // Only a filled outline cut on the left starts at x = -1; the path then runs down the left
    // side, along the bottom, up the right and back along the top.
    const int o = !border && !firstSegment ? -1 : 0;
    QPainterPath path(QPointF(o + 2, 0));
    if (firstSegment) {
        path.quadTo(QPointF(1, 0), QPointF(1, 2));
        path.lineTo(QPointF(1, h - 2));
        path.quadTo(QPointF(1, h), QPointF(3, h));
    } else {
        path.lineTo(QPointF(o, 0));
        if (border) {
            // moveTo leaves the cut edge unstroked, while the filled form needs the line to bound
            // its area.
            path.moveTo(QPointF(o, h));
        } else {
            path.lineTo(QPointF(o, h));
        }
        path.lineTo(QPointF(o + 2, h));
    }
    if (lastSegment) {
        path.lineTo(QPointF(w - 2, h));
        path.quadTo(QPointF(w - 1, h), QPointF(w - 1, h - 2));
        path.lineTo(QPointF(w - 1, 2));
        path.quadTo(QPointF(w - 1, 0), QPointF(w - 3, 0));
    } else {
        path.lineTo(QPointF(w, h));
        if (border) {
            path.moveTo(QPointF(w, 0));
        } else {
            path.lineTo(QPointF(w, 0));
        }
    }
    path.lineTo(QPointF(o + 2, 0));
    return path;
}

} // namespace Orvane
