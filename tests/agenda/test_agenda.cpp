#include "agenda.h"
#include "agendageometry.h"
#include "agendascrollarea.h"
#include "overlapplacement.h"

#include "eventview.h"
#include "prefs.h"

#include "talcoreconfigskeleton.h"

#include "event.h"

#include "test_agendaitem_stubview.h"
#include "testmain.h"

#include <QHash>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QImage>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Orvane;

namespace {

const QDate monday(2024, 5, 6);

// Hidden widgets get their resize events only when shown; shown off
// screen, the grid lays itself out as in a window.
void showSized(QWidget *widget, const QSize &size)
{
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->resize(size);
    widget->show();
    OrvaneTest::spinEventLoop(5);
}

Chronex::Event::Ptr makeEvent(const QString &summary)
{
    Chronex::Event::Ptr event(new Chronex::Event);
    event->setUid(summary + QStringLiteral("-uid"));
    event->setSummary(summary);
    event->setDtStart(QDateTime(monday, QTime(10, 0)));
    event->setDtEnd(QDateTime(monday, QTime(11, 0)));
    return event;
}

QList<QDate> week(int days)
{
    QList<QDate> dates;
    for (int i = 0; i < days; ++i) {
        dates.append(monday.addDays(i));
    }
    return dates;
}

// A timed or all-day grid of 7 columns of 100 px, timed rows of 10 px, the
// all-day row 24 px high.
struct Grid {
    explicit Grid(bool allDay = false, Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        view.preferences()->setHourSize(10);
        agenda.reset(allDay ? new Agenda(&view, nullptr, 7, true) : new Agenda(&view, nullptr, 7, 96, 10, true));
        agenda->setLayoutDirection(direction);
        agenda->setDateList(week(7));
        showSized(agenda.get(), QSize(700, allDay ? 24 : 960));
    }

    AgendaItem::QPtr timed(const QString &summary, int column, int top, int bottom)
    {
        return agenda->insertItem(makeEvent(summary), QDateTime(monday.addDays(column), QTime(10, 0)), column, top,
                                  bottom, 1, 1, false);
    }

    StubView view;
    std::unique_ptr<Agenda> agenda;
};

struct Placed {
    int column;
    int top;
    int bottom;
    int subCell;
    int subCells;
};

// One step of a fill: an item in one column (timed) or over columns
// first..last (all-day, or a timed chain across midnight), the removal of
// the items of an earlier step, or their deletion behind the grid's back.
struct FillStep {
    enum Kind { Timed, AllDay, Chain, Remove, Delete };
    Kind kind;
    int first;
    int last = 0;
    int top = 0;
    int bottom = 0;
};

void applyStep(Grid &grid, const FillStep &step, int index)
{
    const auto event = makeEvent(QStringLiteral("step %1").arg(index));
    const QDateTime occurrence(monday.addDays(std::max(0, step.first)), QTime(10, 0));
    switch (step.kind) {
    case FillStep::Timed:
        grid.agenda->insertItem(event, occurrence, step.first, step.top, step.bottom, 1, 1, false);
        break;
    case FillStep::AllDay:
        grid.agenda->insertAllDayItem(event, occurrence, step.first, step.last, false);
        break;
    case FillStep::Chain:
        grid.agenda->insertMultiItem(event, occurrence, step.first, step.last, step.top, step.bottom, false);
        break;
    case FillStep::Remove:
        for (const AgendaItem::QPtr &item :
             grid.agenda->agendaItems(makeEvent(QStringLiteral("step %1").arg(step.first))->uid())) {
            grid.agenda->removeAgendaItem(item);
        }
        break;
    case FillStep::Delete:
        for (const AgendaItem::QPtr &item :
             grid.agenda->agendaItems(makeEvent(QStringLiteral("step %1").arg(step.first))->uid())) {
            delete item.data();
        }
        break;
    }
}

// Where every item of a grid stands, by step and column, with its
// neighbours named the same way.
QStringList layoutOf(const Agenda &agenda, int steps)
{
    const auto key = [](const AgendaItem *item) {
        return QStringLiteral("%1@%2").arg(item->label(), QString::number(item->cellXLeft()));
    };
    QStringList layout;
    for (int i = 0; i < steps; ++i) {
        AgendaItem::List items = agenda.agendaItems(makeEvent(QStringLiteral("step %1").arg(i))->uid());
        std::sort(items.begin(), items.end(),
                  [](const AgendaItem::QPtr &a, const AgendaItem::QPtr &b) { return a->cellXLeft() < b->cellXLeft(); });
        for (const AgendaItem::QPtr &item : std::as_const(items)) {
            QStringList conflicts;
            for (const AgendaItem::QPtr &conflict : item->conflictItems()) {
                conflicts.append(conflict ? key(conflict) : QStringLiteral("null"));
            }
            const QRect r = item->geometry();
            layout.append(QStringLiteral("%1 sub %2/%3 at %4,%5 %6x%7 %8 beside [%9]")
                              .arg(key(item))
                              .arg(item->subCell())
                              .arg(item->subCells())
                              .arg(r.x())
                              .arg(r.y())
                              .arg(r.width())
                              .arg(r.height())
                              .arg(item->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown"))
                              .arg(conflicts.join(QLatin1Char(' '))));
        }
    }
    return layout;
}

QList<FillStep> randomWeek(quint32 seed, int count, bool allDay)
{
    QRandomGenerator random(seed);
    QList<FillStep> steps;
    for (int i = 0; i < count; ++i) {
        const int first = int(random.bounded(7));
        if (allDay) {
            steps.append({FillStep::AllDay, first, std::min(6, first + int(random.bounded(3)))});
        } else {
            const int top = int(random.bounded(92));
            steps.append({FillStep::Timed, first, first, top, top + int(random.bounded(8))});
        }
    }
    return steps;
}

} // namespace

Q_DECLARE_METATYPE(QList<Placed>)
Q_DECLARE_METATYPE(QList<FillStep>)

class TestAgenda : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowHeightFromHourSize_data();
    void rowHeightFromHourSize();
    void rowsShrinkWithTheViewport();
    void insertClampsRows();
    void wrongGridKind();
    void placement_data();
    void placement();
    void allDayStacking();
    void removalPacksTheRest_data();
    void removalPacksTheRest();
    void fillPlacesAsInsertsDo_data();
    void fillPlacesAsInsertsDo();
    void placesAsOverlapPlacementDoes_data();
    void placesAsOverlapPlacementDoes();
    void fillListsFollowLaterChanges_data();
    void fillListsFollowLaterChanges();
    void shownGridRepaintsOnceAfterAFill();
    void fillOfAShownGridAsUserSeesIt_data();
    void fillOfAShownGridAsUserSeesIt();
    void deferredDeletion();
    void queuedItemsStayRemoved();
    void itemDeletedElsewhere();
    void multiDayInsertion();
    void selectionByUid();
    void contentsExtremes();
    void visibleRows();
    void columnsAndClear();
    void resizeReplacesItems();
    void paintsWorkingHoursPastMidnight();
    void paintsWithoutColumns();
};

