/*
 * Sends synthetic mouse events to a MonthScene and checks which action a press arms, what a drag
 * does to the item on screen, and what reaches the store on release. Each test fills a Grid,
 * rebuilds it, computes scene positions with inCell() and passes them to send() or drag(). The
 * scene keeps its state between events, so a press, its moves and its release have to come in that
 * order. Cells, items and segments belong to one rebuild, so they are looked up again after the
 * next one. Later tests cover arrow scrolling, placement after a rebuild or a resize of the view,
 * and painted colours.
 */
#include <QAbstractButton>
#include <QDialog>
#include <QGraphicsSceneMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "holidaymonthitem.h"
#include "incidencemonthitem.h"
#include "monthgraphicsitem.h"
#include "monthgrid.h"
#include "monthscene.h"
#include "monthview.h"
#include "scrollindicator.h"

#include "prefs.h"
#include "storefixture.h"
#include "talcalprefs.h"
#include "talclock.h"
#include "talmodal.h"
#include "testmain.h"

using namespace Orvane;
using MonthTest::at;
using OrvaneTest::StoreFixture;

namespace {

// A Monday, and the origin for inCell(), which counts cells from here. The grid under test has to
// start on this date, or the computed positions land in other cells.
const QDate kGridStart(2024, 4, 1);
// Taken from the fixture, so that the positions below follow the size the view is given there.
constexpr int kColumn = MonthTest::MonthGrid::Column;
constexpr int kRow = MonthTest::MonthGrid::Row;
constexpr int kHeader = MonthTest::MonthGrid::Header;

// Narrows stored() to events, since the tests here compare dtEnd(), which the general incidence
// pointer does not offer.
struct Grid : MonthTest::MonthGrid {
    explicit Grid(Aurex::Collection::Rights rights = Aurex::Collection::AllRights)
        : MonthTest::MonthGrid(rights, true)
    {
    }
    // Hides the base function of the same name, hence the qualified call inside; without it the
    // function would call itself. The cast gives null for anything but an event.
    Chronex::Event::Ptr stored(const QString &uid) const
    {
        return MonthTest::MonthGrid::stored(uid).dynamicCast<Chronex::Event>();
    }
};

// The scene position in the cell of date, dx pixels from the cell's left
// edge, on item row `row`.
QPointF inCell(const QDate &date, qreal dx = 50, int row = 0)
{
    // Days since the grid start double as the cell index: 10 April gives 9, which is column 9 % 7
    // = 2 and week row 9 / 7 = 1. A date before kGridStart would give a negative index.
    const int id = int(kGridStart.daysTo(date));
    // Items start 19 pixels below the top of the cell and follow every 20 pixels; the last 9 aims
    // near the middle of the row. Row 1 is thus hit 19 + 20 + 9 = 48 pixels down.
    return QPointF((id % 7) * kColumn + dx, kHeader + (id / 7) * kRow + 19 + 20 * row + 9);
}

// Delivers one mouse event straight to the scene, without a view or a real pointer in between.
// Only the scene position and the buttons are filled in.
void send(MonthScene *scene, QEvent::Type type, const QPointF &pos, Qt::MouseButton button = Qt::LeftButton)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(pos);
    // As in Qt's own events, a move is caused by no button but reports the one held, while a
    // release names its button and reports none as held.
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : button);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
    // sendEvent() returns after the scene has handled the event, so the event can live on the
    // stack and the caller can check the result at once.
    QCoreApplication::sendEvent(scene, &event);
}

// One complete left-button drag. The release happens where the last move ended, so the last step
// decides the outcome; with no steps it is a plain click at `from`.
void drag(MonthScene *scene, const QPointF &from, const QList<QPointF> &steps)
{
    send(scene, QEvent::GraphicsSceneMousePress, from);
    for (const QPointF &step : steps) {
        send(scene, QEvent::GraphicsSceneMouseMove, step);
    }
    send(scene, QEvent::GraphicsSceneMouseRelease, steps.isEmpty() ? from : steps.last());
}

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, and once
// per row where a matching _data() slot exists.
class MonthSceneTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void pressArmsTheRightAction_data();
    void pressArmsTheRightAction();
    void readOnlyItemSelectsOnly();
    void jitterInTheStartCellIsNoMove();
    void dragAcrossAWeekBreak();
    void resizeEachEdge();
    void refusedResizeStepMeasuresFromTheLastAccepted();
    void releaseInTheStartCellWritesNothing();
    void recurringDragAnsweredEachWay();
    void popupsAndDoubleClicks();
    void arrowsScrollAllCellsAndStop();
    void rebuildStopsAHeldArrow();
    void rebuildPlacesSegmentsAtTheKeptOffset();
    void viewResizeKeepsTheSceneAsLarge();
    void paintsTodayAndTheSelection();
};

