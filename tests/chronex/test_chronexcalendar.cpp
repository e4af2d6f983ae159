/*
 * Checks how Chronex::Calendar stores incidences, answers queries by date, uid and kind, reports
 * changes to observers, and creates exceptions to recurring series, and how OccurrenceIterator
 * walks the result in time order. The helpers build events whose summary is also their uid, and
 * the tests compare sorted summaries or lists of summary and start time. Many tests keep the
 * pointer they added and change the incidence afterwards, so they also check that the calendar
 * follows objects it shares with its callers. Filters and observers are passed in as plain
 * pointers to locals, which makes the order of resetting and destruction matter.
 */
#include "calendar.h"
#include "calfilter.h"
#include "occurrenceiterator.h"
#include "testmain.h"

using namespace Chronex;

namespace {
const QTimeZone berlinZone("Europe/Berlin");

// A wall-clock time in Berlin, with the zone supplying the offset: 08:00 on 10 June is 06:00 UTC,
// but 08:00 on 4 March is 07:00 UTC.
QDateTime berlin(int y, int m, int d, int h, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), berlinZone);
}

// The summary doubles as the uid, so each event added to one calendar needs its own summary; a
// second one with the same uid would be refused.
Event::Ptr makeEvent(const QString &summary, const QDateTime &start, const QDateTime &end, bool allDay = false)
{
    Event::Ptr e(new Event);
    e->setUid(summary);
    e->setSummary(summary);
    e->setAllDay(allDay);
    e->setDtStart(start);
    e->setDtEnd(end);
    return e;
}

// Each occurrence lasts one hour. The default rule has no end, so a test that needs a last
// occurrence must pass a COUNT in its own rule.
Event::Ptr weekly(const QString &summary, const QDateTime &start, const QString &rule = QStringLiteral("FREQ=WEEKLY"))
{
    Event::Ptr e = makeEvent(summary, start, start.addSecs(3600));
    e->recurrence()->addRRule(RecurrenceRule::fromString(rule));
    return e;
}

// Sorting makes the comparison independent of the order in which the calendar returns events, so
// the expected lists must be in alphabetical order. Duplicates stay in, which means an event
// returned twice fails the test.
QStringList summaries(const Event::List &events)
{
    QStringList s;
    for (const Event::Ptr &e : events)
        s.append(e->summary());
    s.sort();
    return s;
}

// Comparing QDateTime values compares moments, so two starts given in different zones are equal
// when they mean the same instant.
struct Occ {
    QString summary;
    QDateTime start;
    bool operator==(const Occ &o) const { return summary == o.summary && start == o.start; }
};

// Runs the iterator to its end, so a second call on the same one would give an empty list. The
// incidence and its start are read after next(), which moves to the occurrence they describe.
QList<Occ> occurrences(OccurrenceIterator &it)
{
    QList<Occ> list;
    while (it.hasNext()) {
        it.next();
        list.append({it.incidence()->summary(), it.occurrenceStartDate()});
    }
    return list;
}

// Writes down each report as one line of text, with the reporting calendar at the same index of a
// second list. The summary is copied when the report arrives, so "added e" stays as it is when the
// event is later renamed to "e2".
class RecordingObserver : public Calendar::CalendarObserver
{
public:
    void calendarIncidenceAdded(const Incidence::Ptr &i, Calendar *c) override { log(QStringLiteral("added"), i, c); }
    void calendarIncidenceChanged(const Incidence::Ptr &i, Calendar *c) override
    {
        log(QStringLiteral("changed"), i, c);
    }
    void calendarIncidenceDeleted(const Incidence::Ptr &i, Calendar *c) override
    {
        log(QStringLiteral("deleted"), i, c);
    }
    void calendarIncidenceAdditionCanceled(const Incidence::Ptr &i, Calendar *c) override
    {
        log(QStringLiteral("canceled"), i, c);
    }
    void log(const QString &what, const Incidence::Ptr &i, Calendar *c)
    {
        events.append(what + QLatin1Char(' ') + i->summary());
        calendars.append(c);
    }
    QStringList events;
    QList<Calendar *> calendars;
};

// A storage-backed calendar refuses additions while it is read-only and
// tells its observers so, the way a store would.
class StoreCalendar : public Calendar
{
public:
    // With deferred notifications, reports wait for a later turn of the event loop, so a test must
    // spin the loop before it looks at them.
    StoreCalendar() { setDeferredNotifications(true); }
    bool addIncidence(const Incidence::Ptr &incidence) override
    {
        // The refusal returns before the base class is reached: nothing is stored, and observers
        // hear of a cancellation and of no addition.
        if (isReadOnly()) {
            notifyIncidenceAdditionCanceled(incidence);
            return false;
        }
        return Calendar::addIncidence(incidence);
    }
};
} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace that holds
// Occ.
Q_DECLARE_METATYPE(QList<Occ>)

