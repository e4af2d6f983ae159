/*
 * Builds a small store in a folder, reads it through the entity tree model and the proxy models
 * stacked on that, and compares the rows, signals, check boxes and saved view state with what the
 * store holds. Changes to items go through the fixture's changer or straight to its store, and
 * settle() runs before the rows are read, because the model hears of a write later than the call
 * returns. Where a structure is easier to spell out by hand, a QStandardItemModel takes the place
 * of the store. Model testers are attached to many of the models under test, so a wrong signal
 * during a change fails the test as well as a wrong result after it.
 */
#include "collectionselection.h"
#include "etmviewstatesaver.h"
#include "storefixture.h"
#include "testmain.h"

#include "talcheckableproxymodel.h"
#include "talconfig.h"
#include "talconfiggroup.h"
#include "taldescendantsproxymodel.h"
#include "talrearrangecolumnsproxymodel.h"
#include "talviewstatemaintainer.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QItemSelectionModel>
#include <QPointer>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>

using namespace Aurex;
using OrvaneTest::StoreFixture;

namespace {

// The zone is named here, so the instant does not depend on the machine's local zone: berlin(2024,
// 3, 5, 8, 0) is 07:00 UTC, as summer time starts on 31 March that year.
QDateTime berlin(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone("Europe/Berlin"));
}

// The chain a view builds for its own calendar selection: sorted storage
// model, its first column, a selection model, check boxes over it.
struct SelectionChain {
    // Rows pass from the model through sort and columns to checkable, but the selection model sits
    // on columns. An index taken from checkable therefore has to go through
    // checkable.mapToSource() before it can be used with selection.
    explicit SelectionChain(QAbstractItemModel *model)
    {
        sort.setSourceModel(model);
        sort.setSortCaseSensitivity(Qt::CaseInsensitive);
        // QSortFilterProxyModel leaves the source order alone until sort() has been called. After
        // this one call its dynamic sorting, on by default, also puts rows that arrive later in
        // their place.
        sort.sort(0);
        columns.setSourceColumns({0});
        columns.setSourceModel(&sort);
        // The second argument makes columns the parent, which deletes the selection model; nothing
        // else here may delete it.
        selection = new QItemSelectionModel(&columns, &columns);
        checkable.setSourceModel(&columns);
        checkable.setSelectionModel(selection);
    }

    // Compares the display text of the top-level rows and stops at the first match, so an entry
    // below a calendar is not found. Without a match the index is invalid. The result belongs to
    // checkable and is a plain index, good until the rows change.
    QModelIndex rowOf(const QString &name) const
    {
        for (int r = 0; r < checkable.rowCount(); ++r) {
            const QModelIndex idx = checkable.index(r, 0);
            if (idx.data().toString() == name)
                return idx;
        }
        return {};
    }

    // The order of the members matters: they are destroyed from the bottom up, so checkable goes
    // first, then columns together with the selection model it owns, and sort last. No proxy
    // outlives the one it reads from.
    QSortFilterProxyModel sort;
    TalRearrangeColumnsProxyModel columns;
    QItemSelectionModel *selection;
    TalCheckableProxyModel checkable;
};

// Two calendars with one entry each: "Home" with the event "Dentist",
// "Work" with the to-do "Report".
struct HomeAndWork {
    Collection home;
    Collection work;
    Item dentist;
    Item report;
};

// Home is added before Work, and the tests count on the rows coming in that order. They also read
// the rows straight after this call, without settling first.
HomeAndWork homeAndWork(StoreFixture &f)
{
    HomeAndWork h;
    h.home = f.addCollection(QStringLiteral("Home"));
    h.work = f.addCollection(QStringLiteral("Work"));
    h.dentist = f.addIncidence(
        h.home, StoreFixture::event(QStringLiteral("Dentist"), berlin(2024, 3, 5, 8, 0), berlin(2024, 3, 5, 9, 0)));
    h.report = f.addIncidence(h.work, StoreFixture::todo(QStringLiteral("Report"), berlin(2024, 3, 8, 17, 0)));
    return h;
}

} // namespace

