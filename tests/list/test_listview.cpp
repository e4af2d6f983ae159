/*
 * Runs a list view over real calendar data and compares its rows and signals with expected values.
 * Tests with data fill a Store with collections and incidences, call open() to build the model and
 * calendars, hand those to the view and let it show dates or picked items, then read the rows back
 * as text. The clock stands at noon on the Monday of the shown week, so results do not depend on
 * the day of the run. A change to the store must reach the model before the item is fetched and
 * reported to the view. The other tests cover settings, column layouts and a new view.
 */
#include <functional>

#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "calendarutils.h"
#include "calformat.h"
#include "collectioncalendar.h"
#include "entitytreemodel.h"
#include "event.h"
#include "folderstore.h"
#include "journal.h"
#include "listview.h"
#include "talclock.h"
#include "talconfig.h"
#include "talconfiggroup.h"
#include "testmain.h"
#include "todo.h"

using namespace Orvane;

namespace {

// The shown week is 4 to 10 March 2024, seven days with both ends counted. 2024 is a leap year, so
// dates counted back from Monday cross 29 February: ten days earlier is 23 February.
const QDate monday(2024, 3, 4);
const QDate sunday(2024, 3, 10);

// No time zone is passed, so the result is in local time. Input and expected values both come from
// here and therefore share one zone.
QDateTime at(const QDate &date, int hour, int minute = 0)
{
    return QDateTime(date, QTime(hour, minute));
}

// Start and end are passed on unchanged, for all-day events too: the two-day row "Offsite" gets
// Wednesday 00:00 and Thursday 00:00. A missing uid is no problem, since Store::add() fills it in.
Chronex::Event::Ptr makeEvent(const QString &summary, const QDateTime &start, const QDateTime &end, bool allDay = false)
{
    auto e = Chronex::Event::Ptr::create();
    e->setSummary(summary);
    e->setAllDay(allDay);
    e->setDtStart(start);
    e->setDtEnd(end);
    return e;
}

// An invalid start or due time is not handed to the setter, so the to-do stays without that date.
// The tests rely on this for rows whose start cell reads "---" and which sort before all dated
// starts.
Chronex::Todo::Ptr makeTodo(const QString &summary, const QDateTime &start, const QDateTime &due)
{
    auto t = Chronex::Todo::Ptr::create();
    t->setSummary(summary);
    if (start.isValid()) {
        t->setDtStart(start);
    }
    if (due.isValid()) {
        t->setDtDue(due);
    }
    return t;
}

// A journal gets a start but no end, which makes it the row that sorts last by end and shows "---"
// there. The summary may be empty; the row then takes its text from the first line of the
// description.
Chronex::Journal::Ptr makeJournal(const QString &summary, const QString &description, const QDateTime &start)
{
    auto j = Chronex::Journal::Ptr::create();
    j->setSummary(summary);
    j->setDescription(description);
    j->setDtStart(start);
    return j;
}

// The event is all-day and starts and ends on the day of birth itself, so the age has to be worked
// out from the distance between that date and the shown occurrence. With yearly false there is a
// single occurrence, in the year of birth, and hence no age and no next date to show.
Chronex::Event::Ptr birthday(const QString &name, const QDate &born, bool yearly)
{
    auto e = makeEvent(name, QDateTime(born, QTime(0, 0)), QDateTime(born, QTime(0, 0)), true);
    e->setCustomProperty("ZADR", "BIRTHDAY", QStringLiteral("YES"));
    if (yearly) {
        e->recurrence()->setYearly(1);
    }
    return e;
}

QString shortDate(const QDate &date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

// The column layout a table with that many columns saves, after change.
QByteArray savedLayout(int columns, const std::function<void(QHeaderView *)> &change = {})
{
    QTreeWidget tree;
    tree.setColumnCount(columns);
    // The sort indicator is part of what saveState() writes. Sorting is switched on before the
    // change runs, so the change has the last word on sort column and direction.
    tree.setSortingEnabled(true);
    if (change) {
        change(tree.header());
    }
    return tree.header()->saveState();
}

// The layout with the 32-bit big-endian value at offset replaced.
QByteArray patched(QByteArray layout, int offset, quint32 value)
{
    // The highest byte goes first: i = 0 shifts by 24 bits, i = 3 by none, so the value 5 is
    // written as 00 00 00 05. The caller must keep offset + 3 inside the layout. The array is
    // taken by value, so one saved layout can serve as the base for several damaged ones.
    for (int i = 0; i < 4; ++i) {
        layout[offset + i] = char(value >> (24 - 8 * i));
    }
    return layout;
}

// A real folder store with calendars, the entity tree model over it and one
// calendar object per collection, as a host has them.
class Store
{
public:
    // Failure ends the whole run through qFatal(), because a constructor cannot report a failed
    // test and no later check would mean anything without a store. The temporary folder is a
    // member, so it exists before this body runs and is removed only after the destructor body has
    // deleted the store.
    Store()
    {
        QString error;
        store = Aurex::FolderStore::open(dir.path(), nullptr, &error);
        if (!store) {
            qFatal("cannot open a store: %s", qPrintable(error));
        }
    }
    // The order is the reverse of the building order: the calendars were made from the model and
    // the model reads from the store, so each goes before what it was built on. Tests declare
    // their view after the Store, which destroys the view first.
    ~Store()
    {
        calendars.clear();
        delete model;
        delete store;
    }

    // Call this before open(), which makes calendars only for the collections the model knows at
    // that moment. The returned id is what the tests use to label items as belonging, or not
    // belonging, to the view's calendars.
    Aurex::Collection::Id addCollection(const QString &name,
                                        Aurex::Collection::Rights rights = Aurex::Collection::AllRights)
    {
        QString error;
        const Aurex::Collection collection = store->createCollection(name, QColor(Qt::blue), rights, &error);
        if (!collection.isValid()) {
            qFatal("cannot create a collection: %s", qPrintable(error));
        }
        return collection.id();
    }

    // Works before and after open(). It settles before it returns, so once the model exists the
    // new item can be fetched through item() straight away. A negative id from the store means
    // failure and ends the run.
    Aurex::Item::Id add(const Chronex::Incidence::Ptr &incidence, Aurex::Collection::Id collection)
    {
        // The test's own incidence object gets the uid, since the pointer is shared with the
        // caller. A uid that is already set is kept.
        if (incidence->uid().isEmpty()) {
            incidence->setUid(Chronex::CalFormat::createUniqueId());
        }
        QString error;
        const Aurex::Item::Id id = store->createItem(incidence, collection, &error);
        if (id < 0) {
            qFatal("cannot store an incidence: %s", qPrintable(error));
        }
        settle();
        return id;
    }

    // Opens the model and the calendars over what the store holds now.
    void open()
    {
        // Reports still waiting from the setup are delivered before the model is created, so it
        // starts from a store at rest. The second settle() below gives the model and the new
        // calendars time to fill before a view reads them.
        settle();
        model = new Aurex::EntityTreeModel(store);
        const Aurex::Collection::List collections = model->collections();
        for (const Aurex::Collection &collection : collections) {
            calendars.append(Aurex::CollectionCalendar::Ptr::create(model, collection));
        }
        settle();
    }

    // The calendars are handed over in the order of the model's collections. Nothing is shown by
    // this alone; the tests call showDates(), showAll() or showIncidences() afterwards.
    void addCalendarsTo(EventView *view) const
    {
        for (const auto &calendar : calendars) {
            view->addCalendar(calendar);
        }
    }

    // The item as the model hands it to a host.
    Aurex::Item item(Aurex::Item::Id id) const { return model->item(id); }

    // Lets the store's reports reach the model and the calendars.
    void settle()
    {
        // The wait is bounded to 50 rounds, so a store that never runs out of notifications leads
        // to a failed comparison instead of a hang. The extra spin after the loop also runs when
        // nothing was pending, which lets events posted by the last notification be handled.
        for (int i = 0; i < 50 && store->hasPendingNotifications(); ++i) {
            OrvaneTest::spinEventLoop(5);
        }
        OrvaneTest::spinEventLoop(5);
    }

    QTemporaryDir dir;
    Aurex::FolderStore *store = nullptr;
    Aurex::EntityTreeModel *model = nullptr;
    QList<Aurex::CollectionCalendar::Ptr> calendars;
};

// The table is not part of the view's interface used here, so it is looked up among the child
// objects. The view must have one; the helpers below use the result without a further check.
QTreeWidget *treeOf(ListView &view)
{
    auto *tree = view.findChild<QTreeWidget *>();
    Q_ASSERT(tree);
    return tree;
}

// One column's texts of the rows, top to bottom.
QStringList column(ListView &view, int column = 0)
{
    // Only top-level items are read, in their current sorted order, so a comparison with a list
    // checks both content and order. An empty table gives an empty list. Column 0 is the summary,
    // 1 the start, 2 the end or due time and 3 the categories.
    QTreeWidget *tree = treeOf(view);
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        texts.append(tree->topLevelItem(i)->text(column));
    }
    return texts;
}

// Matching by prefix lets a test find a row whose text carries an addition such as " (next: ...)".
// The first match from the top wins, and null means no such row, which the tests use to prove that
// a row is gone. Look the row up again after a change, because a modified item gets a new row.
QTreeWidgetItem *rowOf(ListView &view, const QString &summaryPrefix)
{
    QTreeWidget *tree = treeOf(view);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0).startsWith(summaryPrefix)) {
            return tree->topLevelItem(i);
        }
    }
    return nullptr;
}

} // namespace