void TestAgenda::rowHeightFromHourSize_data()
{
    QTest::addColumn<int>("hourSize");
    QTest::addColumn<int>("viewportHeight");
    QTest::addColumn<double>("rowHeight");
    // The library's own setting keeps to 4..30; a host's setting of the
    // same name may hold anything.
    QTest::newRow("3 counts as 10") << 3 << 400 << 10.0;
    QTest::newRow("31 counts as 10") << 31 << 400 << 10.0;
    QTest::newRow("12 in a short viewport") << 12 << 400 << 12.0;
    QTest::newRow("12 stretched to a tall viewport") << 12 << 1536 << 16.0;
}

void TestAgenda::rowHeightFromHourSize()
{
    QFETCH(int, hourSize);
    QFETCH(int, viewportHeight);
    QFETCH(double, rowHeight);
    TalCoreConfigSkeleton host(QStringLiteral("test_agenda_hostrc"));
    qint32 hostHourSize = hourSize;
    host.setCurrentGroup(QStringLiteral("Views"));
    host.addItemInt(QStringLiteral("HourSize"), hostHourSize, hourSize);
    StubView view;
    view.setPreferences(QSharedPointer<Prefs>::create(&host));
    QCOMPARE(view.preferences()->hourSize(), hourSize);

    AgendaScrollArea area(false, &view, true, nullptr);
    area.setFrameShape(QFrame::NoFrame);
    Agenda *agenda = area.agenda();
    QSignalSpy hourHeights(agenda, &Agenda::gridSpacingYChanged);
    area.resize(400, viewportHeight);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    OrvaneTest::spinEventLoop(20);

    QCOMPARE(agenda->gridSpacingY(), rowHeight);
    QVERIFY(!hourHeights.isEmpty());
    // An hour is announced as four rows.
    QCOMPARE(hourHeights.last().at(0).toDouble(), 4 * rowHeight);
    QCOMPARE(agenda->contentsHeight(), int(96 * rowHeight));
}

void TestAgenda::rowsShrinkWithTheViewport()
{
    // Rows stretched to a tall window go back to their size when the
    // window gets smaller again.
    StubView view;
    view.preferences()->setHourSize(10);
    AgendaScrollArea area(false, &view, true, nullptr);
    area.setFrameShape(QFrame::NoFrame);
    area.resize(400, 1920);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    OrvaneTest::spinEventLoop(20);
    QCOMPARE(area.agenda()->gridSpacingY(), 20.0);

    area.resize(400, 500);
    OrvaneTest::spinEventLoop(20);
    QCOMPARE(area.agenda()->gridSpacingY(), 10.0);
    QVERIFY(area.verticalScrollBar()->maximum() > 0);
}

void TestAgenda::insertClampsRows()
{
    Grid grid;
    // Rows past the end keep their height and end at the last rows.
    const AgendaItem::QPtr late = grid.timed(QStringLiteral("late"), 1, 100, 103);
    QCOMPARE(late->cellYTop(), 95);
    QCOMPARE(late->cellYBottom(), 98);
    // An end before the start becomes a single row.
    const AgendaItem::QPtr backwards = grid.timed(QStringLiteral("backwards"), 2, 40, 30);
    QCOMPARE(backwards->cellYTop(), 40);
    QCOMPARE(backwards->cellYBottom(), 40);
    QCOMPARE(backwards->geometry(), QRect(200, 400, 100, 10));
    QVERIFY(!backwards->isHidden());
}

void TestAgenda::wrongGridKind()
{
    Grid timed;
    Grid allDay(true);
    const auto event = makeEvent(QStringLiteral("e"));
    QTest::ignoreMessage(QtCriticalMsg, "using this in non all-day mode is illegal.");
    QVERIFY(!timed.agenda->insertAllDayItem(event, QDateTime(monday, QTime(0, 0)), 0, 1, false));
    QVERIFY(!allDay.agenda->insertItem(event, QDateTime(monday, QTime(10, 0)), 0, 40, 43, 1, 1, false));
    allDay.agenda->insertMultiItem(event, QDateTime(monday, QTime(10, 0)), 0, 1, 40, 43, false);
    QVERIFY(allDay.agenda->agendaItems(event->uid()).isEmpty());
    QTest::ignoreMessage(QtWarningMsg, "Agenda::createAgendaItem() item is invalid.");
    QVERIFY(!timed.agenda->insertItem(Chronex::Incidence::Ptr(), QDateTime(), 0, 1, 2, 1, 1, false));
}

void TestAgenda::placement_data()
{
    QTest::addColumn<bool>("rtl");
    QTest::addColumn<QList<Placed>>("items");
    QTest::newRow("three that all overlap")
        << false << QList<Placed>{{2, 4, 7, 0, 3}, {2, 4, 7, 1, 3}, {2, 5, 6, 2, 3}};
    QTest::newRow("a staggered group") << false << QList<Placed>{{2, 0, 4, 0, 2}, {2, 3, 8, 1, 2}, {2, 6, 10, 0, 2}};
    QTest::newRow("other columns stay whole")
        << false << QList<Placed>{{1, 4, 7, 0, 1}, {2, 4, 7, 0, 2}, {2, 5, 6, 1, 2}};
    // The last one overlaps only the first, which the two short ones hold
    // at a third of the column: it must not widen the first over them.
    QTest::newRow("a neighbour held narrow by others")
        << false << QList<Placed>{{2, 0, 10, 0, 3}, {2, 0, 3, 1, 3}, {2, 0, 3, 2, 3}, {2, 8, 10, 1, 3}};
    QTest::newRow("touching rows do not overlap") << false << QList<Placed>{{2, 0, 3, 0, 1}, {2, 4, 7, 0, 1}};
    QTest::newRow("right-to-left") << true << QList<Placed>{{0, 4, 7, 0, 2}, {0, 4, 7, 1, 2}, {6, 4, 7, 0, 1}};
}

