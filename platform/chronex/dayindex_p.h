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

#include <limits>

namespace Chronex {

// Incidences of one kind by the days they touch. Timed incidences are keyed
// by their UTC days, all-day ones by their dates; spans longer than
// LongSpanDays and recurring incidences are kept in lists of their own.
//
// The index holds the calendar's shared pointers themselves, so that a
// query hands out what it found without looking each one up again in the
// calendar's entries (in a large calendar every such look-up is a cache
// miss).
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

    Keys insert(const Incidence::Ptr &incidence, const QDateTime &start, const QDateTime &end, bool recurring)
    {
        const Keys keys = keysFor(*incidence, start, end, recurring);
        insert(incidence, keys);
        return keys;
    }
    // Where insert() keeps an incidence of that span: worked out from the
    // incidence alone, so also on another thread, before it is inserted.
    static Keys keysFor(const Incidence &incidence, const QDateTime &start, const QDateTime &end, bool recurring);
    // Keeps incidence where keys, from keysFor() on it as it is, say.
    void insert(const Incidence::Ptr &incidence, const Keys &keys);
    void remove(Incidence *incidence, const Keys &keys);

    // Calls fn(const Incidence::Ptr &) once for every candidate for the UTC
    // instants [from, to) and the dates [firstDate, lastDate]; the caller
    // checks each exactly.
    template<typename Fn>
    void forEachCandidate(const QDateTime &from, const QDateTime &to, const QDate &firstDate, const QDate &lastDate,
                          Fn &&fn) const
    {
        collect(mTimed, utcJulianDay(from), utcJulianDay(to), fn);
        collect(mAllDay, firstDate.toJulianDay(), lastDate.toJulianDay(), fn);
        for (const Incidence::Ptr &i : mLong)
            fn(i);
    }
    const QHash<Incidence *, Incidence::Ptr> &recurring() const { return mRecurring; }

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
    const QHash<Incidence *, Incidence::Ptr> &undated() const { return mUndated; }

private:
    // One incidence on one day, with the first day it is kept under: a
    // query meets a span of several days once, on the first of its days it
    // asks for, without a set to remove the repeats.
    struct Slot {
        Incidence::Ptr incidence;
        qint64 firstDay;
    };
    using Days = QMap<qint64, QList<Slot>>;

    static qint64 utcJulianDay(const QDateTime &dt);
    static void addTo(Days &map, qint64 first, qint64 last, const Incidence::Ptr &incidence);
    static void removeFrom(Days &map, qint64 first, qint64 last, Incidence *incidence);
    template<typename Fn> static void collect(const Days &map, qint64 first, qint64 last, Fn &fn)
    {
        for (auto it = map.lowerBound(first); it != map.end() && it.key() <= last; ++it) {
            for (const Slot &slot : it.value()) {
                if (slot.firstDay >= it.key() || it.key() == first)
                    fn(slot.incidence);
            }
        }
    }

    Days mTimed;
    Days mAllDay;
    QHash<Incidence *, Incidence::Ptr> mLong;
    QHash<Incidence *, Incidence::Ptr> mRecurring;
    mutable QHash<const Incidence *, SeriesBounds> mSeriesBounds;
    QHash<Incidence *, Incidence::Ptr> mUndated;
};

} // namespace Chronex
