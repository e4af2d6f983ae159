#pragma once

#include <QAbstractProxyModel>
#include <QList>
#include <QPersistentModelIndex>

#include <utility>

// Shows a chosen list of source columns, in the chosen order, and keeps the
// source's tree: rows and parents are the source's own, only the columns are
// rearranged. Source columns that are not listed are not reachable.
class TalRearrangeColumnsProxyModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit TalRearrangeColumnsProxyModel(QObject *parent = nullptr);
    ~TalRearrangeColumnsProxyModel() override;

    // Proxy column i shows source column columns[i].
    void setSourceColumns(const QList<int> &columns);
    QList<int> sourceColumns() const;

    int proxyColumnForSourceColumn(int sourceColumn) const;
    int sourceColumnForProxyColumn(int proxyColumn) const;

    void setSourceModel(QAbstractItemModel *sourceModel) override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &idx) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

private:
    // A source parent seen from the proxy: its row under the same proxy
    // parent, in the proxy column of its source column (0 when that column
    // is not shown, so the children of a hidden cell stay reachable).
    QModelIndex mapParentFromSource(const QModelIndex &sourceParent) const;
    // The first and last proxy column showing a source column of the range;
    // -1 when none does. Columns between may show others.
    std::pair<int, int> proxyColumnSpan(int firstSource, int lastSource) const;

    void onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void onHeaderDataChanged(Qt::Orientation orientation, int first, int last);
    void onLayoutAboutToBeChanged(const QList<QPersistentModelIndex> &parents,
                                  QAbstractItemModel::LayoutChangeHint hint);
    void onLayoutChanged(const QList<QPersistentModelIndex> &parents, QAbstractItemModel::LayoutChangeHint hint);

    QList<int> mSourceColumns;
    QList<QMetaObject::Connection> mConnections;
    QModelIndexList mLayoutProxyIndexes;
    QList<QPersistentModelIndex> mLayoutSourceIndexes;
};
