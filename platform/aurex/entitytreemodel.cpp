/*
 * Presents a folder store as a tree of two levels, collections on top and their incidences below.
 * The constructor loads the store's content, then the store's signals drive handlers that update
 * the tables, announce row changes to views and report each change as an item or collection. An
 * incidence stays one object for as long as it is in the tree and is edited in place. The internal
 * pointer of an index tells the levels apart: null for a collection, the owning node for an item.
 */
#include "entitytreemodel.h"

#include "entitydisplayattribute.h"
#include "folderstore.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <QIcon>
#include <QPointer>

#include <vector>

namespace Aurex {

namespace {

struct CollectionNode {
    Collection collection;
    // The order here is the row order: an item's row is its position in this list.
    QList<Item::Id> items;
};

struct ItemNode {
    Chronex::Incidence::Ptr incidence;
    // Borrowed from the model's list of collections, which owns the node.
    CollectionNode *collection = nullptr;
};

// Writes both ids as decimal text into the incidence itself, so code that holds only the incidence
// can tell which item it is.
void setMarks(const Chronex::Incidence::Ptr &incidence, Item::Id id, Collection::Id collection)
{
    incidence->setCustomProperty("VOLATILE", "AUREX-ID", QString::number(id));
    incidence->setCustomProperty("VOLATILE", "COLLECTION-ID", QString::number(collection));
}

} // namespace

class EntityTreeModelPrivate
{
public:
    EntityTreeModelPrivate(EntityTreeModel *q, FolderStore *store)
        : q(q)
        , store(store)
    {
    }

    EntityTreeModel *q;
    // Turns null by itself when the store is destroyed; the tree then still answers from its own
    // tables.
    QPointer<FolderStore> store;
    // In row order. Nodes are held by pointer because indexes, byCollection and ItemNode keep
    // their addresses, which must survive growth of the vector.
    std::vector<std::unique_ptr<CollectionNode>> collections;
    QHash<Collection::Id, CollectionNode *> byCollection;
    QHash<Item::Id, ItemNode> items;
    // Keyed by the address of the model's own object, which the shared pointer in items keeps
    // alive.
    QHash<const Chronex::Incidence *, Item::Id> byPointer;
    bool treeFetched = false;

    // A linear search; -1 for a node that is not in the list, which index() turns into an invalid
    // index.
    int rowOf(const CollectionNode *node) const
    {
        for (size_t i = 0; i < collections.size(); ++i) {
            if (collections[i].get() == node)
                return int(i);
        }
        return -1;
    }

    // Built anew on each call, so the item carries its collection as it is now. An unknown id
    // gives a default item.
    Item makeItem(Item::Id id) const
    {
        const auto it = items.constFind(id);
        if (it == items.cend())
            return {};
        Item item(id);
        item.setStorageCollectionId(it->collection->collection.id());
        item.setParentCollection(it->collection->collection);
        item.setPayload(it->incidence);
        return item;
    }

    // A copy for the model, marked with its id and collection.
    static Chronex::Incidence::Ptr ownCopy(const Chronex::Incidence::Ptr &incidence, Item::Id id,
                                           Collection::Id collection)
    {
        // The marks go onto the clone, so the incidence that came with the signal is left without
        // them.
        Chronex::Incidence::Ptr copy = incidence->clone();
        setMarks(copy, id, collection);
        return copy;
    }

    // The node's list, items and byPointer must agree, so they are filled together here and
    // emptied together in onItemRemoved().
    void addNode(CollectionNode *node, Item::Id id, const Chronex::Incidence::Ptr &own)
    {
        node->items.append(id);
        items.insert(id, ItemNode{own, node});
        byPointer.insert(own.data(), id);
    }

    // Announces nothing itself: the constructor calls it before a view can be attached, and
    // onCollectionAdded() wraps it in a row insertion.
    void loadCollection(const Collection &collection)
    {
        auto node = std::make_unique<CollectionNode>();
        node->collection = collection;
        CollectionNode *raw = node.get();
        byCollection.insert(collection.id(), raw);
        collections.push_back(std::move(node));
        const Item::List stored = store->items(collection.id());
        raw->items.reserve(stored.size());
        for (const Item &item : stored) {
            // The store's items carry fresh copies already.
            const Chronex::Incidence::Ptr own = item.payload();
            setMarks(own, item.id(), collection.id());
            addNode(raw, item.id(), own);
        }
    }

