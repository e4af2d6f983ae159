#pragma once

#include "collection.h"
#include "item.h"

#include <QAbstractItemModel>
#include <QPointer>

#include <memory>

namespace Aurex {

class EntityTreeModelPrivate;
class FolderStore;

// The collections of a store and their items as an item model: one top-level
// row per collection, its items as child rows, one column.
//
// The model holds its own copies of the stored incidences; the items it
// hands out (ItemRole) carry them as payload, with the storage marks
// ("VOLATILE", "AUREX-ID") and ("VOLATILE", "COLLECTION-ID") set. The store's
// changes reach the model, and the calendars made on it, on the later turn
// of the event loop at which the store reports them.
class EntityTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Roles {
        ItemIdRole = Qt::UserRole + 1,
        ItemRole = Qt::UserRole + 2,
        MimeTypeRole = Qt::UserRole + 3,
        ParentCollectionRole = Qt::UserRole + 6,
        // The row's collection; an invalid one for item rows.
        CollectionRole = Qt::UserRole + 11,
        CollectionIdRole = Qt::UserRole + 12,
    };

    explicit EntityTreeModel(FolderStore *store, QObject *parent = nullptr);
    ~EntityTreeModel() override;

    FolderStore *store() const;

    // The collection as the entity tree model behind model (through any
    // proxies) knows it now; invalid when there is none or it is unknown.
    static Collection updatedCollection(const QAbstractItemModel *model, Collection::Id id);
    static Collection updatedCollection(const QAbstractItemModel *model, const Collection &collection);
    // The index of the collection's row in model (through proxies).
    static QModelIndex modelIndexForCollection(const QAbstractItemModel *model, const Collection &collection);
    // The entity tree model at the end of a chain of proxies, or null.
    static EntityTreeModel *sourceEntityTreeModel(const QAbstractItemModel *model);

    Collection collection(Collection::Id id) const;
    Collection::List collections() const;
    QModelIndex indexForCollection(Collection::Id id) const;
    QModelIndex indexForItem(Item::Id id) const;
    // Items with the model's own incidence copies.
    Item item(Item::Id id) const;
    Item::List items(Collection::Id id) const;
    // The item whose payload is this very object; invalid otherwise.
    Item itemForIncidence(const Chronex::Incidence *incidence) const;
    QString collectionError(Collection::Id id) const;

    bool isCollectionTreeFetched() const;
    bool isCollectionPopulated(Collection::Id id) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // Once, on the turn of the event loop after construction.
    void collectionTreeFetched(const Aurex::Collection::List &collections);
    void collectionPopulated(Aurex::Collection::Id collectionId);

    // What changed, after the rows did (the calendars follow these).
    void itemAdded(const Aurex::Item &item);
    void itemChanged(const Aurex::Item &item);
    void itemRemoved(const Aurex::Item &item);
    void collectionChanged(const Aurex::Collection &collection);

private:
    friend class EntityTreeModelPrivate;
    std::unique_ptr<EntityTreeModelPrivate> d;
};

} // namespace Aurex
