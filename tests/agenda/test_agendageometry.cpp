/*
 * Checks the arithmetic that turns dates, times and cells of the agenda grid into pixels and back,
 * without creating a widget. Each test builds small AgendaGeometry values from column count, row
 * count, column width, row height and direction, and compares results with numbers worked out by
 * hand. The usual grid has 96 rows of 10 px, so a row is 15 minutes and an hour 40 px. Columns are
 * counted in date order, and right-to-left layouts mirror them when pixels are computed. The tests
 * share no state and can run in any order.
 */
#include "agendageometry.h"

#include "testmain.h"

#include <QTest>

#include <cmath>

using Orvane::AgendaCells;
using Orvane::AgendaGeometry;
using Orvane::AgendaGridLine;

// Lets a data table store AgendaCells in a QVariant, which addColumn() and QFETCH need.
Q_DECLARE_METATYPE(AgendaCells)

class TestAgendaGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest pairs a slot with the one of the same name plus _data and runs it once for each row of
    // that table. Renaming one of a pair without the other breaks the link.
    void rowSizes_data();
    void rowSizes();
    void contentsToGrid_data();
    void contentsToGrid();
    void roundTrips_data();
    void roundTrips();
    void columnWidths();
    void timeRows_data();
    void timeRows();
    void visibleRows();
    void subCellRects_data();
    void subCellRects();
    void cellsRect();
    void workingHours_data();
    void workingHours();
    void workingHoursPastMidnight();
    void busyDays();
    void selection_data();
    void selection();
    void hourLines();
    void noColumns();
    void currentTime();
    void currentTimeLabel_data();
    void currentTimeLabel();
    void currentTimeIntervals_data();
    void currentTimeIntervals();
    void indicatorArrows_data();
    void indicatorArrows();
};

// Accepted sizes run from 4 to 30. One outside falls back to 10, not to the nearer limit, so 31
// gives 10 and not 30.
void TestAgendaGeometry::rowSizes_data()
{
    QTest::addColumn<int>("hourSize");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("rowHeight");
    QTest::newRow("3 is too small") << 3 << 500 << 10.0;
    QTest::newRow("31 is too large") << 31 << 500 << 10.0;
    QTest::newRow("4 is the least") << 4 << 200 << 4.0;
    QTest::newRow("30 is the most") << 30 << 500 << 30.0;
    // 96 rows of 12 px need 1152 px, more than the viewport's 500, so the size stays and the
    // contents are taller than the viewport.
    QTest::newRow("12 in a short viewport") << 12 << 500 << 12.0;
    // Here 1152 px would leave part of the 1500 empty, so the rows grow to 1500 / 96 = 15.625 px.
    QTest::newRow("12 stretched to a tall viewport") << 12 << 1500 << 1500.0 / 96;
}

void TestAgendaGeometry::rowSizes()
{
    QFETCH(int, hourSize);
    QFETCH(int, height);
    QFETCH(double, rowHeight);
    // The size is validated first and stretched second; the other way round, a stretched height
    // above 30 would be thrown back to 10.
    const double desired = AgendaGeometry::validRowSize(hourSize);
    QCOMPARE(AgendaGeometry::timedRowSpacing(height, AgendaGeometry::TimedRows, desired), rowHeight);
}

void TestAgendaGeometry::contentsToGrid_data()
{
    QTest::addColumn<bool>("rtl");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QPoint>("cell");
    // 7 columns of 100 px, rows of 10 px.
    QTest::newRow("origin") << false << QPoint(0, 0) << QPoint(0, 0);
    // 250 / 100 and 39 / 10 are both cut down, to column 2 and row 3; rounding would give row 4.
    QTest::newRow("inside column 2, row 3") << false << QPoint(250, 39) << QPoint(2, 3);
    QTest::newRow("last pixel of column 6") << false << QPoint(699, 959) << QPoint(6, 95);
    QTest::newRow("rtl: rightmost pixels are column 0") << true << QPoint(650, 5) << QPoint(0, 0);
    QTest::newRow("rtl: leftmost column is 6") << true << QPoint(50, 5) << QPoint(6, 0);
    // Pixel 450 lies in the fifth column from the left, index 4, which mirrored among seven is 6 -
    // 4 = 2. Rows are not mirrored.
    QTest::newRow("rtl: column 2 from the right") << true << QPoint(450, 15) << QPoint(2, 1);
}

