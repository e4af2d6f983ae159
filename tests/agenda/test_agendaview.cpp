/*
 * Tests an agenda view through its two grids, timed and all-day: which cells occurrences land in,
 * how calendar changes are followed, and what is written back when an item moves. HostSetup puts
 * the view on a plain calendar, StoreSetup on a storage collection with a changer; the tests then
 * look items up by UID with liveItems() and compare their cells. Columns count days from the first
 * shown date and rows are quarter hours, so row 40 is 10:00. Storage writes and queued refills
 * finish later, so settle() or spinEventLoop() has to run before such results are read.
 */
#include "agenda.h"
#include "agendaitem.h"
#include "agendaview.h"
#include "agendaviewinternal_p.h"
#include "agendaviewrules.h"
#include "viewcalendar.h"

#include "prefs.h"

#include "calendar.h"
#include "calendarutils.h"
#include "talcalprefs.h"
#include "talclock.h"

#include "hostcalendar.h"
#include "recordingview.h"
#include "storefixture.h"
#include "testmain.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>

using namespace Orvane;
using AgendaTest::HostCalendar;
using AgendaTest::RecordingView;
using OrvaneTest::StoreFixture;

namespace {

// Expected columns count from this date in a week that starts on it: Monday is 0, Wednesday 2,
// Friday 4, Sunday 6. Another date would break the weekday names used below and the holiday test,
// which relies on Ascension Day falling in this week.
const QDate kMonday(2024, 5, 6);
// The fixed "now": Wednesday of that week.
const QDateTime kNow(QDate(2024, 5, 8), QTime(9, 30));

// Builds a local time, which is why the write-back tests convert stored times with toLocalTime()
// before comparing. In rows it is hour * 4 + minute / 15, so 14:30 belongs to row 58.
QDateTime at(const QDate &date, int hour, int minute = 0)
{
    return QDateTime(date, QTime(hour, minute));
}

// Selects the notification that ReportingCalendar::report() sends to the observers.
enum class Kind { Added, Changed, Deleted };

// A calendar that reports whatever it is told to, as a broken one might.
class ReportingCalendar : public Chronex::Calendar
{
public:
    // Hands the incidence on unchecked and without storing it in the calendar, so a null pointer
    // or an incidence with an empty UID reaches the observers exactly as given.
    void report(Kind kind, const Chronex::Incidence::Ptr &incidence)
    {
        // The switch has no default, so a compiler that warns about unhandled enumerators can
        // point here when Kind grows.
        switch (kind) {
        case Kind::Added:
            notifyIncidenceAdded(incidence);
            break;
        case Kind::Changed:
            notifyIncidenceChanged(incidence);
            break;
        case Kind::Deleted:
            notifyIncidenceDeleted(incidence);
            break;
        }
    }
};

// Both edges are inclusive. An event from 22:00 to 00:00 has top 88 (22 * 4) and bottom 95 (24 * 4
// - 1), and an item within one day has left equal to right.
struct Cells {
    int left;
    int right;
    int top;
    int bottom;
};

// Takes a copy, so the values stay usable if the view replaces the item later. The pointer is
// dereferenced without a check: callers first make sure that the lookup found something.
Cells cellsOf(const AgendaItem::QPtr &item)
{
    return Cells{item->cellXLeft(), item->cellXRight(), item->cellYTop(), item->cellYBottom()};
}

// Drops null entries from what the grid returns, so that size() counts only items that still
// exist. Exceptions share the UID of their series and are therefore in the result too. An empty
// result is valid, and value(0) on it yields a null pointer.
AgendaItem::List liveItems(const Agenda *grid, const QString &uid)
{
    AgendaItem::List live;
    for (const AgendaItem::QPtr &item : grid->agendaItems(uid)) {
        if (item) {
            live.append(item);
        }
    }
    return live;
}

} // namespace

// Lets placementRows_data() use incidence pointers as a test data column, since QTest keeps column
// values by metatype.
Q_DECLARE_METATYPE(Chronex::Incidence::Ptr)

class TestAgendaView : public QObject
{
    Q_OBJECT

    // A week view on a host calendar.
    struct HostSetup {
        // Declared before the view and so destroyed after it, because members go in reverse order
        // of declaration.
        Chronex::Calendar::Ptr calendar = Chronex::Calendar::Ptr::create();
        std::unique_ptr<RecordingView> view;
        // The end date handed to the view is inclusive, hence the minus one: 7 days from Monday
        // end on Sunday, not on the next Monday. No changer is set here, which
        // noChangerWritesNothing() depends on.
        HostSetup(const QDate &first = kMonday, int days = 7)
            : view(std::make_unique<RecordingView>(first, first.addDays(days - 1), true, false))
        {
            view->addCalendar(ViewCalendar::Ptr(new HostCalendar(calendar)));
        }
        // Added after the calendar: the observer places it.
        Chronex::Incidence::Ptr add(const Chronex::Incidence::Ptr &incidence)
        {
            // The same pointer is returned so that a test can create an incidence, add it and keep
            // it in one statement. Recurrence has to be set up before this call if the view is to
            // place the whole series at once.
            calendar->addIncidence(incidence);
            return incidence;
        }
    };

    // A week view on a storage collection, with the changer.
    struct StoreSetup {
        // Comes first so that it is destroyed last: the view below works with the model and the
        // changer obtained from this fixture.
        StoreFixture store;
        Aurex::Collection collection;
        Aurex::CollectionCalendar::Ptr calendar;
        std::unique_ptr<AgendaView> view;
        // Restricted rights give a collection that accepts new items but refuses changes, as
        // refusedWriteShowsWhatIsStored() needs.
        explicit StoreSetup(Aurex::Collection::Rights rights = Aurex::Collection::AllRights)
        {
            // The order follows the dependencies: the calendar is made from the collection, and
            // the view gets its model and changer before the calendar is added to it.
            collection = store.addCollection(QStringLiteral("Work"), rights);
            calendar = store.calendar(collection);
            view = std::make_unique<AgendaView>(kMonday, kMonday.addDays(6), true, false);
            view->setModel(store.model());
            view->setIncidenceChanger(store.changer());
            view->addCalendar(calendar);
        }
        Chronex::Incidence::Ptr add(const Chronex::Incidence::Ptr &incidence)
        {
            // The store is settled first, so that the new item has arrived, and then the event
            // loop runs for what the view has queued. The incidence returned comes from the stored
            // item; tests go on with that one rather than with the argument.
            const Aurex::Item item = store.addIncidence(collection, incidence);
            store.settle();
            OrvaneTest::spinEventLoop();
            return Aurex::CalendarUtils::incidence(item);
        }
        // Looks the incidence up by UID on each call. After a modification this gives the current
        // version, whereas a pointer kept from add() may still show the old times.
        Chronex::Incidence::Ptr stored(const QString &uid) const { return calendar->incidence(uid); }
        void settle()
        {
            // Same order as in add(): the storage has to finish before the event loop can deliver
            // what the view queued in response.
            store.settle();
            OrvaneTest::spinEventLoop();
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        // Makes Wednesday 09:30 the present for the whole run. Without it the overdue to-dos, the
        // fallback to today's date and the to-dos that must lie in the future would depend on the
        // day the tests are run.
        TalClock::setFixed(kNow);
        // Queued signals and QSignalSpy need the type registered in order to carry item arguments;
        // droppedSelection() reads such an argument back.
        qRegisterMetaType<Aurex::Item>();
    }

