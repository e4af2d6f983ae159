#include "overlapplacement.h"

#include "testmain.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Orvane;

namespace {

// A timed span in one column: rows top to bottom, both included.
OverlapSpan rows(int top, int bottom, int column = 0)
{
    return {column, column, top, bottom};
}

// An all-day span: columns first to last of the one row.
OverlapSpan days(int first, int last)
{
    return {first, last, 0, 0};
}

// "sub-column/width" per span.
QStringList describe(const QList<PlacedSpan> &placed)
{
    QStringList out;
    for (const PlacedSpan &p : placed) {
        out.append(QStringLiteral("%1/%2").arg(p.subColumn).arg(p.subColumns));
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(OverlapSpan)
Q_DECLARE_METATYPE(QList<OverlapSpan>)
Q_DECLARE_METATYPE(QList<PlacedSpan>)
Q_DECLARE_METATYPE(QList<qsizetype>)

class OverlapPlacementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void overlaps_data()
    {
        QTest::addColumn<OverlapSpan>("a");
        QTest::addColumn<OverlapSpan>("b");
        QTest::addColumn<bool>("overlap");
        QTest::newRow("same rows") << rows(4, 7) << rows(4, 7) << true;
        QTest::newRow("sharing the last row") << rows(4, 7) << rows(7, 9) << true;
        QTest::newRow("touching, not sharing") << rows(4, 7) << rows(8, 9) << false;
        QTest::newRow("inside") << rows(0, 95) << rows(40, 41) << true;
        QTest::newRow("another column") << rows(4, 7, 0) << rows(4, 7, 1) << false;
        QTest::newRow("days sharing one") << days(0, 2) << days(2, 4) << true;
        QTest::newRow("days apart") << days(0, 2) << days(3, 4) << false;
    }

    void overlaps()
    {
        QFETCH(OverlapSpan, a);
        QFETCH(OverlapSpan, b);
        QFETCH(bool, overlap);
        QCOMPARE(a.overlaps(b), overlap);
        QCOMPARE(b.overlaps(a), overlap);
    }

    // Spans placed in order, as a fill puts them on the grid.
    void placeAll_data()
    {
        QTest::addColumn<QList<OverlapSpan>>("spans");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << QList<OverlapSpan>{} << QStringList{};
        QTest::newRow("alone") << QList<OverlapSpan>{rows(8, 11)} << QStringList{"0/1"};
        QTest::newRow("apart") << QList<OverlapSpan>{rows(8, 11), rows(12, 15)} << QStringList{"0/1", "0/1"};
        QTest::newRow("two overlapping") << QList<OverlapSpan>{rows(8, 11), rows(10, 13)} << QStringList{"0/2", "1/2"};
        QTest::newRow("three at once") << QList<OverlapSpan>{rows(8, 11), rows(8, 11), rows(8, 11)}
                                       << QStringList{"0/3", "1/3", "2/3"};
        // The third overlaps only the second: it takes the free first
        // sub-column, and the group stays two wide.
        QTest::newRow("chain") << QList<OverlapSpan>{rows(0, 3), rows(2, 5), rows(4, 7)}
                               << QStringList{"0/2", "1/2", "0/2"};
        // A long span beside two short ones in turn: the later short one
        // reuses the second sub-column.
        QTest::newRow("long beside short ones")
            << QList<OverlapSpan>{rows(0, 20), rows(0, 3), rows(10, 13)} << QStringList{"0/2", "1/2", "1/2"};
        // A long span with two beside it early, then one late: the late one
        // keeps the long span's width of three, so the long one is not drawn
        // across the early ones.
        QTest::newRow("width kept for others") << QList<OverlapSpan>{rows(0, 20), rows(0, 3), rows(0, 3), rows(15, 18)}
                                               << QStringList{"0/3", "1/3", "2/3", "1/3"};
        QTest::newRow("other columns apart")
            << QList<OverlapSpan>{rows(0, 20, 0), rows(0, 20, 1)} << QStringList{"0/1", "0/1"};
        QTest::newRow("all-day chain") << QList<OverlapSpan>{days(0, 2), days(2, 3), days(3, 5), days(6, 6)}
                                       << QStringList{"0/2", "1/2", "0/2", "0/1"};
    }

    void placeAll()
    {
        QFETCH(QList<OverlapSpan>, spans);
        QFETCH(QStringList, expected);
        QCOMPARE(describe(OverlapPlacement::placeAll(spans)), expected);
    }

    // One span among spans placed before, with what it is told to apply.
    void place_data()
    {
        QTest::addColumn<QList<PlacedSpan>>("placed");
        QTest::addColumn<OverlapSpan>("span");
        QTest::addColumn<int>("subColumn");
        QTest::addColumn<int>("subColumns");
        QTest::addColumn<QList<qsizetype>>("conflicts");
        QTest::addColumn<bool>("wider");

        QTest::newRow("nothing placed") << QList<PlacedSpan>{} << rows(0, 3) << 0 << 1 << QList<qsizetype>{} << false;
        QTest::newRow("takes the free sub-column")
            << QList<PlacedSpan>{{rows(0, 9), 0, 3}, {rows(0, 3), 2, 3}, {rows(20, 30), 1, 1}} << rows(2, 5) << 1 << 3
            << QList<qsizetype>{0, 1} << false;
        // The neighbour's span in the third sub-column still needs it.
        QTest::newRow("keeps the width a neighbour owes another")
            << QList<PlacedSpan>{{rows(0, 9), 0, 3}, {rows(0, 3), 2, 3}} << rows(5, 8) << 1 << 3 << QList<qsizetype>{0}
            << false;
        // The span that needed the third sub-column lies elsewhere now.
        QTest::newRow("stale width shrinks") << QList<PlacedSpan>{{rows(0, 9), 0, 3}, {rows(30, 33), 2, 3}}
                                             << rows(5, 8) << 1 << 2 << QList<qsizetype>{0} << true;
        // The wide neighbour's other spans were not given: look wider.
        QTest::newRow("asks for the region around")
            << QList<PlacedSpan>{{rows(4, 9), 0, 3}} << rows(8, 12) << 1 << 2 << QList<qsizetype>{0} << true;
        QTest::newRow("sub-column past the neighbours is not free")
            << QList<PlacedSpan>{{rows(0, 3), 0, 2}, {rows(0, 3), 1, 2}} << rows(0, 3) << 2 << 3
            << QList<qsizetype>{0, 1} << false;
    }

    void place()
    {
        QFETCH(QList<PlacedSpan>, placed);
        QFETCH(OverlapSpan, span);
        QFETCH(int, subColumn);
        QFETCH(int, subColumns);
        QFETCH(QList<qsizetype>, conflicts);
        QFETCH(bool, wider);

        const OverlapPlacement p = OverlapPlacement::place(placed, span);
        QCOMPARE(p.subColumn, subColumn);
        QCOMPARE(p.subColumns, subColumns);
        QCOMPARE(p.conflicts, conflicts);
        QCOMPARE(p.widerRegion.has_value(), wider);
        // A result that held another placement before gives the same.
        OverlapPlacement reused;
        reused.subColumn = 7;
        reused.subColumns = 9;
        reused.conflicts = {4, 5, 6, 7, 8};
        reused.widerRegion = OverlapSpan{0, 6, 0, 95};
        OverlapPlacement::place(placed, span, &reused);
        QCOMPARE(reused.subColumn, p.subColumn);
        QCOMPARE(reused.subColumns, p.subColumns);
        QCOMPARE(reused.conflicts, p.conflicts);
        QCOMPARE(reused.widerRegion, p.widerRegion);
        if (wider) {
            // The region covers the span and the wide neighbours.
            QVERIFY(p.widerRegion->overlaps(span));
            for (const qsizetype i : conflicts) {
                if (placed.at(i).subColumns > subColumns) {
                    QCOMPARE(p.widerRegion->united(placed.at(i).span), *p.widerRegion);
                }
            }
        }
    }

    // Placing again with every span of the region asked for gives the
    // width the whole grid would.
    void widerRegionGivesTheWholeAnswer()
    {
        const QList<PlacedSpan> all = OverlapPlacement::placeAll({rows(0, 20), rows(0, 3), rows(0, 3)});
        const OverlapSpan late = rows(15, 18);
        const OverlapPlacement near = OverlapPlacement::place({all.at(0)}, late);
        QVERIFY(near.widerRegion);
        QList<PlacedSpan> around;
        for (const PlacedSpan &p : all) {
            if (p.span.overlaps(*near.widerRegion)) {
                around.append(p);
            }
        }
        const OverlapPlacement full = OverlapPlacement::place(around, late);
        QCOMPARE(full.subColumn, 1);
        QCOMPARE(full.subColumns, 3);
    }

    // Widening a placement among the spans it meets by the others of the
    // region gives what placing again among all of the region does.
    void widenAsPlacingAgain_data()
    {
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("timed") << false << 1u;
        QTest::newRow("timed, dense") << false << 2u;
        QTest::newRow("all-day") << true << 3u;
    }

    void widenAsPlacingAgain()
    {
        QFETCH(bool, allDay);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const int count = seed == 2 ? 600 : 200;
        const auto next = [&]() {
            if (allDay) {
                const int first = int(random.bounded(7));
                return days(first, std::min(6, first + int(random.bounded(3))));
            }
            const int top = int(random.bounded(92));
            return rows(top, top + int(random.bounded(8)));
        };
        QList<OverlapSpan> spans;
        for (int i = 0; i < count; ++i) {
            spans.append(next());
        }
        const QList<PlacedSpan> all = OverlapPlacement::placeAll(spans);
        int widened = 0;
        for (int i = 0; i < 300; ++i) {
            const OverlapSpan span = next();
            QList<PlacedSpan> meeting;
            for (const PlacedSpan &p : all) {
                if (p.span.overlaps(span)) {
                    meeting.append(p);
                }
            }
            OverlapPlacement near = OverlapPlacement::place(meeting, span);
            if (!near.widerRegion) {
                continue;
            }
            QList<PlacedSpan> region;
            QList<PlacedSpan> around;
            for (const PlacedSpan &p : all) {
                if (p.span.overlaps(*near.widerRegion)) {
                    region.append(p);
                    if (!p.span.overlaps(span)) {
                        around.append(p);
                    }
                }
            }
            const OverlapPlacement full = OverlapPlacement::place(region, span);
            near.widen(meeting, around);
            QCOMPARE(near.subColumn, full.subColumn);
            QCOMPARE(near.subColumns, full.subColumns);
            QVERIFY(!near.widerRegion);
            ++widened;
        }
        QVERIFY(widened > 10);
    }
};

ORVANE_TEST_MAIN(OverlapPlacementTest, "UTC", "en_US")

#include "test_overlapplacement.moc"
