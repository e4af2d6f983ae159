#pragma once

#include "datelist.h"
#include "recurrencerule.h"

#include <QDateTime>
#include <QTimeZone>

#include <utility>

namespace Chronex {

class Incidence;

// An occurrence start with its UTC milliseconds, used inside the calendar
// classes: Qt recomputes those for a date-time in a zone at every
// comparison, so they are computed once and kept.
struct TimedOccurrence {
    qint64 key;
    QDateTime start;
};

// The recurrence of one incidence: its RRULEs and RDATEs minus its EXRULEs
// and EXDATEs, anchored at the incidence's start.
//
// Occurrences are computed through libical's rule iterator in the wall-clock
// time of the start's own zone and carry that zone, so a weekly 09:00 meeting
// in Europe/Berlin is at 09:00 Berlin time on both sides of a daylight-saving
// change. An all-day recurrence yields dates (at 00:00 in the start's own kind
// of time) and never moves to another date by zone conversion.
//
// Expansion is bounded: one expansion yields at most MaxOccurrences
// occurrences and never looks further than MaxYears from the start;
// reaching a bound logs a warning and returns what was found so far.
class Recurrence
{
public:
    static constexpr int MaxOccurrences = 50000;
    static constexpr int MaxYears = 1000;

    Recurrence() = default;
    // Copies the rules, never the owner.
    Recurrence(const Recurrence &other);
    Recurrence &operator=(const Recurrence &other);

    // Set by the incidence whenever its start or all-day flag changes.
    QDateTime startDateTime() const { return mStart; }
    bool allDay() const { return mAllDay; }
    void setStartDateTime(const QDateTime &start, bool allDay);

    // True when the recurrence yields anything beyond the start itself.
    bool recurs() const;

    RecurrenceRule::List rRules() const { return mRRules; }
    void addRRule(const RecurrenceRule &rule);
    void setRRules(const RecurrenceRule::List &rules);
    RecurrenceRule::List exRules() const { return mExRules; }
    void addExRule(const RecurrenceRule &rule);
    void setExRules(const RecurrenceRule::List &rules);

    DateTimeList rDateTimes() const { return mRDateTimes; }
    void addRDateTime(const QDateTime &dt);
    void setRDateTimes(const DateTimeList &list);
    // RDATEs given as periods (VALUE=PERIOD): the occurrence at a start
    // ends at the period's end instead of lasting as the incidence does.
    QList<std::pair<QDateTime, QDateTime>> rDateTimePeriods() const { return mRDatePeriods; }
    void setRDateTimePeriods(const QList<std::pair<QDateTime, QDateTime>> &periods);
    // The end of the period an RDATE at start gives; invalid when none.
    QDateTime rDateTimePeriodEnd(const QDateTime &start) const;
    DateList rDates() const { return mRDates; }
    void addRDate(const QDate &date);
    void setRDates(const DateList &list);
    DateTimeList exDateTimes() const { return mExDateTimes; }
    void addExDateTime(const QDateTime &dt);
    void setExDateTimes(const DateTimeList &list);
    DateList exDates() const { return mExDates; }
    void addExDate(const QDate &date);
    void setExDates(const DateList &list);

    // Convenience on the first RRULE (created when missing).
    RecurrenceRule defaultRRule() const { return mRRules.value(0); }
    void setFrequency(RecurrenceRule::Frequency frequency, int interval = 1);
    void setDaily(int interval) { setFrequency(RecurrenceRule::Daily, interval); }
    // days: 1 Monday ... 7 Sunday; empty means the start's weekday.
    void setWeekly(int interval, const QList<int> &days = {});
    void setMonthly(int interval) { setFrequency(RecurrenceRule::Monthly, interval); }
    void setYearly(int interval) { setFrequency(RecurrenceRule::Yearly, interval); }
    // Count of the first rule: -1 open-ended, 0 ended by a date, else the count.
    int duration() const;
    void setDuration(int count);
    // The last occurrence of the whole recurrence; invalid when open-ended.
    QDateTime endDateTime() const;
    QDate endDate() const { return endDateTime().date(); }
    // Ends every rule at end (inclusive).
    void setEndDateTime(const QDateTime &end);
    void setEndDate(const QDate &end);

    void clear();

    // Whether an occurrence starts on date in zone (the start's zone when invalid).
    bool recursOn(const QDate &date, const QTimeZone &zone = QTimeZone()) const;
    // Whether an occurrence starts exactly at dt.
    bool recursAt(const QDateTime &dt) const;
    // The first occurrence strictly after / the last strictly before dt;
    // invalid when there is none.
    QDateTime getNextDateTime(const QDateTime &dt) const;
    QDateTime getPreviousDateTime(const QDateTime &dt) const;
    // Every occurrence from start to end, both included, in time order.
    DateTimeList timesInInterval(const QDateTime &start, const QDateTime &end) const;

    bool operator==(const Recurrence &other) const;
    bool operator!=(const Recurrence &other) const { return !(*this == other); }

private:
    friend class Incidence;
    friend class IncidencePrivate;
    friend class CalendarPrivate;
    friend class OccurrenceIteratorPrivate;
    friend class Calendar;
    friend struct Suppression;
    using Occurrence = TimedOccurrence;
    using Occurrences = QList<Occurrence>;
    // The occurrences from start to end; at most limit (capped tells).
    Occurrences occurrencesIn(const QDateTime &start, const QDateTime &end, int limit, bool *capped) const;
    // timesInInterval() that stops after limit occurrences, without a warning.
    DateTimeList firstTimesInInterval(const QDateTime &start, const QDateTime &end, int limit) const;
    // Tells the owning incidence that the recurrence changed.
    void changed();

    Incidence *mOwner = nullptr;
    QDateTime mStart;
    RecurrenceRule::List mRRules;
    RecurrenceRule::List mExRules;
    DateTimeList mRDateTimes;
    QList<std::pair<QDateTime, QDateTime>> mRDatePeriods;
    DateList mRDates;
    DateTimeList mExDateTimes;
    DateList mExDates;
    bool mAllDay = false;
};

} // namespace Chronex

Q_DECLARE_TYPEINFO(Chronex::TimedOccurrence, Q_RELOCATABLE_TYPE);
