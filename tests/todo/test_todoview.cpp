/*
 * Tests the to-do view from its pure helpers up to whole user actions. The helpers for menus,
 * column widths, dates and tags are called directly; the rest goes through a fixture of two
 * calendars and a view, driven by context menus, slots called by name, key presses and drops.
 * Edits travel from the view through the changer into the store, so a test lets the store settle
 * before it reads the result from the store or the tree. The views share one set of models, which
 * has to be gone once a test's views are destroyed.
 */
#include "storefixture.h"
#include "testmain.h"

#include "todoitemedits_p.h"
#include "todoview.h"
#include "todoviewquickaddline.h"
#include "todoviewquicksearch.h"
#include "todoviewview.h"

#include "prefs.h"
#include "sharedtodomodels_p.h"
#include "todoviewsortfilterproxymodel_p.h"

#include "calfilter.h"
#include "incidencechanger.h"

#include "talclock.h"
#include "taldatepickerpopup.h"
#include "talmessagebox.h"
#include "todomodel.h"

#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QToolButton>

using namespace OrvaneTest;
using Aurex::TodoModel;
using Orvane::TodoView;

namespace {

// A full hour on a day of March 2026: at(10, 15) is 10 March, 15:00. The sample dates all lie in
// that month, so a day number is enough to tell them apart.
QDateTime at(int day, int hour)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0));
}

// The row of a summary in the view's tree.
QModelIndex rowOf(TodoView *view, const QString &summary, int column = 0)
{
    auto *tree = static_cast<QTreeView *>(view->treeWidget());
    // Searches all levels from the first row on and stops at the first hit, so of two to-dos with
    // the same summary one is found. The search runs on column 0, and the requested column is
    // taken from the hit afterwards.
    const QModelIndexList found = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, summary, 1,
                                                       Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first().siblingAtColumn(column);
}

