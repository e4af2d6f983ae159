#include "listrowtimes.h"

#include <event.h>
#include <journal.h>
#include <todo.h>

namespace Orvane {

namespace {

// The occurrence a recurring row stands for: the first one at or after the
// start of viewStart. Rows added before any dates were shown (no view start),
// or whose series has no occurrence left after it, stand for the series'
// own start rather than for no time at all.
QDateTime occurrenceFrom(const Chronex::Incidence &incidence, const QDate &viewStart)
{
    if (viewStart.isValid()) {
        const QDateTime from = QDateTime(viewStart, QTime(0, 0)).addMSecs(-1);
        const QDateTime next = incidence.recurrence()->getNextDateTime(from);
        if (next.isValid()) {
            return next.toLocalTime();
        }
    }
    return incidence.dtStart().toLocalTime();
}

QDateTime local(const QDateTime &dt)
{
    return dt.isValid() ? dt.toLocalTime() : QDateTime();
}

void coverWholeDays(ListRowTimes &times)
{
    if (times.start.isValid()) {
        times.start.setTime(QTime(0, 0));
    }
    if (times.end.isValid()) {
        times.end.setTime(QTime(23, 59, 59, 999));
    }
}

} // namespace

ListRowTimes eventRowTimes(const Chronex::Event &event, const QDate &viewStart)
{
    ListRowTimes times;
    if (event.recurs()) {
        times.start = occurrenceFrom(event, viewStart);
        if (times.start.isValid()) {
            const qint64 length = event.dtEnd().isValid() ? event.dtStart().secsTo(event.dtEnd()) : 0;
            times.end = times.start.addSecs(length);
            times.next = local(event.recurrence()->getNextDateTime(times.start));
        }
    } else {
        times.start = local(event.dtStart());
        times.end = local(event.dtEnd());
    }
    if (event.allDay()) {
        coverWholeDays(times);
    }
    return times;
}

ListRowTimes todoRowTimes(const Chronex::Todo &todo, const QDate &viewStart)
{
    ListRowTimes times;
    if (todo.recurs()) {
        times.start = occurrenceFrom(todo, viewStart);
        if (times.start.isValid() && todo.hasDueDate()) {
            // A to-do without a start is anchored at its due time: no length.
            const qint64 length = todo.hasStartDate() ? todo.dtStart().secsTo(todo.dtDue()) : 0;
            times.end = times.start.addSecs(length);
        }
    } else {
        if (todo.hasStartDate()) {
            times.start = local(todo.dtStart());
        }
        if (todo.hasDueDate()) {
            times.end = local(todo.dtDue());
        }
    }
    if (todo.allDay()) {
        coverWholeDays(times);
    }
    return times;
}

ListRowTimes journalRowTimes(const Chronex::Journal &journal)
{
    ListRowTimes times;
    times.start = journal.dtStart();
    if (journal.allDay() && times.start.isValid()) {
        times.start.setTime(QTime(0, 0));
    }
    return times;
}

} // namespace Orvane
