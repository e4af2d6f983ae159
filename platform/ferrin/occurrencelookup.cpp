/*
 * Finds the start of an incidence's first occurrence on a date as seen in a zone. recursOn() rules
 * out other dates first; all-day starts are then derived from the anchor and timed ones looked up
 * within the day.
 */
#include "occurrencelookup.h"

#include "systemzone.h"

namespace Ferrin {

QDateTime firstOccurrenceOn(const Chronex::Incidence &incidence, const QDate &date, const QTimeZone &zone)
{
    const QDateTime anchor = incidence.dateTime(Chronex::Incidence::RoleRecurrenceStart);
    if (!date.isValid() || !anchor.isValid() || !incidence.recursOn(date, zone)) {
        return {};
    }
    if (!incidence.recurs()) {
        return anchor;
    }
    // All-day occurrences sit at 00:00 of their dates whatever zone looks.
    if (incidence.allDay()) {
        // Copying the anchor keeps its time and zone, and only the date is replaced.
        QDateTime occurrence = anchor;
        occurrence.setDate(date);
        return occurrence;
    }
    // An invalid zone means the system's, which sets where the day begins and ends.
    const QTimeZone in = zone.isValid() ? zone : Chronex::systemZone();
    const auto times = incidence.recurrence()->timesInInterval(date.startOfDay(in), date.endOfDay(in));
    return times.isEmpty() ? QDateTime() : times.first();
}

} // namespace Ferrin
