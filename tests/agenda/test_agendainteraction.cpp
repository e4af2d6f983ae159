/*
 * Drives the agenda grid of a week view with synthetic mouse, key, wheel and enter events and
 * checks three results: the signals sent, the cells an item covers, and what the calendar holds
 * afterwards. A test builds a view with its calendar, scrolls the rows it needs into sight, takes
 * its spies and handlers, then presses, moves and releases. Cells during a gesture are read before
 * the release; stored times are read after the event loop has run. Columns are days counted from
 * Monday and rows are quarter hours, so row 40 is 10:00 and row 95 ends at midnight.
 */
#include "agendaviewinternal_p.h"
#include "test_agendainteraction_support.h"

#include "briscodnd.h"
#include "calendarutils.h"
#include "overlapplacement.h"
#include "talcalprefs.h"
#include "talclock.h"
#include "talmessagebox.h"
#include "talmodal.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDrag>
#include <QEnterEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QSignalSpy>

using namespace AgendaTest;

namespace {

// A week view over a calendar of the host's own, without storage: a move
// cannot be written, so it is undone on release.
struct UnstoredSetup {
    // Members are destroyed in reverse order of declaration. The view is given the store's
    // changer, so it stands last and is gone before the store, the preferences and the calendar it
    // was built on.
    Chronex::Calendar::Ptr calendar = Chronex::Calendar::Ptr::create();
    QSharedPointer<Prefs> prefs = QSharedPointer<Prefs>::create();
    StoreFixture store;
    std::unique_ptr<AgendaView> view;

    UnstoredSetup()
    {
        // A row is 20 px high with this value. The tests that use this setup rely on it when they
        // scroll by 36 * 20 or 40 * 20 pixels to bring a row to the top.
        prefs->setHourSize(20);
        view = std::make_unique<AgendaView>(prefs, kMonday, kMonday.addDays(6), true, false);
        view->addCalendar(ViewCalendar::Ptr(new HostCalendar(calendar)));
        view->setIncidenceChanger(store.changer());
        view->resize(1000, 700);
        view->show();
    }
    // The pointer belongs to the view and must not be kept beyond it.
    Agenda *grid() const { return AgendaViewInternal::of(view.get())->agenda(); }
};

// New items put down beside the given ones (all the items on the grid)
// land where the items' own cells and sub-cells say they go.
void checkPlacement(Agenda *grid, const QList<AgendaItem *> &items)
{
    // The probe's own times do not matter for the outcome: insertItem is told the column and the
    // rows directly, and the same event serves for all the probes.
    const auto probe = StoreFixture::event(QStringLiteral("probe"), at(kMonday, 0), at(kMonday, 1));
    // Chosen around an item B on Monday rows 44 to 51. If B moved to Wednesday, {0, 0, 48, 51} is
    // free, but a grid that still records B on Monday would make the probe share. If B was
    // stretched to row 59, {0, 0, 56, 59} must now share with it. If a move to Wednesday rows 52
    // to 59 was undone, {2, 2, 56, 59} must stand alone.
    const QList<Cells> probes = {{0, 0, 40, 47}, {0, 0, 48, 51}, {0, 0, 56, 59}, {2, 2, 44, 51}, {2, 2, 56, 59}};
    for (const Cells &where : probes) {
        // Built anew for each probe, because putting down and removing the previous one may have
        // changed the sub-cell counts of its neighbours.
        QList<PlacedSpan> placed;
        for (const AgendaItem *item : items) {
            const Cells c = cellsOf(item);
            placed.append({{c.left, c.right, c.top, c.bottom}, item->subCell(), item->subCells()});
        }
        // Worked out before the insertion, since insertItem also changes the items it collides
        // with and the calculation needs their state from before.
        const OverlapPlacement expected = OverlapPlacement::place(placed, {where.left, where.right, where.top, where.bottom});
        const AgendaItem::QPtr put =
            grid->insertItem(probe, at(kMonday.addDays(where.left), 0), where.left, where.top, where.bottom, 1, 1, false);
        QVERIFY(put);
        QCOMPARE(cellsOf(put), where);
        QCOMPARE(put->subCell(), expected.subColumn);
        QCOMPARE(put->subCells(), expected.subColumns);
        // The conflicts are indexes into placed, which was filled in the order of items, so the
        // same index finds the item. Those neighbours must have been narrowed to the same number
        // of sub-columns as the probe.
        for (const qsizetype i : expected.conflicts) {
            QCOMPARE(items.at(i)->subCells(), expected.subColumns);
        }
        // Taken out again so that the next probe meets only the given items.
        QVERIFY(grid->removeAgendaItem(put));
    }
}

} // namespace

