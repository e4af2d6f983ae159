#include "recurrence.h"

#include "icalsupport_p.h"
#include "incidence.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSet>

#include <algorithm>
#include <functional>

Q_LOGGING_CATEGORY(lcChronexRecurrence, "orvane.chronex.recurrence")

namespace Chronex {

using namespace IcalSupport;

namespace {

// Wall-clock time an expansion may spend before it gives up (a guard against
// rules for which libical needs very long to find the next occurrence).
constexpr qint64 TimeBudgetMs = 3000;

qint64 key(const QDateTime &dt)
{
    return dt.toMSecsSinceEpoch();
}

// Walks one rule from the recurrence start on the start's wall clock and
// turns libical's floating times into date-times in the start's zone.
class RuleWalker
{
public:
    RuleWalker(const RecurrenceRule &rule, const QDateTime &start, bool allDay)
        : mStart(start)
        , mAllDay(allDay)
        , mHasCount(rule.count() > 0)
    {
        if (!rule.isValid() || !start.isValid())
            return;
        ensureInitialized();
        QDateTime untilWall;
        bool untilIsDate = false;
        if (rule.until().isValid()) {
            if (rule.untilIsDate()) {
                untilIsDate = allDay;
                untilWall = allDay ? QDateTime(rule.until().date(), QTime(0, 0), Qt::UTC)
                                   : QDateTime(rule.until().date(), QTime(23, 59, 59), Qt::UTC);
            } else {
                const QDateTime w = toSpecOf(rule.until(), start);
                untilIsDate = allDay;
                untilWall = QDateTime(w.date(), allDay ? QTime(0, 0) : w.time(), Qt::UTC);
            }
        }
        mStartWall = wallClock(start, allDay);
        mIt.reset(icalrecur_iterator_new(toIcal(rule, untilWall, untilIsDate), mStartWall));
        mLast = icaltime_null_time();
    }

    bool isValid() const { return bool(mIt); }

    // Moves the walk close to instant (never past it); not possible with COUNT.
    void seek(const QDateTime &instant)
    {
        if (!mIt || mHasCount || !instant.isValid())
            return;
        // A day of margin covers wall-clock ambiguity around zone changes.
        const QDateTime wall = toSpecOf(instant, mStart).addDays(-1);
        if (wall <= mStart)
            return;
        icaltimetype target = wallClock(wall, mAllDay);
        if (icalrecur_iterator_set_start(mIt.get(), target) == 0) {
            // libical refused; restart from the beginning.
            mIt.reset();
        }
    }

    // The next occurrence; invalid once the rule is exhausted or a bound is hit.
    QDateTime next(bool *capped)
    {
        if (!mIt || mDone)
            return QDateTime();
        if ((++mSteps & 0xff) == 0 && mTimer.isValid() && mTimer.elapsed() > TimeBudgetMs) {
            qCWarning(lcChronexRecurrence) << "recurrence expansion took too long; stopped at" << mSteps
                                           << "occurrences";
            *capped = true;
            mDone = true;
            return QDateTime();
        }
        if (!mTimer.isValid())
            mTimer.start();
        const icaltimetype t = icalrecur_iterator_next(mIt.get());
        if (icaltime_is_null_time(t)) {
            mDone = true;
            return QDateTime();
        }
        if (t.year > mStartWall.year + Recurrence::MaxYears || t.year > 9999) {
            mDone = true;
            return QDateTime();
        }
        if (!icaltime_is_null_time(mLast) && icaltime_compare(t, mLast) <= 0) {
            qCWarning(lcChronexRecurrence) << "recurrence rule does not advance; expansion stopped";
            *capped = true;
            mDone = true;
            return QDateTime();
        }
        mLast = t;
        const QDate date = toDate(t);
        if (!date.isValid()) {
            mDone = true;
            return QDateTime();
        }
        return makeLike(mStart, date, toTime(t));
    }

