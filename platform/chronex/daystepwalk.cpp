#include "daystepwalk_p.h"

#include <algorithm>

namespace Chronex {

namespace {

// The last year an iCalendar date can name.
constexpr int LastYear = 9999;

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

int DayStepWalk::dayOfWeek(qint64 julianDay)
{
    // Julian day 0 was a Monday.
    return int(((julianDay % 7) + 7) % 7) + 1;
}

bool DayStepWalk::takes(const RecurrenceRule &rule)
{
    const RecurrenceRule::Frequency f = rule.frequency();
    if (f != RecurrenceRule::Daily && f != RecurrenceRule::Weekly)
        return false;
    if (!rule.byMonthDays().isEmpty() || !rule.byYearDays().isEmpty() || !rule.byWeekNumbers().isEmpty()
        || !rule.bySetPos().isEmpty() || !rule.byHours().isEmpty() || !rule.byMinutes().isEmpty()
        || !rule.bySeconds().isEmpty())
        return false;
    const QList<int> months = rule.byMonths();
    const QList<RecurrenceRule::WDayPos> days = rule.byDays();
    return std::all_of(months.begin(), months.end(), [](int m) { return m >= 1 && m <= 12; })
        && std::all_of(days.begin(), days.end(),
                       [](const RecurrenceRule::WDayPos &d) { return d.pos == 0 && d.day >= 1 && d.day <= 7; });
}

DayStepWalk::DayStepWalk(const RecurrenceRule &rule, const QDateTime &start, const QDateTime &from,
                         const QDateTime &until, bool dates)
    : mTime(dates ? QTime(0, 0) : start.time())
    , mWeekly(rule.frequency() == RecurrenceRule::Weekly)
{
    if (!takes(rule) || !start.isValid() || !until.isValid())
        return;
    mStartDay = start.date().toJulianDay();
    // The last day whose occurrence is not after until.
    qint64 last = until.date().toJulianDay();
    if (!dates && until.time() < mTime)
        --last;
    mLastDay = std::min(last, QDate(LastYear, 12, 31).toJulianDay());
    if (rule.count() > 0)
        mRemaining = rule.count();
    const qint64 interval = std::max(1, rule.interval());
    for (int m : rule.byMonths())
        mMonths.set(m);
    const QList<RecurrenceRule::WDayPos> days = rule.byDays();
    for (const auto &d : days)
        mWeekDays.set(d.day);
    if (days.isEmpty() && mWeekly)
        mWeekDays.set(dayOfWeek(mStartDay));
    else if (days.isEmpty())
        mWeekDays.set();
    // With a part that leaves steps out, what a seek skips is not known
    // without looking: a counted walk then goes from the start.
    const bool seeks = from.isValid() && (mRemaining < 0 || (mMonths.none() && (mWeekly || days.isEmpty())));

    if (!mWeekly) {
        mStride = interval;
        mDay = mStartDay;
        if (seeks) {
            const qint64 steps = std::max<qint64>(0, floorDiv(from.date().toJulianDay() - mStartDay, interval));
            mDay += steps * interval;
            if (mRemaining > 0)
                mRemaining = int(std::max<qint64>(0, mRemaining - steps));
        }
        return;
    }

    const int weekStart = std::clamp(rule.weekStart(), 1, 7);
    const auto weekOf = [weekStart](qint64 day) { return day - (dayOfWeek(day) - weekStart + 7) % 7; };
    mStride = 7 * interval;
    const qint64 firstWeek = weekOf(mStartDay);
    qint64 week = firstWeek;
    if (seeks) {
        const qint64 weeks = std::max<qint64>(0, floorDiv(weekOf(from.date().toJulianDay()) - firstWeek, mStride));
        if (weeks > 0 && mRemaining > 0) {
            // What the skipped weeks yield: the first from the start's day
            // on, every other one whole.
            qint64 inFirst = 0;
            for (qint64 d = mStartDay; d < firstWeek + 7; ++d)
                inFirst += admits(d);
            const qint64 skipped = inFirst + (weeks - 1) * qint64(mWeekDays.count());
            mRemaining = int(std::max<qint64>(0, mRemaining - skipped));
        }
        week += weeks * mStride;
    }
    mDay = std::max(week, mStartDay);
    mWeekEnd = week + 7;
}

bool DayStepWalk::admits(qint64 day) const
{
    return mWeekDays[dayOfWeek(day)] && (mMonths.none() || mMonths[QDate::fromJulianDay(day).month()]);
}

void DayStepWalk::step()
{
    // Daily: the next interval-th day. Weekly: the next day of the week,
    // and after its last day the first of the interval-th week on.
    if (!mWeekly) {
        mDay += mStride;
    } else if (++mDay == mWeekEnd) {
        mDay = mWeekEnd - 7 + mStride;
        mWeekEnd = mDay + 7;
    }
}

bool DayStepWalk::next(QDate *date, QTime *time)
{
    if (mRemaining == 0)
        return false;
    while (mDay <= mLastDay && !admits(mDay))
        step();
    if (mDay > mLastDay)
        return false;
    *date = QDate::fromJulianDay(mDay);
    *time = mTime;
    if (mRemaining > 0)
        --mRemaining;
    step();
    return true;
}

} // namespace Chronex
