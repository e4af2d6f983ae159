// Not part of the Orvane interface: private to platform/chronex, not installed.
#pragma once

// Not part of the library's interface: the reader's cache of zone offsets.

#include <QDateTime>
#include <QList>
#include <QTimeZone>

#include <limits>

namespace Chronex {

// Zoned date-times from wall-clock readings. Qt finds the offset of a wall
// clock by consulting the zone data several times, at microseconds each;
// from an instant it consults it once. Between two transitions of a zone
// the offset is fixed, so a reading that lies well inside such a stretch is
// its wall clock less that offset. The stretches are learnt from readings
// made the slow way; readings near a transition always take the slow way.
class ZonedTimes
{
public:
    QDateTime make(const QDate &date, const QTime &time, const QTimeZone &zone);

private:
    // Further from a transition than any change of offset: no other reading
    // of the wall clock exists.
    static constexpr qint64 Margin = 2 * 86400 * 1000LL;
    static constexpr qint64 Unbounded = std::numeric_limits<qint64>::max() / 4;

    struct Stretch {
        QTimeZone zone;
        qint64 begin; // UTC milliseconds of the transitions around it
        qint64 end;
        int offset;
    };
    void learn(const QDateTime &dt, const QTimeZone &zone);

    QList<Stretch> mStretches;
};

} // namespace Chronex
