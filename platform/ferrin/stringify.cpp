/*
 * Formats a zone's UTC offset as signed text; the one-argument form passes the TalClock time to
 * the other, which also falls back to it for an invalid moment.
 */
#include "stringify.h"

#include "talclock.h"

namespace Ferrin::Stringify {

QString tzUTCOffsetStr(const QTimeZone &zone)
{
    return tzUTCOffsetStr(zone, TalClock::now());
}

QString tzUTCOffsetStr(const QTimeZone &zone, const QDateTime &at)
{
    if (!zone.isValid()) {
        return {};
    }
    const int offset = zone.offsetFromUtc(at.isValid() ? at : TalClock::now());
    // The sign is split off so that division sees no negative number: -12600 seconds gives 3 hours
    // and 30 minutes, hence "-03:30".
    const int magnitude = offset < 0 ? -offset : offset;
    const int hours = magnitude / 3600;
    const int minutes = magnitude / 60 % 60;
    const int seconds = magnitude % 60;
    QString text = QStringLiteral("%1%2:%3")
                       .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                       .arg(hours, 2, 10, QLatin1Char('0'))
                       .arg(minutes, 2, 10, QLatin1Char('0'));
    if (seconds) {
        text += QStringLiteral(":%1").arg(seconds, 2, 10, QLatin1Char('0'));
    }
    return text;
}

} // namespace Ferrin::Stringify
