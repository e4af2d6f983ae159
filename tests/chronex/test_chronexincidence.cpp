/*
 * Exercises calendar entries on their own, with no calendar or store around them: copying, overdue
 * and completion logic, dates by role, visitor dispatch, custom properties and lookups of people.
 * Each test builds its entries in memory, changes them through the public setters and compares
 * what the getters then answer. Tests that depend on the present pin TalClock before they ask
 * anything, and the cleanup slot releases it afterwards, so one test's clock doesn't reach the
 * next. The helpers at the top supply times in a named zone and a visitor whose answer differs by
 * kind.
 */
#include "calformat.h"
#include "event.h"
#include "journal.h"
#include "talclock.h"
#include "testmain.h"
#include "todo.h"
#include "visitor.h"

using namespace Chronex;

namespace {
// Named outright so that timed values don't hang on the machine's zone. In May and June, the
// months used with it here, it is two hours ahead of UTC.
const QTimeZone berlinZone("Europe/Berlin");

QDateTime berlin(int y, int m, int d, int h, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), berlinZone);
}

// Records which overload ran and answers differently for each, so a test can tell a result that
// was passed on from a constant. Journals have no override and fall to the base class.
class KindVisitor : public Visitor
{
public:
    bool visit(const Event::Ptr &) override
    {
        seen = QStringLiteral("event");
        return true;
    }
    bool visit(const Todo::Ptr &) override
    {
        // False on purpose: accept() has to hand this back, not merely report that a visit took
        // place.
        seen = QStringLiteral("todo");
        return false;
    }
    // A visit that reaches no override leaves this as the visit before set it.
    QString seen;
};
} // namespace

