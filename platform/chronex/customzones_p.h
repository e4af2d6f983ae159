// Not part of the Orvane interface: private to platform/chronex, not installed.
#pragma once

// Not part of the library's interface: time zones known only from a
// file's VTIMEZONE, private to this folder.

#include <libical/ical.h>

#include <QByteArray>
#include <QTimeZone>

namespace Chronex {

// A VTIMEZONE whose TZID no zone database knows ("Office Time", a vendor's
// name) becomes a Qt zone made from its own rules, written as a POSIX zone
// rule that Qt reads as a zone id. Times in it keep their wall clock, a
// series expands by its summer-time rules, and the writer, given the zone,
// finds the TZID and the definition again (process-wide: the zone outlives
// the reading). Only the definition's latest observances count; one whose
// rules a POSIX rule cannot say (several in one year, changes by date)
// gives no zone.
class CustomZones
{
public:
    // The zone of a VTIMEZONE (definition is its text as read); invalid when
    // its rules cannot be said that way.
    static QTimeZone fromDefinition(icalcomponent *vtimezone, const QByteArray &tzid, const QByteArray &definition);
    // The TZID and definition a zone made here was read with; false for any
    // other zone.
    static bool find(const QTimeZone &zone, QByteArray *tzid, QByteArray *definition);
};

} // namespace Chronex
