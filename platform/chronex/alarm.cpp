/*
 * Keeps an alarm's trigger in one of three forms, an absolute time or an offset from start or end,
 * told apart by the validity of mTime and by mEndRelative.
 */
#include "alarm.h"

namespace Chronex {

void Alarm::setTime(const QDateTime &time)
{
    mTime = time;
    mEndRelative = false;
}

void Alarm::setStartOffset(const Duration &offset)
{
    // The time has to become invalid: hasStartOffset() is false as long as a valid one is there.
    mTime = QDateTime();
    mOffset = offset;
    mEndRelative = false;
}

void Alarm::setEndOffset(const Duration &offset)
{
    mTime = QDateTime();
    mOffset = offset;
    mEndRelative = true;
}

void Alarm::setRepetition(int count, const Duration &snooze)
{
    mRepeatCount = qMax(0, count);
    mSnooze = snooze;
}

bool Alarm::operator==(const Alarm &other) const
{
    return CustomProperties::operator==(other) && mTime == other.mTime && mOffset == other.mOffset
        && mSnooze == other.mSnooze && mText == other.mText && mPreserved == other.mPreserved
        && mRepeatCount == other.mRepeatCount && mType == other.mType && mEnabled == other.mEnabled
        && mEndRelative == other.mEndRelative;
}

} // namespace Chronex
