/*
 * Keeps a signed count of seconds or days, so that moving a date by days follows the calendar
 * instead of elapsed time.
 */
#include "duration.h"

#include <QTimeZone>

#include <climits>

namespace Chronex {

Duration::Duration(int value, Type type)
    : mValue(value)
    , mType(type)
{
}

Duration::Duration(const QDateTime &start, const QDateTime &end, Type type)
    : mType(type)
{
    if (!start.isValid() || !end.isValid())
        return;
    if (type == Days) {
        // Both dates must be read in start's zone: from 10 May 23:00 at UTC+2 to 10 May 22:30 UTC
        // is 1 day, as the end is 11 May 00:30 there.
        const QDateTime e =
            start.timeSpec() == Qt::TimeZone ? end.toTimeZone(start.timeZone()) : end.toTimeSpec(start.timeSpec());
        mValue = int(start.date().daysTo(e.date()));
    } else {
        // Clamped, since a span beyond about 68 years in seconds overflows an int.
        mValue = int(qBound(qint64(INT_MIN), start.secsTo(end), qint64(INT_MAX)));
    }
}

qint64 Duration::asSeconds() const
{
    return mType == Days ? qint64(mValue) * 86400 : qint64(mValue);
}

int Duration::asDays() const
{
    return mType == Days ? mValue : mValue / 86400;
}

QDateTime Duration::end(const QDateTime &start) const
{
    return mType == Days ? start.addDays(mValue) : start.addSecs(mValue);
}

Duration Duration::operator-() const
{
    return Duration(-mValue, mType);
}

bool Duration::operator==(const Duration &other) const
{
    return mValue == other.mValue && mType == other.mType;
}

} // namespace Chronex
