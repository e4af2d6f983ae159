/*
 * Data-driven checks of the free functions that turn chart times into pixels and back, and that
 * decide what a pointer does to an item. Each slot with a _data() partner runs once per row, and
 * QFETCH reads the columns by the names and types given there, so the two must change together.
 * Most rows use a day width of 800 pixels, which makes an hour 33.33 and a quarter day 200. The
 * slots share no state and can run in any order. The expected values around 31 March depend on the
 * time zone named in the main macro at the end.
 */
#include <QTest>

#include "skeingeometry.h"
#include "testmain.h"

using namespace Skein;
using namespace Skein::Geometry;

// addColumn() and QFETCH carry values through Qt's meta type system, so this enum has to be
// declared before the state columns below can use it.
Q_DECLARE_METATYPE(Skein::InteractionState)
Q_DECLARE_METATYPE(Qt::LayoutDirection)

class TestSkeinGeometry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The expected x is the elapsed real time times the day width, divided by 24 hours. It is not
    // limited to the chart: times before the start give negative values.
    void xForTime_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<qreal>("x");
        const QDateTime monday(QDate(2024, 3, 4), QTime(0, 0));
        QTest::newRow("start") << monday << monday << 0.0;
        QTest::newRow("one hour") << monday << monday.addSecs(3600) << 800.0 / 24;
        QTest::newRow("next day") << monday << monday.addDays(1) << 800.0;
        // Six hours are a quarter of a day, so x is -800 / 4 = -200.
        QTest::newRow("before the start") << monday << monday.addSecs(-6 * 3600) << -200.0;
        QTest::newRow("a week on") << monday << monday.addDays(7) << 5600.0;
        // 31 March 2024 has 23 hours in Berlin: the day after it begins
        // an hour's width earlier than a whole number of days.
        const QDateTime saturday(QDate(2024, 3, 30), QTime(0, 0));
        // Saturday has 24 hours and Sunday 23, so Monday begins 47 hours after the start, at
        // 1566.67 instead of 1600.
        QTest::newRow("spring forward") << saturday << QDateTime(QDate(2024, 4, 1), QTime(0, 0)) << 800.0 * 47 / 24;
        // An invalid date on either side gives 0, the same x as the start itself, so callers
        // cannot tell the two apart by the result.
        QTest::newRow("invalid time") << monday << QDateTime() << 0.0;
        QTest::newRow("invalid start") << QDateTime() << monday << 0.0;
    }
    void xForTime()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, time);
        QFETCH(qreal, x);
        // QCOMPARE allows doubles a small relative difference, so 33.33 need not match bit for
        // bit. An expected 0 has to come out as exactly 0.
        QCOMPARE(xForDateTime(start, 800.0, time), x);
        // The rows with an invalid date cannot make the round trip: their x of 0 stands for the
        // start, not for the date that went in.
        if (start.isValid() && time.isValid()) {
            // And back again, to the second.
            QCOMPARE(dateTimeForX(start, 800.0, x), time);
        }
    }

    // The start is no column here. The expected times are counted from the same Monday that
    // timeForX() passes, so both dates have to stay equal.
    void timeForX_data()
    {
        QTest::addColumn<qreal>("dayWidth");
        QTest::addColumn<qreal>("x");
        QTest::addColumn<QDateTime>("time");
        const QDateTime monday(QDate(2024, 3, 4), QTime(0, 0));
        QTest::newRow("half a day") << 800.0 << 400.0 << monday.addSecs(12 * 3600);
        // With 86400 pixels to a day one pixel is one second, so 10.4 pixels are 10.4 seconds and
        // the fraction is dropped to give 10.
        QTest::newRow("rounded to the second") << 86400.0 << 10.4 << monday.addSecs(10);
        // A width of zero or less has no time scale to divide by. The answer is an invalid date,
        // not the start.
        QTest::newRow("zero width") << 0.0 << 10.0 << QDateTime();
        QTest::newRow("negative width") << -5.0 << 10.0 << QDateTime();
    }
    void timeForX()
    {
        QFETCH(qreal, dayWidth);
        QFETCH(qreal, x);
        QFETCH(QDateTime, time);
        QCOMPARE(dateTimeForX(QDateTime(QDate(2024, 3, 4), QTime(0, 0)), dayWidth, x), time);
    }

    // In a right-to-left chart 1000 pixels wide, x becomes 1000 - x: 0 lands on the right edge and
    // 100 on 900. Left to right leaves x alone.
    void mirrored_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<qreal>("x");
        QTest::addColumn<qreal>("visual");
        QTest::newRow("ltr") << Qt::LeftToRight << 100.0 << 100.0;
        QTest::newRow("rtl start") << Qt::RightToLeft << 0.0 << 1000.0;
        QTest::newRow("rtl inside") << Qt::RightToLeft << 100.0 << 900.0;
    }
    void mirrored()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(qreal, x);
        QFETCH(qreal, visual);
        QCOMPARE(mirroredX(x, 1000.0, direction), visual);
        // Mirroring is its own inverse, so the same call must lead back from 900 to 100.
        QCOMPARE(mirroredX(visual, 1000.0, direction), x);
    }

    // The item takes the smaller of the row and the maximum, and the rest is split evenly: (20 -
    // 10) / 2 = 5 pixels above, so a row at 40 puts the item at 45.
    void verticalSpan_data()
    {
        QTest::addColumn<qreal>("rowStart");
        QTest::addColumn<qreal>("rowLength");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<qreal>("start");
        QTest::addColumn<qreal>("length");
        QTest::newRow("centred") << 40.0 << 20.0 << 10 << 45.0 << 10.0;
        QTest::newRow("higher than the row") << 0.0 << 20.0 << 30 << 0.0 << 20.0;
        // A negative maximum counts as 0. The empty span still sits in the middle of the row, at
        // 10.
        QTest::newRow("negative maximum") << 0.0 << 20.0 << -4 << 10.0 << 0.0;
    }
    void verticalSpan()
    {
        QFETCH(qreal, rowStart);
        QFETCH(qreal, rowLength);
        QFETCH(int, maximum);
        QFETCH(qreal, start);
        QFETCH(qreal, length);
        QCOMPARE(itemVerticalSpan(Span(rowStart, rowLength), maximum), Span(start, length));
    }

    // The handles are 5 pixels wide, so an item from 100 to 200 resizes near 102 and 198 and moves
    // in between. Outside its edges nothing happens.
    void zones_data()
    {
        QTest::addColumn<qreal>("x");
        QTest::addColumn<qreal>("left");
        QTest::addColumn<qreal>("right");
        QTest::addColumn<Skein::InteractionState>("state");
        QTest::newRow("left of the item") << 99.0 << 100.0 << 200.0 << StateNone;
        QTest::newRow("left handle") << 102.0 << 100.0 << 200.0 << StateResizeLeft;
        QTest::newRow("middle") << 150.0 << 100.0 << 200.0 << StateMove;
        QTest::newRow("right handle") << 198.0 << 100.0 << 200.0 << StateResizeRight;
        QTest::newRow("right of the item") << 201.0 << 100.0 << 200.0 << StateNone;
        // An item 12 pixels wide is split into thirds of 4 pixels: 100 to 104 resizes the left
        // end, 104 to 108 moves, and the rest resizes the right end.
        QTest::newRow("narrow: middle third moves") << 106.0 << 100.0 << 112.0 << StateMove;
        QTest::newRow("narrow: left third") << 103.0 << 100.0 << 112.0 << StateResizeLeft;
    }
    void zones()
    {
        QFETCH(qreal, x);
        QFETCH(qreal, left);
        QFETCH(qreal, right);
        QFETCH(Skein::InteractionState, state);
        QCOMPARE(interactionStateAt(x, left, right, 5.0), state);
    }

    // Values go to the nearest multiple of the step: 400 is less than half of 900 and falls to 0,
    // 500 is more and rises to 900.
    void snapping_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<qint64>("step");
        QTest::addColumn<qint64>("snapped");
        QTest::newRow("down") << qint64(400) << qint64(900) << qint64(0);
        QTest::newRow("up") << qint64(500) << qint64(900) << qint64(900);
        // -3500 / 900 is about -3.9, so the nearest multiple is -4 * 900 = -3600. Adding half a
        // step and letting integer division cut towards zero would give -2700.
        QTest::newRow("negative") << qint64(-3500) << qint64(900) << qint64(-3600);
        // A step of 0 means no snapping. The value has to come back before anything is divided by
        // the step.
        QTest::newRow("no step") << qint64(123) << qint64(0) << qint64(123);
    }
    void snapping()
    {
        QFETCH(qint64, seconds);
        QFETCH(qint64, step);
        QFETCH(qint64, snapped);
        QCOMPARE(snappedSeconds(seconds, step), snapped);
    }

    // The delta is in seconds of time, not in pixels, so a positive one means later in both layout
    // directions. The direction only decides which end of the item a left or right handle stands
    // for.
    void dragged_data()
    {
        QTest::addColumn<Skein::InteractionState>("state");
        QTest::addColumn<qint64>("delta");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("startHour");
        QTest::addColumn<int>("endHour");
        // The item runs from 10:00 to 12:00.
        QTest::newRow("move") << StateMove << qint64(3600) << Qt::LeftToRight << 11 << 13;
        QTest::newRow("stretch the end") << StateResizeRight << qint64(3600) << Qt::LeftToRight << 10 << 13;
        QTest::newRow("pull the start") << StateResizeLeft << qint64(-3600) << Qt::LeftToRight << 9 << 12;
        // The end would go from 12:00 to 07:00. It is held one minimum length, 3600 seconds, after
        // the fixed start: 11:00.
        QTest::newRow("end before start stops at the minimum")
            << StateResizeRight << qint64(-5 * 3600) << Qt::LeftToRight << 10 << 11;
        // The start would go to 15:00 and is held an hour before the fixed end, at 11:00.
        QTest::newRow("start past end stops at the minimum")
            << StateResizeLeft << qint64(5 * 3600) << Qt::LeftToRight << 11 << 12;
        QTest::newRow("rtl: the left end is the end") << StateResizeLeft << qint64(3600) << Qt::RightToLeft << 10 << 13;
        QTest::newRow("rtl: the right end is the start")
            << StateResizeRight << qint64(-3600) << Qt::RightToLeft << 9 << 12;
        QTest::newRow("none") << StateNone << qint64(3600) << Qt::LeftToRight << 10 << 12;
    }
    void dragged()
    {
        QFETCH(Skein::InteractionState, state);
        QFETCH(qint64, delta);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, startHour);
        QFETCH(int, endHour);
        const QDate day(2024, 3, 4);
        const TimeRange range{QDateTime(day, QTime(10, 0)), QDateTime(day, QTime(12, 0))};
        const TimeRange result = draggedRange(range, state, delta, 3600, direction);
        QCOMPARE(result.start, QDateTime(day, QTime(startHour, 0)));
        QCOMPARE(result.end, QDateTime(day, QTime(endHour, 0)));
    }

    void header_data()
    {
        // Scale is not declared as a meta type here, so it travels as an int and header() casts it
        // back.
        QTest::addColumn<int>("scale");
        QTest::addColumn<qreal>("from");
        QTest::addColumn<qreal>("to");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("count");
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<qreal>("firstX");
        const QDate monday(2024, 3, 4);
        QTest::newRow("a week of days") << int(ScaleDay) << 0.0 << 5600.0 << 1 << 7 << QDateTime(monday, QTime(0, 0))
                                        << 0.0;
        // 1200 lies in the middle of Tuesday, which runs from 800 to 1600. The first cell is that
        // whole day, so its x is left of the stretch, and Wednesday from 1600 is the second.
        QTest::newRow("days from inside one")
            << int(ScaleDay) << 1200.0 << 1700.0 << 1 << 2 << QDateTime(monday.addDays(1), QTime(0, 0)) << 800.0;
        QTest::newRow("the hours of a day")
            << int(ScaleHour) << 0.0 << 800.0 << 1 << 24 << QDateTime(monday, QTime(0, 0)) << 0.0;
        QTest::newRow("every third hour")
            << int(ScaleHour) << 0.0 << 800.0 << 3 << 8 << QDateTime(monday, QTime(0, 0)) << 0.0;
        // 300 pixels are exactly 9 hours and 400 exactly 12. The cells are 9, 10 and 11: one that
        // begins right at the end of the stretch is left out.
        QTest::newRow("hours from mid-morning")
            << int(ScaleHour) << 300.0 << 400.0 << 1 << 3 << QDateTime(monday, QTime(9, 0)) << 300.0;
        QTest::newRow("empty stretch") << int(ScaleHour) << 400.0 << 400.0 << 1 << 0 << QDateTime() << 0.0;
    }
    void header()
    {
        QFETCH(int, scale);
        QFETCH(qreal, from);
        QFETCH(qreal, to);
        QFETCH(int, step);
        QFETCH(int, count);
        QFETCH(QDateTime, first);
        QFETCH(qreal, firstX);
        const QDateTime start(QDate(2024, 3, 4), QTime(0, 0));
        const QList<HeaderCell> cells = headerCells(start, 800.0, Scale(scale), from, to, step);
        QCOMPARE(cells.size(), count);
        // The list is empty when the count is 0, and first() must not be called on an empty list.
        // The last two columns of that row are fillers.
        if (count) {
            QCOMPARE(cells.first().start, first);
            QCOMPARE(cells.first().x, firstX);
            // Cells must join without gaps or overlaps: each begins where the one before it ends.
            for (int i = 1; i < cells.size(); ++i) {
                QCOMPARE(cells[i].x, cells[i - 1].x + cells[i - 1].width);
            }
        }
    }

    void headerOverDaylightSaving()
    {
        // The short day has 23 hour cells and the next day starts where
        // its 00:00 lies on the chart.
        const QDateTime start(QDate(2024, 3, 31), QTime(0, 0));
        const QList<HeaderCell> hours = headerCells(start, 800.0, ScaleHour, 0.0, 800.0 * 23 / 24, 1);
        QCOMPARE(hours.size(), 23);
        // The second day runs from 766.67 to 1566.67, so a stretch that ends at 1500 touches two
        // days and not a third.
        const QList<HeaderCell> days = headerCells(start, 800.0, ScaleDay, 0.0, 1500.0, 1);
        QCOMPARE(days.size(), 2);
        QCOMPARE(days[1].x, 800.0 * 23 / 24);
        QCOMPARE(days[1].start, QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
    }

    // Without a valid start or a positive day width no cell can be placed, so the list is empty.
    void invalidHeader()
    {
        QVERIFY(headerCells(QDateTime(), 800.0, ScaleHour, 0, 800).isEmpty());
        QVERIFY(headerCells(QDateTime(QDate(2024, 3, 4), QTime(0, 0)), 0.0, ScaleHour, 0, 800).isEmpty());
    }

    // The result is the smallest usable step whose cells are at least 20 pixels wide. At 800 an
    // hour has 33.3 pixels and will do. At 200 it has 8.3, two hours have 16.7, and three reach
    // 25. At 10 even a whole day is too narrow, and the step stops at 24.
    void steps()
    {
        QCOMPARE(hourStep(800.0, 20.0), 1);
        QCOMPARE(hourStep(200.0, 20.0), 3);
        QCOMPARE(hourStep(10.0, 20.0), 24);
    }
};

ORVANE_TEST_MAIN(TestSkeinGeometry, "Europe/Berlin", "en_US")

#include "test_skeingeometry.moc"
