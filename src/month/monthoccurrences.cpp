#include "monthoccurrences.h"

#include "occurrenceiterator.h"
#include "orvane_debug.h"

#include <deque>

namespace Orvane {

namespace {

// Occurrences of an event that began before first and end in or after its
// day, the latest ones when there are too many.
void addReachingIn(const Chronex::Calendar &calendar, const Chronex::Event::Ptr &event, const QDateTime &first,
                   QList<MonthOccurrence> *result)
{
    const QDateTime start = event->dtStart();
    const QDateTime end = event->dtEnd();
    if (!start.isValid() || !end.isValid() || end <= start) {
        return;
    }
    const QDate firstDate = first.toLocalTime().date();
    const bool allDay = event->allDay();
    const qint64 lengthDays = allDay ? start.date().daysTo(end.date()) : 0;
    const qint64 lengthSecs = allDay ? 0 : start.secsTo(end);
    // A day of margin either way for dates seen from another zone.
    const QDateTime from = allDay ? first.addDays(-lengthDays - 1) : first.addSecs(-lengthSecs).addDays(-1);
    const QDateTime to = first.addMSecs(-1);
    if (!from.isValid() || from > to) {
        return;
    }
    std::deque<MonthOccurrence> kept;
    qint64 dropped = 0;
    Chronex::OccurrenceIterator it(calendar, event, from, to);
    while (it.hasNext()) {
        it.next();
        if (it.incidence() != event) {
            continue; // an exception answers for itself
        }
        const QDateTime occStart = it.occurrenceStartDate();
        bool reaches = false;
        if (allDay) {
            reaches = occStart.date() < firstDate && occStart.date().addDays(lengthDays) >= firstDate;
        } else {
            const QDateTime localStart = occStart.toLocalTime();
            // An end at exactly midnight belongs to the day before.
            reaches = localStart < first && occStart.addSecs(lengthSecs).addMSecs(-1) >= first;
        }
        if (!reaches) {
            continue;
        }
        kept.push_back({it.incidence(), occStart, it.recurrenceId()});
        if (qsizetype(kept.size()) > MaxMonthOccurrencesReachingIn) {
            kept.pop_front();
            ++dropped;
        }
    }
    if (dropped > 0) {
        qCWarning(calendarViewLog) << "MonthView: not showing" << dropped
                                   << "earlier occurrences that still last into the shown dates of" << event->uid();
    }
    for (MonthOccurrence &o : kept) {
        result->append(std::move(o));
    }
}

} // namespace

QList<MonthOccurrence> monthOccurrences(const Chronex::Calendar &calendar, const QDateTime &first,
                                        const QDateTime &last)
{
    QList<MonthOccurrence> result;
    if (!first.isValid() || !last.isValid() || last < first) {
        return result;
    }
    Chronex::OccurrenceIterator it(calendar, first, last);
    while (it.hasNext()) {
        it.next();
        result.append({it.incidence(), it.occurrenceStartDate(), it.recurrenceId()});
    }

    // The iterator gives what starts in the range; what began before and
    // still lasts into it touches the first day.
    const QDate firstDate = first.toLocalTime().date();
    const QDate lastDate = last.toLocalTime().date();
    const QTimeZone local = QTimeZone::systemTimeZone();
    for (const Chronex::Event::Ptr &event : calendar.events(firstDate, firstDate, local)) {
        addReachingIn(calendar, event, first, &result);
    }
    // A to-do is shown on its due day, which may lie in the range while it
    // started before it.
    for (const Chronex::Todo::Ptr &todo : calendar.todos(firstDate, lastDate, local)) {
        if (todo->recurs() || !todo->hasStartDate() || !todo->hasDueDate()) {
            continue;
        }
        const QDateTime anchor = todo->dateTime(Chronex::Incidence::RoleRecurrenceStart);
        const QDate due = todo->dtDue(false).toLocalTime().date();
        if (anchor.isValid() && anchor < first && due >= firstDate && due <= lastDate) {
            result.append({todo, anchor, todo->hasRecurrenceId() ? todo->recurrenceId() : anchor});
        }
    }
    return result;
}

} // namespace Orvane
