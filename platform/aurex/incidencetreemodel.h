#pragma once

#include <QAbstractProxyModel>
#include <QStringList>

#include <memory>

namespace Aurex {

class IncidenceTreeModelPrivate;

// Arranges the stored items of a model (typically a flat list) as a tree by
// their parent relation (related-to uid): a sub-to-do becomes a child row
// of its parent's row. Items whose parent is not in the model are top-level
// rows and move under the parent once it arrives. Only items of the given
// mime types are shown; an empty list shows every item.
//
// A parent relation that would close a loop (a to-do its own parent, or two
// to-dos each the other's parent) is broken at the item that would close
// it: that item stays a top-level row, so every item is shown once.
class IncidenceTreeModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit IncidenceTreeModel(const QStringList &mimeTypes, QObject *parent = nullptr);
    explicit IncidenceTreeModel(QObject *parent = nullptr);
    ~IncidenceTreeModel() override;

    void setSourceModel(QAbstractItemModel *sourceModel) override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

Q_SIGNALS:
    // The row moved under another parent (or to the top level).
    void indexChangedParent(const QModelIndex &index);
    // Several rows arrived at once (a calendar loaded or was enabled).
    void batchInsertionFinished();

private:
    friend class IncidenceTreeModelPrivate;
    std::unique_ptr<IncidenceTreeModelPrivate> d;
};

} // namespace Aurex
