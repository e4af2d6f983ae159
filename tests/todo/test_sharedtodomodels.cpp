/*
 * Checks the models that several to-do views share, and the saving and restoring of tree state and
 * column layout. FakeTodoView stands in for a view: it registers with the shared record, sorts the
 * shared coloured model through its own proxy and notes what the record asks of it. A switch
 * between tree and flat list goes through the record and reaches all registered views. The record
 * lives as long as a view is registered, so the tests use scopes to control when views go away.
 * The layout tests need no views, only a header and a config group.
 */
#include "testmain.h"
#include "todochainfixture.h"

#include "sharedtodomodels_p.h"
#include "todomodelsclient_p.h"
#include "todoviewstate_p.h"

#include "etmviewstatesaver.h"
#include "talconfig.h"
#include "talconfiggroup.h"
#include "talcoreconfigskeleton.h"
#include "talsharedconfig.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeView>

using namespace OrvaneTest;
using Orvane::SharedTodoModels;

namespace {

// A to-do view as far as the shared models see it: its tree, its own
// calendar and sort models, its flat-view button and its tree state.
class FakeTodoView : public QObject, public Orvane::TodoModelsClient
{
public:
    // The order matters. The calendar model exists before registerView(), because the record may
    // ask for it there, and the sort model gets its source only after that. The stored flat-list
    // preference is applied last, when the tree has its model.
    FakeTodoView(const QSharedPointer<Orvane::Prefs> &prefs, Aurex::EntityTreeModel *store, bool sidebar)
        : prefs(prefs)
        , sidebar(sidebar)
        , calendar(std::make_unique<Orvane::CalendarFilterModel>())
    {
        flatButton.setCheckable(true);
        shared = SharedTodoModels::instance(prefs, nullptr);
        shared->registerView(this);
        sort = std::make_unique<TodoViewSortFilterProxyModel>(prefs);
        sort->setSourceModel(shared->coloredModel());
        tree.setModel(sort.get());
        calendar->setSourceModel(store);
        shared->setFlatView(prefs->flatListTodo());
    }
    ~FakeTodoView() override
    {
        // Must come before unregisterView(): saveViewState() uses existing() without a null check,
        // and unregistering the last view removes the record. The calendar model is deleted last,
        // once the shared models have had the chance to move to another view's.
        saveViewState();
        SharedTodoModels::existing()->unregisterView(this);
        calendar.reset();
    }

    QObject *context() const override { return const_cast<FakeTodoView *>(this); }
    QTreeView *treeView() const override { return const_cast<QTreeView *>(&tree); }
    Orvane::CalendarFilterModel *calendarModel() const override { return calendar.get(); }
    void applyFlatView(bool flat) override { applied << flat; }
    void setFlatViewButtonChecked(bool flat) override
    {
        // Keeps the button from emitting toggled, so bringing it in line with the shared mode
        // can't pass for a click by the user.
        const QSignalBlocker blocker(&flatButton);
        flatButton.setChecked(flat);
    }
    void saveViewState() override
    {
        if (SharedTodoModels::existing()->canSaveViewState())
            TodoViewState::saveTreeState(&tree, prefs->config(), sidebar);
    }
    void restoreViewState() override
    {
        if (SharedTodoModels::existing()->canRestoreViewState())
            TodoViewState::restoreTreeState(saver, &tree, sidebar);
    }
    void expandIndex(const QModelIndex &treeIndex) override { expanded << treeIndex; }

    // Searches all levels from the first row and gives an invalid index when nothing has this
    // summary. In tree mode nested to-dos are found whether or not their parent is expanded.
    QModelIndex find(const QString &summary) const
    {
        return sort->match(sort->index(0, 0), Qt::DisplayRole, summary, 1, Qt::MatchExactly | Qt::MatchRecursive)
            .value(0);
    }

    QSharedPointer<Orvane::Prefs> prefs;
    bool sidebar;
    SharedTodoModels *shared = nullptr;
    std::unique_ptr<Orvane::CalendarFilterModel> calendar;
    // Declared before the tree, so that the tree is destroyed first and never shows a deleted
    // model.
    std::unique_ptr<TodoViewSortFilterProxyModel> sort;
    QTreeView tree;
    QToolButton flatButton;
    QList<bool> applied;
    QList<QPersistentModelIndex> expanded;
    QPointer<Aurex::ETMViewStateSaver> saver;
};

} // namespace

