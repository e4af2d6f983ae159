/*
 * Turns reads and writes of the check state in column 0 into queries and changes of a separate
 * selection model, so no check state is stored here. selectionIndex translates a proxy index for
 * both data and setData. A write only changes the selection; the selectionChanged signal that
 * follows reaches onSelectionChanged, which tells the views to fetch the check state again.
 */
#include "talcheckableproxymodel.h"

#include <QItemSelectionModel>

TalCheckableProxyModel::TalCheckableProxyModel(QObject *parent)
    : QIdentityProxyModel(parent)
{
}

TalCheckableProxyModel::~TalCheckableProxyModel() = default;

void TalCheckableProxyModel::setSelectionModel(QItemSelectionModel *selectionModel)
{
    if (selectionModel == mSelectionModel)
        return;
    // Without this, the previous selection model would go on triggering updates here.
    disconnect(mSelectionConnection);
    mSelectionModel = selectionModel;
    if (selectionModel)
        mSelectionConnection = connect(selectionModel, &QItemSelectionModel::selectionChanged, this,
                                       &TalCheckableProxyModel::onSelectionChanged);
    // Check states are answered from the new selection model from here on, so views must fetch
    // column 0 again.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

QItemSelectionModel *TalCheckableProxyModel::selectionModel() const
{
    return mSelectionModel;
}

Qt::ItemFlags TalCheckableProxyModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    if (index.isValid() && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QModelIndex TalCheckableProxyModel::selectionIndex(const QModelIndex &proxyIndex) const
{
    if (!mSelectionModel || !proxyIndex.isValid())
        return {};
    const QAbstractItemModel *target = mSelectionModel->model();
    if (target == this)
        return proxyIndex;
    if (target == sourceModel())
        return mapToSource(proxyIndex);
    // A selection model over some third model has no matching index: data then reports unchecked
    // and setData refuses.
    return {};
}

QVariant TalCheckableProxyModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::CheckStateRole && index.isValid() && index.column() == 0 && mSelectionModel) {
        const QModelIndex s = selectionIndex(index);
        if (!s.isValid())
            return int(Qt::Unchecked);
        return int(mSelectionModel->isSelected(s) ? Qt::Checked : Qt::Unchecked);
    }
    return QIdentityProxyModel::data(index, role);
}

bool TalCheckableProxyModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != 0)
        return QIdentityProxyModel::setData(index, value, role);
    const QModelIndex s = selectionIndex(index);
    if (!s.isValid())
        return false;
    bool ok = false;
    const int state = value.toInt(&ok);
    if (!ok)
        return false;
    // Any state other than Checked deselects, Qt::PartiallyChecked included.
    mSelectionModel->select(s, state == Qt::Checked ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    return true;
}

void TalCheckableProxyModel::onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    const bool overSource = mSelectionModel && mSelectionModel->model() != this;
    // Deselected rows need the update as much as selected ones, since their boxes lose the check.
    for (const QItemSelection &part : {selected, deselected}) {
        for (const QItemSelectionRange &range : part) {
            // The selected range may lie in other columns, while the check box sits in column 0.
            QModelIndex top = QModelIndex(range.topLeft()).siblingAtColumn(0);
            QModelIndex bottom = QModelIndex(range.bottomRight()).siblingAtColumn(0);
            if (overSource) {
                top = mapFromSource(top);
                bottom = mapFromSource(bottom);
            }
            if (top.isValid() && bottom.isValid())
                Q_EMIT dataChanged(top, bottom, {Qt::CheckStateRole});
        }
    }
}
