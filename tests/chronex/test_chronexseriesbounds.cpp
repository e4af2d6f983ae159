// A date query skips the series whose occurrences all lie far from the
// dates asked for; it must still find every series that does have an
// occurrence there, whatever its end, extra dates or length.

#include <QTest>

#include "calendar.h"
#include "event.h"
#include "occurrenceiterator.h"
#include "recurrence.h"
#include "testmain.h"

namespace {

Chronex::Event::Ptr weekly(const QString &summary, const QDateTime &start, int minutes, int count)
{
    auto event = Chronex::Event::Ptr::create();
    event->setUid(summary);
    event->setSummary(summary);
    event->setDtStart(start);
    event->setDtEnd(start.addSecs(minutes * 60));
    event->recurrence()->setWeekly(1);
    event->recurrence()->setDuration(count);
    return event;
}

Chronex::Event::Ptr weeklyAllDay(const QString &summary, const QDate &first, int days, int count)
{
    auto event = Chronex::Event::Ptr::create();
    event->setUid(summary);
    event->setSummary(summary);
    event->setAllDay(true);
    event->setDtStart(QDateTime(first, QTime(0, 0)));
    event->setDtEnd(QDateTime(first.addDays(days - 1), QTime(0, 0)));
    event->recurrence()->setWeekly(1);
    event->recurrence()->setDuration(count);
    return event;
}

QStringList summaries(const Chronex::Event::List &events)
{
    QStringList list;
    for (const auto &event : events) {
        list.append(event->summary());
    }
    list.sort();
    return list;
}

} // namespace

class TestChronexSeriesBounds : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void found_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("expected");
        // ten: weekly from Mon 6 Jan 2020, ten times (last on 9 Mar 2020);
        // late: weekly from 2030; open: daily from 2020 without end;
        // extra: twice in 2020 and an extra date on 5 Mar 2024;
        // night: 23:00 to 01:00, twice; long: all-day over three days, twice.
        QTest::newRow("in the series") << QDate(2020, 1, 13) << QStringList{"long", "night", "open", "ten"};
        QTest::newRow("the last occurrence") << QDate(2020, 3, 9) << QStringList{"open", "ten"};
        QTest::newRow("the week after the end") << QDate(2020, 3, 16) << QStringList{"open"};
        QTest::newRow("years later") << QDate(2024, 3, 4) << QStringList{"open"};
        QTest::newRow("an extra date years later") << QDate(2024, 3, 5) << QStringList{"extra", "open"};
        QTest::newRow("before a late series") << QDate(2029, 12, 31) << QStringList{"open"};
        QTest::newRow("a late series' start") << QDate(2030, 1, 7) << QStringList{"late", "open"};
        QTest::newRow("the morning after the last night")
            << QDate(2020, 1, 14) << QStringList{"extra", "long", "night", "open"};
        QTest::newRow("the last day of the last long one") << QDate(2020, 1, 15) << QStringList{"long", "open"};
        QTest::newRow("the day after it") << QDate(2020, 1, 16) << QStringList{"open"};
    }
    void found()
    {
        QFETCH(QDate, date);
        QFETCH(QStringList, expected);
        Chronex::Calendar calendar;
        calendar.addIncidence(weekly(QStringLiteral("ten"), QDateTime(QDate(2020, 1, 6), QTime(9, 0)), 60, 10));
        calendar.addIncidence(weekly(QStringLiteral("late"), QDateTime(QDate(2030, 1, 7), QTime(9, 0)), 60, 10));
        auto open = weekly(QStringLiteral("open"), QDateTime(QDate(2020, 1, 6), QTime(7, 0)), 30, -1);
        open->recurrence()->setDaily(1);
        calendar.addIncidence(open);
        auto extra = weekly(QStringLiteral("extra"), QDateTime(QDate(2020, 1, 7), QTime(9, 0)), 60, 2);
        extra->recurrence()->addRDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        calendar.addIncidence(extra);
        calendar.addIncidence(weekly(QStringLiteral("night"), QDateTime(QDate(2020, 1, 6), QTime(23, 0)), 120, 2));
        calendar.addIncidence(weeklyAllDay(QStringLiteral("long"), QDate(2020, 1, 6), 3, 2));
        // Twice: the second query answers from what the first worked out.
        QCOMPARE(summaries(calendar.events(date)), expected);
        QCOMPARE(summaries(calendar.events(date)), expected);

        // The occurrence iterator skips the same series: it gives exactly the
        // series that have an occurrence starting on that day.
        const QDateTime dayStart(date, QTime(0, 0));
        const QDateTime dayEnd(date, QTime(23, 59, 59));
        QStringList starting;
        for (const Chronex::Event::Ptr &event : calendar.rawEvents()) {
            if (!event->recurrence()->timesInInterval(dayStart, dayEnd).isEmpty()) {
                starting.append(event->summary());
            }
        }
        starting.sort();
        QStringList iterated;
        Chronex::OccurrenceIterator it(calendar, dayStart, dayEnd);
        while (it.hasNext()) {
            it.next();
            if (!iterated.contains(it.incidence()->summary())) {
                iterated.append(it.incidence()->summary());
            }
        }
        iterated.sort();
        QCOMPARE(iterated, starting);
    }

    void changedSeriesIsSeenAnew()
    {
        Chronex::Calendar calendar;
        auto event = weekly(QStringLiteral("ten"), QDateTime(QDate(2020, 1, 6), QTime(9, 0)), 60, 10);
        calendar.addIncidence(event);
        const QDate later(2024, 3, 4);
        QVERIFY(calendar.events(later).isEmpty());
        // Changed in place, as an editor does with the calendar's object.
        event->recurrence()->setDuration(-1);
        QCOMPARE(summaries(calendar.events(later)), QStringList{"ten"});
        event->recurrence()->setEndDate(QDate(2021, 1, 1));
        QVERIFY(calendar.events(later).isEmpty());
        event->setDtStart(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
        event->setDtEnd(QDateTime(QDate(2024, 3, 4), QTime(10, 0)));
        event->recurrence()->setDuration(3);
        QCOMPARE(summaries(calendar.events(later)), QStringList{"ten"});
        calendar.deleteIncidence(event);
        QVERIFY(calendar.events(later).isEmpty());
    }
};

ORVANE_TEST_MAIN(TestChronexSeriesBounds, "Europe/Berlin", "en_US")

#include "test_chronexseriesbounds.moc"