void TestAgendaGeometry::contentsToGrid()
{
    QFETCH(bool, rtl);
    QFETCH(QPoint, pos);
    QFETCH(QPoint, cell);
    const AgendaGeometry g(7, 96, 100.0, 10.0, rtl);
    QCOMPARE(g.contentsToGrid(pos), cell);
}

void TestAgendaGeometry::roundTrips_data()
{
    QTest::addColumn<bool>("rtl");
    QTest::addColumn<double>("spacingX");
    QTest::addColumn<double>("spacingY");
    QTest::newRow("ltr, whole pixels") << false << 100.0 << 10.0;
    QTest::newRow("ltr, fractions") << false << 97.37 << 12.5;
    QTest::newRow("rtl, whole pixels") << true << 100.0 << 10.0;
    QTest::newRow("rtl, fractions") << true << 97.37 << 12.5;
}

void TestAgendaGeometry::roundTrips()
{
    QFETCH(bool, rtl);
    QFETCH(double, spacingX);
    QFETCH(double, spacingY);
    const AgendaGeometry g(7, 96, spacingX, spacingY, rtl);
    // Decides whether the exact start of a cell can be expected to map back to that cell.
    const bool wholePixels = spacingX == std::trunc(spacingX) && spacingY == std::trunc(spacingY);
    for (int column = 0; column < 7; ++column) {
        for (int row : {0, 1, 47, 95}) {
            const QPoint cell(column, row);
            // With columns of 97.37 px, column 1 starts at 97.37, cut to pixel 97, and 97 / 97.37
            // is still below 1, which is column 0.
            const QPoint start = g.gridToContents(cell);
            // A cell's start maps back to the cell where pixels are whole
            // (the start is truncated, so with fractions it may fall a pixel
            // short); a point inside the cell always does.
            if (wholePixels) {
                QCOMPARE(g.contentsToGrid(start), cell);
            }
            // Half a cell is far more than the pixel lost by truncation. Row 1 of 12.5 px starts
            // at about 12, and 6 px further down is 18, which is still row 1.
            const int middleX = g.columnLeft(column) + g.columnWidth(column) / 2;
            const int middleY = g.rowY(row) + int(spacingY / 2);
            QCOMPARE(g.contentsToGrid(QPoint(middleX, middleY)), cell);
        }
    }
}

void TestAgendaGeometry::columnWidths()
{
    // With fractional columns the widths differ by a pixel; mirrored, each
    // column keeps the width of the pixels it covers, and all add up.
    const AgendaGeometry ltr(3, 96, 33.5, 10.0, false);
    const AgendaGeometry rtl(3, 96, 33.5, 10.0, true);
    QCOMPARE(ltr.columnWidth(0), 33);
    QCOMPARE(ltr.columnWidth(1), 34);
    QCOMPARE(ltr.columnWidth(2), 33);
    QCOMPARE(rtl.columnWidth(0), 33);
    QCOMPARE(rtl.columnWidth(1), 34);
    QCOMPARE(rtl.columnWidth(2), 33);
    // Mirroring reuses the pixel edges of the opposite column, so no edge shifts by a pixel
    // between the two directions.
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(rtl.columnLeft(c), ltr.columnLeft(2 - c));
        QCOMPARE(rtl.columnWidth(c), ltr.columnWidth(2 - c));
    }
}

void TestAgendaGeometry::timeRows_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("row");
    QTest::newRow("00:00") << QTime(0, 0) << 0;
    // Times go to the nearest row, not to the one they fall in: 7 / 15 is below a half and 8 / 15
    // above it.
    QTest::newRow("00:07 rounds down") << QTime(0, 7) << 0;
    QTest::newRow("00:08 rounds up") << QTime(0, 8) << 1;
    // Counted with its seconds this would be nearly 8 minutes and round up to row 1, so the case
    // shows that they are dropped.
    QTest::newRow("seconds are ignored") << QTime(0, 7, 59) << 0;
    QTest::newRow("10:00") << QTime(10, 0) << 40;
    // Rounds up to 96, one past the last row. Callers that need a real row must allow for that.
    QTest::newRow("23:59") << QTime(23, 59) << 96;
    // An invalid QTime reports -1 for hour and minute; the result must still be row 0.
    QTest::newRow("invalid") << QTime() << 0;
}