void MonthSceneTest::init()
{
    // Fixes today at 10 April 2024, which lies inside the grid, so that the result does not depend
    // on the day the tests run.
    TalClock::setFixed(at(QDate(2024, 4, 10), 9));
    // Without regions no holiday item takes row 0, which inCell() aims at by default.
    Brisco::TalCalPrefs::instance()->setHolidayRegions({});
}

void MonthSceneTest::cleanup()
{
    // Handlers, clock and regions are global to the process, so what one test sets would otherwise
    // carry over into the next.
    TalModal::resetHandlers();
    TalClock::reset();
    Brisco::TalCalPrefs::instance()->setHolidayRegions({});
}

void MonthSceneTest::pressArmsTheRightAction_data()
{
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QDate>("cell");
    QTest::addColumn<qreal>("dx");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("resizeType");

    // The segment starts one pixel into its cell, its lines half a pixel
    // further: x 10 in it is 11.5 into the cell.
    const QDate wednesday(2024, 4, 3);
    QTest::newRow("x 10 of the first segment")
        << "One" << wednesday << 11.5 << int(MonthScene::Resize) << int(MonthScene::ResizeStart);
    // One pixel further right than the row above, and the press moves instead of resizing. The -1
    // says that no resize type is to be compared.
    QTest::newRow("x 11 of the first segment") << "One" << wednesday << 12.5 << int(MonthScene::Move) << -1;
    // 1.5 + 98 - 10 = 89.5 pixels into the cell: ten pixels before the right end of the segment,
    // which still counts as the end edge.
    QTest::newRow("near the end") << "One" << wednesday << 1.5 + 98 - 10 << int(MonthScene::Resize)
                                  << int(MonthScene::ResizeEnd);
    // A segment neither first nor last moves only.
    QTest::newRow("middle segment, left") << "Long" << QDate(2024, 4, 8) << 5.0 << int(MonthScene::Move) << -1;
}

void MonthSceneTest::pressArmsTheRightAction()
{
    QFETCH(QString, summary);
    QFETCH(QDate, cell);
    QFETCH(qreal, dx);
    Grid grid;
    grid.add(StoreFixture::event(QStringLiteral("One"), at(QDate(2024, 4, 3), 10), at(QDate(2024, 4, 3), 11)));
    grid.add(StoreFixture::allDayEvent(QStringLiteral("Long"), QDate(2024, 4, 5), QDate(2024, 4, 16)));
    grid.rebuild();
    MonthScene *scene = grid.view.scene();
    // The row comes from the item itself, because it is the sort of the rebuild that hands out
    // rows.
    const int row = grid.item(summary)->position();
    send(scene, QEvent::GraphicsSceneMousePress, inCell(cell, dx, row));
    QCOMPARE(scene->actionItem(), grid.item(summary));
    QTEST(int(scene->actionType()), "action");
    QFETCH(int, resizeType);
    if (resizeType >= 0) {
        QCOMPARE(scene->resizeType(), resizeType);
    }
    QCOMPARE(scene->selectedItem(), grid.item(summary));
    // The release at the same point ends the action without a move, and the scene has to be idle
    // again.
    send(scene, QEvent::GraphicsSceneMouseRelease, inCell(cell, dx, row));
    QCOMPARE(int(scene->actionType()), int(MonthScene::None));
}

void MonthSceneTest::readOnlyItemSelectsOnly()
{
    Grid grid(Aurex::Collection::ReadOnly);
    auto e = StoreFixture::event(QStringLiteral("Fixed"), at(QDate(2024, 4, 3), 10), at(QDate(2024, 4, 3), 11));
    grid.add(e);
    grid.rebuild();
    MonthScene *scene = grid.view.scene();
    // 5 pixels in is where a writable item would arm a resize. Here the press may select the item
    // but must not make it the action item.
    send(scene, QEvent::GraphicsSceneMousePress, inCell(QDate(2024, 4, 3), 5));
    QCOMPARE(scene->selectedItem(), grid.item(QStringLiteral("Fixed")));
    QVERIFY(!scene->actionItem());
    // The rest of a drag over two cells, which must have no effect when the press armed nothing.
    send(scene, QEvent::GraphicsSceneMouseMove, inCell(QDate(2024, 4, 5)));
    send(scene, QEvent::GraphicsSceneMouseRelease, inCell(QDate(2024, 4, 5)));
    QVERIFY(grid.store.settle());
    QCOMPARE(grid.stored(e->uid())->dtStart(), at(QDate(2024, 4, 3), 10));
}