    // When the walk had to restart from the beginning (see seek()).
    bool needsReset() const { return !mIt && !mDone; }
    void reset(const RecurrenceRule &rule) { *this = RuleWalker(rule, mStart, mAllDay); }

private:
    IteratorPtr mIt;
    QDateTime mStart;
    icaltimetype mStartWall = icaltime_null_time();
    icaltimetype mLast = icaltime_null_time();
    QElapsedTimer mTimer;
    qint64 mSteps = 0;
    bool mAllDay = false;
    bool mHasCount = false;
    bool mDone = false;
};

RuleWalker makeWalker(const RecurrenceRule &rule, const QDateTime &start, bool allDay, const QDateTime &seekTo)
{
    RuleWalker w(rule, start, allDay);
    if (seekTo.isValid() && seekTo > start) {
        w.seek(seekTo);
        if (w.needsReset())
            w.reset(rule);
    }
    return w;
}

void warnCapped()
{
    qCWarning(lcChronexRecurrence) << "recurrence expansion stopped after" << Recurrence::MaxOccurrences
                                   << "occurrences";
}

} // namespace

Recurrence::Recurrence(const Recurrence &other)
    : mStart(other.mStart)
    , mRRules(other.mRRules)
    , mExRules(other.mExRules)
    , mRDateTimes(other.mRDateTimes)
    , mRDates(other.mRDates)
    , mExDateTimes(other.mExDateTimes)
    , mExDates(other.mExDates)
    , mAllDay(other.mAllDay)
{
}

Recurrence &Recurrence::operator=(const Recurrence &other)
{
    if (this == &other)
        return *this;
    mStart = other.mStart;
    mRRules = other.mRRules;
    mExRules = other.mExRules;
    mRDateTimes = other.mRDateTimes;
    mRDates = other.mRDates;
    mExDateTimes = other.mExDateTimes;
    mExDates = other.mExDates;
    mAllDay = other.mAllDay;
    changed();
    return *this;
}

void Recurrence::changed()
{
    if (mOwner)
        mOwner->updated();
}

void Recurrence::setStartDateTime(const QDateTime &start, bool allDay)
{
    if (mStart == start && mAllDay == allDay && mStart.timeSpec() == start.timeSpec()
        && (start.timeSpec() != Qt::TimeZone || mStart.timeZone() == start.timeZone()))
        return;
    mStart = start;
    mAllDay = allDay;
    changed();
}

bool Recurrence::recurs() const
{
    if (!mStart.isValid())
        return false;
    for (const RecurrenceRule &r : mRRules) {
        if (r.isValid())
            return true;
    }
    return !mRDates.isEmpty() || !mRDateTimes.isEmpty();
}

void Recurrence::addRRule(const RecurrenceRule &rule)
{
    if (!rule.isValid())
        return;
    mRRules.append(rule);
    changed();
}

void Recurrence::setRRules(const RecurrenceRule::List &rules)
{
    mRRules.clear();
    for (const RecurrenceRule &r : rules) {
        if (r.isValid())
            mRRules.append(r);
    }
    changed();
}

void Recurrence::addExRule(const RecurrenceRule &rule)
{
    if (!rule.isValid())
        return;
    mExRules.append(rule);
    changed();
}

void Recurrence::setExRules(const RecurrenceRule::List &rules)
{
    mExRules.clear();
    for (const RecurrenceRule &r : rules) {
        if (r.isValid())
            mExRules.append(r);
    }
    changed();
}

#define CHRONEX_LIST_SETTERS(Name, Type, ListType, member)    \
    void Recurrence::add##Name(const Type &value)            \
    {                                                        \
        if (!value.isValid() || member.contains(value))      \
            return;                                          \
        member.append(value);                                \
        changed();                                           \
    }                                                        \
    void Recurrence::set##Name##s(const ListType &list)      \
    {                                                        \
        member.clear();                                      \
        for (const Type &value : list) {                     \
            if (value.isValid() && !member.contains(value))  \
                member.append(value);                        \
        }                                                    \
        changed();                                           \
    }

CHRONEX_LIST_SETTERS(RDateTime, QDateTime, DateTimeList, mRDateTimes)
CHRONEX_LIST_SETTERS(RDate, QDate, DateList, mRDates)
CHRONEX_LIST_SETTERS(ExDateTime, QDateTime, DateTimeList, mExDateTimes)
CHRONEX_LIST_SETTERS(ExDate, QDate, DateList, mExDates)
#undef CHRONEX_LIST_SETTERS

void Recurrence::setFrequency(RecurrenceRule::Frequency frequency, int interval)
{
    RecurrenceRule rule(frequency, interval);
    if (!mRRules.isEmpty()) {
        const RecurrenceRule &old = mRRules.first();
        if (old.count() > 0)
            rule.setCount(old.count());
        else if (old.untilIsDate())
            rule.setUntilDate(old.until().date());
        else if (old.until().isValid())
            rule.setUntil(old.until());
        rule.setWeekStart(old.weekStart());
        mRRules[0] = rule;
    } else {
        mRRules.append(rule);
    }
    if (frequency == RecurrenceRule::None)
        mRRules.removeFirst();
    changed();
}

void Recurrence::setWeekly(int interval, const QList<int> &days)
{
    setFrequency(RecurrenceRule::Weekly, interval);
    QList<RecurrenceRule::WDayPos> byDays;
    for (int day : days) {
        if (day >= 1 && day <= 7)
            byDays.append({day, 0});
    }
    mRRules[0].setByDays(byDays);
    changed();
}

int Recurrence::duration() const
{
    if (mRRules.isEmpty())
        return 0;
    const RecurrenceRule &r = mRRules.first();
    if (r.count() > 0)
        return r.count();
    return r.until().isValid() ? 0 : -1;
}

void Recurrence::setDuration(int count)
{
    if (mRRules.isEmpty())
        return;
    if (count > 0) {
        mRRules[0].setCount(count);
    } else {
        mRRules[0].setCount(0);
        if (count < 0)
            mRRules[0].setUntil(QDateTime());
    }
    changed();
}

void Recurrence::setEndDateTime(const QDateTime &end)
{
    for (RecurrenceRule &r : mRRules) {
        if (!end.isValid()) {
            r.setUntil(QDateTime());
        } else if (mAllDay) {
            r.setUntilDate(toSpecOf(end, mStart).date());
        } else {
            r.setUntil(end.toUTC());
        }
    }
    if (end.isValid()) {
        const QDate lastDate = mAllDay ? toSpecOf(end, mStart).date() : QDate();
        mRDateTimes.removeIf([&](const QDateTime &dt) { return dt > end; });
        mRDates.removeIf([&](const QDate &d) {
            return mAllDay ? d > lastDate : makeLike(mStart, d, mStart.time()) > end;
        });
    }
    changed();
}

void Recurrence::setEndDate(const QDate &end)
{
    setEndDateTime(end.isValid() ? makeLike(mStart, end, mAllDay ? QTime(0, 0) : QTime(23, 59, 59))
                                 : QDateTime());
}

void Recurrence::clear()
{
    mRRules.clear();
    mExRules.clear();
    mRDateTimes.clear();
    mRDates.clear();
    mExDateTimes.clear();
    mExDates.clear();
    changed();
}

// --- expansion ---------------------------------------------------------------

namespace {

struct Exclusions {
    QSet<qint64> instants;
    QSet<qint64> days; // julian days on the start's wall clock
};

QDateTime rDateOccurrence(const QDateTime &start, bool allDay, const QDate &date)
{
    return makeLike(start, date, allDay ? QTime(0, 0) : start.time());
}

} // namespace

// Every occurrence starting in [from, to]; sorted, without duplicates and
// without excluded ones. limit bounds the result; capped tells whether it hit.
static DateTimeList expandWindow(const Recurrence &r, const QDateTime &from, const QDateTime &to, int limit,
                                 bool *capped)
{
    DateTimeList result;
    const QDateTime start = r.startDateTime();
    if (!start.isValid() || !from.isValid() || !to.isValid() || from > to || to < start)
        return result;
    const bool allDay = r.allDay();

    auto collectRule = [&](const RecurrenceRule &rule, DateTimeList &out, int max) {
        RuleWalker w = makeWalker(rule, start, allDay, from);
        bool hit = false;
        while (true) {
            const QDateTime dt = w.next(&hit);
            if (!dt.isValid() || dt > to)
                break;
            if (dt < from)
                continue;
            if (out.size() >= max) {
                hit = true;
                break;
            }
            out.append(dt);
        }
        if (hit)
            *capped = true;
    };

    // Sources: the start itself, every RRULE and the RDATEs.
    if (start >= from && start <= to)
        result.append(start);
    for (const RecurrenceRule &rule : r.rRules())
        collectRule(rule, result, limit + 1);
    for (const QDateTime &dt : r.rDateTimes()) {
        if (dt >= from && dt <= to)
            result.append(allDay ? rDateOccurrence(start, true, toSpecOf(dt, start).date()) : dt);
    }
    for (const QDate &d : r.rDates()) {
        const QDateTime dt = rDateOccurrence(start, allDay, d);
        if (dt >= from && dt <= to)
            result.append(dt);
    }
    if (result.isEmpty())
        return result;

    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());