void TestAgenda::placement()
{
    QFETCH(bool, rtl);
    QFETCH(QList<Placed>, items);
    Grid grid(false, rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QList<AgendaItem::QPtr> inserted;
    for (const Placed &p : items) {
        inserted.append(grid.timed(QStringLiteral("item %1").arg(inserted.size()), p.column, p.top, p.bottom));
    }
    const AgendaGeometry geometry(7, 96, 100.0, 10.0, rtl);
    for (int i = 0; i < items.size(); ++i) {
        const Placed &p = items.at(i);
        const AgendaItem::QPtr &item = inserted.at(i);
        QCOMPARE(item->subCell(), p.subCell);
        QCOMPARE(item->subCells(), p.subCells);
        const AgendaCells cells{p.column, p.column, p.top, p.bottom};
        const QRect expected =
            geometry.subCellRect(cells, p.subCell, geometry.subCellWidth(cells, p.subCells, false), false);
        QCOMPARE(item->geometry(), expected);
        // Inside its own column.
        QVERIFY(expected.left() >= geometry.columnLeft(p.column));
        QVERIFY(expected.right() < geometry.columnLeft(p.column) + geometry.columnWidth(p.column));
    }
    if (QByteArray(QTest::currentDataTag()) == "three that all overlap") {
        // Each lists the other two, in the order they were placed.
        QCOMPARE(inserted.at(0)->conflictItems(), (QList<AgendaItem::QPtr>{inserted.at(1), inserted.at(2)}));
        QCOMPARE(inserted.at(1)->conflictItems(), (QList<AgendaItem::QPtr>{inserted.at(0), inserted.at(2)}));
        QCOMPARE(inserted.at(2)->conflictItems(), (QList<AgendaItem::QPtr>{inserted.at(0), inserted.at(1)}));
    }
}

void TestAgenda::allDayStacking()
{
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        Grid grid(true, direction);
        const auto insert = [&](const QString &name, int first, int last) {
            return grid.agenda->insertAllDayItem(makeEvent(name), QDateTime(monday, QTime(0, 0)), first, last, false);
        };
        const AgendaItem::QPtr a = insert(QStringLiteral("a"), 0, 2);
        const AgendaItem::QPtr b = insert(QStringLiteral("b"), 1, 3);
        const AgendaItem::QPtr c = insert(QStringLiteral("c"), 4, 4);
        QCOMPARE(a->subCell(), 0);
        QCOMPARE(b->subCell(), 1);
        QCOMPARE(a->subCells(), 2);
        QCOMPARE(c->subCells(), 1);
        const bool rtl = direction == Qt::RightToLeft;
        // Overlapping days stack in halves of the row; the rest fill it.
        QCOMPARE(a->geometry(), rtl ? QRect(400, 0, 300, 12) : QRect(0, 0, 300, 12));
        QCOMPARE(b->geometry(), rtl ? QRect(300, 12, 300, 12) : QRect(100, 12, 300, 12));
        QCOMPARE(c->geometry(), rtl ? QRect(200, 0, 100, 24) : QRect(400, 0, 100, 24));
    }
}

void TestAgenda::removalPacksTheRest_data()
{
    QTest::addColumn<int>("removed");
    QTest::newRow("the first") << 0;
    QTest::newRow("the middle one") << 1;
    QTest::newRow("the last") << 2;
}

void TestAgenda::removalPacksTheRest()
{
    QFETCH(int, removed);
    Grid grid;
    QList<AgendaItem::QPtr> items;
    for (int i = 0; i < 3; ++i) {
        items.append(grid.timed(QStringLiteral("item %1").arg(i), 2, 4, 7));
    }
    QVERIFY(grid.agenda->removeAgendaItem(items.at(removed)));
    const AgendaItem::QPtr gone = items.takeAt(removed);
    QVERIFY(gone->isHidden());

    // The two left share the column in halves, in the order they came,
    // and neither reaches into the next day's column.
    QCOMPARE(items.at(0)->subCell(), 0);
    QCOMPARE(items.at(1)->subCell(), 1);
    QCOMPARE(items.at(0)->geometry(), QRect(200, 40, 50, 40));
    QCOMPARE(items.at(1)->geometry(), QRect(250, 40, 50, 40));
    for (const AgendaItem::QPtr &item : std::as_const(items)) {
        QCOMPARE(item->subCells(), 2);
        QVERIFY(!item->conflictItems().contains(gone));
    }

    // Removing one more gives the last one the whole column.
    QVERIFY(grid.agenda->removeAgendaItem(items.at(0)));
    QCOMPARE(items.at(1)->subCell(), 0);
    QCOMPARE(items.at(1)->subCells(), 1);
    QCOMPARE(items.at(1)->geometry(), QRect(200, 40, 100, 40));
}

void TestAgenda::fillPlacesAsInsertsDo_data()
{
    QTest::addColumn<bool>("allDay");
    // Steps before the fill begins are placed one by one in both grids.
    QTest::addColumn<int>("before");
    QTest::addColumn<QList<FillStep>>("steps");
    using S = FillStep;
    QTest::newRow("three that all overlap")
        << false << 0 << QList<S>{{S::Timed, 2, 2, 4, 7}, {S::Timed, 2, 2, 4, 7}, {S::Timed, 2, 2, 5, 6}};
    QTest::newRow("a staggered group") << false << 0
                                       << QList<S>{
                                              {S::Timed, 2, 2, 0, 4}, {S::Timed, 2, 2, 3, 8}, {S::Timed, 2, 2, 6, 10}};
    // The last one meets only the first, which the short ones hold narrow.
    QTest::newRow("a neighbour held narrow by others")
        << false << 0
        << QList<S>{{S::Timed, 2, 2, 0, 10}, {S::Timed, 2, 2, 0, 3}, {S::Timed, 2, 2, 0, 3}, {S::Timed, 2, 2, 8, 10}};
    // Later inserts widen a group whose first members were placed narrow.
    QTest::newRow("a group that widens late")
        << false << 0 << QList<S>{{S::Timed, 0, 0, 0, 20},  {S::Timed, 0, 0, 2, 4}, {S::Timed, 0, 0, 10, 12},
                                  {S::Timed, 0, 0, 11, 11}, {S::Timed, 0, 0, 3, 3}, {S::Timed, 0, 0, 30, 31}};
    QTest::newRow("joining items already on the grid")
        << false << 2
        << QList<S>{{S::Timed, 1, 1, 0, 10}, {S::Timed, 1, 1, 5, 15}, {S::Timed, 1, 1, 8, 9}, {S::Timed, 1, 1, 12, 20}};
    QTest::newRow("a removal amid the fill") << false << 0
                                             << QList<S>{{S::Timed, 3, 3, 0, 10},
                                                         {S::Timed, 3, 3, 0, 10},
                                                         {S::Remove, 0},
                                                         {S::Timed, 3, 3, 2, 4},
                                                         {S::Timed, 3, 3, 2, 4}};
    QTest::newRow("chains across midnight")
        << false << 0
        << QList<S>{
               {S::Chain, 1, 3, 80, 10}, {S::Timed, 2, 2, 0, 5}, {S::Chain, -1, 2, 40, 20}, {S::Timed, 3, 3, 5, 8}};
    QTest::newRow("all-day lines grow")
        << true << 1
        << QList<S>{{S::AllDay, 0, 2}, {S::AllDay, 1, 3}, {S::AllDay, 2, 2}, {S::AllDay, 4, 4}, {S::AllDay, 0, 6}};
    QTest::newRow("a random week") << false << 0 << randomWeek(20240506, 400, false);
    QTest::newRow("a random week with items before") << false << 100 << randomWeek(7, 400, false);
    QTest::newRow("a few items into a full week") << false << 380 << randomWeek(7, 400, false);
    QTest::newRow("a random all-day week") << true << 0 << randomWeek(42, 40, true);
}

