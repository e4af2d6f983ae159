/*
 * Checks the layout rules of the month view: where cells lie, which days the grid spans, how an
 * item is cut into weeks, which row it takes, and which colours and text it gets. No view or store
 * is set up; cells and items are built directly, with a null pointer among their arguments. A
 * table slot supplies inputs and expected values, and its test reads them by column name through
 * QFETCH and QTEST, so names and types must agree in both. Some tests repeat a date or colour of
 * their table as a literal; change the two together.
 */
#include <QTest>

#include "holidaymonthitem.h"
#include "monthcell.h"
#include "monthgeometry.h"
#include "monthitemrules.h"
#include "testmain.h"

using namespace Orvane;

// Qt Test finds its work through the meta-object: private slots run in the order declared here,
// and a name ending in _data is taken as the table of the slot before the suffix. A test that is
// defined but not declared as a slot would not run.
class MonthLayoutTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void geometry_data();
    void geometry();
    void cellAt_data();
    void cellAt();
    void shownRange_data();
    void shownRange();
    void segments_data();
    void segments();
    void segmentOutline();
    void firstFreeRow();
    void crowdedCellStaysLinear();
    void modeColors_data();
    void modeColors();
    void todoTint_data();
    void todoTint();
    void itemText_data();
    void itemText();
};

// Sizes chosen for a row height are written as header + 6 * row + 1, so the division comes out
// even. For 58 the height is 45 + 348 + 1 = 394, and (394 - 45 - 1) / 6 = 58.
void MonthLayoutTest::geometry_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<bool>("header");
    QTest::addColumn<int>("headerHeight");
    QTest::addColumn<int>("columnWidth");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("visibleRows");
    QTest::addColumn<int>("cell9X");
    QTest::addColumn<int>("cell9Y");

    // 701 wide: (701 - 1) / 7 = 100; (345 - 45 - 1) / 6 = 49.
    QTest::newRow("701x345 with title") << QSizeF(701, 345) << true << 45 << 100 << 49 << 1 << 200 << 94;
    // Without the title the header takes 20 pixels and the rows share the rest: (345 - 20 - 1) / 6
    // = 54. Cell 9 then starts at y = 20 + 54 = 74.
    QTest::newRow("701x345 without title") << QSizeF(701, 345) << false << 20 << 100 << 54 << 1 << 200 << 74;
    // Row heights 57, 58 and 17: one, two and no item rows.
    QTest::newRow("row 57") << QSizeF(701, 45 + 6 * 57 + 1) << true << 45 << 100 << 57 << 1 << 200 << 102;
    QTest::newRow("row 58") << QSizeF(701, 45 + 6 * 58 + 1) << true << 45 << 100 << 58 << 2 << 200 << 103;
    QTest::newRow("row 17") << QSizeF(701, 45 + 6 * 17 + 1) << true << 45 << 100 << 17 << 0 << 200 << 62;
    // The fraction must be cut off, not rounded: a height of 346 would give (346 - 45 - 1) / 6 =
    // 50 instead of 49.
    QTest::newRow("fractional size truncates") << QSizeF(701.9, 345.9) << true << 45 << 100 << 49 << 1 << 200 << 94;
    // The row height may go negative, (40 - 45 - 1) / 6 = -1, which puts cell 9 at y = 45 - 1 =
    // 44. The count of visible rows still stops at 0.
    QTest::newRow("smaller than the header") << QSizeF(7, 40) << true << 45 << 0 << -1 << 0 << 0 << 44;
}

void MonthLayoutTest::geometry()
{
    QFETCH(QSizeF, size);
    QFETCH(bool, header);
    const MonthGridGeometry g(size, header);
    QTEST(g.headerHeight(), "headerHeight");
    QTEST(g.columnWidth(), "columnWidth");
    QTEST(g.rowHeight(), "rowHeight");
    QTEST(g.visibleRowCount(), "visibleRows");
    // Cell 9 is the third column of the second row.
    QTEST(g.cellX(9), "cell9X");
    QTEST(g.cellY(9), "cell9Y");
}