void MonthSceneTest::jitterInTheStartCellIsNoMove()
{
    Grid grid;
    auto e = StoreFixture::event(QStringLiteral("One"), at(QDate(2024, 4, 3), 10), at(QDate(2024, 4, 3), 11));
    grid.add(e);
    grid.rebuild();
    MonthScene *scene = grid.view.scene();
    IncidenceMonthItem *item = grid.item(QStringLiteral("One"));
    send(scene, QEvent::GraphicsSceneMousePress, inCell(QDate(2024, 4, 3)));
    // Two pixels, from 50 to 52, stay within the cell of the press. A move begins only when the
    // pointer reaches another cell, so a shaky click leaves the item at rest.
    send(scene, QEvent::GraphicsSceneMouseMove, inCell(QDate(2024, 4, 3), 52));
    QVERIFY(!item->isMoving());
    send(scene, QEvent::GraphicsSceneMouseRelease, inCell(QDate(2024, 4, 3), 52));
    QVERIFY(!item->isMoving());
    QCOMPARE(item->startDate(), QDate(2024, 4, 3));
}

void MonthSceneTest::dragAcrossAWeekBreak()
{
    Grid grid;
    auto e = StoreFixture::event(QStringLiteral("Three days"), at(QDate(2024, 4, 4), 10), at(QDate(2024, 4, 6), 11));
    grid.add(e);
    grid.rebuild();
    MonthScene *scene = grid.view.scene();
    IncidenceMonthItem *item = grid.item(QStringLiteral("Three days"));
    // Grabbed on its second day; one cell right puts its first day there.
    send(scene, QEvent::GraphicsSceneMousePress, inCell(QDate(2024, 4, 5)));
    // The distance to the grabbed day is not kept: a shift by one cell would start the event on 5
    // April, but it starts on the 6th, under the pointer.
    send(scene, QEvent::GraphicsSceneMouseMove, inCell(QDate(2024, 4, 6)));
    QVERIFY(item->isMoving());
    QCOMPARE(item->startDate(), QDate(2024, 4, 6));
    // Now across the week break: Sunday 7 to Tuesday 9.
    send(scene, QEvent::GraphicsSceneMouseMove, inCell(QDate(2024, 4, 7)));
    // Read after the move, as the number of segments changes with it: the event fitted into one
    // week before and now needs two.
    const QList<MonthGraphicsItem *> segments = item->monthGraphicsItems();
    QCOMPARE(segments.size(), 2);
    QCOMPARE(segments.at(0)->startDate(), QDate(2024, 4, 7));
    // daySpan() counts the days after the first, so 0 is Sunday alone and the 1 below is Monday
    // and Tuesday.
    QCOMPARE(segments.at(0)->daySpan(), 0);
    QCOMPARE(segments.at(1)->startDate(), QDate(2024, 4, 8));
    QCOMPARE(segments.at(1)->daySpan(), 1);
    // A moving item is raised above the others; at rest its value is 0, as
    // releaseInTheStartCellWritesNothing() checks.
    QCOMPARE(segments.at(1)->zValue(), 100.0);
    send(scene, QEvent::GraphicsSceneMouseRelease, inCell(QDate(2024, 4, 7)));
    QVERIFY(grid.store.settle());
    // Both ends moved by three days, from 4 to 7 and from 6 to 9 April, with their times of day
    // kept.
    QCOMPARE(grid.stored(e->uid())->dtStart(), at(QDate(2024, 4, 7), 10));
    QCOMPARE(grid.stored(e->uid())->dtEnd(), at(QDate(2024, 4, 9), 11));
}

