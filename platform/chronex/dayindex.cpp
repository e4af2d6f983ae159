/*
 * Files each incidence by its span, as judged by keysFor(): under its days when timed or all-day,
 * or in a hash when long, recurring or undated. The keys name both the container and the day
 * range, so remove() must get the keys used for inserting, even if the dates have changed since;
 * other keys would leave entries behind. seriesBounds() fills a cache that insert() and remove()
 * clear for a recurring incidence, so a changed series has to be indexed again.
 */
#include "dayindex_p.h"

#include "recurrence.h"

#include <algorithm>

namespace Chronex {

// The UTC date's Julian day, without making the UTC date-time: a calendar
// of many entries is indexed with fewer allocations.
qint64 DayIndex::utcJulianDay(const QDateTime &dt)
{
    constexpr qint64 dayMs = 86400 * 1000LL;
    constexpr qint64 julianDayOfEpoch = 2440588;
    const qint64 ms = dt.toMSecsSinceEpoch();
    // Rounds down before the epoch as well: -1 ms gives day 2440587, while plain division would
    // give 2440588, a day late.
    return (ms >= 0 ? ms / dayMs : (ms - dayMs + 1) / dayMs) + julianDayOfEpoch;
}

DayIndex::Keys DayIndex::keysFor(const Incidence &incidence, const QDateTime &start, const QDateTime &end,
                                 bool recurring)
{
    Keys k;
    if (recurring) {
        k.where = Keys::Recurring;
        return k;
    }
    if (!start.isValid()) {
        k.where = Keys::Undated;
        return k;
    }
    k.allDay = incidence.allDay();
    if (k.allDay) {
        k.first = start.date().toJulianDay();
        k.last = end.isValid() ? end.date().toJulianDay() : k.first;
    } else {
        k.first = utcJulianDay(start);
        k.last = end.isValid() ? utcJulianDay(end) : k.first;
    }
    // An end before the start counts as a single day, so addTo() files at least one slot.
    if (k.last < k.first)
        k.last = k.first;
    // Each day touched costs a slot. A difference of 400 days, 401 slots, is still filed by day;
    // 401 goes to the long ones.
    k.where = k.last - k.first > LongSpanDays ? Keys::Long : Keys::Days;
    return k;
}

void DayIndex::insert(const Incidence::Ptr &incidence, const Keys &keys)
{
    switch (keys.where) {
    case Keys::Recurring:
        mRecurring.insert(incidence.data(), incidence);
        mSeriesBounds.remove(incidence.data());
        break;
    case Keys::Undated:
        mUndated.insert(incidence.data(), incidence);
        break;
    case Keys::Long:
        mLong.insert(incidence.data(), incidence);
        break;
    case Keys::Days:
        addTo(keys.allDay ? mAllDay : mTimed, keys.first, keys.last, incidence);
        break;
    case Keys::None:
        break;
    }
}

void DayIndex::remove(Incidence *incidence, const Keys &keys)
{
    switch (keys.where) {
    case Keys::Recurring:
        mRecurring.remove(incidence);
        // The cache is keyed by address, so a leftover entry could be taken for a new incidence
        // placed there later.
        mSeriesBounds.remove(incidence);
        break;
    case Keys::Undated:
        mUndated.remove(incidence);
        break;
    case Keys::Long:
        mLong.remove(incidence);
        break;
    case Keys::Days:
        removeFrom(keys.allDay ? mAllDay : mTimed, keys.first, keys.last, incidence);
        break;
    case Keys::None:
        break;
    }
}

DayIndex::SeriesBounds DayIndex::seriesBounds(const Incidence *incidence) const
{
    const auto known = mSeriesBounds.constFind(incidence);
    if (known != mSeriesBounds.cend()) {
        return *known;
    }
    SeriesBounds bounds;
    // An exception standing for later occurrences has no rules of its own.
    if (incidence->recurs()) {
        const Recurrence *recurrence = incidence->recurrence();
        QDateTime first = recurrence->startDateTime();
        for (const QDateTime &dt : recurrence->rDateTimes()) {
            first = std::min(first, dt);
        }
        for (const auto &period : recurrence->rDateTimePeriods()) {
            first = std::min(first, period.first);
        }
        for (const QDate &date : recurrence->rDates()) {
            // Midnight is the earliest a date can begin, so the bound errs towards too early.
            first = std::min(first, QDateTime(date, QTime(0, 0), first.timeZone()));
        }
        if (first.isValid()) {
            bounds.first = first.toMSecsSinceEpoch();
        }
        // A count the expansion cannot reach leaves the series open.
        bool counted = true;
        for (const RecurrenceRule &rule : recurrence->rRules()) {
            counted = counted && rule.count() < Recurrence::MaxOccurrences;
        }
        // Without a valid last occurrence lastEnd stays at its maximum and the series never counts
        // as ended.
        const QDateTime last = counted ? recurrence->endDateTime() : QDateTime();
        if (last.isValid()) {
            QDateTime end = incidence->endDateForStart(last);
            // Periods bring their own end, which may lie past that of the last occurrence.
            for (const auto &period : recurrence->rDateTimePeriods()) {
                end = std::max(end, period.second);
            }
            bounds.lastEnd = std::max(last, end).toMSecsSinceEpoch();
        }
    }
    mSeriesBounds.insert(incidence, bounds);
    return bounds;
}

void DayIndex::addTo(Days &map, qint64 first, qint64 last, const Incidence::Ptr &incidence)
{
    // A span of days 10 to 12 gets three slots with first day 10; a query for 11 to 12 then takes
    // it on 11 and skips it on 12.
    for (qint64 day = first; day <= last; ++day)
        map[day].append({incidence, first});
}

void DayIndex::removeFrom(Days &map, qint64 first, qint64 last, Incidence *incidence)
{
    for (qint64 day = first; day <= last; ++day) {
        auto it = map.find(day);
        if (it == map.end())
            continue;
        const auto slot =
            std::find_if(it->cbegin(), it->cend(), [incidence](const Slot &s) { return s.incidence.data() == incidence; });
        if (slot != it->cend())
            it->erase(slot);
        // Empty days are dropped so that queries do not walk over them.
        if (it->isEmpty())
            map.erase(it);
    }
}

} // namespace Chronex
