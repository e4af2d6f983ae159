/*
 * Drives a timeline view with mouse, context menu and help events and compares its chart with the
 * store behind it. A typical test puts entries into a Fixture's store and then calls open(), which
 * builds the view over the calendars present at that moment and lays it out. Results are read back
 * on two sides: as bars from the chart's item model and as events from the store. A drag is
 * written through the incidence changer and finishes later, so tests call settle() before they
 * compare the stored result. The chart is 800 scene units wide per day, and the drag distances and
 * expected positions rely on that.
 */
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeWidget>

#include "calendarutils.h"
#include "graphicsitem.h"
#include "graphicsview.h"
#include "recordingobserver.h"
#include "recurrence.h"
#include "skeinglobal.h"
#include "storefixture.h"
#include "testmain.h"
#include "timelinesubitem.h"
#include "timelineview.h"

using namespace Orvane;
using OrvaneTest::StoreFixture;

namespace {

const QDate monday(2024, 3, 4);
const QDate friday(2024, 3, 8);
const QDate sunday(2024, 3, 10);

// Gives local time. The dates used in these tests run from 1 to 24 March 2024, before the clocks
// change in Europe/Berlin on the 31st, so a day is 24 hours long and the pixel arithmetic holds.
QDateTime at(const QDate &date, int hour, int minute = 0)
{
    return QDateTime(date, QTime(hour, minute));
}

Skein::GraphicsView *chartOf(TimelineView &view)
{
    return view.findChild<Skein::GraphicsView *>();
}

// Gives null when the chart's model is of another class or not set. bars() then returns an empty
// list, but tests that call rowCount() on the result need the model to exist as soon as the view
// is constructed, even before showDates().
QStandardItemModel *modelOf(TimelineView &view)
{
    return qobject_cast<QStandardItemModel *>(chartOf(view)->model());
}

QTreeWidget *columnOf(TimelineView &view)
{
    return view.findChild<QTreeWidget *>();
}

// The bars of a chart row, in cell order.
QList<TimelineSubItem *> bars(TimelineView &view, int row)
{
    QList<TimelineSubItem *> result;
    QStandardItemModel *model = modelOf(view);
    // Bars start at column 1. An unset cell gives a null item, and the cast of null is null again,
    // so gaps are passed over. The model owns the items: once its rows are replaced, for instance
    // by showDates(), pointers from an earlier call dangle, so fetch the bars again after such a
    // change.
    for (int column = 1; model && column < model->columnCount(); ++column) {
        if (auto *bar = dynamic_cast<TimelineSubItem *>(model->item(row, column))) {
            result.append(bar);
        }
    }
    return result;
}

QList<QDateTime> starts(TimelineView &view, int row)
{
    QList<QDateTime> result;
    for (const TimelineSubItem *bar : bars(view, row)) {
        result.append(bar->startTime());
    }
    // Cell order need not be time order, for example when an exception has its own bar beside
    // those of its series. Sorting lets the tests write their expected lists from earliest to
    // latest.
    std::sort(result.begin(), result.end());
    return result;
}

// A viewport point on a bar, at a fraction of its width from its left.
QPoint pointOn(TimelineView &view, TimelineSubItem *bar, qreal fraction = 0.5)
{
    Skein::GraphicsView *chart = chartOf(view);
    const Skein::GraphicsItem *item = chart->graphicsItem(bar->index());
    Q_ASSERT(item);
    const QRectF r = item->rect();
    // Scroll before mapping, because mapFromScene() depends on the scroll position; a point worked
    // out earlier is off once the chart scrolls again. A bar from 10:00 to 12:00 on the first day
    // has its left edge at 333.3 and is 66.7 wide, so 0.98 lands 1.3 units inside the right edge
    // and 0.02 equally far inside the left one, where a drag stretches the bar instead of moving
    // it.
    chart->ensureVisible(r, 0, 0);
    return chart->mapFromScene(QPointF(r.left() + r.width() * fraction, r.center().y()));
}

// The distance is in viewport pixels, which the callers treat as scene units, so the chart must
// not be zoomed. On return the view has handled the release, but the write to the store may still
// be under way; call settle() before looking at what was stored.
void drag(TimelineView &view, const QPoint &from, int dx)
{
    QWidget *viewport = chartOf(view)->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, from + QPoint(dx, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(dx, 0));
}

void rightClick(TimelineView &view, const QPoint &pos)
{
    QWidget *viewport = chartOf(view)->viewport();
    // The event is sent straight to the viewport and handled before sendEvent() returns, so a
    // signal spy can be read right after this call. The view may be deleted by then, which is why
    // nothing here touches it afterwards.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &event);
}

constexpr int hourWidth = 800 / 24;

// A store with a calendar and a timeline over it, shown and laid out.
struct Fixture {
    Fixture()
    {
        collection = store.addCollection(QStringLiteral("Work"), Aurex::Collection::AllRights, QColor(Qt::blue));
    }
    // Without a valid collection in the second argument the entry goes into the "Work" collection
    // that the constructor made.
    Aurex::Item add(const Chronex::Incidence::Ptr &incidence, const Aurex::Collection &in = {})
    {
        return store.addIncidence(in.isValid() ? in : collection, incidence);
    }
    // Add the collections a test needs before calling this: the loop hands the view one calendar
    // for each collection the store has now. The Fixture keeps ownership of the view it returns,
    // and a further call replaces the earlier one.
    TimelineView *open(QDate start = monday, QDate end = sunday)
    {
        view = std::make_unique<TimelineView>();
        view->setModel(store.model());
        view->setIncidenceChanger(store.changer());
        for (const Aurex::Collection &c : store.model()->collections()) {
            view->addCalendar(store.calendar(c));
        }
        view->resize(1000, 400);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get())) {
            qWarning("the view was not shown");
        }
        view->showDates(start, end);
        // Lays the chart out here, so that pointOn(), which asserts that the bar has a graphics
        // item, can be used as soon as open() returns.
        chartOf(*view)->updateLayout();
        return view.get();
    }
    // Looks in the "Work" collection only; entries added to another collection are not found here.
    Chronex::Event::Ptr stored(const QString &uid) const { return store.calendar(collection)->event(uid); }

    StoreFixture store;
    Aurex::Collection collection;
    // Declared after the store so that it is destroyed first, while the model and calendars it was
    // given still exist.
    std::unique_ptr<TimelineView> view;
};

