/*
 * Exercises the hour-label columns beside a timed agenda grid: hour texts, zone shifts, column
 * order, fonts, painted rows, scrolling, the context menu and tooltips. Most cases build a
 * TimeLabelsZone from a Prefs object, pick one of its columns by zone id or position, send it a
 * signal or event, and compare what the column, the preferences or a recording view then hold.
 * Modal menus and dialogs are answered by handlers that must be installed before the event is
 * sent, because the event is handled within the call. Expected values assume Europe/Berlin as the
 * system zone, and the handlers and the fixed clock are process-wide state put back after each
 * case.
 */
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>

#include <cmath>
#include <limits>

#include "agenda.h"
#include "agendascrollarea.h"
#include "prefs.h"
#include "talclock.h"
#include "talmodal.h"
#include "test_agendaitem_stubview.h"
#include "testmain.h"
#include "timelabels.h"
#include "timelabelszone.h"
#include "timescaleconfigdialog.h"

using Orvane::Agenda;
using Orvane::Prefs;
using Orvane::TimeLabels;
using Orvane::TimeLabelsZone;

namespace {

// The system zone for the whole run. Its column is the rightmost one, and a stored entry for it
// adds no second column.
const QString berlin = QStringLiteral("Europe/Berlin");
const QString tokyo = QStringLiteral("Asia/Tokyo");
const QString newYork = QStringLiteral("America/New_York");
const QString kolkata = QStringLiteral("Asia/Kolkata");

// What the time bar asks of an agenda view, recorded.
class RecordingAgendaView : public QWidget
{
public:
    Agenda *agenda() const { return mAgenda; }
    QDate startDate() const { return mStartDate; }
    void updateTimeBarWidth() { ++timeBarWidthUpdates; }
    // Keeps the argument of each call in order, so a case can check both how often the labels were
    // rebuilt and whether the rebuild was forced.
    void createDayLabels(bool force) { dayLabelBuilds.append(force); }
    void setTimeLabelVisibility(bool visible) { visibilities.append(visible); }

    // Not owned. Null until a case assigns it, which stands for a view without a grid.
    Agenda *mAgenda = nullptr;
    // A default QDate is invalid, so a fresh view reports no start date until a case sets one.
    QDate mStartDate;
    int timeBarWidthUpdates = 0;
    QList<bool> dayLabelBuilds;
    QList<bool> visibilities;
};

// A timed grid in its scroll area, tall enough to scroll.
// The grid needs a view; StubView shows nothing.
struct Grid {
    // The area takes the address of view while it is being built, which works because view is
    // declared, and so constructed, before area.
    Grid()
        : area(false, &view, true, nullptr)
    {
        area.resize(300, 200);
    }
    Agenda *agenda() const { return area.agenda(); }
    QScrollBar *bar() const { return agenda()->verticalScrollBar(); }

    // Keep this above area: members are destroyed in reverse order, so the view outlives the
    // scroll area that was given its address.
    StubView view;
    Orvane::AgendaScrollArea area;
};

// Gives null when the column holds some other widget. Callers use the result unchecked, so it is
// meant for columns taken from TimeLabelsZone::columns().
TimeLabels *labelsOf(QScrollArea *column)
{
    return qobject_cast<TimeLabels *>(column->widget());
}

// Zone ids in the order of columns(), which is left to right on screen.
QStringList columnIds(const TimeLabelsZone &zone)
{
    QStringList ids;
    for (QScrollArea *column : zone.columns()) {
        ids.append(QString::fromUtf8(labelsOf(column)->timeZone().id()));
    }
    return ids;
}

// Returns the first column showing the zone, or null if there is none. The pointer belongs to a
// column that a change of the zone list may delete, so look it up again after a menu entry has
// altered the list.
TimeLabels *columnFor(const TimeLabelsZone &zone, const QString &id)
{
    for (QScrollArea *column : zone.columns()) {
        if (labelsOf(column)->timeZone().id() == id.toUtf8()) {
            return labelsOf(column);
        }
    }
    return nullptr;
}

// Sets the list in memory and does not call writeConfig(), so a case that compares against the
// stored configuration has to write it first.
Prefs::Ptr prefsWith(const QStringList &zones)
{
    auto prefs = Prefs::Ptr::create();
    prefs->setTimeScaleTimezones(zones);
    return prefs;
}

// Opens the column's context menu, answering with entry `choose` (-1: none)
// and keeping what the menu showed.
struct MenuRun {
    QStringList texts;
    QList<bool> enabled;
};

// Sends a context menu event straight to the labels and returns once it has been dealt with. The
// texts and states are recorded before the chosen action is handed back, so they describe the menu
// as it was before the choice took effect.
MenuRun runMenu(TimeLabels *labels, int choose)
{
    MenuRun run;
    // The handler holds run by reference, so it must be gone before this function returns; the
    // reset after sendEvent sees to that.
    TalModal::setMenuHandler([&run, choose](QMenu *menu, const QPoint &) -> QAction * {
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            run.texts.append(action->text());
            run.enabled.append(action->isEnabled());
        }
        // QList::value() gives null for an index past the end, so a choice the menu does not have
        // counts as dismissing it.
        return choose >= 0 ? actions.value(choose) : nullptr;
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), labels->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(labels, &event);
    TalModal::resetHandlers();
    return run;
}

// Positions in QMenu::actions(), not ids. A separator is an action too, so inserting anything into
// the menu shifts these numbers.
enum MenuEntry { AddEntry = 0, RemoveEntry = 1, ClockEntry = 2, BothSidesEntry = 3 };

} // namespace