void TestAgendaGeometry::timeRows()
{
    QFETCH(QTime, time);
    QFETCH(int, row);
    const AgendaGeometry g(7, 96, 100.0, 10.0);
    QCOMPARE(g.timeToRow(time), row);

    // And back: the start of a row; past the last row 23:59:59, before
    // the first 00:00.
    QCOMPARE(g.rowToTime(95), QTime(23, 45));
    // QTime has no 24:00, so the end of the day is given as its last full second.
    QCOMPARE(g.rowToTime(96), QTime(23, 59, 59));
    QCOMPARE(g.rowToTime(40), QTime(10, 0));
    QCOMPARE(g.rowToTime(-1), QTime(0, 0));
    // The all-day grid's single row covers the day.
    QCOMPARE(AgendaGeometry(7, 1, 100.0, 24.0).timeToRow(QTime(11, 59)), 0);
    QCOMPARE(AgendaGeometry(7, 1, 100.0, 24.0).timeToRow(QTime(12, 0)), 1);
}

void TestAgendaGeometry::visibleRows()
{
    const AgendaGeometry g(7, 96, 100.0, 10.0);
    QCOMPARE(g.firstVisibleRow(0), 0);
    QCOMPARE(g.firstVisibleRow(415), 41);
    // The bottom edge is scroll position plus viewport height, 415 + 300 = 715, which falls in row
    // 71.
    QCOMPARE(g.lastVisibleRow(415, 300), 71);
    // 08:00 is row 32, and 32 rows of 10 px make 320.
    QCOMPARE(g.scrollValueForTime(QTime(8, 0)), 320);
    QCOMPARE(g.scrollValueForTime(QTime(12, 0)), 480);
    QCOMPARE(g.contentsHeight(), 960);
    // A row height of zero must give row 0 instead of a division by zero.
    QCOMPARE(AgendaGeometry(7, 96, 100.0, 0.0).firstVisibleRow(100), 0);
}

void TestAgendaGeometry::subCellRects_data()
{
    QTest::addColumn<bool>("rtl");
    QTest::addColumn<bool>("allDay");
    QTest::addColumn<AgendaCells>("cells");
    QTest::addColumn<int>("subCell");
    QTest::addColumn<int>("subCells");
    QTest::addColumn<QRect>("rect");
    // 7 columns of 100 px; timed rows of 10 px, the all-day row 24 px.
    const AgendaCells timed{2, 2, 4, 7};
    QTest::newRow("alone") << false << false << timed << 0 << 1 << QRect(200, 40, 100, 40);
    QTest::newRow("first of three") << false << false << timed << 0 << 3 << QRect(200, 40, 33, 40);
    QTest::newRow("second of three") << false << false << timed << 1 << 3 << QRect(233, 40, 33, 40);
    // Shares of 33.33 px start at 200, 233.33 and 266.67. With the edges cut to whole pixels the
    // last share is 34 px wide, so the three fill the column up to 300 without a gap.
    QTest::newRow("third of three") << false << false << timed << 2 << 3 << QRect(266, 40, 34, 40);
    QTest::newRow("rtl alone") << true << false << timed << 0 << 1 << QRect(400, 40, 100, 40);
    // Column 2 covers 400 to 500 when mirrored, and its sub-cells are counted from the right as
    // well, so the first starts at 450.
    QTest::newRow("rtl first of two, from the right") << true << false << timed << 0 << 2 << QRect(450, 40, 50, 40);
    QTest::newRow("rtl second of two") << true << false << timed << 1 << 2 << QRect(400, 40, 50, 40);
    // All-day items that share cells are stacked instead of set side by side: two of them split
    // the 24 px row into 12 px each, and both keep the full width of columns 1 to 3.
    const AgendaCells allDay{1, 3, 0, 0};
    QTest::newRow("all-day alone") << false << true << allDay << 0 << 1 << QRect(100, 0, 300, 24);
    QTest::newRow("all-day second of two, below") << false << true << allDay << 1 << 2 << QRect(100, 12, 300, 12);
    QTest::newRow("rtl all-day spans mirrored") << true << true << allDay << 1 << 2 << QRect(300, 12, 300, 12);
}