    void init()
    {
        // These preferences are a singleton shared by all tests, so what one test sets would leak
        // into the next; holidayMask() does set a region. The two hours are the duration that
        // eventDurationHint() expects, as in 10:00 becoming 12:00.
        Brisco::TalCalPrefs::instance()->setHolidayRegions({});
        Brisco::TalCalPrefs::instance()->setDefaultDuration(QTime(2, 0));
    }

    // --- change flags ------------------------------------------------------------

    void changeFlags()
    {
        // Built by hand instead of through HostSetup, because the flags have to be read before any
        // calendar is added.
        RecordingView view(kMonday, kMonday.addDays(6), true, false);
        QCOMPARE(view.changes().toInt(), int(EventView::DatesChangedFlag));

        // The first calendar brings the dates with it, later ones only themselves.
        auto calendar = Chronex::Calendar::Ptr::create();
        view.addCalendar(ViewCalendar::Ptr(new HostCalendar(calendar)));
        // 40 is the 32 recorded for a later calendar plus 8 for the dates; the 0 after it shows
        // that the refill ran and cleared the flags. Only the first two entries are compared, so
        // further recordings do not matter.
        QCOMPARE(view.recorded.mid(0, 2), (QList<int>{40, 0}));
        QCOMPARE(view.changes().toInt(), 0);
        QCOMPARE(AgendaViewInternal::of(&view)->agenda()->columns(), 7);
        // Emptied so that the next comparison starts with what the second calendar causes.
        view.recorded.clear();
        view.addCalendar(ViewCalendar::Ptr(new HostCalendar(Chronex::Calendar::Ptr::create())));
        QCOMPARE(view.recorded.mid(0, 2), (QList<int>{32, 0}));

        // The flags are replaced, not combined; from 0 a refill is queued.
        calendar->addIncidence(StoreFixture::event(QStringLiteral("a"), at(kMonday, 9), at(kMonday, 10)));
        // Neither call refills at once, so the second one still finds the first flag pending and
        // overwrites it. The flags drop to 0 only after the event loop has run.
        view.setChanges(EventView::ConfigChangedFlag);
        view.setChanges(EventView::IncidencesEditedFlag);
        QCOMPARE(view.changes().toInt(), int(EventView::IncidencesEditedFlag));
        OrvaneTest::spinEventLoop();
        QCOMPARE(view.changes().toInt(), 0);
    }

    // Up to 7 the refill keeps the items; above, both grids are rebuilt.
    void flagsAboveSevenRebuildTheGrids()
    {
        HostSetup host;
        const auto timed = host.add(StoreFixture::event(QStringLiteral("t"), at(kMonday, 9), at(kMonday, 10)));
        const auto allDay = host.add(StoreFixture::allDayEvent(QStringLiteral("d"), kMonday, kMonday));
        // Guarded pointers become null when their object is deleted, which is how the test tells a
        // kept item from one that was rebuilt with the same content.
        const QPointer<AgendaItem> timedItem =
            liveItems(AgendaViewInternal::of(host.view.get())->agenda(), timed->uid()).value(0);
        const QPointer<AgendaItem> allDayItem =
            liveItems(AgendaViewInternal::of(host.view.get())->allDayAgenda(), allDay->uid()).value(0);
        QVERIFY(timedItem && allDayItem);

        // Two flags combined that together still stay within the limit of 7, so the same item
        // objects have to survive the refill.
        host.view->setChanges(EventView::IncidencesAddedFlag | EventView::IncidencesEditedFlag);
        host.view->updateView();
        OrvaneTest::spinEventLoop();
        QVERIFY(timedItem && allDayItem);

        // A flag above 7. The old items must be gone, and the two size checks below make sure that
        // the rebuilt grids hold exactly one new item for each incidence and not none or two.
        host.view->setChanges(EventView::ResourcesChangedFlag);
        host.view->updateView();
        OrvaneTest::spinEventLoop();
        QVERIFY(!timedItem && !allDayItem);
        QCOMPARE(liveItems(AgendaViewInternal::of(host.view.get())->agenda(), timed->uid()).size(), 1);
        QCOMPARE(liveItems(AgendaViewInternal::of(host.view.get())->allDayAgenda(), allDay->uid()).size(), 1);
    }

    // Items of overlapping days in the all-day row stand on lines of their
    // own, each tall enough for its text: with more of them than the row's
    // default height holds, the row grows, and beyond a few lines it scrolls.
    void allDayItemsNeverCoverEachOther_data()
    {
        QTest::addColumn<int>("crowd"); // one-day items on Wednesday
        // Counts only the extra items. Wednesday also lies within the school holidays and the
        // course, so a crowd of 8 puts ten items into that one column.
        QTest::newRow("a few") << 1;
        QTest::newRow("more than the row holds") << 4;
        QTest::newRow("more than the row grows to") << 8;
    }