    void onCollectionAdded(const Collection &collection)
    {
        // A repeated report of a known id becomes a change, so no second row appears.
        if (byCollection.contains(collection.id())) {
            onCollectionChanged(collection);
            return;
        }
        const int row = int(collections.size());
        // The items are loaded inside this insertion and need no row signals of their own. With
        // two collections held, the new one gets row 2.
        q->beginInsertRows(QModelIndex(), row, row);
        loadCollection(collection);
        q->endInsertRows();
        Q_EMIT q->collectionPopulated(collection.id());
    }

    void onCollectionChanged(const Collection &collection)
    {
        CollectionNode *node = byCollection.value(collection.id());
        // An unknown id becomes an addition. This cannot bounce back and forth, as each of the two
        // handlers passes on only the case that the other one deals with.
        if (!node) {
            onCollectionAdded(collection);
            return;
        }
        node->collection = collection;
        const QModelIndex idx = q->index(rowOf(node), 0);
        // A receiver may delete the model.
        const QPointer<EntityTreeModel> alive(q);
        Q_EMIT q->dataChanged(idx, idx);
        if (alive) {
            Q_EMIT q->collectionChanged(collection);
        }
    }

    void onItemAdded(Item::Id id, Collection::Id collection, const Chronex::Incidence::Ptr &incidence)
    {
        if (!incidence)
            return;
        if (items.contains(id)) {
            onItemChanged(id, collection, incidence);
            return;
        }
        CollectionNode *node = byCollection.value(collection);
        // An item of a collection that is not in the tree has no place to go and is ignored.
        if (!node)
            return;
        // New items go to the end: with three held, the new row is 3. The row must be worked out
        // before addNode() makes the list longer.
        const int row = int(node->items.size());
        q->beginInsertRows(q->index(rowOf(node), 0), row, row);
        addNode(node, id, ownCopy(incidence, id, collection));
        q->endInsertRows();
        // Sent after the insertion has ended, so a receiver can already find the item by id, index
        // or pointer.
        Q_EMIT q->itemAdded(makeItem(id));
    }

    // With onlyWhenDifferent, used for refreshes, an unknown id is ignored instead of added, and
    // an incidence equal to the one held causes no signal.
    void onItemChanged(Item::Id id, Collection::Id collection, const Chronex::Incidence::Ptr &incidence,
                       bool onlyWhenDifferent = false)
    {
        if (!incidence)
            return;
        auto it = items.find(id);
        if (it == items.end()) {
            if (!onlyWhenDifferent)
                onItemAdded(id, collection, incidence);
            return;
        }
        // Marked before the comparison, since the object held carries the marks too, and so that
        // assign() copies from a marked source.
        const Chronex::Incidence::Ptr wanted = ownCopy(incidence, id, collection);
        if (onlyWhenDifferent && it->incidence->equals(*wanted))
            return;
        // The object stays: views and calendars hold it.
        it->incidence->assign(*wanted);
        const QModelIndex idx = q->indexForItem(id);
        // A receiver may delete the model.
        const QPointer<EntityTreeModel> alive(q);
        Q_EMIT q->dataChanged(idx, idx);
        if (alive) {
            Q_EMIT q->itemChanged(makeItem(id));
        }
    }

    void onItemRemoved(Item::Id id)
    {
        const auto it = items.constFind(id);
        if (it == items.cend())
            return;
        // Taken while the tables still know the id; after the removal makeItem() would give a
        // default item and receivers could not tell what went.
        const Item item = makeItem(id);
        CollectionNode *node = it->collection;
        const int row = int(node->items.indexOf(id));
        q->beginRemoveRows(q->index(rowOf(node), 0), row, row);
        node->items.removeAt(row);
        // Must come before the removal from items, because the iterator points into that table.
        byPointer.remove(it->incidence.data());
        items.remove(id);
        q->endRemoveRows();
        Q_EMIT q->itemRemoved(item);
    }
};

EntityTreeModel::EntityTreeModel(FolderStore *store, QObject *parent)
    : QAbstractItemModel(parent)
    , d(new EntityTreeModelPrivate(this, store))
{
    // Without a store the tree stays empty, does not count as fetched and never sends the queued
    // signals below.
    if (!store)
        return;
    const Collection::List collections = store->collections();
    for (const Collection &c : collections)
        d->loadCollection(c);
    d->treeFetched = true;

    connect(store, &FolderStore::collectionAdded, this, [this](const Collection &c) { d->onCollectionAdded(c); });
    connect(store, &FolderStore::collectionChanged, this, [this](const Collection &c) { d->onCollectionChanged(c); });
    connect(store, &FolderStore::itemAdded, this,
            [this](Item::Id id, Collection::Id c, const Chronex::Incidence::Ptr &inc) { d->onItemAdded(id, c, inc); });
    connect(
        store, &FolderStore::itemChanged, this,
        [this](Item::Id id, Collection::Id c, const Chronex::Incidence::Ptr &inc) { d->onItemChanged(id, c, inc); });
    connect(store, &FolderStore::itemRefreshed, this,
            [this](Item::Id id, Collection::Id c, const Chronex::Incidence::Ptr &inc) {
                d->onItemChanged(id, c, inc, true);
            });
    connect(store, &FolderStore::itemRemoved, this, [this](Item::Id id) { d->onItemRemoved(id); });

    // The tree is complete at once; listeners that connect right after
    // construction still hear of it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Read when the queued call runs, so collections added since construction are
            // included. It is a separate list, so the loop holds even if a receiver causes more to
            // be added.
            const Collection::List all = this->collections();
            // A receiver may delete the model: nothing more is said then.
            const QPointer<EntityTreeModel> alive(this);
            Q_EMIT collectionTreeFetched(all);
            for (const Collection &c : all) {
                if (!alive)
                    return;
                Q_EMIT collectionPopulated(c.id());
            }
        },
        Qt::QueuedConnection);
}

