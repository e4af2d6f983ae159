/*
 * Lists the occurrences of a calendar, or of one incidence and its exceptions, that fall in a
 * date-time range. Both constructors do the work up front: they pick candidates, turn them into
 * entries of one list through addSingle() or addSeries(), and sort it in finish(). After that
 * next() only moves an index over the list and the accessors read the entry it points at. The
 * index starts before the first entry, so next() must be called once before the accessors return
 * anything but null or invalid values.
 */
#include "occurrenceiterator.h"

#include "calendar_p.h"
#include "icalsupport_p.h"

#include <algorithm>

namespace Chronex {

namespace {
struct Occurrence {
    qint64 key; // UTC msecs, for ordering
    Incidence::Ptr incidence;
    QDateTime start;
    QDateTime recurrenceId;
};
} // namespace
} // namespace Chronex

// Moved by memcpy when the list grows.
Q_DECLARE_TYPEINFO(Chronex::Occurrence, Q_RELOCATABLE_TYPE);

namespace Chronex {

class OccurrenceIteratorPrivate
{
public:
    void addSeries(const CalendarPrivate &cal, const Incidence::Ptr &incidence, const QDateTime &from,
                   const QDateTime &to);
    void addSingle(const Incidence::Ptr &incidence, const QDateTime &from, const QDateTime &to);
    void finish();

