/*
 * Checks the decisions behind painting the month view, without painting: the functions under test
 * take plain values and return colours, positions, texts or flags. Tables supply the cases, and
 * each test slot feeds one row to one of these functions, or to the pair that decides the scroll
 * arrows. Colours are compared exactly, alpha included, so expected values are built with the same
 * QColor calls that define the rule.
 */
#include <QTest>

#include "monthpainting.h"
#include "testmain.h"
#include "viewhelpers.h"

using namespace Orvane;
using namespace Orvane::MonthPainting;

class MonthPaintingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cellBackground_data();
    void cellBackground();
    void itemColors_data();
    void itemColors();
    void alignment_data();
    void alignment();
    void textLayout_data();
    void textLayout();
    void dayNumber_data();
    void dayNumber();
    void arrows_data();
    void arrows();
};

namespace {
// Each role gets a different colour, so taking the wrong one fails the comparison. The same
// function supplies the expected colours of the table and the input of the test, which keeps the
// two in step.
CellColors testColors(bool system, bool holidayBackground)
{
    CellColors c;
    c.useSystemColor = system;
    c.paletteBase = QColor(250, 250, 250);
    c.paletteAlternateBase = QColor(240, 240, 240);
    c.workHoursColor = QColor(255, 255, 200);
    c.gridColor = QColor(200, 200, 255);
    c.holidayColor = QColor(255, 0, 0);
    c.busyColor = QColor(0, 0, 255);
    c.showHolidaysBackground = holidayBackground;
    return c;
}

// Takes its colour by value, so the entry in the shared set stays opaque.
QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}
} // namespace

// A cell is painted in two layers: an opaque fill chosen by work day and colour setting, and a
// translucent tint for a holiday or busy day. An invalid QColor stands for no tint. The holidays
// here are not work days, so their fill is the one of other days.
void MonthPaintingTest::cellBackground_data()
{
    QTest::addColumn<bool>("workDay");
    QTest::addColumn<bool>("holiday");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("system");
    QTest::addColumn<bool>("holidayBackground");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("tint");

    // Used only for expected values. The flags given here don't matter, since the colours are the
    // same for any flags; the row's own flags reach the function in the test.
    const CellColors c = testColors(false, true);
    QTest::newRow("work day") << true << false << false << false << true << c.workHoursColor << QColor();
    QTest::newRow("other day") << false << false << false << false << true << c.gridColor << QColor();
    QTest::newRow("work day, system colours") << true << false << false << true << true << c.paletteBase << QColor();
    QTest::newRow("other day, system colours")
        << false << false << false << true << true << c.paletteAlternateBase << QColor();
    QTest::newRow("holiday with its setting")
        << false << true << false << false << true << c.gridColor << withAlpha(c.holidayColor, 70);
    QTest::newRow("holiday without its setting") << false << true << false << false << false << c.gridColor << QColor();
    QTest::newRow("busy") << true << false << true << false << true << c.workHoursColor << withAlpha(c.busyColor, 70);
    // A holiday on a busy day: the holiday tint when its background is on,
    // the busy tint when it is off.
    QTest::newRow("busy holiday") << false << true << true << false << true << c.gridColor
                                  << withAlpha(c.holidayColor, 70);
    QTest::newRow("busy holiday, no holiday background")
        << false << true << true << false << false << c.gridColor << withAlpha(c.busyColor, 70);
}

void MonthPaintingTest::cellBackground()
{
    QFETCH(bool, workDay);
    QFETCH(bool, holiday);
    QFETCH(bool, busy);
    QFETCH(bool, system);
    QFETCH(bool, holidayBackground);
    const CellColors colors = testColors(system, holidayBackground);
    // The class name space must be spelled out, because inside this slot the plain name finds the
    // slot itself. The braces fill three bools by position, so swapping two of them would still
    // compile.
    const CellBackground background = MonthPainting::cellBackground({workDay, holiday, busy}, colors);
    QTEST(background.fill, "fill");
    QTEST(background.tint, "tint");
    // The grid pen ignores the system-colour setting.
    QCOMPARE(background.border, colors.gridColor.darker(150));
}

// Selection lightens the fill by a tenth and moving makes it translucent. The text is white on a
// dark box and black on a light one, so it stays readable on any calendar colour.
void MonthPaintingTest::itemColors_data()
{
    QTest::addColumn<QColor>("bg");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("moving");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("text");

    const QColor dark(20, 40, 120);
    const QColor light(250, 240, 180);
    QTest::newRow("dark box") << dark << false << false << dark << QColor(Qt::white);
    QTest::newRow("light box") << light << false << false << light << QColor(Qt::black);
    QTest::newRow("selected is lighter") << dark << true << false << dark.lighter(110) << QColor(Qt::white);
    // The text colour comes from the opaque box.
    QColor translucent = dark;
    // Set as a fraction on purpose: QColor keeps 16 bits per channel, so the nearest 8-bit alpha,
    // 191, would not compare equal to 0.75.
    translucent.setAlphaF(0.75f);
    QTest::newRow("moving is translucent") << dark << false << true << translucent << QColor(Qt::white);
}

void MonthPaintingTest::itemColors()
{
    QFETCH(QColor, bg);
    QFETCH(bool, selected);
    QFETCH(bool, moving);
    const ItemColors colors = MonthPainting::itemColors(bg, QColor(Qt::darkGreen), selected, moving);
    QTEST(colors.fill, "fill");
    QTEST(colors.text, "text");
    // The frame follows the selection only; an item being moved keeps an opaque frame in its usual
    // colour.
    QCOMPARE(colors.frame, selected ? QColor(Qt::darkGreen).lighter(110) : QColor(Qt::darkGreen));
}