EntityTreeModel::~EntityTreeModel() = default;

FolderStore *EntityTreeModel::store() const
{
    return d->store;
}

// Goes down through the source models of proxies until it meets an entity tree model. Null when
// model is null, when the chain ends in another kind of model or after 64 models.
EntityTreeModel *EntityTreeModel::sourceEntityTreeModel(const QAbstractItemModel *model)
{
    // Bounded, in case proxies were ever chained into a loop.
    for (int depth = 0; model && depth < 64; ++depth) {
        if (auto *etm = qobject_cast<const EntityTreeModel *>(model))
            return const_cast<EntityTreeModel *>(etm);
        auto *proxy = qobject_cast<const QAbstractProxyModel *>(model);
        if (!proxy)
            return nullptr;
        model = proxy->sourceModel();
    }
    return nullptr;
}

Collection EntityTreeModel::updatedCollection(const QAbstractItemModel *model, Collection::Id id)
{
    const EntityTreeModel *etm = sourceEntityTreeModel(model);
    // Invalid when no entity tree model lies behind model or when it does not know the id.
    return etm ? etm->collection(id) : Collection();
}

Collection EntityTreeModel::updatedCollection(const QAbstractItemModel *model, const Collection &collection)
{
    return updatedCollection(model, collection.id());
}

QModelIndex EntityTreeModel::modelIndexForCollection(const QAbstractItemModel *model, const Collection &collection)
{
    // Filled from the outermost proxy inwards, while an index must be mapped from the inside out,
    // hence the reverse walk below. With an outer proxy over an inner one, the inner maps first.
    QList<const QAbstractProxyModel *> proxies;
    const QAbstractItemModel *m = model;
    for (int depth = 0; m && depth < 64; ++depth) {
        if (auto *etm = qobject_cast<const EntityTreeModel *>(m)) {
            QModelIndex idx = etm->indexForCollection(collection.id());
            // Stops as soon as a proxy has filtered the row out, and the invalid index is then the
            // result.
            for (auto it = proxies.crbegin(); it != proxies.crend() && idx.isValid(); ++it)
                idx = (*it)->mapFromSource(idx);
            return idx;
        }
        auto *proxy = qobject_cast<const QAbstractProxyModel *>(m);
        if (!proxy)
            break;
        proxies << proxy;
        m = proxy->sourceModel();
    }
    return {};
}

Collection EntityTreeModel::collection(Collection::Id id) const
{
    // The root has no node and no row, so it is answered here; indexForCollection() gives an
    // invalid index for it.
    if (id == 0)
        return Collection::root();
    const CollectionNode *node = d->byCollection.value(id);
    return node ? node->collection : Collection();
}

Collection::List EntityTreeModel::collections() const
{
    Collection::List out;
    out.reserve(d->collections.size());
    for (const auto &node : d->collections)
        out << node->collection;
    return out;
}

QModelIndex EntityTreeModel::indexForCollection(Collection::Id id) const
{
    const CollectionNode *node = d->byCollection.value(id);
    return node ? index(d->rowOf(node), 0) : QModelIndex();
}

QModelIndex EntityTreeModel::indexForItem(Item::Id id) const
{
    const auto it = d->items.constFind(id);
    if (it == d->items.cend())
        return {};
    const int row = int(it->collection->items.indexOf(id));
    // The owning node goes in as the internal pointer, from which parent() finds the collection's
    // row again.
    return createIndex(row, 0, it->collection);
}

Item EntityTreeModel::item(Item::Id id) const
{
    return d->makeItem(id);
}

