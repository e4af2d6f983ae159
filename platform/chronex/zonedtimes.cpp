/*
 * Turns a wall-clock reading into a zoned date-time, by a cached offset where one fits and through
 * IcalSupport::zonedTime() otherwise. Results of the slow way go to learn(), which may store the
 * stretch around them for later calls.
 */
#include "zonedtimes_p.h"

#include "icalsupport_p.h"

namespace Chronex {

QDateTime ZonedTimes::make(const QDate &date, const QTime &time, const QTimeZone &zone)
{
    if (date.isValid() && time.isValid()) {
        // The reading is taken as UTC, so subtracting the offset gives the instant: 12:00 at
        // offset 3600 is 11:00 UTC.
        const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
        for (const Stretch &s : std::as_const(mStretches)) {
            const qint64 utc = wall - s.offset * 1000LL;
            if (utc - s.begin >= Margin && s.end - utc > Margin && s.zone == zone) {
                QDateTime dt = QDateTime::fromMSecsSinceEpoch(utc, zone);
                // A zone that reports another offset for this instant sends the reading the slow
                // way.
                if (dt.offsetFromUtc() == s.offset)
                    return dt;
                break;
            }
        }
    }
    const QDateTime dt = IcalSupport::zonedTime(date, time, zone);
    learn(dt, zone);
    return dt;
}

void ZonedTimes::learn(const QDateTime &dt, const QTimeZone &zone)
{
    if (!dt.isValid() || !zone.hasTransitions())
        return;
    const qint64 at = dt.toMSecsSinceEpoch();
    for (const Stretch &s : std::as_const(mStretches)) {
        if (at >= s.begin && at < s.end && s.zone == zone)
            return;
    }
    // previousTransition() looks strictly before its argument; the added millisecond includes a
    // transition exactly at dt.
    const QTimeZone::OffsetData before = zone.previousTransition(dt.addMSecs(1));
    const QTimeZone::OffsetData after = zone.nextTransition(dt);
    // A stretch is stored only when its opening transition agrees with the offset dt really has.
    if (before.atUtc.isValid() && before.offsetFromUtc != dt.offsetFromUtc())
        return;
    mStretches.append({zone, before.atUtc.isValid() ? before.atUtc.toMSecsSinceEpoch() : -Unbounded,
                       after.atUtc.isValid() ? after.atUtc.toMSecsSinceEpoch() : Unbounded, dt.offsetFromUtc()});
}

} // namespace Chronex