// Qt Test runs the private slots in order of declaration, with init() before and cleanup() after
// each function or data row. Tests share no view or calendar; what they do share is the fixed
// clock, the preferences singleton and the global dialog, drag and message box handlers, which is
// why those are put back between them.
class TestAgendaInteraction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Now is Wednesday of the tested week, 09:30. Tests that depend on what is past or overdue
        // count on it: a to-do due on Friday of that week is still ahead.
        TalClock::setFixed(at(kMonday.addDays(2), 9, 30));
        // The spies keep signal arguments as QVariants, and incidences are read back out of them
        // with value(), so the types are made known before the first spy is created.
        qRegisterMetaType<Chronex::Incidence::Ptr>();
        qRegisterMetaType<Aurex::Item>();
    }

    void init()
    {
        // The preferences are one shared instance, so the value is set before each test instead of
        // once. The same goes for the message boxes: one that was switched off by its "don't show
        // again" name would be missing from a later count.
        Brisco::TalCalPrefs::instance()->setDefaultDuration(QTime(2, 0));
        TalMessageBox::enableAllMessages();
    }

    void cleanup()
    {
        // The handlers mostly capture local variables of the test by reference, and those are gone
        // once it returns. Qt Test calls cleanup() after a failed test as well, so a handler
        // cannot outlive the variables it uses into the next test.
        TalModal::resetHandlers();
        TalMessageBox::setHandler({});
    }

    // --- presses -------------------------------------------------------------------

    void pressDispatch_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("startsSelection");
        QTest::addColumn<bool>("newEventPopup");
        QTest::addColumn<bool>("incidencePopup");
        QTest::addColumn<bool>("selectsItem");
        QTest::addColumn<int>("cursor");

        QTest::newRow("background, left")
            << "grid" << int(Qt::LeftButton) << true << false << false << false << int(Qt::ArrowCursor);
        QTest::newRow("background, middle")
            << "grid" << int(Qt::MiddleButton) << true << false << false << false << int(Qt::ArrowCursor);
        // A right press on empty background starts a selection as well as asking for the popup,
        // because no selection covers that cell yet. rightClickKeepsTheSelection() has the case
        // where one does.
        QTest::newRow("background, right")
            << "grid" << int(Qt::RightButton) << true << true << false << false << int(Qt::ArrowCursor);
        QTest::newRow("item, left") << "item" << int(Qt::LeftButton) << false << false << false << true
                                    << int(Qt::SizeAllCursor);
        // The right button selects the item but begins no move, so the cursor stays an arrow. The
        // left button on the same item shows the move cursor at once, before the pointer has
        // moved.
        QTest::newRow("item, right") << "item" << int(Qt::RightButton) << false << false << true << true
                                     << int(Qt::ArrowCursor);
        QTest::newRow("read-only item, left")
            << "readonly" << int(Qt::LeftButton) << false << false << false << true << int(Qt::ArrowCursor);
        QTest::newRow("read-only item, right")
            << "readonly" << int(Qt::RightButton) << false << false << true << true << int(Qt::ArrowCursor);
    }

    void pressDispatch()
    {
        QFETCH(QString, target);
        QFETCH(int, button);
        QFETCH(bool, startsSelection);
        QFETCH(bool, newEventPopup);
        QFETCH(bool, incidencePopup);
        QFETCH(bool, selectsItem);
        QFETCH(int, cursor);

        Setup s;
        const auto event = s.add(StoreFixture::event(QStringLiteral("Plan"), at(kMonday, 10), at(kMonday, 11)));
        if (target == QLatin1String("readonly")) {
            // The flag is not stored: it is set on the calendar's copy, which
            // the refilled grid clones.
            event->setReadOnly(true);
            s.view->setChanges(EventView::ResourcesChangedFlag);
            s.view->updateView();
        }
        // Row 36 is 09:00, which leaves the event in rows 40 to 43 and the empty cell in row 60 in
        // reach.
        s.scrollToRow(36);
        Agenda *grid = s.grid();
        // The spies are taken after the event was added and the grid refilled, so that signals
        // sent while filling are not counted as results of the press.
        QSignalSpy startSelect(grid, &Agenda::newStartSelectSignal);
        QSignalSpy eventPopup(grid, &Agenda::showNewEventPopupSignal);
        QSignalSpy itemPopup(grid, &Agenda::showIncidencePopupSignal);
        QSignalSpy selected(grid, &Agenda::incidenceSelected);

        // Thursday row 60 (15:00) is empty. Row 41 is the second of the event's four rows, clear
        // of the strips at its upper and lower edges where a press would resize instead of move.
        const QPoint pos = target == QLatin1String("grid") ? s.cell(3, 60) : s.cell(0, 41);
        Pointer pointer(grid);
        pointer.press(pos, Qt::MouseButton(button));
        QCOMPARE(!startSelect.isEmpty(), startsSelection);
        QCOMPARE(eventPopup.size(), newEventPopup ? 1 : 0);
        QCOMPARE(itemPopup.size(), incidencePopup ? 1 : 0);
        if (incidencePopup) {
            QCOMPARE(itemPopup.first().at(0).value<Chronex::Incidence::Ptr>()->uid(), event->uid());
            QCOMPARE(itemPopup.first().at(1).toDate(), kMonday);
        }
        // A press on the background may also report a selection, with a null incidence. So the
        // last report counts, and it must carry an incidence for the item to be selected.
        QCOMPARE(!selected.isEmpty() && !selected.last().at(0).value<Chronex::Incidence::Ptr>().isNull(), selectsItem);
        QCOMPARE(int(grid->cursor().shape()), cursor);

        // A read-only item is selected but never moved.
        AgendaItem *item = s.item(event->uid());
        // Read after the press but before the pointer moves, so it is the position a read-only
        // item has to keep. The 80 px of the release below are four rows of 20 px, one hour.
        const Cells before = cellsOf(item);
        pointer.dragRows(pos, 4);
        pointer.release(pos + QPoint(0, 80));
        s.settle();
        if (target == QLatin1String("readonly")) {
            QCOMPARE(cellsOf(s.item(event->uid())), before);
            QCOMPARE(s.calendar->incidence(event->uid())->dtStart(), at(kMonday, 10));
        }
    }

    void doubleClicks()
    {
        Setup s;
        const auto event = s.add(StoreFixture::event(QStringLiteral("Plan"), at(kMonday, 10), at(kMonday, 11)));
        s.scrollToRow(36);
        QSignalSpy newEvent(s.grid(), &Agenda::newEventSignal);
        QSignalSpy edit(s.grid(), &Agenda::editIncidenceSignal);
        Pointer pointer(s.grid());

        // Over the item only the edit signal is sent; over the empty Friday cell below only the
        // new-event signal, and the earlier selection is dropped. Checking both counts after each
        // double click shows that neither gesture triggers the other's signal.
        pointer.doubleClick(s.cell(0, 41));
        QCOMPARE(edit.size(), 1);
        QCOMPARE(edit.first().at(0).value<Chronex::Incidence::Ptr>()->uid(), event->uid());
        QVERIFY(newEvent.isEmpty());

        pointer.doubleClick(s.cell(4, 50));
        QCOMPARE(newEvent.size(), 1);
        QCOMPARE(edit.size(), 1);
        QVERIFY(!s.grid()->selectedIncidence());

        // A host that reloads the view from inside the signal clears the
        // grid, and with it the item under the pointer, before the double
        // click's handling has ended.
        const auto reload = connect(s.grid(), &Agenda::editIncidenceSignal, this, [&s]() {
            s.view->setChanges(EventView::ResourcesChangedFlag);
            s.view->updateView();
        });
        // A guarded pointer: it turns null when the item is deleted. value(0) gives null for an
        // empty list, so a missing item fails the next check instead of being read out of range.
        const AgendaItem::QPtr before = s.grid()->agendaItems(event->uid()).value(0);
        QVERIFY(before);
        pointer.doubleClick(s.cell(0, 41));
        disconnect(reload);
        // Proves the reload really deleted the item during the double click. Without this the rest
        // would pass even if the dangerous situation never arose.
        QVERIFY(!before);
        QCOMPARE(edit.size(), 2);
        // A click after the reload must find the new item and select it, which shows that no state
        // of the interrupted double click was left behind.
        pointer.click(s.cell(0, 41));
        QCOMPARE(s.grid()->selectedIncidence()->uid(), event->uid());
    }

    // --- time spans ---------------------------------------------------------------

    void clickSelectsOneCell()
    {
        Setup s;
        // With this on, a selection made by dragging opens the editor. The test needs it on to
        // show that a plain click, which does not travel the drag distance, still opens nothing.
        s.prefs->setSelectionStartsEditor(true);
        s.scrollToRow(36);
        QSignalSpy startSelect(s.grid(), &Agenda::newStartSelectSignal);
        QSignalSpy span(s.grid(), &Agenda::newTimeSpanSignal);
        QSignalSpy newEvent(s.grid(), &Agenda::newEventSignal);
        Pointer pointer(s.grid());

        pointer.press(s.cell(2, 40));
        QCOMPARE(startSelect.size(), 1);
        // The press only starts the selection; the span is reported on release, with the same cell
        // as start and end when the pointer has not moved.
        QVERIFY(span.isEmpty());
        pointer.release(s.cell(2, 40));
        QCOMPARE(span.size(), 1);
        QCOMPARE(span.first().at(0).toPoint(), QPoint(2, 40));
        QCOMPARE(span.first().at(1).toPoint(), QPoint(2, 40));
        QVERIFY(newEvent.isEmpty());
        QCOMPARE(s.view->selectionStart(), at(kMonday.addDays(2), 10));
        // The end is the lower edge of the last selected cell: row 40 starts at 10:00, so
        // selecting just that row runs to 10:15.
        QCOMPARE(s.view->selectionEnd(), at(kMonday.addDays(2), 10, 15));
        QVERIFY(s.view->selectedIsSingleCell());
    }

    void selectingUpwards()
    {
        Setup s;
        s.prefs->setSelectionStartsEditor(true);
        s.scrollToRow(36);
        QSignalSpy span(s.grid(), &Agenda::newTimeSpanSignal);
        QSignalSpy newEvent(s.grid(), &Agenda::newEventSignal);
        Pointer pointer(s.grid());

        pointer.press(s.cell(2, 50));
        pointer.dragRows(s.cell(2, 50), -10);
        pointer.release(s.cell(2, 40));
        // The pointer went from row 50 up to row 40, but the span is reported in time order,
        // earlier cell first. Row 50 starts at 12:30 and is included, hence the end at 12:45
        // below.
        QCOMPARE(span.last().at(0).toPoint(), QPoint(2, 40));
        QCOMPARE(span.last().at(1).toPoint(), QPoint(2, 50));
        // Dragged further than the drag distance: the editor opens.
        QCOMPARE(newEvent.size(), 1);
        QCOMPARE(s.view->selectionStart(), at(kMonday.addDays(2), 10));
        QCOMPARE(s.view->selectionEnd(), at(kMonday.addDays(2), 12, 45));
        QVERIFY(!s.view->selectedIsSingleCell());
    }

    void rightClickKeepsTheSelection()
    {
        Setup s;
        s.scrollToRow(36);
        Pointer pointer(s.grid());
        pointer.press(s.cell(1, 40));
        pointer.dragRows(s.cell(1, 40), 4);
        pointer.release(s.cell(1, 44));

        // Created after the first selection (Tuesday rows 40 to 44) is complete, so that its
        // signals do not count.
        QSignalSpy startSelect(s.grid(), &Agenda::newStartSelectSignal);
        QSignalSpy span(s.grid(), &Agenda::newTimeSpanSignal);
        QSignalSpy popup(s.grid(), &Agenda::showNewEventPopupSignal);
        // Row 42 lies inside the selection, so only the popup is asked for and the span stays
        // usable for the new event. The click on Thursday further down is outside it: there a new
        // one-cell selection is started and reported along with the popup.
        pointer.click(s.cell(1, 42), Qt::RightButton);
        QCOMPARE(popup.size(), 1);
        QVERIFY(startSelect.isEmpty());
        QVERIFY(span.isEmpty());

        pointer.click(s.cell(3, 42), Qt::RightButton);
        QCOMPARE(popup.size(), 2);
        QCOMPARE(startSelect.size(), 1);
        QCOMPARE(span.size(), 1);
        QCOMPARE(span.first().at(0).toPoint(), QPoint(3, 42));
        QCOMPARE(span.first().at(1).toPoint(), QPoint(3, 42));
    }

    // --- resize zones and cursors -------------------------------------------------------

    void resizeZonesOnTheGrid_data()
    {
        // The part is also the pointer's column, since the Monday part lies in column 0 and the
        // Tuesday part in column 1. The two Cells columns hold both parts after the pointer has
        // moved down one row of 20 px.
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("dy"); // pixels below the row's top
        QTest::addColumn<int>("cursor");
        QTest::addColumn<Cells>("first");
        QTest::addColumn<Cells>("second");

        // Sunday 22:00 is outside the week: a chain Monday 22:00 to Tuesday 02:00.
        QTest::newRow("5 px below the top of the first part")
            << 0 << 88 << 5 << int(Qt::SizeVerCursor) << Cells{0, 0, 89, 95} << Cells{1, 1, 0, 7};
        // The second part begins at midnight, not at the event's start, so its upper edge is no
        // resize zone and the press moves the whole event. Moved by one row, Monday loses row 88
        // and Tuesday gains row 8: 8 + 8 rows become 7 + 9, still four hours.
        QTest::newRow("the same in the second part")
            << 1 << 0 << 5 << int(Qt::SizeAllCursor) << Cells{0, 0, 89, 95} << Cells{1, 1, 0, 8};
        // 15 px down a 20 px row is 5 px above its end. This is the event's real end, so only the
        // last part grows, from row 7 to row 8, and the Monday part keeps all its rows.
        QTest::newRow("5 px above the bottom of the last part")
            << 1 << 7 << 15 << int(Qt::SizeVerCursor) << Cells{0, 0, 88, 95} << Cells{1, 1, 0, 8};
        QTest::newRow("inside the first part")
            << 0 << 92 << 10 << int(Qt::SizeAllCursor) << Cells{0, 0, 89, 95} << Cells{1, 1, 0, 8};
    }

    void resizeZonesOnTheGrid()
    {
        QFETCH(int, part);
        QFETCH(int, row);
        QFETCH(int, dy);
        QFETCH(int, cursor);
        QFETCH(Cells, first);
        QFETCH(Cells, second);

        Setup s;
        const auto event =
            s.add(StoreFixture::event(QStringLiteral("Night"), at(kMonday, 22), at(kMonday.addDays(1), 2)));
        // The two parts lie at opposite ends of the day, so the scroll position follows the tested
        // row. The scroll bar limits a value past its end, so asking for row 96 shows the bottom
        // of the grid.
        s.scrollToRow(row < 48 ? 0 : 96);
        QCOMPARE(shownItems(s.grid(), event->uid()).size(), 2);
        Pointer pointer(s.grid());
        const QPoint pos = s.cell(part, row, dy);
        pointer.press(pos);
        QCOMPARE(int(s.grid()->cursor().shape()), cursor);
        // The cells are compared while the button is still down. They show what the gesture does
        // to the grid itself, before anything is written or refilled.
        pointer.moveTo(pos + QPoint(0, 20));
        const QList<AgendaItem *> parts = shownItems(s.grid(), event->uid());
        QCOMPARE(parts.size(), 2);
        QCOMPARE(cellsOf(parts.at(0)), first);
        QCOMPARE(cellsOf(parts.at(1)), second);
        pointer.release(pos + QPoint(0, 20));
    }

    // At the usual row height a short item moves when dragged by its
    // middle, and a resize released on an hour line ends the item there.
    void shortItemsMoveAndResizesEndOnTheLine_data()
    {
        QTest::addColumn<int>("hourSize");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("byTheMiddle"); // else by the bottom edge onto 08:00
        QTest::addColumn<QTime>("storedStart");
        QTest::addColumn<QTime>("storedEnd");

        // One row of 10 px is the whole item, so resize strips of a fixed height at both edges
        // would leave no middle to grab. The drag of four rows must shift both ends by an hour,
        // 07:00 to 08:00 and 07:15 to 08:15, and not stretch the item.
        QTest::newRow("quarter hour, middle") << 10 << 15 << true << QTime(8, 0) << QTime(8, 15);
        QTest::newRow("half hour, middle") << 10 << 30 << true << QTime(8, 0) << QTime(8, 30);
        QTest::newRow("half hour, middle, 4 px rows") << 4 << 30 << true << QTime(8, 0) << QTime(8, 30);
        QTest::newRow("half hour, bottom edge to 08:00") << 10 << 30 << false << QTime(7, 0) << QTime(8, 0);
        QTest::newRow("half hour, bottom edge to 08:00, 30 px rows") << 30 << 30 << false << QTime(7, 0) << QTime(8, 0);
    }

    void shortItemsMoveAndResizesEndOnTheLine()
    {
        QFETCH(int, hourSize);
        QFETCH(int, minutes);
        QFETCH(bool, byTheMiddle);
        QFETCH(QTime, storedStart);
        QFETCH(QTime, storedEnd);

        Setup s(true, hourSize);
        const QDate tuesday = kMonday.addDays(1);
        const auto event = s.add(StoreFixture::event(QStringLiteral("Short"), at(tuesday, 7), at(tuesday, 7, minutes)));
        // Row 24 is 06:00, a little above the item, which starts in row 28.
        s.scrollToRow(24);
        AgendaItem *item = s.item(event->uid());
        QVERIFY(item);
        // The row height comes from the grid as a double, because the rows differ between the data
        // sets and whole pixels are only taken once a distance has been multiplied out.
        const double row = s.grid()->gridSpacingY();
        const int x = item->geometry().center().x();
        Pointer pointer(s.grid());
        if (byTheMiddle) {
            const QPoint start(x, item->geometry().center().y());
            pointer.press(start);
            pointer.dragRows(start, 4);
            pointer.release(start + QPoint(0, int(4 * row)));
        } else {
            // QRect::bottom() is the last pixel row inside the item, so this is one pixel above it
            // and well within the lower resize strip.
            const QPoint start(x, item->geometry().bottom() - 1);
            // 32 rows of a quarter hour make 08:00, so this pixel is also where row 32 begins. A
            // resize that always took in the row under the pointer would store 08:15; the expected
            // end is 08:00.
            const QPoint line(x, int(std::lround(32 * row))); // the 08:00 line
            pointer.press(start);
            pointer.moveTo(start + QPoint(0, int(row)));
            pointer.moveTo(line);
            pointer.release(line);
        }
        s.settle();
        const Chronex::Event::Ptr stored = s.calendar->event(event->uid());
        QCOMPARE(stored->dtStart(), at(tuesday, storedStart.hour(), storedStart.minute()));
        QCOMPARE(stored->dtEnd(), at(tuesday, storedEnd.hour(), storedEnd.minute()));
    }

    // A drag that leaves a recurring item where it was writes nothing and
    // so asks nothing, even when the pointer crossed cells.
    void unchangedRecurringItemAsksNothing()
    {
        Setup s(true, 10);
        // 07:00 to 07:15 is the single row 28. The series has no end, and index 1 below picks
        // Tuesday's occurrence.
        auto series = StoreFixture::event(QStringLiteral("Standup"), at(kMonday, 7), at(kMonday, 7, 15));
        series->recurrence()->setDaily(1);
        const auto stored = s.add(series);
        s.scrollToRow(24);
        AgendaItem *item = s.item(stored->uid(), 1);
        QVERIFY(item);
        // Taken before the gesture and compared as bytes later, so even a write that leaves the
        // same times behind would be noticed.
        const QByteArray before = s.store.fileContents(s.collection);
        int questions = 0;
        TalModal::setDialogHandler([&](QDialog *) {
            ++questions;
            return 0;
        });
        // The bottom edge pulled up past the top: the item stays one row.
        Pointer pointer(s.grid());
        // The pointer starts in the lower resize strip and goes up 30 px, three rows of 10 px. The
        // end cannot pass the start, so the item is still row 28 when the button is released and
        // there is no change to ask about.
        const QPoint start(item->geometry().center().x(), item->geometry().bottom() - 1);
        pointer.press(start);
        pointer.moveTo(start - QPoint(0, 15));
        pointer.moveTo(start - QPoint(0, 30));
        pointer.release(start - QPoint(0, 30));
        s.settle();
        QCOMPARE(questions, 0);
        QCOMPARE(s.store.fileContents(s.collection), before);
        QCOMPARE(cellsOf(s.item(stored->uid(), 1)), (Cells{1, 1, 28, 28}));
    }

    void todosAreMovedNeverResized()
    {
        Setup s;
        s.prefs->setShowTodosAgendaView(true);
        // The preference changed after the view was built, so the view is told to read its
        // configuration again before the to-do is added.
        s.view->updateConfig();
        // Due on Friday: not overdue, so in the timed grid.
        const QDate friday = kMonday.addDays(4);
        const auto todo = s.add(StoreFixture::todo(QStringLiteral("Call"), at(friday, 15)));
        s.scrollToRow(48);
        AgendaItem *item = s.item(todo->uid());
        QVERIFY(item);
        // A to-do is drawn so that it ends at its due time: rows 58 and 59 are 14:30 to 15:00.
        // Four rows down it covers 62 and 63, which end at 16:00, and that becomes the new due
        // time.
        QCOMPARE(cellsOf(item), (Cells{4, 4, 58, 59}));
        Pointer pointer(s.grid());
        // The top of its first row would be a resize zone for an event.
        pointer.press(s.cell(4, 58, 3));
        QCOMPARE(int(s.grid()->cursor().shape()), int(Qt::SizeAllCursor));
        pointer.moveTo(s.cell(4, 62, 3));
        QCOMPARE(cellsOf(s.item(todo->uid())), (Cells{4, 4, 62, 63}));
        pointer.release(s.cell(4, 62, 3));
        s.settle();
        QCOMPARE(s.calendar->todo(todo->uid())->dtDue(true), at(friday, 16));
    }

    void hoverShowsTheZones()
    {
        Setup s;
        const auto event = s.add(StoreFixture::event(QStringLiteral("Plan"), at(kMonday, 10), at(kMonday, 12)));
        s.scrollToRow(36);
        AgendaItem *item = s.item(event->uid());
        // Sends a mouse move with no button down straight to the item, in the item's own
        // coordinates, and returns the cursor of the grid, where the item's hover feedback ends
        // up.
        auto hover = [&](const QPoint &gridPos) {
            const QPoint local = item->mapFromParent(gridPos);
            QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(item->mapToGlobal(local)), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(item, &move);
            return s.grid()->cursor().shape();
        };
        // The event covers rows 40 to 47. 3 px below its top and 17 px down its last row, which is
        // 3 px above its bottom, are resize strips. In between the cursor stays an arrow: the move
        // cursor only appears on a press, unlike in pressDispatch().
        QCOMPARE(hover(s.cell(0, 40, 3)), Qt::SizeVerCursor);
        QCOMPARE(hover(s.cell(0, 42)), Qt::ArrowCursor);
        QCOMPARE(hover(s.cell(0, 47, 17)), Qt::SizeVerCursor);
    }

    // --- moving across midnight ------------------------------------------------------------

    void stepwiseMoveAcrossMidnight()
    {
        Setup s;
        const auto event = s.add(StoreFixture::event(QStringLiteral("Late"), at(kMonday, 23), at(kMonday, 23, 45)));
        s.scrollToRow(96);
        QCOMPARE(cellsOf(s.item(event->uid())), (Cells{0, 0, 92, 94}));

        Pointer pointer(s.grid());
        const QPoint start = s.cell(0, 93);
        pointer.press(start);
        // One row down the event covers rows 93 to 95 and ends exactly at midnight, so it still
        // needs no part on Tuesday. The second step takes it over the edge: two rows remain on
        // Monday and one appears on Tuesday, three in all as before.
        pointer.moveTo(start + QPoint(0, 20));
        QList<AgendaItem *> parts = shownItems(s.grid(), event->uid());
        QCOMPARE(parts.size(), 1);
        QCOMPARE(cellsOf(parts.at(0)), (Cells{0, 0, 93, 95}));

        pointer.moveTo(start + QPoint(0, 40));
        // Fetched again after each move, because a move across midnight adds parts or takes them
        // away and the earlier list would not show that.
        parts = shownItems(s.grid(), event->uid());
        QCOMPARE(parts.size(), 2);
        QCOMPARE(cellsOf(parts.at(0)), (Cells{0, 0, 94, 95}));
        QCOMPARE(cellsOf(parts.at(1)), (Cells{1, 1, 0, 0}));

        pointer.release(start + QPoint(0, 40));
        s.settle();
        const auto stored = s.calendar->event(event->uid());
        QCOMPARE(stored->dtStart(), at(kMonday, 23, 30));
        QCOMPARE(stored->dtEnd(), at(kMonday.addDays(1), 0, 15));
        QCOMPARE(s.reopened(event->uid()).staticCast<Chronex::Event>()->dtEnd(), at(kMonday.addDays(1), 0, 15));
    }

    // The start passes midnight while the pointer changes column: the part
    // that takes over moves with the others.
    void startPastMidnightWithAColumnChange()
    {
        Setup s;
        const auto event =
            s.add(StoreFixture::event(QStringLiteral("Night"), at(kMonday, 23), at(kMonday.addDays(1), 1)));
        s.scrollToRow(0);
        QList<AgendaItem *> parts = shownItems(s.grid(), event->uid());
        QCOMPARE(parts.size(), 2);
        QCOMPARE(cellsOf(parts.at(1)), (Cells{1, 1, 0, 3}));

        Pointer pointer(s.grid());
        pointer.press(s.cell(1, 1));
        // The pointer moves one column right and five rows down. The start, Monday row 92, lands
        // on Tuesday row 97, which is Wednesday row 1 or 00:15. With its eight rows the event then
        // fits into Wednesday rows 1 to 8, so one part is left.
        pointer.moveTo(s.cell(2, 6));
        parts = shownItems(s.grid(), event->uid());
        QCOMPARE(parts.size(), 1);
        QCOMPARE(cellsOf(parts.at(0)), (Cells{2, 2, 1, 8}));
        pointer.release(s.cell(2, 6));
        s.settle();
        const auto stored = s.calendar->event(event->uid());
        QCOMPARE(stored->dtStart(), at(kMonday.addDays(2), 0, 15));
        QCOMPARE(stored->dtEnd(), at(kMonday.addDays(2), 2, 15));
    }

    // Moving a short last part down past its old top keeps its length.
    void promotedPartKeepsItsLength()
    {
        Setup s;
        const auto event =
            s.add(StoreFixture::event(QStringLiteral("Night"), at(kMonday, 23), at(kMonday.addDays(1), 0, 15)));
        s.scrollToRow(0);
        Pointer pointer(s.grid());
        // Near the top of the one-row part. The part begins at midnight, so there is no resize
        // strip up here, while the strip at its bottom is the event's real end and has to be
        // avoided for a move.
        pointer.press(s.cell(1, 0, 3));
        // Eight rows down. The event is five rows long, four on Monday and one on Tuesday. Its
        // start goes from row 92 to row 100, which is Tuesday row 4 (01:00), so the remaining part
        // must cover rows 4 to 8 and not just the one row it had.
        pointer.moveTo(s.cell(1, 8, 3));
        const QList<AgendaItem *> parts = shownItems(s.grid(), event->uid());
        QCOMPARE(parts.size(), 1);
        QCOMPARE(cellsOf(parts.at(0)), (Cells{1, 1, 4, 8}));
        pointer.release(s.cell(1, 8, 3));
        s.settle();
        QCOMPARE(s.calendar->event(event->uid())->dtStart(), at(kMonday.addDays(1), 1));
    }

    // Moving the start above midnight gives the previous day a part.
    void startBeforeMidnight()
    {
        Setup s;
        const auto event = s.add(
            StoreFixture::event(QStringLiteral("Early"), at(kMonday.addDays(1), 0, 30), at(kMonday.addDays(1), 1, 45)));
        s.scrollToRow(0);
        QCOMPARE(cellsOf(s.item(event->uid())), (Cells{1, 1, 2, 6}));
        Pointer pointer(s.grid());
        pointer.press(s.cell(1, 5));
        // Four rows up: the start goes from Tuesday row 2 to two rows before midnight, Monday row
        // 94, and the end from row 6 to row 2. The five rows split into two on Monday and three on
        // Tuesday.
        pointer.moveTo(s.cell(1, 1));
        const QList<AgendaItem *> parts = shownItems(s.grid(), event->uid());
        QCOMPARE(parts.size(), 2);
        QCOMPARE(cellsOf(parts.at(0)), (Cells{0, 0, 94, 95}));
        QCOMPARE(cellsOf(parts.at(1)), (Cells{1, 1, 0, 2}));
        pointer.release(s.cell(1, 1));
        s.settle();
        const auto stored = s.calendar->event(event->uid());
        QCOMPARE(stored->dtStart(), at(kMonday, 23, 30));
        QCOMPARE(stored->dtEnd(), at(kMonday.addDays(1), 0, 45));
    }

    // --- leaving the grid --------------------------------------------------------------

    void movingAboveTheGridStartsADrag()
    {
        Setup s;
        const auto event = s.add(StoreFixture::event(QStringLiteral("Early"), at(kMonday, 1), at(kMonday, 2)));
        s.scrollToRow(0);
        QList<Chronex::Incidence::Ptr> dragged;
        Qt::DropActions actions;
        // Stands in for the drag's own event loop, so the test does not wait for a real drop. The
        // dragged incidences and the allowed actions are noted here, while the drag and its data
        // are at hand; answering IgnoreAction means nobody took the item.
        TalModal::setDragHandler([&](QDrag *drag, Qt::DropActions supported, Qt::DropAction) {
            dragged = Brisco::incidences(drag->mimeData());
            actions = supported;
            return Qt::IgnoreAction;
        });
        QSignalSpy startDrag(s.grid(), &Agenda::startDragSignal);

        Pointer pointer(s.grid());
        pointer.press(s.cell(0, 5));
        // An ordinary move first, two rows up to rows 2 to 5, so that the item has left its place
        // when the pointer goes off the grid. The checks after the drag then show that this move
        // was taken back to rows 4 to 7.
        pointer.moveTo(s.cell(0, 3));
        QCOMPARE(cellsOf(s.item(event->uid())), (Cells{0, 0, 2, 5}));
        // A negative y is above the upper edge of the grid, which turns the move into a drag and
        // drop.
        pointer.moveTo(QPoint(s.cell(0, 3).x(), -5));
        QCOMPARE(startDrag.size(), 1);
        QCOMPARE(dragged.size(), 1);
        QCOMPARE(dragged.first()->uid(), event->uid());
        QCOMPARE(actions, Qt::DropActions(Qt::MoveAction));
        QCOMPARE(cellsOf(s.item(event->uid())), (Cells{0, 0, 4, 7}));
        QCOMPARE(s.grid()->cursor().shape(), Qt::ArrowCursor);

        // The rest of the gesture belongs to the drag: nothing is written.
        pointer.moveTo(s.cell(0, 20));
        pointer.release(s.cell(0, 20));
        s.settle();
        QCOMPARE(cellsOf(s.item(event->uid())), (Cells{0, 0, 4, 7}));
        QCOMPARE(s.calendar->incidence(event->uid())->dtStart(), at(kMonday, 1));
    }

    // --- without a changer ---------------------------------------------------------------

    void noChangerLocksOncePerAction()
    {
        // The false leaves the view without an incidence changer, so no item can be locked for a
        // change.
        Setup s(false);
        const auto event = s.add(StoreFixture::event(QStringLiteral("Plan"), at(kMonday, 10), at(kMonday, 11)));
        s.scrollToRow(36);
        QList<TalMessageBox::Request> boxes;
        TalMessageBox::setHandler([&](const TalMessageBox::Request &request) {
            boxes.append(request);
            return TalMessageBox::Ok;
        });
        Pointer pointer(s.grid());
        // One drag makes several moves, each of which could try to lock the item again. The count
        // must be 1 after the first drag and 2 after the second: one box per gesture, and the
        // failed first one does not silence the next. The item stays in rows 40 to 43 both times.
        for (int action = 1; action <= 2; ++action) {
            pointer.drag(s.cell(0, 41), 3);
            QCOMPARE(boxes.size(), action);
            QCOMPARE(cellsOf(s.item(event->uid())), (Cells{0, 0, 40, 43}));
        }
        QCOMPARE(boxes.first().type, TalMessageBox::Information);
        QCOMPARE(boxes.first().caption, QStringLiteral("Locking Failed"));
        QCOMPARE(boxes.first().text,
                 QStringLiteral("Unable to lock item for modification. You cannot make any changes."));
        QCOMPARE(boxes.first().dontShowAgainName, QStringLiteral("AgendaLockingFailed"));
        QCOMPARE(s.grid()->cursor().shape(), Qt::ArrowCursor);
    }

    // --- write-back -----------------------------------------------------------------------

    void writeBack_data()
    {
        // The answer is the object name of the button to click in the question. A series start of
        // 11:00 means the series itself was moved by the four rows; an exception start means one
        // occurrence was split off and the series left at 10:00.
        QTest::addColumn<bool>("recurring");
        QTest::addColumn<int>("rows"); // how far the pointer ends up
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("breakOccurrence");
        QTest::addColumn<QDateTime>("seriesStart");
        QTest::addColumn<QDateTime>("exceptionStart"); // invalid: no exception
        QTest::addColumn<bool>("thisAndFuture");
        QTest::addColumn<bool>("errorBox");

        const QDate wednesday = kMonday.addDays(2);
        QTest::newRow("plain move") << false << 4 << QString() << false << at(wednesday, 11) << QDateTime() << false
                                    << false;
        QTest::newRow("moved back") << false << 0 << QString() << false << at(wednesday, 10) << QDateTime() << false
                                    << false;
        QTest::newRow("this occurrence") << true << 4 << "selectedOccurrence" << false << at(kMonday, 10)
                                         << at(wednesday, 11) << false << false;
        // Differs from the single occurrence only in the flag on the exception: there is still one
        // exception, recorded for Wednesday, and the series keeps its start on Monday.
        QTest::newRow("this and future") << true << 4 << "futureOccurrences" << false << at(kMonday, 10)
                                         << at(wednesday, 11) << true << false;
        // The series moves by the distance dragged, not to the place of the drop: Wednesday's item
        // went one hour down, so the Monday start goes from 10:00 to 11:00.
        QTest::newRow("all occurrences") << true << 4 << "allOccurrences" << false << at(kMonday, 11) << QDateTime()
                                         << false << false;
        QTest::newRow("cancel") << true << 4 << "cancel" << false << at(kMonday, 10) << QDateTime() << false << false;
        QTest::newRow("exception cannot be made")
            << true << 4 << "selectedOccurrence" << true << at(kMonday, 10) << QDateTime() << false << true;
    }

    void writeBack()
    {
        QFETCH(bool, recurring);
        QFETCH(int, rows);
        QFETCH(QString, answer);
        QFETCH(bool, breakOccurrence);
        QFETCH(QDateTime, seriesStart);
        QFETCH(QDateTime, exceptionStart);
        QFETCH(bool, thisAndFuture);
        QFETCH(bool, errorBox);

        Setup s;
        const QDate wednesday = kMonday.addDays(2);
        const auto event =
            s.add(recurring ? dailySeries()
                            : StoreFixture::event(QStringLiteral("Once"), at(wednesday, 10), at(wednesday, 11)));
        s.scrollToRow(36);
        // A neighbour that shares the column while the item stands there.
        const auto other = s.add(StoreFixture::event(QStringLiteral("Beside"), at(wednesday, 10), at(wednesday, 12)));
        // The series has one item a day from Monday on, so index 2 is Wednesday's; the single
        // event has just one.
        AgendaItem *item = s.item(event->uid(), recurring ? 2 : 0);
        QVERIFY(item);
        QCOMPARE(item->cellXLeft(), 2);
        // The width while sharing the column with the neighbour. An undone move has to restore
        // this too, not only the cells.
        const int placedWidth = item->width();
        if (breakOccurrence) {
            // The daily series has no occurrence at 10:30, so no exception can be made for this
            // time. That forces the error path after the user has already given an answer.
            item->setOccurrenceDateTime(at(wednesday, 10, 30));
        }

        QList<TalMessageBox::Request> boxes;
        TalMessageBox::setHandler([&](const TalMessageBox::Request &request) {
            boxes.append(request);
            return TalMessageBox::Ok;
        });
        int questions = 0;
        // The question's result is given by clicking the button with the wanted name. The handler
        // returns 0 in all cases, so the different outcomes come from the click alone.
        TalModal::setDialogHandler([&](QDialog *dialog) {
            ++questions;
            if (auto *b = dialog->findChild<QAbstractButton *>(answer)) {
                b->click();
            }
            return 0;
        });

        Pointer pointer(s.grid());
        // On the item, which shares its column with the neighbour.
        const QPoint start(item->geometry().center().x(), s.cell(2, 41).y());
        pointer.press(start);
        pointer.dragRows(start, 6);
        if (rows < 6) {
            // The pointer first goes down six rows and then back to the final offset: two rows up
            // for an offset of 4, six for 0. So the result must depend on where the pointer ends
            // and not on how far it has been, and for 0 nothing may be written.
            pointer.dragRows(start + QPoint(0, 6 * 20), rows - 6);
        }
        pointer.release(start + QPoint(0, rows * 20));
        s.settle();

        QCOMPARE(questions, recurring ? 1 : 0);
        QCOMPARE(boxes.size(), errorBox ? 1 : 0);
        if (errorBox) {
            QCOMPARE(boxes.first().type, TalMessageBox::Error);
            QCOMPARE(boxes.first().caption, QStringLiteral("Error Occurred"));
        }
        const auto series = s.calendar->event(event->uid());
        QCOMPARE(series->dtStart(), seriesStart);
        const Chronex::Incidence::List exceptions = s.calendar->instances(series);
        QCOMPARE(exceptions.size(), exceptionStart.isValid() ? 1 : 0);
        if (exceptionStart.isValid()) {
            QCOMPARE(exceptions.first()->dtStart(), exceptionStart);
            // The exception starts at its new time but keeps the original time, Wednesday 10:00,
            // as its recurrence id, which ties it to the occurrence it replaces.
            QCOMPARE(exceptions.first()->recurrenceId(), at(wednesday, 10));
            QCOMPARE(exceptions.first()->thisAndFuture(), thisAndFuture);
        }

        // Whatever happened, the items stand where the store says, side by
        // side with their neighbour again.
        const QList<AgendaItem *> shown = shownItems(s.grid(), event->uid());
        // No item may keep the record of a move that is over, whichever way it ended.
        for (AgendaItem *part : shown) {
            QVERIFY(part->moveInfo() == nullptr);
        }
        // An exception has the uid of its series and takes the place of one occurrence, so five
        // items are expected with or without it.
        const int expectedItems = recurring ? 5 : 1;
        QCOMPARE(shown.size(), expectedItems);
        // True for the rows where nothing was written: moved back, cancelled, and the exception
        // that cannot be made. The item must be back in rows 40 to 43 and again narrower than a
        // full column, as it shares Wednesday with the neighbour.
        if (seriesStart.time() == QTime(10, 0) && !exceptionStart.isValid()) {
            AgendaItem *back = s.item(event->uid(), recurring ? 2 : 0);
            QCOMPARE(cellsOf(back), (Cells{2, 2, 40, 43}));
            QCOMPARE(back->width(), placedWidth);
            QVERIFY(back->width() < int(s.grid()->gridSpacingX()) - 2);
        }
        Q_UNUSED(other)

        // An atomic operation begun for the exception was ended: a plain
        // write afterwards reaches the store.
        const QDate saturday = kMonday.addDays(5);
        const auto later = s.add(StoreFixture::event(QStringLiteral("Later"), at(saturday, 10), at(saturday, 11)));
        TalModal::resetHandlers();
        pointer.drag(s.cell(5, 41), 4);
        s.settle();
        QCOMPARE(s.calendar->event(later->uid())->dtStart(), at(saturday, 11));
    }

    // One occurrence moved past midnight: the exception keeps the part the
    // move gave it on the next day.
    void exceptionAcrossMidnight()
    {
        Setup s;
        auto late = StoreFixture::event(QStringLiteral("Late"), at(kMonday, 23), at(kMonday, 23, 45));
        late->recurrence()->setDaily(1);
        // Five occurrences, Monday to Friday. The drag takes Wednesday's one down two rows, from
        // 23:00 to 23:30, so with its 45 minutes it ends on Thursday at 00:15.
        late->recurrence()->setDuration(5);
        const auto event = s.add(late);
        s.scrollToRow(96);
        TalModal::setDialogHandler([](QDialog *dialog) {
            dialog->findChild<QAbstractButton *>(QStringLiteral("selectedOccurrence"))->click();
            return 0;
        });
        Pointer pointer(s.grid());
        pointer.drag(s.cell(2, 93), 2);
        s.settle();
        const auto series = s.calendar->event(event->uid());
        QCOMPARE(series->dtStart(), at(kMonday, 23));
        const Chronex::Incidence::List exceptions = s.calendar->instances(series);
        QCOMPARE(exceptions.size(), 1);
        QCOMPARE(exceptions.first()->dtStart(), at(kMonday.addDays(2), 23, 30));
        QCOMPARE(exceptions.first().staticCast<Chronex::Event>()->dtEnd(), at(kMonday.addDays(3), 0, 15));
    }

    // The store refuses the new exception (the calendar takes no new
    // entries): the item is not taken away, and the view shows the series
    // as stored again.
    void refusedExceptionKeepsTheSeries()
    {
        // The rights allow changing and deleting but leave out creating. An exception is a new
        // entry, so it is refused even though the series itself could be written.
        Setup s(true, 20, Aurex::Collection::CanChangeItem | Aurex::Collection::CanDeleteItem);
        const auto event = s.add(dailySeries());
        s.scrollToRow(36);
        TalModal::setDialogHandler([](QDialog *dialog) {
            dialog->findChild<QAbstractButton *>(QStringLiteral("selectedOccurrence"))->click();
            return 0;
        });
        Pointer(s.grid()).drag(s.cell(2, 41), 4);
        s.settle();
        const auto series = s.calendar->event(event->uid());
        QCOMPARE(series->dtStart(), at(kMonday, 10));
        QVERIFY(s.calendar->instances(series).isEmpty());
        const QList<AgendaItem *> shown = shownItems(s.grid(), event->uid());
        // All five occurrences must still be there: an item removed ahead of the new exception
        // would leave four.
        QCOMPARE(shown.size(), 5);
        QCOMPARE(cellsOf(shown.at(2)), (Cells{2, 2, 40, 43}));
    }

    // An exception whose series the calendar does not hold cannot be
    // placed as an occurrence: nothing is written, the box says so.
    void exceptionWithoutSeries()
    {
        Setup s;
        const QDate wednesday = kMonday.addDays(2);
        auto orphan = StoreFixture::event(QStringLiteral("Moved once"), at(wednesday, 10), at(wednesday, 11));
        // A recurrence id marks the event as an exception to a series, but no series is added for
        // it. It also has to be looked up by this id together with the uid, not by the uid alone.
        orphan->setRecurrenceId(at(wednesday, 9));
        s.add(orphan);
        const auto stored = s.calendar->incidence(orphan->uid(), at(wednesday, 9));
        QVERIFY(stored);
        s.scrollToRow(36);
        QVERIFY(s.item(stored->uid()));
        QList<TalMessageBox::Request> boxes;
        TalMessageBox::setHandler([&](const TalMessageBox::Request &request) {
            boxes.append(request);
            return TalMessageBox::Ok;
        });
        Pointer(s.grid()).drag(s.cell(2, 41), 4);
        s.settle();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().caption, QStringLiteral("Error Occurred"));
        QCOMPARE(s.calendar->incidence(stored->uid(), at(wednesday, 9))->dtStart(), at(wednesday, 10));
        QCOMPARE(cellsOf(s.item(stored->uid())), (Cells{2, 2, 40, 43}));
    }

    // A calendar of the host's own, without storage: the move cannot be
    // written, so no question is asked and the item goes back.
    void nothingStoredUndoesTheMove()
    {
        UnstoredSetup u;
        const auto series = dailySeries();
        u.calendar->addIncidence(series);
        // The incidence went into the calendar directly, so the event loop has to run before the
        // grid shows it.
        OrvaneTest::spinEventLoop();
        Agenda *grid = u.grid();
        grid->verticalScrollBar()->setValue(36 * 20);
        int questions = 0;
        TalModal::setDialogHandler([&](QDialog *) {
            ++questions;
            return 0;
        });
        // gridToContents() gives the upper left corner of the cell. Half a column and 10 px, half
        // a row, are added so that the press lands in the middle and not on a resize strip.
        const QPoint start = grid->gridToContents(QPoint(2, 41)) + QPoint(int(grid->gridSpacingX() / 2), 10);
        Pointer(grid).drag(start, 4);
        OrvaneTest::spinEventLoop();
        QCOMPARE(questions, 0);
        const QList<AgendaItem *> shown = shownItems(grid, series->uid());
        QCOMPARE(shown.size(), 5);
        QCOMPARE(cellsOf(shown.at(2)), (Cells{2, 2, 40, 43}));
        QVERIFY(!shown.at(2)->moveInfo());
        QCOMPARE(series->dtStart(), at(kMonday, 10));
    }

    // The question runs an event loop, in which the store's reports may
    // take the item away: nothing is written then.
    void itemGoneDuringTheQuestion()
    {
        Setup s;
        const auto event = s.add(dailySeries());
        s.scrollToRow(36);
        TalModal::setDialogHandler([&](QDialog *dialog) {
            // The refill replaces the items while the question is still open, and only then is a
            // button clicked. An answer therefore arrives for an item that no longer exists.
            s.view->setChanges(EventView::ResourcesChangedFlag);
            s.view->updateView();
            dialog->findChild<QAbstractButton *>(QStringLiteral("selectedOccurrence"))->click();
            return 0;
        });
        // Has to come before the drag that causes the warning. It hides the message and also
        // requires it: Qt Test fails the test if it never appears.
        QTest::ignoreMessage(QtWarningMsg, "mActionItem was reset while the 'move' dialog was active");
        Pointer(s.grid()).drag(s.cell(2, 41), 4);
        s.settle();
        const auto series = s.calendar->event(event->uid());
        QCOMPARE(series->dtStart(), at(kMonday, 10));
        QVERIFY(s.calendar->instances(series).isEmpty());
    }

    // In the question's event loop the host may also take the changer away
    // or delete the view with its grids: the move is dropped, nothing is
    // written and nothing of the gone objects is touched.
    void changerGoneDuringTheQuestion()
    {
        Setup s;
        const auto event = s.add(dailySeries());
        s.scrollToRow(36);
        TalModal::setDialogHandler([&](QDialog *dialog) {
            // Removed before the click, so that when the question closes with a valid answer there
            // is nothing left to write it with.
            s.view->setIncidenceChanger(nullptr);
            dialog->findChild<QAbstractButton *>(QStringLiteral("selectedOccurrence"))->click();
            return 0;
        });
        QTest::ignoreMessage(QtWarningMsg, "The view or its changer went away while the 'move' dialog was active");
        Pointer(s.grid()).drag(s.cell(2, 41), 4);
        s.settle();
        const auto series = s.calendar->event(event->uid());
        QCOMPARE(series->dtStart(), at(kMonday, 10));
        QVERIFY(s.calendar->instances(series).isEmpty());
        // The item is back where it was.
        QCOMPARE(cellsOf(s.item(event->uid(), 2)), (Cells{2, 2, 40, 43}));
    }

    void viewDeletedDuringTheQuestion()
    {
        Setup s;
        const auto event = s.add(dailySeries());
        s.scrollToRow(36);
        const QPointer<QWidget> grid = s.grid();
        // Tells a dropped move from one that never asked. If the drag had not reached the
        // question, the series would be untouched just the same.
        bool asked = false;
        TalModal::setDialogHandler([&](QDialog *dialog) {
            asked = true;
            // Watches the dialog through the deletion of the view. The raw pointer cannot be used
            // after that, which is why the guarded one decides the result to return.
            const QPointer<QDialog> box(dialog);
            // As a host slot run inside the nested loop would.
            s.view.reset();
            // The question's box went with its parent.
            return box ? 0 : -1;
        });
        QTest::ignoreMessage(QtWarningMsg, "The agenda was deleted while the 'move' dialog was active");
        Pointer(s.grid()).drag(s.cell(2, 41), 4);
        QVERIFY(asked);
        // The guarded pointer was taken before the drag and shows that the grid went with the
        // view. There are no items left to compare, so the rest of the test looks only at the
        // calendar.
        QVERIFY(!grid);
        s.settle();
        const auto series = s.calendar->event(event->uid());
        QCOMPARE(series->dtStart(), at(kMonday, 10));
        QVERIFY(s.calendar->instances(series).isEmpty());
    }

    // The acted-on item may go while the pointer still moves (a refill):
    // the release ends the action all the same.
    void releaseAfterTheItemWentAway()
    {
        Setup s;
        const auto event = s.add(StoreFixture::event(QStringLiteral("Plan"), at(kMonday, 10), at(kMonday, 11)));
        s.scrollToRow(36);
        Pointer pointer(s.grid());
        pointer.press(s.cell(0, 41));
        // Near the bottom of the viewport the grid scrolls by itself.
        QWidget *viewport = s.grid()->scrollArea()->viewport();
        // The position is 5 px above the lower edge of the visible area. It is given in viewport
        // coordinates and mapped, because the pointer works in those of the grid, which is longer
        // and scrolled underneath.
        pointer.moveTo(s.grid()->mapFrom(viewport, QPoint(s.cell(0, 41).x(), viewport->height() - 5)));
        QVERIFY(s.grid()->isAutoScrolling());
        s.view->setChanges(EventView::ResourcesChangedFlag);
        s.view->updateView();
        OrvaneTest::spinEventLoop();
        // With the item gone the release has nothing to place, but it must still stop the
        // scrolling and put the cursor back. A scroll left running would move the grid with no
        // button down.
        pointer.release(s.cell(0, 44));
        s.settle();
        QVERIFY(!s.grid()->isAutoScrolling());
        QCOMPARE(s.grid()->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(s.calendar->incidence(event->uid())->dtStart(), at(kMonday, 10));

        // The next press starts afresh.
        pointer.drag(s.cell(0, 41), 4);
        s.settle();
        QCOMPARE(s.calendar->incidence(event->uid())->dtStart(), at(kMonday, 11));
    }

    // --- resizing ---------------------------------------------------------------------------

    // Placement reads where the items stand from the grid's own record of
    // them, which a move, a resize and an undo change beside the items: a
    // new item put down after each must land where the items themselves
    // (their cells and sub-cells) say it goes.
    void placementFollowsMovesAndResizes_data()
    {
        QTest::addColumn<bool>("resize");
        QTest::addColumn<Cells>("moved");
        QTest::newRow("move to Wednesday") << false << Cells{2, 2, 44, 51};
        QTest::newRow("resize the bottom") << true << Cells{0, 0, 44, 59};
    }

    void placementFollowsMovesAndResizes()
    {
        QFETCH(bool, resize);
        QFETCH(Cells, moved);

        Setup s;
        const auto a = s.add(StoreFixture::event(QStringLiteral("A"), at(kMonday, 10), at(kMonday, 12)));
        const auto b = s.add(StoreFixture::event(QStringLiteral("B"), at(kMonday, 11), at(kMonday, 13)));
        s.scrollToRow(40);
        AgendaItem *itemB = s.item(b->uid());
        // A covers rows 40 to 47 and B rows 44 to 51. They overlap in rows 44 to 47, so B gets the
        // second sub-cell, number 1.
        QCOMPARE(cellsOf(itemB), (Cells{0, 0, 44, 51}));
        QCOMPARE(itemB->subCell(), 1);

        Pointer pointer(s.grid());
        const double column = s.grid()->gridSpacingX();
        const QPoint middle = itemB->geometry().center();
        if (resize) {
            const QPoint edge(middle.x(), itemB->geometry().bottom() - 1);
            pointer.press(edge);
            // The lower edge goes down eight rows, two hours, so B's last row changes from 51 to
            // 59 while its top stays at 44.
            pointer.dragRows(edge, 8);
            pointer.release(edge + QPoint(0, int(8 * s.grid()->gridSpacingY())));
        } else {
            pointer.press(middle);
            pointer.moveTo(middle + QPoint(int(column), 0));
            // One column at a time, two in all, with the row unchanged: B goes from Monday to
            // Wednesday in the same rows 44 to 51.
            pointer.moveTo(middle + QPoint(int(2 * column), 0));
            pointer.release(middle + QPoint(int(2 * column), 0));
        }
        // Before the store's answer refills the grid: the grid as the
        // pointer left it.
        const QList<AgendaItem *> items = {s.item(a->uid()), s.item(b->uid())};
        QCOMPARE(cellsOf(items.at(1)), moved);
        checkPlacement(s.grid(), items);
        s.settle();
    }

    void placementFollowsAnUndoneMove()
    {
        // Nothing stored behind the item: the move is undone on release.
        UnstoredSetup u;
        const auto a = StoreFixture::event(QStringLiteral("A"), at(kMonday, 10), at(kMonday, 12));
        const auto b = StoreFixture::event(QStringLiteral("B"), at(kMonday, 11), at(kMonday, 13));
        u.calendar->addIncidence(a);
        u.calendar->addIncidence(b);
        OrvaneTest::spinEventLoop();
        Agenda *grid = u.grid();
        grid->verticalScrollBar()->setValue(40 * 20);
        const QList<AgendaItem *> items = {shownItems(grid, a->uid()).value(0), shownItems(grid, b->uid()).value(0)};
        // value(0) gave null if an item was not found; later lines use both without another check.
        QVERIFY(items.at(0) && items.at(1));
        QCOMPARE(cellsOf(items.at(1)), (Cells{0, 0, 44, 51}));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("the move is undone")));
        const QPoint middle = items.at(1)->geometry().center();
        Pointer pointer(grid);
        pointer.press(middle);
        pointer.moveTo(middle + QPoint(int(2 * grid->gridSpacingX()), 0));
        // B goes two columns right and eight rows down, to Wednesday rows 52 to 59, so that both
        // its column and its rows have to be restored by the undo. The items are not fetched
        // again: the same objects must be back in their cells.
        pointer.dragRows(middle + QPoint(int(2 * grid->gridSpacingX()), 0), 8);
        pointer.release(middle + QPoint(int(2 * grid->gridSpacingX()), int(8 * grid->gridSpacingY())));
        QCOMPARE(cellsOf(items.at(1)), (Cells{0, 0, 44, 51}));
        checkPlacement(grid, items);
    }

    void resizeBottomWritesTheEnd()
    {
        Setup s;
        const auto event = s.add(StoreFixture::event(QStringLiteral("Plan"), at(kMonday, 10), at(kMonday, 11)));
        s.scrollToRow(36);
        Pointer pointer(s.grid());
        // 15 px down the last of the event's rows, 40 to 43, is 5 px above its end and so in the
        // lower resize strip.
        const QPoint bottom = s.cell(0, 43, 15);
        pointer.press(bottom);
        QCOMPARE(s.grid()->cursor().shape(), Qt::SizeVerCursor);
        pointer.dragRows(bottom, 2);
        QCOMPARE(cellsOf(s.item(event->uid())), (Cells{0, 0, 40, 45}));
        // Above its own top, the end stops at the top row.
        pointer.dragRows(bottom + QPoint(0, 40), -10);
        QCOMPARE(cellsOf(s.item(event->uid())), (Cells{0, 0, 40, 40}));
        // Five rows down again from there leaves the pointer 60 px above its start, three rows up
        // from row 43 in row 40. The end is then the lower edge of row 40, 10:15, and the start
        // was never touched.
        pointer.dragRows(bottom + QPoint(0, -160), 5);
        pointer.release(bottom + QPoint(0, -60));
        s.settle();
        const auto stored = s.calendar->event(event->uid());
        QCOMPARE(stored->dtStart(), at(kMonday, 10));
        QCOMPARE(stored->dtEnd(), at(kMonday, 10, 15));
    }

    void allDayResizeRight()
    {
        Setup s;
        const auto event =
            s.add(StoreFixture::allDayEvent(QStringLiteral("Trip"), kMonday.addDays(1), kMonday.addDays(2)));
        // All-day events have a grid of their own with days as columns and a single row here, so
        // the edges that resize are the left and right ones.
        Agenda *allDay = AgendaViewInternal::of(s.view.get())->allDayAgenda();
        AgendaItem *item = shownItems(allDay, event->uid()).value(0);
        QVERIFY(item);
        QCOMPARE(cellsOf(item), (Cells{1, 2, 0, 0}));
        const int width = int(allDay->gridSpacingX());
        // Column 3 begins where the item, in columns 1 and 2, ends. 4 px to the left of that is
        // inside its right edge.
        const QPoint edge(allDay->gridToContents(QPoint(3, 0)).x() - 4, 5);
        Pointer pointer(allDay);
        pointer.press(edge);
        QCOMPARE(allDay->cursor().shape(), Qt::SizeHorCursor);
        pointer.moveTo(edge + QPoint(width, 0));
        pointer.moveTo(edge + QPoint(2 * width, 0));
        // Two columns further the item reaches column 4, Friday. The end date of an all-day event
        // is its last day, so Friday itself is stored and not the day after.
        QCOMPARE(cellsOf(item), (Cells{1, 4, 0, 0}));
        pointer.release(edge + QPoint(2 * width, 0));
        s.settle();
        const auto stored = s.calendar->event(event->uid());
        QCOMPARE(stored->dtStart().date(), kMonday.addDays(1));
        QCOMPARE(stored->dtEnd().date(), kMonday.addDays(4));
    }

    // --- keys ---------------------------------------------------------------------------

    void keys()
    {
        Setup s;
        // Leaves room above and below, so that the scroll bar is not stopped at either end and the
        // sums of steps below come out exactly.
        s.scrollToRow(36);
        // Listens on the view instead of the grid, to the overload without arguments: a key press
        // names no time, so the request has to come through the view.
        QSignalSpy newEvent(s.view.get(), qOverload<>(&EventView::newEventSignal));
        QScrollBar *bar = s.grid()->verticalScrollBar();
        const int before = bar->value();
        QTest::keyClick(s.grid(), Qt::Key_Down);
        QCOMPARE(bar->value(), before + bar->singleStep());
        QTest::keyClick(s.grid(), Qt::Key_PageUp);
        QCOMPARE(bar->value(), before + bar->singleStep() - bar->pageStep());
        QVERIFY(newEvent.isEmpty());
        // Return (pressed and released) asks for a new event, through the view.
        QTest::keyClick(s.grid(), Qt::Key_Return);
        QCOMPARE(newEvent.size(), 1);
    }

    void enterAndLeave()
    {
        Setup s;
        const auto event = s.add(StoreFixture::event(QStringLiteral("Plan"), at(kMonday, 10), at(kMonday, 11)));
        QSignalSpy enter(s.grid(), &Agenda::enterAgenda);
        QSignalSpy leave(s.grid(), &Agenda::leaveAgenda);
        QEnterEvent entered(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        // Sent to the item, because a pointer over an item is also over the grid: the grid must
        // report the entry. Leaving the item is not leaving the grid, so only the leave event sent
        // to the grid itself is reported.
        QApplication::sendEvent(s.item(event->uid()), &entered);
        QCOMPARE(enter.size(), 1);
        QEvent left(QEvent::Leave);
        QApplication::sendEvent(s.item(event->uid()), &left);
        QVERIFY(leave.isEmpty());
        QApplication::sendEvent(s.grid(), &left);
        QCOMPARE(leave.size(), 1);
    }

    // Scrolling moves the grid under a pointer that stays put: the time
    // labels' marker is told the row now under it; with the pointer
    // elsewhere, nothing.
    void markerFollowsThePointerWhenTheGridScrolls()
    {
        Setup s;
        s.scrollToRow(36);
        QSignalSpy pos(s.grid(), &Agenda::mousePosSignal);
        QEnterEvent entered(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        // Tells the grid that the pointer is inside. The second half sends a leave event and
        // scrolls again to show that nothing is reported without this.
        QApplication::sendEvent(s.grid(), &entered);
        QCursor::setPos(s.grid()->mapToGlobal(s.cell(3, 44)));
        QScrollBar *bar = s.grid()->verticalScrollBar();
        // The pointer rests over row 44. Scrolling down by four rows brings row 48 under it, and
        // that is the row the last report must contain once converted back to cells.
        bar->setValue(bar->value() + int(4 * s.grid()->gridSpacingY()));
        QVERIFY(!pos.isEmpty());
        QCOMPARE(s.grid()->contentsToGrid(pos.last().at(0).toPoint()).y(), 48);

        QEvent left(QEvent::Leave);
        QApplication::sendEvent(s.grid(), &left);
        pos.clear();
        bar->setValue(bar->value() - int(2 * s.grid()->gridSpacingY()));
        QVERIFY(pos.isEmpty());
        // The pointer goes away again, so no later window is shown under it.
        QCursor::setPos(QPoint(-10000, -10000));
    }

    // --- wheel --------------------------------------------------------------------------

    void wheel_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<int>>("orientations");
        QTest::addColumn<bool>("consumed");

        QTest::newRow("plain") << int(Qt::NoModifier) << QList<int>() << false;
        QTest::newRow("shift") << int(Qt::ShiftModifier) << QList<int>{Qt::Horizontal} << true;
        QTest::newRow("ctrl") << int(Qt::ControlModifier) << QList<int>{Qt::Vertical} << true;
        // With both keys one turn of the wheel zooms in both directions, as two signals,
        // horizontal first.
        QTest::newRow("shift+ctrl") << int(Qt::ShiftModifier | Qt::ControlModifier)
                                    << QList<int>{Qt::Horizontal, Qt::Vertical} << true;
    }

    void wheel()
    {
        QFETCH(int, modifiers);
        QFETCH(QList<int>, orientations);
        QFETCH(bool, consumed);

        Setup s;
        s.scrollToRow(36);
        QSignalSpy zoom(s.grid(), &Agenda::zoomView);
        QSignalSpy pos(s.grid(), &Agenda::mousePosSignal);
        // This local hides the at(date, hour) helper used in the other tests.
        const QPoint at = s.cell(3, 44);
        QWheelEvent event(QPointF(at), QPointF(s.grid()->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
        QApplication::sendEvent(s.grid(), &event);
        // Not taken by the grid, the event goes on to the scroll area.
        QCOMPARE(event.isAccepted(), consumed);

        QCOMPARE(zoom.size(), orientations.size());
        for (int i = 0; i < orientations.size(); ++i) {
            // The turn of +120, one notch away from the user, is passed on with its sign reversed,
            // together with the cell under the pointer.
            QCOMPARE(zoom.at(i).at(0).toInt(), -120);
            QCOMPARE(zoom.at(i).at(1).toPoint(), QPoint(3, 44));
            QCOMPARE(zoom.at(i).at(2).value<Qt::Orientation>(), Qt::Orientation(orientations.at(i)));
        }
        // Only a vertical zoom changes the row heights and so the time under the resting pointer.
        // The position is therefore reported once with the control key and not at all otherwise.
        QCOMPARE(pos.size(), orientations.contains(Qt::Vertical) ? 1 : 0);
    }
};

// The checks compare English captions and local times around midnight, so a fixed time zone and
// language are given for the run.
ORVANE_TEST_MAIN(TestAgendaInteraction, "Europe/Berlin", "en_US")

#include "test_agendainteraction.moc"