Item::List EntityTreeModel::items(Collection::Id id) const
{
    const CollectionNode *node = d->byCollection.value(id);
    if (!node)
        return {};
    Item::List out;
    out.reserve(node->items.size());
    for (Item::Id itemId : node->items)
        out << d->makeItem(itemId);
    return out;
}

Item EntityTreeModel::itemForIncidence(const Chronex::Incidence *incidence) const
{
    if (!incidence)
        return {};
    // Compares addresses, not contents: a clone of a held incidence gives a default item. The
    // pointer is only looked up, never followed.
    const auto it = d->byPointer.constFind(incidence);
    return it == d->byPointer.cend() ? Item() : d->makeItem(*it);
}

QString EntityTreeModel::collectionError(Collection::Id id) const
{
    // Errors are not kept in the tree but asked of the store each time.
    return d->store ? d->store->collectionError(id) : QString();
}

bool EntityTreeModel::isCollectionTreeFetched() const
{
    return d->treeFetched;
}

bool EntityTreeModel::isCollectionPopulated(Collection::Id id) const
{
    // A collection enters the table and gets its items in one go, so being known means being
    // populated.
    return d->byCollection.contains(id);
}

QModelIndex EntityTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column != 0)
        return {};
    if (!parent.isValid()) {
        if (row >= int(d->collections.size()))
            return {};
        return createIndex(row, 0, nullptr);
    }
    // An internal pointer marks the parent as an item, and items have no children.
    if (parent.model() != this || parent.internalPointer() || parent.column() != 0)
        return {};
    if (parent.row() >= int(d->collections.size()))
        return {};
    // For example, index(2, 0, index(1, 0)) takes the node at position 1 and gives the third item
    // of the second collection.
    CollectionNode *node = d->collections[size_t(parent.row())].get();
    if (row >= node->items.size())
        return {};
    return createIndex(row, 0, node);
}

QModelIndex EntityTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.model() != this || !child.internalPointer())
        return {};
    const int row = d->rowOf(static_cast<const CollectionNode *>(child.internalPointer()));
    // Null as the internal pointer, just as index() makes it for a collection; otherwise two
    // indexes of the same row would not compare equal.
    return row < 0 ? QModelIndex() : createIndex(row, 0, nullptr);
}

int EntityTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(d->collections.size());
    // The same tests as in index(), so no rows are counted where index() would refuse to give one.
    if (parent.model() != this || parent.internalPointer() || parent.column() != 0
        || parent.row() >= int(d->collections.size()))
        return 0;
    return int(d->collections[size_t(parent.row())]->items.size());
}

int EntityTreeModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 1;
}

bool EntityTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant EntityTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    if (!index.internalPointer()) {
        if (index.row() >= int(d->collections.size()))
            return {};
        const Collection &c = d->collections[size_t(index.row())]->collection;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return c.displayName();
        case Qt::DecorationRole: {
            // A missing attribute and an empty icon name both lead to the view-calendar icon.
            const auto *display = c.attribute<EntityDisplayAttribute>();
            const QString icon =
                display && !display->iconName().isEmpty() ? display->iconName() : QStringLiteral("view-calendar");
            return QIcon::fromTheme(icon);
        }
        case Qt::ToolTipRole: {
            const QString error = collectionError(c.id());
            // No value at all rather than an empty text when the collection has no error.
            return error.isEmpty() ? QVariant() : QVariant(error);
        }
        case CollectionRole:
            return QVariant::fromValue(c);
        case CollectionIdRole:
            return c.id();
        case MimeTypeRole:
            // Gives collections a type of their own, which a mime type filter must list to keep
            // them.
            return QStringLiteral("inode/directory");
        case ParentCollectionRole:
            // All collections are top-level rows here, whatever parent their own data names.
            return QVariant::fromValue(Collection::root());
        default:
            return {};
        }
    }
    const auto *node = static_cast<const CollectionNode *>(index.internalPointer());
    // An index kept from before a removal can point past the end of the list.
    if (index.row() >= node->items.size())
        return {};
    const Item::Id id = node->items.at(index.row());
    const auto it = d->items.constFind(id);
    if (it == d->items.cend())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return it->incidence->summary();
    case ItemRole:
        return QVariant::fromValue(d->makeItem(id));
    case ItemIdRole:
        return id;
    case MimeTypeRole:
        // Depends on the incidence held; EntityMimeTypeFilterModel compares this text with its
        // list.
        return Item::mimeTypeFor(it->incidence);
    case ParentCollectionRole:
        return QVariant::fromValue(node->collection);
    default:
        return {};
    }
}

QVariant EntityTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return tr("Name");
    return {};
}

Qt::ItemFlags EntityTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Rows can be selected but not edited or dragged in a view, even though EditRole returns a
    // text.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace Aurex