void TestAgenda::fillPlacesAsInsertsDo()
{
    QFETCH(bool, allDay);
    QFETCH(int, before);
    QFETCH(QList<FillStep>, steps);
    Grid oneByOne(allDay);
    Grid filled(allDay);
    for (int i = 0; i < steps.size(); ++i) {
        applyStep(oneByOne, steps.at(i), i);
    }
    for (int i = 0; i < before; ++i) {
        applyStep(filled, steps.at(i), i);
    }
    filled.agenda->beginFill();
    for (int i = before; i < steps.size(); ++i) {
        applyStep(filled, steps.at(i), i);
    }
    // Nothing stands anywhere yet: the new items wait, unseen.
    if (before < steps.size() && steps.last().kind != FillStep::Remove) {
        const AgendaItem::List waiting =
            filled.agenda->agendaItems(makeEvent(QStringLiteral("step %1").arg(steps.size() - 1))->uid());
        QVERIFY(!waiting.isEmpty());
        QVERIFY(waiting.first()->isHidden());
    }
    filled.agenda->endFill();
    // A shown grid held its repaints back for the fill, and lets them go.
    QVERIFY(filled.agenda->updatesEnabled());

    const QStringList expected = layoutOf(*oneByOne.agenda, int(steps.size()));
    QVERIFY(!expected.isEmpty());
    QCOMPARE(layoutOf(*filled.agenda, int(steps.size())), expected);
    QCOMPARE(filled.agenda->allDayLinesHeight(), oneByOne.agenda->allDayLinesHeight());
}

void TestAgenda::placesAsOverlapPlacementDoes_data()
{
    QTest::addColumn<bool>("allDay");
    QTest::addColumn<bool>("fill");
    QTest::addColumn<QList<FillStep>>("steps");
    for (const bool fill : {false, true}) {
        const char *how = fill ? "filled" : "one by one";
        QTest::addRow("a random week, %s", how) << false << fill << randomWeek(20240506, 400, false);
        QTest::addRow("a dense random week, %s", how) << false << fill << randomWeek(11, 1200, false);
        QTest::addRow("a random all-day week, %s", how) << true << fill << randomWeek(42, 60, true);
    }
}

void TestAgenda::placesAsOverlapPlacementDoes()
{
    // The grid looks at the items around one only as far as their widths
    // ask; the result is what placing each span among all the spans
    // before it gives.
    QFETCH(bool, allDay);
    QFETCH(bool, fill);
    QFETCH(QList<FillStep>, steps);
    Grid grid(allDay);
    QList<OverlapSpan> spans;
    if (fill) {
        grid.agenda->beginFill();
    }
    for (int i = 0; i < steps.size(); ++i) {
        const FillStep &step = steps.at(i);
        applyStep(grid, step, i);
        spans.append(allDay ? OverlapSpan{step.first, step.last, 0, 0}
                            : OverlapSpan{step.first, step.first, step.top, step.bottom});
    }
    if (fill) {
        grid.agenda->endFill();
    }
    const QList<PlacedSpan> expected = OverlapPlacement::placeAll(spans);
    for (int i = 0; i < steps.size(); ++i) {
        const AgendaItem::List items = grid.agenda->agendaItems(makeEvent(QStringLiteral("step %1").arg(i))->uid());
        QCOMPARE(items.size(), 1);
        QCOMPARE(QStringLiteral("%1: %2/%3").arg(i).arg(items.first()->subCell()).arg(items.first()->subCells()),
                 QStringLiteral("%1: %2/%3").arg(i).arg(expected.at(i).subColumn).arg(expected.at(i).subColumns));
    }
}

void TestAgenda::fillListsFollowLaterChanges_data()
{
    QTest::addColumn<bool>("readBetween");
    QTest::newRow("lists first read at the end") << false;
    QTest::newRow("lists read after each step") << true;
}

void TestAgenda::fillListsFollowLaterChanges()
{
    // A fill's conflict lists are read long after it, if at all; what
    // happens meanwhile must show in them as in lists built item by item:
    // a neighbour deleted elsewhere leaves a null entry, a later fill, an
    // entry added by hand and a removal come after or leave.
    QFETCH(bool, readBetween);
    using S = FillStep;
    // Two fills; between them an item deleted elsewhere, an entry added
    // by hand and a removal. The items in column 5 wait through all that
    // with lists no one read, which the second fill adds to.
    const QList<S> steps{{S::Timed, 2, 2, 4, 9}, {S::Timed, 2, 2, 4, 9}, {S::Timed, 2, 2, 6, 12},
                         {S::Timed, 2, 2, 10, 14}, {S::Timed, 5, 5, 0, 3}, {S::Timed, 5, 5, 2, 6},
                         {S::Delete, 1},           {S::Remove, 3},         {S::Timed, 2, 2, 5, 7},
                         {S::Timed, 5, 5, 1, 4},   {S::Timed, 2, 2, 8, 13}};
    const auto item = [](Grid &grid, int step) {
        return grid.agenda->agendaItems(makeEvent(QStringLiteral("step %1").arg(step))->uid()).value(0);
    };
    const auto run = [&](Grid &grid, bool fill) {
        const auto phase = [&](int from, int to) {
            if (fill) {
                grid.agenda->beginFill();
            }
            for (int i = from; i < to; ++i) {
                applyStep(grid, steps.at(i), i);
            }
            if (fill) {
                grid.agenda->endFill();
            }
            if (readBetween) {
                layoutOf(*grid.agenda, int(steps.size()));
            }
        };
        phase(0, 6);
        applyStep(grid, steps.at(6), 6);
        item(grid, 0)->addConflictItem(item(grid, 4));
        applyStep(grid, steps.at(7), 7);
        phase(8, int(steps.size()));
    };
    Grid oneByOne;
    Grid filled;
    run(oneByOne, false);
    run(filled, true);
    const QStringList expected = layoutOf(*oneByOne.agenda, int(steps.size()));
    QVERIFY(expected.join(QLatin1Char('\n')).contains(QLatin1String("null")));
    QCOMPARE(layoutOf(*filled.agenda, int(steps.size())), expected);
}