// Qt Test runs each private slot as a case. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestTimeLabels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each case and row. Under another system zone nearly all expected shifts and
    // column orders would be off, so this fails early with a clear cause.
    void init() { QCOMPARE(QTimeZone::systemTimeZone().id(), berlin.toUtf8()); }

    // Runs after a failed check as well. A failed QCOMPARE returns from the case at once, so
    // resets at the end of a case would be skipped and leak into the next one.
    void cleanup()
    {
        TalModal::resetHandlers();
        TalClock::reset();
        OrvaneTest::spinEventLoop(5);
    }

    // Rows are hours counted from local midnight and may lie outside 0 to 23 when a zone is
    // shifted. They wrap by whole days: -25 becomes 23, which is 11 pm, and 35 becomes 11 am.
    // Hours 0 and 12 both read 12 on the 12-hour clock, with am and pm telling them apart, while
    // the 24-hour clock has 00 as its suffix whatever the hour.
    void hourTexts_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("use24");
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("suffix");

        const QString am = QStringLiteral("am");
        const QString pm = QStringLiteral("pm");
        const QString zero = QStringLiteral("00");
        QTest::newRow("12h -25") << -25 << false << 11 << pm;
        QTest::newRow("12h -24") << -24 << false << 12 << am;
        QTest::newRow("12h -1") << -1 << false << 11 << pm;
        QTest::newRow("12h 0") << 0 << false << 12 << am;
        QTest::newRow("12h 1") << 1 << false << 1 << am;
        QTest::newRow("12h 11") << 11 << false << 11 << am;
        QTest::newRow("12h 12") << 12 << false << 12 << pm;
        QTest::newRow("12h 13") << 13 << false << 1 << pm;
        QTest::newRow("12h 23") << 23 << false << 11 << pm;
        QTest::newRow("12h 24") << 24 << false << 12 << am;
        QTest::newRow("12h 35") << 35 << false << 11 << am;
        QTest::newRow("24h -25") << -25 << true << 23 << zero;
        QTest::newRow("24h -1") << -1 << true << 23 << zero;
        QTest::newRow("24h 0") << 0 << true << 0 << zero;
        QTest::newRow("24h 12") << 12 << true << 12 << zero;
        QTest::newRow("24h 13") << 13 << true << 13 << zero;
        QTest::newRow("24h 24") << 24 << true << 0 << zero;
        QTest::newRow("24h 47") << 47 << true << 23 << zero;
    }

    void hourTexts()
    {
        QFETCH(int, row);
        QFETCH(bool, use24);
        auto prefs = Prefs::Ptr::create();
        prefs->setUse24HourClock(use24);
        TimeLabelsZone zone(nullptr, prefs);
        // No extra zones are stored, so the first column is the system zone's and the sole one.
        TimeLabels *labels = labelsOf(zone.columns().first());
        QCOMPARE(labels->uses12HourClock(), !use24);
        QTEST(labels->displayHour(row), "hour");
        QTEST(labels->hourSuffix(row), "suffix");
    }

    // The shift is the zone's UTC offset minus the reference's on that date, in whole hours cut
    // toward zero. Kolkata against Berlin in summer is 5:30 - 2:00 = 3:30, giving 3, and the
    // reverse gives -3, not -4. Rounding down would break the negative rows.
    void zoneShift_data()
    {
        QTest::addColumn<QTimeZone>("zone");
        QTest::addColumn<QTimeZone>("reference");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("shift");

        const QDate winter(2024, 1, 15);
        const QDate summer(2024, 7, 1);
        QTest::newRow("+5:30 against UTC") << QTimeZone("Asia/Kolkata") << QTimeZone::utc() << winter << 5;
        // An offset in seconds: 9000 s is two and a half hours.
        QTest::newRow("+2:30") << QTimeZone(9000) << QTimeZone::utc() << winter << 2;
        QTest::newRow("-2:30") << QTimeZone(-9000) << QTimeZone::utc() << winter << -2;
        QTest::newRow("-3:30 in winter") << QTimeZone("America/St_Johns") << QTimeZone::utc() << winter << -3;
        QTest::newRow("Kolkata against Berlin, summer")
            << QTimeZone("Asia/Kolkata") << QTimeZone("Europe/Berlin") << summer << 3;
        QTest::newRow("Berlin against Kolkata, summer")
            << QTimeZone("Europe/Berlin") << QTimeZone("Asia/Kolkata") << summer << -3;
        // -5 against +1 in winter makes -6. On 20 March New York is already at -4 while Berlin is
        // still at +1, so the next row expects -5; the date has to enter the calculation.
        QTest::newRow("New York, winter")
            << QTimeZone("America/New_York") << QTimeZone("Europe/Berlin") << winter << -6;
        // America has moved its clocks, Europe not yet.
        QTest::newRow("New York, March") << QTimeZone("America/New_York") << QTimeZone("Europe/Berlin")
                                         << QDate(2024, 3, 20) << -5;
        // An unknown zone or an invalid date yields no shift instead of an error.
        QTest::newRow("invalid zone") << QTimeZone("Not/AZone") << QTimeZone::utc() << winter << 0;
        QTest::newRow("invalid date") << QTimeZone("Asia/Tokyo") << QTimeZone::utc() << QDate() << 0;
    }

    void zoneShift()
    {
        QFETCH(QTimeZone, zone);
        QFETCH(QTimeZone, reference);
        QFETCH(QDate, date);
        QTEST(TimeLabels::zoneShift(zone, reference, date), "shift");
    }

    void columnsInStoredOrder_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("systemZoneOnly");
        QTest::addColumn<QStringList>("columns");

        QTest::newRow("system zone only") << QStringList() << false << QStringList{berlin};
        // Left to right: the last extra zone first, the system zone last.
        QTest::newRow("stored order") << QStringList{tokyo, newYork} << false << QStringList{newYork, tokyo, berlin};
        // The first Tokyo entry counts and the later one is dropped: what remains is Tokyo, New
        // York, which reversed gives New York, Tokyo, with Berlin last. Keeping the later one
        // instead would put Tokyo leftmost. The stored Berlin, the unknown id and the empty id add
        // no columns.
        QTest::newRow("duplicates and invalid ids")
            << QStringList{tokyo, berlin, QStringLiteral("Not/AZone"), QString(), newYork, tokyo} << false
            << QStringList{newYork, tokyo, berlin};
        QTest::newRow("system-zone-only row") << QStringList{tokyo, newYork} << true << QStringList{berlin};
    }

    void columnsInStoredOrder()
    {
        QFETCH(QStringList, stored);
        QFETCH(bool, systemZoneOnly);
        QFETCH(QStringList, columns);
        // The last argument limits the zone to the system column, whatever the preferences list.
        TimeLabelsZone zone(nullptr, prefsWith(stored), nullptr, systemZoneOnly);
        QCOMPARE(columnIds(zone), columns);

        // The layout agrees: the first listed column is the leftmost.
        auto *layout = qobject_cast<QHBoxLayout *>(zone.layout());
        QCOMPARE(layout->count(), int(columns.size()));
        for (int i = 0; i < layout->count(); ++i) {
            QCOMPARE(layout->itemAt(i)->widget(), zone.columns().at(i));
        }
        // The preferred width is that of a single column, not the sum over the columns.
        QCOMPARE(zone.preferredWidth(), labelsOf(zone.columns().first())->sizeHint().width());
        QVERIFY(zone.preferredWidth() > 0);

        // The context menu changes the zone list, and it is suppressed exactly when the zone is
        // restricted to the system column.
        const Qt::ContextMenuPolicy policy = labelsOf(zone.columns().first())->contextMenuPolicy();
        QCOMPARE(policy == Qt::PreventContextMenu, systemZoneOnly);
    }

    // A height of 1000 leaves the font as it is, while 1.0 is too small for any size and drives
    // the search down to its floor. The floor of 5 applies to shrinking only: a font that starts
    // at 4 stays at 4. Halving is integer division, so 5 gives 2.
    void fonts_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("fittedSize");
        QTest::addColumn<int>("halvedSize");
        QTest::addColumn<bool>("pixels");

        QFont points(QStringLiteral("DejaVu Sans"));
        points.setPointSize(20);
        QFont pixels = points;
        // A QFont holds either a point size or a pixel size. Setting the pixel size makes
        // pointSize() return -1, so the size has to be read and changed in the unit the font uses.
        pixels.setPixelSize(24);
        QFont tiny = points;
        tiny.setPointSize(4);

        QTest::newRow("fits") << points << 1000.0 << 20 << 10 << false;
        // Too tall at every size: 5 points, the suffix at 2.
        QTest::newRow("never fits") << points << 1.0 << 5 << 2 << false;
        QTest::newRow("below five points") << tiny << 1.0 << 4 << 2 << false;
        QTest::newRow("pixel-sized") << pixels << 1000.0 << 24 << 12 << true;
        QTest::newRow("pixel-sized, never fits") << pixels << 1.0 << 5 << 2 << true;
    }

    void fonts()
    {
        QFETCH(QFont, font);
        QFETCH(double, height);
        QFETCH(bool, pixels);
        const QFont fitted = TimeLabels::fittedFont(font, height);
        const QFont halved = TimeLabels::halvedFont(fitted);
        QTEST(pixels ? fitted.pixelSize() : fitted.pointSize(), "fittedSize");
        QTEST(pixels ? halved.pixelSize() : halved.pointSize(), "halvedSize");
        // Halving must stay in pixels. A point size set by mistake would show here as something
        // other than -1.
        if (pixels) {
            QCOMPARE(halved.pointSize(), -1);
        } else if (height > 100) {
            // When the font already fits, the very same font comes back, not just one of equal
            // size.
            QCOMPARE(fitted, font);
        }
        // A font of one point or pixel never halves to nothing.
        QFont one = font;
        // Integer halving of 1 would give 0, which QFont rejects as a size, so 1 is the lower
        // limit.
        pixels ? one.setPixelSize(1) : one.setPointSize(1);
        QCOMPARE(pixels ? TimeLabels::halvedFont(one).pixelSize() : TimeLabels::halvedFont(one).pointSize(), 1);
    }

    // A column is as wide as "12" in the label font plus "pm" in the halved font plus 4 pixels.
    // With a 24-pixel font the suffix is measured at 12 pixels, so this also shows that the width
    // calculation handles pixel-sized fonts.
    void pixelFontMinimumWidth()
    {
        auto prefs = Prefs::Ptr::create();
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(24);
        prefs->setAgendaTimeLabelsFont(font);
        TimeLabelsZone zone(nullptr, prefs);
        TimeLabels *labels = labelsOf(zone.columns().first());
        QFont suffix = font;
        suffix.setPixelSize(12);
        const int expected = QFontMetrics(font).boundingRect(QStringLiteral("12")).width()
            + QFontMetrics(suffix).boundingRect(QStringLiteral("pm")).width() + 4;
        QCOMPARE(labels->sizeHint().width(), expected);
        QCOMPARE(labels->minimumSizeHint().width(), expected);
    }

    // The visible height is 24 * 40 = 960 pixels. Starting at row -5, row 19 begins at (19 + 5) *
    // 40 = 960, right at the lower edge, and is still listed. Rows outside 0 to 23 belong to
    // another day: -5 to -1 make 5, 24 to 36 make 13, and 24 to 34 make 11.
    void paintRows_data()
    {
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("widgetY");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("dimmed");

        // 24 rows of 40 pixels, one more below the end.
        QTest::newRow("five hours behind") << -5 << -5 << 0 << 19 << 5;
        QTest::newRow("twelve hours ahead") << 12 << 12 << 0 << 36 << 13;
        // Scrolled up by 400 pixels, the window starts at row 10 and its lower edge lies at 1360,
        // which is row 34.
        QTest::newRow("scrolled by ten hours") << 10 << 0 << -400 << 34 << 11;
    }

    void paintRows()
    {
        QFETCH(int, firstRow);
        QFETCH(int, shift);
        QFETCH(int, widgetY);
        const double cellHeight = 40;
        const QList<TimeLabels::PaintRow> rows = TimeLabels::paintRows(firstRow, shift, cellHeight, widgetY, 24 * 40);
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.first().row, firstRow);
        // Positions are in the widget's own coordinates, so widgetY does not enter: row 10 without
        // shift lies at 10 * 40 + 2 = 402, although the widget itself sits at -400.
        QCOMPARE(rows.first().y, (firstRow - shift) * cellHeight + 2);
        QTEST(rows.last().row, "lastRow");
        int dimmed = 0;
        for (const TimeLabels::PaintRow &row : rows) {
            QCOMPARE(row.otherDay, row.row < 0 || row.row > 23);
            // The bool adds as 0 or 1, so this counts the rows of other days.
            dimmed += row.otherDay;
        }
        QTEST(dimmed, "dimmed");

        // A row height of zero or NaN would never advance down the column, so no rows are returned
        // at all.
        QVERIFY(TimeLabels::paintRows(0, 0, 0, 0, 960).isEmpty());
        QVERIFY(TimeLabels::paintRows(0, 0, std::numeric_limits<double>::quiet_NaN(), 0, 960).isEmpty());
    }

    // The shift depends on the date, so a row can be worked out only once the grid has dates. The
    // columns exist before the dates are set and must pick them up without being rebuilt.
    void hourRowFollowsTheGridDates()
    {
        Grid grid;
        TimeLabelsZone zone(nullptr, prefsWith({newYork, kolkata}), grid.agenda());
        TimeLabels *ny = columnFor(zone, newYork);
        TimeLabels *in = columnFor(zone, kolkata);
        TimeLabels *local = columnFor(zone, berlin);
        const double cell = local->cellHeight();
        QVERIFY(cell > 0);

        // No dates yet: row 0 everywhere.
        for (int y : {0, 100, 1000}) {
            QCOMPARE(ny->hourRowAt(y), 0);
            QCOMPARE(local->hourRowAt(y), 0);
        }

        grid.agenda()->setDateList({QDate(2024, 1, 15)});
        // New York's winter shift is -6, so its column starts at row -6, which wraps to 18 and
        // reads 6 pm of the day before.
        QCOMPARE(ny->hourRowAt(0), -6);
        QCOMPARE(ny->displayHour(ny->hourRowAt(0)), 6);
        QCOMPARE(ny->hourSuffix(ny->hourRowAt(0)), QStringLiteral("pm"));
        // Seven cells down from -6 is row 1. The product is cut to an int and may fall just short
        // of the row's edge, so one pixel is added to land inside.
        QCOMPARE(ny->hourRowAt(int(cell * 7) + 1), 1);
        // Kolkata is 4:30 ahead in January, cut to 4.
        QCOMPARE(in->hourRowAt(0), 4);
        QCOMPARE(local->hourRowAt(int(cell * 23) + 1), 23);
    }

    // grab() renders the widget at once, so each call goes through the paint code in the state
    // just set up. The steps add what painting depends on one at a time: grid, view, start date,
    // then the grid's dates.
    void paintingIsGuarded()
    {
        auto prefs = prefsWith({tokyo});
        {
            // No agenda: nothing to follow, nothing painted.
            TimeLabelsZone zone(nullptr, prefs);
            zone.resize(200, 400);
            QVERIFY(!zone.grab().isNull());
        }
        Grid grid;
        TimeLabelsZone zone(nullptr, prefs, grid.agenda());
        zone.resize(200, 400);
        // A grid without dates and no view.
        QVERIFY(!zone.grab().isNull());
        // A view that shows nothing yet.
        RecordingAgendaView view;
        view.mAgenda = grid.agenda();
        zone.setAgendaView(&view);
        QVERIFY(!zone.grab().isNull());
        view.mStartDate = QDate(2024, 1, 15);
        QVERIFY(!zone.grab().isNull());
        grid.agenda()->setDateList({QDate(2024, 1, 15), QDate(2024, 1, 16)});
        QVERIFY(!zone.grab().isNull());
        // A tiny row height with a big font.
        labelsOf(zone.columns().first())->onGridSpacingYChanged(1);
        QVERIFY(!zone.grab().isNull());
    }

    void gridSignalsReachTheLabels()
    {
        Grid grid;
        TimeLabelsZone zone(nullptr, Prefs::Ptr::create(), grid.agenda());
        zone.resize(100, 400);
        zone.show();
        TimeLabels *labels = labelsOf(zone.columns().first());
        // The line that marks the mouse position is found as a QFrame child of the labels.
        auto *line = labels->findChild<QFrame *>();
        QVERIFY(line);

        Q_EMIT grid.agenda()->mousePosSignal(QPoint(3, 123));
        QCOMPARE(line->y(), 123);
        Q_EMIT grid.agenda()->leaveAgenda();
        // isHidden() looks at the line's own state, whereas isVisible() would also depend on its
        // parents being shown.
        QVERIFY(line->isHidden());
        Q_EMIT grid.agenda()->enterAgenda();
        QVERIFY(!line->isHidden());

        // The column height follows from the row height: 24 * 52.5 = 1260.
        Q_EMIT grid.agenda()->gridSpacingYChanged(52.5);
        QCOMPARE(labels->cellHeight(), 52.5);
        QCOMPARE(labels->sizeHint().height(), int(24 * 52.5));
        // Nothing usable: the height stays.
        Q_EMIT grid.agenda()->gridSpacingYChanged(0);
        Q_EMIT grid.agenda()->gridSpacingYChanged(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(labels->cellHeight(), 52.5);

        // Pointing at the same grid again adds nothing that outlives letting go.
        labels->setAgenda(grid.agenda());
        labels->setAgenda(grid.agenda());
        labels->setAgenda(nullptr);
        Q_EMIT grid.agenda()->mousePosSignal(QPoint(3, 200));
        Q_EMIT grid.agenda()->gridSpacingYChanged(60);
        QCOMPARE(line->y(), 123);
        QCOMPARE(labels->cellHeight(), 52.5);
    }

    void scrollBarsLinkedOnce()
    {
        Grid first;
        Grid second;
        first.area.show();
        second.area.show();
        // The scroll ranges are needed before going on. A bar clamps setValue() to its maximum, so
        // each range must exceed the largest value used below, 90.
        OrvaneTest::spinEventLoop(10);
        QVERIFY(first.bar()->maximum() > 100);
        QVERIFY(second.bar()->maximum() > 100);

        TimeLabelsZone zone(nullptr, prefsWith({tokyo}));
        zone.resize(100, 200);
        zone.show();
        OrvaneTest::spinEventLoop(10);
        QScrollBar *columnBar = zone.columns().first()->verticalScrollBar();
        QVERIFY(columnBar->maximum() > 100);

        RecordingAgendaView firstView;
        firstView.mAgenda = first.agenda();
        RecordingAgendaView secondView;
        secondView.mAgenda = second.agenda();

        // Handed over twice: still one link, which the next view replaces.
        zone.setAgendaView(&firstView);
        zone.setAgendaView(&firstView);
        // The link works both ways: the grid moves the column, and the column moves the grid.
        first.bar()->setValue(60);
        QCOMPARE(columnBar->value(), 60);
        columnBar->setValue(80);
        QCOMPARE(first.bar()->value(), 80);
        QCOMPARE(labelsOf(zone.columns().first())->agenda(), first.agenda());

        zone.setAgendaView(&secondView);
        QCOMPARE(zone.agenda(), second.agenda());
        // The column takes over the new grid's position as soon as the view is handed over,
        // without waiting for the next scroll.
        QCOMPARE(columnBar->value(), second.bar()->value());
        // The former grid must no longer move the column, and further down, scrolling the new grid
        // must leave the former one at 30.
        first.bar()->setValue(30);
        QCOMPARE(columnBar->value(), second.bar()->value());
        second.bar()->setValue(90);
        QCOMPARE(columnBar->value(), 90);
        QCOMPARE(first.bar()->value(), 30);

        // Without a view, the zone and its labels let go of the grid. The column stays where it
        // was, at 90, and ignores later scrolling.
        zone.setAgendaView(nullptr);
        QVERIFY(!zone.agenda());
        QVERIFY(!labelsOf(zone.columns().first())->agenda());
        second.bar()->setValue(10);
        QCOMPARE(columnBar->value(), 90);
    }

    void syncScrollPositions()
    {
        Grid grid;
        grid.area.show();
        OrvaneTest::spinEventLoop(10);
        grid.bar()->setValue(120);
        // A scrolled widget sits at the negated bar value, so the grid's position can be read from
        // its y as well as from its bar.
        QCOMPARE(grid.agenda()->y(), -120);
        TimeLabelsZone zone(nullptr, prefsWith({tokyo}), grid.agenda());
        zone.resize(100, 200);
        zone.show();
        OrvaneTest::spinEventLoop(10);
        // The columns drift off while the grid does not hear of it.
        for (QScrollArea *column : zone.columns()) {
            // With its signals blocked, the bar cannot pass a change on to the grid, so the grid
            // stays at -120 and still holds the position the columns have to return to.
            const QSignalBlocker blocker(grid.bar());
            column->verticalScrollBar()->setValue(0);
            QCOMPARE(column->widget()->y(), 0);
        }
        QCOMPARE(grid.agenda()->y(), -120);
        zone.syncScrollPositions();
        for (QScrollArea *column : zone.columns()) {
            QCOMPARE(column->verticalScrollBar()->value(), 120);
            QCOMPARE(column->widget()->y(), -120);
        }
    }

    void removeEntry()
    {
        auto prefs = prefsWith({tokyo, newYork, tokyo});
        // Gives the stored configuration the full list, so the shorter list read back later can
        // only come from the menu entry.
        prefs->writeConfig();
        RecordingAgendaView view;
        // The view is the zone's parent, yet both live on the stack. The zone must be declared
        // second so that it is destroyed first; otherwise the parent would delete a stack object.
        TimeLabelsZone zone(&view, prefs);
        zone.setAgendaView(&view);

        // Opens the menu without choosing. The system zone's own column names its zone in the
        // remove entry but keeps the entry disabled.
        const MenuRun systemMenu = runMenu(columnFor(zone, berlin), -1);
        QCOMPARE(systemMenu.texts.value(RemoveEntry), QStringLiteral("&Remove Timezone Europe/Berlin"));
        QVERIFY(!systemMenu.enabled.value(RemoveEntry));
        QCOMPARE(columnIds(zone), (QStringList{newYork, tokyo, berlin}));

        // A guarded pointer, since choosing the entry gets rid of the very column whose menu was
        // open.
        QPointer<TimeLabels> tokyoLabels = columnFor(zone, tokyo);
        const MenuRun menu = runMenu(tokyoLabels, RemoveEntry);
        QCOMPARE(menu.texts.value(RemoveEntry), QStringLiteral("&Remove Timezone Asia/Tokyo"));
        QVERIFY(menu.enabled.value(RemoveEntry));

        // Every entry of that zone goes, and the list is saved.
        QCOMPARE(prefs->timeScaleTimezones(), QStringList{newYork});
        // A second Prefs object has to read the list from the configuration, which shows that it
        // was saved and not just changed in memory.
        Prefs reread;
        reread.readConfig();
        QCOMPARE(reread.timeScaleTimezones(), QStringList{newYork});

        QCOMPARE(columnIds(zone), (QStringList{newYork, berlin}));
        QCOMPARE(view.timeBarWidthUpdates, 1);
        QCOMPARE(view.dayLabelBuilds, QList<bool>{true});
        // The removed column is out of columns() at once, but its deletion is left to the event
        // loop because it is still handling its own menu event. After the loop has run, the two
        // remaining scroll areas are the zone's only ones.
        OrvaneTest::spinEventLoop();
        QVERIFY(tokyoLabels.isNull());
        QCOMPARE(zone.findChildren<QScrollArea *>().size(), 2);
    }

    void removeDisabledWithoutExtraZones()
    {
        // The zone of a column not listed any more: no list, no removing.
        auto prefs = prefsWith({tokyo});
        TimeLabelsZone zone(nullptr, prefs);
        // Clears the stored list behind the zone's back. The columns are not rebuilt by this, so
        // the Tokyo column can still be looked up and its menu opened.
        prefs->setTimeScaleTimezones({});
        const MenuRun menu = runMenu(columnFor(zone, tokyo), -1);
        QVERIFY(!menu.enabled.value(RemoveEntry));
        QCOMPARE(menu.texts.size(), 4);
    }

    void clockAndBothSidesEntries()
    {
        auto prefs = Prefs::Ptr::create();
        RecordingAgendaView view;
        TimeLabelsZone zone(&view, prefs);
        TimeLabels *labels = labelsOf(zone.columns().first());

        // Without a view nothing is told.
        MenuRun menu = runMenu(labels, BothSidesEntry);
        QCOMPARE(menu.texts.value(BothSidesEntry), QStringLiteral("Show Right-side Time Labels"));
        QVERIFY(prefs->useDualLabels());
        QVERIFY(view.visibilities.isEmpty());

        zone.setAgendaView(&view);
        menu = runMenu(labels, BothSidesEntry);
        // The text names what choosing will do, so it says Hide while the labels are on. The clock
        // entry works the same way and offers the mode that is not in use.
        QCOMPARE(menu.texts.value(BothSidesEntry), QStringLiteral("Hide Right-side Time Labels"));
        QVERIFY(!prefs->useDualLabels());
        QCOMPARE(view.visibilities, QList<bool>{false});

        menu = runMenu(labels, ClockEntry);
        QCOMPARE(menu.texts.value(ClockEntry), QStringLiteral("24 Hour Clock"));
        QVERIFY(prefs->use24HourClock());
        // The existing column reads the clock setting afresh and needs no rebuild.
        QVERIFY(!labels->uses12HourClock());
        Prefs reread;
        reread.readConfig();
        QVERIFY(reread.use24HourClock());
        QVERIFY(!reread.useDualLabels());

        menu = runMenu(labels, ClockEntry);
        QCOMPARE(menu.texts.value(ClockEntry), QStringLiteral("12 Hour Clock"));
        QVERIFY(!prefs->use24HourClock());
        // Neither the clock nor the side labels change the set of columns, so the view is not
        // asked for a new time bar width.
        QCOMPARE(view.timeBarWidthUpdates, 0);
    }

    void addEntry_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }

    void addEntry()
    {
        QFETCH(bool, accept);
        auto prefs = prefsWith({tokyo});
        RecordingAgendaView view;
        TimeLabelsZone zone(&view, prefs);
        zone.setAgendaView(&view);

        // Becomes null when the dialog is destroyed, so it can be checked after the menu run
        // without touching freed memory.
        QPointer<QDialog> shown;
        bool isTimeZoneDialog = false;
        // Stands in for the dialog's modal loop and must be set before the menu runs, since the
        // dialog opens while the menu event is being handled. It adds Kolkata, then presses OK or
        // Cancel and returns the result that left in the dialog.
        TalModal::setDialogHandler([&](QDialog *dialog) {
            shown = dialog;
            isTimeZoneDialog = qobject_cast<Orvane::TimeScaleConfigDialog *>(dialog);
            auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("zoneCombo"));
            // The combo keeps zone ids as byte arrays, hence the conversion for the lookup.
            combo->setCurrentIndex(combo->findData(kolkata.toUtf8()));
            dialog->findChild<QPushButton *>(QStringLiteral("addButton"))->click();
            const auto which = accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel;
            dialog->findChild<QDialogButtonBox *>()->button(which)->click();
            return dialog->result();
        });
        runMenu(columnFor(zone, tokyo), AddEntry);
        QVERIFY(isTimeZoneDialog);
        // Deleted once it has run.
        QVERIFY(shown.isNull());

        if (accept) {
            // Accepting stores the system zone at the front as well. It gets no second column: the
            // extra zones appear reversed as Kolkata, Tokyo, and Berlin stays last.
            QCOMPARE(prefs->timeScaleTimezones(), (QStringList{berlin, tokyo, kolkata}));
            QCOMPARE(columnIds(zone), (QStringList{kolkata, tokyo, berlin}));
            QCOMPARE(view.timeBarWidthUpdates, 1);
        } else {
            // Cancelling discards the zone added in the dialog, and the view is not told anything.
            QCOMPARE(prefs->timeScaleTimezones(), QStringList{tokyo});
            QCOMPARE(columnIds(zone), (QStringList{tokyo, berlin}));
            QCOMPARE(view.timeBarWidthUpdates, 0);
        }
    }

    void toolTips_data()
    {
        QTest::addColumn<bool>("use24");
        QTest::addColumn<QString>("tip");
        QTest::newRow("24h pads the hour") << true << QStringLiteral("<qt>0700<br/>Europe/Berlin (+01:00)</qt>");
        QTest::newRow("12h") << false << QStringLiteral("<qt>7am<br/>Europe/Berlin (+01:00)</qt>");
    }

    void toolTips()
    {
        QFETCH(bool, use24);
        // Pins the clock to winter, so the offset in the tip is +01:00 whenever the case runs; in
        // summer Berlin would show +02:00.
        TalClock::setFixed(QDateTime(QDate(2024, 1, 15), QTime(12, 0)));
        auto prefs = Prefs::Ptr::create();
        prefs->setUse24HourClock(use24);
        Grid grid;
        grid.agenda()->setDateList({QDate(2024, 1, 15)});
        TimeLabelsZone zone(nullptr, prefs, grid.agenda());
        zone.resize(100, 400);
        zone.show();
        TimeLabels *labels = labelsOf(zone.columns().first());
        // Seven rows down plus 3 pixels, which is well inside the 7 o'clock row even after the
        // product has been cut to an int.
        const QPoint pos(5, int(labels->cellHeight() * 7) + 3);
        QHelpEvent event(QEvent::ToolTip, pos, labels->mapToGlobal(pos));
        QVERIFY(QCoreApplication::sendEvent(labels, &event));
        QTEST(QToolTip::text(), "tip");
        // The tip text is shared by the whole application, so it is cleared before the next row
        // reads it.
        QToolTip::hideText();
    }

    void headerToolTip()
    {
        // Fixes the date for the offsets in the headings, +01:00 for Berlin in January and +09:00
        // for Tokyo.
        TalClock::setFixed(QDateTime(QDate(2024, 1, 15), QTime(12, 0)));
        TimeLabelsZone zone(nullptr, prefsWith({tokyo}));
        TimeLabels *local = columnFor(zone, berlin);
        TimeLabels *japan = columnFor(zone, tokyo);
        QCOMPARE(japan->header(), tokyo);

        const QString localTip = local->headerToolTip();
        // The check stops after the Name label and leaves the zone's display name open.
        QVERIFY2(localTip.startsWith(QStringLiteral("<qt><b>Europe/Berlin (+01:00)</b><hr><i>Name:</i> ")),
                 qPrintable(localTip));
        QVERIFY2(localTip.contains(QStringLiteral("<i>Country:</i> Germany<br/>")), qPrintable(localTip));
        // Both the summer and the winter abbreviation are listed, whatever the date, in
        // alphabetical order.
        QVERIFY2(localTip.contains(QStringLiteral("<i>Abbreviations:</i>&nbsp;CEST,&nbsp;CET<br/>")),
                 qPrintable(localTip));
        QVERIFY(localTip.endsWith(QStringLiteral("</qt>")));

        const QString japanTip = japan->headerToolTip();
        QVERIFY2(japanTip.startsWith(QStringLiteral("<qt><b>Asia/Tokyo (+09:00)</b>")), qPrintable(japanTip));
        // The whole Abbreviations line is left out for Tokyo instead of being shown empty.
        QVERIFY2(!japanTip.contains(QStringLiteral("Abbreviations")), qPrintable(japanTip));
    }
};

// Passes the system zone that init() checks for and the locale in which the country name reads
// Germany.
ORVANE_TEST_MAIN(TestTimeLabels, "Europe/Berlin", "en_US")

#include "test_timelabels.moc"