class TestChronexCalendar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dateQueries_data()
    {
        // An empty zone becomes an invalid QTimeZone in the test, and the expected lists of those
        // rows are the ones for Berlin days.
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QStringList>("expected");
        // "until midnight" ends at 00:00 on Monday: it is not on Monday.
        QTest::newRow("monday") << QDate(2024, 6, 10) << QDate(2024, 6, 10) << QByteArray()
                                << QStringList{QStringLiteral("late"), QStringLiteral("long"),
                                               QStringLiteral("morning"), QStringLiteral("trip"),
                                               QStringLiteral("weekly")};
        // "late" runs until 00:30 on Tuesday and so belongs to both days. "trip" covers 8 to 12
        // June, while "weekly" falls on Mondays.
        QTest::newRow("tuesday") << QDate(2024, 6, 11) << QDate(2024, 6, 11) << QByteArray()
                                 << QStringList{QStringLiteral("late"), QStringLiteral("long"), QStringLiteral("trip")};
        // Seven hours ahead: "late" is on Tuesday there, "until midnight" on Monday.
        QTest::newRow("monday in Tokyo") << QDate(2024, 6, 10) << QDate(2024, 6, 10) << QByteArray("Asia/Tokyo")
                                         << QStringList{QStringLiteral("long"), QStringLiteral("morning"),
                                                        QStringLiteral("trip"), QStringLiteral("until midnight"),
                                                        QStringLiteral("weekly")};
        // "zero" starts and ends at the same moment and still counts on its day. "long" covers all
        // seven days but is listed once, and "moved" lies on the 18th, after the range.
        QTest::newRow("week") << QDate(2024, 6, 10) << QDate(2024, 6, 16) << QByteArray()
                              << QStringList{QStringLiteral("late"),    QStringLiteral("long"),
                                             QStringLiteral("morning"), QStringLiteral("trip"),
                                             QStringLiteral("weekly"),  QStringLiteral("zero")};
        // The rule of the series gives an occurrence on the 17th, but the exception stands in for
        // it and has moved to the 18th. Neither "weekly" nor "moved" may show up here.
        QTest::newRow("next monday, moved away")
            << QDate(2024, 6, 17) << QDate(2024, 6, 17) << QByteArray() << QStringList{QStringLiteral("long")};
        // An endless weekly series over more than nine hundred years must still give one entry.
        // The other events have ended by 2026.
        QTest::newRow("far future") << QDate(2030, 1, 1) << QDate(2975, 12, 6) << QByteArray()
                                    << QStringList{QStringLiteral("weekly")};
    }

    void dateQueries()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QByteArray, zone);
        QFETCH(QStringList, expected);
        Calendar cal(berlinZone);
        cal.addIncidence(makeEvent(QStringLiteral("morning"), berlin(2024, 6, 10, 8), berlin(2024, 6, 10, 9)));
        cal.addIncidence(makeEvent(QStringLiteral("late"), berlin(2024, 6, 10, 22), berlin(2024, 6, 11, 0, 30)));
        cal.addIncidence(makeEvent(QStringLiteral("until midnight"), berlin(2024, 6, 9, 22), berlin(2024, 6, 10, 0)));
        cal.addIncidence(makeEvent(QStringLiteral("zero"), berlin(2024, 6, 14, 12), berlin(2024, 6, 14, 12)));
        cal.addIncidence(makeEvent(QStringLiteral("trip"), QDateTime(QDate(2024, 6, 8), QTime(0, 0)),
                                   QDateTime(QDate(2024, 6, 12), QTime(0, 0)), true));
        cal.addIncidence(makeEvent(QStringLiteral("long"), berlin(2023, 1, 1, 0), berlin(2026, 1, 1, 0)));
        const Event::Ptr series = weekly(QStringLiteral("weekly"), berlin(2024, 6, 3, 9));
        cal.addIncidence(series);
        // The occurrence of the 17th moved to the 18th.
        const Incidence::Ptr moved = Calendar::createException(series, berlin(2024, 6, 17, 9));
        // The exception goes on standing for the occurrence of the 17th at 09:00, which its
        // recurrence id names. Start and end are both moved, because the end was set for the old
        // day.
        moved->setDtStart(berlin(2024, 6, 18, 9));
        moved->setSummary(QStringLiteral("moved"));
        static_cast<Event *>(moved.data())->setDtEnd(berlin(2024, 6, 18, 10));
        QVERIFY(cal.addIncidence(moved));

        const QTimeZone z = zone.isEmpty() ? QTimeZone() : QTimeZone(zone);
        QCOMPARE(summaries(cal.events(first, last, z)), expected);
        // Rows of a single day also go through the overload that takes one date, which must agree
        // with a range that starts and ends on that date.
        if (first == last)
            QCOMPARE(summaries(cal.events(first, z)), expected);
    }

    // The event is changed through the pointer the test kept, without a call to updateIncidence,
    // and the calendar has to find it under its new days and its new uid.
    void changesInPlaceKeepTheIndexTrue()
    {
        Calendar cal(berlinZone);
        const Event::Ptr e = makeEvent(QStringLiteral("e"), berlin(2024, 6, 10, 8), berlin(2024, 6, 10, 9));
        cal.addIncidence(e);
        // Between these two calls the event starts on 1 July and ends on 10 June, so the calendar
        // has to cope with an end before the start.
        e->setDtStart(berlin(2024, 7, 1, 8));
        e->setDtEnd(berlin(2024, 7, 1, 9));
        QVERIFY(cal.events(QDate(2024, 6, 10)).isEmpty());
        QCOMPARE(cal.events(QDate(2024, 7, 1)).size(), 1);
        // The daily rule is added to an event already stored. Counting from 1 July it reaches 5
        // July, a day the event did not touch before.
        e->recurrence()->setDaily(1);
        QCOMPARE(cal.events(QDate(2024, 7, 5)).size(), 1);
        e->setUid(QStringLiteral("renamed"));
        QCOMPARE(cal.incidence(QStringLiteral("renamed")), Incidence::Ptr(e));
        QVERIFY(!cal.incidence(QStringLiteral("e")));
    }

    void todosAndJournalsOfADate()
    {
        Calendar cal(berlinZone);
        Todo::Ptr t(new Todo);
        t->setUid(QStringLiteral("t"));
        t->setDtStart(berlin(2024, 6, 1, 9));
        t->setDtDue(berlin(2024, 6, 3, 17));
        Journal::Ptr j(new Journal);
        j->setUid(QStringLiteral("j"));
        j->setAllDay(true);
        j->setDtStart(QDateTime(QDate(2024, 6, 3), QTime(0, 0)));
        cal.addIncidence(t);
        cal.addIncidence(j);
        // A to-do is found on the day it is due, 3 June, and not on the day it starts, 1 June. A
        // journal is found on its start date, so the two meet in incidences() for the 3rd.
        QCOMPARE(cal.todos(QDate(2024, 6, 3)).size(), 1);
        QVERIFY(cal.todos(QDate(2024, 6, 1)).isEmpty());
        QCOMPARE(cal.journals(QDate(2024, 6, 3)).size(), 1);
        QCOMPARE(cal.incidences(QDate(2024, 6, 3)).size(), 2);

        CalFilter filter;
        filter.setCriteria(CalFilter::HideCompletedTodos);
        cal.setFilter(&filter);
        // The to-do is completed after the filter was set, so the filter has to look at its
        // present state when the query runs. The raw query passes the filter by.
        t->setCompleted(true);
        QVERIFY(cal.todos(QDate(2024, 6, 3)).isEmpty());
        QCOMPARE(cal.rawTodosForDate(QDate(2024, 6, 3)).size(), 1);
        // The filter is a local declared after the calendar and is destroyed before it, so the
        // calendar must let go of the pointer first.
        cal.setFilter(nullptr);
    }

    void observersHearEveryStoredChange()
    {
        Calendar cal;
        RecordingObserver o;
        cal.registerObserver(&o);
        const Event::Ptr e = makeEvent(QStringLiteral("e"), berlin(2024, 6, 10, 8), berlin(2024, 6, 10, 9));
        cal.addIncidence(e);
        // The clone carries the same uid, by which updateIncidence finds the stored event. The new
        // contents are written into that event, so the pointer held here shows "e2" as well.
        const Incidence::Ptr changed = e->clone();
        changed->setSummary(QStringLiteral("e2"));
        QVERIFY(cal.updateIncidence(changed));
        QCOMPARE(e->summary(), QStringLiteral("e2")); // the stored object itself was updated
        cal.deleteIncidence(e);
        QCOMPARE(o.events,
                 (QStringList{QStringLiteral("added e"), QStringLiteral("changed e2"), QStringLiteral("deleted e2")}));
        QVERIFY(o.calendars.count(&cal) == 3);

        cal.unregisterObserver(&o);
        // Neither this addition nor close() may reach the observer once it is unregistered, so its
        // log stays at three entries.
        cal.addIncidence(makeEvent(QStringLiteral("after"), berlin(2024, 6, 10, 8), berlin(2024, 6, 10, 9)));
        cal.close();
        QCOMPARE(o.events.size(), 3);

        // An observer destroyed while registered is simply gone.
        {
            RecordingObserver shortLived;
            cal.registerObserver(&shortLived);
        }
        // This addition reports to whoever is still registered, so a pointer left over from the
        // inner block would be called here.
        cal.addIncidence(makeEvent(QStringLiteral("later"), berlin(2024, 6, 10, 8), berlin(2024, 6, 10, 9)));
    }

    void deferredReportsComeOnALaterTurn()
    {
        StoreCalendar cal;
        RecordingObserver o;
        RecordingObserver gone;
        cal.registerObserver(&o);
        cal.registerObserver(&gone);
        const Event::Ptr e = makeEvent(QStringLiteral("e"), berlin(2024, 6, 10, 8), berlin(2024, 6, 10, 9));
        cal.addIncidence(e);
        // Passing the stored object itself, with nothing altered, still counts as a change and is
        // reported.
        cal.updateIncidence(e);
        cal.deleteIncidence(e);
        cal.setReadOnly(true);
        // The test keeps no pointer to the refused event, yet its summary is read when the report
        // arrives, so a waiting report has to keep its incidence alive.
        QVERIFY(
            !cal.addIncidence(makeEvent(QStringLiteral("refused"), berlin(2024, 6, 10, 8), berlin(2024, 6, 10, 9))));
        QVERIFY(o.events.isEmpty());
        // This observer was registered when the changes happened, but it leaves before they are
        // told and must hear none of them.
        cal.unregisterObserver(&gone);
        OrvaneTest::spinEventLoop();
        QCOMPARE(o.events,
                 (QStringList{QStringLiteral("added e"), QStringLiteral("changed e"), QStringLiteral("deleted e"),
                              QStringLiteral("canceled refused")}));
        QVERIFY(gone.events.isEmpty());
    }

    void exceptionForOneOccurrence()
    {
        Calendar cal(berlinZone);
        const Event::Ptr series = weekly(QStringLiteral("series"), berlin(2024, 3, 4, 9));
        cal.addIncidence(series);
        // 18 March is the third occurrence of a series that began on Monday 4 March. The exception
        // takes over the uid and the length of one hour, so it ends at 10:00, but it has no
        // recurrence of its own.
        const Incidence::Ptr e = Calendar::createException(series, berlin(2024, 3, 18, 9));
        QVERIFY(e);
        QCOMPARE(e->recurrenceId(), berlin(2024, 3, 18, 9));
        QCOMPARE(e->dtStart(), berlin(2024, 3, 18, 9));
        QCOMPARE(static_cast<Event *>(e.data())->dtEnd(), berlin(2024, 3, 18, 10));
        QVERIFY(!e->recurs());
        QCOMPARE(e->uid(), series->uid());
        QCOMPARE(series->dtStart(), berlin(2024, 3, 4, 9)); // the series is left alone

        e->setSummary(QStringLiteral("exception"));
        e->setDtStart(berlin(2024, 3, 19, 14));
        static_cast<Event *>(e.data())->setDtEnd(berlin(2024, 3, 19, 15));
        QVERIFY(cal.addIncidence(e));
        // Series and exception share one uid. The uid alone finds the series; the uid with a
        // recurrence id finds the exception, under the original time even though it now starts on
        // the 19th.
        QCOMPARE(cal.incidence(series->uid()), Incidence::Ptr(series));
        QCOMPARE(cal.incidence(series->uid(), berlin(2024, 3, 18, 9)), e);
        QCOMPARE(cal.instances(series), Incidence::List{e});

        // The exception takes the place of 18 March at its new time, between the occurrences of
        // the 11th and the 25th. The next one, on 1 April, is past the end of the range.
        OccurrenceIterator it(cal, series, berlin(2024, 3, 1, 0), berlin(2024, 3, 31, 0));
        const QList<Occ> expected = {{QStringLiteral("series"), berlin(2024, 3, 4, 9)},
                                     {QStringLiteral("series"), berlin(2024, 3, 11, 9)},
                                     {QStringLiteral("exception"), berlin(2024, 3, 19, 14)},
                                     {QStringLiteral("series"), berlin(2024, 3, 25, 9)}};
        QCOMPARE(occurrences(it), expected);

        // Deleting the series takes its exceptions along.
        cal.deleteIncidence(series);
        QCOMPARE(cal.incidenceCount(), 0);
    }

    void exceptionForThisAndFuture()
    {
        Calendar cal(berlinZone);
        const Event::Ptr series =
            weekly(QStringLiteral("series"), berlin(2024, 3, 4, 9), QStringLiteral("FREQ=WEEKLY;COUNT=6"));
        cal.addIncidence(series);
        // Six weekly occurrences from 4 March fall on 4, 11, 18 and 25 March and 1 and 8 April.
        // Three come before the split on the 25th, which leaves three for the new part.
        const Incidence::Ptr future = Calendar::createException(series, berlin(2024, 3, 25, 9), true);
        QVERIFY(future && future->recurs() && future->thisAndFuture());
        QCOMPARE(future->recurrence()->duration(), 3); // what is left of the count
        future->setSummary(QStringLiteral("future"));
        // The new part starts an hour later, so its occurrences are at 10:00. An exception to it
        // must name 1 April at 10:00, since 09:00 is no longer one of its times.
        future->setDtStart(berlin(2024, 3, 25, 10));
        static_cast<Event *>(future.data())->setDtEnd(berlin(2024, 3, 25, 11));
        QVERIFY(cal.addIncidence(future));

        // One occurrence of the future part moved again.
        const Incidence::Ptr single = Calendar::createException(future, berlin(2024, 4, 1, 10));
        QVERIFY(single);
        single->setSummary(QStringLiteral("single"));
        QVERIFY(cal.addIncidence(single));

        // Without a given incidence the iterator covers the whole calendar and joins the three
        // parts into one sequence. Summer time begins on 31 March, and the occurrences after it
        // stay at 10:00 in Berlin.
        OccurrenceIterator it(cal, berlin(2024, 3, 1, 0), berlin(2024, 5, 1, 0));
        const QList<Occ> expected = {
            {QStringLiteral("series"), berlin(2024, 3, 4, 9)},  {QStringLiteral("series"), berlin(2024, 3, 11, 9)},
            {QStringLiteral("series"), berlin(2024, 3, 18, 9)}, {QStringLiteral("future"), berlin(2024, 3, 25, 10)},
            {QStringLiteral("single"), berlin(2024, 4, 1, 10)}, {QStringLiteral("future"), berlin(2024, 4, 8, 10)}};
        QCOMPARE(occurrences(it), expected);
        QVERIFY(cal.events(QDate(2024, 4, 15), QDate(2024, 4, 30)).isEmpty());
    }

    void exceptionRefused_data()
    {
        QTest::addColumn<bool>("recurring");
        QTest::addColumn<QDateTime>("recurrenceId");
        QTest::newRow("not recurring") << false << berlin(2024, 3, 4, 9);
        // 5 March is the day after the first occurrence, and the weekly rule does not reach it.
        QTest::newRow("not an occurrence") << true << berlin(2024, 3, 5, 9);
        QTest::newRow("no recurrence id") << true << QDateTime();
    }

    void exceptionRefused()
    {
        QFETCH(bool, recurring);
        QFETCH(QDateTime, recurrenceId);
        const Event::Ptr e = recurring ? weekly(QStringLiteral("w"), berlin(2024, 3, 4, 9))
                                       : makeEvent(QStringLiteral("s"), berlin(2024, 3, 4, 9), berlin(2024, 3, 4, 10));
        // ignoreMessage also demands the message: the test fails if no warning naming
        // createException is given.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("createException")));
        QVERIFY(!Calendar::createException(e, recurrenceId));
        QVERIFY(!Calendar::createException(Incidence::Ptr(), berlin(2024, 3, 4, 9)));
    }

    void iteratorIsInTimeOrder()
    {
        Calendar cal(berlinZone);
        cal.addIncidence(weekly(QStringLiteral("berlin 9:00"), berlin(2024, 3, 4, 9)));
        // 08:30 in UTC is 09:30 in Berlin in March.
        Event::Ptr utc = weekly(QStringLiteral("utc 8:30"), QDateTime(QDate(2024, 3, 4), QTime(8, 30), Qt::UTC));
        cal.addIncidence(utc);
        cal.addIncidence(makeEvent(QStringLiteral("all day"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)),
                                   QDateTime(QDate(2024, 3, 5), QTime(0, 0)), true));
        Todo::Ptr todo(new Todo);
        todo->setUid(QStringLiteral("todo"));
        todo->setSummary(QStringLiteral("todo"));
        // The to-do has no start, so the iterator places it by its due time, 09:10, between the
        // two weekly events.
        todo->setDtDue(berlin(2024, 3, 4, 9, 10));
        cal.addIncidence(todo);
        cal.addIncidence(makeEvent(QStringLiteral("outside"), berlin(2024, 3, 20, 9), berlin(2024, 3, 20, 10)));

        // Both ends of the range count: the Berlin event of 11 March at exactly 09:00 is in, while
        // the UTC one comes at 09:30 Berlin time and is out.
        OccurrenceIterator it(cal, berlin(2024, 3, 4, 0), berlin(2024, 3, 11, 9));
        const QList<Occ> expected = {
            {QStringLiteral("berlin 9:00"), berlin(2024, 3, 4, 9)},
            {QStringLiteral("todo"), berlin(2024, 3, 4, 9, 10)},
            {QStringLiteral("utc 8:30"), QDateTime(QDate(2024, 3, 4), QTime(8, 30), Qt::UTC)},
            {QStringLiteral("all day"), QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
            {QStringLiteral("berlin 9:00"), berlin(2024, 3, 11, 9)},
        };
        QCOMPARE(occurrences(it), expected);

        CalFilter filter;
        filter.setCriteria(CalFilter::HideRecurring);
        cal.setFilter(&filter);
        // The filter is set before the iterator is created. With the two weekly series hidden, the
        // to-do and the all-day event remain.
        OccurrenceIterator filtered(cal, berlin(2024, 3, 4, 0), berlin(2024, 3, 11, 9));
        QCOMPARE(occurrences(filtered).size(), 2);
        cal.setFilter(nullptr);
    }

    // A span of several days is kept under each of its days; every query,
    // whichever of those days it starts on, meets it once.
    void spansAreMetOnce_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("expected");
        // All three cover 13 June: "nights" ends that morning at 08:00, "years" runs on to 2026,
        // and the end date of the all-day "trip" is itself part of the event.
        const QStringList all{QStringLiteral("nights"), QStringLiteral("trip"), QStringLiteral("years")};
        QTest::newRow("from before") << QDate(2024, 6, 1) << QDate(2024, 6, 30) << all;
        QTest::newRow("from the first day") << QDate(2024, 6, 10) << QDate(2024, 6, 12) << all;
        QTest::newRow("from a middle day") << QDate(2024, 6, 11) << QDate(2024, 6, 13) << all;
        QTest::newRow("the last day alone") << QDate(2024, 6, 13) << QDate(2024, 6, 13) << all;
        QTest::newRow("after") << QDate(2024, 6, 14) << QDate(2024, 6, 20) << QStringList{QStringLiteral("years")};
    }

    void spansAreMetOnce()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, expected);
        Calendar cal(berlinZone);
        cal.addIncidence(makeEvent(QStringLiteral("nights"), berlin(2024, 6, 10, 20), berlin(2024, 6, 13, 8)));
        cal.addIncidence(makeEvent(QStringLiteral("trip"), QDateTime(QDate(2024, 6, 10), QTime(0, 0)),
                                   QDateTime(QDate(2024, 6, 13), QTime(0, 0)), true));
        cal.addIncidence(makeEvent(QStringLiteral("years"), berlin(2023, 1, 1, 0), berlin(2026, 1, 1, 0)));
        QCOMPARE(summaries(cal.events(first, last)), expected);

        // What starts in the range, once each.
        OccurrenceIterator it(cal, QDateTime(first, QTime(0, 0), berlinZone),
                              QDateTime(last, QTime(23, 59, 59), berlinZone));
        QStringList starting;
        for (const Occ &o : occurrences(it))
            starting.append(o.summary);
        // Unlike events(), the iterator goes by the start and not by overlap. For 11 to 13 June
        // events() gives three spans, but none starts there. "years" began in 2023, before the
        // range of any row.
        const QStringList startsInside = first <= QDate(2024, 6, 10) && last >= QDate(2024, 6, 10)
            ? QStringList{QStringLiteral("nights"), QStringLiteral("trip")}
            : QStringList();
        starting.sort();
        QCOMPARE(starting, startsInside);
    }

    // The index holds the calendar's own pointers; what leaves the calendar
    // or moves to other days leaves every day it was kept under.
    void indexLetsGoOfWhatLeaves()
    {
        QWeakPointer<Incidence> gone;
        Calendar cal(berlinZone);
        {
            const Event::Ptr e = makeEvent(QStringLiteral("e"), berlin(2024, 6, 10, 20), berlin(2024, 6, 12, 8));
            QVERIFY(cal.addIncidence(e));
            // When this block ends the test holds only the weak pointer, so it is the calendar
            // that keeps the event alive.
            gone = e;
            e->setDtStart(berlin(2024, 7, 1, 8));
            e->setDtEnd(berlin(2024, 7, 3, 9));
        }
        QVERIFY(cal.events(QDate(2024, 6, 10), QDate(2024, 6, 12)).isEmpty());
        // 2 July is a middle day of the new span, neither its first nor its last, so the event
        // must be filed under the days between as well.
        QCOMPARE(cal.events(QDate(2024, 7, 2), QDate(2024, 7, 2)).size(), 1);
        QVERIFY(cal.deleteIncidence(gone.toStrongRef()));
        // The strong pointer made for the call above is gone by now. A pointer left under any day
        // of the index would keep the event alive and fail this check.
        QVERIFY(gone.isNull());
        QVERIFY(cal.events(QDate(2024, 7, 1), QDate(2024, 7, 3)).isEmpty());
    }

    // The to-dos are handed out from a list kept between calls; each
    // addition and removal shows in the next hand-out, a list handed out
    // earlier stays as it was, and a removed to-do is not kept alive.
    void todosFollowAdditionsAndRemovals()
    {
        const auto todo = [](const QString &summary, bool completed) {
            Todo::Ptr t(new Todo);
            t->setUid(summary);
            t->setSummary(summary);
            t->setDtDue(berlin(2024, 6, 10, 12));
            if (completed)
                t->setCompleted(berlin(2024, 6, 9, 12));
            return t;
        };
        const auto summariesOf = [](const Todo::List &todos) {
            QStringList s;
            for (const Todo::Ptr &t : todos)
                s.append(t->summary());
            s.sort();
            return s;
        };
        Calendar cal(berlinZone);
        QVERIFY(cal.todos().isEmpty());
        QVERIFY(cal.addIncidence(todo(QStringLiteral("a"), false)));
        QVERIFY(cal.addIncidence(todo(QStringLiteral("done"), true)));
        // This copy is held to the end of the test, while the calendar's own list goes on to gain
        // and lose to-dos.
        const Todo::List first = cal.todos();
        QCOMPARE(summariesOf(first), (QStringList{QStringLiteral("a"), QStringLiteral("done")}));

        QWeakPointer<Incidence> gone;
        {
            const Todo::Ptr b = todo(QStringLiteral("b"), false);
            gone = b;
            QVERIFY(cal.addIncidence(b));
        }
        // Adding an event must leave the list of to-dos as it is.
        QVERIFY(cal.addIncidence(makeEvent(QStringLiteral("e"), berlin(2024, 6, 10, 8), berlin(2024, 6, 10, 9))));
        QCOMPARE(summariesOf(cal.todos()),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("done")}));
        QCOMPARE(summariesOf(first), (QStringList{QStringLiteral("a"), QStringLiteral("done")}));

        // A filter works on its own copy: the raw list keeps every to-do.
        CalFilter filter;
        filter.setCriteria(CalFilter::HideCompletedTodos);
        cal.setFilter(&filter);
        QCOMPARE(summariesOf(cal.todos()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(summariesOf(cal.rawTodos()),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("done")}));
        cal.setFilter(nullptr);

        QVERIFY(cal.deleteIncidence(gone.toStrongRef()));
        // The copy taken earlier holds "a" and "done" but not "b", so a "b" still alive here would
        // have to be held by the calendar.
        QVERIFY(gone.isNull());
        QCOMPARE(summariesOf(cal.todos()), (QStringList{QStringLiteral("a"), QStringLiteral("done")}));
        QVERIFY(cal.deleteIncidence(cal.todo(QStringLiteral("a"))));
        QVERIFY(cal.deleteIncidence(cal.todo(QStringLiteral("done"))));
        QVERIFY(cal.todos().isEmpty());
        // The event is still there after all to-dos have been deleted.
        QCOMPARE(cal.events().size(), 1);
    }

    // Open to-dos and to-dos with attendees are answered from what the
    // calendar keeps of each; every kind of change, in place or through
    // updateIncidence, shows in the next answer.
    void openAndInvitingTodosFollowChanges()
    {
        // Joins the sorted summaries into one string, so an empty answer compares equal to a null
        // QString.
        const auto names = [](const Todo::List &todos) {
            QStringList s;
            for (const Todo::Ptr &t : todos)
                s.append(t->summary());
            s.sort();
            return s.join(QLatin1Char(' '));
        };
        Calendar cal(berlinZone);
        for (const char *summary : {"a", "b", "c"}) {
            Todo::Ptr t(new Todo);
            t->setUid(QLatin1String(summary));
            t->setSummary(QLatin1String(summary));
            QVERIFY(cal.addIncidence(t));
        }
        const Todo::Ptr a = cal.todo(QStringLiteral("a"));
        const Todo::Ptr b = cal.todo(QStringLiteral("b"));
        QCOMPARE(names(cal.openTodos()), QStringLiteral("a b c"));
        QCOMPARE(names(cal.todosWithAttendees()), QString());

        a->setCompleted(berlin(2024, 6, 9, 12));
        b->addAttendee(Attendee(QStringLiteral("Me"), QStringLiteral("me@example.org")));
        QCOMPARE(names(cal.openTodos()), QStringLiteral("b c"));
        QCOMPARE(names(cal.todosWithAttendees()), QStringLiteral("b"));

        // Setting the progress back to 50 percent reopens the completed to-do, and "a" returns to
        // the open ones.
        a->setPercentComplete(50);
        b->clearAttendees();
        QCOMPARE(names(cal.openTodos()), QStringLiteral("a b c"));
        QCOMPARE(names(cal.todosWithAttendees()), QString());

        // Changed through a copy, as a store does.
        const Todo::Ptr changed = b->clone().staticCast<Todo>();
        // The clone is a separate object, so the stored "b" stays open until updateIncidence. The
        // status alone, with no completion date set here, is enough to count as done.
        changed->setStatus(Incidence::StatusCompleted);
        changed->addAttendee(Attendee(QStringLiteral("Me"), QStringLiteral("me@example.org")));
        QVERIFY(cal.updateIncidence(changed));
        QCOMPARE(names(cal.openTodos()), QStringLiteral("a c"));
        QCOMPARE(names(cal.todosWithAttendees()), QStringLiteral("b"));

        // Several changes told at once.
        const Todo::Ptr c = cal.todo(QStringLiteral("c"));
        // Between startUpdates and endUpdates the changes are held back as one report. That single
        // report must refresh both answers, as "c" leaves the open to-dos and joins those with
        // attendees.
        c->startUpdates();
        c->setCompleted(berlin(2024, 6, 9, 12));
        c->addAttendee(Attendee(QStringLiteral("Me"), QStringLiteral("me@example.org")));
        c->endUpdates();
        QCOMPARE(names(cal.openTodos()), QStringLiteral("a"));
        QCOMPARE(names(cal.todosWithAttendees()), QStringLiteral("b c"));

        Todo::Ptr d(new Todo);
        d->setUid(QStringLiteral("d"));
        d->setSummary(QStringLiteral("d"));
        QVERIFY(cal.addIncidence(d));
        QVERIFY(cal.deleteIncidence(a));
        // "b" and "c" are completed and "a" is deleted, which leaves the new "d".
        QCOMPARE(names(cal.openTodos()), QStringLiteral("d"));

        CalFilter filter;
        filter.setCriteria(CalFilter::ShowCategories);
        filter.setCategoryList({QStringLiteral("work")});
        d->setCategories({QStringLiteral("work")});
        Todo::Ptr e(new Todo);
        e->setUid(QStringLiteral("e"));
        e->setSummary(QStringLiteral("e"));
        QVERIFY(cal.addIncidence(e));
        // The filter applies to the open to-dos too: "e" has no category and is hidden, although
        // it is open. Once the filter is reset it appears again.
        cal.setFilter(&filter);
        QCOMPARE(names(cal.openTodos()), QStringLiteral("d"));
        cal.setFilter(nullptr);
        QCOMPARE(names(cal.openTodos()), QStringLiteral("d e"));
    }

    void addingTwiceIsRefused()
    {
        Calendar cal;
        const Event::Ptr e = makeEvent(QStringLiteral("e"), berlin(2024, 6, 10, 8), berlin(2024, 6, 10, 9));
        QVERIFY(cal.addIncidence(e));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("already")));
        QVERIFY(!cal.addIncidence(e));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("already")));
        // The clone is another object with the same uid and, like the original, no recurrence id.
        // That is enough to be refused, whereas an exception shares the uid but brings a
        // recurrence id.
        QVERIFY(!cal.addIncidence(e->clone()));
        QVERIFY(!cal.addIncidence(Incidence::Ptr()));
        // None of the three refused additions, the null pointer included, may leave a trace in the
        // count.
        QCOMPARE(cal.incidenceCount(), 1);
    }
};

ORVANE_TEST_MAIN(TestChronexCalendar, "Europe/Berlin", "en_US")
#include "test_chronexcalendar.moc"