    // Exclusions.
    const bool hasExclusions = !r.exDates().isEmpty() || !r.exDateTimes().isEmpty() || !r.exRules().isEmpty();
    if (hasExclusions) {
        Exclusions ex;
        for (const QDateTime &dt : r.exDateTimes()) {
            if (allDay)
                ex.days.insert(toSpecOf(dt, start).date().toJulianDay());
            else
                ex.instants.insert(key(dt));
        }
        for (const QDate &d : r.exDates())
            ex.days.insert(d.toJulianDay());
        for (const RecurrenceRule &rule : r.exRules()) {
            DateTimeList excluded;
            collectRule(rule, excluded, limit + 1);
            for (const QDateTime &dt : excluded)
                ex.instants.insert(key(dt));
        }
        result.removeIf([&](const QDateTime &dt) {
            return ex.instants.contains(key(dt)) || ex.days.contains(dt.date().toJulianDay());
        });
    }
    if (result.size() > limit) {
        result.resize(limit);
        *capped = true;
    }
    return result;
}

DateTimeList Recurrence::timesInInterval(const QDateTime &start, const QDateTime &end) const
{
    bool capped = false;
    DateTimeList list = expandWindow(*this, start, end, MaxOccurrences, &capped);
    if (capped)
        warnCapped();
    return list;
}

