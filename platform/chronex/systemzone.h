#pragma once

#include <QTimeZone>

namespace Chronex {

// The system's time zone, as QTimeZone::systemTimeZone() gives it, looked
// up at most once a second on each thread. Qt finds the system's zone by
// reading the zone file's status each time it is asked, which costs a few
// microseconds, paid per item shown where every item asks; a change of the
// system's zone while the application runs is still seen within a second.
QTimeZone systemZone();

} // namespace Chronex
