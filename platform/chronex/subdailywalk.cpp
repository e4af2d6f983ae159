/*
 * Walks hourly, minutely and secondly rules with plain arithmetic on wall-clock seconds, jumping
 * over stretches that the BY parts exclude. The constructor turns the rule into bit sets that
 * filter steps and into offsets that expand a step into occurrences. next() hands out queued times
 * and calls advance() while the queue is empty; advance() looks at one step and either jumps
 * ahead, queues its occurrences or ends the walk. With dates set, occurrences shrink to their
 * days, each day once.
 */
#include "subdailywalk_p.h"

#include <algorithm>

namespace Chronex {

namespace {

constexpr qint64 SecsPerDay = 86400;
constexpr qint64 JulianDayOfEpoch = 2440588;

// C++ division truncates toward zero, which would put times before 1970 on the wrong day: -1 /
// 86400 is 0, while this gives -1.
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

qint64 ceilDiv(qint64 a, qint64 b)
{
    return -floorDiv(-a, b);
}

// The result matches the clock reading only for a date-time in UTC, the form fromWallSeconds()
// returns.
qint64 wallSeconds(const QDateTime &wall)
{
    return wall.toSecsSinceEpoch();
}

QDateTime fromWallSeconds(qint64 wall)
{
    return QDateTime::fromSecsSinceEpoch(wall, Qt::UTC);
}

// The values of a BY part that the wall clock has (BYSECOND=60 names a
// leap second, which it has not), ascending and without repeats.
QList<int> clockValues(const QList<int> &values, int limit)
{
    QList<int> result;
    for (int v : values) {
        if (v >= 0 && v < limit)
            result.append(v);
    }
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

// bitset::set() throws for a position outside N, so values must already be within range, as
// clockValues() leaves them.
template<std::size_t N> std::bitset<N> admitted(const QList<int> &values)
{
    std::bitset<N> bits;
    for (int v : values)
        bits.set(std::size_t(v));
    return bits;
}

// An absent part admits everything, but a part with only impossible values admits nothing:
// BYHOUR=24 leaves no hour, and the constructor then ends the walk.
template<std::size_t N> std::bitset<N> filter(const QList<int> &part, int limit)
{
    if (part.isEmpty())
        return std::bitset<N>().set();
    return admitted<N>(clockValues(part, limit));
}

// The first value from on that bits admits, or -1.
template<std::size_t N> int nextAdmitted(const std::bitset<N> &bits, int from)
{
    for (std::size_t v = std::size_t(qMax(0, from)); v < N; ++v) {
        if (bits.test(v))
            return int(v);
    }
    return -1;
}

// Negative days count from the end: in a month of 31 days, day 31 also matches 31 - 31 - 1 = -1.
bool inDayList(const QList<int> &days, int day, int length)
{
    return days.contains(day) || days.contains(day - length - 1);
}

} // namespace

bool SubDailyWalk::takes(const RecurrenceRule &rule, bool dates)
{
    const RecurrenceRule::Frequency f = rule.frequency();
    if (f != RecurrenceRule::Secondly && f != RecurrenceRule::Minutely && f != RecurrenceRule::Hourly)
        return false;
    if (!rule.byWeekNumbers().isEmpty())
        return false;
    // A rule without any BY part is taken only when dates are wanted.
    return dates || !rule.byDays().isEmpty() || !rule.byMonthDays().isEmpty() || !rule.byYearDays().isEmpty()
        || !rule.byMonths().isEmpty() || !rule.bySetPos().isEmpty() || !rule.byHours().isEmpty()
        || !rule.byMinutes().isEmpty() || !rule.bySeconds().isEmpty();
}

SubDailyWalk::SubDailyWalk(const RecurrenceRule &rule, const QDateTime &start, const QDateTime &from,
                           const QDateTime &until, bool dates)
    : mMonthDays(rule.byMonthDays())
    , mYearDays(rule.byYearDays())
    , mFrequency(rule.frequency())
    , mStart(wallSeconds(start))
    , mUntil(wallSeconds(until))
    , mDates(dates)
{
    if (dates) {
        // Dates cover whole days: the start moves back to 00:00:00 and the end forward to
        // 23:59:59.
        mStart = floorDiv(mStart, SecsPerDay) * SecsPerDay;
        mUntil = floorDiv(mUntil, SecsPerDay) * SecsPerDay + SecsPerDay - 1;
    }
    mLastQueued = mStart - 1;
    mStep = rule.interval();
    if (mFrequency == RecurrenceRule::Minutely)
        mStep *= 60;
    else if (mFrequency == RecurrenceRule::Hourly)
        mStep *= 3600;
    if (!takes(rule, dates) || mStep <= 0 || !start.isValid() || !until.isValid() || mUntil < mStart) {
        mDone = true;
        return;
    }
    // A counted rule has to be walked from its start, since earlier occurrences use up the count.
    // Otherwise the walk skips to the last step not after from, so next() may still return times
    // before from.
    if (rule.count() > 0)
        mRemaining = rule.count();
    else if (from.isValid() && wallSeconds(from) > mStart)
        mIndex = (wallSeconds(from) - mStart) / mStep;

    mMonths = filter<13>(rule.byMonths(), 13);
    // Months and weekdays count from 1. Clearing bit 0 lets none() below recognise a part such as
    // BYMONTH=0 that names no real month.
    mMonths.reset(0);
    if (rule.byDays().isEmpty()) {
        mWeekDays.set();
    } else {
        for (const RecurrenceRule::WDayPos &day : rule.byDays()) {
            // The position is not read here; RecurrenceGuard::satisfiable() turns down a sub-daily
            // rule that has one.
            if (day.day >= 1 && day.day <= 7)
                mWeekDays.set(std::size_t(day.day));
        }
    }
    mWeekDays.reset(0);
    mHours = filter<24>(rule.byHours(), 24);

    // Parts finer than the frequency expand each step into several
    // occurrences; the others filter the steps.
    const bool hourly = mFrequency == RecurrenceRule::Hourly;
    const bool secondly = mFrequency == RecurrenceRule::Secondly;
    const QList<int> minutes = clockValues(rule.byMinutes(), 60);
    const QList<int> seconds = clockValues(rule.bySeconds(), 60);
    // An hourly rule's minutes go into the offsets instead, so the filter stays open; testing them
    // here too would reject steps by the start's minute.
    mMinutes = hourly ? std::bitset<60>().set() : filter<60>(rule.byMinutes(), 60);
    mSeconds = secondly ? filter<60>(rule.bySeconds(), 60) : std::bitset<60>().set();
    const int startMinute = int(floorDiv(mStart, 60) - floorDiv(mStart, 3600) * 60);
    const int startSecond = int(mStart - floorDiv(mStart, 60) * 60);
    QList<qint64> set;
    if (secondly) {
        set = {0};
    } else {
        // Absent parts take the start's own value. An hourly rule with BYMINUTE=0,30 starting at
        // 09:00:15 gets the offsets 15 and 1815.
        const QList<int> setSeconds = rule.bySeconds().isEmpty() ? QList<int>{startSecond} : seconds;
        const QList<int> setMinutes = !hourly ? QList<int>{0}
            : rule.byMinutes().isEmpty()      ? QList<int>{startMinute}
                                              : minutes;
        for (int m : setMinutes) {
            for (int s : setSeconds)
                set.append(qint64(m) * 60 + s);
        }
    }
    if (rule.bySetPos().isEmpty()) {
        mOffsets = set;
    } else {
        for (int pos : rule.bySetPos()) {
            // Positions index the ascending set, negative ones from its end: with four offsets, -1
            // gives index 3. Positions outside the set are dropped.
            const qsizetype i = pos > 0 ? pos - 1 : set.size() + pos;
            if (pos != 0 && i >= 0 && i < set.size() && !mOffsets.contains(set.at(i)))
                mOffsets.append(set.at(i));
        }
        std::sort(mOffsets.begin(), mOffsets.end());
    }
    // A rule that no step can satisfy does not occur at all.
    if (mOffsets.isEmpty() || mMonths.none() || mWeekDays.none() || mHours.none() || mMinutes.none() || mSeconds.none())
        mDone = true;
}

bool SubDailyWalk::dateMatches(const QDate &date) const
{
    if (!mMonths.test(std::size_t(date.month())) || !mWeekDays.test(std::size_t(date.dayOfWeek())))
        return false;
    if (!mMonthDays.isEmpty() && !inDayList(mMonthDays, date.day(), date.daysInMonth()))
        return false;
    return mYearDays.isEmpty() || inDayList(mYearDays, date.dayOfYear(), date.daysInYear());
}

// Rounds up to the first step at or after wall, and moves at least one step so the walk cannot
// stall. With 7-hour steps from midnight, the next midnight gives ceil(86400 / 25200) = 4, which
// is 04:00.
void SubDailyWalk::moveTo(qint64 wall)
{
    mIndex = qMax(mIndex + 1, ceilDiv(wall - mStart, mStep));
}

bool SubDailyWalk::advance()
{
    // Rejected steps count too, and the tally runs across calls of next(), which bounds the search
    // for a rule that rarely or never matches.
    if (++mLooked > MaxSteps) {
        mTruncated = true;
        return false;
    }
    const qint64 step = mStart + mIndex * mStep;
    if (step > mUntil)
        return false;
    const qint64 day = floorDiv(step, SecsPerDay);
    const qint64 dayStart = day * SecsPerDay;
    const int secondOfDay = int(step - dayStart);
    const int hour = secondOfDay / 3600;
    const int minute = secondOfDay / 60 % 60;
    const int second = secondOfDay % 60;
    const qint64 hourStart = dayStart + hour * 3600;
    const qint64 minuteStart = hourStart + minute * 60;

    if (!dateMatches(QDate::fromJulianDay(day + JulianDayOfEpoch))) {
        moveTo(dayStart + SecsPerDay);
        return true;
    }
    if (!mHours.test(std::size_t(hour))) {
        // With BYHOUR=9,17, a step at 12:00 jumps toward 17:00, and one at 18:00 to the next
        // midnight. The step it lands on is tested afresh, as the interval may carry it past the
        // admitted hour.
        const int h = nextAdmitted(mHours, hour + 1);
        moveTo(h < 0 ? dayStart + SecsPerDay : dayStart + h * 3600);
        return true;
    }
    if (!mMinutes.test(std::size_t(minute))) {
        const int m = nextAdmitted(mMinutes, minute + 1);
        moveTo(m < 0 ? hourStart + 3600 : hourStart + m * 60);
        return true;
    }
    if (!mSeconds.test(std::size_t(second))) {
        const int s = nextAdmitted(mSeconds, second + 1);
        moveTo(s < 0 ? minuteStart + 60 : minuteStart + s);
        return true;
    }

    // Offsets count from the start of the hour or minute, not from the step: an hourly step at
    // 14:30 has its base at 14:00.
    const qint64 base = mFrequency == RecurrenceRule::Hourly ? hourStart
        : mFrequency == RecurrenceRule::Minutely             ? minuteStart
                                                             : step;
    for (qint64 offset : std::as_const(mOffsets)) {
        qint64 t = base + offset;
        // The first hour can hold times before the start: from 09:30 with BYMINUTE=0,45, 09:00 is
        // skipped without using up the count.
        if (t < mStart)
            continue;
        if (t > mUntil)
            return false;
        if (mDates)
            t = floorDiv(t, SecsPerDay) * SecsPerDay;
        // Several times on one day become the same date here, and this check precedes the count so
        // that a day counts once.
        if (t == mLastQueued)
            continue;
        mQueue.append(t);
        mLastQueued = t;
        if (mRemaining > 0 && --mRemaining == 0)
            return false;
    }
    // On dates the rest of a day with an occurrence adds nothing.
    if (mDates && !mQueue.isEmpty())
        moveTo(dayStart + SecsPerDay);
    else
        ++mIndex;
    return true;
}

QDateTime SubDailyWalk::next()
{
    // A false return from advance() may follow times it has just queued, so these are still handed
    // out before the invalid date-time that marks the end.
    while (mQueue.isEmpty() && !mDone) {
        if (!advance())
            mDone = true;
    }
    if (mQueue.isEmpty())
        return QDateTime();
    return fromWallSeconds(mQueue.takeFirst());
}

} // namespace Chronex