void TestAgenda::shownGridRepaintsOnceAfterAFill()
{
    // Shown in a window of its own, so that it really paints.
    StubView view;
    view.preferences()->setHourSize(10);
    Agenda agenda(&view, nullptr, 7, 96, 10, true);
    agenda.setDateList(week(7));
    agenda.resize(700, 960);
    agenda.show();
    QVERIFY(QTest::qWaitForWindowExposed(&agenda));
    OrvaneTest::spinEventLoop(20);

    struct PaintCounter : QObject {
        QHash<QObject *, int> paints;
        bool eventFilter(QObject *object, QEvent *event) override
        {
            if (event->type() == QEvent::Paint) {
                ++paints[object];
            }
            return false;
        }
    } counter;

    const auto fill = [&](int count, int offset) {
        QList<AgendaItem::QPtr> items;
        agenda.beginFill();
        for (int i = 0; i < count; ++i) {
            const int column = i % 7;
            const int top = (i * 5 + offset) % 90;
            items.append(agenda.insertItem(makeEvent(QStringLiteral("item %1").arg(i + offset)),
                                           QDateTime(monday.addDays(column), QTime(10, 0)), column, top, top + 5, 1, 1,
                                           false));
        }
        agenda.endFill();
        for (const AgendaItem::QPtr &item : std::as_const(items)) {
            item->installEventFilter(&counter);
        }
        return items;
    };

    const QList<AgendaItem::QPtr> first = fill(60, 0);
    QVERIFY(agenda.updatesEnabled());
    for (const AgendaItem::QPtr &item : first) {
        QVERIFY(item->isVisible());
        QVERIFY(item->updatesEnabled());
    }
    // Nothing asked the items to paint but the grid's one repaint.
    OrvaneTest::spinEventLoop(20);
    for (const AgendaItem::QPtr &item : first) {
        QVERIFY2(counter.paints.value(item.data()) > 0, qPrintable(item->label()));
    }
    // The items are left as Qt leaves a widget it showed itself, so a later
    // show of one of them (as a chain part gets) paints it as usual.
    QWidget sibling(&agenda);
    sibling.show();
    for (const Qt::WidgetAttribute attribute : {Qt::WA_DontShowOnScreen, Qt::WA_Mapped}) {
        QCOMPARE(first.first()->testAttribute(attribute), sibling.testAttribute(attribute));
    }
    first.first()->hide();
    OrvaneTest::spinEventLoop(20);
    counter.paints.clear();
    first.first()->show();
    OrvaneTest::spinEventLoop(20);
    QVERIFY(counter.paints.value(first.first().data()) > 0);

    // Clearing a shown grid repaints the places its items leave, and
    // filling it anew lets the repaints go too.
    agenda.installEventFilter(&counter);
    counter.paints.clear();
    agenda.clear();
    QVERIFY(agenda.updatesEnabled());
    OrvaneTest::spinEventLoop(20);
    QVERIFY(counter.paints.value(&agenda) > 0);
    counter.paints.clear();
    const QList<AgendaItem::QPtr> second = fill(30, 3);
    OrvaneTest::spinEventLoop(20);
    for (const AgendaItem::QPtr &item : second) {
        QVERIFY(counter.paints.value(item.data()) > 0);
    }

    // A grid whose repaints its host holds back stays so after a fill.
    agenda.setUpdatesEnabled(false);
    fill(5, 7);
    QVERIFY(!agenda.updatesEnabled());
    agenda.setUpdatesEnabled(true);

    // So does one whose host holds them back amid a fill, nested or not.
    OrvaneTest::spinEventLoop(20);
    agenda.beginFill();
    agenda.beginFill();
    const AgendaItem::QPtr late =
        agenda.insertItem(makeEvent(QStringLiteral("late")), QDateTime(monday, QTime(10, 0)), 0, 90, 94, 1, 1, false);
    agenda.endFill();
    QVERIFY(!agenda.updatesEnabled());
    agenda.setUpdatesEnabled(false);
    agenda.endFill();
    QVERIFY(!agenda.updatesEnabled());
    QVERIFY(!late->updatesEnabled());
    late->installEventFilter(&counter);
    counter.paints.clear();
    agenda.setUpdatesEnabled(true);
    OrvaneTest::spinEventLoop(20);
    QVERIFY(late->updatesEnabled());
    QVERIFY(counter.paints.value(late.data()) > 0);
    // An item made under the hold repaints on its own afterwards.
    counter.paints.clear();
    second.first()->update();
    OrvaneTest::spinEventLoop(20);
    QVERIFY(counter.paints.value(second.first().data()) > 0);

    // Items put back in their places by the grid, which nothing shows anew
    // and the grid itself does not resize for, paint where they land.
    OrvaneTest::spinEventLoop(20);
    const QRect home = second.at(0)->geometry();
    second.at(0)->move(home.topLeft() + QPoint(20, 300));
    second.at(1)->move(second.at(1)->pos() + QPoint(20, 300));
    OrvaneTest::spinEventLoop(20);
    counter.paints.clear();
    QMetaObject::invokeMethod(&agenda, "resizeAllContents");
    OrvaneTest::spinEventLoop(20);
    QCOMPARE(second.at(0)->geometry(), home);
    QVERIFY(agenda.updatesEnabled());
    QVERIFY(counter.paints.value(&agenda) > 0);
    QVERIFY(counter.paints.value(second.at(0).data()) > 0);
    QVERIFY(counter.paints.value(second.at(1).data()) > 0);

    // A resize that moves every item lets the repaints go again as well.
    agenda.resize(350, 960);
    OrvaneTest::spinEventLoop(20);
    QVERIFY(agenda.updatesEnabled());
    for (const AgendaItem::QPtr &item : second) {
        QVERIFY(item->updatesEnabled());
    }
    const AgendaItem::QPtr &moved = second.first();
    const AgendaGeometry geometry(7, 96, 50.0, 10.0, false);
    const AgendaCells cells{0, 0, moved->cellYTop(), moved->cellYBottom()};
    QCOMPARE(
        moved->geometry(),
        geometry.subCellRect(cells, moved->subCell(), geometry.subCellWidth(cells, moved->subCells(), false), false));
}

void TestAgenda::fillOfAShownGridAsUserSeesIt_data()
{
    QTest::addColumn<bool>("pointerOnGrid");
    QTest::addColumn<bool>("focusOnGrid");
    QTest::addColumn<bool>("allDay");
    QTest::newRow("pointer and focus elsewhere") << false << false << false;
    QTest::newRow("focus on the grid") << false << true << false;
    QTest::newRow("pointer on the grid") << true << true << false;
    QTest::newRow("all-day, focus on the grid") << false << true << true;
    QTest::newRow("all-day, pointer on the grid") << true << false << true;
}

