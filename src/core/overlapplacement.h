#pragma once

#include <QList>

#include <optional>

namespace Orvane {

// A block of grid cells, both ends included: columns (dates) and rows.
struct OverlapSpan {
    int firstColumn = 0;
    int lastColumn = 0;
    int topRow = 0;
    int bottomRow = 0;

    // Inline: placing a span asks it of every neighbour and more.
    bool overlaps(const OverlapSpan &other) const
    {
        return !(other.lastColumn < firstColumn || lastColumn < other.firstColumn || other.bottomRow < topRow
                 || bottomRow < other.topRow);
    }
    OverlapSpan united(const OverlapSpan &other) const;

    friend bool operator==(const OverlapSpan &, const OverlapSpan &) = default;
};

// A span already placed: its sub-column and its group's width in
// sub-columns.
struct PlacedSpan {
    OverlapSpan span;
    int subColumn = 0;
    int subColumns = 1;
};

// Where a span goes among spans already placed, side by side with the
// ones it overlaps. Layout only: the agenda applies it to its items, and
// printing can use it alike.
struct OverlapPlacement {
    // The lowest sub-column none of its neighbours uses.
    int subColumn = 0;
    // The group's width, for the span and all its conflicts: above every
    // member's sub-column, and as wide as a conflict's old width while a
    // span beside that conflict (not overlapping the new one) still needs
    // it, so no member is drawn across its other neighbours.
    int subColumns = 1;
    // Indices into the spans placed before, of those the span overlaps, in
    // their order.
    QList<qsizetype> conflicts;
    // Set when a conflict's old width may be owed to spans that were not
    // given: place again with every span in this region (and ignore it then).
    std::optional<OverlapSpan> widerRegion;

    // Places span among placed (which must not hold span itself). Linear in
    // placed; a width is looked into further only while a conflict is wider
    // than the group needs.
    static OverlapPlacement place(const QList<PlacedSpan> &placed, const OverlapSpan &span);
    // The same into result, whose lists keep their room from one call to
    // the next: a caller placing many spans in turn spares an allocation
    // per span.
    static void place(const QList<PlacedSpan> &placed, const OverlapSpan &span, OverlapPlacement *result);

    // Settles the width a placement left a wider region for, when every
    // span it was placed among (placed, as given to place) overlaps the
    // new one: around holds the other spans that meet the region, in their
    // order (those in a sub-column below the width the placement gave may
    // be left out: they never widen it). The same width as placing again
    // among all spans of the region, without going over the ones placed
    // already; the region is cleared.
    void widen(const QList<PlacedSpan> &placed, const QList<PlacedSpan> &around);

    // Places spans one after the other, each among those before it, as a
    // grid filled in that order shows them: one placement per span, with the
    // widths of the later placements applied to the earlier conflicts.
    static QList<PlacedSpan> placeAll(const QList<OverlapSpan> &spans);

private:
    // The width other, a span beside the conflicts, asks of a group count
    // wide: its sub-column's, when it meets a conflict wider than count.
    int neededBeside(const QList<PlacedSpan> &placed, const PlacedSpan &other, int count) const;
};

} // namespace Orvane
