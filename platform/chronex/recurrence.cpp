/*
 * Expands a series' start, rules and extra dates into occurrences, and edits those parts.
 * RuleWalker turns one rule into date-times; expandWindowIn() merges them with the start and the
 * RDATEs, drops duplicates and takes out exclusions. expandWindow() checks the bounds first and
 * puts those of all-day series on dates. The range, day and backward queries go through it, while
 * getNextDateTime() and the COUNT part of endDateTime() walk the rules directly. A walk stopped by
 * its step or time bound sets a capped flag, which the caller must clear beforehand. Setters end
 * in changed(), which tells the owner.
 */
#include "recurrence.h"

#include "daystepwalk_p.h"
#include "icalsupport_p.h"
#include "incidence.h"
#include "recurrenceguard_p.h"
#include "subdailywalk_p.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>

Q_LOGGING_CATEGORY(lcChronexRecurrence, "orvane.chronex.recurrence")

namespace Chronex {

using namespace IcalSupport;

namespace {

// Wall-clock time one walk may spend before it gives up (a last guard; the
// step bound below is what normally stops a sparse rule).
constexpr qint64 TimeBudgetMs = 3000;
// libical finds the next occurrence of a sub-daily rule by stepping through
// every second / minute / hour in between; a walk never lets it step more.
constexpr qint64 MaxScanSteps = 250000;

// An instant in milliseconds, so that occurrences held in different zones can be sorted and
// compared. Times before 1970 give negative keys.
qint64 key(const QDateTime &dt)
{
    return dt.toMSecsSinceEpoch();
}

// Wall-clock arithmetic is done on floating values held as UTC date-times.
QDateTime floating(const QDateTime &dt)
{
    return QDateTime(dt.date(), dt.time(), Qt::UTC);
}

// Returns 0 for daily and longer frequencies, which the walker reads as "not sub-daily". Every 90
// minutes gives 5400. The cast to qint64 comes before the multiplication, so a large interval
// cannot overflow int.
qint64 stepSeconds(const RecurrenceRule &rule)
{
    switch (rule.frequency()) {
    case RecurrenceRule::Secondly:
        return rule.interval();
    case RecurrenceRule::Minutely:
        return qint64(rule.interval()) * 60;
    case RecurrenceRule::Hourly:
        return qint64(rule.interval()) * 3600;
    default:
        break;
    }
    return 0;
}

// Walks one rule on the start's wall clock over a window and turns libical's
// floating times into date-times in the start's zone.
class RuleWalker
{
public:
    // from and to bound the occurrences the caller wants (from may be
    // invalid: from the start on); the walk may yield earlier ones too.
    RuleWalker(const RecurrenceRule &rule, const QDateTime &start, bool allDay, const QDateTime &from,
               const QDateTime &to)
        : mStart(start)
        , mAllDay(allDay)
    {
        // An early return from here on leaves no walk set, and next() then gives an invalid
        // date-time at once. Invalid input, a rule the guard turns away and an empty window all
        // end this way.
        if (!rule.isValid() || !start.isValid())
            return;
        ensureInitialized();
        const QDateTime startWall = floating(start);
        if (!RecurrenceGuard::admits(rule, startWall))
            return;

        // The rule's own end, on the wall clock.
        QDateTime untilWall;
        // An UNTIL given as a date takes in that whole day: up to 23:59:59 for a timed series,
        // 00:00 for an all-day one. An UNTIL with a time is first moved to the start's zone,
        // because the walk compares wall clocks.
        if (rule.until().isValid()) {
            if (rule.untilIsDate())
                untilWall = QDateTime(rule.until().date(), allDay ? QTime(0, 0) : QTime(23, 59, 59), Qt::UTC);
            else
                untilWall = floating(convertedLike(rule.until(), start));
            if (allDay)
                untilWall.setTime(QTime(0, 0));
        }
        // The window's end bounds libical's search as well; a day of margin
        // covers wall-clock shifts around zone changes.
        QDateTime windowEnd =
            to.isValid() ? floating(convertedLike(to, start)).addDays(1) : startWall.addYears(Recurrence::MaxYears);
        if (windowEnd > startWall.addYears(Recurrence::MaxYears))
            windowEnd = startWall.addYears(Recurrence::MaxYears);
        // From here untilWall is the earlier of the rule's end and the window's end, so even an
        // open-ended rule has an upper bound.
        if (!untilWall.isValid() || windowEnd < untilWall)
            untilWall = windowEnd;
        if (untilWall < startWall)
            return;

        QDateTime anchor = startWall;
        // The lower bound gets a day of margin as well. Occurrences that come out too early are
        // dropped by the callers, which compare instants.
        const QDateTime fromWall = from.isValid() ? floating(convertedLike(from, start)).addDays(-1) : QDateTime();
        const qint64 step = stepSeconds(rule);
        const bool counted = rule.count() > 0;
        mStartYear = start.date().year();
        // Sub-daily rules with BY parts, and any on dates, libical walks
        // out of phase or not at all (see SubDailyWalk).
        if (SubDailyWalk::takes(rule, allDay)) {
            mOwn = std::make_unique<SubDailyWalk>(rule, startWall, fromWall, untilWall, allDay);
            return;
        }
        if (DayStepWalk::takes(rule)) {
            mDays = std::make_unique<DayStepWalk>(rule, startWall, fromWall, untilWall, allDay);
            return;
        }
        if (step > 0) {
            // libical's own seek misplaces sub-daily rules; moving the anchor
            // by whole steps gives the same occurrences (not with COUNT,
            // which counts from the real start).
            if (!counted && fromWall.isValid() && fromWall > startWall) {
                // The division rounds down, so the anchor lands at or before fromWall and stays in
                // phase. Every 90 minutes from 08:00 with fromWall at 12:00: 14400 / 5400 = 2
                // steps, anchor 11:00.
                const qint64 k = startWall.secsTo(fromWall) / step;
                anchor = startWall.addSecs(k * step);
            }
            // The search is cut to a shorter window, and mTruncated makes the end of the walk
            // count as a bound that was hit. For a rule of every minute, 250000 steps are about
            // 173 days.
            if (anchor.secsTo(untilWall) / step > MaxScanSteps) {
                untilWall = anchor.addSecs(MaxScanSteps * step);
                mTruncated = true;
            }
        }
        if (untilWall < anchor)
            return;

        RecurrenceRule bounded = rule;
        bounded.setCount(0);
        icalrecurrencetype r = toIcal(bounded, untilWall, allDay);
        r.count = rule.count();
        mIt.reset(icalrecur_iterator_new(r, wallClock(anchor, allDay)));
        if (!mIt) {
            RecurrenceGuard::refused(rule, startWall);
            return;
        }
        // Seeking saves walking years of earlier occurrences. It is left out with COUNT, which has
        // to count from the real start. If libical refuses the seek, a fresh iterator replaces
        // this one and walks from the series' start: slower, with the same occurrences in the
        // window.
        if (step == 0 && !counted && fromWall.isValid() && fromWall > startWall) {
            if (icalrecur_iterator_set_start(mIt.get(), wallClock(fromWall, allDay)) == 0)
                mIt.reset(icalrecur_iterator_new(r, wallClock(anchor, allDay)));
        }
    }

