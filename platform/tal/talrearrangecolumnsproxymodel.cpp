/*
 * Presents a source model with its columns picked and ordered by a list, while rows and tree
 * structure pass through. A proxy index has the source's row and internal id and differs only in
 * its column, so mapping either way is a lookup in the list and needs no cache. Source signals are
 * translated to proxy columns and parents and sent on; changes to the source's columns or to the
 * list reset the model. Layout changes come in two halves that share two member lists, filled
 * before the change and used up after it.
 */
#include "talrearrangecolumnsproxymodel.h"

TalRearrangeColumnsProxyModel::TalRearrangeColumnsProxyModel(QObject *parent)
    : QAbstractProxyModel(parent)
{
}

TalRearrangeColumnsProxyModel::~TalRearrangeColumnsProxyModel() = default;

void TalRearrangeColumnsProxyModel::setSourceColumns(const QList<int> &columns)
{
    // A proxy index stands for a source cell only through this list, so indexes from before the
    // change would point at other cells; the reset makes views drop them.
    beginResetModel();
    mSourceColumns = columns;
    endResetModel();
}

QList<int> TalRearrangeColumnsProxyModel::sourceColumns() const
{
    return mSourceColumns;
}

int TalRearrangeColumnsProxyModel::proxyColumnForSourceColumn(int sourceColumn) const
{
    // The first match wins: with {2, 0, 2} source column 2 gives 0, and source column 1, which is
    // not listed, gives -1.
    return mSourceColumns.indexOf(sourceColumn);
}

int TalRearrangeColumnsProxyModel::sourceColumnForProxyColumn(int proxyColumn) const
{
    // value() answers -1 for a negative or too large column, which the callers take as not mapped.
    return mSourceColumns.value(proxyColumn, -1);
}

void TalRearrangeColumnsProxyModel::setSourceModel(QAbstractItemModel *model)
{
    if (model == sourceModel())
        return;
    beginResetModel();
    // The old source is cut off first, so that none of its later signals starts a change here on
    // behalf of a model no longer shown.
    for (const auto &c : std::as_const(mConnections))
        disconnect(c);
    mConnections.clear();
    QAbstractProxyModel::setSourceModel(model);
    if (model) {
        auto *m = model;
        mConnections << connect(m, &QAbstractItemModel::dataChanged, this,
                                &TalRearrangeColumnsProxyModel::onDataChanged)
                     << connect(m, &QAbstractItemModel::headerDataChanged, this,
                                &TalRearrangeColumnsProxyModel::onHeaderDataChanged)
                     << connect(m, &QAbstractItemModel::rowsAboutToBeInserted, this,
                                [this](const QModelIndex &p, int first, int last) {
                                    // Rows have the same numbers on both sides, so only the parent
                                    // is translated. The begin call has to come while the source
                                    // still has its old rows, and the matching end call once it
                                    // has changed.
                                    beginInsertRows(mapParentFromSource(p), first, last);
                                })
                     << connect(m, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); })
                     << connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                [this](const QModelIndex &p, int first, int last) {
                                    beginRemoveRows(mapParentFromSource(p), first, last);
                                })
                     << connect(m, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); })
                     << connect(m, &QAbstractItemModel::rowsAboutToBeMoved, this,
                                [this](const QModelIndex &sp, int start, int end, const QModelIndex &dp, int row) {
                                    beginMoveRows(mapParentFromSource(sp), start, end, mapParentFromSource(dp), row);
                                })
                     << connect(m, &QAbstractItemModel::rowsMoved, this, [this] { endMoveRows(); })
                     // Inserted or removed source columns renumber what the
                     // column list refers to; start over rather than guess.
                     << connect(m, &QAbstractItemModel::columnsAboutToBeInserted, this, [this] { beginResetModel(); })
                     << connect(m, &QAbstractItemModel::columnsInserted, this, [this] { endResetModel(); })
                     << connect(m, &QAbstractItemModel::columnsAboutToBeRemoved, this, [this] { beginResetModel(); })
                     << connect(m, &QAbstractItemModel::columnsRemoved, this, [this] { endResetModel(); })
                     << connect(m, &QAbstractItemModel::columnsAboutToBeMoved, this, [this] { beginResetModel(); })
                     << connect(m, &QAbstractItemModel::columnsMoved, this, [this] { endResetModel(); })
                     << connect(m, &QAbstractItemModel::layoutAboutToBeChanged, this,
                                &TalRearrangeColumnsProxyModel::onLayoutAboutToBeChanged)
                     << connect(m, &QAbstractItemModel::layoutChanged, this,
                                &TalRearrangeColumnsProxyModel::onLayoutChanged)
                     << connect(m, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); })
                     << connect(m, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    }
    endResetModel();
}

