/*
 * Turns a VTIMEZONE into a Qt zone by writing its latest standard and daylight observances as a
 * POSIX rule string, which becomes the zone id. An empty string from posixRule() means that the
 * rules do not fit. A process-wide registry, guarded by one mutex, ties each id to one TZID, so
 * fromDefinition() tries other spellings until it gets an id of its own, and find() leads from a
 * zone back to its source text.
 */
#include "customzones_p.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <cstdlib>
#include <optional>

namespace Chronex {

namespace {

struct Observance {
    icaltimetype start = icaltime_null_time();
    int offsetTo = 0;
    int rules = 0;
    bool hasDates = false;
    icalrecurrencetype rule;
    QByteArray name;
};

std::optional<Observance> latest(icalcomponent *vtimezone, icalcomponent_kind kind)
{
    std::optional<Observance> found;
    for (icalcomponent *c = icalcomponent_get_first_component(vtimezone, kind); c;
         c = icalcomponent_get_next_component(vtimezone, kind)) {
        Observance o;
        icalrecurrencetype_clear(&o.rule);
        if (icalproperty *p = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY))
            o.start = icalproperty_get_dtstart(p);
        if (icalproperty *p = icalcomponent_get_first_property(c, ICAL_TZOFFSETTO_PROPERTY))
            o.offsetTo = icalproperty_get_tzoffsetto(p);
        else
            continue;
        for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY)) {
            o.rule = icalproperty_get_rrule(p);
            ++o.rules;
        }
        o.hasDates = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY) != nullptr;
        if (icalproperty *p = icalcomponent_get_first_property(c, ICAL_TZNAME_PROPERTY))
            o.name = QByteArray(icalproperty_get_tzname(p));
        if (icaltime_is_null_time(o.start))
            continue;
        // On equal starts the first one found stays. Observances lacking DTSTART or TZOFFSETTO
        // have been passed over by now.
        if (!found || icaltime_compare(o.start, found->start) > 0)
            found = o;
    }
    return found;
}

// Recurs every year from its start on, by a rule a POSIX rule can say.
bool openYearly(const Observance &o)
{
    return o.rules == 1 && o.rule.freq == ICAL_YEARLY_RECURRENCE && o.rule.interval <= 1 && o.rule.count == 0
        && icaltime_is_null_time(o.rule.until);
}

QByteArray twoDigits(int v)
{
    return QByteArray::number(v).rightJustified(2, '0');
}

// A time of day or an offset in POSIX's h[:mm[:ss]]; form picks one of
// several spellings of the same value.
QByteArray clock(int seconds, int form)
{
    // With 7200 seconds, forms 0 to 3 give 2, 2:00, 2:00:00 and 02:00:00; from ten hours on, forms
    // 2 and 3 coincide. Seconds must not be negative.
    const int h = seconds / 3600;
    const int m = seconds % 3600 / 60;
    const int s = seconds % 60;
    QByteArray out = form == 3 ? twoDigits(h) : QByteArray::number(h);
    if (m != 0 || s != 0 || form >= 1)
        out += ':' + twoDigits(m);
    if (s != 0 || form >= 2)
        out += ':' + twoDigits(s);
    return out;
}

// POSIX counts offsets west of Greenwich.
QByteArray posixOffset(int utcOffset, int form)
{
    return (utcOffset > 0 ? "-" : "") + clock(std::abs(utcOffset), form);
}

QByteArray posixName(const QByteArray &tzname, int utcOffset)
{
    bool letters = tzname.size() >= 3;
    for (const char c : tzname)
        letters = letters && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    if (letters)
        return tzname;
    QByteArray kept;
    for (const char c : tzname) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-')
            kept += c;
    }
    // A POSIX name needs at least three characters, so too short a rest is replaced by the offset:
    // 19800 gives <+0530>.
    if (kept.size() < 3) {
        const int a = std::abs(utcOffset);
        kept = (utcOffset < 0 ? "-" : "+") + twoDigits(a / 3600);
        if (a % 3600 != 0)
            kept += twoDigits(a % 3600 / 60);
    }
    return '<' + kept + '>';
}