    // The next occurrence; invalid once the walk is over. Sets capped when
    // it ended at a bound rather than at the end of the rule or window.
    QDateTime next(bool *capped, qint64 *key = nullptr)
    {
        while (true) {
            QDateTime dt = nextOnWallClock(capped);
            if (!dt.isValid())
                return dt;
            // The wall-clock times a clock change skips move forward by the
            // gap, onto times the rule has anyway (02:00 and 02:30 become
            // 03:00 and 03:30): each instant comes once, in order.
            const qint64 k = dt.toMSecsSinceEpoch();
            // Half-hourly across a gap from 02:00 to 03:00: 02:00 and 02:30 come out as 03:00 and
            // 03:30, then the rule's own 03:00 and 03:30 arrive with keys that are not larger and
            // are dropped. Callers rely on this rising order to stop early.
            if (mYielded && k <= mLastKey)
                continue;
            mYielded = true;
            mLastKey = k;
            if (key)
                *key = k;
            return dt;
        }
    }

private:
    QDateTime nextOnWallClock(bool *capped)
    {
        if ((!mIt && !mOwn && !mDays) || mDone)
            return QDateTime();
        // The budget runs from the first call, not from construction. The clock is read on every
        // 256th later call, which keeps the check cheap but lets a walk overrun the budget by some
        // steps.
        if (!mTimer.isValid())
            mTimer.start();
        else if ((++mSteps & 0xff) == 0 && mTimer.elapsed() > TimeBudgetMs) {
            qCWarning(lcChronexRecurrence) << "recurrence expansion took too long; stopped";
            return finish(capped, true);
        }
        if (mDays) {
            QDate date;
            QTime time;
            if (!mDays->next(&date, &time))
                return finish(capped, false);
            return makeLike(mStart, date, time);
        }
        if (mOwn) {
            const QDateTime wall = mOwn->next();
            if (!wall.isValid()) {
                if (mOwn->truncated())
                    qCWarning(lcChronexRecurrence) << "sub-daily recurrence expanded over a shortened window only";
                return finish(capped, mOwn->truncated());
            }
            return makeLike(mStart, wall.date(), wall.time());
        }
        const icaltimetype t = icalrecur_iterator_next(mIt.get());
        if (icaltime_is_null_time(t)) {
            if (mTruncated)
                qCWarning(lcChronexRecurrence) << "sub-daily recurrence expanded over a shortened window only";
            return finish(capped, mTruncated);
        }
        // Running past MaxYears counts as the normal end of the walk, so capped is left alone.
        if (t.year > mStartYear + Recurrence::MaxYears || t.year > 9999)
            return finish(capped, false);
        // A time equal to or before the last one means the iterator is stuck or going back.
        // Without this check next() would skip such times as repeats and could loop until the time
        // budget ran out.
        if (!icaltime_is_null_time(mLast) && icaltime_compare(t, mLast) <= 0) {
            qCWarning(lcChronexRecurrence) << "recurrence rule does not advance; expansion stopped";
            return finish(capped, true);
        }
        mLast = t;
        const QDate date = toDate(t);
        if (!date.isValid())
            return finish(capped, false);
        return makeLike(mStart, date, toTime(t));
    }

