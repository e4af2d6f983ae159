#include "overlapplacement.h"

#include <QVarLengthArray>

#include <algorithm>

namespace Orvane {

OverlapSpan OverlapSpan::united(const OverlapSpan &other) const
{
    return {std::min(firstColumn, other.firstColumn), std::max(lastColumn, other.lastColumn),
            std::min(topRow, other.topRow), std::max(bottomRow, other.bottomRow)};
}

OverlapPlacement OverlapPlacement::place(const QList<PlacedSpan> &placed, const OverlapSpan &span)
{
    OverlapPlacement result;
    place(placed, span, &result);
    return result;
}

void OverlapPlacement::place(const QList<PlacedSpan> &placed, const OverlapSpan &span, OverlapPlacement *out)
{
    OverlapPlacement &result = *out;
    result.subColumn = 0;
    result.subColumns = 1;
    result.conflicts.clear();
    result.widerRegion.reset();
    QVarLengthArray<bool, 64> isConflict(placed.size());
    // The agenda gives the spans that meet this one, nearly all of which
    // overlap it: room for all at once, written in place instead of
    // appended one by one (this runs once per overlapping pair).
    result.conflicts.resize(placed.size());
    qsizetype *conflict = result.conflicts.data();
    qsizetype neighbours = 0;
    for (qsizetype i = 0; i < placed.size(); ++i) {
        isConflict[i] = placed.at(i).span.overlaps(span);
        if (isConflict[i]) {
            conflict[neighbours++] = i;
        }
    }
    result.conflicts.resize(neighbours);
    if (neighbours == 0) {
        return;
    }

    // With k neighbours one of the sub-columns 0..k is free, so higher
    // ones never decide the answer.
    QVarLengthArray<bool, 32> used(neighbours + 1);
    std::fill(used.begin(), used.end(), false);
    int count = 1;
    for (const qsizetype i : std::as_const(result.conflicts)) {
        const int column = placed.at(i).subColumn;
        if (column >= 0 && column <= neighbours) {
            used[column] = true;
        }
        count = std::max(count, column + 1);
    }
    int freeColumn = 0;
    while (used[freeColumn]) {
        ++freeColumn;
    }
    result.subColumn = freeColumn;
    count = std::max(count, freeColumn + 1);

    // A conflict wider than the group needs may owe its width to spans
    // beside it that the new span does not overlap; it keeps as much of it
    // as such a span really needs, so widths still shrink once the spans
    // that needed them are gone.
    int widest = 0;
    for (const qsizetype i : std::as_const(result.conflicts)) {
        widest = std::max(widest, placed.at(i).subColumns);
    }
    if (widest > count) {
        for (qsizetype j = 0; j < placed.size() && widest > count; ++j) {
            if (!isConflict[j]) {
                count = result.neededBeside(placed, placed.at(j), count);
            }
        }
    }
    result.subColumns = count;

    if (widest > count) {
        OverlapSpan region = span;
        for (const qsizetype i : std::as_const(result.conflicts)) {
            if (placed.at(i).subColumns > count) {
                region = region.united(placed.at(i).span);
            }
        }
        result.widerRegion = region;
    }
}

int OverlapPlacement::neededBeside(const QList<PlacedSpan> &placed, const PlacedSpan &other, int count) const
{
    if (other.subColumn + 1 <= count) {
        return count;
    }
    for (const qsizetype i : conflicts) {
        if (placed.at(i).subColumns > count && placed.at(i).span.overlaps(other.span)) {
            return other.subColumn + 1;
        }
    }
    return count;
}

void OverlapPlacement::widen(const QList<PlacedSpan> &placed, const QList<PlacedSpan> &around)
{
    widerRegion.reset();
    int widest = 0;
    for (const qsizetype i : std::as_const(conflicts)) {
        widest = std::max(widest, placed.at(i).subColumns);
    }
    for (qsizetype j = 0; j < around.size() && widest > subColumns; ++j) {
        subColumns = neededBeside(placed, around.at(j), subColumns);
    }
}

QList<PlacedSpan> OverlapPlacement::placeAll(const QList<OverlapSpan> &spans)
{
    QList<PlacedSpan> placed;
    placed.reserve(spans.size());
    for (const OverlapSpan &span : spans) {
        // Every span placed so far is given, so the wider region adds nothing.
        const OverlapPlacement p = place(placed, span);
        for (const qsizetype i : p.conflicts) {
            placed[i].subColumns = p.subColumns;
        }
        placed.append({span, p.subColumn, p.subColumns});
    }
    return placed;
}

} // namespace Orvane
