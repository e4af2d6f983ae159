// Not part of the Orvane interface: private to platform/chronex, not installed.
#pragma once

#include "recurrencerule.h"

#include <QDateTime>
#include <QList>

#include <bitset>

namespace Chronex {

// Walks a secondly, minutely or hourly rule with BY parts on the wall clock
// (floating date-times held as UTC), one interval at a time from the start.
// libical gets such rules wrong: it moves the first step to the rule's first
// BYHOUR (BYMINUTE) without keeping the interval's phase, so every later
// step is off; it expands BYHOUR of an hourly rule and BYMINUTE of a
// minutely one instead of filtering the steps by them; and it steps through
// every second or minute of the days a date part leaves out, which takes
// seconds for a rule that occurs once a year. On dates (an all-day
// start) it steps a hidden time from midnight and stalls at the second step
// on one date. Here a step that a part leaves out moves on to the first step
// of the next day, hour, minute or second the part admits; on dates the
// steps go from midnight of the start's date and each date with a step is
// one occurrence.
class SubDailyWalk
{
public:
    // Whether rule is walked here, on dates or times, rather than by
    // libical (which also refuses some, such as BYWEEKNO outside a yearly
    // rule).
    static bool takes(const RecurrenceRule &rule, bool dates);

    // Occurrences of rule from start up to until, both on the wall clock.
    // Without COUNT, a valid from lets the walk begin at the last step
    // before it; it may yield earlier occurrences too. With dates the
    // occurrences are at midnight of their dates, and until's date is the
    // last one.
    SubDailyWalk(const RecurrenceRule &rule, const QDateTime &start, const QDateTime &from, const QDateTime &until,
                 bool dates);

    // The next occurrence on the wall clock; invalid once the walk is over.
    QDateTime next();
    // Whether the walk ended at its bound on steps looked at rather than at
    // until or at the end of the count.
    bool truncated() const { return mTruncated; }

    // At most this many steps are looked at in one walk.
    static constexpr qint64 MaxSteps = 250000;

private:
    bool dateMatches(const QDate &date) const;
    // Looks at the current step: queues its occurrences or moves the walk
    // on. False once the walk is over (what it queued still counts).
    bool advance();
    void moveTo(qint64 wall);

    QList<int> mMonthDays;
    QList<int> mYearDays;
    // Offsets from the first second of a step's hour (hourly), minute
    // (minutely) or from the step (secondly) of the occurrences one step
    // yields, ascending, after BYSETPOS.
    QList<qint64> mOffsets;
    QList<qint64> mQueue;
    // What each part admits; all when the rule has no such part, or when
    // the part expands a step rather than filtering it.
    std::bitset<13> mMonths;
    std::bitset<8> mWeekDays;
    std::bitset<24> mHours;
    std::bitset<60> mMinutes;
    std::bitset<60> mSeconds;
    RecurrenceRule::Frequency mFrequency = RecurrenceRule::None;
    qint64 mStart = 0; // wall-clock seconds since the epoch
    qint64 mUntil = 0;
    qint64 mStep = 0;
    qint64 mIndex = 0; // the current step, counted from the start
    qint64 mLooked = 0;
    qint64 mLastQueued = 0;
    int mRemaining = -1; // occurrences the count still allows; -1 no count
    bool mDates = false;
    bool mDone = false;
    bool mTruncated = false;
};

} // namespace Chronex
