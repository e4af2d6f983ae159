// Not part of the library's interface: the to-do tree's Tab order.
#pragma once

#include <QModelIndex>

#include <functional>

// Tab and Backtab in the to-do tree go from editable cell to editable cell
// in the order the rows are shown: along a row, then on to the row shown
// below (or above). Rows are walked through expanded rows only; a row
// without an editable cell is passed over.
namespace TodoTabNavigation {

using CellTest = std::function<bool(const QModelIndex &cell)>;
using RowTest = std::function<bool(const QModelIndex &row)>;

// The editable cell after current, or an invalid index when there is none.
QModelIndex next(const QModelIndex &current, const CellTest &isEditable, const RowTest &isExpanded);
// The editable cell before current, or an invalid index when there is none.
QModelIndex previous(const QModelIndex &current, const CellTest &isEditable, const RowTest &isExpanded);

} // namespace TodoTabNavigation