// Replaces the whole selection with this row. The edit slots act on the selected rows, so tests
// call this before each edit they trigger.
void selectOnly(TodoView *view, const QString &summary)
{
    auto *tree = static_cast<QTreeView *>(view->treeWidget());
    const QModelIndex row = rowOf(view, summary);
    tree->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// What a right click on the cell pops up.
QMenu *popupAt(TodoView *view, const QModelIndex &index)
{
    auto *tree = static_cast<QTreeView *>(view->treeWidget());
    // An invalid index: the empty space below the rows.
    QPoint pos(5, tree->viewport()->height() - 2);
    if (index.isValid()) {
        // Brings the row into the viewport first; the centre of a row scrolled out of sight would
        // lie outside it.
        tree->scrollTo(index);
        pos = tree->visualRect(index).center();
    }
    // View and test live in the same thread, so the slot runs at once and the menu must already be
    // open when the call returns.
    QMetaObject::invokeMethod(view, "contextMenu", Q_ARG(QPoint, pos));
    // Null when nothing popped up or when the popup is no menu, so callers can check the result.
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

void closePopups()
{
    // Popups can be stacked; closing the top one makes the next one active, until none is left.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

// The stores, settings and views most tests work on. Members are destroyed in reverse order, so
// the window goes first and takes its child views along while the settings and the store still
// exist. The main pointer does not own its view.
struct Views {
    StoreFixture store;
    QSharedPointer<Orvane::Prefs> prefs = QSharedPointer<Orvane::Prefs>::create();
    Aurex::Collection home;
    Aurex::Collection shared;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    TodoView *main = nullptr;

    Views()
    {
        home = store.addCollection(QStringLiteral("Home"));
        shared = store.addCollection(QStringLiteral("Shared"), Aurex::Collection::ReadOnly);
        // "Plan" runs from 8 March 9:00 to 10 March 15:00 with priority 3; the expected dates in
        // the edit tests are worked out from these values.
        auto plan = StoreFixture::todo(QStringLiteral("Plan"), at(10, 15));
        plan->setDtStart(at(8, 9));
        plan->setPriority(3);
        store.addIncidence(home, plan);
        auto child = StoreFixture::todo(QStringLiteral("Child"), QDateTime());
        // The parent's uid is what makes "Child" a sub-to-do of "Plan" in the tree.
        child->setRelatedTo(plan->uid());
        store.addIncidence(home, child);
        // The one to-do in the read-only calendar, used to show which actions are held back there.
        store.addIncidence(shared, StoreFixture::todo(QStringLiteral("Fixed"), at(12, 10)));
        // Comes last, as make() expands the rows that are there at that moment.
        main = make(false);
    }
    // A test that fails midway can leave a menu open; it is closed here, while the views still
    // exist.
    ~Views() { closePopups(); }

    // Builds a view as a child of the window, which deletes it unless the test does so earlier.
    // The views made here use the same settings, model and changer, as a full view and a sidebar
    // would side by side.
    TodoView *make(bool sidebar)
    {
        auto *view = new TodoView(prefs, sidebar, window.get());
        view->setModel(store.model());
        view->setIncidenceChanger(store.changer());
        view->addCalendar(store.calendar(home));
        view->addCalendar(store.calendar(shared));
        view->resize(900, 400);
        view->show();
        // A child of a collapsed row has no visible cell, and popupAt() could not click on it.
        static_cast<QTreeView *>(view->treeWidget())->expandAll();
        return view;
    }
    // Reads from the store, not from the view, so a test sees what was really written. Returns the
    // first match over all calendars, or null if there is none.
    Chronex::Todo::Ptr stored(const QString &summary) const
    {
        for (const Aurex::Collection &c : store.model()->collections()) {
            for (const Aurex::Item &item : store.store()->items(c.id())) {
                if (item.payload()->summary() == summary)
                    return item.payload().dynamicCast<Chronex::Todo>();
            }
        }
        return {};
    }
};

} // namespace

class TestTodoView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test and each data row, when the test's local views are already
    // destroyed. A fixed clock must not carry over, and shared models still alive here mean that
    // something kept them.
    void cleanup()
    {
        TalClock::reset();
        QVERIFY(!Orvane::SharedTodoModels::existing());
    }

    void menuForColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("menu");
        using M = TodoItemEdits::Menu;
        // Columns 2 to 6 have menus of their own; the other columns listed fall back to the item
        // menu.
        QTest::newRow("summary") << 0 << int(M::Item);
        QTest::newRow("priority") << 2 << int(M::Priority);
        QTest::newRow("percent") << 3 << int(M::Percentage);
        QTest::newRow("start") << 4 << int(M::StartDate);
        QTest::newRow("due") << 5 << int(M::MoveTo);
        QTest::newRow("tags") << 6 << int(M::Tags);
        QTest::newRow("description") << 7 << int(M::Item);
        QTest::newRow("completed") << 9 << int(M::Item);
    }

    void menuForColumn()
    {
        QFETCH(int, column);
        QFETCH(int, menu);
        QCOMPARE(int(TodoItemEdits::menuForColumn(column)), menu);
    }

    void summaryWidths_data()
    {
        QTest::addColumn<int>("header");
        QTest::addColumn<bool>("description");
        QTest::addColumn<bool>("fit");
        QTest::addColumn<int>("summary");
        QTest::addColumn<int>("descriptionWidth");
        // Columns 2-5 at 60, 80, 100 and 100 pixels, tags shown.
        QTest::newRow("summary takes the rest") << 900 << false << false << 460 << 0;
        // The other columns take 340 of 900 pixels and the tags 100; the remaining 460 are halved
        // to 230 each.
        QTest::newRow("summary and description share it") << 900 << true << false << 230 << 230;
        // Here 490 - 340 - 100 leaves 50 pixels, or 25 for each of the two columns, so both are
        // fitted to their contents instead.
        QTest::newRow("too little: both fit their contents") << 490 << true << true << 0 << 0;
        // 540 - 340 - 100 leaves exactly 100 pixels for the summary, which still counts as enough.
        QTest::newRow("just enough without description") << 540 << false << false << 100 << 0;
    }

    void summaryWidths()
    {
        QFETCH(int, header);
        QFETCH(bool, description);
        QFETCH(bool, fit);
        QFETCH(int, summary);
        QFETCH(int, descriptionWidth);
        const TodoItemEdits::SummaryWidths w =
            TodoItemEdits::summaryWidths(header, 60 + 80 + 100 + 100, true, description);
        QCOMPARE(w.fitToContents, fit);
        QCOMPARE(w.tags, 100);
        // When the columns fit their contents, the computed widths play no part, so the zeros in
        // that data row are not compared.
        if (!fit) {
            QCOMPARE(w.summary, summary);
            QCOMPARE(w.description, descriptionWidth);
        }
    }

    void removedCalendarTakesItsFilterAlong()
    {
        Views v;
        Chronex::CalFilter filter;
        filter.setCriteria(Chronex::CalFilter::HideCompletedTodos);
        auto first = v.store.calendar(v.home);
        // Set before the calendar is added to the new view, so that the view finds the filter when
        // it takes the calendar in.
        first->setFilter(&filter);
        TodoView *view = new TodoView(v.prefs, false, v.window.get());
        view->setModel(v.store.model());
        view->addCalendar(first);
        view->addCalendar(v.store.calendar(v.shared));
        auto *sort =
            qobject_cast<TodoViewSortFilterProxyModel *>(static_cast<QTreeView *>(view->treeWidget())->model());
        QCOMPARE(sort->calFilter(), &filter);
        view->removeCalendar(first);
        // The proxy holds a plain pointer to the filter. It must let go together with the
        // calendar, or it would keep using a filter whose lifetime it knows nothing about.
        QCOMPARE(sort->calFilter(), nullptr);
        first.reset();
        // Refreshes after the removal; the row from the remaining calendar must still be there.
        view->updateView();
        QVERIFY(rowOf(view, "Fixed").isValid());
    }

    void changerOfAGoneViewIsReplaced()
    {
        Views v;
        // Declared after the fixture, so it is destroyed before it. The shared model outlives this
        // object and must not be left pointing at it.
        Aurex::IncidenceChanger other(v.store.model());
        {
            TodoView *side = v.make(true);
            side->setIncidenceChanger(&other);
            // The model is shared, so a changer set through one view applies to the other as well.
            QCOMPARE(Orvane::SharedTodoModels::existing()->todoModel()->incidenceChanger(), &other);
            // Deleting a child also takes it off its parent, so the window will not delete it a
            // second time.
            delete side;
        }
        // The main view is still there, so its changer takes over from that of the deleted view.
        QCOMPARE(Orvane::SharedTodoModels::existing()->todoModel()->incidenceChanger(), v.store.changer());
    }

    void dateEdits_data()
    {
        QTest::addColumn<bool>("moveDue");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDateTime>("newStart");
        QTest::addColumn<QDateTime>("newDue");
        // The due date keeps its time and becomes 5 March 15:00. The start of 8 March 9:00 would
        // now lie after it, so it is set to the same moment.
        QTest::newRow("due before the start pulls the start")
            << true << false << at(8, 9) << at(10, 15) << QDate(2026, 3, 5) << at(5, 15) << at(5, 15);
        QTest::newRow("due later keeps the start")
            << true << false << at(8, 9) << at(10, 15) << QDate(2026, 3, 20) << at(8, 9) << at(20, 15);
        // An all-day to-do has no time to keep, so the new due date is the start of the chosen
        // day.
        QTest::newRow("all-day due: start of the day")
            << true << true << QDateTime() << QDateTime(QDate(2026, 3, 10), QTime()) << QDate(2026, 3, 5) << QDateTime()
            << QDate(2026, 3, 5).startOfDay();
        QTest::newRow("no date clears the due date only")
            << true << false << at(8, 9) << at(10, 15) << QDate() << at(8, 9) << QDateTime();
        // The mirror case: the start becomes 12 March 9:00, past the due date of 10 March 15:00,
        // which then takes over the start's date and time.
        QTest::newRow("start after the due pushes the due")
            << false << false << at(8, 9) << at(10, 15) << QDate(2026, 3, 12) << at(12, 9) << at(12, 9);
        QTest::newRow("no start date clears the start only")
            << false << false << at(8, 9) << at(10, 15) << QDate() << QDateTime() << at(10, 15);
    }

    void dateEdits()
    {
        QFETCH(bool, moveDue);
        QFETCH(bool, allDay);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, due);
        QFETCH(QDate, date);
        QFETCH(QDateTime, newStart);
        QFETCH(QDateTime, newDue);
        Chronex::Todo todo;
        todo.setDtDue(due);
        // Leaves the start date unset in the row that has none, instead of setting an invalid one.
        if (start.isValid())
            todo.setDtStart(start);
        todo.setAllDay(allDay);
        if (moveDue)
            TodoItemEdits::moveDue(todo, date);
        else
            TodoItemEdits::moveStart(todo, date);
        // A missing date is turned into an empty QDateTime, so a cleared date and a moved one are
        // compared in the same way.
        QCOMPARE(todo.hasStartDate() ? todo.dtStart() : QDateTime(), newStart);
        QCOMPARE(todo.hasDueDate() ? todo.dtDue() : QDateTime(), newDue);
    }

    void tagsAndCopies()
    {
        QCOMPARE(TodoItemEdits::toggledTag({"b", "a"}, "a"), QStringList{"b"});
        // A tag not yet there is added and the list sorted with capitals first: "B" comes before
        // "a", which a sort ignoring case would not give.
        QCOMPARE(TodoItemEdits::toggledTag({"c", "a"}, "B"), (QStringList{"B", "a", "c"}));

        // One changed occurrence of a series. Its copy has to stand alone, so the uid, the
        // recurrence id and the stored item id must not come along.
        auto exception = Chronex::Todo::Ptr::create();
        exception->setUid(QStringLiteral("series"));
        exception->setRecurrenceId(at(9, 15));
        exception->setDtDue(at(9, 15));
        exception->setCustomProperty("VOLATILE", "AUREX-ID", QStringLiteral("12"));
        const auto copy = TodoItemEdits::copiedToDate(exception, QDate(2026, 4, 1));
        QVERIFY(copy->uid() != exception->uid());
        QVERIFY(!copy->hasRecurrenceId());
        QVERIFY(copy->customProperty("VOLATILE", "AUREX-ID").isEmpty());
        // Only the date changes; 15:00 stays, although Berlin switches to summer time between the
        // two days.
        QCOMPARE(copy->dtDue(), QDateTime(QDate(2026, 4, 1), QTime(15, 0)));
        QCOMPARE(exception->dtDue(), at(9, 15));
    }

    void menusByColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("firstEntry");
        // The first entry is enough to tell the menus apart.
        QTest::newRow("priority") << 2 << "unspecified";
        QTest::newRow("percent") << 3 << "0 %";
        QTest::newRow("summary: item menu") << 0 << "&Show";
        QTest::newRow("completed: item menu") << 9 << "&Show";
    }

    void menusByColumn()
    {
        QFETCH(int, column);
        QFETCH(QString, firstEntry);
        Views v;
        v.main->treeWidget()->setFocus();
        QMenu *menu = popupAt(v.main, rowOf(v.main, "Plan", column));
        QVERIFY(menu);
        QCOMPARE(menu->actions().first()->text(), firstEntry);
    }

    void datePopupsAndTagMenu()
    {
        Views v;
        QMenu *start = popupAt(v.main, rowOf(v.main, "Plan", 4));
        // The start date popup is the tree's own object, so the very same pointer is expected.
        QCOMPARE(start, static_cast<QMenu *>(static_cast<TodoViewView *>(v.main->treeWidget())->startDatePopup()));
        // popupAt() returns whatever popup is active, so the old one has to be gone before the
        // next click.
        closePopups();
        auto *move = qobject_cast<TalDatePickerPopup *>(popupAt(v.main, rowOf(v.main, "Plan", 5)));
        QVERIFY(move);
        QCOMPARE(move->title(), QStringLiteral("&Move To"));
        closePopups();
        selectOnly(v.main, "Plan");
        // The tag menu deletes itself after closing. The QPointer turns null when that happens,
        // where a plain pointer would dangle.
        QPointer<QMenu> tags = popupAt(v.main, rowOf(v.main, "Plan", 6));
        QVERIFY(tags);
        tags->close();
        // The deletion may come only once the event loop runs, hence the retrying check.
        QTRY_VERIFY(!tags);
    }

    void itemMenuEnablesByRights()
    {
        Views v;
        selectOnly(v.main, "Fixed");
        QMenu *menu = popupAt(v.main, rowOf(v.main, "Fixed", 0));
        QVERIFY(menu);
        // Keyed by the entry's text; the later menus overwrite the states of the earlier ones.
        QHash<QString, bool> enabled;
        for (QAction *a : menu->actions())
            enabled.insert(a->text(), a->isEnabled());
        QVERIFY(enabled.value("&Show"));
        QVERIFY(enabled.value("&Print…"));
        QVERIFY(!enabled.value("&Edit…"));
        QVERIFY(!enabled.value("&Delete"));
        QVERIFY(!enabled.value("New Su&b-to-do…"));
        QVERIFY(!enabled.value("&Make this To-do Independent"));
        // "Fixed" has neither a parent nor sub-to-dos, so both entries for making to-dos
        // independent are off, whatever the calendar's rights.
        QVERIFY(!enabled.value("Make all Sub-to-dos &Independent"));
        QVERIFY(enabled.value("Pur&ge Completed"));
        closePopups();

        selectOnly(v.main, "Child");
        menu = popupAt(v.main, rowOf(v.main, "Child", 0));
        for (QAction *a : menu->actions())
            enabled.insert(a->text(), a->isEnabled());
        // "Child" has a parent but no sub-to-dos, so just one of the two entries applies.
        QVERIFY(enabled.value("&Make this To-do Independent"));
        QVERIFY(!enabled.value("Make all Sub-to-dos &Independent"));
        QVERIFY(enabled.value("&Edit…"));
        closePopups();

        // On empty space: only the entries that need no to-do.
        menu = popupAt(v.main, QModelIndex());
        QVERIFY(menu);
        for (QAction *a : menu->actions())
            enabled.insert(a->text(), a->isEnabled());
        // "Child" was the selected row before this click, yet an entry that needs a to-do must
        // come out disabled.
        QVERIFY(!enabled.value("&Show"));
        QVERIFY(enabled.value("New &To-do…"));
        QVERIFY(enabled.value("Togg&le To-do Completed"));
    }

    void editsFromTheMenus()
    {
        // Completing a to-do stamps it with the current time, so the clock is fixed to make that
        // time comparable.
        TalClock::setFixed(at(6, 11));
        Views v;
        selectOnly(v.main, "Plan");
        QMenu *priorities = popupAt(v.main, rowOf(v.main, "Plan", 2));
        // Entry 0 is "unspecified", so the entry at position 7 sets priority 7.
        priorities->actions().at(7)->trigger();
        QVERIFY(v.store.settle());
        QCOMPARE(v.stored("Plan")->priority(), 7);
        QCOMPARE(rowOf(v.main, "Plan", 2).data(Qt::EditRole).toInt(), 7);
        // Triggering an action from code does not close its menu, so this is done by hand.
        closePopups();

        selectOnly(v.main, "Plan");
        QMetaObject::invokeMethod(v.main, "setNewDate", Q_ARG(QDate, QDate(2026, 3, 5)));
        QVERIFY(v.store.settle());
        QCOMPARE(v.stored("Plan")->dtDue(), at(5, 15));
        // The old start of 8 March lies after the new due date and is pulled along.
        QCOMPARE(v.stored("Plan")->dtStart(), at(5, 15));

        selectOnly(v.main, "Plan");
        QMetaObject::invokeMethod(v.main, "setStartDate", Q_ARG(QDate, QDate(2026, 3, 3)));
        QVERIFY(v.store.settle());
        // The time is now 15:00, not the original 9:00, because the step before moved the start to
        // the due time.
        QCOMPARE(v.stored("Plan")->dtStart(), at(3, 15));

        selectOnly(v.main, "Plan");
        QAction tag(QStringLiteral("Travel"));
        // The slot takes the tag from the action's data, so an action built here does the same as
        // a menu entry.
        tag.setData(QStringLiteral("Travel"));
        QMetaObject::invokeMethod(v.main, "changedCategories", Q_ARG(QAction *, &tag));
        QVERIFY(v.store.settle());
        QCOMPARE(v.stored("Plan")->categories(), QStringList{"Travel"});

        selectOnly(v.main, "Plan");
        QMenu *percent = popupAt(v.main, rowOf(v.main, "Plan", 3));
        percent->actions().last()->trigger();
        QVERIFY(v.store.settle());
        QVERIFY(v.stored("Plan")->isCompleted());
        QCOMPARE(v.stored("Plan")->completed(), at(6, 11));
        closePopups();

        selectOnly(v.main, "Plan");
        QMetaObject::invokeMethod(v.main, "copyTodoToDate", Q_ARG(QDate, QDate(2026, 3, 25)));
        QVERIFY(v.store.settle());
        // The copy keeps the summary "Plan", so it is recognised by its due date: 25 March with
        // the old time of 15:00.
        int copies = 0;
        for (const Aurex::Item &item : v.store.store()->items(v.home.id())) {
            const auto todo = item.payload().dynamicCast<Chronex::Todo>();
            if (todo->summary() == QLatin1String("Plan") && todo->dtDue() == at(25, 15))
                ++copies;
        }
        QCOMPARE(copies, 1);
        // The original must keep its own date; stored() returns the first "Plan" it meets, which
        // here has to be that one.
        QCOMPARE(v.stored("Plan")->dtDue(), at(5, 15));

        // A calendar without the right to change items: nothing is written.
        selectOnly(v.main, "Fixed");
        QMenu *fixed = popupAt(v.main, rowOf(v.main, "Fixed", 2));
        fixed->actions().at(9)->trigger();
        QVERIFY(v.store.settle());
        QCOMPARE(v.stored("Fixed")->priority(), 0);
        // The tree is checked as well, so it cannot show a priority that the store never took.
        QCOMPARE(rowOf(v.main, "Fixed", 2).data(Qt::EditRole).toInt(), 0);
    }

    void hostSignals()
    {
        TalClock::setFixed(at(6, 11));
        Views v;
        QSignalSpy show(v.main, &Orvane::EventView::showIncidenceSignal);
        QSignalSpy edit(v.main, &Orvane::EventView::editIncidenceSignal);
        QSignalSpy remove(v.main, &Orvane::EventView::deleteIncidenceSignal);
        QSignalSpy newTodo(v.main, &Orvane::EventView::newTodoSignal);
        QSignalSpy newSub(v.main, &Orvane::EventView::newSubTodoSignal);
        selectOnly(v.main, "Plan");
        // The slots are called by name, and QVERIFY fails if one of them cannot be invoked.
        for (const char *slot : {"showTodo", "editTodo", "deleteTodo", "newTodo", "newSubTodo"})
            QVERIFY(QMetaObject::invokeMethod(v.main, slot));
        QCOMPARE(show.count(), 1);
        QCOMPARE(edit.count(), 1);
        QCOMPARE(remove.count(), 1);
        // Seven days after the fixed clock's 6 March, independent of the dates of the selected
        // "Plan".
        QCOMPARE(newTodo.at(0).at(0).toDate(), QDate(2026, 3, 13));
        QCOMPARE(newSub.at(0).at(0).value<Aurex::Item>().payload()->summary(), QStringLiteral("Plan"));

        // Deleted a moment ago: the host is not asked twice.
        const auto item = rowOf(v.main, "Plan").data(TodoModel::TodoItemRole).value<Aurex::Item>();
        // A result of 0 or more means the changer took the request. The store is not settled yet,
        // so the row is still in the view while its deletion is under way.
        QVERIFY(v.store.changer()->deleteIncidence(item) >= 0);
        QVERIFY(QMetaObject::invokeMethod(v.main, "deleteTodo"));
        QCOMPARE(remove.count(), 1);
        // Lets the pending deletion finish before the fixture is destroyed.
        QVERIFY(v.store.settle());
    }

    void newRowsSelectAndExpand()
    {
        Views v;
        auto *tree = static_cast<QTreeView *>(v.main->treeWidget());
        // Starts with everything closed, so an open "Plan" further down can only come from the new
        // sub-to-do.
        tree->collapseAll();
        // Ctrl+Return makes a sub-to-do of the one selected row, in its
        // calendar, and opens the row.
        selectOnly(v.main, "Plan");
        auto *line = v.main->findChild<TodoViewQuickAddLine *>();
        line->setText(QStringLiteral("Sub"));
        QTest::keyClick(line, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(v.store.settle());
        QVERIFY(tree->isExpanded(rowOf(v.main, "Plan")));
        QCOMPARE(rowOf(v.main, "Sub").parent().data().toString(), QStringLiteral("Plan"));
        QCOMPARE(v.stored("Sub")->relatedTo(), v.stored("Plan")->uid());

        // A new top-level to-do becomes the selection while one row is
        // selected, not while two are.
        selectOnly(v.main, "Fixed");
        // Created through the changer and not through the line, which shows that the view reacts
        // to the new row itself, wherever it came from.
        QVERIFY(v.store.changer()->createIncidence(StoreFixture::todo(QStringLiteral("New one"), QDateTime()), v.home)
                >= 0);
        QVERIFY(v.store.settle());
        QCOMPARE(v.main->selectedIncidences().value(0).payload()->summary(), QStringLiteral("New one"));
        // Adds a second row without clearing the first, unlike selectOnly().
        tree->selectionModel()->select(rowOf(v.main, "Fixed"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(v.main->selectedIncidences().size(), 2);
        QVERIFY(v.store.changer()->createIncidence(StoreFixture::todo(QStringLiteral("Another"), QDateTime()), v.home)
                >= 0);
        QVERIFY(v.store.settle());
        QCOMPARE(v.main->selectedIncidences().size(), 2);

        // Without exactly one selected row, Ctrl+Return creates nothing.
        line->setText(QStringLiteral("Orphan"));
        // Must be registered before the key press that causes the warning; Qt Test also fails the
        // test if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No to-do selected"));
        QTest::keyClick(line, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(line->text(), QStringLiteral("Orphan"));
    }

    void dropOnItselfIsExplained()
    {
        Views v;
        QStringList asked;
        // The handler answers in place of a real dialog and notes what would have been shown. It
        // refers to a local list, so it is removed again before the function ends.
        TalMessageBox::setHandler([&asked](const TalMessageBox::Request &request) {
            asked << request.caption << request.dontShowAgainName;
            return TalMessageBox::Ok;
        });
        auto *tree = static_cast<QTreeView *>(v.main->treeWidget());
        QAbstractItemModel *model = tree->model();
        // The caller owns the data that mimeData() returns.
        std::unique_ptr<QMimeData> data(model->mimeData({rowOf(v.main, "Plan")}));
        // As the tree view drops on a row: no row, no column.
        QVERIFY(!model->dropMimeData(data.get(), Qt::MoveAction, -1, -1, rowOf(v.main, "Child")));
        // Removed ahead of the comparison, which leaves the function when it fails.
        TalMessageBox::setHandler({});
        QCOMPARE(asked, (QStringList{"Drop To-do", "NoDropTodoOntoItself"}));
    }

    void quickAddAndCompactView()
    {
        Views v;
        TodoView *side = v.make(true);
        QVERIFY(!side->findChild<TodoViewQuickSearch *>());
        QVERIFY(v.main->findChild<TodoViewQuickSearch *>());
        // Direct children only, so that buttons inside nested widgets are not counted.
        QCOMPARE(side->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        QCOMPARE(v.main->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly).size(), 2);

        auto *line = v.main->findChild<TodoViewQuickAddLine *>();
        QVERIFY(line);
        // The spaces around the text must not end up in the stored summary.
        line->setText(QStringLiteral("  Water the plants "));
        QTest::keyClick(line, Qt::Key_Return);
        QVERIFY(v.store.settle());
        QVERIFY(v.stored("Water the plants"));
        QVERIFY(line->text().isEmpty());
        // The to-do was entered in the main view but shows up in the sidebar too, as both use the
        // same models.
        QVERIFY(rowOf(side, "Water the plants").isValid());

        line->setText(QStringLiteral("Kept"));
        // The line signals Shift+Return as well, as confirmKeys() shows, but the view does not
        // take it as a plain Return and the text stays.
        QTest::keyClick(line, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(line->text(), QStringLiteral("Kept"));

        // Flat list in one view: both switch, both buttons checked.
        QToolButton *flat = side->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly).constFirst();
        flat->toggle();
        // Flat or nested is a state of the shared models, so one button changes both views and
        // also writes the setting.
        QVERIFY(Orvane::SharedTodoModels::existing()->isFlat());
        for (TodoView *view : {v.main, side}) {
            QVERIFY(!static_cast<QTreeView *>(view->treeWidget())->rootIsDecorated());
            QVERIFY(rowOf(view, "Child").isValid());
            // In the flat list a sub-to-do has no parent row, although it is still related to
            // "Plan" in the store.
            QVERIFY(!rowOf(view, "Child").parent().isValid());
        }
        QVERIFY(v.prefs->flatListTodo());
        flat->toggle();
        // The relation was kept all along, so switching back restores the nesting.
        QVERIFY(rowOf(v.main, "Child").parent().isValid());
    }
};

ORVANE_TEST_MAIN(TestTodoView, "Europe/Berlin", "en_US")

#include "test_todoview.moc"