// The start decides first: a segment that holds it is aligned left, whether or not it also holds
// the end. Without the start, the end puts the text right, and a middle piece is centred.
void MonthPaintingTest::alignment_data()
{
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("last");
    QTest::addColumn<int>("alignment");
    QTest::newRow("single") << true << true << int(Qt::AlignLeft | Qt::AlignVCenter);
    QTest::newRow("first of two") << true << false << int(Qt::AlignLeft | Qt::AlignVCenter);
    QTest::newRow("continued and ending") << false << true << int(Qt::AlignRight | Qt::AlignVCenter);
    QTest::newRow("middle") << false << false << int(Qt::AlignHCenter | Qt::AlignVCenter);
}

void MonthPaintingTest::alignment()
{
    QFETCH(bool, first);
    QFETCH(bool, last);
    QTEST(int(segmentAlignment(first, last)), "alignment");
}

// Icons, a gap of 3 and the text are placed as one block. With 16 for icons and 30 for text it is
// 49 wide: aligned right it starts at 7 + 86 - 49 = 44, centred at 7 + 37 / 2 = 25, rounded down.
void MonthPaintingTest::textLayout_data()
{
    QTest::addColumn<int>("icons");
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<ItemTextLayout>("expected");

    const int left = int(Qt::AlignLeft);
    // A 100-pixel segment has 86 for icons and text: two 16-pixel icons and
    // the gap take 35, the text gets 51.
    QTest::newRow("two icons, long text") << 32 << 200 << left << ItemTextLayout{7, 42, 51, true};
    QTest::newRow("fits, left") << 16 << 30 << left << ItemTextLayout{7, 26, 30, false};
    QTest::newRow("fits, right") << 16 << 30 << int(Qt::AlignRight) << ItemTextLayout{44, 63, 30, false};
    QTest::newRow("fits, centred") << 16 << 30 << int(Qt::AlignHCenter) << ItemTextLayout{25, 44, 30, false};
    // Without icons the gap goes too, so the text starts at the left margin, 7, and not at 10.
    QTest::newRow("no icons") << 0 << 30 << left << ItemTextLayout{7, 7, 30, false};
    // The icons are never dropped: the text shrinks to nothing.
    QTest::newRow("icons wider than the box") << 96 << 30 << left << ItemTextLayout{7, 106, 0, true};
}

void MonthPaintingTest::textLayout()
{
    QFETCH(int, icons);
    QFETCH(int, text);
    QFETCH(int, alignment);
    QFETCH(ItemTextLayout, expected);
    const ItemTextLayout layout = itemTextLayout(7, 86, icons, text, Qt::Alignment(alignment));
    QCOMPARE(layout.iconsX, expected.iconsX);
    QCOMPARE(layout.textX, expected.textX);
    QCOMPARE(layout.textWidth, expected.textWidth);
    QCOMPARE(layout.elide, expected.elide);
}

// The month name appears on the first and last day of a month. The last day follows the real
// length of the month, so in 2024 it is 29 February and the 28th stays a bare number.
void MonthPaintingTest::dayNumber_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("31 March") << QDate(2024, 3, 31) << "Mar 31";
    QTest::newRow("1 April") << QDate(2024, 4, 1) << "Apr 1";
    QTest::newRow("a middle day") << QDate(2024, 4, 17) << "17";
    QTest::newRow("29 February") << QDate(2024, 2, 29) << "Feb 29";
    QTest::newRow("28 February of a leap year") << QDate(2024, 2, 28) << "28";
    QTest::newRow("invalid") << QDate() << "";
}

void MonthPaintingTest::dayNumber()
{
    QFETCH(QDate, date);
    // The locale is passed in, so the month names don't depend on the default locale of the
    // process.
    QTEST(dayNumberText(date, QLocale(QLocale::English, QLocale::UnitedKingdom)), "text");
}

// The down arrow needs items below the visible rows: with 5 taken rows and 3 visible, an offset of
// 1 leaves 4 > 3 and shows it, an offset of 2 leaves 3 and hides it.
void MonthPaintingTest::arrows_data()
{
    QTest::addColumn<int>("firstFree");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("hiddenAbove");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("down");
    // Items in rows 0 to 4, three visible rows.
    QTest::newRow("top") << 5 << 0 << false << false << true;
    QTest::newRow("scrolled one row") << 5 << 1 << true << true << true;
    QTest::newRow("scrolled to the end") << 5 << 2 << true << true << false;
    QTest::newRow("all fit") << 3 << 0 << false << false << false;
    // Being scrolled is not enough for the up arrow: the rows above must hold an item, or there
    // would be nothing to scroll back to.
    QTest::newRow("scrolled past empty rows") << 3 << 1 << false << false << false;
}

void MonthPaintingTest::arrows()
{
    QFETCH(int, firstFree);
    QFETCH(int, offset);
    QFETCH(bool, hiddenAbove);
    QTEST(upArrowShown(offset, hiddenAbove), "up");
    QTEST(downArrowShown(firstFree, offset, 3), "down");
}

ORVANE_TEST_MAIN(MonthPaintingTest, "UTC", "en_GB")

#include "test_monthpainting.moc"