QModelIndex TalRearrangeColumnsProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!sourceModel() || row < 0 || column < 0 || column >= mSourceColumns.size())
        return {};
    if (parent.isValid() && parent.model() != this)
        return {};
    const QModelIndex sourceParent = mapToSource(parent);
    // An invalid source parent would mean the root, so a parent that fails to map must stop here,
    // or top-level rows would appear beneath it.
    if (parent.isValid() && !sourceParent.isValid())
        return {};
    const QModelIndex sourceIndex = sourceModel()->index(row, mSourceColumns.at(column), sourceParent);
    if (!sourceIndex.isValid())
        return {};
    // The id is taken from the source cell so that mapToSource() can rebuild that cell without a
    // search.
    return createIndex(row, column, sourceIndex.internalId());
}

QModelIndex TalRearrangeColumnsProxyModel::parent(const QModelIndex &child) const
{
    const QModelIndex sourceIndex = mapToSource(child);
    if (!sourceIndex.isValid())
        return {};
    return mapParentFromSource(sourceIndex.parent());
}

QModelIndex TalRearrangeColumnsProxyModel::sibling(int row, int column, const QModelIndex &idx) const
{
    if (!idx.isValid())
        return {};
    if (row == idx.row() && column == idx.column())
        return idx;
    // Goes through the parent because a cell in another column may carry another internal id.
    return index(row, column, parent(idx));
}

int TalRearrangeColumnsProxyModel::rowCount(const QModelIndex &parent) const
{
    if (!sourceModel() || mSourceColumns.isEmpty())
        return 0;
    const QModelIndex sourceParent = mapToSource(parent);
    if (parent.isValid() && !sourceParent.isValid())
        return 0;
    return sourceModel()->rowCount(sourceParent);
}

int TalRearrangeColumnsProxyModel::columnCount(const QModelIndex &parent) const
{
    if (!sourceModel())
        return 0;
    if (parent.isValid() && parent.model() != this)
        return 0;
    // Depends on the list alone, not on how many columns the source has under this parent.
    return int(mSourceColumns.size());
}

bool TalRearrangeColumnsProxyModel::hasChildren(const QModelIndex &parent) const
{
    if (!sourceModel() || mSourceColumns.isEmpty())
        return false;
    const QModelIndex sourceParent = mapToSource(parent);
    if (parent.isValid() && !sourceParent.isValid())
        return false;
    // Asked of the source rather than worked out from rowCount(), as a source that fetches rows
    // late may have children it does not count yet.
    return sourceModel()->hasChildren(sourceParent);
}

QVariant TalRearrangeColumnsProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel())
        return {};
    if (orientation == Qt::Horizontal) {
        const int sourceSection = sourceColumnForProxyColumn(section);
        if (sourceSection < 0)
            return {};
        return sourceModel()->headerData(sourceSection, orientation, role);
    }
    // Rows are not rearranged, so a vertical section has the same number in the source.
    return sourceModel()->headerData(section, orientation, role);
}

QModelIndex TalRearrangeColumnsProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.model() != this)
        return {};
    const int sourceColumn = sourceColumnForProxyColumn(proxyIndex.column());
    if (sourceColumn < 0)
        return {};
    return createSourceIndex(proxyIndex.row(), sourceColumn, proxyIndex.internalPointer());
}

QModelIndex TalRearrangeColumnsProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel())
        return {};
    const int proxyColumn = proxyColumnForSourceColumn(sourceIndex.column());
    if (proxyColumn < 0)
        return {};
    return createIndex(sourceIndex.row(), proxyColumn, sourceIndex.internalId());
}

