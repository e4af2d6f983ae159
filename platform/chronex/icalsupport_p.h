#pragma once

// Private to this folder: the only place besides the .cpp files that sees
// libical. Never include it from a public header.

#include "recurrencerule.h"

#include <libical/ical.h>

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <memory>

namespace Chronex {
namespace IcalSupport {

struct ComponentDeleter {
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
struct PropertyDeleter {
    void operator()(icalproperty *p) const { icalproperty_free(p); }
};
struct IteratorDeleter {
    void operator()(icalrecur_iterator *i) const { icalrecur_iterator_free(i); }
};
struct MallocDeleter {
    void operator()(char *s) const { icalmemory_free_buffer(s); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentDeleter>;
using PropertyPtr = std::unique_ptr<icalproperty, PropertyDeleter>;
using IteratorPtr = std::unique_ptr<icalrecur_iterator, IteratorDeleter>;
using OwnedString = std::unique_ptr<char, MallocDeleter>;

// Makes libical report errors instead of aborting; call before any use.
void ensureInitialized();

// The zone a date-time's wall clock is read in.
QTimeZone zoneOf(const QDateTime &dt);
// dt converted to the kind of time like has: UTC, a fixed offset, local
// time or like's own zone.
QDateTime convertedLike(const QDateTime &dt, const QDateTime &like);
// A date-time on the given wall clock, of the same kind of time as like.
QDateTime makeLike(const QDateTime &like, const QDate &date, const QTime &time);
// The wall-clock time in zone, or in local time; one that a change of
// offset skips (02:30 on the day summer time begins) is read with the
// offset in force before the change, which moves it forward by the gap.
QDateTime zonedTime(const QDate &date, const QTime &time, const QTimeZone &zone);
QDateTime localTime(const QDate &date, const QTime &time);

// A floating libical time with dt's wall-clock fields (a date when isDate).
icaltimetype wallClock(const QDateTime &dt, bool isDate);
QDate toDate(const icaltimetype &t);
QTime toTime(const icaltimetype &t);
// libical reads times after this year but stores them as 00000000.
constexpr int LastStoredYear = 3000;
// A DATE or DATE-TIME value of t; one after LastStoredYear goes in as text.
icalvalue *newTimeValue(const icaltimetype &t);

// Rule conversion. untilWall, when valid, replaces the rule's UNTIL by that
// wall-clock value (the iterator compares floating times).
icalrecurrencetype toIcal(const RecurrenceRule &rule, const QDateTime &untilWall = QDateTime(),
                          bool untilIsDate = false);
RecurrenceRule fromIcal(const icalrecurrencetype &recur);

QString fromUtf8(const char *text);

} // namespace IcalSupport
} // namespace Chronex