    void allDayItemsNeverCoverEachOther()
    {
        QFETCH(int, crowd);
        HostSetup host;
        // Geometry means something only in a laid-out widget, so the view is given a size, shown
        // and run through the event loop before items are added.
        host.view->resize(1000, 700);
        host.view->show();
        OrvaneTest::spinEventLoop();
        QStringList uids;
        uids << host.add(StoreFixture::allDayEvent(QStringLiteral("School holidays"), kMonday, kMonday.addDays(4)))
                    ->uid();
        // Meets the school holidays on Friday and the course on all three of its days, so it needs
        // a line apart from both although it misses Wednesday's crowd.
        uids << host.add(StoreFixture::allDayEvent(QStringLiteral("Trip"), kMonday.addDays(4), kMonday.addDays(6)))
                    ->uid();
        uids << host.add(StoreFixture::allDayEvent(QStringLiteral("Week-long course"), kMonday, kMonday.addDays(6)))
                    ->uid();
        for (int i = 0; i < crowd; ++i) {
            uids << host.add(StoreFixture::allDayEvent(QStringLiteral("Fair %1").arg(i), kMonday.addDays(2),
                                                       kMonday.addDays(2)))
                        ->uid();
        }
        OrvaneTest::spinEventLoop();

        const Agenda *grid = AgendaViewInternal::of(host.view.get())->allDayAgenda();
        QList<QRect> rects;
        for (const QString &uid : std::as_const(uids)) {
            const AgendaItem::List items = liveItems(grid, uid);
            QCOMPARE(items.size(), 1);
            rects << items.first()->geometry();
        }
        // Measured with the font from the view's own preferences, so the limit follows the
        // configured size and not a fixed number of pixels.
        const int textHeight = QFontMetrics(host.view->preferences()->agendaViewFont()).height();
        for (int i = 0; i < rects.size(); ++i) {
            QVERIFY2(rects.at(i).height() >= textHeight, qPrintable(QString::number(rects.at(i).height())));
            // Each pair is compared once. QRect::intersects() is true from a single shared pixel
            // on, so neighbouring items may touch but not overlap.
            for (int j = i + 1; j < rects.size(); ++j) {
                QVERIFY2(!rects.at(i).intersects(rects.at(j)), qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
            }
        }
    }

    // --- dates -----------------------------------------------------------------

    void showDates_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("warns");

        // The range is inclusive, so addDays(41) gives 42 dates, the largest count accepted. One
        // more is refused, and the view then keeps the seven dates it had, which is why the
        // rejected rows expect 7.
        QTest::newRow("42 dates") << kMonday << kMonday.addDays(41) << 42 << false;
        QTest::newRow("43 dates") << kMonday << kMonday.addDays(42) << 7 << true;
        QTest::newRow("reversed") << kMonday << kMonday.addDays(-1) << 7 << true;
        QTest::newRow("invalid") << QDate() << kMonday << 7 << true;
        QTest::newRow("one day") << kMonday.addDays(3) << kMonday.addDays(3) << 1 << false;
    }

    void showDates()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(int, count);
        QFETCH(bool, warns);

