#pragma once

#include "calendar.h"

#include <QDateTime>
#include <QList>

namespace Orvane {

// One occurrence the month grid shows: the incidence (a series or an
// exception), its start in the incidence's own zone and its start in the
// series (the recurrence id an exception for it takes).
struct MonthOccurrence {
    Chronex::Incidence::Ptr incidence;
    QDateTime start;
    QDateTime recurrenceId;
};

// Every occurrence that touches the range: those that start in it, in time
// order, then those that began earlier and last into it (multi-day events,
// to-dos due in the range that started before). Asks the calendar for the
// range only. Empty for an invalid or reversed range.
QList<MonthOccurrence> monthOccurrences(const Chronex::Calendar &calendar, const QDateTime &first,
                                        const QDateTime &last);

} // namespace Orvane
