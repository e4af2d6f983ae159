// Not part of the Orvane interface: private to platform/chronex, not installed.
#pragma once

// Not part of the library's interface: the calendar's index of incidences
// by day, private to this folder.

#include "incidence.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>

#include <limits>

namespace Chronex {

// Incidences of one kind by the days they touch. Timed incidences are keyed
// by their UTC days, all-day ones by their dates; spans longer than
// LongSpanDays and recurring incidences are kept in lists of their own.
class DayIndex
{
public:
    static constexpr int LongSpanDays = 400;

    struct Keys {
        qint64 first = 0;
        qint64 last = -1;
        bool allDay = false;
        enum Where { None, Days, Long, Recurring, Undated } where = None;
    };

    Keys insert(Incidence *incidence, const QDateTime &start, const QDateTime &end, bool recurring);
    void remove(Incidence *incidence, const Keys &keys);

    // Every candidate for the UTC instants [from, to) and the dates
    // [firstDate, lastDate]; the caller checks each exactly.
    void candidates(const QDateTime &from, const QDateTime &to, const QDate &firstDate, const QDate &lastDate,
                    QSet<Incidence *> *out) const;
    const QSet<Incidence *> &recurring() const { return mRecurring; }

    // When the occurrences of a recurring incidence can lie, in UTC
    // milliseconds: from the earliest of its start and its extra dates to
    // the end of its last occurrence (the extremes when there is no bound
    // that way). Worked out on first use and kept until the incidence is
    // indexed again, so a query skips a series that ended or begins far
    // from it without expanding it.
    struct SeriesBounds {
        qint64 first = std::numeric_limits<qint64>::min();
        qint64 lastEnd = std::numeric_limits<qint64>::max();
    };
    SeriesBounds seriesBounds(const Incidence *incidence) const;
    const QSet<Incidence *> &undated() const { return mUndated; }

private:
    static void addTo(QMap<qint64, QList<Incidence *>> &map, qint64 first, qint64 last, Incidence *incidence);
    static void removeFrom(QMap<qint64, QList<Incidence *>> &map, qint64 first, qint64 last, Incidence *incidence);
    static void collect(const QMap<qint64, QList<Incidence *>> &map, qint64 first, qint64 last, QSet<Incidence *> *out);

    QMap<qint64, QList<Incidence *>> mTimed;
    QMap<qint64, QList<Incidence *>> mAllDay;
    QSet<Incidence *> mLong;
    QSet<Incidence *> mRecurring;
    mutable QHash<const Incidence *, SeriesBounds> mSeriesBounds;
    QSet<Incidence *> mUndated;
};

} // namespace Chronex