    // Ends the walk for good: mDone makes later calls return an invalid date-time. capped is set
    // to true here but not reset, so one flag can serve several walks.
    QDateTime finish(bool *capped, bool hitBound)
    {
        mDone = true;
        if (hitBound)
            *capped = true;
        return QDateTime();
    }

    // At most one of these three is set. nextOnWallClock() asks mDays first, then mOwn, then
    // libical.
    IteratorPtr mIt;
    std::unique_ptr<SubDailyWalk> mOwn;
    std::unique_ptr<DayStepWalk> mDays;
    QDateTime mStart;
    icaltimetype mLast = icaltime_null_time();
    QElapsedTimer mTimer;
    qint64 mSteps = 0;
    // Means nothing until mYielded is set. Testing the key alone would drop occurrences before
    // 1970, whose keys are below 0.
    qint64 mLastKey = 0;
    int mStartYear = 0;
    bool mAllDay = false;
    bool mTruncated = false;
    bool mDone = false;
    bool mYielded = false;
};

void warnCapped()
{
    qCWarning(lcChronexRecurrence) << "recurrence expansion stopped after" << Recurrence::MaxOccurrences
                                   << "occurrences";
}

} // namespace

// mOwner is left out on purpose of the list: changes to the copy must not be reported to the owner
// of the original.
Recurrence::Recurrence(const Recurrence &other)
    : mStart(other.mStart)
    , mRRules(other.mRRules)
    , mExRules(other.mExRules)
    , mRDateTimes(other.mRDateTimes)
    , mRDatePeriods(other.mRDatePeriods)
    , mRDates(other.mRDates)
    , mExDateTimes(other.mExDateTimes)
    , mExDates(other.mExDates)
    , mAllDay(other.mAllDay)
{
}

// Keeps this object's own mOwner and notifies it. Assigning an object to itself changes nothing
// and notifies nobody.
Recurrence &Recurrence::operator=(const Recurrence &other)
{
    if (this == &other)
        return *this;
    mStart = other.mStart;
    mRRules = other.mRRules;
    mExRules = other.mExRules;
    mRDateTimes = other.mRDateTimes;
    mRDatePeriods = other.mRDatePeriods;
    mRDates = other.mRDates;
    mExDateTimes = other.mExDateTimes;
    mExDates = other.mExDates;
    mAllDay = other.mAllDay;
    changed();
    return *this;
}

void Recurrence::changed()
{
    if (mOwner)
        mOwner->updated();
}

void Recurrence::setStartDateTime(const QDateTime &start, bool allDay)
{
    // QDateTime's == compares instants, so 12:00 UTC equals 14:00 in a zone two hours ahead. Their
    // series still differ, because rules run on the start's wall clock; hence the extra checks of
    // time spec and zone.
    if (mStart == start && mAllDay == allDay && mStart.timeSpec() == start.timeSpec()
        && (start.timeSpec() != Qt::TimeZone || mStart.timeZone() == start.timeZone()))
        return;
    mStart = start;
    mAllDay = allDay;
    changed();
}

// The start alone does not make a series; it takes a valid rule or an RDATE. Exclusions are not
// looked at, so true does not promise that a second occurrence is left.
bool Recurrence::recurs() const
{
    if (!mStart.isValid())
        return false;
    for (const RecurrenceRule &r : mRRules) {
        if (r.isValid())
            return true;
    }
    return !mRDates.isEmpty() || !mRDateTimes.isEmpty();
}

void Recurrence::addRRule(const RecurrenceRule &rule)
{
    if (!rule.isValid())
        return;
    mRRules.append(rule);
    changed();
}

void Recurrence::setRRules(const RecurrenceRule::List &rules)
{
    mRRules.clear();
    for (const RecurrenceRule &r : rules) {
        if (r.isValid())
            mRRules.append(r);
    }
    changed();
}

void Recurrence::addExRule(const RecurrenceRule &rule)
{
    if (!rule.isValid())
        return;
    mExRules.append(rule);
    changed();
}

void Recurrence::setExRules(const RecurrenceRule::List &rules)
{
    mExRules.clear();
    for (const RecurrenceRule &r : rules) {
        if (r.isValid())
            mExRules.append(r);
    }
    changed();
}

// Defines an add and a set function for each list. Both drop invalid and repeated values, and for
// date-times a repeat is the same instant, whatever its zone. add notifies the owner when the list
// has grown; set notifies in any case.
#define CHRONEX_LIST_SETTERS(Name, Type, ListType, member)                                                             \
    void Recurrence::add##Name(const Type &value)                                                                      \
    {                                                                                                                  \
        if (!value.isValid() || member.contains(value))                                                                \
            return;                                                                                                    \
        member.append(value);                                                                                          \
        changed();                                                                                                     \
    }                                                                                                                  \
    void Recurrence::set##Name##s(const ListType &list)                                                                \
    {                                                                                                                  \
        member.clear();                                                                                                \
        for (const Type &value : list) {                                                                               \
            if (value.isValid() && !member.contains(value))                                                            \
                member.append(value);                                                                                  \
        }                                                                                                              \
        changed();                                                                                                     \
    }

CHRONEX_LIST_SETTERS(RDateTime, QDateTime, DateTimeList, mRDateTimes)
CHRONEX_LIST_SETTERS(RDate, QDate, DateList, mRDates)
CHRONEX_LIST_SETTERS(ExDateTime, QDateTime, DateTimeList, mExDateTimes)
CHRONEX_LIST_SETTERS(ExDate, QDate, DateList, mExDates)
#undef CHRONEX_LIST_SETTERS

void Recurrence::setFrequency(RecurrenceRule::Frequency frequency, int interval)
{
    RecurrenceRule rule(frequency, interval);
    // The first rule is rebuilt, not edited: its end and week start carry over, while its BY parts
    // are lost. COUNT is looked at before UNTIL, so just one of the two is copied. Further rules
    // stay as they are.
    if (!mRRules.isEmpty()) {
        const RecurrenceRule &old = mRRules.first();
        if (old.count() > 0)
            rule.setCount(old.count());
        else if (old.untilIsDate())
            rule.setUntilDate(old.until().date());
        else if (old.until().isValid())
            rule.setUntil(old.until());
        rule.setWeekStart(old.weekStart());
        mRRules[0] = rule;
    } else {
        mRRules.append(rule);
    }
    // Either branch above has left a first rule, so there is one to remove. Rules behind it move
    // up.
    if (frequency == RecurrenceRule::None)
        mRRules.removeFirst();
    changed();
}

void Recurrence::setWeekly(int interval, const QList<int> &days)
{
    setFrequency(RecurrenceRule::Weekly, interval);
    QList<RecurrenceRule::WDayPos> byDays;
    for (int day : days) {
        if (day >= 1 && day <= 7)
            byDays.append({day, 0});
    }
    // mRRules[0] exists because setFrequency() removes the first rule for None, not for Weekly.
    // Days outside 1 to 7 have been dropped, and an empty list leaves the rule without weekdays.
    mRRules[0].setByDays(byDays);
    changed();
}

// Gives the first rule's COUNT, -1 if that rule has no end, and 0 if it ends by UNTIL. Without any
// rule the result is 0 too, so 0 alone does not tell the two cases apart.
int Recurrence::duration() const
{
    if (mRRules.isEmpty())
        return 0;
    const RecurrenceRule &r = mRRules.first();
    if (r.count() > 0)
        return r.count();
    return r.until().isValid() ? 0 : -1;
}

void Recurrence::setDuration(int count)
{
    if (mRRules.isEmpty())
        return;
    // A count of 0 clears COUNT and leaves an UNTIL in force; a negative one clears both, which
    // matches the -1 that duration() gives for a rule without an end.
    if (count > 0) {
        mRRules[0].setCount(count);
    } else {
        mRRules[0].setCount(0);
        if (count < 0)
            mRRules[0].setUntil(QDateTime());
    }
    changed();
}

void Recurrence::setEndDateTime(const QDateTime &end)
{
    for (RecurrenceRule &r : mRRules) {
        if (!end.isValid()) {
            r.setUntil(QDateTime());
        } else if (mAllDay) {
            r.setUntilDate(convertedLike(end, mStart).date());
        } else {
            r.setUntil(end.toUTC());
        }
    }
    if (end.isValid()) {
        const QDate lastDate = mAllDay ? convertedLike(end, mStart).date() : QDate();
        // An RDATE exactly at the end stays. A plain date in a timed series is judged by the
        // start's time of day: with a start at 09:00 and an end on the 5th at 08:00, an RDATE on
        // the 5th goes.
        mRDateTimes.removeIf([&](const QDateTime &dt) { return dt > end; });
        mRDates.removeIf(
            [&](const QDate &d) { return mAllDay ? d > lastDate : makeLike(mStart, d, mStart.time()) > end; });
    }
    changed();
}

void Recurrence::setEndDate(const QDate &end)
{
    setEndDateTime(end.isValid() ? makeLike(mStart, end, mAllDay ? QTime(0, 0) : QTime(23, 59, 59)) : QDateTime());
}

void Recurrence::setRDateTimePeriods(const QList<std::pair<QDateTime, QDateTime>> &periods)
{
    if (mRDatePeriods == periods)
        return;
    mRDatePeriods = periods;
    changed();
}

// The periods supply ends and nothing else. The expansion does not read them, so a period's start
// must also be among the RDATEs to occur. An invalid result means that no period begins at this
// instant.
QDateTime Recurrence::rDateTimePeriodEnd(const QDateTime &start) const
{
    for (const auto &[from, to] : mRDatePeriods) {
        if (from == start)
            return to;
    }
    return QDateTime();
}

// Keeps the start and the all-day flag, so the start is the one occurrence left.
void Recurrence::clear()
{
    mRRules.clear();
    mExRules.clear();
    mRDateTimes.clear();
    mRDatePeriods.clear();
    mRDates.clear();
    mExDateTimes.clear();
    mExDates.clear();
    changed();
}

// --- expansion ---------------------------------------------------------------

namespace {

// An excluded instant removes one occurrence, an excluded day removes all that fall on it. For
// all-day series, EXDATEs with a time are turned into days as well.
struct Exclusions {
    QSet<qint64> instants;
    QSet<qint64> days; // julian days on the start's wall clock
};

QDateTime rDateOccurrence(const QDateTime &start, bool allDay, const QDate &date)
{
    return makeLike(start, date, allDay ? QTime(0, 0) : start.time());
}

} // namespace

using Occurrences = QList<TimedOccurrence>;

static Occurrences expandWindowIn(const Recurrence &r, const QDateTime &from, const QDateTime &to, int limit,
                                  bool *capped);

// The first (or last) all-day occurrence time, in the start's kind of time,
// that a caller's bound admits.
static QDateTime allDayBound(const QDateTime &start, const QDateTime &bound, bool lower)
{
    // An all-day occurrence begins at 00:00, so a lower bound later in the day has missed it. From
    // the 5th 10:00 to the 7th 10:00 gives the 6th and the 7th. From the 5th 10:00 to the 5th
    // 18:00 gives a lower date after the upper one, and the caller returns nothing.
    QDate date = bound.date();
    if (lower && bound.time() > QTime(0, 0))
        date = date.addDays(1);
    return makeLike(start, date, QTime(0, 0));
}

// Every occurrence starting in [from, to]; sorted, without duplicates and
// without excluded ones. limit bounds the result; capped tells whether it hit.
static Occurrences expandWindow(const Recurrence &r, const QDateTime &from, const QDateTime &to, int limit,
                                bool *capped)
{
    const QDateTime start = r.startDateTime();
    if (!start.isValid() || !from.isValid() || !to.isValid() || from > to)
        return Occurrences();
    if (r.allDay()) {
        // All-day occurrences begin at 00:00 of their date on any wall clock:
        // compare dates as the caller's clock shows them.
        const QDateTime f = allDayBound(start, from, true);
        const QDateTime t = allDayBound(start, to, false);
        if (f > t)
            return Occurrences();
        return expandWindowIn(r, f, t, limit, capped);
    }
    return expandWindowIn(r, from, to, limit, capped);
}

static DateTimeList times(const Occurrences &list)
{
    DateTimeList result;
    result.reserve(list.size());
    for (const auto &o : list)
        result.append(o.start);
    return result;
}

static Occurrences expandWindowIn(const Recurrence &r, const QDateTime &from, const QDateTime &to, int limit,
                                  bool *capped)
{
    Occurrences result;
    const QDateTime start = r.startDateTime();
    const bool allDay = r.allDay();
    const qint64 fromKey = key(from);
    const qint64 toKey = key(to);
    const qint64 startKey = key(start);
    if (toKey < startKey)
        return result;

    auto collectRule = [&](const RecurrenceRule &rule, Occurrences &out, int max) {
        RuleWalker w(rule, start, allDay, from, to);
        bool hit = false;
        while (true) {
            qint64 k = 0;
            QDateTime dt = w.next(&hit, &k);
            // The walk yields in rising order, so all that follows lies past the window too. This
            // is a normal end and does not count as capped.
            if (!dt.isValid() || k > toKey)
                break;
            if (k < fromKey)
                continue;
            // out may already hold the start and what earlier rules gave. Callers pass limit + 1,
            // so that one occurrence too many shows that the result was cut.
            if (out.size() >= max) {
                hit = true;
                break;
            }
            out.append({k, std::move(dt)});
        }
        if (hit)
            *capped = true;
    };
    auto offer = [&](const QDateTime &dt) {
        const qint64 k = key(dt);
        if (k >= fromKey && k <= toKey)
            result.append({k, dt});
    };

    // Sources: the start itself, every RRULE and the RDATEs. The start comes
    // first and a single rule yields in order: only more sources need a sort.
    offer(start);
    int sources = 0;
    for (const RecurrenceRule &rule : r.rRules()) {
        collectRule(rule, result, limit + 1);
        ++sources;
    }
    for (const QDateTime &dt : r.rDateTimes()) {
        offer(allDay ? rDateOccurrence(start, true, convertedLike(dt, start).date()) : dt);
        ++sources;
    }
    for (const QDate &d : r.rDates()) {
        offer(rDateOccurrence(start, allDay, d));
        ++sources;
    }
    if (result.isEmpty())
        return result;
    auto byKey = [](const auto &a, const auto &b) { return a.key < b.key; };
    if (sources > 1)
        std::sort(result.begin(), result.end(), byKey);
    // std::unique needs equal keys side by side. The usual repeat is the start, offered once by
    // itself and again as the first occurrence of its rule.
    result.erase(std::unique(result.begin(), result.end(), [](const auto &a, const auto &b) { return a.key == b.key; }),
                 result.end());

    // Exclusions.
    const bool hasExclusions = !r.exDates().isEmpty() || !r.exDateTimes().isEmpty() || !r.exRules().isEmpty();
    if (hasExclusions) {
        Exclusions ex;
        for (const QDateTime &dt : r.exDateTimes()) {
            if (allDay)
                ex.days.insert(convertedLike(dt, start).date().toJulianDay());
            else
                ex.instants.insert(key(dt));
        }
        for (const QDate &d : r.exDates())
            ex.days.insert(d.toJulianDay());
        for (const RecurrenceRule &rule : r.exRules()) {
            Occurrences excluded;
            collectRule(rule, excluded, limit + 1);
            for (const auto &o : std::as_const(excluded))
                ex.instants.insert(o.key);
        }
        result.removeIf([&](const auto &o) {
            return ex.instants.contains(o.key) || ex.days.contains(o.start.date().toJulianDay());
        });
    }
    if (result.size() > limit) {
        result.resize(limit);
        *capped = true;
    }
    return result;
}

// A limit of 0 or less is raised to 1. capped is not cleared here, so the caller must set it to
// false before the call.
Recurrence::Occurrences Recurrence::occurrencesIn(const QDateTime &start, const QDateTime &end, int limit,
                                                  bool *capped) const
{
    return expandWindow(*this, start, end, qBound(1, limit, int(MaxOccurrences)), capped);
}

DateTimeList Recurrence::timesInInterval(const QDateTime &start, const QDateTime &end) const
{
    bool capped = false;
    const DateTimeList list = times(expandWindow(*this, start, end, MaxOccurrences, &capped));
    if (capped)
        warnCapped();
    return list;
}

// Unlike timesInInterval(), this logs no warning when the result is cut, because the caller asked
// for a short list.
DateTimeList Recurrence::firstTimesInInterval(const QDateTime &start, const QDateTime &end, int limit) const
{
    bool capped = false;
    return times(expandWindow(*this, start, end, qBound(1, limit, int(MaxOccurrences)), &capped));
}

bool Recurrence::recursOn(const QDate &date, const QTimeZone &zone) const
{
    if (!date.isValid() || !mStart.isValid())
        return false;
    // An all-day occurrence is on its date in every zone.
    const bool ownClock = mAllDay || !zone.isValid();
    const QDateTime from = ownClock ? makeLike(mStart, date, QTime(0, 0)) : QDateTime(date, QTime(0, 0), zone);
    // The day ends 1 ms before the next midnight instead of 24 hours after the first, so days of
    // 23 or 25 hours around a clock change are covered exactly.
    const QDateTime to = ownClock ? makeLike(mStart, date.addDays(1), QTime(0, 0)).addMSecs(-1)
                                  : QDateTime(date.addDays(1), QTime(0, 0), zone).addMSecs(-1);
    bool capped = false;
    return !expandWindow(*this, from, to, 1, &capped).isEmpty();
}

bool Recurrence::recursAt(const QDateTime &dt) const
{
    if (!dt.isValid())
        return false;
    bool capped = false;
    const auto list = expandWindow(*this, dt, dt, 1, &capped);
    // The comparison matters for all-day series, where the window is matched by date. A dt at
    // midnight in another zone finds the occurrence of that date, yet it is not the same instant.
    return !list.isEmpty() && list.first().start == dt;
}

QDateTime Recurrence::getNextDateTime(const QDateTime &dt) const
{
    if (!mStart.isValid() || !dt.isValid())
        return QDateTime();
    auto excluded = [&](const QDateTime &t) {
        if (mExDateTimes.contains(t) || mExDates.contains(mAllDay ? t.date() : convertedLike(t, mStart).date()))
            return true;
        bool capped = false;
        for (const RecurrenceRule &rule : mExRules) {
            Recurrence single;
            single.setStartDateTime(mStart, mAllDay);
            single.addRRule(rule);
            if (!expandWindowIn(single, t, t, 1, &capped).isEmpty())
                return true;
        }
        return false;
    };
    // The candidates: the start, each rule's first occurrence after dt and
    // the RDATEs; one walk per rule, so a sparse rule costs one search.
    QDateTime best;
    auto offer = [&](const QDateTime &t) {
        // The result must be strictly after dt. excluded() stands last because it may expand
        // EXRULEs and is not worth running for a time that cannot win.
        if (t.isValid() && t > dt && (!best.isValid() || t < best) && !excluded(t))
            best = t;
    };
    offer(mStart);
    for (const QDateTime &t : mRDateTimes)
        offer(t);
    for (const QDate &d : mRDates)
        offer(rDateOccurrence(mStart, mAllDay, d));
    for (const RecurrenceRule &rule : mRRules) {
        // With no upper bound the walk may look up to MaxYears past the start. It stops at the
        // first time that is not before best, since later ones cannot improve on it.
        RuleWalker w(rule, mStart, mAllDay, dt, QDateTime());
        bool capped = false;
        for (int n = 0; n < MaxOccurrences; ++n) {
            const QDateTime t = w.next(&capped);
            if (!t.isValid() || (best.isValid() && t >= best))
                break;
            if (t > dt && !excluded(t)) {
                best = t;
                break;
            }
        }
    }
    return best;
}

// Finds the last occurrence strictly before dt; at or before the start there is none. Most
// searches end in the first window of 2 days. The span then grows to 8, 32, 128, 512 and 2048 days
// and stays at 2928.
QDateTime Recurrence::getPreviousDateTime(const QDateTime &dt) const
{
    if (!mStart.isValid() || !dt.isValid() || dt <= mStart)
        return QDateTime();
    // Look back in growing windows; a window that ran into a bound ends the
    // search (a sparse sub-daily rule would otherwise be searched for ages).
    qint64 spanDays = 2;
    QDateTime to = dt.addMSecs(-1);
    while (to >= mStart) {
        QDateTime from = to.addDays(-spanDays);
        if (from < mStart)
            from = mStart;
        bool capped = false;
        const auto list = expandWindow(*this, from, to, MaxOccurrences, &capped);
        if (!list.isEmpty())
            return list.last().start;
        if (from == mStart || capped)
            break;
        // The next window ends 1 ms before this one began, so the two neither overlap nor leave a
        // gap.
        to = from.addMSecs(-1);
        spanDays = qMin<qint64>(spanDays * 4, 366 * 8);
    }
    return QDateTime();
}

QDateTime Recurrence::endDateTime() const
{
    if (!mStart.isValid())
        return QDateTime();
    // The latest moment any source can reach, then the last occurrence up
    // to it (which honours the exclusions).
    QDateTime bound = mStart;
    for (const RecurrenceRule &rule : mRRules) {
        if (rule.isOpenEnded())
            return QDateTime();
        // COUNT does not tell the last date, so the rule is walked from its start to find it.
        if (rule.count() > 0) {
            RuleWalker w(rule, mStart, mAllDay, QDateTime(), QDateTime());
            bool capped = false;
            QDateTime dt;
            for (int n = 0; n < MaxOccurrences && (dt = w.next(&capped)).isValid(); ++n)
                bound = qMax(bound, dt);
        } else {
            const QDateTime until =
                rule.untilIsDate() ? makeLike(mStart, rule.until().date(), QTime(23, 59, 59)) : rule.until();
            bound = qMax(bound, until);
        }
    }
    for (const QDateTime &dt : mRDateTimes)
        bound = qMax(bound, dt);
    for (const QDate &d : mRDates)
        bound = qMax(bound, rDateOccurrence(mStart, mAllDay, d));
    // bound may be no occurrence at all, as UNTIL need not fall on one. A weekly series from
    // Monday the 6th with UNTIL on Thursday the 23rd has its bound on the 23rd, and the search
    // back gives Monday the 20th. If exclusions leave nothing, the start is returned.
    if (recursAt(bound))
        return bound;
    const QDateTime last = getPreviousDateTime(bound);
    return last.isValid() ? last : mStart;
}

// mOwner is not compared. The lists must match in order too, so the same dates added in another
// order make two recurrences unequal.
bool Recurrence::operator==(const Recurrence &other) const
{
    return mStart == other.mStart && mAllDay == other.mAllDay && mRRules == other.mRRules && mExRules == other.mExRules
        && mRDateTimes == other.mRDateTimes && mRDatePeriods == other.mRDatePeriods && mRDates == other.mRDates
        && mExDateTimes == other.mExDateTimes && mExDates == other.mExDates;
}

} // namespace Chronex
