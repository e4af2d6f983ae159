#include "todomodel.h"

#include "incidencechanger.h"

#include <QMimeData>

namespace Aurex {

TodoModel::TodoModel(QObject *parent)
    : QIdentityProxyModel(parent)
{
}

TodoModel::~TodoModel() = default;

void TodoModel::setIncidenceChanger(IncidenceChanger *changer)
{
    m_changer = changer;
}

IncidenceChanger *TodoModel::incidenceChanger() const
{
    return m_changer;
}

void TodoModel::setSourceModel(QAbstractItemModel *sourceModel)
{
    QIdentityProxyModel::setSourceModel(sourceModel);
}

QModelIndex TodoModel::index(int row, int column, const QModelIndex &parent) const
{
    return QIdentityProxyModel::index(row, column, parent);
}

QModelIndex TodoModel::parent(const QModelIndex &child) const
{
    return QIdentityProxyModel::parent(child);
}

QModelIndex TodoModel::sibling(int row, int column, const QModelIndex &idx) const
{
    return QIdentityProxyModel::sibling(row, column, idx);
}

int TodoModel::rowCount(const QModelIndex &parent) const
{
    return QIdentityProxyModel::rowCount(parent);
}

int TodoModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return ColumnCount;
}

bool TodoModel::hasChildren(const QModelIndex &parent) const
{
    return QIdentityProxyModel::hasChildren(parent);
}

QModelIndex TodoModel::mapToSource(const QModelIndex &proxyIndex) const
{
    return QIdentityProxyModel::mapToSource(proxyIndex);
}

QModelIndex TodoModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    return QIdentityProxyModel::mapFromSource(sourceIndex);
}

QVariant TodoModel::data(const QModelIndex &index, int role) const
{
    return QIdentityProxyModel::data(index, role);
}

bool TodoModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Q_UNUSED(index)
    Q_UNUSED(value)
    Q_UNUSED(role)
    return false;
}

QVariant TodoModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return QIdentityProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags TodoModel::flags(const QModelIndex &index) const
{
    return QIdentityProxyModel::flags(index);
}

QStringList TodoModel::mimeTypes() const
{
    return {};
}

QMimeData *TodoModel::mimeData(const QModelIndexList &indexes) const
{
    Q_UNUSED(indexes)
    return nullptr;
}

bool TodoModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                const QModelIndex &parent) const
{
    Q_UNUSED(data)
    Q_UNUSED(action)
    Q_UNUSED(row)
    Q_UNUSED(column)
    Q_UNUSED(parent)
    return false;
}

bool TodoModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                             const QModelIndex &parent)
{
    return canDropMimeData(data, action, row, column, parent);
}

Qt::DropActions TodoModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions TodoModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

Item TodoModel::itemAt(const QModelIndex &index) const
{
    return index.data(StorageItemRole).value<Item>();
}

Chronex::Todo::Ptr TodoModel::todoAt(const QModelIndex &index) const
{
    return itemAt(index).payload<Chronex::Todo::Ptr>();
}

bool TodoModel::mayChange(const Item &item) const
{
    Q_UNUSED(item)
    return false;
}

bool TodoModel::writeTodo(const Item &item, const Chronex::Todo::Ptr &changed, const Chronex::Todo::Ptr &original)
{
    Q_UNUSED(item)
    Q_UNUSED(changed)
    Q_UNUSED(original)
    return false;
}

void TodoModel::forwardDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    Q_UNUSED(topLeft)
    Q_UNUSED(bottomRight)
    Q_UNUSED(roles)
}

} // namespace Aurex