QModelIndex TalRearrangeColumnsProxyModel::mapParentFromSource(const QModelIndex &sourceParent) const
{
    if (!sourceParent.isValid() || mSourceColumns.isEmpty())
        return {};
    // With {2, 0}, a source parent in column 0 becomes proxy column 1 with its own id. One in the
    // unlisted column 1 becomes proxy column 0, and then the id must be that of its sibling in
    // source column 2, because mapToSource() will pair it with that column.
    int proxyColumn = proxyColumnForSourceColumn(sourceParent.column());
    QModelIndex cell = sourceParent;
    if (proxyColumn < 0) {
        proxyColumn = 0;
        cell = sourceParent.sibling(sourceParent.row(), mSourceColumns.first());
        if (!cell.isValid())
            return {};
    }
    return createIndex(cell.row(), proxyColumn, cell.internalId());
}

std::pair<int, int> TalRearrangeColumnsProxyModel::proxyColumnSpan(int firstSource, int lastSource) const
{
    int first = -1;
    int last = -1;
    // The whole list is scanned, as its order need not follow the source's. With {0, 5, 1} and the
    // source range 0 to 1 the result is {0, 2}, which takes in proxy column 1 as well: wider than
    // needed, but no changed column is missed.
    for (int i = 0; i < mSourceColumns.size(); ++i) {
        const int c = mSourceColumns.at(i);
        if (c >= firstSource && c <= lastSource) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return {first, last};
}

void TalRearrangeColumnsProxyModel::onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                                  const QList<int> &roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    const auto [first, last] = proxyColumnSpan(topLeft.column(), bottomRight.column());
    if (first < 0)
        return;
    const QModelIndex proxyParent = mapParentFromSource(topLeft.parent());
    Q_EMIT dataChanged(index(topLeft.row(), first, proxyParent), index(bottomRight.row(), last, proxyParent), roles);
}

void TalRearrangeColumnsProxyModel::onHeaderDataChanged(Qt::Orientation orientation, int first, int last)
{
    if (orientation == Qt::Vertical) {
        Q_EMIT headerDataChanged(orientation, first, last);
        return;
    }
    const auto [lo, hi] = proxyColumnSpan(first, last);
    if (lo >= 0)
        Q_EMIT headerDataChanged(orientation, lo, hi);
}

void TalRearrangeColumnsProxyModel::onLayoutAboutToBeChanged(const QList<QPersistentModelIndex> &parents,
                                                             QAbstractItemModel::LayoutChangeHint hint)
{
    QList<QPersistentModelIndex> proxyParents;
    for (const QPersistentModelIndex &p : parents) {
        const QModelIndex mapped = mapParentFromSource(p);
        // An invalid source parent stands for the root and is kept. A valid one that maps to
        // nothing is left out, since the invalid index put in its place would name the root.
        if (mapped.isValid() || !p.isValid())
            proxyParents << mapped;
    }
    Q_EMIT layoutAboutToBeChanged(proxyParents, hint);
    // Taken after the signal, because receivers may create persistent indexes in answer to it and
    // those must be carried over too.
    mLayoutProxyIndexes = persistentIndexList();
    mLayoutSourceIndexes.clear();
    mLayoutSourceIndexes.reserve(mLayoutProxyIndexes.size());
    // The source moves its own persistent indexes when it rearranges, so these remember where the
    // cell behind each proxy index went.
    for (const QModelIndex &proxy : std::as_const(mLayoutProxyIndexes))
        mLayoutSourceIndexes << QPersistentModelIndex(mapToSource(proxy));
}

void TalRearrangeColumnsProxyModel::onLayoutChanged(const QList<QPersistentModelIndex> &parents,
                                                    QAbstractItemModel::LayoutChangeHint hint)
{
    QModelIndexList updated;
    updated.reserve(mLayoutSourceIndexes.size());
    // Kept in the order of the proxy list, since the two are matched by position. A cell that is
    // gone maps to an invalid index, which invalidates the proxy's.
    for (const QPersistentModelIndex &source : std::as_const(mLayoutSourceIndexes))
        updated << mapFromSource(source);
    changePersistentIndexList(mLayoutProxyIndexes, updated);
    mLayoutProxyIndexes.clear();
    mLayoutSourceIndexes.clear();

    QList<QPersistentModelIndex> proxyParents;
    for (const QPersistentModelIndex &p : parents) {
        // Mapped afresh, as the parents may have moved in the meantime.
        const QModelIndex mapped = mapParentFromSource(p);
        if (mapped.isValid() || !p.isValid())
            proxyParents << mapped;
    }
    Q_EMIT layoutChanged(proxyParents, hint);
}