// Ids run from 0 along each row of seven, so an id is 7 * row + column; -1 means no cell. The
// point (350, 100) is in column 350 / 100 = 3 and row (100 - 45) / 49 = 1, which makes 10.
void MonthLayoutTest::cellAt_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<int>("id");

    const QSizeF size(701, 345);
    QTest::newRow("first cell") << size << QPointF(0, 45) << 0;
    QTest::newRow("in the header") << size << QPointF(10, 44) << -1;
    QTest::newRow("last cell") << size << QPointF(699, 45 + 6 * 49 - 1) << 41;
    QTest::newRow("strip right of the seventh column") << size << QPointF(700.5, 100) << -1;
    // Six rows of 49 end at y = 339, although the view is 345 high. The pixels left over by the
    // division belong to no cell.
    QTest::newRow("below the sixth row") << size << QPointF(50, 45 + 6 * 49) << -1;
    // Integer division rounds toward zero, so -1 / 100 is column 0. A negative position needs a
    // check of its own, or it would hit the first column.
    QTest::newRow("left of the grid") << size << QPointF(-1, 100) << -1;
    QTest::newRow("second row, fourth column") << size << QPointF(350, 100) << 10;
    // Here the column width is 0, so the lookup has to give up before it divides by it.
    QTest::newRow("no size") << QSizeF(0, 0) << QPointF(0, 0) << -1;
}

void MonthLayoutTest::cellAt()
{
    QFETCH(QSizeF, size);
    QFETCH(QPointF, pos);
    QTEST(MonthGridGeometry(size, true).cellIdAt(pos), "id");
}

// The grid starts on the last week start on or before the first of the month. March 2024 begins on
// a Friday, so with weeks from Monday the first cell is 26 February. Week starts use Qt's numbers,
// 1 for Monday to 7 for Sunday.
void MonthLayoutTest::shownRange_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDate>("preferredMonth");
    QTest::addColumn<int>("weekStart");
    QTest::addColumn<QDate>("first");

    const QDateTime midApril(QDate(2024, 4, 17), QTime(13, 30));
    QTest::newRow("April 2024, Monday") << midApril << QDate() << 1 << QDate(2024, 4, 1);
    QTest::newRow("March 2024, Monday") << QDateTime(QDate(2024, 3, 20), QTime(8, 0)) << QDate() << 1
                                        << QDate(2024, 2, 26);
    QTest::newRow("April 2024, Sunday") << midApril << QDate() << 7 << QDate(2024, 3, 31);
    // September 2024 begins on a Sunday: six days before it.
    QTest::newRow("month from a Sunday") << QDateTime(QDate(2024, 9, 10), QTime()) << QDate() << 1
                                         << QDate(2024, 8, 26);
    // July 2024 begins on a Monday: the grid starts with it.
    QTest::newRow("month from the week start")
        << QDateTime(QDate(2024, 7, 20), QTime()) << QDate() << 1 << QDate(2024, 7, 1);
    // Only the month of the preferred date counts, not its day: 31 July gives the same grid as 1
    // July. It replaces the month of the start.
    QTest::newRow("preferred month wins") << midApril << QDate(2024, 7, 31) << 1 << QDate(2024, 7, 1);
    QTest::newRow("invalid start") << QDateTime() << QDate() << 1 << QDate();
    QTest::newRow("invalid week start") << midApril << QDate() << 0 << QDate();
}

void MonthLayoutTest::shownRange()
{
    QFETCH(QDateTime, start);
    QFETCH(QDate, preferredMonth);
    QFETCH(int, weekStart);
    QFETCH(QDate, first);
    const auto range = monthShownRange(start, preferredMonth, weekStart);
    QCOMPARE(range.first.date(), first);
    // Bad input must leave both ends invalid, not just the first; there are no times to check
    // then.
    if (!first.isValid()) {
        QVERIFY(!range.second.isValid());
        return;
    }
    QCOMPARE(range.first.time(), QTime(0, 0));
    // Both ends are included, so 42 cells end 41 days after the first: 1 April to 12 May.
    QCOMPARE(range.second.date(), first.addDays(41));
    QCOMPARE(range.second.time(), QTime(23, 59, 59, 99));
}

