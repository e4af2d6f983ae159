#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace Ferrin::Stringify {

// The offset of a zone from UTC as "+05:30", "-03:00" or "+00:00", now
// (TalClock) or at a given moment, so a zone with daylight saving shows the
// offset in force then. Seconds are added ("+00:17:30") only for historic
// offsets that have them. An invalid zone gives an empty text.
QString tzUTCOffsetStr(const QTimeZone &zone);
QString tzUTCOffsetStr(const QTimeZone &zone, const QDateTime &at);

} // namespace Ferrin::Stringify