class TestListView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest runs this before each test function and each data row, and cleanup() after it, so no
    // test inherits another's clock. Noon on Monday is also what makes Monday the default date of
    // a new view.
    void init() { TalClock::setFixed(at(monday, 12)); }

    void cleanup() { TalClock::reset(); }

    void sortOrder_data()
    {
        QTest::addColumn<int>("sortColumn");
        QTest::addColumn<int>("sortOrder");
        QTest::addColumn<QStringList>("expected");

        // Rows without a start come first, rows without an end last.
        QTest::newRow("start ascending") << 1 << int(Qt::AscendingOrder)
                                         << QStringList{"No start", "Started", "Standup", "Late", "Offsite", "Diary"};
        QTest::newRow("start descending") << 1 << int(Qt::DescendingOrder)
                                          << QStringList{"Diary", "Offsite", "Late", "Standup", "Started", "No start"};
        // The ends are Tuesday 09:15, 12:00 and 23:00, Thursday 00:00 and Friday 17:00, and the
        // journal has none. For a to-do the due time counts as its end, which puts "No start"
        // second.
        QTest::newRow("end ascending") << 2 << int(Qt::AscendingOrder)
                                       << QStringList{"Standup", "No start", "Late", "Offsite", "Started", "Diary"};
        QTest::newRow("summary ascending") << 0 << int(Qt::AscendingOrder)
                                           << QStringList{"Diary", "Late", "No start", "Offsite", "Standup", "Started"};
    }

    void sortOrder()
    {
        QFETCH(int, sortColumn);
        QFETCH(int, sortOrder);
        QFETCH(QStringList, expected);

        Store store;
        const auto collection = store.addCollection(QStringLiteral("Mixed"));
        store.add(makeEvent(QStringLiteral("Standup"), at(monday.addDays(1), 9), at(monday.addDays(1), 9, 15)),
                  collection);
        store.add(makeEvent(QStringLiteral("Late"), at(monday.addDays(1), 22), at(monday.addDays(1), 23)), collection);
        store.add(makeEvent(QStringLiteral("Offsite"), at(monday.addDays(2), 0), at(monday.addDays(3), 0), true),
                  collection);
        store.add(makeTodo(QStringLiteral("No start"), QDateTime(), at(monday.addDays(1), 12)), collection);
        store.add(makeTodo(QStringLiteral("Started"), at(monday, 8), at(monday.addDays(4), 17)), collection);
        store.add(makeJournal(QStringLiteral("Diary"), QString(), at(monday.addDays(3), 20)), collection);
        store.open();

        ListView view;
        store.addCalendarsTo(&view);
        // The order is chosen while the table is still empty, so the rows have to be placed
        // correctly as showDates() adds them.
        treeOf(view)->sortItems(sortColumn, Qt::SortOrder(sortOrder));
        view.showDates(monday, sunday);
        QCOMPARE(column(view), expected);

        // The order chosen in the header survives a rebuild.
        view.showDates(monday, sunday);
        QCOMPARE(column(view), expected);
    }

    void rowTexts()
    {
        Store store;
        const auto collection = store.addCollection(QStringLiteral("Texts"));
        store.add(makeEvent(QStringLiteral("Two\nlines"), at(monday, 9), at(monday, 10)), collection);
        // The summary contains placeholder marks on purpose. If the texts were filled in by
        // chained arg() calls, the date would land in the summary's "%1" instead of the "next"
        // part.
        auto rent = makeEvent(QStringLiteral("Rent %1 and %2"), at(monday, 8), at(monday, 9));
        rent->recurrence()->setDaily(1);
        store.add(rent, collection);
        // With an empty summary the description stands in, cut at its first line break, so "second
        // line" must not show up in the row.
        store.add(makeJournal(QString(), QStringLiteral("First line\nsecond line"), at(monday, 20)), collection);
        auto task = makeTodo(QStringLiteral("Task"), QDateTime(), at(monday.addDays(1), 12));
        task->setCategories(QStringList{QStringLiteral("Home"), QStringLiteral("Urgent")});
        store.add(task, collection);
        store.add(makeEvent(QStringLiteral("Holiday"), at(monday, 0), at(monday.addDays(1), 0), true), collection);
        store.open();

        ListView view;
        store.addCalendarsTo(&view);
        view.showDates(monday, sunday);
        const QLocale locale;

        // The line break in the summary is turned into a space, which keeps the row on one line.
        QVERIFY(rowOf(view, QStringLiteral("Two lines")));
        // One-pass substitution: the summary's own placeholders stay.
        QTreeWidgetItem *rentRow = rowOf(view, QStringLiteral("Rent"));
        QVERIFY(rentRow);
        QCOMPARE(rentRow->text(0),
                 QStringLiteral("Rent %1 and %2 (next: ") + shortDate(monday.addDays(1)) + QLatin1Char(')'));
        QCOMPARE(rentRow->text(1), locale.toString(at(monday, 8), QLocale::ShortFormat));

        QTreeWidgetItem *journalRow = rowOf(view, QStringLiteral("First line"));
        QVERIFY(journalRow);
        QCOMPARE(journalRow->text(0), QStringLiteral("First line"));
        QCOMPARE(journalRow->text(2), QStringLiteral("---"));

        QTreeWidgetItem *taskRow = rowOf(view, QStringLiteral("Task"));
        QVERIFY(taskRow);
        QCOMPARE(taskRow->text(1), QStringLiteral("---"));
        QCOMPARE(taskRow->text(2), locale.toString(at(monday.addDays(1), 12), QLocale::ShortFormat));
        QCOMPARE(taskRow->text(3), QStringLiteral("Home,Urgent"));

        QTreeWidgetItem *holidayRow = rowOf(view, QStringLiteral("Holiday"));
        QVERIFY(holidayRow);
        // All-day rows show dates without a time. The end cell shows the stored end, Tuesday,
        // although the event was entered as Monday 00:00 to Tuesday 00:00.
        QCOMPARE(holidayRow->text(1), shortDate(monday));
        QCOMPARE(holidayRow->text(2), shortDate(monday.addDays(1)));

        // The tool tip names the calendar.
        QVERIFY(holidayRow->data(0, Qt::ToolTipRole).toString().contains(QStringLiteral("Texts")));
    }

    void birthdays_data()
    {
        QTest::addColumn<QDate>("born");
        QTest::addColumn<bool>("yearly");
        QTest::addColumn<QString>("expected");

        // The birthday falls on Wednesday of the shown week. The next date is counted from the
        // shown occurrence, not from the clock: on Monday the nearest birthday is still 6 March
        // 2024, yet the row must name 6 March 2025.
        const QDate thisYear(2024, 3, 6);
        const QString next = QStringLiteral(" (next: %1)").arg(shortDate(thisYear.addYears(1)));
        QTest::newRow("born this year") << thisYear << false << QStringLiteral("Anna");
        // Born 6 March 2023 and shown on 6 March 2024 gives an age of 1, which takes the singular
        // "year"; five years takes the plural. In the year of birth the age is 0 and nothing is
        // added to the name.
        QTest::newRow("one year") << thisYear.addYears(-1) << true << QStringLiteral("Anna (1 year)") + next;
        QTest::newRow("five years") << thisYear.addYears(-5) << true << QStringLiteral("Anna (5 years)") + next;
    }

    void birthdays()
    {
        QFETCH(QDate, born);
        QFETCH(bool, yearly);
        QFETCH(QString, expected);

        Store store;
        const auto collection = store.addCollection(QStringLiteral("Birthdays"));
        const auto id = store.add(birthday(QStringLiteral("Anna"), born, yearly), collection);
        store.open();

        ListView view;
        store.addCalendarsTo(&view);
        view.showDates(monday, sunday);
        QCOMPARE(column(view), QStringList{expected});
        // The age lives on the row only: the stored incidence keeps its summary.
        QCOMPARE(Aurex::CalendarUtils::incidence(store.item(id))->summary(), QStringLiteral("Anna"));
    }

    void showDatesRange_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("dateCount");
        QTest::addColumn<int>("rowCount");

        // Both ends count, so Monday to Sunday is seven dates and equal ends are one date. "One
        // day" picks Wednesday, the middle of an event that runs from Tuesday to Thursday, so an
        // event must be found by the days it covers and not just by its start.
        QTest::newRow("week") << monday << sunday << 7 << 1;
        QTest::newRow("one day") << monday.addDays(2) << monday.addDays(2) << 1 << 1;
        QTest::newRow("reversed") << sunday << monday << 0 << 0;
        // An invalid date would compare below every valid one and never advance.
        QTest::newRow("invalid start") << QDate() << sunday << 0 << 0;
        QTest::newRow("invalid end") << monday << QDate() << 0 << 0;
    }

    void showDatesRange()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(int, dateCount);
        QFETCH(int, rowCount);

        Store store;
        const auto collection = store.addCollection(QStringLiteral("Range"));
        // A three-day event and a daily series: one row each.
        store.add(makeEvent(QStringLiteral("Course"), at(monday.addDays(1), 9), at(monday.addDays(3), 17)), collection);
        store.open();

        ListView view;
        store.addCalendarsTo(&view);
        // The spy is attached before showDates() because the signal is sent during the call. Each
        // call must send it once with an invalid item, telling the host that the earlier selection
        // is gone, even when the range is empty.
        QSignalSpy selected(&view, &EventView::incidenceSelected);
        view.showDates(start, end);

        QCOMPARE(view.currentDateCount(), dateCount);
        QCOMPARE(treeOf(view)->topLevelItemCount(), rowCount);
        // The header names the range as it was asked for, also when it is reversed or invalid and
        // no dates are shown.
        QCOMPARE(treeOf(view)->headerItem()->text(0),
                 QStringLiteral("Summary [%1 - %2]").arg(shortDate(start), shortDate(end)));
        QCOMPARE(selected.count(), 1);
        QVERIFY(!selected.first().at(0).value<Aurex::Item>().isValid());
    }

    void oneRowPerItemWithItsFirstDate()
    {
        Store store;
        const auto collection = store.addCollection(QStringLiteral("Dates"));
        const auto courseId = store.add(
            makeEvent(QStringLiteral("Course"), at(monday.addDays(1), 9), at(monday.addDays(3), 17)), collection);
        // The series starts on Friday 1 March and has an occurrence on each of the seven shown
        // days, but still gets a single row. Its date is the first shown occurrence, Monday, and
        // not the start of the series.
        auto daily = makeEvent(QStringLiteral("Daily"), at(monday.addDays(-3), 7), at(monday.addDays(-3), 8));
        daily->recurrence()->setDaily(1);
        const auto dailyId = store.add(daily, collection);
        store.open();

        ListView view;
        store.addCalendarsTo(&view);
        view.showDates(monday, sunday);
        QCOMPARE(treeOf(view)->topLevelItemCount(), 2);

        QSignalSpy selected(&view, &EventView::incidenceSelected);
        rowOf(view, QStringLiteral("Course"))->setSelected(true);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.last().at(0).value<Aurex::Item>().id(), courseId);
        QCOMPARE(selected.last().at(1).toDate(), monday.addDays(1));
        QCOMPARE(view.selectedIncidences().value(0).id(), courseId);

        // The selection is cleared first so that just the second row is selected. From here on the
        // last signal is read and not the count, because clearing may send a signal of its own.
        treeOf(view)->clearSelection();
        rowOf(view, QStringLiteral("Daily"))->setSelected(true);
        QCOMPARE(selected.last().at(0).value<Aurex::Item>().id(), dailyId);
        QCOMPARE(selected.last().at(1).toDate(), monday);

        // The shown dates, not those of the selection.
        QCOMPARE(view.selectedIncidenceDates().size(), 7);
        QCOMPARE(view.selectedIncidenceDates().first(), monday);
    }

    // A null calendar handed in by the host holds nothing to show.
    void nullCalendarIsSkipped()
    {
        Store store;
        const auto collection = store.addCollection(QStringLiteral("Real"));
        store.add(makeEvent(QStringLiteral("Shown"), at(monday, 9), at(monday, 10)), collection);
        store.open();

        ListView view;
        view.addCalendar(Aurex::CollectionCalendar::Ptr());
        store.addCalendarsTo(&view);
        view.showDates(monday, sunday);
        QCOMPARE(column(view), QStringList{"Shown"});
        // Emptying the view first makes sure the row found next was added by showAll(), so both
        // ways of filling the table are tried with the null calendar present.
        view.clear();
        view.showAll();
        QCOMPARE(column(view), QStringList{"Shown"});
    }

    // The second argument is the kind of change: 0 for created, 1 for modified, 2 for deleted. The
    // view is told of each change by hand, as a host would do it, and must look at the item's
    // dates to decide whether a row belongs in the shown week.
    void changeIncidenceDisplay()
    {
        Store store;
        const auto collection = store.addCollection(QStringLiteral("Changes"));
        const auto keptId = store.add(makeEvent(QStringLiteral("Kept"), at(monday, 9), at(monday, 10)), collection);
        store.open();

        ListView view;
        store.addCalendarsTo(&view);
        view.showDates(monday, sunday);
        QCOMPARE(column(view), QStringList{"Kept"});

        // Created within the shown dates: a row; outside: none.
        const auto newId = store.add(
            makeEvent(QStringLiteral("New"), at(monday.addDays(2), 9), at(monday.addDays(2), 10)), collection);
        const auto farId = store.add(
            makeEvent(QStringLiteral("Far"), at(monday.addDays(30), 9), at(monday.addDays(30), 10)), collection);
        view.changeIncidenceDisplay(store.item(newId), 0);
        view.changeIncidenceDisplay(store.item(farId), 0);
        QCOMPARE(column(view).size(), 2);
        QVERIFY(rowOf(view, QStringLiteral("New")));

        // Modified: the row is replaced.
        Chronex::Incidence::Ptr changed = store.store->incidence(newId);
        changed->setSummary(QStringLiteral("Renamed"));
        QVERIFY(store.store->modifyItem(newId, changed));
        // Without this wait the model could still hand out the item with its old summary, and the
        // new row would show the old text.
        store.settle();
        view.changeIncidenceDisplay(store.item(newId), 1);
        QVERIFY(!rowOf(view, QStringLiteral("New")));
        QVERIFY(rowOf(view, QStringLiteral("Renamed")));

        // Modified so that it moved out of the shown dates: removed, none added.
        changed = store.store->incidence(newId);
        changed->setDtStart(at(monday.addDays(20), 9));
        changed.staticCast<Chronex::Event>()->setDtEnd(at(monday.addDays(20), 10));
        QVERIFY(store.store->modifyItem(newId, changed));
        store.settle();
        view.changeIncidenceDisplay(store.item(newId), 1);
        QCOMPARE(column(view), QStringList{"Kept"});

        // Deleted, then reported created again: the row comes back.
        const Aurex::Item kept = store.item(keptId);
        view.changeIncidenceDisplay(kept, 2);
        QCOMPARE(column(view), QStringList{});
        view.changeIncidenceDisplay(kept, 0);
        QCOMPARE(column(view), QStringList{"Kept"});

        // Another change type changes nothing.
        view.changeIncidenceDisplay(kept, 7);
        QCOMPARE(column(view), QStringList{"Kept"});

        // An item without an incidence is never dereferenced nor inserted,
        // but its deletion still removes the row by id.
        Aurex::Item bare(keptId);
        bare.setStorageCollectionId(collection);
        view.changeIncidenceDisplay(bare, 1);
        QCOMPARE(column(view), QStringList{});
        view.changeIncidenceDisplay(bare, 0);
        QCOMPARE(column(view), QStringList{});
        view.changeIncidenceDisplay(kept, 0);
        view.changeIncidenceDisplay(bare, 2);
        QCOMPARE(column(view), QStringList{});

        // Items of calendars the view does not hold are ignored.
        Aurex::Item stranger = store.item(keptId);
        // The store holds one collection, so an id 1000 higher belongs to no calendar of the view.
        // The item still has its incidence and lies in the shown week, which leaves the collection
        // as the only reason to ignore it.
        stranger.setStorageCollectionId(collection + 1000);
        view.changeIncidenceDisplay(stranger, 0);
        QCOMPARE(column(view), QStringList{});
    }

    // A series or a span that began before the shown dates keeps its row
    // when the host reports it edited, showing the new text.
    void editedEntryFromBeforeTheShownDatesKeepsItsRow_data()
    {
        QTest::addColumn<bool>("recurring");
        QTest::addColumn<QDate>("expectedDate");
        // The series began on 23 February and the span on 2 March. Both must report Monday 4
        // March: the first date is cut to the shown range and is never a day before it.
        QTest::newRow("daily series") << true << monday;
        QTest::newRow("span into the week") << false << monday;
    }

    void editedEntryFromBeforeTheShownDatesKeepsItsRow()
    {
        QFETCH(bool, recurring);
        QFETCH(QDate, expectedDate);
        Store store;
        const auto collection = store.addCollection(QStringLiteral("Series"));
        auto entry = recurring
            ? makeEvent(QStringLiteral("Daily"), at(monday.addDays(-10), 7), at(monday.addDays(-10), 8))
            : makeEvent(QStringLiteral("Daily"), at(monday.addDays(-2), 7), at(monday.addDays(1), 8));
        if (recurring) {
            entry->recurrence()->setDaily(1);
        }
        const auto id = store.add(entry, collection);
        store.open();

        ListView view;
        store.addCalendarsTo(&view);
        view.showDates(monday, sunday);
        QVERIFY(rowOf(view, QStringLiteral("Daily")));

        Chronex::Incidence::Ptr changed = store.store->incidence(id);
        changed->setSummary(QStringLiteral("Early walk"));
        QVERIFY(store.store->modifyItem(id, changed));
        store.settle();
        view.changeIncidenceDisplay(store.item(id), 1);
        QVERIFY(!rowOf(view, QStringLiteral("Daily")));
        QVERIFY(rowOf(view, QStringLiteral("Early walk")));

        QSignalSpy selected(&view, &EventView::incidenceSelected);
        rowOf(view, QStringLiteral("Early walk"))->setSelected(true);
        QCOMPARE(selected.last().at(1).toDate(), expectedDate);

        // Ended before the shown dates: no row.
        changed = store.store->incidence(id);
        // Clearing the recurrence matters for the daily series, which would otherwise still reach
        // into the week. What is left is one hour on 23 February, so the report of the change has
        // to remove the row.
        changed->recurrence()->clear();
        changed->setDtStart(at(monday.addDays(-10), 7));
        changed.staticCast<Chronex::Event>()->setDtEnd(at(monday.addDays(-10), 8));
        QVERIFY(store.store->modifyItem(id, changed));
        store.settle();
        view.changeIncidenceDisplay(store.item(id), 1);
        QCOMPARE(treeOf(view)->topLevelItemCount(), 0);
    }

    void noShownDatesAfterShowIncidences()
    {
        Store store;
        const auto collection = store.addCollection(QStringLiteral("Picked"));
        const auto id = store.add(makeEvent(QStringLiteral("Picked"), at(monday, 9), at(monday, 10)), collection);
        store.open();

        ListView view;
        store.addCalendarsTo(&view);
        Aurex::Item stranger = store.item(id);
        stranger.setStorageCollectionId(collection + 1000);
        QSignalSpy selected(&view, &EventView::incidenceSelected);
        // Two items are handed in but one carries an unknown collection id, so a single row
        // appears. The date given here goes out with the selection signal and does not become a
        // shown date, hence the count of 0.
        view.showIncidences({store.item(id), stranger}, monday);
        QCOMPARE(column(view), QStringList{"Picked"});
        QCOMPARE(view.currentDateCount(), 0);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().at(1).toDate(), monday);

        // With no shown dates a modification removes the old row and adds none.
        view.changeIncidenceDisplay(store.item(id), 1);
        QCOMPARE(column(view), QStringList{});
        view.changeIncidenceDisplay(store.item(id), 0);
        QCOMPARE(column(view), QStringList{});
    }

    void interaction_data()
    {
        QTest::addColumn<bool>("nonInteractive");
        QTest::newRow("interactive") << false;
        QTest::newRow("non-interactive") << true;
    }

    void interaction()
    {
        QFETCH(bool, nonInteractive);

        Store store;
        const auto collection = store.addCollection(QStringLiteral("Clicks"));
        const auto id = store.add(
            makeEvent(QStringLiteral("Meeting"), at(monday.addDays(1), 9), at(monday.addDays(1), 10)), collection);
        store.open();

        ListView view(nullptr, nonInteractive);
        store.addCalendarsTo(&view);
        // The table needs a real size and an exposed window, otherwise the row rectangle and the
        // mouse positions below would not be dependable. At a height of 400 a single row leaves
        // free space below it.
        view.resize(800, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.showDates(monday, sunday);
        QTreeWidget *tree = treeOf(view);

        QSignalSpy newEventPopup(&view, &ListView::showNewEventPopupSignal);
        QSignalSpy incidencePopup(&view, &ListView::showIncidencePopupSignal);
        QSignalSpy show(&view, &EventView::showIncidenceSignal);
        QSignalSpy edit(&view, &EventView::editIncidenceSignal);
        // This spy is created after showDates(), which sends the signal itself. Without that order
        // the non-interactive case could not expect a count of 0.
        QSignalSpy selected(&view, &EventView::incidenceSelected);

        const QRect rowRect = tree->visualItemRect(tree->topLevelItem(0));
        // The first point lies on the row and the second 2 pixels above the lower edge, on empty
        // space. An interactive view answers with an incidence popup and a new-event popup; a
        // non-interactive one treats both points as empty and asks for a new event twice.
        view.popupMenu(rowRect.center());
        view.popupMenu(QPoint(rowRect.center().x(), tree->viewport()->height() - 2));
        // A double click is a click and a second press; QTest's double
        // click alone leaves out the first press.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rowRect.center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rowRect.center());

        if (nonInteractive) {
            QCOMPARE(newEventPopup.count(), 2);
            QCOMPARE(incidencePopup.count(), 0);
            QCOMPARE(show.count() + edit.count(), 0);
            QCOMPARE(selected.count(), 0);
            return;
        }
        QCOMPARE(newEventPopup.count(), 1);
        QCOMPARE(incidencePopup.count(), 1);
        QCOMPARE(incidencePopup.first().at(1).value<Aurex::Item>().id(), id);
        QCOMPARE(incidencePopup.first().at(2).toDate(), monday.addDays(1));
        QCOMPARE(incidencePopup.first().at(0).value<Aurex::CollectionCalendar::Ptr>(), store.calendars.first());
        QCOMPARE(show.count(), 0);
        // The double click asks to edit and not merely to show. The number of selection signals is
        // left open above one, because the presses may report the same row more than once.
        QCOMPARE(edit.count(), 1);
        QCOMPARE(edit.first().at(0).value<Aurex::Item>().id(), id);
        QVERIFY(selected.count() >= 1);
    }

    void settingsRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("listrc"));
        {
            // The block ends the life of the first view and its configuration before the file is
            // read again, so the values checked below can have come only through the file.
            ListView view;
            treeOf(view)->sortItems(2, Qt::DescendingOrder);
            treeOf(view)->header()->hideSection(3);
            TalConfig config(path, TalConfig::SimpleConfig);
            view.writeSettings(&config);
            QVERIFY(config.sync());
        }

        TalConfig config(path, TalConfig::SimpleConfig);
        QVERIFY(config.hasGroup(QStringLiteral("ListView Layout")));
        ListView view;
        view.readSettings(&config);
        view.updateView();
        QCOMPARE(treeOf(view)->sortColumn(), 2);
        QCOMPARE(treeOf(view)->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        QVERIFY(treeOf(view)->header()->isSectionHidden(3));

        // Values no table has fall back to the defaults.
        TalConfigGroup group = config.group(QStringLiteral("ListView Layout"));
        group.writeEntry(QStringLiteral("SortColumn"), 99);
        group.writeEntry(QStringLiteral("SortOrder"), 7);
        // An announced message that never arrives fails the test, so these two lines also demand
        // that both bad values are reported. Column 99 is beyond the four columns, and 7 is
        // neither ascending (0) nor descending (1).
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("sort column")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("sort order")));
        view.readSettings(group);
        view.updateView();
        QCOMPARE(treeOf(view)->sortColumn(), 1);
        QCOMPARE(treeOf(view)->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    }

    void storedColumnLayout_data()
    {
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<bool>("restored");

        const QByteArray plain = savedLayout(4);
        // Offsets in the layout of four columns in their own order: the
        // first section record's span count at 82, the hidden flags'
        // length at 29.
        QTest::newRow("as saved") << plain << true;
        QTest::newRow("moved, hidden and resized") << savedLayout(4, [](QHeaderView *header) {
            header->moveSection(3, 0);
            header->hideSection(2);
            header->resizeSection(1, 170);
            header->setSortIndicator(3, Qt::DescendingOrder);
        }) << true;
        // The damaged rows start from the plain layout because the offsets hold only for it; moved
        // or hidden columns change the lengths of the parts before them. Offset 78 is the four
        // bytes right in front of the span count, and cutting at 60 ends the data before both.
        QTest::newRow("a section record spanning two billion sections") << patched(plain, 82, 0x7fffffff) << false;
        QTest::newRow("hidden flags of a length read as negative") << patched(plain, 29, 0x80000000) << false;
        QTest::newRow("section sizes not adding up") << patched(plain, 78, 5) << false;
        QTest::newRow("cut off") << plain.left(60) << false;
        QTest::newRow("another table's columns") << savedLayout(3) << false;
        QTest::newRow("not a layout") << QByteArray("hello") << false;
    }

    // A damaged column layout in the settings file is left unread: Qt's
    // reader would allocate without bound or read outside its buffer.
    void storedColumnLayout()
    {
        QFETCH(QByteArray, layout);
        QFETCH(bool, restored);

        QTemporaryDir dir;
        TalConfig config(dir.filePath(QStringLiteral("listrc")), TalConfig::SimpleConfig);
        TalConfigGroup group = config.group(QStringLiteral("ListView Layout"));
        group.writeEntry(QStringLiteral("ViewState"), layout);

        ListView view;
        if (!restored) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("damaged column layout")));
        }
        view.readSettings(group);
        QHeaderView *header = treeOf(view)->header();
        QCOMPARE(header->count(), 4);
        if (restored) {
            // The comparison is byte for byte, so order, hidden columns, sizes and sort indicator
            // all have to come back. In the damaged case the columns must stand as in a new table,
            // which shows that nothing was applied halfway.
            QCOMPARE(header->saveState(), layout);
        } else {
            for (int section = 0; section < 4; ++section) {
                QCOMPARE(header->visualIndex(section), section);
                QVERIFY(!header->isSectionHidden(section));
            }
        }
    }

    // Pins the state before any showDates() call: the fixed clock's day is the one shown date, the
    // header has no range in brackets yet, and sorting starts on the start column.
    void constructionState()
    {
        ListView view;
        QCOMPARE(view.currentDateCount(), 1);
        QCOMPARE(view.selectedIncidenceDates(), Chronex::DateList{monday});
        QCOMPARE(treeOf(view)->headerItem()->text(0), QStringLiteral("Summary"));
        QCOMPARE(treeOf(view)->sortColumn(), 1);
        QVERIFY(view.selectedIncidences().isEmpty());
    }
};

// The test class is declared in a source file, so its moc file has to be included here, after the
// class is complete.
ORVANE_TEST_MAIN(TestListView, "Europe/Berlin", "en_US")
#include "test_listview.moc"
