#include "agendacellindex.h"

#include "testmain.h"

#include <QTest>

#include <memory>

using Orvane::AgendaCellIndex;
using Orvane::AgendaCells;

class TestAgendaCellIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsWhatSharesCells();
    void movesKeepTheirOrder();
    void deletedItemsAreNeverReturned();
    void heldLivenessAnswersAsTheGuardsDid();
    void countsChangesOfItemsOnly();
    void cellsOutsideTheGrid();
};

void TestAgendaCellIndex::findsWhatSharesCells()
{
    AgendaCellIndex index;
    index.reset(7, 96);
    QObject a, b, c, d;
    index.insert(&c, {2, 2, 10, 20});
    index.insert(&a, {2, 2, 0, 10});
    index.insert(&b, {2, 2, 21, 30});
    index.insert(&d, {3, 3, 0, 95});
    // In insertion order, each once, only those sharing a cell.
    QCOMPARE(index.query({2, 2, 5, 25}), (QList<QObject *>{&c, &a, &b}));
    QCOMPARE(index.query({2, 2, 11, 20}), (QList<QObject *>{&c}));
    QCOMPARE(index.query({2, 3, 30, 30}), (QList<QObject *>{&b, &d}));
    QVERIFY(index.query({4, 6, 0, 95}).isEmpty());
    QVERIFY(index.contains(&a));
    index.remove(&a);
    QVERIFY(!index.contains(&a));
    QCOMPARE(index.query({2, 2, 0, 10}), (QList<QObject *>{&c}));
    // Spans given backwards are the same spans.
    QCOMPARE(index.query({3, 2, 25, 5}), (QList<QObject *>{&c, &b, &d}));
    // An item over several columns and rows comes once, also for a span
    // that begins inside it.
    QObject e;
    index.insert(&e, {4, 6, 40, 60});
    QCOMPARE(index.query({5, 6, 50, 95}), (QList<QObject *>{&e}));
    QCOMPARE(index.query({6, 4, 95, 0}), (QList<QObject *>{&e}));
    QCOMPARE(index.query({0, 6, 0, 95}), (QList<QObject *>{&c, &b, &d, &e}));
}

void TestAgendaCellIndex::movesKeepTheirOrder()
{
    AgendaCellIndex index;
    index.reset(7, 96);
    QObject a, b;
    index.insert(&a, {0, 0, 0, 3});
    index.insert(&b, {1, 1, 0, 3});
    index.insert(&a, {1, 1, 2, 5});
    QCOMPARE(index.query({1, 1, 0, 95}), (QList<QObject *>{&a, &b}));
    QVERIFY(index.query({0, 0, 0, 95}).isEmpty());
    QVERIFY(index.sequence(&a) < index.sequence(&b));

    // A move keeps the record's slot and sub-cells; move() adds nothing.
    const int slot = index.slot(&a);
    index.setSubCell(slot, 2);
    index.setSubCells(slot, 3);
    QCOMPARE(index.move(&a, {4, 4, 10, 12}), slot);
    QCOMPARE(index.insert(&a, {5, 5, 10, 12}), slot);
    QCOMPARE(index.subCell(slot), 2);
    QCOMPARE(index.subCells(slot), 3);
    QCOMPARE(index.cells(slot), (AgendaCells{5, 5, 10, 12}));
    std::vector<int> slots;
    index.querySlots({5, 5, 0, 95}, &slots);
    QCOMPARE(slots, std::vector<int>{slot});
    QObject c;
    QCOMPARE(index.move(&c, {0, 0, 0, 1}), -1);
    QVERIFY(!index.contains(&c));

    // The items added before one are found also after moves and
    // removals changed what the cells hold.
    QObject d, e, f;
    index.insert(&d, {6, 6, 0, 3});
    index.insert(&e, {6, 6, 2, 5});
    index.insert(&f, {6, 6, 0, 5});
    index.move(&d, {5, 5, 0, 3});
    index.move(&d, {6, 6, 1, 3});
    index.move(&b, {6, 6, 0, 0});
    index.remove(&e);
    index.insert(&e, {6, 6, 0, 5});
    index.querySlots({6, 6, 0, 5}, &slots, index.sequence(&f));
    QCOMPARE(slots, (std::vector<int>{index.slot(&b), index.slot(&d)}));
    index.querySlots({6, 6, 2, 2}, &slots, index.sequence(&e));
    QCOMPARE(slots, (std::vector<int>{index.slot(&d), index.slot(&f)}));
}