    QList<Occurrence> occurrences;
    // Stands before the first entry, so that hasNext() also gives false for an empty list (-1 + 1
    // < 0).
    qsizetype current = -1;
};

void OccurrenceIteratorPrivate::addSingle(const Incidence::Ptr &incidence, const QDateTime &from, const QDateTime &to)
{
    const QDateTime start = incidence->dateTime(Incidence::RoleRecurrenceStart);
    if (!start.isValid())
        return;
    // An all-day incidence begins at 00:00 of its date on the caller's clock.
    const QDateTime seen = incidence->allDay() ? IcalSupport::makeLike(from, start.date(), QTime(0, 0)) : start;
    // Only the start is tested, with both ends included: an event that began before from is left
    // out even if it is still running then.
    if (seen < from || seen > to)
        return;
    // The key is taken from the caller's clock, while start keeps the stored value, so an all-day
    // entry sorts by the caller's midnight but is reported unshifted.
    occurrences.append(
        {seen.toMSecsSinceEpoch(), incidence, start, incidence->hasRecurrenceId() ? incidence->recurrenceId() : start});
}

void OccurrenceIteratorPrivate::addSeries(const CalendarPrivate &cal, const Incidence::Ptr &incidence,
                                          const QDateTime &from, const QDateTime &to)
{
    // An incidence the calendar does not hold is expanded from its own recurrence instead.
    const bool inCalendar = cal.entries.contains(incidence.data());
    bool capped = false;
    const Recurrence::Occurrences times = inCalendar
        ? cal.occurrences(incidence.data(), from, to, Recurrence::MaxOccurrences)
        : incidence->recurrence()->occurrencesIn(from, to, Recurrence::MaxOccurrences, &capped);
    const bool allDay = incidence->allDay();
    const bool isException = incidence->hasRecurrenceId();
    const QDateTime base = isException ? incidence->dateTime(Incidence::RoleRecurrenceStart) : QDateTime();
    // One that moves the series' later occurrences stands for each of them.
    const qint64 moved = CalendarPrivate::standsForLater(incidence.data()) && base.isValid()
        ? incidence->recurrenceId().msecsTo(base)
        : 0;
    // If an exception moves a 09:00 occurrence to 10:30, moved is 90 minutes, and its occurrence
    // at 10:30 the next day gets the recurrence id 09:00 of that day. Otherwise moved is 0 and the
    // id is the start itself.
    for (const Recurrence::Occurrence &o : times) {
        // The first occurrence of a "this and future" exception is the one
        // it was made for.
        const QDateTime rid = isException && o.start == base ? incidence->recurrenceId() : o.start.addMSecs(-moved);
        const qint64 key =
            allDay ? IcalSupport::makeLike(from, o.start.date(), QTime(0, 0)).toMSecsSinceEpoch() : o.key;
        occurrences.append({key, incidence, o.start, rid});
    }
}

void OccurrenceIteratorPrivate::finish()
{
    // Entries with the same key are ordered by uid. Where the uid is equal too, the stable sort
    // keeps them in the order they were added.
    std::stable_sort(occurrences.begin(), occurrences.end(), [](const Occurrence &a, const Occurrence &b) {
        if (a.key != b.key)
            return a.key < b.key;
        if (a.incidence != b.incidence)
            return a.incidence->uid() < b.incidence->uid();
        return false;
    });
}

OccurrenceIterator::OccurrenceIterator(const Calendar &calendar, const QDateTime &start, const QDateTime &end)
    : d(std::make_unique<OccurrenceIteratorPrivate>())
{
    // An invalid or reversed range leaves the list empty. A range with start equal to end is
    // accepted.
    if (!start.isValid() || !end.isValid() || end < start)
        return;
    const CalendarPrivate &cal = *calendar.d;
    const QTimeZone zone = cal.zone();
    // Candidates by the dates the range touches (a day of margin either way
    // for all-day incidences seen from other zones), then exact checks.
    const QDate first = start.toTimeZone(zone).date().addDays(-1);
    const QDate last = end.toTimeZone(zone).date().addDays(1);
    const QDateTime ws(first, QTime(0, 0), zone);
    const QDateTime we(last.addDays(1), QTime(0, 0), zone);
    // A series whose occurrences all lie far from the range is not
    // expanded: the range costs what it shows, not what the calendar holds.
    constexpr qint64 margin = 2 * 86400 * qint64(1000);
    // For a range within 10 March, first is the 9th and last the 11th, so ws and we are 00:00 on
    // the 9th and the 12th, and the margin widens that to the 7th and the 14th.
    const qint64 windowStart = ws.toMSecsSinceEpoch() - margin;
    const qint64 windowEnd = we.toMSecsSinceEpoch() + margin;
    for (const DayIndex *index : {&cal.events, &cal.todos, &cal.journals}) {
        index->forEachCandidate(ws, we, first, last, [&](const Incidence::Ptr &i) {
            if (cal.accepted(i))
                d->addSingle(i, start, end);
        });
        for (const Incidence::Ptr &i : index->recurring()) {
            const DayIndex::SeriesBounds bounds = index->seriesBounds(i.data());
            if (bounds.lastEnd < windowStart || bounds.first > windowEnd)
                continue;
            if (cal.accepted(i))
                d->addSeries(cal, i, start, end);
        }
    }
    d->finish();
}

OccurrenceIterator::OccurrenceIterator(const Calendar &calendar, const Incidence::Ptr &incidence,
                                       const QDateTime &start, const QDateTime &end)
    : d(std::make_unique<OccurrenceIteratorPrivate>())
{
    if (!incidence || !start.isValid() || !end.isValid() || end < start)
        return;
    const CalendarPrivate &cal = *calendar.d;
    Incidence::List members{incidence};
    // An exception passed in is listed alone; only a series brings its exceptions along.
    if (!incidence->hasRecurrenceId()) {
        for (const Incidence::Ptr &e : calendar.instances(incidence))
            members.append(e);
    }
    for (const Incidence::Ptr &m : std::as_const(members)) {
        // The incidence asked for is listed even if accepted() would refuse it; its exceptions
        // have to pass.
        if (m != incidence && !cal.accepted(m))
            continue;
        if (m->recurs() || CalendarPrivate::standsForLater(m.data()))
            d->addSeries(cal, m, start, end);
        else
            d->addSingle(m, start, end);
    }
    d->finish();
}

OccurrenceIterator::~OccurrenceIterator() = default;

bool OccurrenceIterator::hasNext() const
{
    return d->current + 1 < d->occurrences.size();
}

void OccurrenceIterator::next()
{
    // At the last entry this does nothing, so the accessors go on returning that entry.
    if (hasNext())
        ++d->current;
}

Incidence::Ptr OccurrenceIterator::incidence() const
{
    // Checking the lower bound is enough, because next() never moves current past the last index.
    return d->current >= 0 ? d->occurrences.at(d->current).incidence : Incidence::Ptr();
}

QDateTime OccurrenceIterator::occurrenceStartDate() const
{
    return d->current >= 0 ? d->occurrences.at(d->current).start : QDateTime();
}

QDateTime OccurrenceIterator::recurrenceId() const
{
    return d->current >= 0 ? d->occurrences.at(d->current).recurrenceId : QDateTime();
}

} // namespace Chronex