// Has no fields, so nothing is carried over from one test to the next. Qt Test runs a slot once
// for each row added by the slot of the same name ending in _data.
class TestAurexModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Empty collections and items share their empty data until changed: a
    // change reaches the changed one alone.
    void emptyCollectionsChangeApart()
    {
        Collection a;
        Collection b;
        Item first;
        Item second(7);
        // The first change to a has to give it data of its own. If the id were written into the
        // shared empty data, b and later Collection() objects would show 3 as well, which the
        // checks on b.id() and Collection().id() would catch.
        a.setId(3);
        a.setName(QStringLiteral("Mine"));
        b.setRights(Collection::AllRights);
        first.setParentCollection(a);
        QCOMPARE(a.id(), 3);
        QCOMPARE(b.id(), -1);
        QVERIFY(!b.isValid());
        QVERIFY(b.name().isEmpty());
        // Asked after b was given all rights: a fresh collection must still be read-only with the
        // id -1.
        QCOMPARE(Collection().rights(), Collection::ReadOnly);
        QCOMPARE(Collection().id(), -1);
        QCOMPARE(first.parentCollection().name(), QStringLiteral("Mine"));
        QCOMPARE(second.parentCollection().id(), -1);
        QCOMPARE(second.id(), 7);
        QVERIFY(!Item().parentCollection().isValid());
    }

    void modelShowsCollectionsAndTheirItems()
    {
        StoreFixture f;
        const auto [home, work, dentist, report] = homeAndWork(f);
        // Stays attached for the whole test and checks the model's structure and signals at each
        // change below. In QtTest mode a violation counts as a test failure.
        QAbstractItemModelTester tester(f.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        QCOMPARE(f.model()->rowCount(), 2);
        const QModelIndex homeRow = f.model()->indexForCollection(home.id());
        QCOMPARE(homeRow.data().toString(), QStringLiteral("Home"));
        QCOMPARE(homeRow.data(EntityTreeModel::CollectionRole).value<Collection>().id(), home.id());
        const QModelIndex dentistRow = f.model()->index(0, 0, homeRow);
        QCOMPARE(dentistRow.data().toString(), QStringLiteral("Dentist"));
        // The row of an item answers the collection role with an invalid collection, so a caller
        // that gets a valid one is on the row of a calendar.
        QVERIFY(!dentistRow.data(EntityTreeModel::CollectionRole).value<Collection>().isValid());
        const Item fromRow = dentistRow.data(EntityTreeModel::ItemRole).value<Item>();
        QCOMPARE(fromRow, dentist);
        QCOMPARE(fromRow.storageCollectionId(), home.id());
        QCOMPARE(fromRow.parentCollection().rights(), f.collection(home).rights());
        // The payload in the model carries the id of its calendar as a custom property, which a
        // view can read from the incidence alone, without the item.
        QCOMPARE(fromRow.payload()->customProperty("VOLATILE", "COLLECTION-ID"), QString::number(home.id()));
        QCOMPARE(f.model()->indexForItem(report.id()).data(EntityTreeModel::MimeTypeRole).toString(),
                 QStringLiteral("application/x-vnd.aurex.calendar.todo"));

        // Through the proxies a view puts in front of the model.
        SelectionChain chain(f.model());
        // The id is looked up through three proxies, none of which is the entity model itself. An
        // id that no calendar has and a null model both have to give an invalid collection.
        QCOMPARE(EntityTreeModel::updatedCollection(&chain.checkable, work.id()).name(), QStringLiteral("Work"));
        QVERIFY(!EntityTreeModel::updatedCollection(&chain.checkable, 4711).isValid());
        QVERIFY(!EntityTreeModel::updatedCollection(nullptr, work.id()).isValid());
        QCOMPARE(EntityTreeModel::modelIndexForCollection(&chain.checkable, work).data().toString(),
                 QStringLiteral("Work"));
        QVERIFY(f.model()->isCollectionPopulated(home.id()));
        QVERIFY(!f.model()->isCollectionPopulated(4711));

        // Rows follow the store.
        const Collection later = f.addCollection(QStringLiteral("Later"));
        // No settle() stands between adding the calendar and this check, unlike the item changes
        // below, which need one before the row counts are read.
        QCOMPARE(f.model()->rowCount(), 3);
        QVERIFY(f.changer()->deleteIncidence(dentist) >= 0);
        QVERIFY(f.settle());
        // homeRow is a plain index, not a persistent one. It is still usable here only as long as
        // adding the third calendar did not move the row of Home.
        QCOMPARE(f.model()->rowCount(homeRow), 0);
        QVERIFY(f.changer()->createIncidence(StoreFixture::journal(QStringLiteral("Notes"), berlin(2024, 3, 4, 20, 0)),
                                             later)
                >= 0);
        QVERIFY(f.settle());
        QCOMPARE(f.model()->rowCount(f.model()->indexForCollection(later.id())), 1);
    }

    void treeFetchedIsReportedAfterConstruction()
    {
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        // A model made here, not the one from the fixture, so that both spies are connected before
        // the event loop has had a chance to deliver its first reports.
        EntityTreeModel model(f.store());
        QSignalSpy fetched(&model, &EntityTreeModel::collectionTreeFetched);
        QSignalSpy populated(&model, &EntityTreeModel::collectionPopulated);
        // The tree can be read as soon as the constructor is done, yet no signal has gone out:
        // nobody could have been connected during construction. The signal follows from the event
        // loop, for which the test allows one second.
        QVERIFY(model.isCollectionTreeFetched());
        QCOMPARE(fetched.count(), 0);
        QVERIFY(fetched.wait(1000));
        QCOMPARE(fetched.count(), 1);
        QCOMPARE(fetched.first().at(0).value<Collection::List>().size(), 1);
        // There is no second wait, so collectionPopulated has to have come by the time the wait
        // for collectionTreeFetched is over.
        QCOMPARE(populated.count(), 1);
        QCOMPARE(populated.first().at(0).value<Collection::Id>(), home.id());
    }

    // A receiver may delete the model from any of its signals: the model
    // says nothing more and touches nothing of itself afterwards.
    void receiverDeletesTheModel()
    {
        StoreFixture f;
        f.addCollection(QStringLiteral("Home"));
        const Collection work = f.addCollection(QStringLiteral("Work"));
        const Aurex::Item item = f.addIncidence(
            work, StoreFixture::event(QStringLiteral("Plan"), berlin(2024, 3, 4, 10, 0), berlin(2024, 3, 4, 11, 0)));

        // The QPointer turns null when the model is deleted, which is how the test sees the
        // deletion without touching the dead object.
        QPointer<EntityTreeModel> model = new EntityTreeModel(f.store());
        int populated = 0;
        // Home and Work are two calendars to report. The receiver deletes the model at the first
        // one, so the count has to stay at 1. The model is also the context object, so the
        // connection ends with it.
        connect(model, &EntityTreeModel::collectionPopulated, model, [&] {
            ++populated;
            delete model;
        });
        OrvaneTest::spinEventLoop();
        QVERIFY(!model);
        QCOMPARE(populated, 1);

        model = new EntityTreeModel(f.store());
        int changed = 0;
        connect(model, &QAbstractItemModel::dataChanged, model, [&] {
            ++changed;
            delete model;
        });
        auto incidence = f.store()->incidence(item.id());
        incidence->setSummary(QStringLiteral("Plan B"));
        // This write goes to the store itself, past the changer. The report arrives during
        // settle(), and the receiver then deletes the model in the middle of its own dataChanged.
        QVERIFY(f.store()->modifyItem(item.id(), incidence));
        QVERIFY(f.settle());
        QVERIFY(!model);
        QCOMPARE(changed, 1);
    }

    void rightsChangeIsReportedOnTheCollectionRow()
    {
        StoreFixture f;
        f.addCollection(QStringLiteral("Home"));
        const Collection work = f.addCollection(QStringLiteral("Work"));
        const QModelIndex workRow = f.model()->indexForCollection(work.id());
        // Fetched before the rights change and asked again after it: the same calendar object has
        // to follow the change.
        const auto calendar = f.calendar(work);
        QVERIFY(calendar->hasRight(Collection::CanChangeItem));
        QSignalSpy changed(f.model(), &QAbstractItemModel::dataChanged);

        // Leaves the right to change items and takes away those to create and delete. One
        // dataChanged is expected, with workRow as both its first and its last index, so
        // neighbouring rows are not reported along with it.
        f.setRights(work, Collection::CanChangeItem);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex(), workRow);
        QCOMPARE(changed.first().at(1).toModelIndex(), workRow);
        QVERIFY(calendar->hasRight(Collection::CanChangeItem));
        QVERIFY(!calendar->hasRight(Collection::CanDeleteItem));
        QVERIFY(!calendar->hasRight(Collection::CanCreateItem));
        QCOMPARE(
            f.changer()->createIncidence(StoreFixture::todo(QStringLiteral("Report"), berlin(2024, 3, 8, 17, 0)), work),
            -1);

        // The restriction is kept with the folder.
        f.reopen();
        QCOMPARE(f.store()->collection(work.id()).rights() & Collection::CanDeleteItem, Collection::Rights());
    }

    void checkBoxesFollowTheSelection()
    {
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        const Collection work = f.addCollection(QStringLiteral("Work"));
        SelectionChain chain(f.model());
        QAbstractItemModelTester columnsTester(&chain.columns, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester checkTester(&chain.checkable, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Brisco::CollectionSelection selection(chain.selection);
        QSignalSpy selected(&selection, &Brisco::CollectionSelection::collectionSelected);
        QSignalSpy deselected(&selection, &Brisco::CollectionSelection::collectionDeselected);
        QSignalSpy checks(&chain.checkable, &QAbstractItemModel::dataChanged);

        const QModelIndex workRow = chain.rowOf(QStringLiteral("Work"));
        QVERIFY(chain.checkable.flags(workRow) & Qt::ItemIsUserCheckable);
        QCOMPARE(workRow.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // Checking a box is passed on to the selection model: the row under it becomes selected,
        // and the collection selection reports the calendar from there.
        QVERIFY(chain.checkable.setData(workRow, int(Qt::Checked), Qt::CheckStateRole));
        QVERIFY(chain.selection->isSelected(chain.checkable.mapToSource(workRow)));
        QCOMPARE(selection.selectedCollectionIds(), QList<Collection::Id>{work.id()});
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().at(0).value<Collection>().id(), work.id());

        // Selecting in the selection model checks the box.
        const QModelIndex homeRow = chain.rowOf(QStringLiteral("Home"));
        // Drops the signals caused by checking Work, so that what is found below comes from
        // selecting Home.
        checks.clear();
        // Select adds to the selection. A flag that clears first would uncheck Work, and the
        // unchecking further down would then have nothing to report.
        chain.selection->select(chain.checkable.mapToSource(homeRow), QItemSelectionModel::Select);
        QCOMPARE(homeRow.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(!checks.isEmpty());
        // The third argument of dataChanged lists the roles. An empty list would mean all roles,
        // but the test wants the check state named.
        QVERIFY(checks.last().at(2).value<QList<int>>().contains(Qt::CheckStateRole));
        QVERIFY(selection.contains(home.id()));

        QVERIFY(chain.checkable.setData(workRow, int(Qt::Unchecked), Qt::CheckStateRole));
        QCOMPARE(deselected.count(), 1);
        QCOMPARE(selection.selectedCollectionIds(), QList<Collection::Id>{home.id()});
    }

    void selectionSurvivesSaveAndRestore()
    {
        StoreFixture f;
        f.addCollection(QStringLiteral("Home"));
        const Collection work = f.addCollection(QStringLiteral("Work"));
        const Collection play = f.addCollection(QStringLiteral("Play"));
        TalConfig config(QDir(f.path()).filePath(QStringLiteral("viewstate.rc")));
        const TalConfigGroup group = config.group(QStringLiteral("Agenda_selectionSetup"));

        {
            // This chain ends with the block, before the second one is made. The second can
            // therefore have the selection only from the config group, not from a selection model
            // that is still alive.
            SelectionChain chain(f.model());
            chain.checkable.setData(chain.rowOf(QStringLiteral("Work")), int(Qt::Checked), Qt::CheckStateRole);
            chain.checkable.setData(chain.rowOf(QStringLiteral("Play")), int(Qt::Checked), Qt::CheckStateRole);
            TalViewStateMaintainer<ETMViewStateSaver> saver(group);
            saver.setSelectionModel(chain.selection);
            saver.saveState();
        }
        SelectionChain again(f.model());
        TalViewStateMaintainer<ETMViewStateSaver> restorer(group);
        restorer.setSelectionModel(again.selection);
        restorer.restoreState();
        Brisco::CollectionSelection selection(again.selection);
        QList<Collection::Id> ids = selection.selectedCollectionIds();
        // The order in which the selected calendars are listed is not what is tested here, so both
        // lists are sorted before they are compared.
        std::sort(ids.begin(), ids.end());
        QList<Collection::Id> expected{work.id(), play.id()};
        std::sort(expected.begin(), expected.end());
        QCOMPARE(ids, expected);
        QCOMPARE(again.rowOf(QStringLiteral("Home")).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    }

    void treeStateWaitsForRowsThatArriveLater()
    {
        // The file lies outside both fixture folders because it has to outlive the first one. The
        // process id in its name keeps runs at the same time apart.
        const QString stateFile =
            QDir::temp().filePath(QStringLiteral("orvane-treestate-%1.rc").arg(QCoreApplication::applicationPid()));
        // A failed check returns from the test before the last line removes the file, so one may
        // be left over from an earlier run.
        QFile::remove(stateFile);
        const QString uid = QStringLiteral("late-arrival");
        {
            StoreFixture f;
            const Collection home = f.addCollection(QStringLiteral("Home"));
            auto todo = StoreFixture::todo(QStringLiteral("Late"), berlin(2024, 3, 8, 17, 0));
            // The uid is fixed because the item has to be found again in another folder; one made
            // up per event would differ between the two halves.
            todo->setUid(uid);
            const Item late = f.addIncidence(home, todo);
            QTreeView tree;
            tree.setModel(f.model());
            tree.expand(f.model()->indexForCollection(home.id()));
            tree.selectionModel()->select(f.model()->indexForItem(late.id()), QItemSelectionModel::Select);
            TalConfig config(stateFile);
            TalConfigGroup group = config.group(QStringLiteral("TodoTreeViewState"));
            ETMViewStateSaver saver;
            saver.setView(&tree);
            saver.saveState(group);
            // The second half opens the file with a TalConfig of its own, so the state has to be
            // on disk by now.
            QVERIFY(config.sync());
        }

        // Another folder with a calendar file of the same name, so the ids
        // come out the same; the item arrives after the restore started.
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        QTreeView tree;
        tree.setModel(f.model());
        TalConfig config(stateFile);
        // Made with new, unlike the saver above, because it deletes itself when the restore is
        // complete. The QPointer shows that by turning null.
        QPointer<ETMViewStateSaver> saver = new ETMViewStateSaver;
        saver->setView(&tree);
        saver->restoreState(config.group(QStringLiteral("TodoTreeViewState")));
        // Home already exists, so its expansion is restored at once. The selected entry does not,
        // so the saver has to stay and wait for its row.
        QVERIFY(tree.isExpanded(f.model()->indexForCollection(home.id())));
        QVERIFY(saver && saver->isRestoring());

        auto todo = StoreFixture::todo(QStringLiteral("Late"), berlin(2024, 3, 8, 17, 0));
        todo->setUid(uid);
        const Item late = f.addIncidence(home, todo);
        QVERIFY(f.settle());
        // settle() brings the row; this further pass lets the saver finish its work and go away.
        OrvaneTest::spinEventLoop();
        QVERIFY(tree.selectionModel()->isSelected(f.model()->indexForItem(late.id())));
        QVERIFY2(saver.isNull(), "the saver did not remove itself when done");
        QFile::remove(stateFile);
    }

    void flatteningFollowsTheStore()
    {
        StoreFixture f;
        const auto [home, work, dentist, report] = homeAndWork(f);
        Q_UNUSED(work)
        Q_UNUSED(report)
        TalDescendantsProxyModel flat;
        flat.setSourceModel(f.model());
        QAbstractItemModelTester tester(&flat, QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto texts = [&flat] {
            QStringList out;
            for (int r = 0; r < flat.rowCount(); ++r)
                out << flat.index(r, 0).data().toString();
            return out;
        };
        // Each calendar is followed directly by its own entries, in one list without levels.
        QCOMPARE(texts(),
                 QStringList({QStringLiteral("Home"), QStringLiteral("Dentist"), QStringLiteral("Work"),
                              QStringLiteral("Report")}));
        QCOMPARE(flat.index(1, 0).data(EntityTreeModel::ItemRole).value<Item>(), dentist);

        QVERIFY(
            f.changer()->createIncidence(
                StoreFixture::event(QStringLiteral("Gym"), berlin(2024, 3, 6, 18, 0), berlin(2024, 3, 6, 19, 0)), home)
            >= 0);
        // Two changes before one settle(): Gym arrives under Home and Dentist leaves, so Gym ends
        // up in row 1, between Home and Work.
        QVERIFY(f.changer()->deleteIncidence(dentist) >= 0);
        QVERIFY(f.settle());
        QCOMPARE(texts(),
                 QStringList({QStringLiteral("Home"), QStringLiteral("Gym"), QStringLiteral("Work"),
                              QStringLiteral("Report")}));
        flat.setDisplayAncestorData(true);
        QCOMPARE(flat.index(1, 0).data().toString(), QStringLiteral("Home / Gym"));
    }

    void flatteningKeepsDepthFirstOrder()
    {
        QStandardItemModel source;
        // The tree is a with the children a1 and a2, where a1 has the child a1x, and c beside a.
        // The items belong to the model once they are appended.
        auto *a = new QStandardItem(QStringLiteral("a"));
        auto *a1 = new QStandardItem(QStringLiteral("a1"));
        a1->appendRow(new QStandardItem(QStringLiteral("a1x")));
        a->appendRow(a1);
        a->appendRow(new QStandardItem(QStringLiteral("a2")));
        source.appendRow(a);
        source.appendRow(new QStandardItem(QStringLiteral("c")));
        TalDescendantsProxyModel flat;
        flat.setSourceModel(&source);
        QAbstractItemModelTester tester(&flat, QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto texts = [&flat] {
            QStringList out;
            for (int r = 0; r < flat.rowCount(); ++r)
                out << flat.index(r, 0).data().toString();
            return out.join(QLatin1Char(' '));
        };
        QCOMPARE(texts(), QStringLiteral("a a1 a1x a2 c"));
        // A persistent index has to follow its row through all the changes below: a2 goes from
        // flat row 3 to 4 after the insertions, to 1 after the removal and back to 3 after the
        // sorting.
        const QPersistentModelIndex a2 = flat.index(3, 0);

        // Row 1 of the source is not row 1 of the flat list: b has to land behind a and everything
        // below a. The next line inserts at the third level, in front of a1x.
        source.insertRow(1, new QStandardItem(QStringLiteral("b")));
        a1->insertRow(0, new QStandardItem(QStringLiteral("a1w")));
        QCOMPARE(texts(), QStringLiteral("a a1 a1w a1x a2 b c"));
        QCOMPARE(a2.data().toString(), QStringLiteral("a2"));

        // Removing a1 takes its children a1w and a1x along, so three flat rows disappear for one
        // removed source row.
        a->removeRow(0);
        QCOMPARE(texts(), QStringLiteral("a a2 b c"));
        source.setSortRole(Qt::DisplayRole);
        // Sorting turns the top level into c, b, a, and a2 has to move together with its parent.
        source.sort(0, Qt::DescendingOrder);
        QCOMPARE(texts(), QStringLiteral("c b a a2"));
        QCOMPARE(a2.data().toString(), QStringLiteral("a2"));
    }

    void rearrangedColumnsKeepTheTree_data()
    {
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QStringList>("headers");
        QTest::newRow("first only") << QList<int>{0} << QStringList{QStringLiteral("A")};
        QTest::newRow("reversed") << QList<int>{2, 1, 0}
                                  << QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")};
        QTest::newRow("skipping one") << QList<int>{0, 2} << QStringList{QStringLiteral("A"), QStringLiteral("C")};
        QTest::newRow("none") << QList<int>{} << QStringList{};
    }

    void rearrangedColumnsKeepTheTree()
    {
        QFETCH(QList<int>, columns);
        QFETCH(QStringList, headers);
        QStandardItemModel source;
        source.setHorizontalHeaderLabels({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        // A cell is named by column letter and row, a child by its parent row and its own: b1 is
        // column B in row 1, c1.0 the first child row's cell in column C. The children hang on the
        // item in column A alone.
        for (int r = 0; r < 2; ++r) {
            QList<QStandardItem *> row;
            for (int c = 0; c < 3; ++c)
                row << new QStandardItem(QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r));
            for (int k = 0; k < 2; ++k) {
                QList<QStandardItem *> child;
                for (int c = 0; c < 3; ++c)
                    child << new QStandardItem(QStringLiteral("%1%2.%3").arg(QChar(u'a' + c)).arg(r).arg(k));
                row.first()->appendRow(child);
            }
            source.appendRow(row);
        }
        TalRearrangeColumnsProxyModel proxy;
        proxy.setSourceColumns(columns);
        proxy.setSourceModel(&source);
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);

        QCOMPARE(proxy.columnCount(), int(columns.size()));
        for (int i = 0; i < headers.size(); ++i)
            QCOMPARE(proxy.headerData(i, Qt::Horizontal).toString(), headers.at(i));
        // Without columns the proxy has no rows either, though the source has two, and nothing
        // below could be asked.
        if (columns.isEmpty()) {
            QCOMPARE(proxy.rowCount(), 0);
            return;
        }
        QCOMPARE(proxy.rowCount(), 2);
        const QModelIndex firstRow = proxy.index(1, 0);
        QCOMPARE(firstRow.data().toString(), QStringLiteral("%1%2").arg(QChar(u'a' + columns.first())).arg(1));
        // Children hang on column A, so the proxy shows them only where A is its first column. For
        // the columns {0, 2} the child is asked for in proxy column 1, which is source column 2,
        // and reads c1.1.
        if (columns.first() == 0) {
            QCOMPARE(proxy.rowCount(firstRow), 2);
            const QModelIndex child = proxy.index(1, int(columns.size()) - 1, firstRow);
            QCOMPARE(child.data().toString(),
                     QStringLiteral("%1%2.%3").arg(QChar(u'a' + columns.last())).arg(1).arg(1));
            QCOMPARE(proxy.parent(child), firstRow);
            QCOMPARE(proxy.mapFromSource(proxy.mapToSource(child)), child);
        }

        // Changes of a column that is not shown are not passed on.
        QSignalSpy changed(&proxy, &QAbstractItemModel::dataChanged);
        // This is the cell in column B. Of the column sets that get this far just the reversed one
        // shows it, so one signal is expected there and none for the others.
        source.item(0, 1)->setText(QStringLiteral("changed"));
        QCOMPARE(changed.count(), columns.contains(1) ? 1 : 0);
        source.appendRow(new QStandardItem(QStringLiteral("a2")));
        QCOMPARE(proxy.rowCount(), 3);
    }
};

ORVANE_TEST_MAIN(TestAurexModels, "Europe/Berlin", "en_US")
#include "test_aurexmodels.moc"
