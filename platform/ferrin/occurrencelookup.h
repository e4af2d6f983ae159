#pragma once

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include "incidence.h"

namespace Ferrin {

// The recurrence start (see Incidence::RoleRecurrenceStart) of the first
// occurrence of incidence that starts on date in zone; invalid when none
// does. A non-recurring incidence has its one occurrence.
QDateTime firstOccurrenceOn(const Chronex::Incidence &incidence, const QDate &date, const QTimeZone &zone);

} // namespace Ferrin
