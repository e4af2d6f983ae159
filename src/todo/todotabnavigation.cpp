/*
 * Finds the neighbouring editable cell for Tab and Backtab without a view at hand: the caller
 * passes tests for editable cells and expanded rows. next and previous first scan the rest of the
 * current row, then step with rowBelow or rowAbove through the displayed order and scan those rows
 * from their near end. An invalid index ends the walk, with no wrap to the other end.
 */
#include "todotabnavigation_p.h"

namespace TodoTabNavigation {

namespace {

// The first editable cell of from's row, walking from from's column in
// direction step.
QModelIndex scan(const QModelIndex &from, int step, const CellTest &isEditable)
{
    if (!from.isValid())
        return {};
    const QAbstractItemModel *model = from.model();
    const int lastColumn = model->columnCount() - 1;
    // The cell given as from is tested too, so callers pass the one beside the current cell.
    for (int column = from.column(); column >= 0 && column <= lastColumn; column += step) {
        const QModelIndex cell = from.sibling(from.row(), column);
        if (cell.isValid() && isEditable(cell))
            return cell;
    }
    return {};
}

// Column 0 of the row shown below row, or invalid after the last one.
QModelIndex rowBelow(const QModelIndex &row, const RowTest &isExpanded)
{
    const QAbstractItemModel *model = row.model();
    if (isExpanded(row) && model->rowCount(row) > 0)
        return model->index(0, 0, row);
    // Climbs until some ancestor has a next sibling: after the last child of A comes the row after
    // A, and after the last top-level row r turns invalid.
    for (QModelIndex r = row; r.isValid(); r = r.parent()) {
        const QModelIndex sibling = r.sibling(r.row() + 1, 0);
        if (sibling.isValid())
            return sibling;
    }
    return {};
}

// Column 0 of the row shown above row, or invalid before the first one.
QModelIndex rowAbove(const QModelIndex &row, const RowTest &isExpanded)
{
    // For the first top-level row parent() is invalid, which ends the caller's loop.
    if (row.row() == 0)
        return row.parent();
    const QAbstractItemModel *model = row.model();
    QModelIndex r = row.sibling(row.row() - 1, 0);
    // Goes down to the deepest last row shown: above B, with A expanded over A1 and A2, lies A2
    // and not A.
    while (isExpanded(r) && model->rowCount(r) > 0)
        r = model->index(model->rowCount(r) - 1, 0, r);
    return r;
}

} // namespace

QModelIndex next(const QModelIndex &current, const CellTest &isEditable, const RowTest &isExpanded)
{
    if (!current.isValid())
        return {};
    const int lastColumn = current.model()->columnCount() - 1;
    if (current.column() < lastColumn) {
        const QModelIndex found = scan(current.sibling(current.row(), current.column() + 1), +1, isEditable);
        if (found.isValid())
            return found;
    }
    for (QModelIndex row = rowBelow(current.sibling(current.row(), 0), isExpanded); row.isValid();
         row = rowBelow(row, isExpanded)) {
        const QModelIndex found = scan(row, +1, isEditable);
        if (found.isValid())
            return found;
    }
    return {};
}

QModelIndex previous(const QModelIndex &current, const CellTest &isEditable, const RowTest &isExpanded)
{
    if (!current.isValid())
        return {};
    if (current.column() > 0) {
        const QModelIndex found = scan(current.sibling(current.row(), current.column() - 1), -1, isEditable);
        if (found.isValid())
            return found;
    }
    const int lastColumn = current.model()->columnCount() - 1;
    for (QModelIndex row = rowAbove(current.sibling(current.row(), 0), isExpanded); row.isValid();
         row = rowAbove(row, isExpanded)) {
        const QModelIndex found = scan(row.sibling(row.row(), lastColumn), -1, isEditable);
        if (found.isValid())
            return found;
    }
    return {};
}

} // namespace TodoTabNavigation