void TestAgendaGeometry::subCellRects()
{
    QFETCH(bool, rtl);
    QFETCH(bool, allDay);
    QFETCH(AgendaCells, cells);
    QFETCH(int, subCell);
    QFETCH(int, subCells);
    QFETCH(QRect, rect);
    const AgendaGeometry g(7, allDay ? 1 : 96, 100.0, allDay ? 24.0 : 10.0, rtl);
    // subCellRect() is not told how many sub-cells there are; the share computed here carries
    // that. For all-day cells it divides the row height, not the column width.
    const double width = g.subCellWidth(cells, subCells, allDay);
    QCOMPARE(g.subCellRect(cells, subCell, width, allDay), rect);
}

void TestAgendaGeometry::cellsRect()
{
    const AgendaCells cells{1, 2, 4, 7};
    QCOMPARE(AgendaGeometry(7, 96, 100.0, 10.0, false).cellsRect(cells), QRect(100, 40, 200, 40));
    // Mirrored, the left edge comes from the last column, 2, which starts at 400, and not from
    // column 1 at 500.
    QCOMPARE(AgendaGeometry(7, 96, 100.0, 10.0, true).cellsRect(cells), QRect(400, 40, 200, 40));
}

void TestAgendaGeometry::workingHours_data()
{
    QTest::addColumn<bool>("rtl");
    // The rectangles are built from two corners, which QRect counts as inside, so the right edge
    // at 100 is already the first pixel of the next column.
    QTest::addColumn<QList<QRect>>("rects");
    // 08:00 to 17:00 with rows of 10 px (an hour is 40 px); dates 0 and 2
    // are working days, date 1 a holiday; three columns of 100 px.
    QTest::newRow("ltr") << false
                         << QList<QRect>{QRect(QPoint(0, 320), QPoint(100, 679)),
                                         QRect(QPoint(200, 320), QPoint(300, 679))};
    // The list stays in date order, so date 0 comes first although it is now the rightmost column.
    QTest::newRow("rtl") << true
                         << QList<QRect>{QRect(QPoint(200, 320), QPoint(300, 679)),
                                         QRect(QPoint(0, 320), QPoint(100, 679))};
}

void TestAgendaGeometry::workingHours()
{
    QFETCH(bool, rtl);
    QFETCH(QList<QRect>, rects);
    const AgendaGeometry g(3, 96, 100.0, 10.0, rtl);
    const int top = g.workingHoursTop(QTime(8, 0));
    const int bottom = g.workingHoursBottom(QTime(17, 0));
    QCOMPARE(top, 320);
    // 17:00 is at 680, and the bottom is the last pixel before it.
    QCOMPARE(bottom, 679);
    // The last entry, the day before the first date, is a working day too
    // and must not shade a column of its own.
    const QList<bool> mask{false, true, false, false};
    QCOMPARE(g.workingHoursRects(mask, 3, top, bottom, 0, 960), rects);
    // A grid with more columns than dates leaves the extra column bare.
    const AgendaGeometry wider(4, 96, 100.0, 10.0, false);
    QCOMPARE(wider.workingHoursRects(mask, 3, top, bottom, 0, 960).size(), 2);
    // A short mask shades only what it tells.
    QCOMPARE(g.workingHoursRects({false}, 3, top, bottom, 0, 960).size(), 1);
}

void TestAgendaGeometry::workingHoursPastMidnight()
{
    // 22:00 to 06:00: each column's evening belongs to its own date, its
    // morning to the date before, which for column 0 is the mask's last
    // entry.
    const AgendaGeometry g(3, 96, 100.0, 10.0, false);
    // A top below the bottom, 880 against 239, is what tells hours that run past midnight from
    // ordinary ones.
    const int top = g.workingHoursTop(QTime(22, 0));
    const int bottom = g.workingHoursBottom(QTime(6, 0));
    QCOMPARE(top, 880);
    QCOMPARE(bottom, 239);

    // Day before: works; date 0 works; date 1 holiday; date 2 works.
    const QList<bool> mask{false, true, false, false};
    const QList<QRect> rects = g.workingHoursRects(mask, 3, top, bottom, 0, 960);
    // The order is by column, and within a column the morning comes before the evening.
    const QList<QRect> expected{
        QRect(QPoint(0, 0), QPoint(100, 239)), // column 0 morning: the day before works
        QRect(QPoint(0, 880), QPoint(100, 960)), // column 0 evening
        QRect(QPoint(100, 0), QPoint(200, 239)), // column 1 morning: date 0 works; its evening is a holiday
        QRect(QPoint(200, 880), QPoint(300, 960)), // column 2 evening; no morning after the holiday
    };
    QCOMPARE(rects, expected);

    // The day before the first date a holiday: column 0 has no morning.
    const QList<QRect> noMorning = g.workingHoursRects({false, true, false, true}, 3, top, bottom, 0, 960);
    // The day before is now off, so the first rectangle is column 0's evening.
    QCOMPARE(noMorning.first(), QRect(QPoint(0, 880), QPoint(100, 960)));

    // Scrolled so that the morning lies above the painted area: no morning part.
    QCOMPARE(g.workingHoursRects(mask, 3, top, bottom, 300, 400).size(), 0);
}