// A segment is the part of an item within one week row. Its daySpan counts the days after its
// first, so one day has 0 and a full week 6. Thursday 4 April to Tuesday 9 April splits after
// Sunday into spans of 3 and 1.
void MonthLayoutTest::segments_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QList<MonthSegment>>("expected");

    // The grid of April 2024 from Monday 25 March.
    const QDate gridStart(2024, 3, 25);
    QTest::newRow("one day") << QDate(2024, 4, 3) << QDate(2024, 4, 3) << QList<MonthSegment>{{QDate(2024, 4, 3), 0}};
    QTest::newRow("Thursday to next Tuesday") << QDate(2024, 4, 4) << QDate(2024, 4, 9)
                                              << QList<MonthSegment>{{QDate(2024, 4, 4), 3}, {QDate(2024, 4, 8), 1}};
    QTest::newRow("a whole week") << QDate(2024, 4, 1) << QDate(2024, 4, 7)
                                  << QList<MonthSegment>{{QDate(2024, 4, 1), 6}};
    QTest::newRow("three weeks, middle full")
        << QDate(2024, 4, 5) << QDate(2024, 4, 16)
        << QList<MonthSegment>{{QDate(2024, 4, 5), 2}, {QDate(2024, 4, 8), 6}, {QDate(2024, 4, 15), 1}};
    // Both ends are clipped to the 42 days from 25 March to 5 May, which leaves six full weeks
    // however long the item is.
    QTest::newRow("longer than the grid")
        << QDate(2024, 1, 1) << QDate(2024, 12, 31)
        << QList<MonthSegment>{{QDate(2024, 3, 25), 6}, {QDate(2024, 4, 1), 6},  {QDate(2024, 4, 8), 6},
                               {QDate(2024, 4, 15), 6}, {QDate(2024, 4, 22), 6}, {QDate(2024, 4, 29), 6}};
    QTest::newRow("began before the grid")
        << QDate(2024, 3, 20) << QDate(2024, 3, 26) << QList<MonthSegment>{{QDate(2024, 3, 25), 1}};
    QTest::newRow("outside the grid") << QDate(2024, 6, 1) << QDate(2024, 6, 2) << QList<MonthSegment>{};
    QTest::newRow("invalid") << QDate() << QDate(2024, 4, 2) << QList<MonthSegment>{};
}

void MonthLayoutTest::segments()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QList<MonthSegment>, expected);
    const MonthSegments actual = monthSegments(first, last, QDate(2024, 3, 25));
    // A failed QCOMPARE leaves the test, so comparing the sizes first keeps the loop from indexing
    // past the end of the expected list.
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        QCOMPARE(actual.at(i).start, expected.at(i).start);
        QCOMPARE(actual.at(i).daySpan, expected.at(i).daySpan);
    }
}

void MonthLayoutTest::segmentOutline()
{
    // A true end is rounded inside the box; a cut end reaches its edge, and
    // a continued fill one pixel further left.
    const QRectF whole = monthSegmentOutline(100, 18, true, true, false).boundingRect();
    // A pixel stays free at either side: the box runs from x = 1 to 99 in a segment 100 wide.
    QCOMPARE(whole, QRectF(1, 0, 98, 18));
    const QRectF continued = monthSegmentOutline(100, 18, false, false, false).boundingRect();
    QCOMPARE(continued, QRectF(-1, 0, 101, 18));
    // The border of a cut end is left open: its path has a gap there.
    const QPainterPath border = monthSegmentOutline(100, 18, false, true, true);
    QVERIFY(border.elementCount() > 0);
    int moves = 0;
    for (int i = 0; i < border.elementCount(); ++i) {
        moves += border.elementAt(i).isMoveTo() ? 1 : 0;
    }
    // The first move opens the path and the second resumes it after the gap. A closed border would
    // have only one.
    QCOMPARE(moves, 2);
}

void MonthLayoutTest::firstFreeRow()
{
    // The items are destroyed before the cell, because they are declared after it. The cell must
    // therefore not own them or touch them in its destructor.
    MonthCell cell(0, QDate(2024, 4, 1), nullptr);
    HolidayMonthItem first(nullptr, QDate(2024, 4, 1), QStringLiteral("a"));
    HolidayMonthItem second(nullptr, QDate(2024, 4, 1), QStringLiteral("b"));
    MonthItem *a = &first;
    MonthItem *b = &second;
    QCOMPARE(cell.firstFreeRow(), 0);
    cell.setRowItem(0, a);
    cell.setRowItem(1, b);
    QCOMPARE(cell.rowCount(), 2);
    QCOMPARE(cell.firstFreeRow(), 2);
    // The free row it found is entered, empty.
    QCOMPARE(cell.rowCount(), 3);
    QCOMPARE(cell.rowItem(2), nullptr);
    // A row taken far below leaves the hole free.
    cell.setRowItem(5, a);
    QCOMPARE(cell.firstFreeRow(), 2);
    QVERIFY(!cell.hasHiddenItemAbove(0));
    QVERIFY(cell.hasHiddenItemAbove(1));
    // A row given up is free again.
    cell.setRowItem(0, nullptr);
    // The search may remember where it stopped, but clearing a row above that point has to move it
    // back, or row 0 would stay unused.
    QCOMPARE(cell.firstFreeRow(), 0);
}