class TestSharedTodoModels : public QObject
{
    Q_OBJECT

private:
    // The host's skeleton on the application's default file: the tree state
    // is written to and read from one file.
    std::unique_ptr<TalCoreConfigSkeleton> mHost;

    // Each call gives new preferences on the same skeleton, so a setting stored by one test can be
    // seen by the next. The skeleton is passed as a bare pointer and therefore kept in the test
    // object.
    QSharedPointer<Orvane::Prefs> hostPrefs()
    {
        if (!mHost)
            mHost = std::make_unique<TalCoreConfigSkeleton>(TalSharedConfig::openConfig());
        return QSharedPointer<Orvane::Prefs>::create(mHost.get());
    }

private Q_SLOTS:
    void switchingOneViewSwitchesAll()
    {
        TodoChainFixture fixture;
        const Aurex::Collection home = fixture.addCalendarFile("Home", TodoChainFixture::todoTree(10));
        auto prefs = hostPrefs();
        {
            FakeTodoView main(prefs, fixture.store.model(), false);
            FakeTodoView side(prefs, fixture.store.model(), true);
            main.calendar->addCalendar(Aurex::CollectionCalendar::Ptr::create(fixture.store.model(), home));
            side.calendar->addCalendar(Aurex::CollectionCalendar::Ptr::create(fixture.store.model(), home));
            SharedTodoModels *shared = SharedTodoModels::existing();
            QVERIFY(shared->treeModel());
            // The view registered last provides the calendar model for both views, so the rows
            // counted below come from the side view's calendar, also for the main one.
            QCOMPARE(shared->calendarModel(), side.calendar.get());
            QCOMPARE(side.sort->rowCount(), 2);

            shared->setFlatView(true);
            // The flat list has no tree model at all. The ten to-dos, two top-level rows as a
            // tree, then become ten rows.
            QVERIFY(shared->isFlat() && !shared->treeModel());
            for (FakeTodoView *view : {&main, &side}) {
                QVERIFY(view->flatButton.isChecked());
                // Only the last entry counts, because the constructors have already called
                // setFlatView() and may have left earlier ones.
                QCOMPARE(view->applied.last(), true);
                QVERIFY(!view->tree.rootIsDecorated());
                QCOMPARE(view->tree.dragDropMode(), QAbstractItemView::DragOnly);
                QCOMPARE(view->sort->rowCount(), 10);
            }
            QVERIFY(prefs->flatListTodo());

            shared->setFlatView(false);
            for (FakeTodoView *view : {&main, &side}) {
                QVERIFY(!view->flatButton.isChecked());
                QVERIFY(view->tree.rootIsDecorated());
                QCOMPARE(view->tree.dragDropMode(), QAbstractItemView::DragDrop);
                QCOMPARE(view->sort->rowCount(), 2);
            }
            QVERIFY(!prefs->flatListTodo());
        }
        // The last view took the record with it; a new view makes a new one.
        QVERIFY(!SharedTodoModels::existing());
        FakeTodoView again(prefs, fixture.store.model(), false);
        QVERIFY(SharedTodoModels::existing());
    }

    void calendarModelOfAGoneViewIsReplaced()
    {
        TodoChainFixture fixture;
        const Aurex::Collection home = fixture.addCalendarFile("Home", TodoChainFixture::todoTree(5));
        auto prefs = hostPrefs();
        auto main = std::make_unique<FakeTodoView>(prefs, fixture.store.model(), false);
        main->calendar->addCalendar(Aurex::CollectionCalendar::Ptr::create(fixture.store.model(), home));
        {
            FakeTodoView side(prefs, fixture.store.model(), true);
            QCOMPARE(SharedTodoModels::existing()->calendarModel(), side.calendar.get());
        }
        SharedTodoModels *shared = SharedTodoModels::existing();
        // With the side view gone, the shared chain must run on the main view's calendar model.
        // The row counts, one as a tree and five as a flat list, show that data really comes
        // through and that later switches keep using it.
        QCOMPARE(shared->calendarModel(), main->calendar.get());
        QCOMPARE(shared->treeModel()->sourceModel(), main->calendar.get());
        QCOMPARE(main->sort->rowCount(), 1);
        shared->setFlatView(true);
        QCOMPARE(main->sort->rowCount(), 5);
        shared->setFlatView(false);
        main.reset();
        QVERIFY(!SharedTodoModels::existing());
    }

