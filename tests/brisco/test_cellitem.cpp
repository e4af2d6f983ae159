#include <QRandomGenerator>
#include <QTest>

#include <memory>
#include <vector>

#include "cellitem.h"
#include "testmain.h"

namespace {

// A block of grid rows in one column, like an agenda item.
class Block : public Brisco::CellItem
{
public:
    Block(int column, int top, int bottom)
        : column(column)
        , top(top)
        , bottom(bottom)
    {
    }

    bool overlaps(CellItem *other) const override
    {
        ++overlapCalls;
        const auto *o = dynamic_cast<const Block *>(other);
        return o && o->column == column && !(o->bottom < top || bottom < o->top);
    }

    const int column;
    const int top;
    const int bottom;
    static inline int overlapCalls = 0;
};

using Blocks = std::vector<std::unique_ptr<Block>>;

// "0:4-7" is column 0, rows 4 to 7.
Blocks parseBlocks(const QString &layout)
{
    Blocks blocks;
    const QStringList items = layout.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const QStringList colRows = item.split(QLatin1Char(':'));
        const QStringList rows = colRows.at(1).split(QLatin1Char('-'));
        blocks.push_back(std::make_unique<Block>(colRows.at(0).toInt(), rows.at(0).toInt(), rows.at(1).toInt()));
    }
    return blocks;
}

QList<Brisco::CellItem *> cellsOf(const Blocks &blocks)
{
    QList<Brisco::CellItem *> cells;
    for (const auto &b : blocks) {
        cells.append(b.get());
    }
    return cells;
}

// Places every block in order, each among those placed before it and itself,
// as the agenda grid does on insertion.
void placeInOrder(const Blocks &blocks)
{
    QList<Brisco::CellItem *> cells;
    for (const auto &b : blocks) {
        cells.append(b.get());
        Brisco::CellItem::placeItem(cells, b.get());
    }
}

