/*
 * Checks how recurring events expand into occurrences, using hand-computed dates, a day-by-day
 * model and libical as references. Most tests turn a rule text into an event through one helper,
 * then compare what its recurrence returns for a window, for the next or previous occurrence, or
 * for a single day; the rule text test works on the parsed rule alone. Expected times are mostly
 * Berlin wall-clock times, so clock changes are part of what is compared. No test depends on
 * another, because the only thing they share is a constant time zone.
 */
#include "event.h"
#include "recurrence.h"
#include "testmain.h"

#include <libical/ical.h>

#include <QRandomGenerator>

#include <bitset>

using namespace Chronex;

Q_DECLARE_METATYPE(Chronex::DateTimeList)

namespace {
// The helper and the assertions use the same zone object, so expected and returned times compare
// in zone as well as in instant.
const QTimeZone berlinZone("Europe/Berlin");

QDateTime berlin(int y, int m, int d, int h, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), berlinZone);
}

// Builds the event that the tests expand. A timed event lasts one hour (3600 seconds), while an
// all-day event ends on the date it starts. The rule text is parsed without asking for the error,
// so a mistyped rule shows up only as wrong occurrences in the test that uses it.
Event::Ptr recurringEvent(const QDateTime &start, const QString &rule, bool allDay = false)
{
    Event::Ptr e(new Event);
    e->setAllDay(allDay);
    e->setDtStart(start);
    e->setDtEnd(allDay ? start : start.addSecs(3600));
    e->recurrence()->addRRule(RecurrenceRule::fromString(rule));
    return e;
}
} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not a test itself:
// it fills a table, and the slot of the same name without the suffix runs once for each row,
// reading the columns with QFETCH. The two names and the column names must therefore stay in step.
class TestChronexRecurrence : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void weeklyKeepsWallClockAcrossDst()
    {
        // Daylight saving starts on 31 March and ends on 27 October 2024.
        const Event::Ptr e = recurringEvent(berlin(2024, 3, 18, 9), QStringLiteral("FREQ=WEEKLY"));
        // The window holds 18 and 25 March and 1 and 8 April, so four occurrences, with the clock
        // change between the second and the third.
        const DateTimeList spring = e->recurrence()->timesInInterval(berlin(2024, 3, 18, 0), berlin(2024, 4, 9, 0));
        // The window holds 21 and 28 October and 4 November. Only the first is still in summer
        // time, which is why the offset drops from 7200 to 3600 seconds.
        const DateTimeList autumn = e->recurrence()->timesInInterval(berlin(2024, 10, 21, 0), berlin(2024, 11, 5, 0));
        QCOMPARE(spring.size(), 4);
        QCOMPARE(autumn.size(), 3);
        for (const QDateTime &dt : spring + autumn) {
            QCOMPARE(dt.time(), QTime(9, 0));
            QCOMPARE(dt.timeZone(), berlinZone);
        }
        QCOMPARE(spring.first().offsetFromUtc(), 3600);
        QCOMPARE(spring.last().offsetFromUtc(), 7200);
        QCOMPARE(autumn.first().offsetFromUtc(), 7200);
        QCOMPARE(autumn.last().offsetFromUtc(), 3600);
        // These two are only 167 hours apart, because the night between them loses an hour. Adding
        // seven times 24 hours would give 10:00 instead of 09:00. The result is also strictly
        // later than the time asked about, which is itself an occurrence.
        QCOMPARE(e->recurrence()->getNextDateTime(berlin(2024, 3, 25, 9)), berlin(2024, 4, 1, 9));

        // 02:30 does not exist on 31 March: that occurrence moves forward by
        // the gap, and the series goes on at 02:30.
        const Event::Ptr night = recurringEvent(berlin(2024, 3, 30, 2, 30), QStringLiteral("FREQ=DAILY;COUNT=3"));
        const DateTimeList nights = night->recurrence()->timesInInterval(berlin(2024, 3, 30, 0), berlin(2024, 4, 2, 0));
        // The moved occurrence still uses up one of the three counted ones, so the series ends on
        // 1 April and not a day later.
        QCOMPARE(nights,
                 (DateTimeList{berlin(2024, 3, 30, 2, 30), berlin(2024, 3, 31, 3, 30), berlin(2024, 4, 1, 2, 30)}));
    }

    // Summer time begins at 02:00 on 31 March 2024: the steps at 02:00 and
    // 02:30 move forward onto 03:00 and 03:30, which the rule has anyway.
    void subDailyStepsOverTheSpringGap_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::newRow("minutely/30") << QStringLiteral("FREQ=MINUTELY;INTERVAL=30");
        QTest::newRow("minutely/30 in hours") << QStringLiteral("FREQ=MINUTELY;INTERVAL=30;BYHOUR=1,2,3,4");
        QTest::newRow("daily two hours") << QStringLiteral("FREQ=DAILY;BYHOUR=1,2,3,4;BYMINUTE=0,30");
    }

    void subDailyStepsOverTheSpringGap()
    {
        QFETCH(QString, rule);
        const Event::Ptr e = recurringEvent(berlin(2024, 3, 31, 1), rule);
        // The times are half an hour of real time apart, since 01:30 is followed directly by
        // 03:00. Each of 03:00 and 03:30 is listed once, so a moved step that was kept beside the
        // regular one would fail the comparison.
        const DateTimeList expected{berlin(2024, 3, 31, 1), berlin(2024, 3, 31, 1, 30), berlin(2024, 3, 31, 3),
                                    berlin(2024, 3, 31, 3, 30), berlin(2024, 3, 31, 4)};
        // The window ends exactly at 04:00 and that occurrence is expected, so the end of the
        // interval is inclusive.
        QCOMPARE(e->recurrence()->timesInInterval(berlin(2024, 3, 31, 0), berlin(2024, 3, 31, 4)), expected);
        QCOMPARE(e->recurrence()->getNextDateTime(berlin(2024, 3, 31, 1, 30)), berlin(2024, 3, 31, 3));
        QCOMPARE(e->recurrence()->getPreviousDateTime(berlin(2024, 3, 31, 3)), berlin(2024, 3, 31, 1, 30));
    }

    // The zones lie on both sides of UTC: a date wrongly converted through an instant could slip a
    // day forward in one row and a day back in another.
    void allDayStaysOnItsDate_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC");
        QTest::newRow("Auckland") << QByteArray("Pacific/Auckland");
        QTest::newRow("Los Angeles") << QByteArray("America/Los_Angeles");
        QTest::newRow("Berlin") << QByteArray("Europe/Berlin");
    }

    void allDayStaysOnItsDate()
    {
        QFETCH(QByteArray, zone);
        const QTimeZone z(zone);
        // The start is given without a zone, so it is in local time, while the window and the day
        // queries below use the row's zone. An all-day event has to be matched by its date,
        // whatever zone the question is asked in.
        const Event::Ptr e =
            recurringEvent(QDateTime(QDate(2024, 6, 10), QTime(0, 0)), QStringLiteral("FREQ=WEEKLY;COUNT=3"), true);
        const DateTimeList times = e->recurrence()->timesInInterval(QDateTime(QDate(2024, 6, 1), QTime(0, 0), z),
                                                                    QDateTime(QDate(2024, 6, 30), QTime(23, 59), z));
        DateList dates;
        for (const QDateTime &dt : times)
            dates.append(dt.date());
        QCOMPARE(dates, (DateList{QDate(2024, 6, 10), QDate(2024, 6, 17), QDate(2024, 6, 24)}));
        // The days on either side are tested as well, so a shift of one day in either direction is
        // caught even if the event still recurs once in that week.
        QVERIFY(e->recursOn(QDate(2024, 6, 17), z));
        QVERIFY(!e->recursOn(QDate(2024, 6, 16), z));
        QVERIFY(!e->recursOn(QDate(2024, 6, 18), z));
    }

    // Expanding a late window starts the walk close to it; it must give what
    // walking from the first occurrence gives.
    void seekingFindsTheSameOccurrences_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QDateTime>("start");
        const QDateTime start = berlin(2024, 1, 3, 9, 15);
        QTest::newRow("daily/3") << QStringLiteral("FREQ=DAILY;INTERVAL=3") << start;
        QTest::newRow("weekly/2 two days") << QStringLiteral("FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE") << start;
        QTest::newRow("monthly/5 last friday") << QStringLiteral("FREQ=MONTHLY;INTERVAL=5;BYDAY=-1FR") << start;
        QTest::newRow("monthly 31st") << QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=31") << start;
        // The window in the test reaches July 2028 so that it contains 29 February 2028; a window
        // of one ordinary year could leave this row with nothing to compare.
        QTest::newRow("yearly leap day") << QStringLiteral("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29") << start;
        QTest::newRow("yearly setpos") << QStringLiteral("FREQ=YEARLY;BYMONTH=3,9;BYDAY=MO,TU;BYSETPOS=2") << start;
        QTest::newRow("hourly/5") << QStringLiteral("FREQ=HOURLY;INTERVAL=5") << start;
        // Walking minutes from far back would run into the scan bound.
        QTest::newRow("minutely/7 in hours")
            << QStringLiteral("FREQ=MINUTELY;INTERVAL=7;BYHOUR=9,10") << berlin(2027, 5, 1, 9, 15);
        // Eighty weekly occurrences from 3 January 2024 end on 9 July 2025, well before the window
        // opens. This row therefore expects an empty result: a seek that forgot the occurrences it
        // skipped would go on yielding.
        QTest::newRow("count") << QStringLiteral("FREQ=WEEKLY;COUNT=80") << start;
        // This rule ends inside the window. Midnight UTC on 20 July is 02:00 in Berlin, so the
        // last occurrence is at 09:15 on 19 July.
        QTest::newRow("until") << QStringLiteral("FREQ=DAILY;UNTIL=20270720T000000Z") << start;
        // 23:30 UTC on a Sunday is already Monday in Berlin, the zone of the window. BYDAY=SU has
        // to be judged in the start's own zone, or the series would land on another day.
        QTest::newRow("utc start") << QStringLiteral("FREQ=WEEKLY;BYDAY=SU")
                                   << QDateTime(QDate(2024, 1, 7), QTime(23, 30), Qt::UTC);
        // Sub-daily steps on dates: a seek by whole steps must not lose the
        // hours that a date cannot hold.
        QTest::newRow("all-day hourly/61") << QStringLiteral("FREQ=HOURLY;INTERVAL=61") << berlin(2024, 1, 3, 0);
        QTest::newRow("all-day minutely/3663")
            << QStringLiteral("FREQ=MINUTELY;INTERVAL=3663") << berlin(2026, 1, 3, 0);
    }

    void seekingFindsTheSameOccurrences()
    {
        QFETCH(QString, rule);
        QFETCH(QDateTime, start);
        // The row's name decides whether the event is all-day, so renaming a row can change what
        // it tests.
        const bool allDay = QByteArray(QTest::currentDataTag()).startsWith("all-day");
        const Event::Ptr e = recurringEvent(start, rule, allDay);
        const QDateTime from = berlin(2027, 6, 10, 0);
        const QDateTime to = berlin(2028, 7, 30, 0);
        // The reference is one expansion from the very start, from which the part before the
        // window is then dropped. A time equal to the window's first instant is kept, as it is in
        // the direct query.
        DateTimeList walked = e->recurrence()->timesInInterval(start, to);
        walked.removeIf([&](const QDateTime &dt) { return dt < from; });
        const DateTimeList seeked = e->recurrence()->timesInInterval(from, to);
        QCOMPARE(seeked, walked);
        // Two empty lists would compare equal and prove nothing, so rows without a count must have
        // found something.
        if (!rule.contains(QLatin1String("COUNT")))
            QVERIFY(!seeked.isEmpty());
    }

    // Plain daily and weekly rules are walked by date arithmetic, not by
    // libical. Over random rules, starts and windows (COUNT and UNTIL,
    // weekdays, months, every WKST, late windows that seek) the walk must give what
    // a look at every day gives, and what libical gives where libical keeps
    // to the rule: with an INTERVAL it starts the weeks a week late when the
    // start's own weekday is not among the rule's days, and it loses the
    // weeks' phase when they begin on another day than Monday. In UTC, so
    // wall clock and instant agree.
    void plainRulesAgreeWithADayByDayLook()
    {
        // The seed is fixed, so every run gives the same 2000 rounds. The values are drawn in
        // sequence from one generator, so adding, removing or reordering a draw changes the later
        // rules too.
        QRandomGenerator rng(20241219);
        const char *days[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
        for (int round = 0; round < 2000; ++round) {
            const bool weekly = rng.bounded(3) != 0;
            const bool allDay = rng.bounded(4) == 0;
            QString text = QStringLiteral("FREQ=%1").arg(weekly ? QLatin1String("WEEKLY") : QLatin1String("DAILY"));
            // Mostly intervals of 1 to 4, which give many occurrences per window; one round in
            // five draws from 1 to 60.
            const int interval = rng.bounded(5) == 0 ? 1 + rng.bounded(60) : 1 + rng.bounded(4);
            if (interval > 1)
                text += QStringLiteral(";INTERVAL=%1").arg(interval);
            const QDate startDate = QDate(2020, 1, 1).addDays(rng.bounded(2500));
            const QTime startTime = allDay ? QTime(0, 0) : QTime(rng.bounded(24), 15 * rng.bounded(4));
            const QDateTime start(startDate, startTime, Qt::UTC);
            // Indexed by Qt's day of the week, 1 for Monday to 7 for Sunday, so bit 0 is not
            // consulted. The days array starts at 0, hence the d + 1 below.
            std::bitset<8> weekDays;
            if (rng.bounded(weekly ? 4 : 3) != 0) {
                QStringList chosen;
                for (int d = 0; d < 7; ++d) {
                    if (rng.bounded(3) == 0) {
                        chosen.append(QLatin1String(days[d]));
                        weekDays.set(d + 1);
                    }
                }
                if (!chosen.isEmpty())
                    text += QStringLiteral(";BYDAY=") + chosen.join(QLatin1Char(','));
            }
            // Without BYDAY a weekly rule recurs on the weekday of its start, and a daily rule is
            // open to all days. The model needs this spelled out, while the rule text stays
            // without the part.
            if (weekDays.none() && weekly)
                weekDays.set(startDate.dayOfWeek());
            else if (weekDays.none())
                weekDays.set();
            // Indexed by month number from 1 to 12. No bit set means that the rule has no BYMONTH,
            // which the walk below treats as no limit.
            std::bitset<13> months;
            if (rng.bounded(4) == 0) {
                QStringList chosen;
                for (int m = 1; m <= 12; ++m) {
                    if (rng.bounded(3) == 0) {
                        chosen.append(QString::number(m));
                        months.set(m);
                    }
                }
                if (!chosen.isEmpty())
                    text += QStringLiteral(";BYMONTH=") + chosen.join(QLatin1Char(','));
            }
            // Monday is the default week start in iCalendar, so it holds when the text has no
            // WKST.
            int weekStart = 1;
            if (weekly && rng.bounded(2) == 0) {
                weekStart = 1 + rng.bounded(7);
                text += QStringLiteral(";WKST=") + QLatin1String(days[weekStart - 1]);
            }
            // A count of 0 and an invalid end time stand for a rule without that limit. At most
            // one of them is set, in line with iCalendar, which forbids COUNT and UNTIL in the
            // same rule.
            int count = 0;
            QDateTime until;
            switch (rng.bounded(3)) {
            case 0:
                count = 1 + rng.bounded(60);
                text += QStringLiteral(";COUNT=%1").arg(count);
                break;
            case 1:
                // The shift is between minus and plus one hour in quarter-hour steps, so UNTIL can
                // fall just before, exactly on or just after the time of day of an occurrence.
                // With zero days and a negative shift it even lies before the start.
                until = start.addDays(rng.bounded(700)).addSecs(900 * (rng.bounded(9) - 4));
                // All-day rules write UNTIL as a plain date, so the model must drop the time as
                // well, or it would compare with a moment the text does not carry.
                if (allDay)
                    until = QDateTime(until.date(), QTime(0, 0), Qt::UTC);
                text += QStringLiteral(";UNTIL=")
                    + until.toString(allDay ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
                break;
            default:
                break;
            }
            // The window opens between 100 days before and 799 days after the start and spans 0 to
            // 119 days. Both ends have the start's time of day, so occurrences often fall exactly
            // on an edge, and a zero-day window is a single instant.
            const QDateTime from = start.addDays(rng.bounded(900) - 100);
            const QDateTime to = from.addDays(rng.bounded(120));
            const auto inWindow = [&](const QDateTime &dt) { return dt >= from && dt <= to; };

            // Every day from the start: its week (or day) in step with the
            // interval and, weekly, one of the rule's days.
            DateTimeList expected;
            // The start counts as an occurrence even when the rule does not name its day. It is
            // added here, and the walk leaves it out of the list so that it does not appear twice.
            if (inWindow(start))
                expected.append(start);
            // Gives the first day of the week that holds the date, for weeks beginning on
            // weekStart. For a Wednesday (3) and weeks from Sunday (7), (3 - 7 + 7) % 7 = 3, so it
            // goes back three days. Adding 7 keeps the remainder from being negative.
            const auto weekOf = [weekStart](const QDate &d) {
                return d.addDays(-((d.dayOfWeek() - weekStart + 7) % 7));
            };
            // Counts matching days from the start onwards, including those before the window,
            // because COUNT belongs to the series and not to the query. A start that does not
            // match the rule does not use up any of the count.
            int yielded = 0;
            for (QDate d = startDate; d <= to.date() && (count == 0 || yielded < count); d = d.addDays(1)) {
                // Weeks are compared by their first days, so the division by 7 is exact. From a
                // Tuesday start with Monday weeks, the Sunday five days later is still step 0, the
                // next Sunday is step 1 and is skipped with an interval of 2, and the one after is
                // step 2.
                const qint64 steps = weekly ? weekOf(startDate).daysTo(weekOf(d)) / 7 : startDate.daysTo(d);
                if (steps % interval != 0 || !weekDays[d.dayOfWeek()] || (months.any() && !months[d.month()]))
                    continue;
                const QDateTime dt(d, startTime, Qt::UTC);
                // An occurrence exactly at UNTIL still belongs to the series; only later ones end
                // it.
                if (until.isValid() && dt > until)
                    break;
                ++yielded;
                if (inWindow(dt) && dt != start)
                    expected.append(dt);
            }

            const Event::Ptr e = recurringEvent(start, text, allDay);
            const DateTimeList walked = e->recurrence()->timesInInterval(from, to);
            // The rule and window are printed only on a mismatch, since the comparison alone would
            // not say which random round failed. The QCOMPARE then ends the test.
            if (walked != expected) {
                qWarning() << text << (allDay ? "all-day from" : "from") << start << "window" << from << to;
                QCOMPARE(walked, expected);
            }
            // These are the two cases named above the test in which libical departs from the rule.
            // The day-by-day comparison has already been made for them.
            if (weekly && interval > 1 && (weekStart != 1 || !weekDays[startDate.dayOfWeek()]))
                continue;

            DateTimeList fromLibical;
            if (inWindow(start))
                fromLibical.append(start);
            const QByteArray rule = text.toLatin1();
            // The null time has all fields at zero, so the seconds stay 0 and no zone is attached,
            // which fits the UTC times used here.
            icaltimetype first = icaltime_null_time();
            first.year = startDate.year();
            first.month = startDate.month();
            first.day = startDate.day();
            first.hour = startTime.hour();
            first.minute = startTime.minute();
            first.is_date = allDay;
            icalrecur_iterator *it = icalrecur_iterator_new(icalrecurrencetype_from_string(rule.constData()), first);
            QVERIFY2(it, rule.constData());
            // A limited rule ends with a null time, but an endless one does not, so the loop also
            // stops at the first time past the window. Neither exit skips the call that frees the
            // iterator.
            for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
                 t = icalrecur_iterator_next(it)) {
                const QDateTime dt(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::UTC);
                if (dt > to)
                    break;
                if (inWindow(dt) && dt != start)
                    fromLibical.append(dt);
            }
            icalrecur_iterator_free(it);
            if (walked != fromLibical) {
                qWarning() << text << (allDay ? "all-day from" : "from") << start << "window" << from << to;
                QCOMPARE(walked, fromLibical);
            }
        }
    }

    // The fortnightly example above, as the user sees it.
    void intervalWeeksCountFromTheStartsWeek()
    {
        // A Tuesday start, every other Sunday: the Sunday of the start's own
        // week is the first.
        const Event::Ptr e = recurringEvent(berlin(2020, 2, 25, 9), QStringLiteral("FREQ=WEEKLY;INTERVAL=2;BYDAY=SU"));
        // The window opens the day after the start, so the Tuesday itself, which would otherwise
        // be listed first, is not in the result.
        QCOMPARE(e->recurrence()->timesInInterval(berlin(2020, 2, 26, 0), berlin(2020, 3, 31, 0)),
                 (DateTimeList{berlin(2020, 3, 1, 9), berlin(2020, 3, 15, 9), berlin(2020, 3, 29, 9)}));
    }

    // Secondly, minutely and hourly rules with BY parts: a step the parts
    // leave out is skipped, the steps keep the interval from the start
    // (also where the walk seeks a late window or asks for the next one),
    // and parts finer than the frequency expand each step.
    void subDailyRulesKeepTheirSteps_data()
    {
        // The second column lists the occurrences that follow the start, which is 5 January 2024,
        // at 10:30 for timed rows. The start itself is not in it.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QStringList>("after");
        // From 10:30, every 7 minutes: 00:02 is the first step in hour 0.
        QTest::newRow("minutely/7 at midnight")
            << QStringLiteral("FREQ=MINUTELY;INTERVAL=7;BYHOUR=0")
            << QStringList{"2024-01-06T00:02", "2024-01-06T00:09", "2024-01-06T00:16", "2024-01-06T00:23"};
        // From 10:30 to 06:49 the next day is 1219 minutes, or 23 steps of 53. The next step is at
        // 07:42, outside the hour, so each day gives a single time.
        QTest::newRow("minutely/53 at six") << QStringLiteral("FREQ=MINUTELY;INTERVAL=53;BYHOUR=6")
                                            << QStringList{"2024-01-06T06:49", "2024-01-07T06:40", "2024-01-08T06:31"};
        QTest::newRow("minutely/647 two hours two days")
            << QStringLiteral("FREQ=MINUTELY;INTERVAL=647;BYHOUR=2,0;BYDAY=TU,TH")
            << QStringList{"2024-01-09T00:46", "2024-01-18T00:26", "2024-02-27T00:09", "2024-03-19T02:58"};
        // Two times follow the start although the count is 2: 10:30 is not in hour 0, so the start
        // is listed without using up the count.
        QTest::newRow("minutely/7 counted") << QStringLiteral("FREQ=MINUTELY;INTERVAL=7;BYHOUR=0;COUNT=2")
                                            << QStringList{"2024-01-06T00:02", "2024-01-06T00:09"};
        // Three o'clock is first met after 65 hours, or 13 steps. After that the hour comes round
        // every 120 hours, so every fifth day.
        QTest::newRow("hourly/5 at three") << QStringLiteral("FREQ=HOURLY;INTERVAL=5;BYHOUR=3")
                                           << QStringList{"2024-01-08T03:30", "2024-01-13T03:30", "2024-01-18T03:30"};
        QTest::newRow("minutely/13 two minutes")
            << QStringLiteral("FREQ=MINUTELY;INTERVAL=13;BYMINUTE=5,20")
            << QStringList{"2024-01-05T18:05", "2024-01-05T21:20", "2024-01-06T07:05", "2024-01-06T10:20"};
        QTest::newRow("secondly/7 one minute")
            << QStringLiteral("FREQ=SECONDLY;INTERVAL=7;BYMINUTE=3")
            << QStringList{"2024-01-05T11:03:01", "2024-01-05T11:03:08", "2024-01-05T11:03:15"};
        // Once a year: found without stepping through every minute between.
        QTest::newRow("minutely/3 on 2 January")
            << QStringLiteral("FREQ=MINUTELY;INTERVAL=3;BYMONTH=1;BYMONTHDAY=2")
            << QStringList{"2025-01-02T00:00", "2025-01-02T00:03", "2025-01-02T00:06"};
        QTest::newRow("hourly/5 expanded") << QStringLiteral("FREQ=HOURLY;INTERVAL=5;BYMINUTE=0,30")
                                           << QStringList{"2024-01-05T15:00", "2024-01-05T15:30", "2024-01-05T20:00"};
        // On dates each date with a step is one occurrence.
        QTest::newRow("all-day minutely/53 at six") << QStringLiteral("FREQ=MINUTELY;INTERVAL=53;BYHOUR=6")
                                                    << QStringList{"2024-01-06", "2024-01-07", "2024-01-08"};
        // Here the start matches and takes one of the three. The steps fall on 7 January at 13:00
        // and 10 January at 02:00, of which only the dates are kept. Continuing from midnight of
        // the 7th would wrongly give the 9th.
        QTest::newRow("all-day hourly/61 counted")
            << QStringLiteral("FREQ=HOURLY;INTERVAL=61;COUNT=3") << QStringList{"2024-01-07", "2024-01-10"};
        QTest::newRow("all-day minutely/3 on 2 January")
            << QStringLiteral("FREQ=MINUTELY;INTERVAL=3;BYMONTH=1;BYMONTHDAY=2")
            << QStringList{"2025-01-02", "2026-01-02"};
        // The set position applies within each hour: of 09:00 and 09:45 the last is taken.
        QTest::newRow("hourly last of an hour") << QStringLiteral("FREQ=HOURLY;BYHOUR=9;BYMINUTE=0,45;BYSETPOS=-1")
                                                << QStringList{"2024-01-06T09:45", "2024-01-07T09:45"};
    }

    void subDailyRulesKeepTheirSteps()
    {
        QFETCH(QString, rule);
        QFETCH(QStringList, after);
        const bool allDay = QByteArray(QTest::currentDataTag()).startsWith("all-day");
        const QDateTime start = allDay ? berlin(2024, 1, 5, 0) : berlin(2024, 1, 5, 10, 30);
        DateTimeList expected;
        for (const QString &text : after) {
            // Only the date and the clock time are read from the parsed value; the next line
            // places them in Berlin, so the zone used while parsing does not matter.
            const QDateTime wall = allDay ? QDate::fromString(text, Qt::ISODate).startOfDay(Qt::UTC)
                                          : QDateTime::fromString(text, Qt::ISODate);
            expected.append(QDateTime(wall.date(), wall.time(), berlinZone));
        }
        const Event::Ptr e = recurringEvent(start, rule, allDay);
        const Recurrence *r = e->recurrence();
        // One second past the last expected time, less than any rule's step, so the window takes
        // in that occurrence but no further one.
        const QDateTime end = expected.last().addSecs(1);
        QCOMPARE(r->timesInInterval(start, end), DateTimeList{start} + expected);
        // Opening the window at the second expected time makes the walk begin away from the start,
        // where losing the phase of the interval would show.
        QCOMPARE(r->timesInInterval(expected.at(1), end), expected.mid(1));
        QDateTime previous = start;
        for (const QDateTime &dt : std::as_const(expected)) {
            // Each answer is the starting point of the next question, so the chain has to visit
            // every expected time in order without repeating or skipping one.
            QCOMPARE(r->getNextDateTime(previous), dt);
            QVERIFY(r->recursAt(dt));
            // One second earlier must not match, not even in an all-day row where it falls on the
            // day before and that day recurs too.
            QVERIFY(!r->recursAt(dt.addSecs(-1)));
            previous = dt;
        }
        if (rule.contains(QLatin1String("COUNT")))
            QCOMPARE(r->getNextDateTime(previous), QDateTime());
    }

    void nextAndPrevious()
    {
        const Event::Ptr e = recurringEvent(berlin(2024, 1, 1, 9), QStringLiteral("FREQ=WEEKLY;COUNT=5"));
        Recurrence *r = e->recurrence();
        // The five occurrences are 1, 8, 15, 22 and 29 January. The excluded one still uses up its
        // place in the count, so the series ends on the 29th and is not extended to replace it.
        r->addExDateTime(berlin(2024, 1, 15, 9));
        // Asked from before the series, the next occurrence is the start itself.
        QCOMPARE(r->getNextDateTime(berlin(2023, 12, 1, 0)), berlin(2024, 1, 1, 9));
        QCOMPARE(r->getNextDateTime(berlin(2024, 1, 8, 9)), berlin(2024, 1, 22, 9)); // the 15th is excluded
        QCOMPARE(r->getPreviousDateTime(berlin(2024, 1, 22, 9)), berlin(2024, 1, 8, 9));
        QCOMPARE(r->getNextDateTime(berlin(2024, 1, 29, 9)), QDateTime()); // the count is used up
        // Previous means strictly earlier, so there is nothing before the start and the result is
        // an invalid time.
        QCOMPARE(r->getPreviousDateTime(berlin(2024, 1, 1, 9)), QDateTime());
        QCOMPARE(r->endDateTime(), berlin(2024, 1, 29, 9));
        QVERIFY(r->recursAt(berlin(2024, 1, 8, 9)));
        QVERIFY(!r->recursAt(berlin(2024, 1, 15, 9)));

        // A sparse rule is found far ahead.
        const Event::Ptr leap =
            recurringEvent(berlin(2024, 2, 29, 8), QStringLiteral("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29"));
        QCOMPARE(leap->recurrence()->getNextDateTime(berlin(2024, 3, 1, 0)), berlin(2028, 2, 29, 8));
        QCOMPARE(leap->recurrence()->getPreviousDateTime(berlin(2031, 1, 1, 0)), berlin(2028, 2, 29, 8));
    }

    void endingAtADate()
    {
        const Event::Ptr e = recurringEvent(berlin(2024, 1, 1, 9), QStringLiteral("FREQ=DAILY"));
        // A rule without COUNT or UNTIL has no end, which is reported as an invalid time.
        QCOMPARE(e->recurrence()->endDateTime(), QDateTime());
        e->recurrence()->setEndDateTime(berlin(2024, 1, 4, 9));
        QCOMPARE(e->recurrence()->endDateTime(), berlin(2024, 1, 4, 9));
        // The end is inclusive: 1, 2, 3 and 4 January remain.
        QCOMPARE(e->recurrence()->timesInInterval(berlin(2024, 1, 1, 0), berlin(2024, 2, 1, 0)).size(), 4);
    }

    // Rules that would yield absurd numbers, or that libical searches for
    // centuries, stop with a warning instead of hanging.
    void pathologicalRulesStop_data()
    {
        // An empty warning means that none is required. The limit in atMost is an upper bound, not
        // the exact number of occurrences.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("atMost");
        QTest::addColumn<QString>("warning");
        // The window in the test spans 365 days, or 31,536,000 seconds, which is what the first
        // rule would yield without a cap.
        const QDateTime jan = berlin(2024, 1, 1, 0);
        QTest::newRow("every second of a year")
            << QStringLiteral("FREQ=SECONDLY") << jan << Recurrence::MaxOccurrences << QStringLiteral("stopped after");
        // A date part lets the walk skip whole days.
        QTest::newRow("seconds of a far month")
            << QStringLiteral("FREQ=SECONDLY;BYMONTH=2") << berlin(2024, 3, 1, 0) << 1 << QString();
        // The start itself is always the first occurrence.
        QTest::newRow("hours of 30 February") << QStringLiteral("FREQ=HOURLY;BYMONTH=2;BYMONTHDAY=30") << jan << 1
                                              << QStringLiteral("cannot occur as written");
        // The wall clock has no leap second.
        QTest::newRow("leap seconds only") << QStringLiteral("FREQ=SECONDLY;BYSECOND=60") << jan << 1 << QString();
        // February 2024 has 29 * 24 * 60 = 41,760 minutes and is the first February after the
        // start. The count is far larger, so the month and not the count limits the result.
        QTest::newRow("counted minutes of February") << QStringLiteral("FREQ=MINUTELY;BYMONTH=2;COUNT=900000")
                                                     << berlin(2023, 3, 1, 0) << 29 * 24 * 60 << QString();
        // One step in 60 is at a whole minute.
        QTest::newRow("whole minutes of 59-second steps")
            << QStringLiteral("FREQ=SECONDLY;INTERVAL=59;BYSECOND=0") << jan << Recurrence::MaxOccurrences
            << QStringLiteral("shortened window");
    }

    void pathologicalRulesStop()
    {
        QFETCH(QString, rule);
        QFETCH(QDateTime, start);
        QFETCH(int, atMost);
        QFETCH(QString, warning);
        // The message must be announced before the expansion that prints it. Qt Test then fails
        // the row if it does not arrive, so this also checks that the warning is given. Escaping
        // makes the text match literally anywhere in the message.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        const Event::Ptr e = recurringEvent(start, rule);
        const DateTimeList times = e->recurrence()->timesInInterval(berlin(2024, 1, 1, 0), berlin(2024, 12, 31, 0));
        QVERIFY(times.size() <= atMost);
        // Asking for the next one must come back as well.
        e->recurrence()->getNextDateTime(berlin(2024, 6, 1, 0));
    }

    // Rules that no month or year can satisfy, or with an ordinal weekday
    // where only monthly and yearly rules may have one: libical searches
    // for seconds at every expansion, or yields days the rule does not name.
    // They recur no further than their start, and each is reported once
    // however often it is expanded.
    void unsatisfiableRulesStayAtTheirStart_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("occurrences");
        QTest::addColumn<QString>("warning");
        // The wording has to match the warning that the recurrence code prints, as it is searched
        // for in the message.
        const QString never = QStringLiteral("cannot occur as written");
        QTest::newRow("set position alone") << QStringLiteral("FREQ=MONTHLY;BYSETPOS=2") << 1 << never;
        QTest::newRow("20th Friday") << QStringLiteral("FREQ=MONTHLY;BYDAY=20FR") << 1 << never;
        QTest::newRow("20th last Friday") << QStringLiteral("FREQ=MONTHLY;BYDAY=-20FR") << 1 << never;
        QTest::newRow("6th Monday") << QStringLiteral("FREQ=MONTHLY;BYDAY=6MO") << 1 << never;
        QTest::newRow("6th Monday of February") << QStringLiteral("FREQ=YEARLY;BYMONTH=2;BYDAY=6MO") << 1 << never;
        QTest::newRow("7th Monday") << QStringLiteral("FREQ=MONTHLY;BYDAY=MO;BYSETPOS=7") << 1 << never;
        QTest::newRow("2nd of one January day") << QStringLiteral("FREQ=YEARLY;BYMONTH=1;BYSETPOS=2") << 1 << never;
        // Beyond what the check sees: libical's own refusal is remembered.
        QTest::newRow("31st that is a first Monday")
            << QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=31;BYDAY=1MO") << 1 << QStringLiteral("cannot expand");
        // Rules at the edge of what a month or year holds still recur.
        QTest::newRow("5th Monday") << QStringLiteral("FREQ=MONTHLY;BYDAY=5MO") << 6 << QString();
        // Twelve last Mondays plus the start, which is a Friday and so outside the rule.
        QTest::newRow("last Monday") << QStringLiteral("FREQ=MONTHLY;BYDAY=MO;BYSETPOS=-1") << 13 << QString();
        // 2024 begins on a Monday and is a leap year, so it has a 53rd Monday on 30 December; with
        // the start that makes two.
        QTest::newRow("53rd Monday") << QStringLiteral("FREQ=YEARLY;BYDAY=53MO") << 2 << QString();
        QTest::newRow("weekly 1st Friday") << QStringLiteral("FREQ=WEEKLY;INTERVAL=2;BYDAY=1FR") << 1 << never;
        QTest::newRow("daily 6th Monday") << QStringLiteral("FREQ=DAILY;BYDAY=6MO") << 1 << never;
        QTest::newRow("30 February") << QStringLiteral("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30") << 1 << never;
        // Without a day in the rule, the start's day of the month is the whole set, so position 1
        // exists every month. The start is the January one, which gives 12 and not 13.
        QTest::newRow("first of a single day") << QStringLiteral("FREQ=MONTHLY;BYSETPOS=1") << 12 << QString();
    }

    void unsatisfiableRulesStayAtTheirStart()
    {
        QFETCH(QString, rule);
        QFETCH(int, occurrences);
        QFETCH(QString, warning);
        const QDateTime start = berlin(2024, 1, 5, 10);
        const Event::Ptr e = recurringEvent(start, rule);
        // These rules parse without error. That they cannot recur is found only when they are
        // expanded, so validity is no sign that a rule yields anything.
        QVERIFY(e->recurrence()->rRules().first().isValid());
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        const DateTimeList times = e->recurrence()->timesInInterval(berlin(2024, 1, 1, 0), berlin(2024, 12, 31, 0));
        QCOMPARE(times.size(), occurrences);
        QCOMPARE(times.first(), start);
        if (warning.isEmpty())
            return;
        // From here on any warning fails the row, which proves that the first report was the only
        // one. It must come after the first expansion, which is expected to warn.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QCOMPARE(e->recurrence()->timesInInterval(berlin(2025, 1, 1, 0), berlin(2025, 12, 31, 0)), DateTimeList());
        QCOMPARE(e->recurrence()->getNextDateTime(start), QDateTime());
        // 5 February is the start's day one month on, where a monthly rule that dropped its
        // impossible part would recur.
        QVERIFY(!e->recurrence()->recursOn(QDate(2024, 2, 5), berlinZone));
        // The series stops at its start in practice, but the rule has neither COUNT nor UNTIL, so
        // no end is reported.
        QCOMPARE(e->recurrence()->endDateTime(), QDateTime());
    }

    void ruleText_data()
    {
        // The overfull row further down carries 61 minutes, a 2 followed by sixty zeros. It has to
        // be accepted and to survive the round trip like the short rules.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("weekly") << QStringLiteral("FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,-1FR") << true;
        QTest::newRow("until") << QStringLiteral("FREQ=DAILY;UNTIL=20240105T080000Z") << true;
        QTest::newRow("count") << QStringLiteral("FREQ=YEARLY;COUNT=3;BYMONTH=1,7;BYSETPOS=-1") << true;
        // More values than libical's array for the part has room for.
        QTest::newRow("overfull part") << QStringLiteral("FREQ=WEEKLY;BYMINUTE=2") + QStringLiteral(",0").repeated(60)
                                       << true;
        QTest::newRow("nonsense") << QStringLiteral("FREQ=SOMETIMES") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void ruleText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QString error;
        const RecurrenceRule rule = RecurrenceRule::fromString(text, &error);
        QCOMPARE(rule.isValid(), valid);
        // The error text is filled exactly when parsing fails, so a caller can rely on either
        // sign.
        QCOMPARE(error.isEmpty(), valid);
        // Writing a rule out and reading it back must give an equal rule. The rules are compared
        // and not the texts, so the written form may differ from the input.
        if (valid)
            QCOMPARE(RecurrenceRule::fromString(rule.toString()), rule);
    }
};

ORVANE_TEST_MAIN(TestChronexRecurrence, "Europe/Berlin", "en_US")
#include "test_chronexrecurrence.moc"