void TestAgendaGeometry::busyDays()
{
    // True marks a busy day here, while in the working-hours mask it marks a day off.
    const QList<bool> busy{false, true, false};
    // These rectangles end at 199 and 959, the last pixels of the column and of the grid; the
    // working-hours ones reach one pixel further.
    QCOMPARE(AgendaGeometry(3, 96, 100.0, 10.0, false).busyDayRects(busy, 0, 960),
             QList<QRect>{QRect(QPoint(100, 0), QPoint(199, 959))});
    // Mirrored like every other column; a mask longer than the grid is cut.
    QCOMPARE(AgendaGeometry(2, 96, 100.0, 10.0, true).busyDayRects({true, false, true}, 0, 960),
             QList<QRect>{QRect(QPoint(100, 0), QPoint(199, 959))});
}

void TestAgendaGeometry::selection_data()
{
    QTest::addColumn<bool>("rtl");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<QList<QRect>>("rects");
    // The end row is part of the selection: row 7 ends at 80.
    QTest::newRow("one column") << false << QPoint(1, 4) << QPoint(1, 7)
                                << QList<QRect>{QRect(QPoint(100, 40), QPoint(200, 80))};
    // The first column runs from the start row down, the middle one is covered whole, and the last
    // runs from the top through row 3, down to 40. Columns that continue into the next day end at
    // 970, one row below the contents' height of 960.
    QTest::newRow("three columns") << false << QPoint(0, 90) << QPoint(2, 3)
                                   << QList<QRect>{QRect(QPoint(0, 900), QPoint(100, 970)),
                                                   QRect(QPoint(100, 0), QPoint(200, 970)),
                                                   QRect(QPoint(200, 0), QPoint(300, 40))};
    // The ends are put in order first, so dragging upwards selects the same cells as dragging
    // downwards.
    QTest::newRow("ends given backwards")
        << false << QPoint(1, 7) << QPoint(1, 4) << QList<QRect>{QRect(QPoint(100, 40), QPoint(200, 80))};
    QTest::newRow("rtl one column") << true << QPoint(0, 4) << QPoint(0, 7)
                                    << QList<QRect>{QRect(QPoint(200, 40), QPoint(300, 80))};
    QTest::newRow("rtl two columns") << true << QPoint(0, 90) << QPoint(1, 3)
                                     << QList<QRect>{QRect(QPoint(200, 900), QPoint(300, 970)),
                                                     QRect(QPoint(100, 0), QPoint(200, 40))};
}

void TestAgendaGeometry::selection()
{
    QFETCH(bool, rtl);
    QFETCH(QPoint, start);
    QFETCH(QPoint, end);
    QFETCH(QList<QRect>, rects);
    QCOMPARE(AgendaGeometry(3, 96, 100.0, 10.0, rtl).selectionRects(start, end), rects);
}