// The day a yearly rule changes the offset on, "Mm.w.d/time"; empty when
// a POSIX rule cannot say it.
QByteArray posixDay(const Observance &o, int form)
{
    const icalrecurrencetype &r = o.rule;
    // A POSIX day holds one month and one weekday, so lists of either, and year-day, week-number
    // or set-position parts, are refused.
    if (r.by_month[0] < 1 || r.by_month[0] > 12 || r.by_month[1] != ICAL_RECURRENCE_ARRAY_MAX
        || r.by_day[0] == ICAL_RECURRENCE_ARRAY_MAX || r.by_day[1] != ICAL_RECURRENCE_ARRAY_MAX
        || r.by_year_day[0] != ICAL_RECURRENCE_ARRAY_MAX || r.by_week_no[0] != ICAL_RECURRENCE_ARRAY_MAX
        || r.by_set_pos[0] != ICAL_RECURRENCE_ARRAY_MAX)
        return QByteArray();
    const int pos = icalrecurrencetype_day_position(r.by_day[0]);
    const int weekday = int(icalrecurrencetype_day_day_of_week(r.by_day[0])) - 1; // 0 is Sunday
    int week = 0;
    if (pos >= 1 && pos <= 4 && r.by_month_day[0] == ICAL_RECURRENCE_ARRAY_MAX) {
        week = pos;
    } else if ((pos == -1 || pos == 5) && r.by_month_day[0] == ICAL_RECURRENCE_ARRAY_MAX) {
        // In a POSIX rule week 5 means the last such weekday of the month, which is what -1 asks
        // for.
        week = 5;
    } else if (pos == 0) {
        // BYMONTHDAY=8,9,...,14;BYDAY=SU is the second Sunday.
        const int first = r.by_month_day[0];
        // Only a run of seven days starting on 1, 8, 15 or 22 matches a numbered week: 8 to 14
        // gives (8 - 1) / 7 + 1 = 2. A bare BYDAY without BYMONTHDAY fails at the second step,
        // where the end mark is not one more than the first entry.
        for (int i = 0; i < 7; ++i) {
            if (r.by_month_day[i] != first + i)
                return QByteArray();
        }
        if (r.by_month_day[7] != ICAL_RECURRENCE_ARRAY_MAX || first < 1 || (first - 1) % 7 != 0 || first > 22)
            return QByteArray();
        week = (first - 1) / 7 + 1;
    } else {
        return QByteArray();
    }
    if (weekday < 0 || weekday > 6)
        return QByteArray();
    // DTSTART is given in the wall clock before the change, which is also how POSIX counts the
    // time, so no offset is applied.
    const int at = o.start.is_date ? 0 : o.start.hour * 3600 + o.start.minute * 60 + o.start.second;
    return "M" + QByteArray::number(r.by_month[0]) + '.' + QByteArray::number(week) + '.' + QByteArray::number(weekday)
        + '/' + clock(at, form);
}

// Each of the four spellings of both times: the same zone under
// different ids, so that two TZIDs of equal rules stay two zones.
constexpr int Spellings = 16;

QByteArray posixRule(const std::optional<Observance> &standard, const std::optional<Observance> &daylight, int spelling)
{
    if (!standard)
        return QByteArray();
    const bool summerTime = daylight && openYearly(*daylight);
    if (!summerTime) {
        // A daylight time that still recurs but ends no more cannot be said.
        if (daylight && icaltime_compare(daylight->start, standard->start) > 0)
            return QByteArray();
        // Without an endless yearly daylight rule the zone has one fixed offset, such as CET-1 for
        // CET at 3600, and at most four distinct spellings.
        return posixName(standard->name, standard->offsetTo) + posixOffset(standard->offsetTo, spelling % 4);
    }
    if (!openYearly(*standard))
        return QByteArray();
    const QByteArray begins = posixDay(*daylight, spelling % 4);
    // The two times vary independently: spelling 6 writes the beginning in form 2 and the end in
    // form 1.
    const QByteArray ends = posixDay(*standard, spelling / 4 % 4);
    if (begins.isEmpty() || ends.isEmpty())
        return QByteArray();
    // Gives, for example, CET-1CEST-2,M3.5.0/2,M10.5.0/3: standard time first, then daylight time,
    // its beginning and its end.
    return posixName(standard->name, standard->offsetTo) + posixOffset(standard->offsetTo, 0)
        + posixName(daylight->name, daylight->offsetTo) + posixOffset(daylight->offsetTo, 0) + ',' + begins + ','
        + ends;
}

struct Known {
    QByteArray tzid;
    QByteArray definition;
};

QMutex &registryLock()
{
    static QMutex lock;
    return lock;
}

QHash<QByteArray, Known> &registry()
{
    static QHash<QByteArray, Known> known;
    return known;
}

} // namespace

QTimeZone CustomZones::fromDefinition(icalcomponent *vtimezone, const QByteArray &tzid, const QByteArray &definition)
{
    const std::optional<Observance> standard = latest(vtimezone, ICAL_XSTANDARD_COMPONENT);
    const std::optional<Observance> daylight = latest(vtimezone, ICAL_XDAYLIGHT_COMPONENT);
    for (int spelling = 0; spelling < Spellings; ++spelling) {
        const QByteArray id = posixRule(standard, daylight, spelling);
        // Whether the rules fit does not depend on the spelling, so another try would not help.
        if (id.isEmpty())
            return QTimeZone();
        {
            // One lock covers look-up and insertion, otherwise two threads could claim the same id
            // for different TZIDs.
            QMutexLocker locker(&registryLock());
            auto it = registry().find(id);
            // This spelling belongs to another TZID. The same TZID read again keeps its id and
            // takes over the newer definition.
            if (it != registry().end() && it->tzid != tzid)
                continue;
            if (it == registry().end())
                registry().insert(id, {tzid, definition});
            else
                it->definition = definition;
        }
        const QTimeZone zone(id);
        return zone.isValid() ? zone : QTimeZone();
    }
    return QTimeZone();
}

bool CustomZones::find(const QTimeZone &zone, QByteArray *tzid, QByteArray *definition)
{
    if (!zone.isValid())
        return false;
    QMutexLocker locker(&registryLock());
    // The zone's id is the rule string it was registered under. The outputs stay untouched when
    // nothing is found.
    const auto it = registry().constFind(zone.id());
    if (it == registry().constEnd())
        return false;
    *tzid = it->tzid;
    *definition = it->definition;
    return true;
}

} // namespace Chronex