void MonthLayoutTest::crowdedCellStaysLinear()
{
    // Thousands of items on one day: each search resumes where the last one
    // stopped instead of walking every taken row again.
    MonthCell cell(0, QDate(2024, 4, 1), nullptr);
    HolidayMonthItem holiday(nullptr, QDate(2024, 4, 1), QStringLiteral("a"));
    MonthItem *item = &holiday;
    // Starting from row 0 each time would give the same rows, but take about 200 million steps for
    // 20000 items. One item can fill all rows, since the cell does not ask for distinct ones.
    for (int i = 0; i < 20000; ++i) {
        const int row = cell.firstFreeRow();
        QCOMPARE(row, i);
        cell.setRowItem(row, item);
    }
}

// The fill is the inside of the box and the frame its edge. The two colours must match the
// literals that modeColors() passes.
void MonthLayoutTest::modeColors_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("frame");
    const QColor calendar(Qt::blue);
    const QColor tag(Qt::red);
    QTest::newRow("tag inside") << 0 << tag << calendar;
    QTest::newRow("calendar inside") << 1 << calendar << tag;
    QTest::newRow("tag only") << 2 << tag << tag;
    QTest::newRow("calendar only") << 3 << calendar << calendar;
    // A number outside 0 to 3 falls back to the calendar colour for both parts, so a box still
    // gets valid colours.
    QTest::newRow("unknown mode") << 9 << calendar << calendar;
}

void MonthLayoutTest::modeColors()
{
    QFETCH(int, mode);
    const auto colors = MonthItemRules::modeColors(mode, QColor(Qt::blue), QColor(Qt::red));
    QTEST(colors.fill, "fill");
    QTEST(colors.frame, "frame");
}

void MonthLayoutTest::todoTint_data()
{
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<QDate>("recurrence");
    QTest::addColumn<bool>("overdue");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<int>("tint");

    const QDate today(2024, 4, 10);
    using T = MonthItemRules::TodoTint;
    QTest::newRow("due yesterday, overdue")
        << today.addDays(-1) << today.addDays(-1) << true << false << int(T::Overdue);
    QTest::newRow("due today, open") << today << today << false << false << int(T::DueToday);
    // Completion outranks the due date: a finished to-do gets no tint even on its day.
    QTest::newRow("due today, done") << today << today << false << true << int(T::None);
    QTest::newRow("due tomorrow") << today.addDays(1) << today.addDays(1) << false << false << int(T::None);
    // An occurrence before the one now open is past, not overdue.
    QTest::newRow("before the open occurrence")
        << today.addDays(-3) << today.addDays(-1) << true << false << int(T::None);
}

void MonthLayoutTest::todoTint()
{
    QFETCH(QDate, shown);
    QFETCH(QDate, recurrence);
    QFETCH(bool, overdue);
    QFETCH(bool, completed);
    QTEST(int(MonthItemRules::todoTint(shown, recurrence, QDate(2024, 4, 10), overdue, completed)), "tint");
}

// The times come ready formatted and an empty string means none. The columns are QString although
// the rows stream plain literals, which Qt Test converts.
void MonthLayoutTest::itemText_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("text");
    QTest::newRow("start and end") << "10:00"
                                   << "11:30"
                                   << "10:00-11:30 Meeting";
    QTest::newRow("start only") << "10:00"
                                << ""
                                << "10:00 Meeting";
    QTest::newRow("no times") << ""
                              << ""
                              << "Meeting";
    // An end is shown only after a start; alone it is dropped, so that it can't be read as the
    // start time.
    QTest::newRow("end without start") << ""
                                       << "11:30"
                                       << "Meeting";
}

void MonthLayoutTest::itemText()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QTEST(MonthItemRules::itemText(QStringLiteral("Meeting"), start, end), "text");
}

ORVANE_TEST_MAIN(MonthLayoutTest, "Europe/Berlin", "en_GB")

#include "test_monthlayout.moc"
