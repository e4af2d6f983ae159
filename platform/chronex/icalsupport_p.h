// Not part of the Orvane interface: private to platform/chronex, not installed.
#pragma once

// Not part of the library's interface: libical support shared by the
// iCalendar reader and writer and the recurrence code, private to this
// folder. Never include it (or another header that includes libical) from a
// public header.

#include "alarm.h"
#include "attendee.h"
#include "duration.h"
#include "incidence.h"
#include "recurrencerule.h"

#include <libical/ical.h>

#include <QByteArrayView>
#include <QDateTime>
#include <QLoggingCategory>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcChronexFormat)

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

// Our own properties and parameters in written files.
inline constexpr char SpliceName[] = "X-CHRONEX-SPLICE";
inline constexpr char RichTextParameter[] = "X-CHRONEX-RICHTEXT";
inline constexpr char AlarmEnabledName[] = "X-CHRONEX-ENABLED";
inline constexpr char RecurrenceDueName[] = "X-CHRONEX-RECURRENCE-DUE";

// Two-way maps between libical's enumerations and ours; the first entry is
// what an unlisted value maps to.
template<typename A, typename B, std::size_t N> B mapTo(const std::pair<A, B> (&table)[N], A value)
{
    for (const auto &entry : table) {
        if (entry.first == value)
            return entry.second;
    }
    return table[0].second;
}

template<typename A, typename B, std::size_t N> A mapFrom(const std::pair<A, B> (&table)[N], B value)
{
    for (const auto &entry : table) {
        if (entry.second == value)
            return entry.first;
    }
    return table[0].first;
}

inline const std::pair<icalparameter_partstat, Attendee::PartStat> partStats[] = {
    {ICAL_PARTSTAT_NEEDSACTION, Attendee::NeedsAction}, {ICAL_PARTSTAT_ACCEPTED, Attendee::Accepted},
    {ICAL_PARTSTAT_DECLINED, Attendee::Declined},       {ICAL_PARTSTAT_TENTATIVE, Attendee::Tentative},
    {ICAL_PARTSTAT_DELEGATED, Attendee::Delegated},     {ICAL_PARTSTAT_COMPLETED, Attendee::Completed},
    {ICAL_PARTSTAT_INPROCESS, Attendee::InProcess},     {ICAL_PARTSTAT_NONE, Attendee::None},
};

inline const std::pair<icalparameter_role, Attendee::Role> roles[] = {
    {ICAL_ROLE_REQPARTICIPANT, Attendee::ReqParticipant},
    {ICAL_ROLE_CHAIR, Attendee::Chair},
    {ICAL_ROLE_OPTPARTICIPANT, Attendee::OptParticipant},
    {ICAL_ROLE_NONPARTICIPANT, Attendee::NonParticipant},
};

inline const std::pair<icalproperty_action, Alarm::Type> actions[] = {
    {ICAL_ACTION_DISPLAY, Alarm::Display},
    {ICAL_ACTION_AUDIO, Alarm::Audio},
    {ICAL_ACTION_EMAIL, Alarm::Email},
    {ICAL_ACTION_PROCEDURE, Alarm::Procedure},
};

inline const std::pair<icalproperty_status, Incidence::Status> statuses[] = {
    {ICAL_STATUS_NONE, Incidence::StatusNone},
    {ICAL_STATUS_TENTATIVE, Incidence::StatusTentative},
    {ICAL_STATUS_CONFIRMED, Incidence::StatusConfirmed},
    {ICAL_STATUS_COMPLETED, Incidence::StatusCompleted},
    {ICAL_STATUS_NEEDSACTION, Incidence::StatusNeedsAction},
    {ICAL_STATUS_CANCELLED, Incidence::StatusCanceled},
    {ICAL_STATUS_INPROCESS, Incidence::StatusInProcess},
    {ICAL_STATUS_DRAFT, Incidence::StatusDraft},
    {ICAL_STATUS_FINAL, Incidence::StatusFinal},
};

Duration toDuration(const icaldurationtype &d);
icaldurationtype fromDuration(const Duration &d);

} // namespace IcalSupport
} // namespace Chronex
