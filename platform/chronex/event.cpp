/*
 * Adds an end and a transparency to the incidence base and works out the end when none is stored.
 * A valid stored end wins over a duration, and a duration over the bare start. The multi-day test,
 * the role lookup and the end of a single occurrence all ask dtEnd(), so they share that order.
 */
#include "event.h"

#include "visitor.h"

namespace Chronex {

Event::Event() = default;
Event::Event(const Event &other) = default;
Event::~Event() = default;

Incidence::Ptr Event::clone() const
{
    return Incidence::Ptr(new Event(*this));
}

bool Event::accept(Visitor &visitor, const Incidence::Ptr &self)
{
    return visitor.visit(self.staticCast<Event>());
}

bool Event::assign(const Incidence &other)
{
    if (other.type() != TypeEvent)
        return false;
    const auto &e = static_cast<const Event &>(other);
    startUpdates();
    mDtEnd = e.mDtEnd;
    mTransparency = e.mTransparency;
    const bool ok = Incidence::assign(other);
    endUpdates();
    return ok;
}

bool Event::equals(const Incidence &other) const
{
    if (!Incidence::equals(other))
        return false;
    const auto &e = static_cast<const Event &>(other);
    return mDtEnd == e.mDtEnd && mTransparency == e.mTransparency;
}

QDateTime Event::dtEnd() const
{
    if (mDtEnd.isValid())
        return normalized(mDtEnd);
    const QDateTime start = dtStart();
    if (hasDuration() && start.isValid()) {
        if (allDay()) {
            // A duration of n days covers n dates; the end is the last of them.
            const int days = duration().asDays();
            // The lower bound keeps an empty or negative duration on the start date: from 1 May, 3
            // days end on 3 May and 0 days on 1 May.
            return start.addDays(qMax(0, days - 1));
        }
        return duration().end(start);
    }
    return start;
}

void Event::setDtEnd(const QDateTime &end)
{
    startUpdates();
    mDtEnd = normalized(end);
    // End and duration exclude each other; the end set here replaces the duration.
    setHasDuration(false);
    updated();
    endUpdates();
}

bool Event::hasEndDate() const
{
    return mDtEnd.isValid() || hasDuration();
}

Event::Transparency Event::transparency() const
{
    return mTransparency;
}

void Event::setTransparency(Transparency transparency)
{
    // Setting the same value again returns before updated(), so it does not count as a change.
    if (mTransparency == transparency)
        return;
    mTransparency = transparency;
    updated();
}

bool Event::isMultiDay(const QTimeZone &zone) const
{
    QDateTime start = dtStart();
    QDateTime end = dtEnd();
    if (!start.isValid() || !end.isValid())
        return false;
    if (allDay())
        return start.date() != end.date();
    if (zone.isValid()) {
        start = start.toTimeZone(zone);
        end = end.toTimeZone(zone);
    } else if (end.timeSpec() != start.timeSpec() || end.timeZone() != start.timeZone()) {
        end = start.timeSpec() == Qt::TimeZone ? end.toTimeZone(start.timeZone()) : end.toTimeSpec(start.timeSpec());
    }
    // 22:00 to midnight becomes 22:00 to 23:59:59.999 and stays on one day. An event of no length
    // at midnight must not be moved, or its end would fall before its start.
    if (end > start && end.time() == QTime(0, 0))
        end = end.addMSecs(-1);
    return start.date() != end.date();
}

QDateTime Event::dateTime(DateTimeRole role) const
{
    switch (role) {
    case RoleEnd:
    case RoleDisplayEnd:
        return dtEnd();
    case RoleRecurrenceStart:
    case RoleDisplayStart:
        return dtStart();
    }
    return QDateTime();
}

QDateTime Event::endDateForStart(const QDateTime &start) const
{
    if (!start.isValid())
        return QDateTime();
    if (recurs() && !allDay()) {
        // A period end the recurrence gives for this start takes precedence over the event's own
        // length.
        const QDateTime periodEnd = recurrence()->rDateTimePeriodEnd(start);
        if (periodEnd.isValid())
            return periodEnd;
    }
    const QDateTime s = dtStart();
    const QDateTime e = dtEnd();
    if (!s.isValid() || !e.isValid())
        return start;
    // Counted in dates: an event of 1 to 3 May started on 10 May ends on 12 May.
    if (allDay())
        return start.addDays(s.date().daysTo(e.date()));
    return start.addSecs(s.secsTo(e));
}

QString Event::iconName(const QDateTime &) const
{
    return QStringLiteral("view-calendar-day");
}

} // namespace Chronex