void TestAgenda::fillOfAShownGridAsUserSeesIt()
{
    QFETCH(bool, pointerOnGrid);
    QFETCH(bool, focusOnGrid);
    QFETCH(bool, allDay);
    StubView view;
    view.preferences()->setHourSize(10);
    // A grid in its scroll area in a window, as views hold it, with a
    // field beside it that can take the focus.
    struct Host {
        Host(StubView *view, bool allDay)
            : field(new QLineEdit(&window))
            , area(new AgendaScrollArea(allDay, view, true, &window))
        {
            auto *layout = new QVBoxLayout(&window);
            layout->addWidget(field);
            // An all-day row is as high as its lines ask, and grows with
            // them, as in a view.
            layout->addWidget(area, allDay ? 0 : 1);
            layout->addStretch(allDay ? 1 : 0);
            area->agenda()->changeColumns(7);
            area->agenda()->setDateList(week(7));
            window.resize(700, 600);
            window.show();
        }
        Agenda *agenda() const { return area->agenda(); }
        QWidget window;
        QLineEdit *field;
        AgendaScrollArea *area;
    };
    const QList<FillStep> steps = randomWeek(allDay ? 11 : 12, allDay ? 30 : 150, allDay);
    const auto fill = [&](Agenda *agenda) {
        agenda->beginFill();
        for (int i = 0; i < steps.size(); ++i) {
            const FillStep &step = steps.at(i);
            const auto event = makeEvent(QStringLiteral("step %1").arg(i));
            const QDateTime occurrence(monday.addDays(step.first), QTime(10, 0));
            if (allDay) {
                agenda->insertAllDayItem(event, occurrence, step.first, step.last, false);
            } else {
                agenda->insertItem(event, occurrence, step.first, step.top, step.bottom, 1, 1, false);
            }
        }
        agenda->endFill();
    };

    // The same fill with the pointer on the grid, where the grid stays in
    // view, for the places to compare with.
    Host reference(&view, allDay);
    QVERIFY(QTest::qWaitForWindowExposed(&reference.window));
    OrvaneTest::spinEventLoop(20);
    QTest::mouseMove(reference.agenda(), reference.agenda()->rect().center());
    QVERIFY(reference.agenda()->underMouse());
    fill(reference.agenda());
    OrvaneTest::spinEventLoop(20);

    Host host(&view, allDay);
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    host.window.activateWindow();
    OrvaneTest::spinEventLoop(20);
    Agenda *agenda = host.agenda();
    QWidget *focus = focusOnGrid ? static_cast<QWidget *>(agenda) : host.field;
    focus->setFocus();
    QWidget *under = pointerOnGrid ? static_cast<QWidget *>(agenda) : host.field;
    QTest::mouseMove(under, under->rect().center());
    OrvaneTest::spinEventLoop(20);
    QCOMPARE(QApplication::focusWidget(), focus);
    QCOMPARE(agenda->underMouse(), pointerOnGrid);
    const bool shownExplicitly = agenda->testAttribute(Qt::WA_WState_ExplicitShowHide);

    // What the grid, its items and the field get from the fill on.
    struct Watch : QObject {
        QHash<QObject *, QList<QEvent::Type>> events;
        QHash<QObject *, int> paints;
        bool eventFilter(QObject *object, QEvent *event) override
        {
            switch (event->type()) {
            case QEvent::Paint:
                ++paints[object];
                break;
            case QEvent::FocusIn:
            case QEvent::FocusOut:
            case QEvent::Enter:
            case QEvent::Leave:
            case QEvent::Show:
            case QEvent::Hide:
                events[object].append(event->type());
                break;
            default:
                break;
            }
            return false;
        }
    } watch;
    agenda->installEventFilter(&watch);
    host.field->installEventFilter(&watch);
    fill(agenda);

    // Shown, in focus and under the pointer as before, with nothing sent
    // that the user could tell. Out of view for the fill (a hide and a
    // show of the grid) only where the pointer is elsewhere.
    QVERIFY(agenda->isVisible());
    QVERIFY(agenda->updatesEnabled());
    QCOMPARE(agenda->testAttribute(Qt::WA_WState_ExplicitShowHide), shownExplicitly);
    QCOMPARE(QApplication::focusWidget(), focus);
    QCOMPARE(agenda->underMouse(), pointerOnGrid);
    QCOMPARE(watch.events.value(host.field), QList<QEvent::Type>());
    const QList<QEvent::Type> gridEvents = watch.events.value(agenda);
    for (const QEvent::Type type : {QEvent::FocusIn, QEvent::FocusOut, QEvent::Enter, QEvent::Leave}) {
        QVERIFY2(!gridEvents.contains(type), qPrintable(QString::number(int(type))));
    }
    QCOMPARE(gridEvents.contains(QEvent::Hide), !pointerOnGrid);

    // Every item left as Qt leaves a widget it shows itself, with no move
    // or resize still to come, where it stays.
    QWidget sibling(agenda);
    sibling.show();
    QHash<QObject *, QRect> placed;
    int items = 0;
    for (QObject *object : agenda->children()) {
        auto *item = qobject_cast<AgendaItem *>(object);
        if (!item) {
            continue;
        }
        ++items;
        QVERIFY(item->isVisible());
        QVERIFY(item->updatesEnabled());
        for (const Qt::WidgetAttribute attribute : {Qt::WA_DontShowOnScreen, Qt::WA_Mapped}) {
            QCOMPARE(item->testAttribute(attribute), sibling.testAttribute(attribute));
        }
        QVERIFY(!item->testAttribute(Qt::WA_PendingMoveEvent));
        QVERIFY(!item->testAttribute(Qt::WA_PendingResizeEvent));
        item->installEventFilter(&watch);
        placed.insert(item, item->geometry());
    }
    QCOMPARE(items, int(steps.size()));

    // Each where the grid that stayed in view put it, and the grid's one
    // repaint paints those in view.
    OrvaneTest::spinEventLoop(20);
    QCOMPARE(agenda->size(), reference.agenda()->size());
    QCOMPARE(layoutOf(*agenda, int(steps.size())), layoutOf(*reference.agenda(), int(steps.size())));
    for (auto at = placed.cbegin(); at != placed.cend(); ++at) {
        QCOMPARE(static_cast<QWidget *>(at.key())->geometry(), at.value());
    }
    QVERIFY(watch.paints.value(agenda) > 0);
    const QRect inView = agenda->visibleRegion().boundingRect();
    for (QObject *object : agenda->children()) {
        auto *item = qobject_cast<AgendaItem *>(object);
        if (item && inView.intersects(item->geometry())) {
            QVERIFY2(watch.paints.value(item) > 0, qPrintable(item->label()));
        }
    }
}

void TestAgenda::deferredDeletion()
{
    Grid grid;
    const auto event = makeEvent(QStringLiteral("meeting"));
    const AgendaItem::QPtr item =
        grid.agenda->insertItem(event, QDateTime(monday, QTime(10, 0)), 0, 40, 43, 1, 1, false);
    QVERIFY(grid.agenda->removeAgendaItem(item));
    // Still there, hidden, until the event loop runs; asking to remove the
    // same occurrence meanwhile does nothing.
    QVERIFY(item);
    QVERIFY(item->isHidden());
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Failed to remove")));
    grid.agenda->removeIncidence(event);
    QVERIFY(!grid.agenda->removeAgendaItem(item));
    OrvaneTest::spinEventLoop(10);
    QVERIFY(!item);
    QVERIFY(grid.agenda->agendaItems(event->uid()).isEmpty());

    // removeIncidence takes only the items of that instance.
    const auto other = makeEvent(QStringLiteral("other"));
    const AgendaItem::QPtr a = grid.agenda->insertItem(event, QDateTime(monday, QTime(10, 0)), 0, 40, 43, 1, 1, false);
    const AgendaItem::QPtr b = grid.agenda->insertItem(other, QDateTime(monday, QTime(10, 0)), 0, 40, 43, 1, 1, false);
    grid.agenda->removeIncidence(event);
    QVERIFY(a->isHidden());
    QVERIFY(!b->isHidden());
    QCOMPARE(b->subCells(), 1);
    QTest::ignoreMessage(QtWarningMsg, "Agenda::removeIncidence() incidence is invalid");
    grid.agenda->removeIncidence(Chronex::Incidence::Ptr());
}

void TestAgenda::queuedItemsStayRemoved()
{
    Grid grid;
    const AgendaItem::QPtr keep = grid.timed(QStringLiteral("keep"), 3, 40, 47);
    const AgendaItem::QPtr item = grid.timed(QStringLiteral("gone"), 3, 38, 45);
    QCOMPARE(keep->subCells(), 2);
    QVERIFY(grid.agenda->removeAgendaItem(item));
    QSignalSpy selected(grid.agenda.get(), &Agenda::incidenceSelected);

    // The item asks to be shown again, or the view selects it, before it
    // is deleted: neither brings it back.
    Q_EMIT item->showAgendaItem(item);
    QVERIFY(item->isHidden());
    QCOMPARE(keep->subCells(), 1);
    grid.agenda->selectItem(item);
    QCOMPARE(selected.count(), 0);
    QVERIFY(!item->isSelected());
    QVERIFY(!grid.agenda->selectedIncidence());
    QCOMPARE(grid.agenda->minContentsY().at(3), 40);

    OrvaneTest::spinEventLoop(10);
    QVERIFY(!item);
    QVERIFY(keep);
}

