#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QTime>

// The arithmetic of the agenda view that needs no widget: which dates it
// shows for a request, and which rows of the timed grid an occurrence
// takes.
namespace Orvane::AgendaViewRules {

// The most dates an agenda shows side by side.
constexpr int MaxDates = 42;

// The most occurrences of one series, begun before the first shown date and
// lasting into it, that the view places; a cell cannot show more apart.
constexpr int MaxOccurrencesReachingIn = 100;
// The most overdue occurrences of one to-do that the view places on one day
// (they all share its all-day cell).
constexpr int MaxOverdueOccurrencesPerDay = 100;

// Both valid, end not before start, at most MaxDates dates.
bool isValidDateRange(const QDate &start, const QDate &end);
// The dates from start to end for a valid range, else today alone.
QList<QDate> dateList(const QDate &start, const QDate &end, const QDate &today);

// Rows of a grid with that many rows per day: a time is rounded to the
// nearest row start; a row's time is where it starts (23:59:59 past the
// end of the day).
int timeToRow(const QTime &time, int rows);
QTime rowToTime(int row, int rows);

struct RowSpan {
    int top = 0;
    int bottom = 0;
    friend bool operator==(const RowSpan &, const RowSpan &) = default;
};

// A timed event within one day, starting at start and lasting
// durationSeconds; one without a duration takes half an hour.
RowSpan eventRows(const QTime &start, qint64 durationSeconds, int rows);
// A timed event over several days: its top row on the first day and its
// bottom row on the last.
RowSpan multiDayEventRows(const QTime &start, qint64 durationSeconds, int rows);
// A to-do takes the half hour before its due time (the half hour after
// midnight when it is due before 00:30). A non-recurring to-do due at
// midnight is shown at the end of the day before, so midnightEndsDay
// makes 00:00 count as 23:59.
RowSpan todoRows(const QTime &due, bool midnightEndsDay, int rows);

// One part of an item's chain of day parts in the timed grid: its left
// column, its rows, and which of how many parts it is (1-based).
struct ChainPart {
    int left = 0;
    int top = 0;
    int bottom = 0;
    int pos = 1;
    int count = 1;
};

// The times a moved or resized timed item stands for. head is the first
// part on the grid, tail the last one (the same part for a single item).
// A head that is not the incidence's first day (the chain begins before
// the shown dates) keeps the stored start time, a tail that is not its
// last day the stored end time; days counts the whole chain's days.
struct ChainTimes {
    QTime start;
    bool keepsStart = false;
    QTime end;
    bool keepsEnd = false;
    qint64 days = 0;
};
ChainTimes chainTimes(const ChainPart &head, const ChainPart &tail, int rows);

// dateTime in the same kind of time as reference: UTC, the same offset,
// the same zone, or local time.
QDateTime toTimeSpecOf(const QDateTime &dateTime, const QDateTime &reference);

} // namespace Orvane::AgendaViewRules
