/*
 * Converts between rows and vertical positions by arithmetic on one shared row height, so no
 * geometry is stored per row. The rows are flat: each counts as visible and none as expanded.
 */
#include "rowcontroller.h"

#include <algorithm>

namespace Orvane {

RowController::RowController() = default;
RowController::~RowController() = default;

void RowController::setModel(QStandardItemModel *model)
{
    mModel = model;
}

void RowController::setRowHeight(int height)
{
    // indexAt() divides by this height, so it must not be zero.
    mRowHeight = std::max(height, 1);
}

int RowController::rowHeight() const
{
    return mRowHeight;
}

int RowController::headerHeight() const
{
    return 2 * mRowHeight + 10;
}

int RowController::maximumItemHeight() const
{
    return mRowHeight / 2;
}

int RowController::totalHeight() const
{
    return mModel ? mModel->rowCount() * mRowHeight : 0;
}

bool RowController::isRowVisible(const QModelIndex &index) const
{
    Q_UNUSED(index)
    return true;
}

bool RowController::isRowExpanded(const QModelIndex &index) const
{
    Q_UNUSED(index)
    return false;
}

Skein::Span RowController::rowGeometry(const QModelIndex &index) const
{
    return Skein::Span(index.row() * mRowHeight, mRowHeight);
}

QModelIndex RowController::indexAt(int height) const
{
    // Integer division truncates towards zero: without this check, -5 at row height 10 would land
    // in row 0.
    if (!mModel || height < 0) {
        return {};
    }
    // At row height 10, position 25 gives row 2; a position past the last row gives an invalid
    // index.
    return mModel->index(height / mRowHeight, 0);
}

QModelIndex RowController::indexAbove(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return {};
    }
    return index.sibling(index.row() - 1, index.column());
}

QModelIndex RowController::indexBelow(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return {};
    }
    // Below the last row the sibling is invalid, as it is above row 0.
    return index.sibling(index.row() + 1, index.column());
}

} // namespace Orvane