void TestAgenda::itemDeletedElsewhere()
{
    // An item deleted by someone else while on the grid (as a move does
    // once it has written an exception) is forgotten, not touched.
    Grid grid;
    const AgendaItem::QPtr a = grid.timed(QStringLiteral("a"), 1, 10, 20);
    AgendaItem::QPtr b = grid.timed(QStringLiteral("b"), 1, 10, 20);
    const QString uid = b->incidence()->uid();
    delete b.data();
    QVERIFY(!b);
    const AgendaItem::QPtr c = grid.timed(QStringLiteral("c"), 1, 12, 14);
    QCOMPARE(c->subCell(), 1);
    QVERIFY(a->conflictItems().contains(c));
    QVERIFY(grid.agenda->agendaItems(uid).isEmpty());
    QCOMPARE(grid.agenda->minContentsY().at(1), 10);
    QVERIFY(grid.agenda->removeAgendaItem(a));
    QCOMPARE(c->subCell(), 0);
    QCOMPARE(c->subCells(), 1);
    grid.agenda->selectIncidenceByUid(uid);
    QVERIFY(!grid.agenda->selectedIncidence());
}

void TestAgenda::multiDayInsertion()
{
    Grid grid;
    grid.agenda->setDateList(week(4));
    const auto event = makeEvent(QStringLiteral("Conference"));
    const QDateTime occurrence(monday.addDays(-1), QTime(10, 0));
    // Four days from the day before the first shown date: parts 2 to 4.
    grid.agenda->insertMultiItem(event, occurrence, -1, 2, 40, 20, false);
    AgendaItem::List parts = grid.agenda->agendaItems(event->uid());
    QCOMPARE(parts.size(), 3);
    std::sort(parts.begin(), parts.end(),
              [](const AgendaItem::QPtr &a, const AgendaItem::QPtr &b) { return a->cellXLeft() < b->cellXLeft(); });
    for (int i = 0; i < 3; ++i) {
        const AgendaItem::QPtr &part = parts.at(i);
        QCOMPARE(part->cellXLeft(), i);
        QCOMPARE(part->itemPos(), i + 2);
        QCOMPARE(part->itemCount(), 4);
        QCOMPARE(part->label(), QStringLiteral("(%1/4): Conference").arg(i + 2));
    }
    // The second day starts at midnight; the fourth ends at the event's end.
    QCOMPARE(parts.at(0)->cellYTop(), 0);
    QCOMPARE(parts.at(0)->cellYBottom(), 95);
    QCOMPARE(parts.at(2)->cellYTop(), 0);
    QCOMPARE(parts.at(2)->cellYBottom(), 20);

    // Chained 2 -> 3 -> 4; the first part has no first link, the last no last.
    QVERIFY(!parts.at(0)->firstMultiItem());
    QVERIFY(!parts.at(0)->prevMultiItem());
    QCOMPARE(parts.at(0)->nextMultiItem(), parts.at(1));
    QCOMPARE(parts.at(0)->lastMultiItem(), parts.at(2));
    QCOMPARE(parts.at(1)->firstMultiItem(), parts.at(0));
    QCOMPARE(parts.at(1)->prevMultiItem(), parts.at(0));
    QCOMPARE(parts.at(1)->nextMultiItem(), parts.at(2));
    QCOMPARE(parts.at(1)->lastMultiItem(), parts.at(2));
    QCOMPARE(parts.at(2)->firstMultiItem(), parts.at(0));
    QCOMPARE(parts.at(2)->prevMultiItem(), parts.at(1));
    QVERIFY(!parts.at(2)->nextMultiItem());
    QVERIFY(!parts.at(2)->lastMultiItem());

    // A chain that starts inside the shown days begins at its own row; one
    // reaching far beyond them makes parts only for the days shown.
    const auto trip = makeEvent(QStringLiteral("Trip"));
    grid.agenda->insertMultiItem(trip, QDateTime(monday.addDays(2), QTime(10, 0)), 2, 40, 40, 20, false);
    AgendaItem::List tripParts = grid.agenda->agendaItems(trip->uid());
    QCOMPARE(tripParts.size(), 2);
    std::sort(tripParts.begin(), tripParts.end(),
              [](const AgendaItem::QPtr &a, const AgendaItem::QPtr &b) { return a->cellXLeft() < b->cellXLeft(); });
    QCOMPARE(tripParts.at(0)->cellYTop(), 40);
    QCOMPARE(tripParts.at(0)->label(), QStringLiteral("(1/39): Trip"));
}

void TestAgenda::selectionByUid()
{
    Grid grid;
    const auto series = makeEvent(QStringLiteral("standup"));
    const auto other = makeEvent(QStringLiteral("lunch"));
    const AgendaItem::QPtr monday10 =
        grid.agenda->insertItem(series, QDateTime(monday, QTime(10, 0)), 0, 40, 43, 1, 1, false);
    const AgendaItem::QPtr wednesday10 =
        grid.agenda->insertItem(series, QDateTime(monday.addDays(2), QTime(10, 0)), 2, 40, 43, 1, 1, false);
    const AgendaItem::QPtr lunch =
        grid.agenda->insertItem(other, QDateTime(monday.addDays(2), QTime(12, 0)), 2, 48, 51, 1, 1, false);
    QSignalSpy selected(grid.agenda.get(), &Agenda::incidenceSelected);

    // Selecting one occurrence lights up every item of the incidence.
    grid.agenda->selectItem(wednesday10);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).value<Chronex::Incidence::Ptr>()->uid(), series->uid());
    QCOMPARE(selected.at(0).at(1).toDate(), monday.addDays(2));
    QVERIFY(monday10->isSelected());
    QVERIFY(wednesday10->isSelected());
    QVERIFY(!lunch->isSelected());
    QCOMPARE(grid.agenda->selectedIncidenceDate(), monday.addDays(2));

    // The same item again changes nothing.
    grid.agenda->selectItem(wednesday10);
    QCOMPARE(selected.count(), 1);

    // Deselecting unmarks them all without a signal and keeps the uid.
    grid.agenda->deselectItem();
    QCOMPARE(selected.count(), 1);
    QVERIFY(!monday10->isSelected());
    QVERIFY(!wednesday10->isSelected());
    QVERIFY(!grid.agenda->selectedIncidence());
    QCOMPARE(grid.agenda->lastSelectedItemUid(), series->uid());

    // By uid: the first item of that uid.
    grid.agenda->selectIncidenceByUid(series->uid());
    QCOMPARE(selected.count(), 2);
    QCOMPARE(selected.at(1).at(1).toDate(), monday);
    QVERIFY(monday10->isSelected());

    // Another incidence takes the selection over.
    grid.agenda->selectItem(lunch);
    QVERIFY(lunch->isSelected());
    QVERIFY(!monday10->isSelected());

    // Nothing selected: a null incidence and an invalid date.
    grid.agenda->selectItem(AgendaItem::QPtr());
    QCOMPARE(selected.count(), 4);
    QVERIFY(!selected.last().at(0).value<Chronex::Incidence::Ptr>());
    QVERIFY(!selected.last().at(1).toDate().isValid());

    // The last uid survives clearing, so a refill can select it again.
    grid.agenda->clear();
    QCOMPARE(grid.agenda->lastSelectedItemUid(), other->uid());
}