void MonthSceneTest::resizeEachEdge()
{
    Grid grid;
    auto e = StoreFixture::event(QStringLiteral("Two days"), at(QDate(2024, 4, 3), 10), at(QDate(2024, 4, 4), 11));
    grid.add(e);
    grid.rebuild();
    MonthScene *scene = grid.view.scene();
    // The end edge of Thursday's end, two cells on.
    drag(scene, inCell(QDate(2024, 4, 4), 95), {inCell(QDate(2024, 4, 5)), inCell(QDate(2024, 4, 6))});
    QVERIFY(grid.store.settle());
    QCOMPARE(grid.stored(e->uid())->dtStart(), at(QDate(2024, 4, 3), 10));
    QCOMPARE(grid.stored(e->uid())->dtEnd(), at(QDate(2024, 4, 6), 11));

    // The item now ends on the 6th. Rebuilding lays it out from the stored dates before the next
    // press.
    grid.rebuild();
    // The start edge one cell back.
    drag(scene, inCell(QDate(2024, 4, 3), 5), {inCell(QDate(2024, 4, 2))});
    QVERIFY(grid.store.settle());
    QCOMPARE(grid.stored(e->uid())->dtStart(), at(QDate(2024, 4, 2), 10));
    QCOMPARE(grid.stored(e->uid())->dtEnd(), at(QDate(2024, 4, 6), 11));
}

void MonthSceneTest::refusedResizeStepMeasuresFromTheLastAccepted()
{
    Grid grid;
    auto e = StoreFixture::event(QStringLiteral("Two days"), at(QDate(2024, 4, 3), 10), at(QDate(2024, 4, 4), 11));
    grid.add(e);
    grid.rebuild();
    MonthScene *scene = grid.view.scene();
    IncidenceMonthItem *item = grid.item(QStringLiteral("Two days"));
    // Arms the end edge on Thursday the 4th; the event then spans one day beyond its first.
    send(scene, QEvent::GraphicsSceneMousePress, inCell(QDate(2024, 4, 4), 95));
    send(scene, QEvent::GraphicsSceneMouseMove, inCell(QDate(2024, 4, 3)));
    QCOMPARE(item->daySpan(), 0);
    send(scene, QEvent::GraphicsSceneMouseMove, inCell(QDate(2024, 4, 2)));
    QCOMPARE(item->daySpan(), 0); // refused: the end would pass the start
    // From Wednesday the 3rd to Friday the 5th is two days, so the span goes from 0 to 2. Measured
    // from the refused cell, the 2nd, it would be three days and the event would end on the 6th.
    send(scene, QEvent::GraphicsSceneMouseMove, inCell(QDate(2024, 4, 5)));
    QCOMPARE(item->daySpan(), 2); // two days on from Wednesday, the last accepted cell
    send(scene, QEvent::GraphicsSceneMouseRelease, inCell(QDate(2024, 4, 5)));
    QVERIFY(grid.store.settle());
    QCOMPARE(grid.stored(e->uid())->dtEnd(), at(QDate(2024, 4, 5), 11));
}

void MonthSceneTest::releaseInTheStartCellWritesNothing()
{
    Grid grid;
    auto e = StoreFixture::event(QStringLiteral("One"), at(QDate(2024, 4, 3), 10), at(QDate(2024, 4, 3), 11));
    grid.add(e);
    grid.rebuild();
    MonthScene *scene = grid.view.scene();
    IncidenceMonthItem *item = grid.item(QStringLiteral("One"));
    // Set up before the drags, so that a modification finished by either of them is counted.
    QSignalSpy modified(grid.store.changer(), &Aurex::IncidenceChanger::modifyFinished);
    // Out to the next day and back: the item really moves, but its net shift is zero when the
    // button is released.
    drag(scene, inCell(QDate(2024, 4, 3)), {inCell(QDate(2024, 4, 4)), inCell(QDate(2024, 4, 3))});
    // Outside the grid as well.
    drag(scene, inCell(QDate(2024, 4, 3)), {inCell(QDate(2024, 4, 4)), QPointF(5, 5)});
    QVERIFY(grid.store.settle());
    QCOMPARE(modified.count(), 0);
    // The item is back on its day, opaque and at rest.
    QVERIFY(!item->isMoving());
    QCOMPARE(item->startDate(), QDate(2024, 4, 3));
    QCOMPARE(item->monthGraphicsItems().first()->zValue(), 0.0);
}