void TestAgendaGeometry::hourLines()
{
    const AgendaGeometry g(3, 96, 100.0, 10.0);
    // Picks the y positions of one kind of line and keeps their order, so each kind can be
    // compared by itself.
    const auto ys = [](const QList<AgendaGridLine> &lines, AgendaGridLine::Kind kind) {
        QList<int> result;
        for (const AgendaGridLine &line : lines) {
            if (line.kind == kind) {
                result.append(line.y);
            }
        }
        return result;
    };
    // From the top: 00:00, 02:00 bold (one pixel up), 01:00 and 03:00 plain.
    const QList<AgendaGridLine> top = g.horizontalLines(0, 160, true);
    QCOMPARE(ys(top, AgendaGridLine::BoldHour), (QList<int>{-1, 79}));
    QCOMPARE(ys(top, AgendaGridLine::Hour), (QList<int>{40, 120}));
    QCOMPARE(ys(top, AgendaGridLine::HalfHour), (QList<int>{20, 60, 100, 140}));
    // Scrolled by one hour the odd hours come out bold.
    const QList<AgendaGridLine> scrolled = g.horizontalLines(40, 160, true);
    QCOMPARE(ys(scrolled, AgendaGridLine::BoldHour), (QList<int>{39, 119}));
    QCOMPARE(ys(scrolled, AgendaGridLine::Hour), (QList<int>{80, 160}));
    // Without bold lines every hour line is plain and in place.
    QCOMPARE(ys(g.horizontalLines(0, 160, false), AgendaGridLine::Hour), (QList<int>{0, 40, 80, 120}));

    // Lines stand at the left edge of each column; there is none at 300, the grid's right edge.
    QCOMPARE(g.verticalLines(0, 300), (QList<int>{0, 100, 200}));
}

void TestAgendaGeometry::noColumns()
{
    // A grid without columns or without height has nothing to draw and
    // must not loop or divide by zero.
    const AgendaGeometry empty(0, 96, AgendaGeometry::columnSpacing(700, 0), 10.0);
    QCOMPARE(empty.spacingX(), 0.0);
    // The column falls back to 0 while the row is still computed, 55 / 10 = 5.
    QCOMPARE(empty.contentsToGrid(QPoint(350, 55)), QPoint(0, 5));
    QVERIFY(empty.verticalLines(0, 700).isEmpty());
    QVERIFY(empty.workingHoursRects({false, false}, 1, 320, 679, 0, 960).isEmpty());
    QVERIFY(empty.busyDayRects({true}, 0, 960).isEmpty());
    // With a row height of zero, a loop that advances by the row height would never reach the
    // bottom.
    QVERIFY(AgendaGeometry(3, 1, 100.0, 0.0).horizontalLines(0, 100, true).isEmpty());
    // The date matches, but there is no column to show it in, so the answer is -1.
    QCOMPARE(empty.todayColumn({QDate(2024, 5, 6)}, QDate(2024, 5, 6)), -1);
    // Cells far outside the grid clamp instead of overflowing.
    const AgendaGeometry g(7, 96, 100.0, 10.0);
    // Column 2000000000 times 100 px does not fit an int, and an overflow could turn the position
    // negative.
    const QRect huge = g.cellsRect({2000000000, 2000000000, 0, 3});
    QVERIFY(huge.x() > 0);
}

void TestAgendaGeometry::currentTime()
{
    const QList<QDate> dates{QDate(2024, 5, 6), QDate(2024, 5, 7), QDate(2024, 5, 8)};
    const AgendaGeometry ltr(3, 96, 100.0, 10.0, false);
    const AgendaGeometry rtl(3, 96, 100.0, 10.0, true);
    QCOMPARE(ltr.todayColumn(dates, QDate(2024, 5, 7)), 1);
    QCOMPARE(ltr.todayColumn(dates, QDate(2024, 5, 6)), 0);
    // The result counts from the left edge of the screen: the first of three dates is in the
    // rightmost column when mirrored, so it gives 2. A date that is not shown gives -1.
    QCOMPARE(rtl.todayColumn(dates, QDate(2024, 5, 6)), 2);
    QCOMPARE(ltr.todayColumn(dates, QDate(2024, 5, 9)), -1);

    // The second argument is a time of day at 40 px an hour: five minutes are 3.33 px, cut to 3.
    QCOMPARE(ltr.currentTimePosition(1, QTime(0, 5)), QPoint(100, 3));
    QCOMPARE(ltr.currentTimePosition(2, QTime(12, 0, 59)), QPoint(200, 480));

    // The width does not simply grow with the argument: 400 gives one pixel, while the smaller 100
    // gives two, as 700 and 900 do.
    QCOMPARE(AgendaGeometry::currentTimeLineWidth(400), 1);
    QCOMPARE(AgendaGeometry::currentTimeLineWidth(700), 2);
    QCOMPARE(AgendaGeometry::currentTimeLineWidth(900), 2);
    QCOMPARE(AgendaGeometry::currentTimeLineWidth(100), 2);
}

