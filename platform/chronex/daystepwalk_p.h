// Not part of the Orvane interface: private to platform/chronex, not installed.
#pragma once

#include "recurrencerule.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <bitset>

namespace Chronex {

// Walks the plainest daily and weekly rules (INTERVAL, COUNT, UNTIL, WKST,
// weekdays without a number and months) by date arithmetic. They
// are most of what calendars hold, and libical spends most of an expansion
// on them in calendar-field computations it needs only for the richer
// parts. The occurrences are libical's: a weekly rule yields the named days
// of every interval-th week counted from the start's week (weeks begin on
// WKST), none before the start, and the start only when the rule names its
// day; a daily rule's weekdays and either rule's months leave days out;
// COUNT counts what the walk yields.
class DayStepWalk
{
public:
    // Whether rule is walked here rather than by libical.
    static bool takes(const RecurrenceRule &rule);

    // Occurrences of rule from start up to until, both on the wall clock
    // (with dates, until's date is the last one). A valid from lets the walk
    // begin at the last step on or before it; it may yield earlier
    // occurrences too.
    DayStepWalk(const RecurrenceRule &rule, const QDateTime &start, const QDateTime &from, const QDateTime &until,
                bool dates);

    // The next occurrence on the wall clock; false once the walk is over.
    bool next(QDate *date, QTime *time);

private:
    bool admits(qint64 day) const;
    // Moves to the next day the interval allows.
    void step();
    static int dayOfWeek(qint64 julianDay);

    std::bitset<8> mWeekDays; // 1 = Monday ... 7 = Sunday
    std::bitset<13> mMonths; // none: every month
    QTime mTime;
    qint64 mStartDay = 0;
    qint64 mLastDay = -1; // the last day the walk may yield
    qint64 mDay = 0; // the day the walk looks at next
    qint64 mWeekEnd = 0; // weekly: the first day after mDay's week
    qint64 mStride = 1; // days from one step (day or week) to the next
    int mRemaining = -1; // occurrences the count still allows; -1 no count
    bool mWeekly = false;
};

} // namespace Chronex