    void treeStateRoundTrip()
    {
        TodoChainFixture fixture;
        const Aurex::Collection home = fixture.addCalendarFile("Home", TodoChainFixture::todoTree(15));
        auto prefs = hostPrefs();
        // Views of other tests may have saved to these groups, as they use the same file. Old
        // state would make the checks below pass or fail for the wrong reason.
        TalSharedConfig::openConfig()->deleteGroup(TodoViewState::treeStateGroupName(false));
        TalSharedConfig::openConfig()->deleteGroup(TodoViewState::treeStateGroupName(true));
        {
            FakeTodoView main(prefs, fixture.store.model(), false);
            FakeTodoView side(prefs, fixture.store.model(), true);
            for (FakeTodoView *view : {&main, &side})
                view->calendar->addCalendar(Aurex::CollectionCalendar::Ptr::create(fixture.store.model(), home));
            main.tree.expand(main.find("T5"));
            main.tree.expand(main.find("T6"));
            main.tree.selectionModel()->select(main.find("T7"),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
            side.tree.expand(side.find("T10"));
            // Switching to the flat list saves each view's state in its own group.
            SharedTodoModels::existing()->setFlatView(true);
        }
        QVERIFY(prefs->config()->sync());
        const TalConfigGroup mainGroup(TalSharedConfig::openConfig(), TodoViewState::treeStateGroupName(false));
        const TalConfigGroup sideGroup(TalSharedConfig::openConfig(), TodoViewState::treeStateGroupName(true));
        QVERIFY(mainGroup.exists());
        QVERIFY(sideGroup.exists());

        // setFlatView(true) also changed the preference. Without this line the new views would
        // start as flat lists, with nothing to expand.
        prefs->setFlatListTodo(false);
        FakeTodoView main(prefs, fixture.store.model(), false);
        FakeTodoView side(prefs, fixture.store.model(), true);
        // The rows arrive after the restore started: it waits for them.
        for (FakeTodoView *view : {&main, &side})
            view->calendar->addCalendar(Aurex::CollectionCalendar::Ptr::create(fixture.store.model(), home));
        spinEventLoop();
        QVERIFY(main.tree.isExpanded(main.find("T5")));
        QVERIFY(main.tree.isExpanded(main.find("T6")));
        // Each view is also checked for the row that only the other one had expanded, so mixed-up
        // groups would be noticed.
        QVERIFY(!main.tree.isExpanded(main.find("T10")));
        QVERIFY(main.tree.selectionModel()->isSelected(main.find("T7")));
        QVERIFY(side.tree.isExpanded(side.find("T10")));
        QVERIFY(!side.tree.isExpanded(side.find("T5")));
    }

    void layoutRoundTrip_data()
    {
        QTest::addColumn<QList<int>>("visualOrder");
        // Orders that two moves in logical order would get wrong.
        QTest::newRow("rotated") << QList<int>{2, 0, 1};
        QTest::newRow("swapped ends") << QList<int>{9, 1, 2, 3, 4, 5, 6, 7, 8, 0};
        QTest::newRow("reversed") << QList<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
        QTest::newRow("shuffled") << QList<int>{3, 0, 9, 1, 8, 2, 7, 4, 6, 5};
    }

    void layoutRoundTrip()
    {
        QFETCH(QList<int>, visualOrder);
        TodoChainFixture chain;
        chain.build(false, {});
        QTreeView saved;
        saved.setModel(chain.sortModel.get());
        saved.setSortingEnabled(true);
        QHeaderView *header = saved.header();
        // visualOrder lists the logical sections from left to right.
        for (int visual = 0; visual < visualOrder.size(); ++visual)
            header->moveSection(header->visualIndex(visualOrder.at(visual)), visual);
        for (int i = 0; i < header->count(); ++i)
            header->resizeSection(i, 40 + 7 * i);
        saved.hideColumn(3);
        saved.sortByColumn(5, Qt::DescendingOrder);

        TalConfig config(QStringLiteral("todolayouttestrc"), TalConfig::SimpleConfig);
        TalConfigGroup group(&config, QStringLiteral("Todo View"));
        TodoViewState::saveLayout(&saved, group);
        // The entry holds the number of the Qt::SortOrder, where descending is 1, so 1 means
        // descending despite the key's name. The defaults -1 and -2 can't be mistaken for stored
        // values; -1 is a real value for SortColumn.
        QCOMPARE(group.readEntry("SortAscending", -1), 1);
        QCOMPARE(group.readEntry("SortColumn", -2), 5);

        QTreeView restored;
        restored.setModel(chain.sortModel.get());
        restored.setSortingEnabled(true);
        QVERIFY(!TodoViewState::restoreLayout(&restored, group, false));
        for (int i = 0; i < header->count(); ++i) {
            QCOMPARE(restored.header()->visualIndex(i), header->visualIndex(i));
            QCOMPARE(restored.header()->sectionSize(i), header->sectionSize(i));
            QCOMPARE(restored.isColumnHidden(i), i == 3);
        }
        QCOMPARE(restored.header()->sortIndicatorSection(), 5);
        QCOMPARE(restored.header()->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(chain.sortModel->sortOrder(), Qt::DescendingOrder);
    }

    void layoutDefaultsAndPartialLists()
    {
        TodoChainFixture chain;
        chain.build(false, {});
        TalConfig config(QStringLiteral("todolayouttestrc"), TalConfig::SimpleConfig);
        for (const bool minimal : {false, true}) {
            QTreeView view;
            view.setModel(chain.sortModel.get());
            TalConfigGroup empty(&config, QStringLiteral("Nothing"));
            // The result is true when the group held no layout and the defaults were applied, and
            // false when a stored layout was used.
            QVERIFY(TodoViewState::restoreLayout(&view, empty, minimal));
            QList<int> shown;
            for (int i = 0; i < 10; ++i) {
                if (!view.isColumnHidden(i))
                    shown << i;
            }
            QCOMPARE(shown, minimal ? (QList<int>{0, 4, 5}) : (QList<int>{0, 2, 3, 4, 5, 6}));
        }

        // Column 0 stays shown; lists shorter than the header change only
        // the sections all three cover; SortColumn -1 sorts nothing.
        TalConfigGroup group(&config, QStringLiteral("Short"));
        group.writeEntry("ColumnVisibility", QList<bool>{false, false, true});
        group.writeEntry("ColumnOrder", QList<int>{0, 1});
        // The lists have three, two and four entries, so only sections 0 and 1 are covered by all
        // of them. Section 0 gets width 120 and stays visible despite its false, section 1 is
        // hidden, and the 90 for section 2 is not used.
        group.writeEntry("ColumnWidths", QList<int>{120, 30, 90, 60});
        group.writeEntry("SortColumn", -1);
        QTreeView view;
        view.setModel(chain.sortModel.get());
        // Read before restoring, to compare with a width that must stay as it was.
        const int width2 = view.header()->sectionSize(2);
        QVERIFY(!TodoViewState::restoreLayout(&view, group, false));
        QVERIFY(!view.isColumnHidden(0));
        QVERIFY(view.isColumnHidden(1));
        QVERIFY(!view.isColumnHidden(2));
        QCOMPARE(view.header()->sectionSize(0), 120);
        QCOMPARE(view.header()->sectionSize(2), width2);
        QVERIFY(!view.header()->isSortIndicatorShown() || view.header()->sortIndicatorSection() != 5);
    }
};

ORVANE_TEST_MAIN(TestSharedTodoModels, "Europe/Berlin", "en_US")

#include "test_sharedtodomodels.moc"
