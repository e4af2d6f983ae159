/*
 * Converts between times and grid rows, and holds the date range rules, as functions without
 * state. Rows count from 0 at midnight, and a span includes its bottom row, so an end time's row
 * is reduced by one. The examples below use 96 rows of 15 minutes.
 */
#include "agendaviewrules.h"

#include <QTimeZone>

#include <algorithm>

namespace Orvane::AgendaViewRules {

// Both ends count, so a range holds at most MaxDates dates.
bool isValidDateRange(const QDate &start, const QDate &end)
{
    return start.isValid() && end.isValid() && start <= end && start.daysTo(end) < MaxDates;
}

QList<QDate> dateList(const QDate &start, const QDate &end, const QDate &today)
{
    if (!isValidDateRange(start, end)) {
        return {today};
    }
    QList<QDate> dates;
    dates.reserve(int(start.daysTo(end)) + 1);
    for (QDate date = start; date <= end; date = date.addDays(1)) {
        dates.append(date);
    }
    return dates;
}

// Rounds to the nearest row: 10:07 gives 40, 10:08 gives 41. An end of 23:59 gives 96, which less
// one is the last row.
int timeToRow(const QTime &time, int rows)
{
    const int minutesPerRow = 1440 / std::max(1, rows);
    return (time.hour() * 60 + time.minute() + minutesPerRow / 2) / minutesPerRow;
}

QTime rowToTime(int row, int rows)
{
    const qint64 seconds = qint64(row) * (86400 / std::max(1, rows));
    // The row after the last would be midnight of the next day, so it becomes the day's last
    // second.
    if (seconds > 86399) {
        return QTime(23, 59, 59);
    }
    return QTime(0, 0).addSecs(int(std::max<qint64>(0, seconds)));
}

namespace {

// Wraps at midnight like a clock.
QTime addSeconds(const QTime &time, qint64 seconds)
{
    return time.addSecs(int(seconds % 86400));
}

} // namespace

RowSpan eventRows(const QTime &start, qint64 durationSeconds, int rows)
{
    // An event without duration is drawn as half an hour.
    const qint64 duration = durationSeconds > 0 ? durationSeconds : 1800;
    QTime end = addSeconds(start, duration);
    if (end == QTime(0, 0)) {
        // Midnight as an end would give row 0; just before it gives 96.
        end = end.addMSecs(-1);
    }
    RowSpan span{timeToRow(start, rows), timeToRow(end, rows) - 1};
    // A five-minute event at 10:00 gives 40 to 39 and is widened to row 40.
    span.bottom = std::max(span.top, span.bottom);
    return span;
}

// The bottom may lie above the top, as the end belongs to another day: 22:00 plus four hours gives
// 88 and 7.
RowSpan multiDayEventRows(const QTime &start, qint64 durationSeconds, int rows)
{
    QTime end = addSeconds(start, durationSeconds);
    if (end == QTime(0, 0)) {
        end = QTime(23, 59, 59);
    }
    return RowSpan{timeToRow(start, rows), timeToRow(end, rows) - 1};
}

RowSpan todoRows(const QTime &due, bool midnightEndsDay, int rows)
{
    QTime time = due;
    if (midnightEndsDay && time == QTime(0, 0)) {
        time = QTime(23, 59);
    }
    RowSpan span;
    const QTime halfHourBefore = addSeconds(time, -1800);
    // Due at 00:10, half an hour earlier wraps to 23:40, so the to-do takes rows 0 to 2 instead.
    if (halfHourBefore < time) {
        span = RowSpan{timeToRow(halfHourBefore, rows), timeToRow(time, rows) - 1};
    } else {
        span = RowSpan{0, timeToRow(addSeconds(time, 1800), rows) - 1};
    }
    span.bottom = std::max(span.top, span.bottom);
    return span;
}

ChainTimes chainTimes(const ChainPart &head, const ChainPart &tail, int rows)
{
    ChainTimes times;
    times.keepsStart = head.pos > 1;
    if (!times.keepsStart) {
        times.start = rowToTime(head.top, rows);
    }
    times.keepsEnd = tail.pos < tail.count;
    if (!times.keepsEnd) {
        times.end = rowToTime(tail.bottom + 1, rows);
    }
    // Parts of the chain outside the view count too: columns 2 to 4 starting at part 2 of 4 give 2
    // + 1 + 0 = 3 days.
    times.days = qint64(tail.left - head.left) + std::max(0, head.pos - 1) + std::max(0, tail.count - tail.pos);
    return times;
}

QDateTime toTimeSpecOf(const QDateTime &dateTime, const QDateTime &reference)
{
    switch (reference.timeSpec()) {
    case Qt::UTC:
        return dateTime.toUTC();
    case Qt::OffsetFromUTC:
        return dateTime.toOffsetFromUtc(reference.offsetFromUtc());
    case Qt::TimeZone:
        return dateTime.toTimeZone(reference.timeZone());
    case Qt::LocalTime:
        break;
    }
    return dateTime.toLocalTime();
}

} // namespace Orvane::AgendaViewRules