void MonthSceneTest::recurringDragAnsweredEachWay()
{
    Grid grid;
    auto weekly = StoreFixture::event(QStringLiteral("Weekly"), at(QDate(2024, 4, 2), 9), at(QDate(2024, 4, 2), 10));
    weekly->recurrence()->setWeekly(1);
    grid.add(weekly);
    grid.rebuild();
    MonthScene *scene = grid.view.scene();
    // Has to be in place before the drag, because the release itself asks which occurrences to
    // change. The button is found by its object name.
    TalModal::setDialogHandler([](QDialog *dialog) {
        dialog->findChild<QAbstractButton *>(QStringLiteral("selectedOccurrence"))->click();
        return 0;
    });
    // 9 April to 11 April.
    drag(scene, inCell(QDate(2024, 4, 9)), {inCell(QDate(2024, 4, 11))});
    QVERIFY(grid.store.settle());
    // The series keeps its start on 2 April. Only the occurrence of the 9th changes, stored as one
    // exception that starts on the 11th.
    const auto series = grid.calendar->incidence(weekly->uid());
    QCOMPARE(series->dtStart(), at(QDate(2024, 4, 2), 9));
    const Chronex::Incidence::List exceptions = grid.calendar->instances(series);
    QCOMPARE(exceptions.size(), 1);
    QCOMPARE(exceptions.first()->dtStart(), at(QDate(2024, 4, 11), 9));
}

void MonthSceneTest::popupsAndDoubleClicks()
{
    // Set before the rebuild, so that Easter Monday is there as a holiday item for the last double
    // click.
    Brisco::TalCalPrefs::instance()->setHolidayRegions({QStringLiteral("de")});
    Grid grid;
    auto e = StoreFixture::event(QStringLiteral("One"), at(QDate(2024, 4, 3), 10), at(QDate(2024, 4, 3), 11));
    const Aurex::Item stored = grid.add(e);
    grid.rebuild();
    MonthScene *scene = grid.view.scene();
    QSignalSpy itemPopup(&grid.view, &MonthView::showIncidencePopupSignal);
    QSignalSpy cellPopup(&grid.view, &MonthView::showNewEventPopupSignal);
    // newEventSignal is overloaded, so the spy needs to be told which form to watch.
    QSignalSpy newEvent(&grid.view, qOverload<const QDate &>(&EventView::newEventSignal));
    QSignalSpy edit(&grid.view, &EventView::editIncidenceSignal);

    send(scene, QEvent::GraphicsSceneMousePress, inCell(QDate(2024, 4, 3)), Qt::RightButton);
    send(scene, QEvent::GraphicsSceneMouseRelease, inCell(QDate(2024, 4, 3)), Qt::RightButton);
    QCOMPARE(itemPopup.count(), 1);
    QCOMPARE(itemPopup.last().at(1).value<Aurex::Item>().id(), stored.id());
    QCOMPARE(itemPopup.last().at(2).toDate(), QDate(2024, 4, 3));

    // A right click on an empty cell drops the item selected before and selects the cell instead,
    // whose date then stands in for an incidence's date.
    send(scene, QEvent::GraphicsSceneMousePress, inCell(QDate(2024, 4, 17)), Qt::RightButton);
    send(scene, QEvent::GraphicsSceneMouseRelease, inCell(QDate(2024, 4, 17)), Qt::RightButton);
    QCOMPARE(cellPopup.count(), 1);
    QVERIFY(!scene->selectedItem());
    QCOMPARE(scene->selectedCellDate(), QDate(2024, 4, 17));
    QCOMPARE(grid.view.selectedIncidenceDates(), (Chronex::DateList{QDate(2024, 4, 17)}));

    send(scene, QEvent::GraphicsSceneMouseDoubleClick, inCell(QDate(2024, 4, 18)));
    QCOMPARE(newEvent.count(), 1);
    QCOMPARE(newEvent.last().at(0).toDate(), QDate(2024, 4, 18));

    // On an item the double click asks for an edit and not for a new event; the newEvent count
    // checked at the end is still 1.
    send(scene, QEvent::GraphicsSceneMouseDoubleClick, inCell(QDate(2024, 4, 3)));
    QCOMPARE(edit.count(), 1);
    QCOMPARE(edit.last().at(0).value<Aurex::Item>().id(), stored.id());

    // Easter Monday, 1 April: a double click on the holiday does nothing.
    send(scene, QEvent::GraphicsSceneMouseDoubleClick, inCell(QDate(2024, 4, 1)));
    QCOMPARE(newEvent.count(), 1);
    QCOMPARE(edit.count(), 1);
}