        HostSetup host;
        if (warns) {
            // QTest also fails the test when an announced message does not arrive, so this checks
            // that the warning is given as well as keeping the log quiet.
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("got bizarre parameters: .* - aborting here")));
        }
        host.view->showDates(start, end);
        // The view, both grids and the list of selected dates each hold a number of days. They
        // have to agree after accepted and refused calls alike, or columns and dates would drift
        // apart.
        QCOMPARE(host.view->currentDateCount(), count);
        QCOMPARE(AgendaViewInternal::of(host.view.get())->agenda()->columns(), count);
        QCOMPARE(AgendaViewInternal::of(host.view.get())->allDayAgenda()->columns(), count);
        QCOMPARE(AgendaViewInternal::of(host.view.get())->agenda()->selectedDates().size(), count);
        QCOMPARE(host.view->startDate(), warns ? kMonday : start);
    }

    void sameDatesAgainDoNothing()
    {
        HostSetup host;
        // Lets the refills queued by the setup finish first; otherwise they would be recorded
        // after the clear and be taken for an effect of showDates().
        OrvaneTest::spinEventLoop();
        host.view->recorded.clear();
        host.view->showDates(kMonday, kMonday.addDays(6));
        OrvaneTest::spinEventLoop();
        QVERIFY(host.view->recorded.isEmpty());
    }

    // A refused range in showDates() leaves the former dates in place, but a new view has none to
    // fall back on. It is expected to show a single day instead, the fixed today.
    void constructorDates_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::newRow("43 dates") << kMonday << kMonday.addDays(42);
        QTest::newRow("invalid") << QDate() << QDate();
    }

    void constructorDates()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        AgendaView view(start, end, true, false);
        QCOMPARE(view.currentDateCount(), 1);
        QCOMPARE(view.startDate(), kNow.date());
    }

    // --- placing occurrences ------------------------------------------------------

    void placementRows_data()
    {
        QTest::addColumn<Chronex::Incidence::Ptr>("incidence");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");

        const QDate tuesday = kMonday.addDays(1);
        // An event without length still covers two rows, 40 and 41, so that there is something to
        // see.
        QTest::newRow("event 10:00-10:00")
            << Chronex::Incidence::Ptr(StoreFixture::event(QStringLiteral("e"), at(tuesday, 10), at(tuesday, 10))) << 1
            << 40 << 41;
        QTest::newRow("event 22:00-00:00") << Chronex::Incidence::Ptr(
            StoreFixture::event(QStringLiteral("e"), at(tuesday, 22), at(tuesday.addDays(1), 0)))
                                           << 1 << 88 << 95;
        // An end before the start: no length at the start, as on one day.
        QTest::newRow("event ending days before it starts") << Chronex::Incidence::Ptr(
            StoreFixture::event(QStringLiteral("e"), at(tuesday.addDays(2), 10), at(tuesday, 9)))
                                                            << 3 << 40 << 41;
        QTest::newRow("event ending a year before it starts") << Chronex::Incidence::Ptr(
            StoreFixture::event(QStringLiteral("e"), at(tuesday.addDays(2), 10), at(tuesday.addYears(-1), 9)))
                                                              << 3 << 40 << 41;
        // A to-do is placed by its due time with its bottom edge there: rows 58 and 59 are 14:30
        // to 15:00. The due dates in these rows lie after the fixed now, as overdue to-dos go to
        // the all-day row instead.
        QTest::newRow("to-do due 15:00") << Chronex::Incidence::Ptr(
            StoreFixture::todo(QStringLiteral("t"), at(kNow.date().addDays(1), 15)))
                                         << 3 << 58 << 59;
        // Half an hour before 00:10 would begin on the day before, so the item starts at row 0
        // instead and covers rows 0 to 2.
        QTest::newRow("to-do due 00:10") << Chronex::Incidence::Ptr(
            StoreFixture::todo(QStringLiteral("t"), at(kNow.date().addDays(1), 0, 10)))
                                         << 3 << 0 << 2;
        // Due on Friday at midnight, yet expected in Thursday's column 3 on its last two rows, 94
        // and 95. Friday's column would have no room above the due time.
        QTest::newRow("to-do due 00:00: the day before")
            << Chronex::Incidence::Ptr(StoreFixture::todo(QStringLiteral("t"), at(kNow.date().addDays(2), 0))) << 3
            << 94 << 95;
    }

    void placementRows()
    {
        QFETCH(Chronex::Incidence::Ptr, incidence);
        QFETCH(int, column);
        QFETCH(int, top);
        QFETCH(int, bottom);

        HostSetup host;
        host.add(incidence);
        const AgendaItem::List items = liveItems(AgendaViewInternal::of(host.view.get())->agenda(), incidence->uid());
        // Exactly one item: a reversed span must neither vanish nor be split into parts for the
        // days between its end and its start.
        QCOMPARE(items.size(), 1);
        const Cells cells = cellsOf(items.first());
        QCOMPARE(cells.left, column);
        QCOMPARE(cells.top, top);
        QCOMPARE(cells.bottom, bottom);
    }

    void allDayEventEndingBeforeItStarts_data()
    {
        // How many days the end lies before the start. The large value covers an end far outside
        // the shown week.
        QTest::addColumn<int>("daysBack");
        QTest::newRow("three days") << 3;
        QTest::newRow("a year") << 365;
    }

    // Shown on its first day, as one without length, instead of nowhere.
    void allDayEventEndingBeforeItStarts()
    {
        QFETCH(int, daysBack);
        HostSetup host;
        const QDate wednesday = kMonday.addDays(2);
        const auto event =
            host.add(StoreFixture::allDayEvent(QStringLiteral("d"), wednesday, wednesday.addDays(-daysBack)));
        const AgendaItem::List items = liveItems(AgendaViewInternal::of(host.view.get())->allDayAgenda(), event->uid());
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first()->cellXLeft(), 2);
        QCOMPARE(items.first()->cellXRight(), 2);
    }

    void overdueTodoShownOnceOnToday()
    {
        // Due Monday 08:00 while now is Wednesday 09:30. The item leaves the timed grid altogether
        // and stands in the all-day row in column 2, today's column, instead of Monday's.
        HostSetup host;
        const auto todo = host.add(StoreFixture::todo(QStringLiteral("late"), at(kMonday, 8)));
        QVERIFY(liveItems(AgendaViewInternal::of(host.view.get())->agenda(), todo->uid()).isEmpty());
        const AgendaItem::List items = liveItems(AgendaViewInternal::of(host.view.get())->allDayAgenda(), todo->uid());
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first()->cellXLeft(), 2);
        QCOMPARE(items.first()->cellXRight(), 2);

        // A week without today shows it nowhere.
        host.view->showDates(kMonday.addDays(7), kMonday.addDays(13));
        QVERIFY(liveItems(AgendaViewInternal::of(host.view.get())->allDayAgenda(), todo->uid()).isEmpty());
        QVERIFY(liveItems(AgendaViewInternal::of(host.view.get())->agenda(), todo->uid()).isEmpty());
    }

    // Every ten minutes since Monday: all of them overdue, in their days'
    // all-day cells, where piling up costs the square of their number.
    void overdueOccurrencesBoundedPerDay()
    {
        HostSetup host;
        // A recurring to-do keeps its overdue occurrences on their own days, unlike the single one
        // above, which goes to today. At ten-minute steps a full day has 144 of them, so the limit
        // has to cut in on both Monday and Tuesday.
        auto todo = StoreFixture::todo(QStringLiteral("often"), at(kMonday, 0));
        todo->recurrence()->setFrequency(Chronex::RecurrenceRule::Minutely, 10);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("not showing \\d+ further overdue occurrences")));
        host.add(todo);

        QHash<int, int> perColumn;
        for (const AgendaItem::QPtr &item :
             liveItems(AgendaViewInternal::of(host.view.get())->allDayAgenda(), todo->uid())) {
            ++perColumn[item->cellXLeft()];
        }
        // Only the two full days are compared. Wednesday is overdue just up to 09:30, so its count
        // says less about the limit.
        QCOMPARE(perColumn.value(0), AgendaViewRules::MaxOverdueOccurrencesPerDay);
        QCOMPARE(perColumn.value(1), AgendaViewRules::MaxOverdueOccurrencesPerDay);
    }

    void todosFollowTheSetting()
    {
        HostSetup host;
        // Switched off before the to-do is added, so the observer has to respect the setting too.
        // After it is switched on again, updateConfig() makes the view take the to-do up without a
        // new report from the calendar.
        host.view->preferences()->setShowTodosAgendaView(false);
        const auto todo = host.add(StoreFixture::todo(QStringLiteral("t"), at(kMonday.addDays(4), 15)));
        QVERIFY(liveItems(AgendaViewInternal::of(host.view.get())->agenda(), todo->uid()).isEmpty());
        host.view->preferences()->setShowTodosAgendaView(true);
        host.view->updateConfig();
        QCOMPARE(liveItems(AgendaViewInternal::of(host.view.get())->agenda(), todo->uid()).size(), 1);
    }

    // A weekly three-day event whose occurrence began two days before the
    // first shown date still shows its last day in column 0.
    void recurringEventBeganBeforeTheFirstDate()
    {
        HostSetup host;
        const QDate saturday = kMonday.addDays(-2);
        // Saturday 10:00 to Monday 12:00, so three parts. The first occurrence contributes only
        // its Monday; the next one starts in column 5, and its own Monday falls outside the week.
        auto timed = StoreFixture::event(QStringLiteral("weekend"), at(saturday, 10), at(saturday.addDays(2), 12));
        timed->recurrence()->setWeekly(1);
        auto allDay = StoreFixture::allDayEvent(QStringLiteral("retreat"), saturday, saturday.addDays(2));
        allDay->recurrence()->setWeekly(1);
        host.add(timed);
        host.add(allDay);

        const AgendaItem::List parts = liveItems(AgendaViewInternal::of(host.view.get())->agenda(), timed->uid());
        // This week: only the third day of the first occurrence, then the
        // next occurrence's first two days.
        QCOMPARE(parts.size(), 3);
        QList<int> columns;
        for (const AgendaItem::QPtr &part : parts) {
            columns.append(part->cellXLeft());
        }
        // The grid's order of parts is not relied on, so the columns are sorted before they are
        // compared.
        std::sort(columns.begin(), columns.end());
        QCOMPARE(columns, (QList<int>{0, 5, 6}));
        for (const AgendaItem::QPtr &part : parts) {
            if (part->cellXLeft() == 0) {
                // The part keeps its position within the whole occurrence although the two parts
                // before it are not shown. It runs from midnight, row 0, to 12:00, whose last row
                // is 12 * 4 - 1 = 47.
                QCOMPARE(part->itemPos(), 3);
                QCOMPARE(part->cellYTop(), 0);
                QCOMPARE(part->cellYBottom(), 47);
            }
        }

        const AgendaItem::List days = liveItems(AgendaViewInternal::of(host.view.get())->allDayAgenda(), allDay->uid());
        QCOMPARE(days.size(), 2);
        QList<int> rights;
        for (const AgendaItem::QPtr &day : days) {
            rights.append(day->cellXRight());
        }
        std::sort(rights.begin(), rights.end());
        // Right edges are not cut at the week's end: the second occurrence runs from Saturday in
        // column 5 to the following Monday, which is column 7 in a grid whose last column is 6.
        QCOMPARE(rights, (QList<int>{0, 7}));
    }

    void longDailyEventPlacesBoundedOccurrences_data()
    {
        QTest::addColumn<bool>("allDay");
        QTest::newRow("timed") << false;
        QTest::newRow("all-day") << true;
    }

    // Daily, each occurrence lasting a year: every one of the year before
    // reaches into the week. Placing them all costs the square of their
    // number (a century of them never finishes); the latest are kept.
    void longDailyEventPlacesBoundedOccurrences()
    {
        QFETCH(bool, allDay);
        HostSetup host;
        // Starting 400 days back gives more than a year of earlier occurrences, so those reaching
        // into the week number far more than are kept.
        const QDate begin = kMonday.addDays(-400);
        auto event = allDay ? StoreFixture::allDayEvent(QStringLiteral("year"), begin, begin.addDays(364))
                            : StoreFixture::event(QStringLiteral("year"), at(begin, 9), at(begin.addDays(365), 8));
        event->recurrence()->setDaily(1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not showing \\d+ earlier occurrences")));
        host.add(event);

        const Agenda *grid = allDay ? AgendaViewInternal::of(host.view.get())->allDayAgenda()
                                    : AgendaViewInternal::of(host.view.get())->agenda();
        // A set of dates rather than a count of items, because one timed occurrence has a separate
        // part for each shown day it covers.
        QSet<QDate> shown;
        for (const AgendaItem::QPtr &item : liveItems(grid, event->uid())) {
            shown.insert(item->occurrenceDate());
            QVERIFY(item->cellXRight() >= 0);
        }
        // The limit applies to occurrences that began before the first date; the seven that begin
        // within the week come on top. The loop below checks that the kept ones are the latest,
        // without a gap up to Sunday.
        QCOMPARE(shown.size(), AgendaViewRules::MaxOccurrencesReachingIn + 7);
        for (int day = -AgendaViewRules::MaxOccurrencesReachingIn; day < 7; ++day) {
            QVERIFY2(shown.contains(kMonday.addDays(day)), qPrintable(kMonday.addDays(day).toString()));
        }
    }

    void busyDays()
    {
        HostSetup host;
        host.view->preferences()->setColorAgendaBusyDays(true);
        // The organizer of both events is set to this same address, so that they count as the
        // user's own and differ only in their dates and transparency.
        host.view->talCalPreferences()->setEmail(QStringLiteral("me@example.org"));
        auto busy = StoreFixture::allDayEvent(QStringLiteral("away"), kMonday, kMonday.addDays(2));
        busy->setOrganizer(QStringLiteral("me@example.org"));
        host.add(busy);
        auto free = StoreFixture::allDayEvent(QStringLiteral("free"), kMonday.addDays(4), kMonday.addDays(4));
        free->setOrganizer(QStringLiteral("me@example.org"));
        // A transparent event does not block time, so Friday, column 4, stays false in the mask
        // although an all-day event lies on it.
        free->setTransparency(Chronex::Event::Transparent);
        host.add(free);
        host.view->updateConfig();
        QCOMPARE(host.view->busyDayMask(), (QList<bool>{true, true, true, false, false, false, false}));
    }

    void holidayMask()
    {
        // Set before the view is made. init() clears the region again, so the other tests see no
        // holidays.
        Brisco::TalCalPrefs::instance()->setHolidayRegions({QStringLiteral("de")});
        AgendaView view(kMonday, kMonday.addDays(6), true, false);
        view.updateConfig();
        // Ascension Day is Thursday; the weekend is off, and so is the
        // Sunday before the first date, which comes last.
        QCOMPARE(view.holidayMask(), (QList<bool>{false, false, false, true, false, true, true, true}));
    }

    // --- the calendar observer ---------------------------------------------------

    void observerAddsChangesAndDeletes()
    {
        StoreSetup s;
        const auto event = s.add(StoreFixture::event(QStringLiteral("meeting"), at(kMonday, 9), at(kMonday, 10)));
        QCOMPARE(liveItems(AgendaViewInternal::of(s.view.get())->agenda(), event->uid()).size(), 1);

        // Moved by someone else to Friday afternoon.
        Aurex::Item item = s.calendar->item(event);
        auto changed = event->clone().staticCast<Chronex::Event>();
        changed->setDtStart(at(kMonday.addDays(4), 14));
        changed->setDtEnd(at(kMonday.addDays(4), 15));
        item.setPayload(changed);
        // A negative return would mean that the change was not even started. The result itself
        // arrives later, hence settle() before the grid is read.
        QVERIFY(s.store.changer()->modifyIncidence(item) >= 0);
        s.settle();
        AgendaItem::List items = liveItems(AgendaViewInternal::of(s.view.get())->agenda(), event->uid());
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first()->cellXLeft(), 4);
        // 14:00 is row 14 * 4 = 56.
        QCOMPARE(items.first()->cellYTop(), 56);

        QVERIFY(s.store.changer()->deleteIncidence(s.calendar->item(s.stored(event->uid()))) >= 0);
        s.settle();
        QVERIFY(liveItems(AgendaViewInternal::of(s.view.get())->agenda(), event->uid()).isEmpty());
    }

    // An incidence the grid does not hold that moves into the shown week
    // appears at once.
    void changedIncidenceMovesIntoView()
    {
        StoreSetup s;
        // Thirty days after Monday is well outside the shown week, so the grid starts without an
        // item and the observer cannot find an old one to move.
        const auto event = s.add(
            StoreFixture::event(QStringLiteral("later"), at(kMonday.addDays(30), 9), at(kMonday.addDays(30), 10)));
        QVERIFY(liveItems(AgendaViewInternal::of(s.view.get())->agenda(), event->uid()).isEmpty());

        Aurex::Item item = s.calendar->item(event);
        auto changed = event->clone().staticCast<Chronex::Event>();
        changed->setDtStart(at(kMonday.addDays(1), 9));
        changed->setDtEnd(at(kMonday.addDays(1), 10));
        item.setPayload(changed);
        QVERIFY(s.store.changer()->modifyIncidence(item) >= 0);
        s.settle();
        const AgendaItem::List items = liveItems(AgendaViewInternal::of(s.view.get())->agenda(), event->uid());
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first()->cellXLeft(), 1);

        // Changes that stay out of view place nothing.
        item = s.calendar->item(s.stored(event->uid()));
        changed = item.payload<Chronex::Event::Ptr>()->clone().staticCast<Chronex::Event>();
        changed->setDtStart(at(kMonday.addDays(60), 9));
        changed->setDtEnd(at(kMonday.addDays(60), 10));
        item.setPayload(changed);
        QVERIFY(s.store.changer()->modifyIncidence(item) >= 0);
        s.settle();
        QVERIFY(liveItems(AgendaViewInternal::of(s.view.get())->agenda(), event->uid()).isEmpty());
    }

    void exceptionsFollowTheirSeries()
    {
        StoreSetup s;
        auto daily = StoreFixture::event(QStringLiteral("stand-up"), at(kMonday, 9), at(kMonday, 9, 15));
        daily->recurrence()->setDaily(1);
        const auto series = s.add(daily);
        QCOMPARE(liveItems(AgendaViewInternal::of(s.view.get())->agenda(), series->uid()).size(), 7);

        // Wednesday's occurrence moves to 11:00.
        const auto exception = Chronex::Calendar::createException(series, at(kMonday.addDays(2), 9));
        QVERIFY(exception);
        exception->setDtStart(at(kMonday.addDays(2), 11));
        exception.staticCast<Chronex::Event>()->setDtEnd(at(kMonday.addDays(2), 11, 15));
        QVERIFY(s.store.changer()->createIncidence(exception, s.collection) >= 0);
        s.settle();
        AgendaItem::List items = liveItems(AgendaViewInternal::of(s.view.get())->agenda(), series->uid());
        // Still seven: the exception takes the place of Wednesday's regular item. Eight would mean
        // that both are shown, six that the exception is missing.
        QCOMPARE(items.size(), 7);
        int atEleven = 0;
        for (const AgendaItem::QPtr &item : items) {
            atEleven += item->cellYTop() == 44 ? 1 : 0;
            if (item->cellYTop() == 44) {
                QCOMPARE(item->cellXLeft(), 2);
                QVERIFY(item->incidence()->hasRecurrenceId());
            }
        }
        QCOMPARE(atEleven, 1);

        // Changing the exception re-evaluates the series.
        const auto storedException = s.calendar->incidence(series->uid(), exception->recurrenceId());
        QVERIFY(storedException);
        Aurex::Item exceptionItem = s.calendar->item(storedException);
        auto moved = storedException->clone();
        moved->setDtStart(at(kMonday.addDays(2), 12));
        moved.staticCast<Chronex::Event>()->setDtEnd(at(kMonday.addDays(2), 12, 15));
        exceptionItem.setPayload(moved);
        QVERIFY(s.store.changer()->modifyIncidence(exceptionItem) >= 0);
        s.settle();
        items = liveItems(AgendaViewInternal::of(s.view.get())->agenda(), series->uid());
        QCOMPARE(items.size(), 7);
        bool atNoon = false;
        for (const AgendaItem::QPtr &item : items) {
            // Column 2 and row 48 are Wednesday 12:00. Together with the count of seven above,
            // this shows that the item at 11:00 was replaced and not joined by a second one.
            atNoon = atNoon || (item->cellXLeft() == 2 && item->cellYTop() == 48);
        }
        QVERIFY(atNoon);

        // Deleting the series takes the exception's items along.
        QVERIFY(s.store.changer()->deleteIncidence(s.calendar->item(s.stored(series->uid()))) >= 0);
        s.settle();
        QVERIFY(liveItems(AgendaViewInternal::of(s.view.get())->agenda(), series->uid()).isEmpty());
    }

    void removeIncidenceTakesTheExceptions()
    {
        HostSetup host;
        auto daily = StoreFixture::event(QStringLiteral("daily"), at(kMonday, 9), at(kMonday, 10));
        daily->recurrence()->setDaily(1);
        host.add(daily);
        const auto exception = Chronex::Calendar::createException(daily, at(kMonday.addDays(1), 9));
        exception->setDtStart(at(kMonday.addDays(1), 15));
        exception.staticCast<Chronex::Event>()->setDtEnd(at(kMonday.addDays(1), 16));
        host.add(exception);
        QCOMPARE(liveItems(AgendaViewInternal::of(host.view.get())->agenda(), daily->uid()).size(), 7);

        // Only the view is told; the calendar still holds the series and its exception. The
        // exception has a pointer and times of its own, so the shared UID is what ties its item to
        // the series.
        host.view->removeIncidence(daily);
        OrvaneTest::spinEventLoop();
        QVERIFY(liveItems(AgendaViewInternal::of(host.view.get())->agenda(), daily->uid()).isEmpty());
    }

    void observerRejectsBadReports()
    {
        // Not made through HostSetup, because report() exists only on this subclass.
        auto calendar = QSharedPointer<ReportingCalendar>::create();
        AgendaView view(kMonday, kMonday.addDays(6), true, false);
        view.addCalendar(ViewCalendar::Ptr(new HostCalendar(calendar)));
        auto noUid = StoreFixture::event(QStringLiteral("x"), at(kMonday, 9), at(kMonday, 10));
        noUid->setUid(QString());

        QTest::ignoreMessage(
            QtCriticalMsg,
            QRegularExpression(QStringLiteral("calendarIncidenceAdded\\(\\) Invalid incidence or item")));
        calendar->report(Kind::Added, {});
        QTest::ignoreMessage(
            QtCriticalMsg,
            QRegularExpression(QStringLiteral("calendarIncidenceChanged\\(\\) Invalid incidence or empty UID")));
        calendar->report(Kind::Changed, noUid);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("invalid incidence or empty uid")));
        calendar->report(Kind::Deleted, {});
        // The view has to come through all three reports with its grid intact.
        QCOMPARE(AgendaViewInternal::of(&view)->agenda()->columns(), 7);
    }

    // --- writing moved items back ---------------------------------------------------

    void writesAMovedItem()
    {
        StoreSetup s;
        const auto event = s.add(StoreFixture::event(QStringLiteral("move me"), at(kMonday, 9), at(kMonday, 10)));
        AgendaItem::QPtr item = liveItems(AgendaViewInternal::of(s.view.get())->agenda(), event->uid()).value(0);
        QVERIFY(item);
        // Counts the finished modifications, which tells a write that changes nothing from no
        // write at all.
        QSignalSpy modified(s.store.changer(), &Aurex::IncidenceChanger::modifyFinished);

        // Back onto its own cells: nothing is written.
        AgendaViewInternal::of(s.view.get())->updateEventDates(item, false, s.collection.id());
        s.settle();
        QCOMPARE(modified.size(), 0);

        // Thursday, 14:00 to 15:30.
        item = liveItems(AgendaViewInternal::of(s.view.get())->agenda(), event->uid()).value(0);
        item->setCellX(3, 3);
        // Rows are inclusive, so the end is the far edge of the last one: (61 + 1) * 15 minutes is
        // 15:30, while row 56 starts at 14:00.
        item->setCellY(56, 61);
        AgendaViewInternal::of(s.view.get())->updateEventDates(item, false, s.collection.id());
        s.settle();
        QCOMPARE(modified.size(), 1);
        const auto stored = s.stored(event->uid()).staticCast<Chronex::Event>();
        QCOMPARE(stored->dtStart().toLocalTime(), at(kMonday.addDays(3), 14));
        QCOMPARE(stored->dtEnd().toLocalTime(), at(kMonday.addDays(3), 15, 30));
        const AgendaItem::List items = liveItems(AgendaViewInternal::of(s.view.get())->agenda(), event->uid());
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first()->cellXLeft(), 3);
    }

    void writesChainsAndAllDayItems_data()
    {
        // 0 moves both parts of a chain, 1 resizes a lone last part, 2 widens an all-day item. The
        // test branches on this number.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("firstShown");
        QTest::addColumn<QDateTime>("expectedStart");
        QTest::addColumn<QDateTime>("expectedEnd");

        const QDate tuesday = kMonday.addDays(1);
        // Monday 22:00 to Tuesday 02:00, moved one day on.
        QTest::newRow("chain moved a day") << 0 << kMonday << at(tuesday, 22) << at(tuesday.addDays(1), 2);
        // Only Tuesday's part is shown; its end is pulled to 03:00.
        QTest::newRow("last part alone, resized") << 1 << tuesday << at(kMonday, 22) << at(tuesday, 3);
        // An all-day event grows by a day.
        QTest::newRow("all-day widened") << 2 << kMonday << QDateTime(kMonday, QTime(0, 0))
                                         << QDateTime(tuesday, QTime(0, 0));
    }

    void writesChainsAndAllDayItems()
    {
        QFETCH(int, kind);
        QFETCH(QDate, firstShown);
        QFETCH(QDateTime, expectedStart);
        QFETCH(QDateTime, expectedEnd);

        StoreSetup s;
        // Done before the event is added, so that it is placed for the right week straight away.
        s.view->showDates(firstShown, firstShown.addDays(6));
        const auto event = kind == 2
            ? s.add(StoreFixture::allDayEvent(QStringLiteral("days"), kMonday, kMonday))
            : s.add(StoreFixture::event(QStringLiteral("late"), at(kMonday, 22), at(kMonday.addDays(1), 2)));
        if (kind == 0) {
            const AgendaItem::List parts = liveItems(AgendaViewInternal::of(s.view.get())->agenda(), event->uid());
            QCOMPARE(parts.size(), 2);
            // The two parts can come in either order, so the first is recognised by its position
            // in the chain.
            AgendaItem::QPtr first = parts.at(0)->itemPos() == 1 ? parts.at(0) : parts.at(1);
            AgendaItem::QPtr last = first == parts.at(0) ? parts.at(1) : parts.at(0);
            QCOMPARE(first->lastMultiItem(), last);
            // Both parts are moved, as a drag would do, but only the first is handed over. The end
            // has to be taken from the last part, which the chain links to.
            first->setCellX(1, 1);
            last->setCellX(2, 2);
            AgendaViewInternal::of(s.view.get())->updateEventDates(first, false, s.collection.id());
        } else if (kind == 1) {
            const AgendaItem::List parts = liveItems(AgendaViewInternal::of(s.view.get())->agenda(), event->uid());
            QCOMPARE(parts.size(), 1);
            QCOMPARE(parts.first()->itemPos(), 2);
            QCOMPARE(parts.first()->cellXLeft(), 0);
            // Row 11 ends at (11 + 1) * 15 = 180 minutes, which is 03:00.
            parts.first()->setCellY(0, 11);
            AgendaViewInternal::of(s.view.get())->updateEventDates(parts.first(), false, s.collection.id());
        } else {
            const AgendaItem::QPtr day =
                liveItems(AgendaViewInternal::of(s.view.get())->allDayAgenda(), event->uid()).value(0);
            QVERIFY(day);
            // In the all-day grid only columns count. The right edge in column 1 makes Tuesday the
            // last day, and the stored end is that date itself, not the day after.
            day->setCellXRight(1);
            AgendaViewInternal::of(s.view.get())->updateEventDates(day, false, s.collection.id());
        }
        s.settle();
        const auto stored = s.stored(event->uid()).staticCast<Chronex::Event>();
        QCOMPARE(stored->dtStart().toLocalTime(), expectedStart);
        QCOMPARE(stored->dtEnd().toLocalTime(), expectedEnd);
    }

    void writesAMovedTodo()
    {
        StoreSetup s;
        // Without this the to-do has no item in the grid, and the test would have nothing to move.
        s.view->preferences()->setShowTodosAgendaView(true);
        auto todo = StoreFixture::todo(QStringLiteral("report"), at(kMonday.addDays(4), 15));
        // Five hours before the due time. After the move to Saturday 17:00 the start has to be
        // 12:00, although the item's top row says 16:30.
        todo->setDtStart(at(kMonday.addDays(4), 10));
        const auto stored = s.add(todo);
        const AgendaItem::QPtr item = liveItems(AgendaViewInternal::of(s.view.get())->agenda(), stored->uid()).value(0);
        QVERIFY(item);
        // Due Saturday 17:00: the start keeps its distance.
        item->setCellX(5, 5);
        item->setCellY(66, 67);
        AgendaViewInternal::of(s.view.get())->updateEventDates(item, false, s.collection.id());
        s.settle();
        const auto after = s.stored(stored->uid()).staticCast<Chronex::Todo>();
        QCOMPARE(after->dtDue(true).toLocalTime(), at(kMonday.addDays(5), 17));
        QCOMPARE(after->dtStart(true).toLocalTime(), at(kMonday.addDays(5), 12));
    }

    // A refused write must not leave the item where it was dropped.
    void refusedWriteShowsWhatIsStored()
    {
        // Creating is allowed so that the event can be added at all; the right to change items is
        // missing, so the later write is refused.
        StoreSetup s(Aurex::Collection::CanCreateItem);
        const auto event = s.add(StoreFixture::event(QStringLiteral("fixed"), at(kMonday, 9), at(kMonday, 10)));
        AgendaItem::QPtr item = liveItems(AgendaViewInternal::of(s.view.get())->agenda(), event->uid()).value(0);
        QVERIFY(item);
        item->setCellX(4, 4);
        AgendaViewInternal::of(s.view.get())->updateEventDates(item, false, s.collection.id());
        s.settle();
        QCOMPARE(s.stored(event->uid())->dtStart().toLocalTime(), at(kMonday, 9));
        const AgendaItem::List items = liveItems(AgendaViewInternal::of(s.view.get())->agenda(), event->uid());
        // The grid must hold one item, back in Monday's column, just as the store still has the
        // event at 09:00.
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first()->cellXLeft(), 0);
    }

    void createsAnException()
    {
        StoreSetup s;
        auto daily = StoreFixture::event(QStringLiteral("daily"), at(kMonday, 9), at(kMonday, 10));
        daily->recurrence()->setDaily(1);
        const auto series = s.add(daily);
        AgendaItem::QPtr wednesday;
        for (const AgendaItem::QPtr &item : liveItems(AgendaViewInternal::of(s.view.get())->agenda(), series->uid())) {
            if (item->cellXLeft() == 2) {
                wednesday = item;
            }
        }
        QVERIFY(wednesday);
        // What the grid does for "this occurrence": the item shows a new
        // exception, which the view creates.
        const auto exception = Chronex::Calendar::createException(series, wednesday->occurrenceDateTime());
        exception->removeCustomProperty("VOLATILE", "AUREX-ID");
        wednesday->setIncidence(exception);
        wednesday->setCellY(48, 51);
        // The true asks for a new incidence in the given collection instead of a change to an
        // existing one. The cells set before, 48 to 51, supply its times, 12:00 to 13:00.
        AgendaViewInternal::of(s.view.get())->updateEventDates(wednesday, true, s.collection.id());
        s.settle();
        const auto stored = s.calendar->incidence(series->uid(), exception->recurrenceId());
        QVERIFY(stored);
        QCOMPARE(stored->dtStart().toLocalTime(), at(kMonday.addDays(2), 12));
        // The series itself must be untouched, or moving one occurrence would have moved them all.
        QCOMPARE(s.stored(series->uid())->dtStart().toLocalTime(), at(kMonday, 9));
    }

    void noChangerWritesNothing()
    {
        HostSetup host;
        const auto event = host.add(StoreFixture::event(QStringLiteral("e"), at(kMonday, 9), at(kMonday, 10)));
        const AgendaItem::QPtr item =
            liveItems(AgendaViewInternal::of(host.view.get())->agenda(), event->uid()).value(0);
        item->setCellX(2, 2);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("changer is .* and incidence is")));
        // There is no storage collection behind a host calendar, so -1 stands in the place of its
        // id. Expected are a warning, an unchanged event and the item back in column 0.
        AgendaViewInternal::of(host.view.get())->updateEventDates(item, false, -1);
        OrvaneTest::spinEventLoop();
        QCOMPARE(event->dtStart(), at(kMonday, 9));
        QCOMPARE(liveItems(AgendaViewInternal::of(host.view.get())->agenda(), event->uid()).value(0)->cellXLeft(), 0);
    }

    // --- selection and the host's queries ---------------------------------------------

    void showIncidences()
    {
        StoreSetup s;
        const auto next =
            s.add(StoreFixture::event(QStringLiteral("next"), at(kMonday.addDays(9), 9), at(kMonday.addDays(9), 10)));
        const auto after = s.add(
            StoreFixture::event(QStringLiteral("after"), at(kMonday.addDays(11), 9), at(kMonday.addDays(11), 10)));

        // Nothing to show: the view stays as it is.
        s.view->showIncidences({}, QDate());
        s.view->showIncidences({Aurex::Item()}, QDate());
        QCOMPARE(s.view->startDate(), kMonday);

        // Passed in reverse order on purpose: the range has to run from the earliest to the latest
        // start, and the selection has to fall on the earliest, not on the first in the list.
        s.view->showIncidences({s.calendar->item(after), s.calendar->item(next)}, QDate());
        QCOMPARE(s.view->startDate(), kMonday.addDays(9));
        QCOMPARE(s.view->endDate(), kMonday.addDays(11));
        const Aurex::Item::List selected = s.view->selectedIncidences();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().id(), s.calendar->item(next).id());
        QCOMPARE(s.view->selectedIncidenceDates(), (Chronex::DateList{kMonday.addDays(9)}));
    }

    // After a refill in which the selected incidence is gone, the host
    // hears that nothing is selected.
    void droppedSelection()
    {
        StoreSetup s;
        const auto event = s.add(StoreFixture::event(QStringLiteral("sel"), at(kMonday, 9), at(kMonday, 10)));
        AgendaViewInternal::of(s.view.get())->agenda()->selectIncidenceByUid(event->uid());
        QCOMPARE(s.view->selectedIncidences().size(), 1);
        QSignalSpy selected(s.view.get(), &EventView::incidenceSelected);
        s.view->setChanges(EventView::ConfigChangedFlag);
        s.view->updateView();
        // The incidence is still there, so a refill alone must not report a change of selection.
        QCOMPARE(selected.size(), 0);

        QVERIFY(s.store.changer()->deleteIncidence(s.calendar->item(s.stored(event->uid()))) >= 0);
        s.settle();
        s.view->setChanges(EventView::ConfigChangedFlag);
        s.view->updateView();
        // Further signals may come before it, so only the last one is checked. It carries an
        // invalid item and an invalid date, which together say that nothing is selected.
        QVERIFY(!selected.isEmpty());
        QVERIFY(!selected.last().at(0).value<Aurex::Item>().isValid());
        QVERIFY(!selected.last().at(1).toDate().isValid());
    }

    void eventDurationHint()
    {
        HostSetup host;
        QDateTime start;
        QDateTime end;
        bool allDay = true;
        // No span: equal times get the default duration, others stay.
        start = end = at(kMonday, 8);
        // The return value says whether the hint changed or supplied anything: true here, where
        // 08:00 to 08:00 becomes 08:00 to 10:00, and false below, where the hour given is kept.
        QVERIFY(host.view->eventDurationHint(start, end, allDay));
        QCOMPARE(end, at(kMonday, 10));
        end = at(kMonday, 9);
        QVERIFY(!host.view->eventDurationHint(start, end, allDay));
        QCOMPARE(end, at(kMonday, 9));

        // One cell at 10:00 in Tuesday's column.
        Q_EMIT AgendaViewInternal::of(host.view.get())->agenda()->newTimeSpanSignal(QPoint(1, 40), QPoint(1, 40));
        QVERIFY(host.view->selectedIsSingleCell());
        QVERIFY(host.view->eventDurationHint(start, end, allDay));
        QCOMPARE(start, at(kMonday.addDays(1), 10));
        // A single cell says where but not how long, so the default two hours replace its fifteen
        // minutes.
        QCOMPARE(end, at(kMonday.addDays(1), 12));
        QVERIFY(!allDay);

        // Four cells keep their end; all-day spans say so.
        Q_EMIT AgendaViewInternal::of(host.view.get())->agenda()->newTimeSpanSignal(QPoint(1, 40), QPoint(1, 43));
        QVERIFY(!host.view->selectedIsSingleCell());
        QVERIFY(host.view->eventDurationHint(start, end, allDay));
        // Rows 40 to 43 end at 44 * 15 minutes, which is 11:00; the default duration must not be
        // applied to a longer selection.
        QCOMPARE(end, at(kMonday.addDays(1), 11));
        Q_EMIT AgendaViewInternal::of(host.view.get())->allDayAgenda()->newTimeSpanSignal(QPoint(0, 0), QPoint(1, 0));
        QVERIFY(host.view->selectedIsAllDay());
        QVERIFY(host.view->eventDurationHint(start, end, allDay));
        // allDay was false after the timed spans, so it is the all-day span that has set it.
        QVERIFY(allDay);

        // A refill drops the span.
        host.view->setChanges(EventView::ConfigChangedFlag);
        host.view->updateView();
        QVERIFY(!host.view->selectionStart().isValid());
    }
};

// The times above are local, so the zone given here matters for what they mean. The moc output has
// to be included after it, because the class with Q_OBJECT is declared in a source file and not in
// a header.
ORVANE_TEST_MAIN(TestAgendaView, "Europe/Berlin", "en_US")

#include "test_agendaview.moc"