bool Recurrence::recursOn(const QDate &date, const QTimeZone &zone) const
{
    if (!date.isValid() || !mStart.isValid())
        return false;
    QDateTime from;
    QDateTime to;
    if (mAllDay || !zone.isValid()) {
        from = makeLike(mStart, date, QTime(0, 0));
        to = makeLike(mStart, date, QTime(23, 59, 59, 999));
    } else {
        from = QDateTime(date, QTime(0, 0), zone);
        to = QDateTime(date.addDays(1), QTime(0, 0), zone).addMSecs(-1);
    }
    if (mAllDay && zone.isValid()) {
        // An all-day occurrence is on its date everywhere.
        from = makeLike(mStart, date, QTime(0, 0));
        to = from;
    }
    bool capped = false;
    return !expandWindow(*this, from, to, 1, &capped).isEmpty();
}

bool Recurrence::recursAt(const QDateTime &dt) const
{
    if (!dt.isValid())
        return false;
    bool capped = false;
    const DateTimeList list = expandWindow(*this, dt, dt, 1, &capped);
    return !list.isEmpty() && list.first() == dt;
}

QDateTime Recurrence::getNextDateTime(const QDateTime &dt) const
{
    if (!mStart.isValid() || !dt.isValid())
        return QDateTime();
    // Look ahead in growing windows so that a sparse rule is still found,
    // without expanding far for a dense one.
    qint64 spanDays = 2;
    QDateTime from = dt.addMSecs(1);
    const QDateTime horizon = mStart.addYears(MaxYears);
    while (from <= horizon) {
        const QDateTime to = from.addDays(spanDays);
        bool capped = false;
        const DateTimeList list = expandWindow(*this, from, to, 1, &capped);
        if (!list.isEmpty())
            return list.first();
        // Nothing beyond the last possible occurrence.
        const QDateTime last = endDateTime();
        if (last.isValid() && last < to)
            return QDateTime();
        if (!recurs())
            return QDateTime();
        from = to.addMSecs(1);
        spanDays = qMin<qint64>(spanDays * 4, 366 * 8);
    }
    return QDateTime();
}

QDateTime Recurrence::getPreviousDateTime(const QDateTime &dt) const
{
    if (!mStart.isValid() || !dt.isValid() || dt <= mStart)
        return QDateTime();
    qint64 spanDays = 2;
    QDateTime to = dt.addMSecs(-1);
    while (to >= mStart) {
        QDateTime from = to.addDays(-spanDays);
        if (from < mStart)
            from = mStart;
        bool capped = false;
        const DateTimeList list = expandWindow(*this, from, to, MaxOccurrences, &capped);
        if (!list.isEmpty())
            return list.last();
        if (from == mStart)
            break;
        to = from.addMSecs(-1);
        spanDays = qMin<qint64>(spanDays * 4, 366 * 8);
    }
    return QDateTime();
}

QDateTime Recurrence::endDateTime() const
{
    if (!mStart.isValid())
        return QDateTime();
    QDateTime last = mStart;
    for (const RecurrenceRule &rule : mRRules) {
        if (rule.isOpenEnded())
            return QDateTime();
        RuleWalker w(rule, mStart, mAllDay);
        if (rule.until().isValid() && !rule.untilIsDate()) {
            // Only the end of the rule matters: start close to it.
            w.seek(rule.until().addDays(-400));
            if (w.needsReset())
                w.reset(rule);
        }
        bool capped = false;
        int n = 0;
        QDateTime dt;
        while ((dt = w.next(&capped)).isValid() && n++ < MaxOccurrences) {
            if (dt > last)
                last = dt;
        }
    }
    for (const QDateTime &dt : mRDateTimes)
        last = qMax(last, dt);
    for (const QDate &d : mRDates)
        last = qMax(last, rDateOccurrence(mStart, mAllDay, d));
    return last;
}

bool Recurrence::operator==(const Recurrence &other) const
{
    return mStart == other.mStart && mAllDay == other.mAllDay && mRRules == other.mRRules
        && mExRules == other.mExRules && mRDateTimes == other.mRDateTimes && mRDates == other.mRDates
        && mExDateTimes == other.mExDateTimes && mExDates == other.mExDates;
}

} // namespace Chronex