void MonthSceneTest::arrowsScrollAllCellsAndStop()
{
    Grid grid;
    // The start hours run from 8 to 12, so the five items take rows 0 to 4 in that order. "Alone"
    // has row 0 of the next cell.
    for (int i = 0; i < 5; ++i) {
        grid.add(StoreFixture::event(QStringLiteral("Busy %1").arg(i), at(QDate(2024, 4, 3), 8 + i),
                                     at(QDate(2024, 4, 3), 9 + i)));
    }
    grid.add(StoreFixture::event(QStringLiteral("Alone"), at(QDate(2024, 4, 4), 8), at(QDate(2024, 4, 4), 9)));
    grid.rebuild();
    MonthScene *scene = grid.view.scene();
    MonthCell *busy = scene->cell(QDate(2024, 4, 3));
    MonthCell *quiet = scene->cell(QDate(2024, 4, 4));
    // Grabbing renders the view, and the arrows are checked on the rendered state, here and again
    // after the scroll.
    grid.view.graphicsView()->grab();
    QVERIFY(busy->downArrow()->isVisible());
    QVERIFY(!busy->upArrow()->isVisible());
    QVERIFY(!quiet->downArrow()->isVisible());
    // Hidden at offset 0 but shown at offset 1, so three rows fit at this size. "Busy 4" is then
    // still below, which is why the down arrow stays.
    QVERIFY(!grid.item(QStringLiteral("Busy 3"))->monthGraphicsItems().first()->isVisible());

    // A press on the down arrow scrolls every cell one row and holds.
    send(scene, QEvent::GraphicsSceneMousePress, busy->downArrow()->scenePos());
    QCOMPARE(scene->rowScrollOffset(), 1);
    QVERIFY(scene->isScrollTimerActive());
    // The offset belongs to the whole scene: row 0 goes out of sight even in a cell that had no
    // arrow of its own.
    QVERIFY(!grid.item(QStringLiteral("Alone"))->monthGraphicsItems().first()->isVisible());
    QVERIFY(grid.item(QStringLiteral("Busy 3"))->monthGraphicsItems().first()->isVisible());
    grid.view.graphicsView()->grab();
    QVERIFY(busy->upArrow()->isVisible());
    QVERIFY(busy->downArrow()->isVisible());
    send(scene, QEvent::GraphicsSceneMouseRelease, busy->downArrow()->scenePos());
    QVERIFY(!scene->isScrollTimerActive());

    // The offset stops at the last row that holds an item, and at 0.
    for (int i = 0; i < 10; ++i) {
        scene->scrollRowsDown();
    }
    // Rows 0 to 4 are in use, so ten steps down stop at 4, with the last item in the top row.
    QCOMPARE(scene->rowScrollOffset(), 4);
    for (int i = 0; i < 10; ++i) {
        scene->scrollRowsUp();
    }
    QCOMPARE(scene->rowScrollOffset(), 0);
}

void MonthSceneTest::rebuildStopsAHeldArrow()
{
    Grid grid;
    for (int i = 0; i < 5; ++i) {
        grid.add(
            StoreFixture::event(QStringLiteral("Busy"), at(QDate(2024, 4, 3), 8 + i), at(QDate(2024, 4, 3), 9 + i)));
    }
    grid.rebuild();
    MonthScene *scene = grid.view.scene();
    grid.view.graphicsView()->grab();
    // Pressed and not released, so the repeat timer is running when the rebuild comes.
    send(scene, QEvent::GraphicsSceneMousePress, scene->cell(QDate(2024, 4, 3))->downArrow()->scenePos());
    QVERIFY(scene->isScrollTimerActive());
    // The arrow belonged to a cell the rebuild deletes.
    grid.view.reloadIncidences();
    QVERIFY(!scene->isScrollTimerActive());
    QCOMPARE(scene->rowScrollOffset(), 1);
}

