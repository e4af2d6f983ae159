/*
 * Checks the start, end and next occurrence that a list row gets for events, to-dos and journals.
 * The data function builds one incidence per row, makes some of them recur, and pairs each with
 * the first visible date and three expected times. The test passes the incidence to the function
 * for its type and compares all three results. An invalid QDateTime stands for a time the row does
 * not have.
 */
#include <QTest>

#include "event.h"
#include "journal.h"
#include "listrowtimes.h"
#include "testmain.h"
#include "todo.h"

using namespace Orvane;

namespace {

// Gives the incidence pointer a type of its own, which Q_DECLARE_METATYPE below makes usable as a
// column of the test table.
struct RowCase {
    Chronex::Incidence::Ptr incidence;
};

QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute));
}

// The last millisecond of a day, which is where an all-day row is expected to end.
QDateTime endOfDay(int month, int day)
{
    return QDateTime(QDate(2024, month, day), QTime(23, 59, 59, 999));
}

// For an all-day event the end is its last day, not the day after: an end of 7 March 0:00 is
// expected to become 7 March 23:59:59.999.
RowCase makeEvent(const QDateTime &start, const QDateTime &end, bool allDay = false)
{
    auto e = Chronex::Event::Ptr::create();
    e->setSummary(QStringLiteral("event"));
    e->setAllDay(allDay);
    e->setDtStart(start);
    e->setDtEnd(end);
    return {e};
}

// Only the pointer is copied, so the caller's incidence itself becomes recurring. A count of zero
// or less sets no duration.
RowCase daily(RowCase c, int count = -1)
{
    c.incidence->recurrence()->setDaily(1);
    if (count > 0) {
        c.incidence->recurrence()->setDuration(count);
    }
    return c;
}

RowCase weekly(RowCase c)
{
    c.incidence->recurrence()->setWeekly(1);
    return c;
}

// An invalid start or due date is not set at all, which gives a to-do that really lacks it.
RowCase makeTodo(const QDateTime &start, const QDateTime &due, bool allDay = false)
{
    auto t = Chronex::Todo::Ptr::create();
    t->setSummary(QStringLiteral("todo"));
    t->setAllDay(allDay);
    if (start.isValid()) {
        t->setDtStart(start);
    }
    if (due.isValid()) {
        t->setDtDue(due);
    }
    return {t};
}

RowCase makeJournal(const QDateTime &start, bool allDay = false)
{
    auto j = Chronex::Journal::Ptr::create();
    j->setAllDay(allDay);
    j->setDtStart(start);
    return {j};
}

// Anything that is neither an event nor a to-do is cast to a journal unchecked, so no other type
// may be passed. The view start plays no part for journals.
ListRowTimes rowTimes(const Chronex::Incidence::Ptr &incidence, const QDate &viewStart)
{
    switch (incidence->type()) {
    case Chronex::Incidence::TypeEvent:
        return eventRowTimes(*incidence.staticCast<Chronex::Event>(), viewStart);
    case Chronex::Incidence::TypeTodo:
        return todoRowTimes(*incidence.staticCast<Chronex::Todo>(), viewStart);
    default:
        return journalRowTimes(*incidence.staticCast<Chronex::Journal>());
    }
}

} // namespace

// Specialises a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(RowCase)

class TestListRowTimes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowTimes_data()
    {
        QTest::addColumn<RowCase>("row");
        QTest::addColumn<QDate>("viewStart");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QDateTime>("next");
        const QDate monday(2024, 3, 4);
        const QDateTime none;

        QTest::newRow("timed event") << makeEvent(at(3, 5, 9), at(3, 5, 10, 30)) << monday << at(3, 5, 9)
                                     << at(3, 5, 10, 30) << none;
        QTest::newRow("all-day event over two days")
            << makeEvent(at(3, 6, 0), at(3, 7, 0), true) << monday << at(3, 6, 0) << endOfDay(3, 7) << none;
        // Of the occurrences from 1 March on, the first on or after 4 March is taken with its
        // length of one hour, and the one on 5 March is next.
        QTest::newRow("daily series follows the view start")
            << daily(makeEvent(at(3, 1, 9), at(3, 1, 10))) << monday << at(3, 4, 9) << at(3, 4, 10) << at(3, 5, 9);
        QTest::newRow("occurrence at midnight of the view start counts")
            << daily(makeEvent(at(3, 1, 0), at(3, 1, 1))) << monday << at(3, 4, 0) << at(3, 4, 1) << at(3, 5, 0);
        // 1 March plus seven days is 8 March, the first occurrence after the view start, and 15
        // March follows it.
        QTest::newRow("weekly all-day series") << weekly(makeEvent(at(3, 1, 0), at(3, 1, 0), true)) << monday
                                               << at(3, 8, 0) << endOfDay(3, 8) << at(3, 15, 0);
        // Both occurrences, 1 and 2 February, lie before the view. The row falls back to the
        // first, and next is the second although it is past too.
        QTest::newRow("series ended before the view start keeps its own start")
            << daily(makeEvent(at(2, 1, 9), at(2, 1, 10)), 2) << monday << at(2, 1, 9) << at(2, 1, 10) << at(2, 2, 9);
        // An invalid view start selects no occurrence, so the series is shown from its own start.
        QTest::newRow("series before any dates were shown")
            << daily(makeEvent(at(3, 1, 9), at(3, 1, 10))) << QDate() << at(3, 1, 9) << at(3, 1, 10) << at(3, 2, 9);
        QTest::newRow("to-do with start and due")
            << makeTodo(at(3, 4, 8), at(3, 8, 17)) << monday << at(3, 4, 8) << at(3, 8, 17) << none;
        QTest::newRow("to-do with a due date only")
            << makeTodo(none, at(3, 5, 12)) << monday << none << at(3, 5, 12) << none;
        QTest::newRow("to-do without dates") << makeTodo(none, none) << monday << none << none << none;
        QTest::newRow("all-day to-do") << makeTodo(at(3, 4, 0), at(3, 6, 0), true) << monday << at(3, 4, 0)
                                       << endOfDay(3, 6) << none;
        // Start and due date move together and stay two hours apart. A to-do gets no next
        // occurrence even though it recurs.
        QTest::newRow("daily to-do keeps its length")
            << daily(makeTodo(at(3, 1, 8), at(3, 1, 10))) << monday << at(3, 4, 8) << at(3, 4, 10) << none;
        QTest::newRow("journal has no end") << makeJournal(at(3, 7, 20)) << monday << at(3, 7, 20) << none << none;
        QTest::newRow("all-day journal") << makeJournal(at(3, 7, 0), true) << monday << at(3, 7, 0) << none << none;
    }

    void rowTimes()
    {
        QFETCH(RowCase, row);
        QFETCH(QDate, viewStart);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QDateTime, next);

        // The leading colons are needed: inside the class the plain name would find the test
        // function itself.
        const ListRowTimes times = ::rowTimes(row.incidence, viewStart);
        QCOMPARE(times.start, start);
        QCOMPARE(times.end, end);
        QCOMPARE(times.next, next);
        // QDateTime compares moments, so a UTC value could pass the checks above; this one demands
        // local time. A missing start has nothing to check and passes.
        QCOMPARE(times.start.isValid() ? times.start.timeSpec() : Qt::LocalTime, Qt::LocalTime);
    }
};

ORVANE_TEST_MAIN(TestListRowTimes, "Europe/Berlin", "en_US")
#include "test_listrowtimes.moc"
