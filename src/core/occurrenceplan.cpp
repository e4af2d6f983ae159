#include "occurrenceplan.h"

#include "event.h"
#include "occurrenceiterator.h"
#include "todo.h"

#include <QHash>

#include <algorithm>
#include <deque>

namespace Orvane {

namespace {

QDateTime startOfDay(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

QDateTime endOfDay(const QDate &date)
{
    return QDateTime(date, QTime(23, 59, 59, 999));
}

// The series' occurrences that touch first..last, under the limits.
void planSeries(OccurrencePlan &plan, const Chronex::Calendar &calendar, const Chronex::Incidence::Ptr &incidence,
                const QDateTime &first, const QDateTime &last, const QDate &today, OccurrencePlan::Limits limits)
{
    const auto todo = incidence.dynamicCast<Chronex::Todo>();
    const auto event = incidence.dynamicCast<Chronex::Event>();

    // Occurrences that began up to the event's length before the first
    // date still reach into the shown dates.
    qint64 lengthDays = 0;
    if (event) {
        const QDateTime start = incidence->dtStart().toLocalTime();
        const QDateTime end = incidence->dateTime(Chronex::Incidence::RoleEnd).toLocalTime();
        lengthDays = start.date().daysTo(event->allDay() ? end.date() : end.addSecs(-1).date());
        lengthDays = std::max<qint64>(0, lengthDays);
    }

    const bool overdueTodo = todo && todo->isOverdue();
    QHash<QDate, int> overdueOnDay;
    const auto place = [&](PlannedOccurrence o) {
        if (overdueTodo && o.start.date() <= today && ++overdueOnDay[o.start.date()] > limits.maxOverduePerDay) {
            ++plan.droppedOverdue;
            return;
        }
        plan.occurrences.append(std::move(o));
    };

    std::deque<PlannedOccurrence> reachingIn;
    bool flushed = false;
    const auto flush = [&] {
        if (flushed) {
            return;
        }
        flushed = true;
        for (PlannedOccurrence &o : reachingIn) {
            place(std::move(o));
        }
        reachingIn.clear();
    };

    Chronex::OccurrenceIterator it(calendar, incidence, first.addDays(-lengthDays), last);
    while (it.hasNext()) {
        it.next();
        PlannedOccurrence o{it.incidence(), it.recurrenceId(), it.occurrenceStartDate().toLocalTime(), true};
        // A to-do's occurrence is shown at its due time.
        if (const auto occTodo = o.incidence.dynamicCast<Chronex::Todo>(); occTodo && occTodo->hasStartDate()) {
            o.start = o.start.addSecs(occTodo->dtStart(true).secsTo(occTodo->dtDue(true)));
        }
        if (!flushed && o.start < first) {
            reachingIn.push_back(std::move(o));
            if (qsizetype(reachingIn.size()) > std::max(0, limits.maxReachingIn)) {
                reachingIn.pop_front();
                ++plan.droppedReachingIn;
            }
            continue;
        }
        flush();
        place(std::move(o));
    }
    flush();
}

// The one place of an incidence that does not recur, if it touches the dates.
void planSingle(OccurrencePlan &plan, const Chronex::Incidence::Ptr &incidence, const QDateTime &first,
                const QDateTime &last)
{
    const auto todo = incidence.dynamicCast<Chronex::Todo>();
    const auto event = incidence.dynamicCast<Chronex::Event>();
    QDateTime pos;
    QDateTime end;
    if (todo && !todo->isOverdue()) {
        pos = todo->dtDue(true).toLocalTime();
        if (!todo->allDay() && pos.time() == QTime(0, 0)) {
            // Due at midnight: the end of the day before.
            pos = pos.addSecs(-1);
        }
        end = pos;
    } else if (event) {
        pos = incidence->dtStart().toLocalTime();
        end = incidence->dateTime(Chronex::Incidence::RoleEnd).toLocalTime();
    }
    if (pos.isValid() && incidence->allDay()) {
        pos.setTime(QTime(0, 0));
        end.setTime(QTime(23, 59, 59, 999));
    }
    // An end before the start is shown as no length at the start.
    if (end.isValid() && end < pos) {
        end = pos;
        if (incidence->allDay()) {
            end.setTime(QTime(23, 59, 59, 999));
        }
    }
    // An event without duration at the very start of the first date still
    // belongs to it.
    if (pos.isValid() && pos <= last && (end > first || (end == pos && pos >= first))) {
        plan.occurrences.append({incidence, pos, pos, false});
    }
}

} // namespace

OccurrencePlan OccurrencePlan::make(const Chronex::Calendar &calendar, const Chronex::Incidence::Ptr &incidence,
                                    const QDate &firstDate, const QDate &lastDate, const QDate &today, Limits limits)
{
    OccurrencePlan plan;
    if (!incidence || !firstDate.isValid() || !lastDate.isValid() || lastDate < firstDate) {
        return plan;
    }
    // An exception is shown among its series' occurrences.
    if (incidence->hasRecurrenceId() && calendar.incidence(incidence->uid())) {
        return plan;
    }
    const auto todo = incidence.dynamicCast<Chronex::Todo>();
    if (todo && !todo->hasDueDate()) {
        return plan;
    }

    const QDateTime first = startOfDay(firstDate);
    const QDateTime last = endOfDay(lastDate);
    // A "this and future" exception without rules of its own stands for the
    // series' later occurrences as well.
    if (incidence->recurs() || (incidence->hasRecurrenceId() && incidence->thisAndFuture())) {
        planSeries(plan, calendar, incidence, first, last, today, limits);
    } else {
        planSingle(plan, incidence, first, last);
    }

    if (todo && todo->isOverdue()) {
        const QDateTime todayStart = startOfDay(today);
        const bool placedToday =
            std::any_of(plan.occurrences.cbegin(), plan.occurrences.cend(),
                        [&](const PlannedOccurrence &o) { return o.fromSeries && o.start.date() == today; });
        if (todayStart >= first && todayStart <= last && !placedToday) {
            plan.occurrences.append({incidence, todayStart, todayStart, false});
        }
    }
    return plan;
}

bool OccurrencePlan::hasSinglePlace() const
{
    return std::any_of(occurrences.cbegin(), occurrences.cend(),
                       [](const PlannedOccurrence &o) { return !o.fromSeries; });
}

} // namespace Orvane
