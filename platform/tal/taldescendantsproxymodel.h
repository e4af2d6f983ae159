#pragma once

#include <QAbstractProxyModel>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>

// Flattens a tree: every row of the source, at any depth, becomes one
// top-level row, in depth-first order (a parent before its children). The
// columns are the source's. With ancestor data on, the display text of
// column 0 is the row's path ("Parent / Child").
class TalDescendantsProxyModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit TalDescendantsProxyModel(QObject *parent = nullptr);
    ~TalDescendantsProxyModel() override;

    void setSourceModel(QAbstractItemModel *sourceModel) override;

    void setDisplayAncestorData(bool display);
    bool displayAncestorData() const;
    void setAncestorSeparator(const QString &separator);
    QString ancestorSeparator() const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &idx) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

private:
    // The rows of parent from first to last and all their descendants, in
    // depth-first order.
    QList<QPersistentModelIndex> subtrees(const QModelIndex &parent, int first, int last) const;
    // The flat row of a source row (column 0); -1 when unknown.
    int flatRow(const QModelIndex &sourceIndex) const;
    void rebuild();
    void invalidatePositions();

    void onRowsInserted(const QModelIndex &parent, int first, int last);
    void onRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void onRowsRemoved();
    void onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void onLayoutAboutToBeChanged();
    void onLayoutChanged();

    QList<QPersistentModelIndex> mRows;
    mutable QHash<QPersistentModelIndex, int> mPositions;
    mutable bool mPositionsValid = false;
    bool mDisplayAncestorData = false;
    QString mSeparator = QStringLiteral(" / ");
    bool mRemoving = false;
    QList<QMetaObject::Connection> mConnections;
    QModelIndexList mLayoutProxyIndexes;
    QList<QPersistentModelIndex> mLayoutSourceIndexes;
};
