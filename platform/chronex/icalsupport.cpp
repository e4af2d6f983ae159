/*
 * Translates between Qt's date and time values, libical's C structs, and RecurrenceRule and
 * Duration. The zone helpers all branch on a QDateTime's time spec, and local time is taken in
 * systemZone(). Values go out to libical as bare wall-clock fields, to which a zone is attached
 * separately, and come back through toDate() and toTime(). Recurrence rules are mapped part by
 * part, with one helper pair for the number lists and another for the weekday numbering. The
 * conversions keep no state; only ensureInitialized() changes a setting, and that is global to
 * libical.
 */
#include "icalsupport_p.h"

#include "systemzone.h"

#include <utility>

namespace Chronex {
namespace IcalSupport {

void ensureInitialized()
{
    // A function-local static runs its initializer once, even when several threads arrive
    // together. With the setting off, libical records an error and carries on instead of aborting
    // the process on malformed input.
    static const bool done = [] {
        icalerror_set_errors_are_fatal(0);
        return true;
    }();
    Q_UNUSED(done);
}

QTimeZone zoneOf(const QDateTime &dt)
{
    switch (dt.timeSpec()) {
    case Qt::TimeZone:
        return dt.timeZone();
    case Qt::UTC:
        return QTimeZone::utc();
    case Qt::OffsetFromUTC:
        return QTimeZone(dt.offsetFromUtc());
    case Qt::LocalTime:
        break;
    }
    return systemZone();
}

// The instant stays the same and only its representation changes; makeLike() is the counterpart
// that keeps the clock reading instead.
QDateTime convertedLike(const QDateTime &dt, const QDateTime &like)
{
    switch (like.timeSpec()) {
    case Qt::TimeZone:
        return dt.toTimeZone(like.timeZone());
    case Qt::UTC:
        return dt.toUTC();
    case Qt::OffsetFromUTC:
        return dt.toOffsetFromUtc(like.offsetFromUtc());
    case Qt::LocalTime:
        break;
    }
    return dt.toLocalTime();
}

namespace {
// Resolves a wall time that the clocks jump over by applying the offset in force a day earlier,
// which moves it past the gap by the gap's length. With a jump from +1 to +2 at 02:00, 02:30 less
// one hour is 01:30 UTC, which the zone shows as 03:30.
QDateTime skippedTime(const QDate &date, const QTime &time, const QTimeZone &zone)
{
    const QDateTime wall(date, time, Qt::UTC);
    const int offsetBefore = zone.offsetFromUtc(wall.addDays(-1));
    return QDateTime::fromMSecsSinceEpoch(wall.addSecs(-offsetBefore).toMSecsSinceEpoch(), zone);
}
} // namespace

QDateTime zonedTime(const QDate &date, const QTime &time, const QTimeZone &zone)
{
    QDateTime dt(date, time, zone);
    // The parts are checked one by one so that only a skipped time is repaired; an invalid date,
    // time or zone still gives an invalid result.
    if (!dt.isValid() && date.isValid() && time.isValid() && zone.isValid())
        dt = skippedTime(date, time, zone);
    return dt;
}

QDateTime localTime(const QDate &date, const QTime &time)
{
    QDateTime dt(date, time, Qt::LocalTime);
    // skippedTime() returns a value tied to a named zone; toLocalTime() restores the Qt::LocalTime
    // spec that callers branch on.
    if (!dt.isValid() && date.isValid() && time.isValid())
        dt = skippedTime(date, time, systemZone()).toLocalTime();
    return dt;
}

QDateTime makeLike(const QDateTime &like, const QDate &date, const QTime &time)
{
    switch (like.timeSpec()) {
    case Qt::TimeZone:
        return zonedTime(date, time, like.timeZone());
    case Qt::UTC:
        // UTC and fixed offsets have no skipped hours, so these two cases need no repair.
        return QDateTime(date, time, Qt::UTC);
    case Qt::OffsetFromUTC:
        return QDateTime(date, time, Qt::OffsetFromUTC, like.offsetFromUtc());
    case Qt::LocalTime:
        break;
    }
    return localTime(date, time);
}

// The zone of dt is dropped: the result is floating until the caller sets one. For a date the time
// fields stay zero.
icaltimetype wallClock(const QDateTime &dt, bool isDate)
{
    icaltimetype t = icaltime_null_time();
    const QDate d = dt.date();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    if (isDate) {
        t.is_date = 1;
    } else {
        const QTime tm = dt.time();
        t.hour = tm.hour();
        t.minute = tm.minute();
        t.second = tm.second();
    }
    return t;
}

icalvalue *newTimeValue(const icaltimetype &t)
{
    // Later years are passed as iCalendar text instead of as a struct. The caller owns the value
    // returned in either case.
    if (t.year <= LastStoredYear)
        return t.is_date ? icalvalue_new_date(t) : icalvalue_new_datetime(t);
    return icalvalue_new_from_string(t.is_date ? ICAL_DATE_VALUE : ICAL_DATETIME_VALUE, icaltime_as_ical_string(t));
}

// A null time has month and day 0 and so gives an invalid QDate.
QDate toDate(const icaltimetype &t)
{
    return QDate(t.year, t.month, t.day);
}

QTime toTime(const icaltimetype &t)
{
    if (t.is_date)
        return QTime(0, 0);
    // libical allows a leap second (60); Qt does not.
    return QTime(t.hour, t.minute, qMin(t.second, 59));
}

namespace {
template<std::size_t N> void fillShorts(short (&target)[N], const QList<int> &values)
{
    std::size_t i = 0;
    for (int v : values) {
        // One slot is held back for the end mark, so surplus values are dropped. An empty list
        // puts the mark first, which libical reads as an absent part.
        if (i + 1 >= N)
            break;
        target[i++] = short(v);
    }
    target[i] = ICAL_RECURRENCE_ARRAY_MAX;
}

// libical's parser fills a part to the array's last slot when the text has
// more values than the part can hold (repeats: the array has room for every
// distinct value and an end mark); the rule keeps no more than fillShorts
// can give back, so what it reads is what it writes.
template<std::size_t N> QList<int> readShorts(const short (&source)[N])
{
    QList<int> values;
    for (std::size_t i = 0; i + 1 < N && source[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        values.append(source[i]);
    return values;
}

// Searched in both directions, so each value may appear only once per column; one that is not
// listed turns into no recurrence.
const std::pair<RecurrenceRule::Frequency, icalrecurrencetype_frequency> frequencies[] = {
    {RecurrenceRule::None, ICAL_NO_RECURRENCE},           {RecurrenceRule::Secondly, ICAL_SECONDLY_RECURRENCE},
    {RecurrenceRule::Minutely, ICAL_MINUTELY_RECURRENCE}, {RecurrenceRule::Hourly, ICAL_HOURLY_RECURRENCE},
    {RecurrenceRule::Daily, ICAL_DAILY_RECURRENCE},       {RecurrenceRule::Weekly, ICAL_WEEKLY_RECURRENCE},
    {RecurrenceRule::Monthly, ICAL_MONTHLY_RECURRENCE},   {RecurrenceRule::Yearly, ICAL_YEARLY_RECURRENCE},
};

icalrecurrencetype_frequency toIcal(RecurrenceRule::Frequency f)
{
    for (const auto &entry : frequencies) {
        if (entry.first == f)
            return entry.second;
    }
    return ICAL_NO_RECURRENCE;
}

RecurrenceRule::Frequency fromIcal(icalrecurrencetype_frequency f)
{
    for (const auto &entry : frequencies) {
        if (entry.second == f)
            return entry.first;
    }
    return RecurrenceRule::None;
}

// Our weekdays are 1 Monday ... 7 Sunday; libical's 1 Sunday ... 7 Saturday.
int toIcalWeekday(int day)
{
    return day % 7 + 1;
}

int fromIcalWeekday(int day)
{
    // Sunday (1) becomes 7 and Monday (2) becomes 1, undoing toIcalWeekday().
    return day == ICAL_SUNDAY_WEEKDAY ? 7 : day - 1;
}
} // namespace

// A valid untilWall takes precedence over the rule's own end and is written without a zone.
icalrecurrencetype toIcal(const RecurrenceRule &rule, const QDateTime &untilWall, bool untilIsDate)
{
    icalrecurrencetype r;
    icalrecurrencetype_clear(&r);
    r.freq = toIcal(rule.frequency());
    // The field is a short: an unbounded 40000 would wrap to a negative interval, here it becomes
    // 32767.
    r.interval = short(qBound(1, rule.interval(), 32767));
    r.count = rule.count();
    r.week_start = icalrecurrencetype_weekday(toIcalWeekday(qBound(1, rule.weekStart(), 7)));
    if (untilWall.isValid()) {
        r.until = wallClock(untilWall, untilIsDate);
    } else if (rule.until().isValid()) {
        if (rule.untilIsDate()) {
            r.until = wallClock(rule.until(), true);
        } else {
            r.until = wallClock(rule.until().toUTC(), false);
            // Without the zone the end would be written as a floating time, lacking the Z suffix.
            r.until.zone = icaltimezone_get_utc_timezone();
        }
    }
    QList<int> days;
    for (const RecurrenceRule::WDayPos &wd : rule.byDays()) {
        // The sign covers the whole number: the last Friday (pos -1, dow 6) is -14, the second
        // Monday (pos 2, dow 2) is 18, and a plain Monday is 2.
        const int dow = toIcalWeekday(qBound(1, wd.day, 7));
        // libical encodes the position and the weekday in one number.
        days.append(wd.pos < 0 ? -(-wd.pos * 8 + dow) : wd.pos * 8 + dow);
    }
    fillShorts(r.by_day, days);
    fillShorts(r.by_second, rule.bySeconds());
    fillShorts(r.by_minute, rule.byMinutes());
    fillShorts(r.by_hour, rule.byHours());
    fillShorts(r.by_month_day, rule.byMonthDays());
    fillShorts(r.by_year_day, rule.byYearDays());
    fillShorts(r.by_week_no, rule.byWeekNumbers());
    fillShorts(r.by_month, rule.byMonths());
    fillShorts(r.by_set_pos, rule.bySetPos());
    return r;
}

RecurrenceRule fromIcal(const icalrecurrencetype &recur)
{
    RecurrenceRule rule(fromIcal(recur.freq), recur.interval);
    if (recur.count > 0)
        rule.setCount(recur.count);
    if (!icaltime_is_null_time(recur.until)) {
        if (recur.until.is_date) {
            rule.setUntilDate(toDate(recur.until));
        } else {
            // A floating UNTIL is read as UTC; callers fix it up when they
            // know the start's zone.
            rule.setUntil(QDateTime(toDate(recur.until), toTime(recur.until), Qt::UTC));
        }
    }
    if (recur.week_start != ICAL_NO_WEEKDAY)
        rule.setWeekStart(fromIcalWeekday(recur.week_start));
    QList<RecurrenceRule::WDayPos> days;
    for (int v : readShorts(recur.by_day)) {
        RecurrenceRule::WDayPos wd;
        // The reverse of the encoding in toIcal(): -14 gives weekday 6, our Friday, and position
        // -1.
        wd.day = fromIcalWeekday(icalrecurrencetype_day_day_of_week(short(v)));
        wd.pos = icalrecurrencetype_day_position(short(v));
        days.append(wd);
    }
    rule.setByDays(days);
    rule.setBySeconds(readShorts(recur.by_second));
    rule.setByMinutes(readShorts(recur.by_minute));
    rule.setByHours(readShorts(recur.by_hour));
    rule.setByMonthDays(readShorts(recur.by_month_day));
    rule.setByYearDays(readShorts(recur.by_year_day));
    rule.setByWeekNumbers(readShorts(recur.by_week_no));
    rule.setByMonths(readShorts(recur.by_month));
    rule.setBySetPos(readShorts(recur.by_set_pos));
    return rule;
}

Duration toDuration(const icaldurationtype &d)
{
    const int sign = d.is_neg ? -1 : 1;
    // Whole days and weeks stay a count of days, while any time part turns everything into
    // seconds: P1W is 7 days, P1DT1H is 90000 seconds.
    if (d.hours == 0 && d.minutes == 0 && d.seconds == 0)
        return Duration(sign * int(d.weeks * 7 + d.days), Duration::Days);
    // The fields are unsigned, so the sum is cast to int before the sign is applied.
    return Duration(sign * int((d.weeks * 7 + d.days) * 86400 + d.hours * 3600 + d.minutes * 60 + d.seconds));
}

icaldurationtype fromDuration(const Duration &d)
{
    icaldurationtype r = icaldurationtype_null_duration();
    const qint64 v = d.value();
    // The struct holds magnitudes only, with the sign kept apart; 90061 seconds, of either sign,
    // split into 1 day, 1 hour, 1 minute and 1 second.
    r.is_neg = v < 0;
    const qint64 a = qAbs(v);
    if (d.isDaily()) {
        r.days = uint(a);
    } else {
        r.days = uint(a / 86400);
        r.hours = uint((a % 86400) / 3600);
        r.minutes = uint((a % 3600) / 60);
        r.seconds = uint(a % 60);
    }
    return r;
}

QString fromUtf8(const char *text)
{
    // A null pointer gives a null QString.
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace IcalSupport
} // namespace Chronex