void TestAgendaGeometry::currentTimeLabel_data()
{
    QTest::addColumn<QPoint>("line");
    QTest::addColumn<QSize>("label");
    QTest::addColumn<double>("columnWidth");
    QTest::addColumn<QPoint>("pos");
    // Above the line the label would start at 3 - 15 = -12, so it goes one pixel below it, at 4.
    // Its x is the column's right edge less the label's width and one pixel: 100 + 100 - 40 - 1 =
    // 159.
    QTest::newRow("00:05: below the line, right-aligned") << QPoint(100, 3) << QSize(40, 15) << 100.0 << QPoint(159, 4);
    QTest::newRow("12:00: above the line") << QPoint(100, 480) << QSize(40, 15) << 100.0 << QPoint(159, 465);
    // 15 - 15 = 0 is still inside the grid, so the label stays above; this is the limit of that
    // rule.
    QTest::newRow("just fits above") << QPoint(0, 15) << QSize(40, 15) << 100.0 << QPoint(59, 0);
    // Right alignment would give 0 + 50 - 60 - 1 = -11, off the left edge, so x is held at 1.
    QTest::newRow("wider than a first narrow column") << QPoint(0, 480) << QSize(60, 15) << 50.0 << QPoint(1, 465);
}

void TestAgendaGeometry::currentTimeLabel()
{
    QFETCH(QPoint, line);
    QFETCH(QSize, label);
    QFETCH(double, columnWidth);
    QFETCH(QPoint, pos);
    QCOMPARE(AgendaGeometry::currentTimeLabelPosition(line, label, columnWidth), pos);
}

void TestAgendaGeometry::currentTimeIntervals_data()
{
    QTest::addColumn<bool>("showSeconds");
    QTest::addColumn<bool>("recalculate");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("interval");
    // The interval is in milliseconds: 60 - 42 = 18 seconds are left, so the next update falls on
    // the minute.
    QTest::newRow("to the next full minute") << false << false << QTime(10, 15, 42) << 18000;
    // A whole minute and not 0, which would make a timer fire again at once.
    QTest::newRow("on the full minute") << false << false << QTime(10, 16, 0) << 60000;
    QTest::newRow("seconds shown") << true << false << QTime(10, 15, 42) << 1000;
    // A recalculation asks for another update after one second, even when seconds are not shown.
    QTest::newRow("after a recalculation") << false << true << QTime(10, 15, 42) << 1000;
}

void TestAgendaGeometry::currentTimeIntervals()
{
    QFETCH(bool, showSeconds);
    QFETCH(bool, recalculate);
    QFETCH(QTime, now);
    QFETCH(int, interval);
    QCOMPARE(AgendaGeometry::currentTimeInterval(showSeconds, recalculate, now), interval);
}

void TestAgendaGeometry::indicatorArrows_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("rtl");
    QTest::addColumn<int>("x");
    // A strip 500 px wide, arrows 20 px wide.
    QTest::newRow("fifth of five: right end of the last column") << 4 << 5 << false << 480;
    QTest::newRow("first of five") << 0 << 5 << false << 80;
    QTest::newRow("rtl fifth of five: left end of the first column") << 4 << 5 << true << 0;
    // Mirrored, column 0 covers 400 to 500 and the arrow moves to the left end, so its width plays
    // no part in the position.
    QTest::newRow("rtl first of five: left end of the last column") << 0 << 5 << true << 400;
    QTest::newRow("column past the end") << 5 << 5 << false << -1;
    // -1 means there is no place for an arrow; with zero columns that must be decided before the
    // strip is divided.
    QTest::newRow("no columns") << 0 << 0 << false << -1;
}

void TestAgendaGeometry::indicatorArrows()
{
    QFETCH(int, column);
    QFETCH(int, columns);
    QFETCH(bool, rtl);
    QFETCH(int, x);
    QCOMPARE(AgendaGeometry::indicatorArrowX(column, columns, 500, 20, rtl), x);
}

ORVANE_TEST_MAIN(TestAgendaGeometry, "Europe/Berlin", "en_US")

#include "test_agendageometry.moc"
