#include "storefixture.h"
#include "testmain.h"

#include "entitymimetypefiltermodel.h"
#include "incidencetreemodel.h"
#include "todomodel.h"

#include "icalformat.h"
#include "talclock.h"
#include "taldescendantsproxymodel.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>

#include <functional>

using namespace Aurex;
using OrvaneTest::StoreFixture;

namespace {

// Both the mark ItemRows puts on its rows and the filter given to the trees; a row with another
// type would not show up in them.
const QString kTodoMime = QStringLiteral("application/x-vnd.aurex.calendar.todo");

// A flat source of stored items without a store: one row per to-do.
class ItemRows
{
public:
    QStandardItemModel model;

    // Builds a row without inserting it, so a caller can still change it; the row has no owner
    // until a model takes it. The uid doubles as summary and display text, which is what dump()
    // prints and rowOf() searches for.
    QStandardItem *make(Item::Id id, const QString &uid, const QString &parentUid) const
    {
        auto todo = Chronex::Todo::Ptr::create();
        todo->setUid(uid);
        todo->setSummary(uid);
        // An empty parent uid means a to-do without a parent.
        todo->setRelatedTo(parentUid);
        Item item(id);
        item.setPayload(todo);
        auto *row = new QStandardItem(uid);
        row->setData(QVariant::fromValue(item), EntityTreeModel::ItemRole);
        row->setData(id, EntityTreeModel::ItemIdRole);
        row->setData(kTodoMime, EntityTreeModel::MimeTypeRole);
        return row;
    }
    void add(Item::Id id, const QString &uid, const QString &parentUid = QString())
    {
        model.appendRow(make(id, uid, parentUid));
    }
    // Ids count up from firstId in list order, so a range already used in the model must not be
    // given again.
    void addBatch(const QList<std::pair<QString, QString>> &uidsAndParents, Item::Id firstId)
    {
        QList<QStandardItem *> rows;
        for (const auto &[uid, parent] : uidsAndParents)
            rows << make(firstId++, uid, parent);
        // One insertion of many rows, as a calendar that loads.
        model.invisibleRootItem()->appendRows(rows);
    }
    // Finds a row by its display text in the first column, not by the uid in the payload: once a
    // test changes the text, it has to search for the new one. Without a match the result is null.
    QStandardItem *rowOf(const QString &uid) const
    {
        const auto found = model.findItems(uid);
        return found.value(0);
    }
    // Changes the relation in the payload, which the copied Item shares with the row, and then
    // announces the change by hand. The uid must name a row that exists.
    void setParent(const QString &uid, const QString &parentUid)
    {
        QStandardItem *row = rowOf(uid);
        const Item item = row->data(EntityTreeModel::ItemRole).value<Item>();
        item.payload()->setRelatedTo(parentUid);
        // The payload object stays, as the storage model keeps it: only
        // the report tells.
        Q_EMIT model.dataChanged(row->index(), row->index());
    }
};

// Walks the first column depth first and indents by two spaces a level, so a to-do "child" below
// "parent" gives "parent", "  child".
QStringList dump(const QAbstractItemModel *model, const QModelIndex &parent = QModelIndex(), int depth = 0)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex idx = model->index(r, 0, parent);
        out << QString(depth * 2, QLatin1Char(' ')) + idx.data().toString();
        out << dump(model, idx, depth + 1);
    }
    return out;
}

// The to-do model over a tree of a real store's items.
struct StoreTodoModel {
    // The members stand in the order from source to view. They are destroyed in reverse, so each
    // model goes before the one it reads from.
    StoreFixture f;
    TalDescendantsProxyModel flat;
    IncidenceTreeModel tree{QStringList{kTodoMime}};
    TodoModel model;

    // Call once the store holds what the test starts from.
    void build()
    {
        // Connected from the store outwards, so each model already has its content when the next
        // one reads it.
        flat.setSourceModel(f.model());
        tree.setSourceModel(&flat);
        model.setSourceModel(&tree);
    }
};

} // namespace

class TestTodoModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function, even one that failed half-way, so that a fixed time does not
    // reach the next test.
    void cleanup() { TalClock::reset(); }

    void treeFollowsParentRelations()
    {
        ItemRows rows;
        rows.add(1, "child", "parent");
        rows.add(2, "other");
        IncidenceTreeModel tree(QStringList{kTodoMime});
        tree.setSourceModel(&rows.model);
        QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // An orphan waits at the top level.
        QCOMPARE(dump(&tree), (QStringList{"child", "other"}));
        // A persistent index stays valid only if the row is moved. Were the tree to remove and
        // insert it again, the checks on this index below would fail.
        const QPersistentModelIndex child = tree.index(0, 0);

        QSignalSpy changedParent(&tree, &IncidenceTreeModel::indexChangedParent);
        rows.add(3, "parent");
        // The waiting child leaves the top level as soon as a row with its parent's uid arrives,
        // reported as one change of parent.
        QCOMPARE(dump(&tree), (QStringList{"other", "parent", "  child"}));
        QCOMPARE(changedParent.count(), 1);
        QVERIFY(child.isValid());
        QCOMPARE(child.parent().data().toString(), QStringLiteral("parent"));

        // Re-parenting by editing the relation.
        rows.setParent("child", "other");
        QCOMPARE(dump(&tree), (QStringList{"other", "  child", "parent"}));
        QCOMPARE(changedParent.count(), 2);
        rows.setParent("other", "parent");
        // A moved row takes its subtree along: child is still below other, now one level deeper.
        QCOMPARE(dump(&tree), (QStringList{"parent", "  other", "    child"}));
        rows.setParent("other", QString());
        // Back at the top level, other is placed last, after parent, and still holds child.
        QCOMPARE(dump(&tree), (QStringList{"parent", "other", "  child"}));

        // The parent goes: its sub-to-do stays, at the top level.
        rows.setParent("child", "parent");
        rows.model.removeRow(rows.rowOf("parent")->row());
        QCOMPARE(dump(&tree), (QStringList{"other", "child"}));
        QVERIFY(child.isValid());
        // And comes back.
        rows.add(4, "parent");
        // The new row has id 4 where the first parent had 3. The relation goes by uid, so the
        // child finds it all the same.
        QCOMPARE(dump(&tree), (QStringList{"other", "parent", "  child"}));
    }

    void cyclesAreBrokenAndEveryRowShown_data()
    {
        QTest::addColumn<QList<std::pair<QString, QString>>>("rows");
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QStringList>("expected");
        using Rows = QList<std::pair<QString, QString>>;
        const Rows pair{{"A", "B"}, {"B", "A"}};
        // A comes first and waits at the top, as B is unknown. B then goes below A, and A's own
        // wish for B would close the loop, so A stays where it is.
        QTest::newRow("two, one by one") << pair << false << QStringList{"A", "  B"};
        // Same relations, other outcome: with both rows known at once, A's wish is the one met,
        // and B stays at the top.
        QTest::newRow("two, in one batch") << pair << true << QStringList{"B", "  A"};
        const Rows self{{"A", "A"}, {"B", "A"}};
        // A to-do that names itself counts as one without a parent, and can still take B as its
        // child.
        QTest::newRow("its own parent") << self << false << QStringList{"A", "  B"};
        QTest::newRow("its own parent, batch") << self << true << QStringList{"A", "  B"};
        const Rows three{{"A", "C"}, {"B", "A"}, {"C", "B"}, {"D", "C"}};
        // A asks for C, B for A, C for B, and D for C. C's wish is the one dropped: A goes below
        // C, B below A, and D, which is outside the loop, below C as well.
        QTest::newRow("three with a tail, batch") << three << true << QStringList{"C", "  A", "    B", "  D"};
        // Singly, A is at the top before C is known, so the chain grows downwards as A, B, C, D
        // and A's wish is the one dropped.
        QTest::newRow("three with a tail") << three << false << QStringList{"A", "  B", "    C", "      D"};
    }

    void cyclesAreBrokenAndEveryRowShown()
    {
        using Rows = QList<std::pair<QString, QString>>;
        // The alias is needed because the comma inside the pair type would split the macro's
        // arguments.
        QFETCH(Rows, rows);
        QFETCH(bool, batch);
        QFETCH(QStringList, expected);
        ItemRows source;
        IncidenceTreeModel tree(QStringList{kTodoMime});
        tree.setSourceModel(&source.model);
        QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy batches(&tree, &IncidenceTreeModel::batchInsertionFinished);
        if (batch) {
            source.addBatch(rows, 1);
            // The signal marks an insertion of several rows and comes once for all of them; rows
            // added singly must not raise it.
            QCOMPARE(batches.count(), 1);
        } else {
            Item::Id id = 1;
            for (const auto &[uid, parent] : rows)
                source.add(id++, uid, parent);
            QCOMPARE(batches.count(), 0);
        }
        QCOMPARE(dump(&tree), expected);
        // Rebuilt from scratch, the same.
        IncidenceTreeModel again(QStringList{kTodoMime});
        again.setSourceModel(&source.model);
        // Only the number of lines is compared. Where a loop is broken depends on how the rows
        // arrive, as the two outcomes for the same pair show, but no row may be lost or shown
        // twice.
        QCOMPARE(dump(&again).size(), expected.size());
    }

    void editThatWouldCloseALoop()
    {
        ItemRows rows;
        rows.add(1, "A");
        rows.add(2, "B", "A");
        IncidenceTreeModel tree(QStringList{kTodoMime});
        tree.setSourceModel(&rows.model);
        QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setParent("A", "B");
        // The payload of A now names B, yet the tree keeps its shape, since B is already below A.
        QCOMPARE(dump(&tree), (QStringList{"A", "  B"}));
        rows.setParent("A", "A");
        QCOMPARE(dump(&tree), (QStringList{"A", "  B"}));
        // Once B lets go, A's wish can be met.
        rows.setParent("B", QString());
        // The relation has to be given again, because the step before had overwritten it with A
        // itself.
        rows.setParent("A", "B");
        QCOMPARE(dump(&tree), (QStringList{"B", "  A"}));
    }

    // A series and its exception share a uid: sub-to-dos hang on the
    // series; once it is gone new ones hang on the exception; with neither
    // left they wait at the top for the next row of the uid.
    void sharedUidHandsOverTheChildren()
    {
        ItemRows rows;
        rows.add(1, "s");
        // Made by hand rather than with add(), because the recurrence id and the new text must be
        // in place before the tree sees the row.
        QStandardItem *exceptionRow = rows.make(2, "s", QString());
        const Item exception = exceptionRow->data(EntityTreeModel::ItemRole).value<Item>();
        exception.payload()->setRecurrenceId(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        exception.payload()->setSummary(QStringLiteral("s moved"));
        // The display text is set apart from the summary in the payload. It tells the two rows of
        // the uid apart in the dumps and lets rowOf() find this one.
        exceptionRow->setText(QStringLiteral("s moved"));
        rows.model.appendRow(exceptionRow);
        rows.add(3, "c", "s");
        IncidenceTreeModel tree(QStringList{kTodoMime});
        tree.setSourceModel(&rows.model);
        QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(dump(&tree), (QStringList{"s", "  c", "s moved"}));

        // The series goes: a new sub-to-do of the uid hangs on the exception.
        rows.model.removeRow(0);
        rows.add(4, "d", "s");
        // Only d, which arrives after the series has gone, hangs on the exception. The older child
        // c was released to the top level and stays there.
        QCOMPARE(dump(&tree), (QStringList{"s moved", "  d", "c"}));
        // The exception goes too: nothing of the uid is left.
        rows.model.removeRow(rows.rowOf("s moved")->row());
        rows.add(5, "e", "s");
        // d is released behind c, and e finds no row of its uid, so it waits at the top as well.
        QCOMPARE(dump(&tree), (QStringList{"c", "d", "e"}));
        // A new series of the uid takes the waiting ones.
        rows.add(6, "s");
        // All three waiting to-dos move below the new row, in the reverse of the order they waited
        // in.
        QCOMPARE(dump(&tree), (QStringList{"s", "  e", "  d", "  c"}));
    }

    void batchRemovalKeepsSurvivors()
    {
        ItemRows rows;
        rows.addBatch({{"P", ""}, {"C1", "P"}, {"C2", "P"}, {"G", "C1"}, {"Q", ""}}, 1);
        IncidenceTreeModel tree(QStringList{kTodoMime});
        tree.setSourceModel(&rows.model);
        QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The source stays flat while the tree nests: source rows 0 and 1 are P and C1, though
        // they stand on different levels here.
        QCOMPARE(dump(&tree), (QStringList{"P", "  C1", "    G", "  C2", "Q"}));
        // P and C1 go together; their sub-to-dos stay.
        rows.model.removeRows(0, 2);
        // C2 loses P and G loses C1, and both land behind Q. G does not vanish with its parent,
        // although it was two levels down.
        QCOMPARE(dump(&tree), (QStringList{"Q", "C2", "G"}));
        rows.model.removeRows(0, rows.model.rowCount());
        QCOMPARE(tree.rowCount(), 0);
    }

    void treeShowsOnlyItsMimeTypes()
    {
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        f.addIncidence(home, StoreFixture::todo(QStringLiteral("Task"), QDateTime()));
        f.addIncidence(home,
                       StoreFixture::event(QStringLiteral("Meeting"), QDateTime(QDate(2026, 3, 2), QTime(9, 0)),
                                           QDateTime(QDate(2026, 3, 2), QTime(10, 0))));
        TalDescendantsProxyModel flat;
        flat.setSourceModel(f.model());
        IncidenceTreeModel tree(QStringList{kTodoMime});
        tree.setSourceModel(&flat);
        // The proxy passes on everything the store's model holds; neither the calendar nor the
        // meeting may come through the filter.
        QCOMPARE(dump(&tree), QStringList{"Task"});
        EntityMimeTypeFilterModel mime;
        mime.addMimeTypeInclusionFilter(kTodoMime);
        mime.setSourceModel(&flat);
        QCOMPARE(dump(&mime), QStringList{"Task"});
    }

    void descendantsProxyForwardsEveryChange()
    {
        // Flattened, this source has three rows: a, a1 and b. The text "a-2" is a second column of
        // the first row, not a row of its own.
        QStandardItemModel source(0, 2);
        auto *a = new QStandardItem(QStringLiteral("a"));
        a->appendRow(new QStandardItem(QStringLiteral("a1")));
        source.appendRow({a, new QStandardItem(QStringLiteral("a-2"))});
        source.appendRow(new QStandardItem(QStringLiteral("b")));
        TalDescendantsProxyModel flat;
        flat.setSourceModel(&source);
        QAbstractItemModelTester tester(&flat, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&flat, &QAbstractItemModel::dataChanged);
        QSignalSpy header(&flat, &QAbstractItemModel::headerDataChanged);
        QSignalSpy reset(&flat, &QAbstractItemModel::modelReset);
        QSignalSpy layout(&flat, &QAbstractItemModel::layoutChanged);

        a->child(0)->setText(QStringLiteral("a1'"));
        QCOMPARE(changed.count(), 1);
        // The child is row 0 below a in the source, but row 1 in the flat model, so the reported
        // index has to be translated.
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), flat.index(1, 0));
        source.setHeaderData(0, Qt::Horizontal, QStringLiteral("Name"));
        QCOMPARE(header.count(), 1);
        source.sort(0, Qt::DescendingOrder);
        QCOMPARE(layout.count(), 1);
        // Descending order puts b before a at the top level, and the flat rows have to follow.
        QCOMPARE(flat.index(0, 0).data().toString(), QStringLiteral("b"));
        source.insertColumn(2);
        source.removeColumn(2);
        // Inserting and removing a column are each passed on as a full reset, hence two.
        QCOMPARE(reset.count(), 2);
        QCOMPARE(flat.rowCount(), 3);
    }

    // The to-do model over a real store.
    void todoColumnsAndEdits()
    {
        StoreTodoModel s;
        StoreFixture &f = s.f;
        TodoModel &model = s.model;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        auto todo = StoreFixture::todo(QStringLiteral("Report"), QDateTime(QDate(2026, 3, 10), QTime(15, 0)));
        todo->setPriority(3);
        todo->setCategories(QStringList{QStringLiteral("Work")});
        const Item item = f.addIncidence(home, todo);
        s.build();
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.columnCount(), 10);
        QCOMPARE(model.rowCount(), 1);
        const QModelIndex row = model.index(0, 0);
        // The tree's items have to come through unchanged: both item roles give the stored to-do
        // itself.
        QCOMPARE(row.data(TodoModel::TodoItemRole).value<Item>(), item);
        QCOMPARE(row.data(TodoModel::StorageItemRole).value<Item>(), item);
        QCOMPARE(row.data(TodoModel::TodoPointerRole).value<Chronex::Todo::Ptr>()->summary(), QStringLiteral("Report"));
        QCOMPARE(model.index(0, TodoModel::PriorityColumn).data(Qt::EditRole).toInt(), 3);
        QCOMPARE(model.index(0, TodoModel::DueDateColumn).data(Qt::EditRole).toDate(), QDate(2026, 3, 10));
        QCOMPARE(model.index(0, TodoModel::CategoriesColumn).data(Qt::EditRole).toStringList(), QStringList{"Work"});
        QCOMPARE(model.index(0, TodoModel::CalendarColumn).data().toString(), QStringLiteral("Home"));
        QVERIFY(model.flags(model.index(0, TodoModel::PriorityColumn)) & Qt::ItemIsEditable);
        QVERIFY(!(model.flags(model.index(0, TodoModel::CompletedDateColumn)) & Qt::ItemIsEditable));

        // Without a changer nothing is written.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no incidence changer"));
        // The expected warning has to be registered before the call that causes it, and the test
        // fails if it does not appear.
        QVERIFY(!model.setData(model.index(0, TodoModel::PriorityColumn), 7));
        model.setIncidenceChanger(f.changer());

        // Completing the to-do below stamps it with the current time; a fixed clock makes that
        // stamp a value the test can compare.
        TalClock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(8, 30)));
        // One edit at a time, as a user makes them: each starts from what
        // the store reported last.
        QVERIFY(model.setData(model.index(0, TodoModel::PriorityColumn), 7));
        QVERIFY(f.settle());
        // Only a date is given. The to-do was due on 10 March at 15:00, and the time of day has to
        // survive: 12 March at 15:00.
        QVERIFY(model.setData(model.index(0, TodoModel::DueDateColumn), QDate(2026, 3, 12)));
        QVERIFY(f.settle());
        QVERIFY(model.setData(model.index(0, TodoModel::CategoriesColumn), QStringList{"Home", "Work"}));
        QVERIFY(f.settle());
        QVERIFY(model.setData(model.index(0, TodoModel::PercentColumn), 100));
        // Priorities in iCalendar run from 0 to 9, so 12 is refused, and the 7 written earlier
        // must still be there at the end.
        QVERIFY(!model.setData(model.index(0, TodoModel::PriorityColumn), 12));
        QVERIFY(f.settle());
        // Read from the store rather than the model, to show that the edits were written and not
        // just displayed.
        const auto stored = f.store()->incidence(item.id()).dynamicCast<Chronex::Todo>();
        QCOMPARE(stored->priority(), 7);
        QCOMPARE(stored->dtDue(), QDateTime(QDate(2026, 3, 12), QTime(15, 0)));
        QCOMPARE(stored->categories(), (QStringList{"Home", "Work"}));
        QVERIFY(stored->isCompleted());
        QCOMPARE(stored->completed(), QDateTime(QDate(2026, 3, 5), QTime(8, 30)));
        QCOMPARE(model.index(0, TodoModel::PercentColumn).data().toInt(), 100);

        // The first column carries the check box; clearing it reopens the to-do that the 100
        // percent had completed.
        QVERIFY(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(f.settle());
        QVERIFY(!f.store()->incidence(item.id()).dynamicCast<Chronex::Todo>()->isCompleted());
    }

    void readOnlyCalendarRefusesEdits()
    {
        StoreTodoModel s;
        StoreFixture &f = s.f;
        TodoModel &model = s.model;
        const Collection shared = f.addCollection(QStringLiteral("Shared"), Collection::ReadOnly);
        const Item item = f.addIncidence(shared, StoreFixture::todo(QStringLiteral("Fixed"), QDateTime()));
        s.build();
        // With a changer in place, a refusal can only come from the calendar being read-only, not
        // from the lack of a way to write.
        model.setIncidenceChanger(f.changer());
        for (int column = 0; column < TodoModel::ColumnCount; ++column)
            QVERIFY(!(model.flags(model.index(0, column)) & Qt::ItemIsEditable));
        QVERIFY(!model.setData(model.index(0, TodoModel::PriorityColumn), 4));
        QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("Changed")));
        // Settled before the comparison, so that a write started in spite of the refusal would
        // have a chance to show.
        QVERIFY(f.settle());
        QCOMPARE(f.store()->incidence(item.id())->summary(), QStringLiteral("Fixed"));
    }

    void dropsReparent()
    {
        StoreTodoModel s;
        StoreFixture &f = s.f;
        TodoModel &model = s.model;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        auto parent = StoreFixture::todo(QStringLiteral("Parent"), QDateTime());
        f.addIncidence(home, parent);
        auto child = StoreFixture::todo(QStringLiteral("Child"), QDateTime());
        // The relation names the parent's uid, so the parent has to be created first.
        child->setRelatedTo(parent->uid());
        const Item childItem = f.addIncidence(home, child);
        f.addIncidence(home, StoreFixture::todo(QStringLiteral("Other"), QDateTime()));
        s.build();
        model.setIncidenceChanger(f.changer());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(dump(&model), (QStringList{"Parent", "  Child", "Other"}));
        // Looks the row up afresh on each call, because the drops move rows and an index kept from
        // before could be out of date. The search is recursive, as Child starts out below Parent.
        const auto rowOf = [&model](const QString &summary) {
            return model.match(model.index(0, 0), Qt::DisplayRole, summary, 1, Qt::MatchExactly | Qt::MatchRecursive)
                .value(0);
        };
        QSignalSpy rejected(&model, &TodoModel::dropOnSelfRejected);

        // A parent dropped on its own sub-to-do, or on itself: refused.
        std::unique_ptr<QMimeData> parentData(model.mimeData({rowOf("Parent")}));
        QVERIFY(parentData);
        // Row -1 with a valid parent index means a drop onto that item itself, not between its
        // children.
        QVERIFY(!model.dropMimeData(parentData.get(), Qt::MoveAction, -1, 0, rowOf("Child")));
        QVERIFY(!model.dropMimeData(parentData.get(), Qt::MoveAction, -1, 0, rowOf("Parent")));
        // Each refusal is reported, both for the drop on a descendant and for the one on the row
        // itself.
        QCOMPARE(rejected.count(), 2);

        std::unique_ptr<QMimeData> childData(model.mimeData({rowOf("Child")}));
        // This data is used for a second drop after the move, so it must still identify the to-do
        // once its parent has changed.
        QVERIFY(model.dropMimeData(childData.get(), Qt::MoveAction, -1, 0, rowOf("Other")));
        QVERIFY(f.settle());
        QCOMPARE(dump(&model), (QStringList{"Parent", "Other", "  Child"}));
        // Dropped between top-level rows it becomes independent.
        QVERIFY(model.dropMimeData(childData.get(), Qt::MoveAction, 0, 0, QModelIndex()));
        QVERIFY(f.settle());
        // The drop named row 0, yet Child ends up last: a drop at the top level only removes the
        // relation and does not set a position.
        QCOMPARE(dump(&model), (QStringList{"Parent", "Other", "Child"}));
        // The relation has to be gone from the stored to-do as well, not just from the tree.
        QVERIFY(f.store()->incidence(childItem.id())->relatedTo().isEmpty());

        // Text that is no calendar changes nothing.
        QMimeData junk;
        junk.setData(QStringLiteral("text/calendar"), "BEGIN:VCALENDAR\nnonsense");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Drop ignored"));
        // The data has the calendar type but cannot be read as one, so the drop is refused with a
        // warning.
        QVERIFY(!model.dropMimeData(&junk, Qt::MoveAction, -1, 0, rowOf("Other")));
    }
};

ORVANE_TEST_MAIN(TestTodoModels, "Europe/Berlin", "en_US")

#include "test_todomodels.moc"