void TestAgendaCellIndex::deletedItemsAreNeverReturned()
{
    AgendaCellIndex index;
    index.reset(7, 96);
    QObject keep;
    auto gone = std::make_unique<QObject>();
    index.insert(&keep, {0, 0, 0, 10});
    index.insert(gone.get(), {0, 0, 0, 10});
    const QObject *address = gone.get();
    gone.reset();
    QCOMPARE(index.query({0, 0, 0, 10}), (QList<QObject *>{&keep}));
    QVERIFY(!index.contains(address));
    QCOMPARE(index.sequence(address), -1);

    QCOMPARE(index.slot(address), -1);
    std::vector<int> slots;
    index.querySlots({0, 0, 0, 10}, &slots);
    QCOMPARE(slots, std::vector<int>{index.slot(&keep)});

    // Whatever takes that address later starts afresh, sub-cells too; a
    // removed item's slot may serve another.
    index.setSubCells(index.slot(&keep), 2);
    auto next = std::make_unique<QObject>();
    const int slot = index.insert(next.get(), {0, 0, 5, 5});
    QCOMPARE(index.query({0, 0, 0, 10}).last(), next.get());
    QCOMPARE(index.subCell(slot), 0);
    QCOMPARE(index.subCells(slot), 1);
    QCOMPARE(index.subCells(index.slot(&keep)), 2);
    index.remove(&keep);
    QObject other;
    const int reused = index.insert(&other, {1, 1, 0, 1});
    QVERIFY(reused >= 0 && reused < index.slotCount());
    QCOMPARE(index.subCells(reused), 1);
    QCOMPARE(index.query({0, 1, 0, 95}), (QList<QObject *>{next.get(), &other}));
}

// A hold answers what the guards said when it began; any change of the
// items ends it, so nothing deleted before the change comes back after it.
void TestAgendaCellIndex::heldLivenessAnswersAsTheGuardsDid()
{
    AgendaCellIndex index;
    index.reset(7, 96);
    QObject a, c;
    auto b = std::make_unique<QObject>();
    auto later = std::make_unique<QObject>();
    index.insert(&a, {0, 0, 0, 10});
    index.insert(b.get(), {0, 0, 0, 10});
    index.insert(&c, {0, 0, 5, 20});
    index.insert(later.get(), {0, 0, 8, 8});
    const QObject *bAddress = b.get();
    b.reset();

    index.holdLiveness();
    std::vector<int> held;
    index.querySlots({0, 0, 0, 95}, &held);
    QCOMPARE(held, (std::vector<int>{index.slot(&a), index.slot(&c), index.slot(later.get())}));
    QCOMPARE(index.slot(bAddress), -1);
    std::vector<int> around;
    index.querySlotsAround({0, 0, 0, 95}, {0, 0, 9, 10}, &around);
    QCOMPARE(around, held);
    index.releaseLiveness();

    // Deleted in a hold: the next insert ends it.
    index.holdLiveness();
    later.reset();
    QObject d;
    index.insert(&d, {0, 0, 8, 8});
    // Compared as slots: a failure must not print a deleted object.
    std::vector<int> found;
    index.querySlots({0, 0, 0, 95}, &found);
    QCOMPARE(found, (std::vector<int>{index.slot(&a), index.slot(&c), index.slot(&d)}));

    // And a removal does too.
    auto e = std::make_unique<QObject>();
    index.insert(e.get(), {0, 0, 30, 30});
    index.holdLiveness();
    e.reset();
    index.remove(&d);
    index.querySlots({0, 0, 0, 95}, &found);
    QCOMPARE(found, (std::vector<int>{index.slot(&a), index.slot(&c)}));
}

// What changes the insertion numbers is counted; moves and sub-cells
// are not, so a copy of the numbers holds over them.
void TestAgendaCellIndex::countsChangesOfItemsOnly()
{
    AgendaCellIndex index;
    index.reset(7, 96);
    QObject a, b;
    quint64 changes = index.itemChanges();
    const int slot = index.insert(&a, {0, 0, 0, 10});
    QVERIFY(index.itemChanges() > changes);
    changes = index.itemChanges();
    index.move(&a, {1, 1, 0, 10});
    index.setSubCell(slot, 1);
    index.setSubCells(slot, 2);
    QCOMPARE(index.itemChanges(), changes);
    index.insert(&b, {0, 0, 0, 1});
    QVERIFY(index.itemChanges() > changes);
    changes = index.itemChanges();
    index.remove(&b);
    QVERIFY(index.itemChanges() > changes);
    changes = index.itemChanges();
    index.clear();
    QVERIFY(index.itemChanges() > changes);
}

void TestAgendaCellIndex::cellsOutsideTheGrid()
{
    AgendaCellIndex index;
    index.reset(7, 96);
    QObject early, late, off;
    index.insert(&early, {0, 0, -5, 2});
    index.insert(&late, {6, 9, 90, 200});
    index.insert(&off, {-3, -1, 0, 10});
    QCOMPARE(index.query({0, 0, 0, 0}), (QList<QObject *>{&early}));
    QCOMPARE(index.query({6, 6, 95, 95}), (QList<QObject *>{&late}));
    // Known, but found nowhere on the grid.
    QVERIFY(index.contains(&off));
    QVERIFY(index.query({0, 6, 0, 95}).size() == 2);
    // A grid of absurd size stays bounded.
    index.reset(2000000000, 96);
    index.insert(&early, {1999999999, 1999999999, 0, 1});
    QVERIFY(index.contains(&early));
    index.reset(0, 96);
    index.insert(&early, {0, 0, 0, 1});
    QVERIFY(index.query({0, 0, 0, 1}).isEmpty());
}

ORVANE_TEST_MAIN(TestAgendaCellIndex, "Europe/Berlin", "en_US")

#include "test_agendacellindex.moc"
