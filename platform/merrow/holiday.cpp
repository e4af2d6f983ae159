/*
 * Holds one holiday as plain values: the constructor stores its arguments as given, so valid dates
 * in the right order and a known category are up to its caller, and the accessors return them
 * unchanged.
 */
#include "holiday.h"

namespace Merrow {

Holiday::Holiday(const QString &name, const QDate &observedStart, const QDate &observedEnd, const QString &category,
                 DayType dayType)
    : mName(name)
    , mObservedStart(observedStart)
    , mObservedEnd(observedEnd)
    , mCategory(category)
    , mDayType(dayType)
{
}

QString Holiday::name() const
{
    return mName;
}

QDate Holiday::observedStartDate() const
{
    return mObservedStart;
}

QDate Holiday::observedEndDate() const
{
    return mObservedEnd;
}

QString Holiday::category() const
{
    return mCategory;
}

Holiday::DayType Holiday::dayType() const
{
    return mDayType;
}

} // namespace Merrow