void TestAgenda::contentsExtremes()
{
    Grid grid;
    grid.agenda->setDateList(week(3));
    grid.timed(QStringLiteral("a"), 0, 10, 20);
    grid.timed(QStringLiteral("b"), 0, 30, 40);
    grid.timed(QStringLiteral("c"), 2, 50, 60);
    grid.timed(QStringLiteral("outside"), 5, 1, 95);
    QCOMPARE(grid.agenda->minContentsY(), (QList<int>{10, 96, 50}));
    QCOMPARE(grid.agenda->maxContentsY(), (QList<int>{40, 0, 60}));
}

void TestAgenda::visibleRows()
{
    StubView view;
    view.preferences()->setHourSize(10);
    AgendaScrollArea area(false, &view, true, nullptr);
    area.setFrameShape(QFrame::NoFrame);
    area.resize(400, 300);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    OrvaneTest::spinEventLoop(20);
    Agenda *agenda = area.agenda();
    QSignalSpy lower(agenda, &Agenda::lowerYChanged);
    QSignalSpy upper(agenda, &Agenda::upperYChanged);

    agenda->verticalScrollBar()->setValue(415);
    QCOMPARE(agenda->firstVisibleRow(), 41);
    QCOMPARE(agenda->lastVisibleRow(), 71);
    QCOMPARE(lower.last().at(0).toInt(), 41);
    QCOMPARE(upper.last().at(0).toInt(), 71);

    // Only changes are announced, unless the first row is forgotten.
    const qsizetype announced = lower.count();
    agenda->checkScrollBoundaries(416);
    QCOMPARE(lower.count(), announced);
    agenda->checkScrollBoundaries();
    QCOMPARE(lower.count(), announced + 1);

    agenda->setStartTime(QTime(8, 0));
    QCOMPARE(agenda->verticalScrollBar()->value(), 320);
    agenda->scrollDown();
    QCOMPARE(agenda->verticalScrollBar()->value(), 330);
    agenda->scrollUp();
    QCOMPARE(agenda->verticalScrollBar()->value(), 320);
}

void TestAgenda::columnsAndClear()
{
    Grid grid;
    const AgendaItem::QPtr a = grid.timed(QStringLiteral("a"), 1, 10, 20);
    const AgendaItem::QPtr b = grid.timed(QStringLiteral("b"), 1, 10, 20);
    QVERIFY(grid.agenda->removeAgendaItem(b));

    // 0 columns are refused: nothing changes.
    grid.agenda->changeColumns(0);
    QCOMPARE(grid.agenda->columns(), 7);
    QVERIFY(a);

    // Otherwise every item goes at once, also the one waiting for deletion,
    // and the columns are laid out anew.
    grid.agenda->changeColumns(5);
    QVERIFY(!a);
    QVERIFY(!b);
    QCOMPARE(grid.agenda->columns(), 5);
    QCOMPARE(grid.agenda->gridSpacingX(), 140.0);
    QCOMPARE(grid.agenda->columnWidth(4), 140);
    OrvaneTest::spinEventLoop(5);

    const AgendaItem::QPtr c = grid.timed(QStringLiteral("c"), 4, 10, 20);
    QCOMPARE(c->geometry(), QRect(560, 100, 140, 110));
    grid.agenda->clear();
    QVERIFY(!c);
}

void TestAgenda::resizeReplacesItems()
{
    Grid grid;
    const AgendaItem::QPtr a = grid.timed(QStringLiteral("a"), 3, 40, 43);
    const AgendaItem::QPtr b = grid.timed(QStringLiteral("b"), 3, 40, 43);
    grid.agenda->resize(1400, 960);
    OrvaneTest::spinEventLoop(10);
    QCOMPARE(a->geometry(), QRect(600, 400, 100, 40));
    QCOMPARE(b->geometry(), QRect(700, 400, 100, 40));
}

void TestAgenda::paintsWorkingHoursPastMidnight()
{
    StubView view;
    const QSharedPointer<Prefs> prefs = view.preferences();
    prefs->setHourSize(10);
    prefs->setUseSystemColor(false);
    prefs->setWorkingHoursStart(QDateTime(QDate(1752, 1, 1), QTime(22, 0)));
    prefs->setWorkingHoursEnd(QDateTime(QDate(1752, 1, 1), QTime(6, 0)));
    prefs->setWorkingHoursColor(QColor(255, 235, 154));
    prefs->setAgendaGridBackgroundColor(QColor(250, 250, 250));
    Agenda agenda(&view, nullptr, 3, 96, 10, true);
    agenda.setDateList(week(3));
    // Day before: works; dates 0 and 2 work; date 1 is a holiday.
    const QList<bool> mask{false, true, false, false};
    agenda.setHolidayMask(&mask);
    agenda.updateConfig();
    showSized(&agenda, QSize(300, 960));

    QImage image(agenda.size(), QImage::Format_RGB32);
    agenda.render(&image);
    const QRgb work = prefs->workingHoursColor().rgb();
    const QRgb free = prefs->agendaGridBackgroundColor().rgb();
    QCOMPARE(image.pixel(50, 110), work); // column 0 morning: the day before works
    QCOMPARE(image.pixel(50, 910), work); // column 0 evening
    QCOMPARE(image.pixel(150, 110), work); // column 1 morning belongs to date 0
    QCOMPARE(image.pixel(150, 910), free); // the holiday's evening
    QCOMPARE(image.pixel(250, 110), free); // the morning after the holiday
    QCOMPARE(image.pixel(250, 910), work);
    QCOMPARE(image.pixel(250, 510), free); // the day itself is outside working hours
}

void TestAgenda::paintsWithoutColumns()
{
    StubView view;
    const QList<bool> mask{false, false};
    for (const bool allDay : {false, true}) {
        std::unique_ptr<Agenda> agenda(allDay ? new Agenda(&view, nullptr, 0, true)
                                              : new Agenda(&view, nullptr, 0, 96, 10, true));
        agenda->setHolidayMask(&mask);
        agenda->setDateList(week(1));
        showSized(agenda.get(), QSize(300, allDay ? 0 : 960));
        QCOMPARE(agenda->gridSpacingX(), 0.0);
        QCOMPARE(agenda->contentsToGrid(QPoint(150, 15)).x(), 0);
        QImage image(300, 960, QImage::Format_RGB32);
        agenda->render(&image);
        agenda->resize(300, 24);
        agenda->render(&image);
    }
}

ORVANE_TEST_MAIN(TestAgenda, "Europe/Berlin", "en_US")

#include "test_agenda.moc"
