/*
 * Checks the agenda's pointer, zoom and drop rules by calling them directly with plain numbers,
 * points and dates, with no view on screen. For the table-driven cases Qt Test first runs the slot
 * whose name ends in _data, then runs the slot of the same name once for each row, which fetches
 * the columns by name and compares the rule's answer with the expected one. The slots without a
 * table state their few cases inline. Most rules return a value; the drop rule changes the
 * incidence it is given, so its rows build fresh ones. Local times matter there, which is why the
 * main macro at the end names a time zone.
 */
#include "agendainteractionrules.h"

#include "testmain.h"

#include "event.h"
#include "journal.h"
#include "todo.h"

#include <QTest>

using namespace Orvane;
namespace Rules = Orvane::AgendaInteractionRules;

// The tables below use these types as columns. addColumn and QFETCH carry values through Qt's
// meta-type system, and the macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(AgendaCells)
Q_DECLARE_METATYPE(Agenda::MouseAction)
Q_DECLARE_METATYPE(Rules::AutoScroll)
Q_DECLARE_METATYPE(std::optional<Rules::DateSpan>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// Builds a time in the system's zone, not UTC, so day lengths follow that zone's clock changes.
// Leaving out the hour and minute gives midnight, which the all-day rows use as a plain date.
QDateTime local(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

} // namespace

class TestAgendaInteractionRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Points are (column, row), and the column decides first: row 90 of column 0 comes before row
    // 0 of column 1. The order is strict, so a cell is not before itself; a sort or a swap of the
    // selection's ends could rely on that.
    void readingOrder()
    {
        QVERIFY(Rules::isBefore(QPoint(0, 90), QPoint(1, 0)));
        QVERIFY(Rules::isBefore(QPoint(2, 3), QPoint(2, 4)));
        QVERIFY(!Rules::isBefore(QPoint(2, 4), QPoint(2, 4)));
        QVERIFY(!Rules::isBefore(QPoint(3, 0), QPoint(2, 95)));
    }

    // An edge zone is limited by the 12 px border passed in resizeZones, by the row height and by
    // a third of the item's height, whichever is smallest. The cells are given as left column,
    // right column, top row, bottom row, both ends included. The flags first and last tell whether
    // the item is the first or last part of a chain of items for one incidence.
    void resizeZones_data()
    {
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<double>("rowHeight");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<AgendaCells>("cells");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("last");
        QTest::addColumn<Agenda::MouseAction>("action");

        // Timed: 7 columns of 100 px; rows of 20 px unless given.
        const AgendaCells rows4to7{2, 2, 4, 7};
        // Rows 4 to 7 at 20 px cover y 80 to 160, so y 85 lies 5 px inside the top edge.
        QTest::newRow("5 px below the top")
            << false << false << 20.0 << QPoint(250, 85) << rows4to7 << true << true << Agenda::ResizeTop;
        // Same point as above, but the incidence starts in an earlier part, so this top edge is
        // not its real start and must not resize it.
        QTest::newRow("top of a later chain part")
            << false << false << 20.0 << QPoint(250, 85) << rows4to7 << false << true << Agenda::Move;
        // 92 - 80 = 12, which pins the border as exclusive: 11 px would still resize, 12 px moves.
        QTest::newRow("12 px below the top")
            << false << false << 20.0 << QPoint(250, 92) << rows4to7 << true << true << Agenda::Move;
        QTest::newRow("inside") << false << false << 20.0 << QPoint(250, 110) << rows4to7 << true << true
                                << Agenda::Move;
        // The bottom edge is at 8 * 20 = 160, since row 7 belongs to the item; 160 - 155 = 5 px.
        QTest::newRow("5 px above the bottom")
            << false << false << 20.0 << QPoint(250, 155) << rows4to7 << true << true << Agenda::ResizeBottom;
        QTest::newRow("bottom of a chain part before the last")
            << false << false << 20.0 << QPoint(250, 155) << rows4to7 << true << false << Agenda::Move;
        // At 10 px rows the item covers 40 to 80. y 48 is 8 px below the top, still in row 4; the
        // next row line at 50 ends the zone before the 12 px border would.
        QTest::newRow("low rows: the whole top row")
            << false << false << 10.0 << QPoint(250, 48) << rows4to7 << true << true << Agenda::ResizeTop;
        QTest::newRow("low rows: the whole bottom row")
            << false << false << 10.0 << QPoint(250, 71) << rows4to7 << true << true << Agenda::ResizeBottom;
        // With neither the start nor the end in this part, no edge can be dragged, even 1 px from
        // the bottom at 50.
        QTest::newRow("a to-do-like one-row item in a later part")
            << false << false << 10.0 << QPoint(250, 49) << AgendaCells{2, 2, 4, 4} << false << false << Agenda::Move;
        // Short items keep a middle third that moves them, whatever the row
        // height ("Hour Size" 4 to 30): a quarter hour (one row) and half an
        // hour (two rows) at the default 10 px rows, and at 4 px rows.
        const AgendaCells quarter{2, 2, 28, 28}; // 07:00-07:15
        const AgendaCells half{2, 2, 28, 29}; // 07:00-07:30
        // One 10 px row covers 280 to 290, so the zones are 3.3 px high: 281 is in the top one,
        // 285 in neither and 289 in the bottom one.
        QTest::newRow("quarter hour, 10 px: top third")
            << false << false << 10.0 << QPoint(250, 281) << quarter << true << true << Agenda::ResizeTop;
        QTest::newRow("quarter hour, 10 px: middle")
            << false << false << 10.0 << QPoint(250, 285) << quarter << true << true << Agenda::Move;
        QTest::newRow("quarter hour, 10 px: bottom third")
            << false << false << 10.0 << QPoint(250, 289) << quarter << true << true << Agenda::ResizeBottom;
        // Two rows cover 280 to 300 and a third is 6.7 px, so 5 px below the top still resizes.
        QTest::newRow("half hour, 10 px: top third")
            << false << false << 10.0 << QPoint(250, 285) << half << true << true << Agenda::ResizeTop;
        QTest::newRow("half hour, 10 px: middle")
            << false << false << 10.0 << QPoint(250, 290) << half << true << true << Agenda::Move;
        // 300 - 293 = 7 px is just over the third of 6.7 px, while 294 in the next row, at 6 px,
        // is just under it. The pair fixes where the middle ends.
        QTest::newRow("half hour, 10 px: just inside the middle")
            << false << false << 10.0 << QPoint(250, 293) << half << true << true << Agenda::Move;
        QTest::newRow("half hour, 10 px: bottom third")
            << false << false << 10.0 << QPoint(250, 294) << half << true << true << Agenda::ResizeBottom;
        // Row 28 at 4 px covers 112 to 116, with zones of 1.3 px. Without the limit of a third,
        // the two edge zones would meet and leave no place to grab the item for a move.
        QTest::newRow("quarter hour, 4 px: middle")
            << false << false << 4.0 << QPoint(250, 114) << quarter << true << true << Agenda::Move;
        // Row 28 at 30 px covers 840 to 870. The third, 10 px, is smaller than the 12 px border,
        // so 11 px moves and 9 px in the next row resizes.
        QTest::newRow("quarter hour, 30 px: 11 px below the top")
            << false << false << 30.0 << QPoint(250, 851) << quarter << true << true << Agenda::Move;
        QTest::newRow("quarter hour, 30 px: 9 px below the top")
            << false << false << 30.0 << QPoint(250, 849) << quarter << true << true << Agenda::ResizeTop;

        // All-day: columns 1 to 3.
        const AgendaCells days1to3{1, 3, 0, 0};
        // The item covers x 100 to 400. In the all-day row the horizontal edges resize, and the
        // vertical position plays no part in these cases.
        QTest::newRow("left edge of the first day")
            << true << false << 30.0 << QPoint(105, 5) << days1to3 << true << true << Agenda::ResizeLeft;
        QTest::newRow("right edge of the last day")
            << true << false << 30.0 << QPoint(395, 5) << days1to3 << true << true << Agenda::ResizeRight;
        // x 205 is near the left side of column 2, but that line is inside the item; just the
        // outer edges of the first and last day count.
        QTest::newRow("left edge of a middle day")
            << true << false << 30.0 << QPoint(205, 5) << days1to3 << true << true << Agenda::Move;
        QTest::newRow("middle of the first day")
            << true << false << 30.0 << QPoint(150, 5) << days1to3 << true << true << Agenda::Move;
        // Right-to-left: column 1 stands at 500-600, column 3 at 300-400.
        QTest::newRow("rtl: left edge is the last day's end")
            << true << true << 30.0 << QPoint(305, 5) << days1to3 << true << true << Agenda::ResizeRight;
        // ResizeLeft stands for the start of the span, not for the left side of the screen.
        // Mirrored, the start of column 1 is its right side at x 600, so 595 changes the first
        // day.
        QTest::newRow("rtl: right edge is the first day's start")
            << true << true << 30.0 << QPoint(595, 5) << days1to3 << true << true << Agenda::ResizeLeft;
        QTest::newRow("rtl: left edge of the first day")
            << true << true << 30.0 << QPoint(505, 5) << days1to3 << true << true << Agenda::Move;
    }

    void resizeZones()
    {
        QFETCH(bool, allDay);
        QFETCH(bool, rtl);
        QFETCH(double, rowHeight);
        QFETCH(QPoint, pos);
        QFETCH(AgendaCells, cells);
        QFETCH(bool, first);
        QFETCH(bool, last);
        QFETCH(Agenda::MouseAction, action);

        // Seven columns of 100 px, with 96 quarter-hour rows for the timed grid or a single row
        // for all-day items. Mirroring depends on the column count: column 1 begins at (7 - 1 - 1)
        // * 100 = 500.
        const AgendaGeometry geometry(7, allDay ? 1 : 96, 100.0, rowHeight, rtl);
        QCOMPARE(Rules::resizeZone(geometry, allDay, pos, cells, first, last, 12), action);
    }

    // The boundary is a line between rows, counted from 0 to 96 inclusive, so 96 is the end of the
    // day. The grab offset is the pointer's distance from the edge at the press and is subtracted
    // first; otherwise the edge would jump to the pointer when the drag begins.
    void resizedEdgeBoundary_data()
    {
        QTest::addColumn<double>("pointerY");
        QTest::addColumn<double>("grabOffset");
        QTest::addColumn<double>("rowHeight");
        QTest::addColumn<int>("boundary");

        QTest::newRow("on the 16:00 line") << 640.0 << 0.0 << 10.0 << 64;
        QTest::newRow("a little below it") << 644.0 << 0.0 << 10.0 << 64;
        // 646 / 10 = 64.6 goes to the nearest line, 65, whereas 64.4 in the row above stays at 64.
        QTest::newRow("past half a row") << 646.0 << 0.0 << 10.0 << 65;
        QTest::newRow("held 3 px above the edge, on the line") << 637.0 << -3.0 << 10.0 << 64;
        QTest::newRow("held 4 px below the edge") << 644.0 << 4.0 << 10.0 << 64;
        QTest::newRow("above the grid") << -50.0 << 0.0 << 10.0 << 0;
        QTest::newRow("below the grid") << 2000.0 << 0.0 << 10.0 << 96;
        QTest::newRow("rows of 30 px") << 1925.0 << 0.0 << 30.0 << 64;
    }

    void resizedEdgeBoundary()
    {
        QFETCH(double, pointerY);
        QFETCH(double, grabOffset);
        QFETCH(double, rowHeight);
        QFETCH(int, boundary);
        QCOMPARE(Rules::resizedEdgeBoundary(pointerY, grabOffset, rowHeight, 96), boundary);
    }

    // For Move the flag decides between the four-way cursor and the arrow. The resize cursors
    // appear here with both flag values, and Select and NoAction keep the arrow even when it is
    // set.
    void cursors()
    {
        QCOMPARE(Rules::actionCursor(Agenda::ResizeTop, false), Qt::SizeVerCursor);
        QCOMPARE(Rules::actionCursor(Agenda::ResizeBottom, true), Qt::SizeVerCursor);
        QCOMPARE(Rules::actionCursor(Agenda::ResizeLeft, false), Qt::SizeHorCursor);
        QCOMPARE(Rules::actionCursor(Agenda::ResizeRight, true), Qt::SizeHorCursor);
        QCOMPARE(Rules::actionCursor(Agenda::Move, true), Qt::SizeAllCursor);
        QCOMPARE(Rules::actionCursor(Agenda::Move, false), Qt::ArrowCursor);
        QCOMPARE(Rules::actionCursor(Agenda::Select, true), Qt::ArrowCursor);
        QCOMPARE(Rules::actionCursor(Agenda::NoAction, true), Qt::ArrowCursor);
    }

    // t is the pointer's y within the viewport. Dragging an item scrolls up for t from -11 to 11
    // and stops further out, while a selection goes on scrolling however far above the pointer is,
    // as long as the view is scrolled away from its start.
    void autoScroll_data()
    {
        QTest::addColumn<int>("t");
        QTest::addColumn<bool>("itemAction");
        QTest::addColumn<bool>("scrolled");
        QTest::addColumn<Rules::AutoScroll>("scroll");

        using S = Rules::AutoScroll;
        // Viewport of 400 px, border 12.
        QTest::newRow("item: near the top") << 5 << true << false << S::Up;
        QTest::newRow("item: a little above") << -11 << true << false << S::Up;
        QTest::newRow("item: far above") << -12 << true << false << S::Stop;
        QTest::newRow("item: middle") << 200 << true << true << S::Stop;
        // The lower band begins after 400 - 12 = 388, so 389 scrolls and 388 in the next row does
        // not.
        QTest::newRow("item: near the bottom") << 389 << true << false << S::Down;
        QTest::newRow("item: at the bottom border") << 388 << true << false << S::Stop;
        QTest::newRow("select: near the top, scrolled") << 5 << false << true << S::Up;
        QTest::newRow("select: near the top, at the start") << 5 << false << false << S::Stop;
        QTest::newRow("select: far above, scrolled") << -50 << false << true << S::Up;
        QTest::newRow("select: below the viewport") << 450 << false << false << S::Down;
    }

    void autoScroll()
    {
        QFETCH(int, t);
        QFETCH(bool, itemAction);
        QFETCH(bool, scrolled);
        QFETCH(Rules::AutoScroll, scroll);
        QCOMPARE(Rules::autoScroll(t, 400, 12, itemAction, scrolled), scroll);
    }

    void wheelModifiers_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("consumed");

        QTest::newRow("none: the scroll area scrolls") << Qt::KeyboardModifiers() << false << false << false;
        // The explicit conversion is needed: a single modifier is an enum value, not the flags
        // type of the column, and Qt Test asserts when a streamed value's type differs from the
        // column's.
        QTest::newRow("shift: days") << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << false << true;
        QTest::newRow("ctrl: hours") << Qt::KeyboardModifiers(Qt::ControlModifier) << false << true << true;
        QTest::newRow("shift+ctrl: both") << (Qt::ShiftModifier | Qt::ControlModifier) << true << true << true;
        QTest::newRow("alt alone") << Qt::KeyboardModifiers(Qt::AltModifier) << false << false << false;
    }

    void wheelModifiers()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, horizontal);
        QFETCH(bool, vertical);
        QFETCH(bool, consumed);
        QCOMPARE(Rules::wheelResponse(modifiers), (Rules::WheelResponse{horizontal, vertical, consumed}));
    }

    // Zooming changes the number of dates by two. With an anchor, the new span is centred on it:
    // the start is the anchor minus half the count, rounded down. Without one, the span shrinks or
    // grows by a date at both ends. An empty optional means that no such zoom is possible.
    void horizontalZoom_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<QDate>("anchor");
        QTest::addColumn<bool>("zoomIn");
        QTest::addColumn<std::optional<Rules::DateSpan>>("span");

        const QDate first(2024, 5, 6);
        const QDate anchor(2024, 5, 8);
        using Span = Rules::DateSpan;
        QTest::newRow("in, a week around the anchor")
            << 7 << anchor << true << std::optional<Span>(Span{anchor.addDays(-2), 5});
        // 7 + 2 = 9 dates, starting 9 / 2 = 4 days before 8 May, so 4 to 12 May.
        QTest::newRow("out, a week around the anchor")
            << 7 << anchor << false << std::optional<Span>(Span{anchor.addDays(-4), 9});
        QTest::newRow("in, three dates: the anchor alone")
            << 3 << anchor << true << std::optional<Span>(Span{anchor, 1});
        QTest::newRow("in, one date, no anchor") << 1 << QDate() << true << std::optional<Span>();
        QTest::newRow("in, three dates, no anchor")
            << 3 << QDate() << true << std::optional<Span>(Span{first.addDays(1), 1});
        QTest::newRow("in, a week, no anchor")
            << 7 << QDate() << true << std::optional<Span>(Span{first.addDays(1), 5});
        QTest::newRow("out, a week, no anchor")
            << 7 << QDate() << false << std::optional<Span>(Span{first.addDays(-1), 9});
        // 28 + 2 = 30 dates is still accepted; 29 in the next row would need 31 and is refused,
        // anchor or not.
        QTest::newRow("out, 28 dates") << 28 << QDate() << false << std::optional<Span>(Span{first.addDays(-1), 30});
        QTest::newRow("out, 29 dates: a month view's job") << 29 << anchor << false << std::optional<Span>();
    }

    void horizontalZoom()
    {
        QFETCH(int, shown);
        QFETCH(QDate, anchor);
        QFETCH(bool, zoomIn);
        QFETCH(std::optional<Rules::DateSpan>, span);

        const QDate first(2024, 5, 6);
        // Both ends are included, so one shown date gives last equal to first.
        const QDate last = first.addDays(shown - 1);
        const auto got =
            zoomIn ? Rules::zoomInHorizontally(first, last, anchor) : Rules::zoomOutHorizontally(first, last, anchor);
        // QCOMPARE leaves the slot on a mismatch, so got holds a value wherever it is dereferenced
        // below.
        QCOMPARE(got.has_value(), span.has_value());
        if (span) {
            QCOMPARE(got->start, span->start);
            QCOMPARE(got->count, span->count);
        }
    }

    // Hour sizes run from 4 to 30 and change by one. At a limit the result is empty rather than
    // the unchanged size. A stored size outside the range counts as 10 before the step, so 31
    // zooms in to 11 and 3 zooms out to 9.
    void verticalZoom_data()
    {
        QTest::addColumn<int>("hourSize");
        QTest::addColumn<bool>("zoomIn");
        QTest::addColumn<std::optional<int>>("result");

        QTest::newRow("in") << 10 << true << std::optional<int>(11);
        QTest::newRow("in to the most") << 29 << true << std::optional<int>(30);
        QTest::newRow("in past the most") << 30 << true << std::optional<int>();
        QTest::newRow("out") << 10 << false << std::optional<int>(9);
        QTest::newRow("out to the least") << 5 << false << std::optional<int>(4);
        QTest::newRow("out past the least") << 4 << false << std::optional<int>();
        QTest::newRow("in from a value shown as 10") << 31 << true << std::optional<int>(11);
        QTest::newRow("out from a value shown as 10") << 3 << false << std::optional<int>(9);
    }

    void verticalZoom()
    {
        QFETCH(int, hourSize);
        QFETCH(bool, zoomIn);
        QFETCH(std::optional<int>, result);
        QCOMPARE(Rules::zoomedHourSize(hourSize, zoomIn), result);
    }

    void exceptionCollection()
    {
        // An item that was never stored has no collection to offer, and the result is -1.
        QCOMPARE(Rules::exceptionCollectionId(Aurex::Item()), Aurex::Collection::Id(-1));

        Aurex::Collection parent(4);
        parent.setRights(Aurex::Collection::AllRights);
        Aurex::Item item(9);
        item.setStorageCollectionId(7);
        item.setParentCollection(parent);
        QCOMPARE(Rules::exceptionCollectionId(item), Aurex::Collection::Id(4));

        // Without the right to create items, the parent cannot take a new exception, so the
        // storage collection's id 7 is expected instead of 4. Setting the parent again makes the
        // case hold whether or not the item keeps its own copy.
        parent.setRights(Aurex::Collection::CanChangeItem | Aurex::Collection::CanDeleteItem);
        item.setParentCollection(parent);
        QCOMPARE(Rules::exceptionCollectionId(item), Aurex::Collection::Id(7));
    }

    void dropTimes_data()
    {
        QTest::addColumn<Chronex::Incidence::Ptr>("incidence");
        QTest::addColumn<QDateTime>("dropAt");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end"); // the due date for a to-do

        // Returns the base pointer type because the column is declared with it; the same goes for
        // the to-do helper. An all-day event with equal start and end dates lasts one day.
        auto event = [](const QDateTime &start, const QDateTime &end, bool allDay = false) {
            Chronex::Event::Ptr e(new Chronex::Event);
            e->setDtStart(start);
            e->setDtEnd(end);
            e->setAllDay(allDay);
            return Chronex::Incidence::Ptr(e);
        };
        auto todo = [](const QDateTime &start, const QDateTime &due) {
            Chronex::Todo::Ptr t(new Chronex::Todo);
            t->setDtDue(due, true);
            t->setDtStart(start);
            return Chronex::Incidence::Ptr(t);
        };

        QTest::newRow("timed event keeps its length")
            << event(local(2024, 5, 6, 10), local(2024, 5, 6, 11, 30)) << local(2024, 5, 9, 14) << false
            << local(2024, 5, 9, 14) << local(2024, 5, 9, 15, 30);
        // A zero length would leave nothing to see or grab, so the two hours passed in dropTimes
        // apply: 09:00 to 11:00.
        QTest::newRow("event without length gets the default")
            << event(local(2024, 5, 6, 10), local(2024, 5, 6, 10)) << local(2024, 5, 9, 9) << false
            << local(2024, 5, 9, 9) << local(2024, 5, 9, 11);
        QTest::newRow("timed event onto the all-day row")
            << event(local(2024, 5, 6, 10), local(2024, 5, 6, 11)) << local(2024, 5, 9) << true << local(2024, 5, 9)
            << local(2024, 5, 9, 1);
        // In Berlin 27 October 2024 has 25 hours. Adding the length as 24 hours to midnight would
        // end at 23:00 on the 27th, so the span has to be moved in days to end on the 28th.
        QTest::newRow("two all-day days across the clock change")
            << event(local(2024, 10, 20), local(2024, 10, 21), true) << local(2024, 10, 27) << true
            << local(2024, 10, 27) << local(2024, 10, 28);
        QTest::newRow("all-day event into the timed grid")
            << event(local(2024, 5, 6), local(2024, 5, 6), true) << local(2024, 5, 9, 8) << false
            << local(2024, 5, 9, 8) << local(2024, 5, 9, 10);
        // The drop sets the due time, not the start. The distance from 6 May 09:00 to 7 May 17:00
        // is 32 hours, and 10 May 12:00 minus 32 hours is 9 May 04:00.
        QTest::newRow("to-do keeps its start's distance")
            << todo(local(2024, 5, 6, 9), local(2024, 5, 7, 17)) << local(2024, 5, 10, 12) << false
            << local(2024, 5, 9, 4) << local(2024, 5, 10, 12);
        QTest::newRow("to-do without start stays without")
            << todo(QDateTime(), local(2024, 5, 7, 17)) << local(2024, 5, 10, 12) << false << QDateTime()
            << local(2024, 5, 10, 12);
        // The 32 hours lie across one date boundary, so the start goes one day before the new due
        // date, whatever the times of day were.
        QTest::newRow("to-do onto the all-day row keeps whole days")
            << todo(local(2024, 5, 6, 9), local(2024, 5, 7, 17)) << local(2024, 5, 10) << true << local(2024, 5, 9)
            << local(2024, 5, 10);
        // A journal has a start but no end; the invalid end in its row is not compared.
        Chronex::Journal::Ptr journal(new Chronex::Journal);
        journal->setDtStart(local(2024, 5, 6, 8));
        QTest::newRow("journal") << Chronex::Incidence::Ptr(journal) << local(2024, 5, 8, 7) << false
                                 << local(2024, 5, 8, 7) << QDateTime();
    }

    void dropTimes()
    {
        QFETCH(Chronex::Incidence::Ptr, incidence);
        QFETCH(QDateTime, dropAt);
        QFETCH(bool, allDay);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);

        // Changes the incidence in place. The last argument is the default length in seconds, used
        // where the event brings no usable length of its own.
        Rules::moveToDropTime(incidence, dropAt, allDay, 2 * 3600);
        QCOMPARE(incidence->allDay(), allDay);
        if (const auto todo = incidence.dynamicCast<Chronex::Todo>()) {
            QCOMPARE(todo->dtDue(true), end);
            // An invalid expected start means that the to-do must still have none; the drop may
            // not invent one.
            QCOMPARE(todo->hasStartDate(), start.isValid());
            if (start.isValid()) {
                // For all-day to-dos the start counts by its date, so its time is cut to midnight
                // before the comparison.
                QCOMPARE(allDay ? QDateTime(todo->dtStart(true).date(), QTime(0, 0)) : todo->dtStart(true), start);
            }
            return;
        }
        QCOMPARE(incidence->dtStart(), start);
        if (const auto event = incidence.dynamicCast<Chronex::Event>()) {
            // An all-day event's end counts by its date alone.
            if (allDay) {
                QCOMPARE(event->dtEnd().date(), end.date());
            } else {
                QCOMPARE(event->dtEnd(), end);
            }
        }
    }
};

// The zone must be one whose clocks change on 27 October 2024, or the clock-change row of the drop
// table would pass even if days were added as 24 hours.
ORVANE_TEST_MAIN(TestAgendaInteractionRules, "Europe/Berlin", "en_US")

#include "test_agendainteractionrules.moc"