// The count is the number of occurrences including the first: a start on Monday with a count of 3
// gives Monday, Tuesday and Wednesday.
Chronex::Event::Ptr daily(const QString &summary, const QDateTime &start, const QDateTime &end, int count)
{
    auto event = StoreFixture::event(summary, start, end);
    event->recurrence()->setDaily(1);
    event->recurrence()->setDuration(count);
    return event;
}

} // namespace

// The class has no fields, so a slot can't depend on what another one left behind. A slot whose
// name ends in _data fills the table for the slot of the same name, which then runs once per row.
class TestTimelineView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsPerCalendar()
    {
        Fixture f;
        const Aurex::Collection home =
            f.store.addCollection(QStringLiteral("Home"), Aurex::Collection::AllRights, Qt::red);
        const Aurex::Collection club =
            f.store.addCollection(QStringLiteral("Club"), Aurex::Collection::AllRights, Qt::green);
        f.add(StoreFixture::event(QStringLiteral("w"), at(monday, 9), at(monday, 10)));
        f.add(StoreFixture::event(QStringLiteral("h"), at(monday, 9), at(monday, 10)), home);
        f.add(StoreFixture::event(QStringLiteral("c"), at(friday, 9), at(friday, 10)), club);
        TimelineView &view = *f.open();
        const QList<Aurex::CollectionCalendar::Ptr> calendars = view.calendars();
        QCOMPARE(calendars.size(), 3);
        QTreeWidget *column = columnOf(view);
        QCOMPARE(column->topLevelItemCount(), 3);
        QCOMPARE(modelOf(view)->rowCount(), 3);
        // Rows are compared with view.calendars() instead of the order of creation, so the test
        // only demands that column, chart and calendar list agree on one order.
        for (int i = 0; i < 3; ++i) {
            const Aurex::Collection collection = calendars[i]->collection();
            QCOMPARE(column->topLevelItem(i)->text(0), collection.displayName());
            const QList<TimelineSubItem *> row = bars(view, i);
            QCOMPARE(row.size(), 1);
            QCOMPARE(row.first()->data(Qt::DecorationRole).value<QColor>(),
                     f.store.collection(collection).displayName() == QLatin1String("Home")       ? QColor(Qt::red)
                         : f.store.collection(collection).displayName() == QLatin1String("Club") ? QColor(Qt::green)
                                                                                                 : QColor(Qt::blue));
            QCOMPARE(row.first()->incidence().parentCollection().id(), collection.id());
        }
        // A second showDates replaces every row; nothing stays behind.
        view.showDates(monday, sunday);
        QCOMPARE(modelOf(view)->rowCount(), 3);
        QCOMPARE(bars(view, 0).size() + bars(view, 1).size() + bars(view, 2).size(), 3);
        QCOMPARE(view.startDate(), monday);
        QCOMPARE(view.endDate(), sunday);
    }

    void barsPerOccurrence_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<int>("dailyCount");
        QTest::addColumn<QList<QDateTime>>("barStarts");
        const QDate range = monday;
        QTest::newRow("one timed event") << at(range, 9) << at(range, 10) << 0 << QList<QDateTime>{at(range, 9)};
        // A bar keeps its real start even when that lies before the range: it begins on Saturday
        // at 9:00 although the first day shown is Monday.
        QTest::newRow("from two days before to two days into the range")
            << at(range.addDays(-2), 9) << at(range.addDays(2), 10) << 0 << QList<QDateTime>{at(range.addDays(-2), 9)};
        QTest::newRow("after the range") << at(range.addDays(6), 9) << at(range.addDays(6), 10) << 0
                                         << QList<QDateTime>{};
        QTest::newRow("daily, five times")
            << at(range, 8) << at(range, 9) << 5
            << QList<QDateTime>{at(range, 8), at(range.addDays(1), 8), at(range.addDays(2), 8), at(range.addDays(3), 8),
                                at(range.addDays(4), 8)};
        // Ten occurrences run from the Friday before the range to the Sunday after it. Only the
        // five from Monday to Friday touch the range and get a bar.
        QTest::newRow("daily, across both ends of the range")
            << at(range.addDays(-3), 8) << at(range.addDays(-3), 9) << 10
            << QList<QDateTime>{at(range, 8), at(range.addDays(1), 8), at(range.addDays(2), 8), at(range.addDays(3), 8),
                                at(range.addDays(4), 8)};
        // A two-day occurrence that began the day before the range runs
        // into it: its bar is there too.
        QTest::newRow("daily two-day occurrences reaching in")
            << at(range.addDays(-2), 20) << at(range.addDays(-1), 20) << 3
            << QList<QDateTime>{at(range.addDays(-1), 20), at(range, 20)};
    }
    void barsPerOccurrence()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(int, dailyCount);
        QFETCH(QList<QDateTime>, barStarts);
        Fixture f;
        f.add(dailyCount ? daily(QStringLiteral("e"), start, end, dailyCount)
                         : StoreFixture::event(QStringLiteral("e"), start, end));
        TimelineView &view = *f.open(monday, friday);
        QCOMPARE(starts(view, 0), barStarts);
        // The length is compared with that of the entry itself, so a bar cut off at the edge of
        // the range would fail. The entry from Saturday 9:00 to Wednesday 10:00 has to keep its 97
        // hours.
        for (const TimelineSubItem *bar : bars(view, 0)) {
            QCOMPARE(bar->startTime().secsTo(bar->endTime()), start.secsTo(end));
        }
    }

    void exceptionStandsInForItsOccurrence()
    {
        Fixture f;
        const Aurex::Item series = f.add(daily(QStringLiteral("d"), at(monday, 8), at(monday, 9), 3));
        // The exception is tied to the occurrence by its original time, Tuesday 8:00, and only
        // then moved to 14:00. The series must leave out its own Tuesday bar, or there would be
        // four starts instead of three.
        auto exception = Chronex::Calendar::createException(series.payload(), at(monday.addDays(1), 8));
        exception->setDtStart(at(monday.addDays(1), 14));
        exception.dynamicCast<Chronex::Event>()->setDtEnd(at(monday.addDays(1), 15));
        const Aurex::Item moved = f.add(exception);
        TimelineView &view = *f.open();
        QCOMPARE(starts(view, 0),
                 (QList<QDateTime>{at(monday, 8), at(monday.addDays(1), 14), at(monday.addDays(2), 8)}));
        int ofException = 0;
        for (const TimelineSubItem *bar : bars(view, 0)) {
            // Adds one for each bar that belongs to the exception's own item, which shows that the
            // 14:00 bar comes from it and not from the series.
            ofException += bar->incidence().id() == moved.id();
        }
        QCOMPARE(ofException, 1);
    }

    void allDayBars()
    {
        Fixture f;
        f.add(StoreFixture::allDayEvent(QStringLiteral("a"), monday.addDays(1), monday.addDays(2)));
        TimelineView &view = *f.open();
        const QList<TimelineSubItem *> row = bars(view, 0);
        QCOMPARE(row.size(), 1);
        QCOMPARE(row.first()->startTime(), at(monday.addDays(1), 0));
        // The event's last day, Wednesday, is inclusive, while a bar's end is exclusive. The bar
        // therefore ends on Thursday at 0:00, three days after Monday.
        QCOMPARE(row.first()->endTime(), at(monday.addDays(3), 0));
    }

    void invalidDates_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::newRow("invalid start") << QDate() << sunday;
        QTest::newRow("invalid end") << monday << QDate();
        QTest::newRow("both invalid") << QDate() << QDate();
        QTest::newRow("end before start") << sunday << monday;
    }
    void invalidDates()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        Fixture f;
        f.add(StoreFixture::event(QStringLiteral("e"), at(monday, 9), at(monday, 10)));
        // Valid dates come first, so there is a row to lose. An unusable range must clear both the
        // chart and the column, and neither updateView() nor a reported change may fill them again
        // from the old range.
        TimelineView &view = *f.open();
        QCOMPARE(modelOf(view)->rowCount(), 1);
        view.showDates(start, end);
        QCOMPARE(modelOf(view)->rowCount(), 0);
        QCOMPARE(columnOf(view)->topLevelItemCount(), 0);
        view.updateView();
        QCOMPARE(modelOf(view)->rowCount(), 0);
        const Aurex::Item item = f.store.calendar(f.collection)->items().first();
        view.changeIncidenceDisplay(item, 1);
        QCOMPARE(modelOf(view)->rowCount(), 0);
    }

    void updateViewBeforeShowDates()
    {
        Fixture f;
        // Built by hand because open() would call showDates(). With no range set, updateView() has
        // to leave the chart empty and the start date invalid.
        TimelineView view;
        view.addCalendar(f.store.calendar(f.collection));
        view.updateView();
        QCOMPARE(modelOf(view)->rowCount(), 0);
        QVERIFY(!view.startDate().isValid());
    }

    void dragWritesOnce_data()
    {
        QTest::addColumn<qreal>("where");
        QTest::addColumn<int>("dx");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        // The original bar runs from 10:00 to 12:00. Grabbed in the middle, both ends shift;
        // grabbed near an edge, only that end moves and the other one keeps its time.
        QTest::newRow("move an hour later") << 0.5 << hourWidth << at(monday, 11) << at(monday, 13);
        QTest::newRow("stretch the end by an hour") << 0.98 << hourWidth << at(monday, 10) << at(monday, 13);
        QTest::newRow("pull the start an hour earlier") << 0.02 << -hourWidth << at(monday, 9) << at(monday, 12);
    }
    void dragWritesOnce()
    {
        QFETCH(qreal, where);
        QFETCH(int, dx);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        Fixture f;
        const Aurex::Item item = f.add(StoreFixture::event(QStringLiteral("e"), at(monday, 10), at(monday, 12)));
        const QString uid = item.payload()->uid();
        TimelineView &view = *f.open();
        const Aurex::CollectionCalendar::Ptr calendar = f.store.calendar(f.collection);
        OrvaneTest::RecordingObserver observer(calendar.data());
        QSignalSpy modified(f.store.changer(), &Aurex::IncidenceChanger::modifyFinished);
        // Fetched before the drag to keep hold of the object the store has at this point. If the
        // view edited it in place, its start would change before the write had gone through.
        const Chronex::Incidence::Ptr shared = f.stored(uid);

        drag(view, pointOn(view, bars(view, 0).first(), where), dx);
        // Until the store has it, the shared incidence is as stored.
        QCOMPARE(shared->dtStart(), at(monday, 10));
        QVERIFY(f.store.settle());
        // One drag must give one modification and one "changed" notice, not one for each mouse
        // event or each end of the bar.
        QCOMPARE(modified.size(), 1);
        QCOMPARE(observer.events, QStringList{QStringLiteral("changed e")});
        QCOMPARE(f.stored(uid)->dtStart(), start);
        QCOMPARE(f.stored(uid)->dtEnd(), end);
        QCOMPARE(starts(view, 0), QList<QDateTime>{start});
        QCOMPARE(bars(view, 0).first()->endTime(), end);

        // What the host does next: the store's version replaces the bars.
        view.changeIncidenceDisplay(f.store.model()->item(item.id()), 1);
        QCOMPARE(starts(view, 0), QList<QDateTime>{start});
        // And it was written to the file: a reopened store has it.
        f.view.reset();
        // The view is destroyed before this because it works on the store's model and calendars.
        f.store.reopen();
        QCOMPARE(f.store.calendar(f.collection)->event(uid)->dtStart(), start);
    }

    void dragMovesTheSeries()
    {
        Fixture f;
        const Aurex::Item item = f.add(daily(QStringLiteral("d"), at(monday, 8), at(monday, 9), 3));
        TimelineView &view = *f.open();
        QSignalSpy modified(f.store.changer(), &Aurex::IncidenceChanger::modifyFinished);
        // The middle occurrence, an hour later: every occurrence follows.
        TimelineSubItem *tuesday = nullptr;
        // Picked by date, since the position of a bar in the list says nothing certain about its
        // day.
        for (TimelineSubItem *bar : bars(view, 0)) {
            if (bar->startTime().date() == monday.addDays(1)) {
                tuesday = bar;
            }
        }
        QVERIFY(tuesday);
        // The dragged bar is Tuesday's, but the shift of one hour applies to the start of the
        // series: Monday 8:00 becomes 9:00, and the other occurrences follow from the recurrence.
        drag(view, pointOn(view, tuesday), hourWidth);
        QVERIFY(f.store.settle());
        QCOMPARE(modified.size(), 1);
        QCOMPARE(starts(view, 0),
                 (QList<QDateTime>{at(monday, 9), at(monday.addDays(1), 9), at(monday.addDays(2), 9)}));
        QCOMPARE(f.stored(item.payload()->uid())->dtStart(), at(monday, 9));
        // A second drag starts from where the first left the bars.
        drag(view, pointOn(view, bars(view, 0).first()), hourWidth);
        QVERIFY(f.store.settle());
        QCOMPARE(f.stored(item.payload()->uid())->dtStart(), at(monday, 10));
    }

    void allDayMoveByWholeDays()
    {
        Fixture f;
        const Aurex::Item item = f.add(StoreFixture::allDayEvent(QStringLiteral("a"), monday, monday));
        TimelineView &view = *f.open();
        // 800 units are one whole day. The stored event stays all-day and moves from Monday to
        // Tuesday, with its inclusive end on that same day.
        drag(view, pointOn(view, bars(view, 0).first()), 800);
        QVERIFY(f.store.settle());
        const Chronex::Event::Ptr stored = f.stored(item.payload()->uid());
        QVERIFY(stored->allDay());
        QCOMPARE(stored->dtStart().date(), monday.addDays(1));
        QCOMPARE(stored->dtEnd().date(), monday.addDays(1));
        QCOMPARE(starts(view, 0), QList<QDateTime>{at(monday.addDays(1), 0)});
    }

    void refusedWritePutsTheBarBack()
    {
        Fixture f;
        const Aurex::Item item = f.add(StoreFixture::event(QStringLiteral("e"), at(monday, 10), at(monday, 12)));
        TimelineView &view = *f.open();
        // The calendar stops taking changes after the bars were made.
        f.store.setRights(f.collection, Aurex::Collection::ReadOnly);
        QSignalSpy modified(f.store.changer(), &Aurex::IncidenceChanger::modifyFinished);
        drag(view, pointOn(view, bars(view, 0).first()), 2 * hourWidth);
        QVERIFY(f.store.settle());
        QCOMPARE(modified.size(), 0);
        QCOMPARE(starts(view, 0), QList<QDateTime>{at(monday, 10)});
        QCOMPARE(bars(view, 0).first()->endTime(), at(monday, 12));
        OrvaneTest::spinEventLoop();
        // The model's times alone don't prove that the bar was drawn back in place, so its
        // position is checked as well, after the event loop had a chance to update the layout:
        // 10:00 is 800 * 10 / 24, or 333.3 units from the left.
        QCOMPARE(chartOf(view)->graphicsItem(bars(view, 0).first()->index())->rect().left(), 800.0 * 10 / 24);
        QCOMPARE(f.stored(item.payload()->uid())->dtStart(), at(monday, 10));
        // Bars made now cannot be dragged at all.
        view.showDates(monday, sunday);
        // The flags are compared as a whole, so a bar of a read-only calendar may be selectable
        // but have no other flag, such as the one for dragging.
        QCOMPARE(bars(view, 0).first()->flags(), Qt::ItemIsSelectable);
    }

    void contextMenuSelection()
    {
        Fixture f;
        const Aurex::Item a = f.add(StoreFixture::event(QStringLiteral("a"), at(monday, 10), at(monday, 12)));
        const Aurex::Item b = f.add(StoreFixture::event(QStringLiteral("b"), at(monday, 14), at(monday, 16)));
        TimelineView &view = *f.open();
        QSignalSpy popup(&view, &TimelineView::showIncidencePopupSignal);
        QSignalSpy newEvent(&view, &TimelineView::showNewEventPopupSignal);
        // Looks through the current bars on each call, so it stays valid if the view rebuilds them
        // between clicks.
        auto barOf = [&](const Aurex::Item &item) {
            for (TimelineSubItem *bar : bars(view, 0)) {
                if (bar->incidence().id() == item.id()) {
                    return bar;
                }
            }
            // The cast is needed because both return statements of the lambda must have the same
            // type for it to be deduced.
            return static_cast<TimelineSubItem *>(nullptr);
        };
        rightClick(view, pointOn(view, barOf(a)));
        // The second right-click must replace the selection, not add to it. The popup signal
        // carries the calendar, the item and the date, in that order.
        rightClick(view, pointOn(view, barOf(b)));
        QCOMPARE(view.selectedIncidences(), Aurex::Item::List{b});
        QCOMPARE(popup.size(), 2);
        QCOMPARE(popup.last().at(1).value<Aurex::Item>().id(), b.id());
        QCOMPARE(popup.last().at(2).toDate(), monday);
        QCOMPARE(popup.last().at(0).value<Aurex::CollectionCalendar::Ptr>(), view.calendars().first());
        // 20:00 lies at 666.7 units, past the end of the later bar at 533.3, so this hits empty
        // chart. The selection is cleared and the popup for a new event is asked for instead.
        rightClick(view, chartOf(view)->mapFromScene(QPointF(800.0 * 20 / 24, 5)));
        QVERIFY(view.selectedIncidences().isEmpty());
        QCOMPARE(newEvent.size(), 1);
        QVERIFY(view.selectedIncidenceDates().isEmpty());
        QCOMPARE(view.currentDateCount(), 0);
    }

    void clickSelectsAndDoubleClickShows()
    {
        Fixture f;
        const Aurex::Item a = f.add(StoreFixture::event(QStringLiteral("a"), at(monday, 10), at(monday, 12)));
        TimelineView &view = *f.open();
        QSignalSpy selected(&view, &EventView::incidenceSelected);
        QSignalSpy edit(&view, &EventView::editIncidenceSignal);
        const QPoint pos = pointOn(view, bars(view, 0).first());
        QTest::mouseClick(chartOf(view)->viewport(), Qt::LeftButton, {}, pos);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().at(0).value<Aurex::Item>().id(), a.id());
        QCOMPARE(selected.first().at(1).toDate(), monday);
        QTest::mouseDClick(chartOf(view)->viewport(), Qt::LeftButton, {}, pos);
        QCOMPARE(edit.size(), 1);
    }

    void hostDeletesOrRefillsFromASignal_data()
    {
        // 0 stands for a right-click on a bar, 1 for a right-click on empty chart and 2 for a
        // double-click on a bar.
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("deleteView");
        QTest::newRow("popup, delete") << 0 << true;
        QTest::newRow("popup, refill") << 0 << false;
        QTest::newRow("new event popup, delete") << 1 << true;
        QTest::newRow("activation, delete") << 2 << true;
        QTest::newRow("activation, refill") << 2 << false;
    }
    void hostDeletesOrRefillsFromASignal()
    {
        QFETCH(int, signal);
        QFETCH(bool, deleteView);
        Fixture f;
        f.add(StoreFixture::event(QStringLiteral("a"), at(monday, 10), at(monday, 12)));
        f.open();
        TimelineView *view = f.view.get();
        // Runs while the view is still inside the handler that emitted the signal. The view must
        // not touch its own members or old bars after emitting, because they may be gone or
        // replaced by then.
        auto act = [&] {
            if (deleteView) {
                f.view.reset();
            } else {
                view->showDates(monday, friday);
            }
        };
        connect(view, &TimelineView::showIncidencePopupSignal, this, act);
        connect(view, &TimelineView::showNewEventPopupSignal, this, act);
        connect(view, &EventView::incidenceSelected, this, act);
        // Taken before the action, since the bar it is computed from may not survive it. The point
        // (5, 5) is empty chart, as the bar only starts at 333.3 units.
        const QPoint pos = signal == 1 ? QPoint(5, 5) : pointOn(*view, bars(*view, 0).first());
        QPointer<QWidget> viewport = chartOf(*view)->viewport();
        if (signal == 2) {
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, pos);
        } else {
            rightClick(*view, pos);
        }
        // Lets deferred work run too, so that something the view queued before it was deleted or
        // refilled would show up here.
        OrvaneTest::spinEventLoop();
        QCOMPARE(bool(f.view), !deleteView);
        if (!deleteView) {
            QCOMPARE(bars(*view, 0).size(), 1);
        }
    }

    void hostReportsChanges()
    {
        Fixture f;
        const Aurex::Collection other = f.store.addCollection(QStringLiteral("Other"));
        const Aurex::Item item = f.add(StoreFixture::event(QStringLiteral("e"), at(monday, 10), at(monday, 12)));
        TimelineView &view = *f.open();
        QCOMPARE(bars(view, 0).size(), 1);

        // Modified through the changer: the store hands a new object.
        auto copy = item.payload()->clone();
        copy->setDtStart(at(monday.addDays(1), 10));
        copy.dynamicCast<Chronex::Event>()->setDtEnd(at(monday.addDays(1), 11));
        Aurex::Item changed = item;
        changed.setPayload(copy);
        QVERIFY(f.store.changer()->modifyIncidence(changed) >= 0);
        QVERIFY(f.store.settle());
        view.changeIncidenceDisplay(f.store.model()->item(item.id()), 1);
        QCOMPARE(starts(view, 0), QList<QDateTime>{at(monday.addDays(1), 10)});

        // Created.
        const Aurex::Item added = f.add(StoreFixture::event(QStringLiteral("n"), at(friday, 9), at(friday, 10)));
        // The second argument tells what happened: 0 for created, 1 for modified, 2 for deleted.
        // Reporting the same creation twice must not double the bar.
        view.changeIncidenceDisplay(added, 0);
        QCOMPARE(bars(view, 0).size(), 2);
        view.changeIncidenceDisplay(added, 0);
        QCOMPARE(bars(view, 0).size(), 2);

        // Deleted.
        view.changeIncidenceDisplay(added, 2);
        QCOMPARE(starts(view, 0), QList<QDateTime>{at(monday.addDays(1), 10)});

        // Of a calendar the view does not hold: ignored.
        view.removeCalendar(f.store.calendar(other));
        const Aurex::Item elsewhere =
            f.add(StoreFixture::event(QStringLiteral("x"), at(monday, 9), at(monday, 10)), other);
        const int rowsBefore = modelOf(view)->rowCount();
        view.changeIncidenceDisplay(elsewhere, 0);
        QCOMPARE(modelOf(view)->rowCount(), rowsBefore);

        // Any other change type rebuilds the chart from the store, which
        // still holds the entry whose bars were taken away.
        f.add(StoreFixture::event(QStringLiteral("u"), at(friday, 9), at(friday, 10)));
        view.changeIncidenceDisplay(item, 7);
        // The three are the moved "e", "n", which was only taken off the chart and never out of
        // the store, and the new "u".
        QCOMPARE(bars(view, 0).size(), 3);
    }

    void toolTipWhenAskedFor()
    {
        Fixture f;
        auto event = StoreFixture::event(QStringLiteral("<i>plan</i>"), at(monday, 10), at(monday, 12));
        f.add(event);
        TimelineView &view = *f.open();
        TimelineSubItem *bar = bars(view, 0).first();
        // The tip is made on demand: the role is empty until a help event arrives over the bar.
        // The summary holds markup on purpose and must come out escaped, so that it shows as text.
        QVERIFY(!bar->data(Qt::ToolTipRole).isValid());
        const QPoint pos = pointOn(view, bar);
        QWidget *viewport = chartOf(view)->viewport();
        QHelpEvent help(QEvent::ToolTip, pos, viewport->mapToGlobal(pos));
        QApplication::sendEvent(viewport, &help);
        const QString tip = bar->data(Qt::ToolTipRole).toString();
        QVERIFY(tip.contains(QLatin1String("&lt;i&gt;plan&lt;/i&gt;")));
        QVERIFY(tip.contains(QLatin1String("Work")));
        // The tool tip is no move.
        QCOMPARE(bar->startTime(), at(monday, 10));
        // Storing the tip changes the bar's data, which must not be taken for a drag and written
        // to the store.
        QVERIFY(!f.store.changer()->hasPendingResults());
    }

    void durationHint_data()
    {
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QDateTime>("newEnd");
        QTest::addColumn<bool>("newAllDay");
        const QDateTime start = at(monday, 10);
        // A missing end, or one equal to the start, becomes two hours after the start, here 12:00.
        // A usable end is kept, and the all-day flag is cleared. The result is true when an
        // argument was changed, so only the last row gives false.
        QTest::newRow("no end") << QDateTime() << true << true << at(monday, 12) << false;
        QTest::newRow("end at the start") << start << false << true << at(monday, 12) << false;
        QTest::newRow("end, all-day") << at(monday, 15) << true << true << at(monday, 15) << false;
        QTest::newRow("end, timed") << at(monday, 15) << false << false << at(monday, 15) << false;
    }
    void durationHint()
    {
        QFETCH(QDateTime, end);
        QFETCH(bool, allDay);
        QFETCH(bool, result);
        QFETCH(QDateTime, newEnd);
        QFETCH(bool, newAllDay);
        TimelineView view;
        QDateTime start = at(monday, 10);
        QCOMPARE(view.eventDurationHint(start, end, allDay), result);
        // The hint may rewrite the end and the all-day flag, which it takes by reference, but has
        // to leave the start alone.
        QCOMPARE(start, at(monday, 10));
        QCOMPARE(end, newEnd);
        QCOMPARE(allDay, newAllDay);
    }

    void longRangeScrollsToItsEnd()
    {
        Fixture f;
        f.add(StoreFixture::event(QStringLiteral("late"), at(monday.addDays(20), 10), at(monday.addDays(20), 12)));
        TimelineView &view = *f.open(monday, monday.addDays(20));
        Skein::GraphicsView *chart = chartOf(view);
        // Both end dates count, so 20 days after Monday makes 21 days or 16800 units. The bar on
        // the last day ends at 16400 and must lie within the scene to be reachable by scrolling.
        QCOMPARE(chart->sceneRect().width(), 21 * 800.0);
        const Skein::GraphicsItem *item = chart->graphicsItem(bars(view, 0).first()->index());
        QVERIFY(item);
        QVERIFY(item->rect().right() <= chart->sceneRect().right());
    }
};

ORVANE_TEST_MAIN(TestTimelineView, "Europe/Berlin", "en_US")

#include "test_timelineview.moc"
