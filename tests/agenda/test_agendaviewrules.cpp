/*
 * Checks the conversions behind an agenda grid: date ranges to lists of dates, times to rows and
 * back, and rows of moved items to new start and end times. Most cases use 96 rows a day, so a row
 * covers 15 minutes. Qt Test calls a slot ending in _data first, then runs the slot of the same
 * name once per row of that table, where QFETCH reads the columns by name. The class has no
 * fields, so the tests don't depend on each other or on their order.
 */
#include "agendaviewrules.h"

#include "testmain.h"

#include <QTimeZone>

using namespace Orvane;
using namespace Orvane::AgendaViewRules;

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so these two structs
// must be declared to it, at global scope, before they can be column types.
Q_DECLARE_METATYPE(Orvane::AgendaViewRules::RowSpan)
Q_DECLARE_METATYPE(Orvane::AgendaViewRules::ChainPart)

class TestAgendaViewRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dateList_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("count");
        QTest::addColumn<QDate>("first");

        const QDate monday(2024, 5, 6);
        const QDate today(2024, 7, 1);
        QTest::newRow("one day") << monday << monday << 1 << monday;
        QTest::newRow("a week") << monday << monday.addDays(6) << 7 << monday;
        // Both ends count, so adding 41 days gives 42 dates, the longest range accepted. One more
        // day makes the result fall back to the single date passed as today.
        QTest::newRow("42 dates") << monday << monday.addDays(41) << 42 << monday;
        QTest::newRow("43 dates: today") << monday << monday.addDays(42) << 1 << today;
        QTest::newRow("reversed: today") << monday << monday.addDays(-1) << 1 << today;
        QTest::newRow("invalid start") << QDate() << monday << 1 << today;
        QTest::newRow("invalid end") << monday << QDate() << 1 << today;
    }

    void dateList()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(int, count);
        QFETCH(QDate, first);

        const QList<QDate> dates = AgendaViewRules::dateList(start, end, QDate(2024, 7, 1));
        QCOMPARE(dates.size(), count);
        // A failed QCOMPARE returns from the test, so the size check above keeps first() from
        // running on an empty list.
        QCOMPARE(dates.first(), first);
        for (int i = 1; i < dates.size(); ++i) {
            QCOMPARE(dates.at(i - 1).daysTo(dates.at(i)), 1);
        }
        // Today differs from the start in each table row, so the first date equals the start
        // exactly when the range was accepted. A new row starting on 2024-07-01 would break this
        // link.
        QCOMPARE(isValidDateRange(start, end), first == start);
    }

    void rowConversions_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("row");

        // Times go to the nearest row boundary: 7 minutes is below half of 15 and gives row 0, 8
        // minutes gives row 1. Seconds are dropped first, so 00:07:59 still counts as 7 minutes.
        QTest::newRow("00:07 rounds down") << QTime(0, 7) << 0;
        QTest::newRow("00:08 rounds up") << QTime(0, 8) << 1;
        QTest::newRow("seconds are ignored") << QTime(0, 7, 59) << 0;
        QTest::newRow("10:00") << QTime(10, 0) << 40;
        // 1439 minutes round up to 96, while the rows run from 0 to 95. Code that uses the result
        // as a row index has to allow for this.
        QTest::newRow("23:59 is past the last row") << QTime(23, 59) << 96;
    }

    void rowConversions()
    {
        QFETCH(QTime, time);
        QFETCH(int, row);
        QCOMPARE(timeToRow(time, 96), row);
    }

    void rowTimes()
    {
        QCOMPARE(rowToTime(0, 96), QTime(0, 0));
        QCOMPARE(rowToTime(95, 96), QTime(23, 45));
        // Row 96 is the end of the day. QTime has no 24:00, so the last second of the day stands
        // for it.
        QCOMPARE(rowToTime(96, 96), QTime(23, 59, 59));
        QCOMPARE(rowToTime(0, 1), QTime(0, 0));
    }

    // Rows of single occurrences in the timed grid.
    void placementRows_data()
    {
        QTest::addColumn<bool>("isTodo");
        QTest::addColumn<QTime>("time");
        // The values streamed into a row must have exactly the column's type, hence the
        // qint64(...) around plain numbers below.
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<bool>("midnightEndsDay");
        QTest::addColumn<RowSpan>("rows");

        QTest::newRow("event 10:00-10:00 takes half an hour")
            << false << QTime(10, 0) << qint64(0) << false << RowSpan{40, 41};
        // The bottom row is inclusive: 11:00 is row 44, so the event's last row is 43.
        QTest::newRow("event 10:00-11:00") << false << QTime(10, 0) << qint64(3600) << false << RowSpan{40, 43};
        QTest::newRow("event 22:00-00:00 reaches the last row")
            << false << QTime(22, 0) << qint64(7200) << false << RowSpan{88, 95};
        QTest::newRow("event 23:55 without duration")
            << false << QTime(23, 55) << qint64(0) << false << RowSpan{96, 96};
        // A to-do takes the half hour before its due time: 15:00 is row 60, which gives rows 58
        // and 59.
        QTest::newRow("to-do due 15:00") << true << QTime(15, 0) << qint64(0) << true << RowSpan{58, 59};
        // 00:10 rounds to row 1, too early for two rows above it, so the span starts at row 0 and
        // ends at row 2.
        QTest::newRow("to-do due 00:10") << true << QTime(0, 10) << qint64(0) << true << RowSpan{0, 2};
        // Midnight can close the day or open it. With midnightEndsDay the to-do takes the last two
        // rows, without it the first two.
        QTest::newRow("to-do due 00:00 ends the day") << true << QTime(0, 0) << qint64(0) << true << RowSpan{94, 95};
        QTest::newRow("recurring to-do due 00:00") << true << QTime(0, 0) << qint64(0) << false << RowSpan{0, 1};
    }

    void placementRows()
    {
        QFETCH(bool, isTodo);
        QFETCH(QTime, time);
        QFETCH(qint64, duration);
        QFETCH(bool, midnightEndsDay);
        QFETCH(RowSpan, rows);

        const RowSpan span = isTodo ? todoRows(time, midnightEndsDay, 96) : eventRows(time, duration, 96);
        QCOMPARE(span.top, rows.top);
        QCOMPARE(span.bottom, rows.bottom);
    }

    // Top belongs to the first day and bottom to the last, so bottom may be the smaller number.
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    void multiDayRows()
    {
        // 22:00 for four hours: from row 88 on the first day to 02:00 on the last.
        QCOMPARE(multiDayEventRows(QTime(22, 0), 4 * 3600, 96), (RowSpan{88, 7}));
        // Ending at midnight two days later: the last day is full.
        QCOMPARE(multiDayEventRows(QTime(10, 0), 14 * 3600 + 86400, 96), (RowSpan{40, 95}));
    }

    // What a moved or resized item writes: the head (first part on the grid)
    // and the tail (last part on the grid) of its chain.
    void chainTimes_data()
    {
        QTest::addColumn<ChainPart>("head");
        QTest::addColumn<ChainPart>("tail");
        QTest::addColumn<bool>("keepsStart");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<bool>("keepsEnd");
        QTest::addColumn<QTime>("end");
        QTest::addColumn<qint64>("days");

        // The last two numbers of a ChainPart are its position in the chain and the chain's
        // length. The end time comes from the row after the inclusive bottom: 43 + 1 = 44, which
        // is 11:00.
        QTest::newRow("single item") << ChainPart{2, 40, 43, 1, 1} << ChainPart{2, 40, 43, 1, 1} << false
                                     << QTime(10, 0) << false << QTime(11, 0) << qint64(0);
        QTest::newRow("single item to the end of the day")
            << ChainPart{0, 88, 95, 1, 1} << ChainPart{0, 88, 95, 1, 1} << false << QTime(22, 0) << false
            << QTime(23, 59, 59) << qint64(0);
        QTest::newRow("whole chain of three") << ChainPart{1, 88, 95, 1, 3} << ChainPart{3, 0, 7, 3, 3} << false
                                              << QTime(22, 0) << false << QTime(2, 0) << qint64(2);
        // Part 1 of 2 is the real start, so the start is rewritten, but the real end isn't on the
        // grid and is kept. The days still count the whole chain: 2 parts span 1 day.
        QTest::newRow("first part alone (the rest after the shown dates)")
            << ChainPart{6, 88, 95, 1, 2} << ChainPart{6, 88, 95, 1, 2} << false << QTime(22, 0) << true << QTime()
            << qint64(1);
        QTest::newRow("last part alone (began before the shown dates)")
            << ChainPart{0, 0, 7, 2, 2} << ChainPart{0, 0, 7, 2, 2} << true << QTime() << false << QTime(2, 0)
            << qint64(1);
        // Parts 2 and 3 of 4 hold neither real end, so both times are kept, and the chain still
        // spans 3 days.
        QTest::newRow("middle parts only") << ChainPart{0, 0, 95, 2, 4} << ChainPart{1, 0, 95, 3, 4} << true << QTime()
                                           << true << QTime() << qint64(3);
    }

    void chainTimes()
    {
        QFETCH(ChainPart, head);
        QFETCH(ChainPart, tail);
        QFETCH(bool, keepsStart);
        QFETCH(QTime, start);
        QFETCH(bool, keepsEnd);
        QFETCH(QTime, end);
        QFETCH(qint64, days);

        const ChainTimes times = AgendaViewRules::chainTimes(head, tail, 96);
        QCOMPARE(times.keepsStart, keepsStart);
        // A kept time has only an empty QTime as a placeholder in the table, so it isn't compared.
        if (!keepsStart) {
            QCOMPARE(times.start, start);
        }
        QCOMPARE(times.keepsEnd, keepsEnd);
        if (!keepsEnd) {
            QCOMPARE(times.end, end);
        }
        QCOMPARE(times.days, days);
    }

    void timeSpecOf()
    {
        // The date is in summer and the references are in winter, so the result shows that the
        // offset is taken for the converted date, not for the reference's.
        const QDateTime local(QDate(2024, 5, 6), QTime(10, 0));
        const QDateTime utcReference(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
        const QDateTime offsetReference(QDate(2024, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, -3 * 3600);
        const QTimeZone tokyo("Asia/Tokyo");
        const QDateTime zoneReference(QDate(2024, 1, 1), QTime(0, 0), tokyo);

        const QDateTime utc = toTimeSpecOf(local, utcReference);
        QCOMPARE(utc.timeSpec(), Qt::UTC);
        // QDateTime compares instants, so this holds across time specs. The spec and the clock
        // time need their own checks: 10:00 in Berlin in May is 08:00 UTC.
        QCOMPARE(utc, local);
        QCOMPARE(utc.time(), QTime(8, 0));

        const QDateTime offset = toTimeSpecOf(local, offsetReference);
        QCOMPARE(offset.offsetFromUtc(), -3 * 3600);
        QCOMPARE(offset, local);

        const QDateTime zoned = toTimeSpecOf(local, zoneReference);
        QCOMPARE(zoned.timeZone(), tokyo);
        QCOMPARE(zoned, local);

        const QDateTime back = toTimeSpecOf(zoned, local);
        QCOMPARE(back.timeSpec(), Qt::LocalTime);
        QCOMPARE(back.time(), QTime(10, 0));
    }
};

// The 08:00 UTC expected in timeSpecOf needs a local zone two hours ahead of UTC on 2024-05-06, as
// Europe/Berlin is.
ORVANE_TEST_MAIN(TestAgendaViewRules, "Europe/Berlin", "en_US")

#include "test_agendaviewrules.moc"