// "slot/count" of every block.
QString slots(const Blocks &blocks)
{
    QStringList out;
    for (const auto &b : blocks) {
        out.append(QStringLiteral("%1/%2").arg(b->subCell()).arg(b->subCells()));
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestCellItem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placement_data()
    {
        QTest::addColumn<QString>("blocks");
        QTest::addColumn<QString>("expected");

        QTest::newRow("alone") << "0:4-7"
                               << "0/1";
        QTest::newRow("rows apart") << "0:0-3 0:4-7"
                                    << "0/1 0/1";
        QTest::newRow("sharing one row") << "0:4-7 0:7-9"
                                         << "0/2 1/2";
        QTest::newRow("next row") << "0:4-7 0:8-9"
                                  << "0/1 0/1";
        QTest::newRow("other column") << "0:0-9 1:0-9"
                                      << "0/1 0/1";
        QTest::newRow("three together") << "0:0-9 0:0-9 0:0-9"
                                        << "0/3 1/3 2/3";
        QTest::newRow("chain takes the free slot 0") << "0:0-5 0:4-9 0:8-12"
                                                     << "0/2 1/2 0/2";
        // The last block overlaps only the long one, which also stands beside
        // two short ones: it keeps three slots so it is not drawn across them.
        QTest::newRow("long block keeps its slots") << "0:0-9 0:0-3 0:0-1 0:6-9"
                                                    << "0/3 1/3 2/3 1/3";
        QTest::newRow("slot shared by blocks apart") << "0:0-9 0:0-2 0:4-9 0:0-9"
                                                     << "0/3 1/3 1/3 2/3";
    }

    void placement()
    {
        QFETCH(QString, blocks);
        QFETCH(QString, expected);
        const Blocks placed = parseBlocks(blocks);
        placeInOrder(placed);
        QCOMPARE(slots(placed), expected);
    }

    void returnsTheGroupInListOrder()
    {
        const Blocks b = parseBlocks(QStringLiteral("0:0-3 0:8-9 0:2-5 1:2-5"));
        auto cells = cellsOf(b);
        cells.insert(1, nullptr);
        // The placed block comes where the list holds it...
        QCOMPARE(Brisco::CellItem::placeItem(cells, b[2].get()), (QList<Brisco::CellItem *>{b[0].get(), b[2].get()}));
        // ...or last when the list does not hold it.
        cells.removeAll(b[2].get());
        QCOMPARE(Brisco::CellItem::placeItem(cells, b[2].get()), (QList<Brisco::CellItem *>{b[0].get(), b[2].get()}));
        // Alone: nothing returned, slot 0 of 1 even after a wider placement.
        QVERIFY(Brisco::CellItem::placeItem(cellsOf(b), b[1].get()).isEmpty());
        b[1]->setSubCell(3);
        b[1]->setSubCells(4);
        QVERIFY(Brisco::CellItem::placeItem(cellsOf(b), b[1].get()).isEmpty());
        QCOMPARE(slots(b).split(QLatin1Char(' ')).at(1), QStringLiteral("0/1"));
        QVERIFY(Brisco::CellItem::placeItem(cellsOf(b), nullptr).isEmpty());
    }

    // The grid's removal: the neighbours of the removed block lose one slot
    // and are placed again, in either order.
    void removalShrinksTheNeighbours_data()
    {
        QTest::addColumn<QString>("blocks");
        QTest::addColumn<int>("removed");
        QTest::addColumn<bool>("reversed");
        QTest::addColumn<QString>("expected");

        QTest::newRow("middle of three") << "0:0-9 0:0-9 0:0-9" << 1 << false << "0/2 1/2";
        QTest::newRow("middle of three, reversed") << "0:0-9 0:0-9 0:0-9" << 1 << true << "0/2 1/2";
        QTest::newRow("first of three") << "0:0-9 0:0-9 0:0-9" << 0 << false << "0/2 1/2";
        // The long block still stands beside two short ones.
        QTest::newRow("still needed") << "0:0-9 0:0-3 0:0-1 0:6-9" << 3 << false << "0/3 1/3 2/3";
        QTest::newRow("no longer needed") << "0:0-9 0:0-3 0:0-1 0:6-9" << 2 << false << "0/2 1/2 1/2";
    }

    void removalShrinksTheNeighbours()
    {
        QFETCH(QString, blocks);
        QFETCH(int, removed);
        QFETCH(bool, reversed);
        QFETCH(QString, expected);

        Blocks b = parseBlocks(blocks);
        placeInOrder(b);
        Block *gone = b[removed].get();
        Blocks left;
        QList<Brisco::CellItem *> conflicts;
        for (auto &block : b) {
            if (block.get() != gone && gone->overlaps(block.get())) {
                conflicts.append(block.get());
            }
        }
        std::unique_ptr<Block> keep = std::move(b[removed]);
        b.erase(b.begin() + removed);
        for (Brisco::CellItem *c : std::as_const(conflicts)) {
            c->setSubCells(c->subCells() - 1);
        }
        if (reversed) {
            std::reverse(conflicts.begin(), conflicts.end());
        }
        for (Brisco::CellItem *c : std::as_const(conflicts)) {
            Brisco::CellItem::placeItem(cellsOf(b), c);
        }
        QCOMPARE(slots(b), expected);
    }

    // Every placement of a long random sequence keeps the rules: the lowest
    // slot no neighbour uses, one count for the group, every slot below the
    // count of every block it overlaps.
    void randomPlacementsKeepTheRules()
    {
        QRandomGenerator random(20240501);
        Blocks blocks;
        QList<Brisco::CellItem *> cells;
        for (int n = 0; n < 400; ++n) {
            const int top = random.bounded(96);
            blocks.push_back(std::make_unique<Block>(random.bounded(3), top, top + random.bounded(12)));
            Block *item = blocks.back().get();
            cells.append(item);
            if (n % 5 == 4) {
                // Now and then an older block is placed again.
                Block *old = blocks[random.bounded(n)].get();
                Brisco::CellItem::placeItem(cells, old);
            }
            const auto group = Brisco::CellItem::placeItem(cells, item);

            QList<Brisco::CellItem *> expectedGroup;
            QList<int> usedSlots;
            for (Brisco::CellItem *c : std::as_const(cells)) {
                if (c == item || item->overlaps(c)) {
                    expectedGroup.append(c);
                }
                if (c != item && item->overlaps(c)) {
                    usedSlots.append(c->subCell());
                }
            }
            if (usedSlots.isEmpty()) {
                QVERIFY(group.isEmpty());
                QCOMPARE(item->subCells(), 1);
            } else {
                QCOMPARE(group, expectedGroup);
            }
            QVERIFY2(!usedSlots.contains(item->subCell()), qPrintable(QString::number(n)));
            for (int s = 0; s < item->subCell(); ++s) {
                QVERIFY2(usedSlots.contains(s), qPrintable(QString::number(n)));
            }
            for (Brisco::CellItem *member : group) {
                QCOMPARE(member->subCells(), item->subCells());
            }
            for (Brisco::CellItem *a : std::as_const(cells)) {
                QVERIFY(a->subCell() >= 0 && a->subCell() < a->subCells());
                for (Brisco::CellItem *c : std::as_const(cells)) {
                    if (a != c && a->overlaps(c)) {
                        QVERIFY2(c->subCell() < a->subCells(), qPrintable(QString::number(n)));
                    }
                }
            }
        }
    }

    // Placing into a consistent layout asks each other item once.
    void asksEachItemOnce()
    {
        Blocks blocks;
        QList<Brisco::CellItem *> cells;
        for (int i = 0; i < 60; ++i) {
            blocks.push_back(std::make_unique<Block>(0, i % 7, 20 + i % 5));
            cells.append(blocks.back().get());
            Block::overlapCalls = 0;
            Brisco::CellItem::placeItem(cells, blocks.back().get());
            QCOMPARE(Block::overlapCalls, i);
        }
        QCOMPARE(blocks.back()->subCells(), 60);
    }
};

ORVANE_TEST_MAIN(TestCellItem, "UTC", "en_US")

#include "test_cellitem.moc"