// Every segment of a rebuild stands at its item's row less the scroll
// offset the rebuild kept, shown only when that row is visible: also when
// the rebuild has fewer rows and takes the offset back.
void MonthSceneTest::rebuildPlacesSegmentsAtTheKeptOffset()
{
    Grid grid;
    QList<Chronex::Incidence::Ptr> busy;
    for (int i = 0; i < 6; ++i) {
        busy << StoreFixture::event(QStringLiteral("Busy %1").arg(i), at(QDate(2024, 4, 3), 8 + i),
                                    at(QDate(2024, 4, 3), 9 + i));
        grid.add(busy.last());
    }
    // Across a week break: two segments.
    grid.add(StoreFixture::allDayEvent(QStringLiteral("Long"), QDate(2024, 4, 5), QDate(2024, 4, 9)));
    grid.rebuild();
    MonthScene *scene = grid.view.scene();
    // More steps than there are rows, so the offset ends at its limit.
    for (int i = 0; i < 10; ++i) {
        scene->scrollRowsDown();
    }
    const int scrolled = scene->rowScrollOffset();
    QVERIFY(scrolled > 1);

    // A failed check leaves only the lambda. The test function runs on, but the failure is
    // recorded.
    const auto check = [scene] {
        for (MonthItem *item : scene->items()) {
            for (MonthGraphicsItem *segment : item->monthGraphicsItems()) {
                MonthCell *cell = scene->cell(segment->startDate());
                QVERIFY(cell);
                // Negative for rows scrolled off the top: row 0 at offset 2 gives -2. Such a
                // segment still has a computed position and is merely hidden.
                const int row = item->position() - scene->rowScrollOffset();
                QCOMPARE(segment->pos(), QPointF(scene->cellX(cell) + 1, scene->cellY(cell) + 19 + 20 * row));
                QCOMPARE(segment->isVisible(), row >= 0 && row < scene->visibleRowCount());
            }
        }
    };
    grid.view.reloadIncidences();
    QCOMPARE(scene->rowScrollOffset(), scrolled);
    check();
    // "Long" still breaks after Sunday the 7th, so the check covered a segment that continues in a
    // second week.
    QCOMPARE(grid.item(QStringLiteral("Long"))->monthGraphicsItems().size(), 2);

    // Four of the six busy items go, leaving rows 0 and 1. The old offset would now show an empty
    // day, so the rebuild has to lower it.
    for (int i = 2; i < 6; ++i) {
        QVERIFY(grid.store.changer()->deleteIncidence(grid.calendar->item(busy.at(i))) >= 0);
    }
    grid.rebuild();
    QVERIFY(scene->rowScrollOffset() < scrolled);
    check();
}

void MonthSceneTest::viewResizeKeepsTheSceneAsLarge()
{
    Grid grid;
    grid.add(StoreFixture::event(QStringLiteral("One"), at(QDate(2024, 4, 10), 10), at(QDate(2024, 4, 10), 11)));
    grid.rebuild();
    grid.view.resize(701, 345);
    // Polls through the event loop until the scene has taken the new size; the checks below rely
    // on that.
    QTRY_COMPARE(grid.view.scene()->sceneRect(), QRectF(0, 0, 701, 345));
    // 701 / 7 is 100 in whole pixels, with one pixel left over.
    QCOMPARE(grid.view.scene()->columnWidth(), 100);
    QCOMPARE(grid.view.scene()->rowHeight(), 49);
    // Of the 49 pixels 19 go to the day-number band, and the remaining 30 hold one row of 20.
    QCOMPARE(grid.view.scene()->visibleRowCount(), 1);
    // 10 April is the third cell of the second row.
    QCOMPARE(grid.item(QStringLiteral("One"))->monthGraphicsItems().first()->pos(), QPointF(201, 45 + 49 + 19));
}

void MonthSceneTest::paintsTodayAndTheSelection()
{
    Grid grid;
    grid.view.preferences()->setMonthTodayColor(QColor(255, 0, 0));
    grid.rebuild();
    grid.view.scene()->setSelectedCellDate(QDate(2024, 4, 17));
    const QImage image = grid.view.graphicsView()->grab().toImage();
    // Below the day-number band, inside the cell.
    const auto cellPixel = [&image](const QDate &date) {
        // Row 2 lies 19 + 40 + 9 = 68 pixels below the top of the cell. The grid has no items, so
        // the pixel shows the plain background.
        const QPointF p = inCell(date, 50, 2);
        return image.pixelColor(p.toPoint());
    };
    QCOMPARE(cellPixel(QDate(2024, 4, 10)), QColor(255, 0, 0));
    // A Wednesday against the Tuesday beside it: both are ordinary weekdays, so the selection is
    // what sets them apart.
    QVERIFY(cellPixel(QDate(2024, 4, 17)) != cellPixel(QDate(2024, 4, 16)));
}

ORVANE_TEST_MAIN(MonthSceneTest, "Europe/Berlin", "en_GB")

#include "test_monthscene.moc"
