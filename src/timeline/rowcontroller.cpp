#include "rowcontroller.h"

#include <algorithm>

namespace Orvane {

RowController::RowController() = default;
RowController::~RowController() = default;

void RowController::setModel(QStandardItemModel *model)
{
    m_model = model;
}

void RowController::setRowHeight(int height)
{
    m_rowHeight = std::max(height, 1);
}

int RowController::rowHeight() const
{
    return m_rowHeight;
}

int RowController::headerHeight() const
{
    return 2 * m_rowHeight + 10;
}

int RowController::maximumItemHeight() const
{
    return m_rowHeight / 2;
}

int RowController::totalHeight() const
{
    return m_model ? m_model->rowCount() * m_rowHeight : 0;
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
    return Skein::Span(index.row() * m_rowHeight, m_rowHeight);
}

QModelIndex RowController::indexAt(int height) const
{
    if (!m_model || height < 0) {
        return {};
    }
    return m_model->index(height / m_rowHeight, 0);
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
    return index.sibling(index.row() + 1, index.column());
}

} // namespace Orvane