class TestChronexIncidence : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, failed ones too, so a pinned
    // time can't outlive its test.
    void cleanup() { TalClock::reset(); }

    // Fills an event with nested data of several kinds, clones it, changes each part in the copy
    // and then reads the original. Anything the two still shared would show up as a changed value
    // in the original.
    void cloneIsIndependent()
    {
        Event::Ptr e(new Event);
        e->setUid(CalFormat::createUniqueId());
        e->setSummary(QStringLiteral("Original"));
        e->setDtStart(berlin(2024, 5, 6, 9));
        e->setDtEnd(berlin(2024, 5, 6, 10));
        e->setCategories(QStringList{QStringLiteral("A")});
        e->recurrence()->setWeekly(1);
        e->addAttendee(Attendee(QStringLiteral("Bob"), QStringLiteral("bob@example.org")));
        e->newAlarm()->setStartOffset(Duration(-900));
        e->setCustomProperty("ORVANE", "KEY", QStringLiteral("v"));

        const Incidence::Ptr copy = e->clone();
        // Equality before any change shows that the clone is complete; the pointer check below
        // rules out that it is the same object, which would pass as equal too.
        QVERIFY(copy->equals(*e));
        QVERIFY(copy.data() != e.data());

        copy->setSummary(QStringLiteral("Copy"));
        // 13 May is the second weekly occurrence. The original is asked about the same instant
        // further down, so a shared recurrence would fail there.
        copy->recurrence()->addExDateTime(berlin(2024, 5, 13, 9));
        copy->alarms().first()->setEnabled(false);
        copy->clearAttendees();
        copy->setCategories(QStringList{QStringLiteral("B")});
        copy->setCustomProperty("ORVANE", "KEY", QStringLiteral("changed"));
        copy->setDtStart(berlin(2024, 5, 7, 9));

        QCOMPARE(e->summary(), QStringLiteral("Original"));
        QVERIFY(e->recurrence()->exDateTimes().isEmpty());
        QVERIFY(e->recursAt(berlin(2024, 5, 13, 9)));
        QVERIFY(e->alarms().first()->enabled());
        QCOMPARE(e->attendeeCount(), 1);
        QCOMPARE(e->categories(), QStringList{QStringLiteral("A")});
        QCOMPARE(e->customProperty("ORVANE", "KEY"), QStringLiteral("v"));
        QCOMPARE(e->dtStart(), berlin(2024, 5, 6, 9));
        // The copy's recurrence follows the copy's start, not the original's.
        QVERIFY(copy->recursAt(berlin(2024, 5, 14, 9)));
        // 6 May 2024 is a Monday and 14 May a Tuesday: weekly from the 6th gives the 13th and the
        // 20th, while the copy, moved to the 7th, gives the 14th.
        QVERIFY(!e->recursAt(berlin(2024, 5, 14, 9)));
    }

    void overdue_data()
    {
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("overdue");
        // Now is 10 May 2024, 12:00 in Berlin.
        QTest::newRow("all-day due today") << QDateTime(QDate(2024, 5, 10), QTime(0, 0)) << true << false << false;
        // With the row above this fixes the rule for all-day entries: they are overdue once their
        // day is over. Midnight of the 10th is already past at noon on the 10th, yet isn't
        // overdue; the 9th is.
        QTest::newRow("all-day due yesterday") << QDateTime(QDate(2024, 5, 9), QTime(0, 0)) << true << false << true;
        QTest::newRow("due this morning") << berlin(2024, 5, 10, 11) << false << false << true;
        QTest::newRow("due this afternoon") << berlin(2024, 5, 10, 13) << false << false << false;
        // Completion outweighs a due time that has passed.
        QTest::newRow("due yesterday, done") << berlin(2024, 5, 9, 9) << false << true << false;
        // An invalid QDateTime stands for having no due date, so there is nothing to be late for.
        QTest::newRow("no due date") << QDateTime() << false << false << false;
    }

    void overdue()
    {
        QFETCH(QDateTime, due);
        QFETCH(bool, allDay);
        QFETCH(bool, completed);
        QFETCH(bool, overdue);
        // Noon lies between the timed rows, 11:00 and 13:00, so one of them is past and the other
        // still ahead.
        TalClock::setFixed(berlin(2024, 5, 10, 12));
        Todo t;
        t.setAllDay(allDay);
        t.setDtDue(due);
        if (completed)
            t.setCompleted(true);
        QCOMPARE(t.isOverdue(), overdue);
    }

    // The first setCompleted(true) uses up one occurrence and moves start and due on by a week;
    // the second finds none left and completes the to-do itself.
    void completingARecurringTodoMovesToTheNextOccurrence()
    {
        // Between the two due times, 6 May 17:00 and 13 May 17:00, so moving on turns overdue into
        // not overdue without touching the clock.
        TalClock::setFixed(berlin(2024, 5, 10, 12));
        Todo t;
        t.setDtStart(berlin(2024, 5, 6, 8));
        t.setDtDue(berlin(2024, 5, 6, 17));
        // COUNT includes the start, so the occurrences are 6 and 13 May.
        t.recurrence()->addRRule(RecurrenceRule::fromString(QStringLiteral("FREQ=WEEKLY;COUNT=2")));
        QVERIFY(t.isOverdue());
        QCOMPARE(t.iconName(berlin(2024, 5, 6, 8)), QStringLiteral("view-calendar-tasks"));

        t.setCompleted(true);
        QVERIFY(!t.isCompleted());
        QCOMPARE(t.dtDue(), berlin(2024, 5, 13, 17));
        // False asks for the occurrence now current, 13 May; true, in the next line, for the first
        // of the series, still 6 May.
        QCOMPARE(t.dtStart(false), berlin(2024, 5, 13, 8));
        QCOMPARE(t.dtDue(true), berlin(2024, 5, 6, 17));
        QVERIFY(!t.isOverdue());
        // Asked about the occurrence just finished, not the to-do as a whole, which is still open.
        QCOMPARE(t.iconName(berlin(2024, 5, 6, 8)), QStringLiteral("task-complete"));

        t.setCompleted(true); // the last occurrence
        QVERIFY(t.isCompleted());
        QVERIFY(t.hasCompletedDate());
        QCOMPARE(t.percentComplete(), 100);
    }

    void dateTimeRoles()
    {
        Event allDayEvent;
        allDayEvent.setAllDay(true);
        // The 15:00 is there to be dropped: an all-day start reads back as midnight.
        allDayEvent.setDtStart(QDateTime(QDate(2024, 6, 10), QTime(15, 0)));
        allDayEvent.setDtEnd(QDateTime(QDate(2024, 6, 12), QTime(0, 0)));
        QCOMPARE(allDayEvent.dtStart().time(), QTime(0, 0));
        QCOMPARE(allDayEvent.dateTime(Incidence::RoleDisplayEnd).date(), QDate(2024, 6, 12));
        // The end date is inclusive and lies two days after the start, so a start on 1 July ends
        // on 3 July.
        QCOMPARE(allDayEvent.endDateForStart(QDateTime(QDate(2024, 7, 1), QTime(0, 0))).date(), QDate(2024, 7, 3));
        QVERIFY(allDayEvent.isMultiDay());

        Event timed;
        timed.setDtStart(berlin(2024, 6, 10, 22));
        timed.setDtEnd(berlin(2024, 6, 11, 0));
        QVERIFY(!timed.isMultiDay()); // an end at midnight belongs to the day before
        Event evening;
        evening.setDtStart(berlin(2024, 6, 10, 16, 30));
        evening.setDtEnd(berlin(2024, 6, 10, 18));
        QVERIFY(!evening.isMultiDay());
        // Tokyo is seven hours ahead of Berlin in June, which carries the evening over midnight.
        QVERIFY(evening.isMultiDay(QTimeZone("Asia/Tokyo"))); // 23:30 to 01:00 there
        // 22:00 to midnight is two hours, so an occurrence at 09:00 ends at 11:00.
        QCOMPARE(timed.endDateForStart(berlin(2024, 6, 20, 9)), berlin(2024, 6, 20, 11));

        Todo todo;
        todo.setDtStart(berlin(2024, 6, 1, 9));
        todo.setDtDue(berlin(2024, 6, 3, 9));
        // A to-do is shown at its due date, while its recurrence counts from its start.
        QCOMPARE(todo.dateTime(Incidence::RoleDisplayStart), berlin(2024, 6, 3, 9));
        QCOMPARE(todo.dateTime(Incidence::RoleRecurrenceStart), berlin(2024, 6, 1, 9));
        QCOMPARE(todo.dateTime(Incidence::RoleEnd), berlin(2024, 6, 3, 9));
        // Pins the numeric values of the types, so reordering the enumeration fails here.
        QCOMPARE(int(todo.type()), 1);
        QCOMPARE(int(Journal().type()), 2);
    }

    void visitorReturnsTheVisitsResult()
    {
        KindVisitor v;
        // Held as the base type, so the right overload can only be found through the object
        // itself.
        const Incidence::Ptr event(new Event);
        const Incidence::Ptr todo(new Todo);
        const Incidence::Ptr journal(new Journal);
        QVERIFY(event->accept(v, event));
        QCOMPARE(v.seen, QStringLiteral("event"));
        QVERIFY(!todo->accept(v, todo));
        QCOMPARE(v.seen, QStringLiteral("todo"));
        QVERIFY(!journal->accept(v, journal)); // not overridden
    }

    void customProperties()
    {
        Event e;
        e.setCustomProperty("VOLATILE", "AUREX-ID", QStringLiteral("12"));
        e.setCustomProperty("ZADR", "BIRTHDAY", QStringLiteral("YES"));
        // Application and key are matched without regard to case; the full name, as the next line
        // uses it, is "X-", application, "-", key.
        QCOMPARE(e.customProperty("volatile", "aurex-id"), QStringLiteral("12"));
        QCOMPARE(e.nonKWordCustomProperty("X-ZADR-BIRTHDAY"), QStringLiteral("YES"));
        e.removeVolatileProperties();
        QVERIFY(e.customProperty("VOLATILE", "AUREX-ID").isEmpty());
        // Setting an empty value removes the property. The volatile one went before, so the map
        // ends up empty.
        e.setCustomProperty("ZADR", "BIRTHDAY", QString());
        QVERIFY(e.customProperties().isEmpty());
    }

    // customProperty() answers from a summary of the names held before it
    // reads the map: after every kind of change it must answer as the map.
    void customPropertyLookupsFollowChanges()
    {
        // Compares each answer with the map itself, for names held and names absent; an absent one
        // gives an empty string on both sides. It returns a bool so that a failure is reported at
        // the line of the calling QVERIFY.
        const auto check = [](const CustomProperties &p, const QList<QPair<QByteArray, QByteArray>> &asked) {
            const QMap<QByteArray, QString> held = p.customProperties();
            for (const auto &[application, key] : asked) {
                const QString expected = held.value(CustomProperties::propertyName(application, key));
                if (p.customProperty(application, key) != expected)
                    return false;
            }
            return true;
        };
        QList<QPair<QByteArray, QByteArray>> names;
        for (int i = 0; i < 150; ++i) // more names than the summary has bits
            names.append(qMakePair("App" + QByteArray::number(i % 7), "key-" + QByteArray::number(i)));
        names.append(qMakePair(QByteArray("VOLATILE"), QByteArray("AUREX-ID")));
        names.append(qMakePair(QByteArray("zadr"), QByteArray("Birthday")));
        // Bytes outside ASCII, which the name's case folding and the summary have to treat alike
        // when storing and when asking.
        names.append(qMakePair(QByteArray("caf\xc3\xa9"), QByteArray("cl\xe9")));

        Event e;
        QVERIFY(check(e, names));
        // Takes indices 0, 3, up to 150, so most names stay absent and their lookups are checked
        // as well. Index 150 is the volatile name, which the next statement overwrites with "12".
        for (qsizetype i = 0; i < names.size(); i += 3)
            e.setCustomProperty(names.at(i).first, names.at(i).second, QString::number(i));
        e.setCustomProperty("VOLATILE", "AUREX-ID", QStringLiteral("12"));
        e.setNonKWordCustomProperty("x-ZaDr-bIrThDaY", QStringLiteral("YES"));
        e.setCustomProperty("caf\xc3\xa9", "cl\xe9", QStringLiteral("accented"));
        QCOMPARE(e.customProperty("ZADR", "BIRTHDAY"), QStringLiteral("YES"));
        QCOMPARE(e.customProperty("caf\xc3\xa9", "cl\xe9"), QStringLiteral("accented"));
        QVERIFY(check(e, names));

        e.removeCustomProperty(names.at(0).first, names.at(0).second);
        e.setCustomProperty(names.at(3).first, names.at(3).second, QString()); // an empty value removes
        QVERIFY(e.customProperty(names.at(0).first, names.at(0).second).isEmpty());
        QVERIFY(check(e, names));

        // Cloned before the volatile properties go, so the copy must still find what the original
        // loses.
        const Incidence::Ptr copy = e.clone();
        QVERIFY(check(*copy, names));
        e.removeVolatileProperties();
        QVERIFY(e.customProperty("VOLATILE", "AUREX-ID").isEmpty());
        QCOMPARE(copy->customProperty("VOLATILE", "AUREX-ID"), QStringLiteral("12"));
        QVERIFY(check(e, names));

        // Replaces the whole set, so names held before must no longer be found. The first name is
        // the pair App1 and key-1 from the list, in other case.
        e.setCustomProperties({{"X-APP1-KEY-1", QStringLiteral("one")}, {"x-other", QStringLiteral("two")}});
        QCOMPARE(e.customProperty("app1", "key-1"), QStringLiteral("one"));
        QVERIFY(e.customProperty("ZADR", "BIRTHDAY").isEmpty());
        QVERIFY(check(e, names));

        Event fresh; // few names: most bits clear
        fresh.setCustomProperties({{"x-zadr-birthday", QStringLiteral("YES")}});
        QCOMPARE(fresh.customProperty("ZADR", "BIRTHDAY"), QStringLiteral("YES"));
        QVERIFY(check(fresh, names));

        Event assigned;
        assigned.setCustomProperty("ZADR", "ANNIVERSARY", QStringLiteral("YES"));
        // The cast picks the assignment of the base part alone. The summary has to be replaced
        // together with the map: ANNIVERSARY must vanish and BIRTHDAY be found.
        static_cast<CustomProperties &>(assigned) = *copy;
        QVERIFY(assigned.customProperty("ZADR", "ANNIVERSARY").isEmpty());
        QCOMPARE(assigned.customProperty("ZADR", "BIRTHDAY"), QStringLiteral("YES"));
        QVERIFY(check(assigned, names));
    }

    void attendeeLookups()
    {
        Event e;
        e.addAttendee(Attendee(QStringLiteral("Ann"), QStringLiteral("ann@example.org")));
        e.addAttendee(Attendee(QStringLiteral("Me"), QStringLiteral("me@example.org"), true, Attendee::NeedsAction));
        // The unknown address is passed over and the second matches despite its case.
        QCOMPARE(e.attendeeByMails({QStringLiteral("x@example.org"), QStringLiteral("ME@example.org")}).name(),
                 QStringLiteral("Me"));
        QVERIFY(e.attendeeByMails({QStringLiteral("x@example.org")}).isNull());
        // The quotes shield the comma, which would otherwise separate two addresses. Parsing takes
        // them off, and fullName() below puts them back.
        QCOMPARE(Person::fromFullName(QStringLiteral("\"Doe, Jane\" <jane@example.org>")).name(),
                 QStringLiteral("Doe, Jane"));
        QCOMPARE(Person(QStringLiteral("Doe, Jane"), QStringLiteral("jane@example.org")).fullName(),
                 QStringLiteral("\"Doe, Jane\" <jane@example.org>"));
    }
};

ORVANE_TEST_MAIN(TestChronexIncidence, "Europe/Berlin", "en_US")
#include "test_chronexincidence.moc"
