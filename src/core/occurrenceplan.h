#pragma once

#include "calendar.h"
#include "incidence.h"

#include <QDate>
#include <QDateTime>
#include <QList>

namespace Orvane {

// One place of an incidence among the shown dates.
struct PlannedOccurrence {
    // The series or, for a moved occurrence, its exception; the incidence
    // itself when it does not recur.
    Chronex::Incidence::Ptr incidence;
    // The occurrence's start in the series (the place itself when the
    // incidence does not recur).
    QDateTime recurrenceId;
    // Where it is shown, in local time: an event's start, a to-do's due
    // time (the end of the day before for one due at midnight, the start
    // of today for an overdue one), the start of the day for all-day ones.
    QDateTime start;
    // An occurrence of a series, not a single place.
    bool fromSeries = false;

    friend bool operator==(const PlannedOccurrence &, const PlannedOccurrence &) = default;
};

// Which occurrences of one incidence a view of the dates first to last
// (local days, both included) shows, with no widget involved: the agenda
// and the month view turn the entries into items.
//
// - An occurrence is in when it starts on a shown date or began before the
//   first and still lasts into it.
// - Of the occurrences that began before the first date and reach into it,
//   only the latest maxReachingIn are kept (a daily event lasting a century
//   would otherwise put thousands into the same cells).
// - Of an overdue to-do's occurrences, at most maxOverduePerDay per day up
//   to today (they all share the day's all-day cell).
// - An overdue to-do is also shown on today, once, when today is shown.
// - An event whose end lies before its start is shown at its start without
//   length; a timed to-do due at midnight belongs to the day before.
// - A to-do without due date, and an exception whose series is in the
//   calendar (its series' plan holds it), have no place.
// Dates must be valid with first <= last; otherwise the plan is empty.
struct OccurrencePlan {
    static constexpr int DefaultMaxReachingIn = 100;
    static constexpr int DefaultMaxOverduePerDay = 100;

    struct Limits {
        int maxReachingIn = DefaultMaxReachingIn;
        int maxOverduePerDay = DefaultMaxOverduePerDay;
    };

    static OccurrencePlan make(const Chronex::Calendar &calendar, const Chronex::Incidence::Ptr &incidence,
                               const QDate &first, const QDate &last, const QDate &today, Limits limits);
    static OccurrencePlan make(const Chronex::Calendar &calendar, const Chronex::Incidence::Ptr &incidence,
                               const QDate &first, const QDate &last, const QDate &today)
    {
        return make(calendar, incidence, first, last, today, Limits());
    }

    // In time order for a series; a single place, then today's place of an
    // overdue to-do.
    QList<PlannedOccurrence> occurrences;
    // Left out by the limits; a view says so in its log.
    qint64 droppedReachingIn = 0;
    qint64 droppedOverdue = 0;

    // Some entry is not an occurrence of a series.
    bool hasSinglePlace() const;
};

} // namespace Orvane
