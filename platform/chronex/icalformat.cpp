#include "icalformat.h"

namespace Chronex {

bool ICalFormat::fromString(Calendar *, const QString &) { return false; }
Incidence::List ICalFormat::fromStringToIncidences(const QString &) { return {}; }
Incidence::Ptr ICalFormat::readIncidence(const QString &) { return {}; }
QString ICalFormat::toString(const Calendar *) { return {}; }
QString ICalFormat::toString(const Incidence::List &) { return {}; }
QString ICalFormat::toICalString(const Incidence::Ptr &) { return {}; }

} // namespace Chronex
