#include "monthoccurrences.h"

#include "occurrenceiterator.h"
#include "occurrenceplan.h"
#include "orvane_debug.h"
#include "systemzone.h"
#include "talclock.h"

namespace Orvane {

namespace {

// The occurrences of an event that began before first and last into its
// day, as the shared occurrence plan finds them (the latest ones of a
// series whose occurrences outlast its period).
void addReachingIn(const Chronex::Calendar &calendar, const Chronex::Event::Ptr &event, const QDateTime &first,
                   const QDate &lastDate, QList<MonthOccurrence> *result)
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
    const OccurrencePlan plan = OccurrencePlan::make(calendar, event, firstDate, lastDate, TalClock::today());
    if (plan.droppedReachingIn > 0) {
        qCWarning(calendarViewLog) << "MonthView: not showing" << plan.droppedReachingIn
                                   << "earlier occurrences that still last into the shown dates of" << event->uid();
    }
    for (const PlannedOccurrence &o : plan.occurrences) {
        if (o.incidence != event) {
            continue; // an exception answers for itself
        }
        bool reaches = false;
        if (allDay) {
            reaches = o.start.date() < firstDate && o.start.date().addDays(lengthDays) >= firstDate;
        } else {
            // An end at exactly midnight belongs to the day before.
            reaches = o.start < first && o.start.addSecs(lengthSecs).addMSecs(-1) >= first;
        }
        if (reaches) {
            // The start in the incidence's own zone, as the iterator gives it.
            const QDateTime own = allDay ? o.start : o.start.toTimeZone(start.timeZone());
            result->append({o.incidence, own, o.recurrenceId});
        }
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
    const QTimeZone local = Chronex::systemZone();
    for (const Chronex::Event::Ptr &event : calendar.events(firstDate, firstDate, local)) {
        addReachingIn(calendar, event, first, lastDate, &result);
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
