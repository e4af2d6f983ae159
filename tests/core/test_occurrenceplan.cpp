/*
 * Checks how OccurrencePlan::make turns one calendar entry into dated places for a span of days,
 * and how many it reports as dropped when a limit is hit. The helpers build an event or to-do from
 * a small Case and flatten the resulting plan into short strings, so most expectations are plain
 * lists. The table-driven test covers placement at the edges of one week, and separate tests cover
 * the overdue limit, a moved occurrence and unusable arguments. Results depend on a clock fixed
 * before a test runs, because overdue to-dos are placed relative to today.
 */
#include "occurrenceplan.h"

#include "calendar.h"
#include "event.h"
#include "storefixture.h"
#include "talclock.h"
#include "testmain.h"
#include "todo.h"

#include <QTest>

using namespace Orvane;

namespace {

// Day 0 of the offsets in the expected strings. Berlin changes its clocks on 29 March in 2026, so
// the days planned here are 24 hours long and the per-day counts hold.
const QDate kMonday(2026, 3, 2);

// Builds the value in local time, so what it means depends on the zone the process runs in.
QDateTime at(const QDate &date, int hour, int minute = 0)
{
    return QDateTime(date, QTime(hour, minute));
}

// "Mo 10:00" style: the day of the shown week and the local time of each
// planned place, so a table row reads like the view it describes.
QStringList describe(const OccurrencePlan &plan)
{
    QStringList out;
    for (const PlannedOccurrence &o : plan.occurrences) {
        out.append(QStringLiteral("%1 %2")
                       .arg(kMonday.daysTo(o.start.date()))
                       .arg(o.start.time().toString(QStringLiteral("HH:mm"))));
    }
    return out;
}

enum class Kind { Event, AllDayEvent, Todo };

// Rows fill this by position, so a new field belongs at the end, or the existing initialisers
// shift. Trailing fields left out keep their defaults, which means no recurrence.
struct Case {
    Kind kind = Kind::Event;
    QDateTime start; // due for a to-do
    QDateTime end;
    int dailyInterval = 0; // 0: no recurrence
    int minutely = 0; // recurs every that many minutes
};

// A to-do uses start as its due time and ignores end. If both intervals are set, the daily one
// wins.
Chronex::Incidence::Ptr make(const Case &c)
{
    Chronex::Incidence::Ptr incidence;
    if (c.kind == Kind::Todo) {
        incidence = OrvaneTest::StoreFixture::todo(QStringLiteral("todo"), c.start);
    } else {
        auto event = OrvaneTest::StoreFixture::event(QStringLiteral("event"), c.start, c.end);
        event->setAllDay(c.kind == Kind::AllDayEvent);
        incidence = event;
    }
    if (c.dailyInterval > 0) {
        incidence->recurrence()->setDaily(c.dailyInterval);
    } else if (c.minutely > 0) {
        incidence->recurrence()->setFrequency(Chronex::RecurrenceRule::Minutely, c.minutely);
    }
    return incidence;
}

} // namespace

// Has to stand at global scope and before the first addColumn<Case>, since Qt needs the metatype
// to carry a Case through the data table.
Q_DECLARE_METATYPE(Case)

class OccurrencePlanTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each data row as well as each plain test, so today is day 3
    // throughout.
    void init()
    {
        // Thursday noon of the shown week.
        TalClock::setFixed(at(kMonday.addDays(3), 12));
    }

    void cleanup() { TalClock::reset(); }

    void plan_data()
    {
        // QFETCH finds a column by the name of its variable and expects the same type. That is why
        // the counts below are written as qint64(0): a bare 0 would be an int and not match.
        QTest::addColumn<Case>("incidence");
        QTest::addColumn<int>("maxReachingIn");
        QTest::addColumn<QStringList>("places");
        QTest::addColumn<qint64>("droppedReachingIn");
        QTest::addColumn<qint64>("droppedOverdue");

        const QDate mo = kMonday;
        const QDate su = kMonday.addDays(6);
        const int cap = OccurrencePlan::DefaultMaxReachingIn;
        QTest::newRow("single event") << Case{Kind::Event, at(mo.addDays(1), 10), at(mo.addDays(1), 11)} << cap
                                      << QStringList{"1 10:00"} << qint64(0) << qint64(0);
        QTest::newRow("before the dates") << Case{Kind::Event, at(mo.addDays(-2), 10), at(mo.addDays(-2), 11)} << cap
                                          << QStringList{} << qint64(0) << qint64(0);
        // The last date counts as a whole day, so the first moment outside is the following
        // midnight.
        QTest::newRow("after the dates") << Case{Kind::Event, at(su.addDays(1), 0), at(su.addDays(1), 1)} << cap
                                         << QStringList{} << qint64(0) << qint64(0);
        // The place keeps its real start on Sunday and is not clipped to the first date.
        QTest::newRow("begun before, lasting in") << Case{Kind::Event, at(mo.addDays(-1), 22), at(mo, 2)} << cap
                                                  << QStringList{"-1 22:00"} << qint64(0) << qint64(0);
        // An end is exclusive: finishing exactly at Monday 00:00 does not reach into Monday. The
        // next row is the exception, as an event without length still occupies its start.
        QTest::newRow("ending at the first midnight")
            << Case{Kind::Event, at(mo.addDays(-1), 22), at(mo, 0)} << cap << QStringList{} << qint64(0) << qint64(0);
        QTest::newRow("no length at the first midnight")
            << Case{Kind::Event, at(mo, 0), at(mo, 0)} << cap << QStringList{"0 00:00"} << qint64(0) << qint64(0);
        QTest::newRow("end before start: at the start")
            << Case{Kind::Event, at(mo.addDays(2), 15), at(mo.addDays(1), 9)} << cap << QStringList{"2 15:00"}
            << qint64(0) << qint64(0);
        QTest::newRow("all-day end before start") << Case{Kind::AllDayEvent, at(mo.addDays(4), 0), at(mo.addDays(2), 0)}
                                                  << cap << QStringList{"4 00:00"} << qint64(0) << qint64(0);
        QTest::newRow("all-day at midnight") << Case{Kind::AllDayEvent, at(mo.addDays(5), 9), at(mo.addDays(5), 9)}
                                             << cap << QStringList{"5 00:00"} << qint64(0) << qint64(0);
        QTest::newRow("to-do due at midnight: the day before")
            << Case{Kind::Todo, at(mo.addDays(5), 0), {}} << cap << QStringList{"4 23:59"} << qint64(0) << qint64(0);
        // The due date itself lies outside the week, yet the shift to 23:59 of the day before
        // brings it back in.
        QTest::newRow("to-do due at midnight after the last date")
            << Case{Kind::Todo, at(su.addDays(1), 0), {}} << cap << QStringList{"6 23:59"} << qint64(0) << qint64(0);
        QTest::newRow("overdue to-do: on today")
            << Case{Kind::Todo, at(mo.addDays(-10), 9), {}} << cap << QStringList{"3 00:00"} << qint64(0) << qint64(0);
        QTest::newRow("daily series") << Case{Kind::Event, at(mo.addDays(4), 8), at(mo.addDays(4), 9), 1} << cap
                                      << QStringList{"4 08:00", "5 08:00", "6 08:00"} << qint64(0) << qint64(0);
        // The first occurrence runs from Saturday 20:00 to Monday 06:00 and so reaches in; steps
        // of three days then give 1 and 4, and 7 is past the end.
        QTest::newRow("series lasting two days, begun before")
            << Case{Kind::Event, at(mo.addDays(-2), 20), at(mo, 6), 3} << cap
            << QStringList{"-2 20:00", "1 20:00", "4 20:00"} << qint64(0) << qint64(0);
        QTest::newRow("series ended before the dates")
            << Case{Kind::Event, at(mo.addDays(-3), 20), at(mo.addDays(-1), 6), 3} << cap
            << QStringList{"0 20:00", "3 20:00", "6 20:00"} << qint64(0) << qint64(0);
        // Every day for years, each lasting a year: all of them reach in.
        QTest::newRow("long series capped to the latest")
            << Case{Kind::Event, at(mo.addYears(-3), 9), at(mo.addYears(-2), 9), 1} << 2
            << QStringList{"-2 09:00", "-1 09:00", "0 09:00", "1 09:00", "2 09:00",
                           "3 09:00",  "4 09:00",  "5 09:00", "6 09:00"}
            << qint64(366 - 2) << qint64(0);
        // Due days are -3, -1, 1, 3 and 5. Unlike the single overdue to-do, the two before the
        // week are not moved to today, so day 3 holds just its own place.
        QTest::newRow("recurring overdue to-do: today once")
            << Case{Kind::Todo, at(mo.addDays(-3), 9), {}, 2} << cap << QStringList{"1 09:00", "3 09:00", "5 09:00"}
            << qint64(0) << qint64(0);
    }

    void plan()
    {
        QFETCH(Case, incidence);
        QFETCH(int, maxReachingIn);
        QFETCH(QStringList, places);
        QFETCH(qint64, droppedReachingIn);
        QFETCH(qint64, droppedOverdue);

        Chronex::Calendar calendar;
        const Chronex::Incidence::Ptr made = make(incidence);
        calendar.addIncidence(made);
        // The braces hold the limit for places reaching in, then the overdue limit per day.
        const OccurrencePlan plan = OccurrencePlan::make(calendar, made, kMonday, kMonday.addDays(6), TalClock::today(),
                                                         {maxReachingIn, OccurrencePlan::DefaultMaxOverduePerDay});
        QCOMPARE(describe(plan), places);
        QCOMPARE(plan.droppedReachingIn, droppedReachingIn);
        QCOMPARE(plan.droppedOverdue, droppedOverdue);
        // A recurring entry must not report a single place, whatever number of places the week
        // shows; a plain one reports it exactly when it was placed.
        if (!made->recurs()) {
            QCOMPARE(plan.hasSinglePlace(), !places.isEmpty());
        } else {
            QVERIFY(!plan.hasSinglePlace());
        }
    }

    // Every ten minutes since Monday, overdue until now: each day up to
    // today keeps the cap, later days keep everything.
    void overdueCapPerDay()
    {
        Chronex::Calendar calendar;
        // The explicit 0 for the daily interval is needed to get to the minutely branch of make().
        const Chronex::Incidence::Ptr todo = make({Kind::Todo, at(kMonday, 0), {}, 0, 10});
        calendar.addIncidence(todo);
        const OccurrencePlan plan =
            OccurrencePlan::make(calendar, todo, kMonday, kMonday.addDays(4), TalClock::today(), {100, 5});
        QHash<int, int> perDay;
        for (const PlannedOccurrence &o : plan.occurrences) {
            ++perDay[kMonday.daysTo(o.start.date())];
        }
        // Ten-minute steps give 144 places a day. Days 0 to 3 keep 5 each, so 4 * 139 = 556 are
        // dropped. Today is limited as a whole day, including the hours after the fixed noon,
        // while day 4 keeps its 144.
        QCOMPARE(perDay.value(0), 5);
        QCOMPARE(perDay.value(3), 5);
        QCOMPARE(perDay.value(4), 144);
        QCOMPARE(plan.droppedOverdue, qint64(4 * (144 - 5)));
    }

    // A moved occurrence takes its series' place; alone it has none.
    void exceptionInsideItsSeries()
    {
        Chronex::Calendar calendar;
        const Chronex::Incidence::Ptr series = make({Kind::Event, at(kMonday, 8), at(kMonday, 9), 1});
        calendar.addIncidence(series);
        // The clone starts out with the daily rule of the series, so that is cleared first. The
        // recurrence id then names the 08:00 slot being replaced, while the new start moves the
        // place to 14:00.
        Chronex::Incidence::Ptr moved(series->clone());
        moved->clearRecurrence();
        moved->setRecurrenceId(at(kMonday.addDays(1), 8));
        moved->setDtStart(at(kMonday.addDays(1), 14));
        moved.staticCast<Chronex::Event>()->setDtEnd(at(kMonday.addDays(1), 15));
        calendar.addIncidence(moved);

        // Empty even though 14:00 on Tuesday lies within the dates: planning the exception by
        // itself yields nothing, and its place comes from planning the series.
        QVERIFY(OccurrencePlan::make(calendar, moved, kMonday, kMonday.addDays(2), TalClock::today())
                    .occurrences.isEmpty());
        const OccurrencePlan plan =
            OccurrencePlan::make(calendar, series, kMonday, kMonday.addDays(2), TalClock::today());
        QCOMPARE(describe(plan), (QStringList{"0 08:00", "1 14:00", "2 08:00"}));
        // The place refers to the moved entry rather than the series, and its recurrence id still
        // gives the original 08:00, not the time shown.
        QCOMPARE(plan.occurrences.at(1).incidence, moved);
        QCOMPARE(plan.occurrences.at(1).recurrenceId, at(kMonday.addDays(1), 8));
    }

    void invalidDatesPlanNothing_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("invalid first") << QDate() << kMonday;
        QTest::newRow("invalid last") << kMonday << QDate();
        QTest::newRow("last before first") << kMonday << kMonday.addDays(-1);
    }

    void invalidDatesPlanNothing()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        Chronex::Calendar calendar;
        // A daily event starting on kMonday would have places in a usable span, so an empty plan
        // here comes from the dates.
        const Chronex::Incidence::Ptr event = make({Kind::Event, at(kMonday, 8), at(kMonday, 9), 1});
        calendar.addIncidence(event);
        QVERIFY(OccurrencePlan::make(calendar, event, first, last, TalClock::today()).occurrences.isEmpty());
        // Valid dates with a null incidence must also give an empty plan; this check does not
        // depend on the row.
        QVERIFY(OccurrencePlan::make(calendar, nullptr, kMonday, kMonday, TalClock::today()).occurrences.isEmpty());
    }
};

ORVANE_TEST_MAIN(OccurrencePlanTest, "Europe/Berlin", "en_US")

#include "test_occurrenceplan.moc"
