/*
 * Fills a calendar with one collection's items from an entity tree model, then follows the model's
 * signals to keep them in step. The model reports on all its collections, so each handler compares
 * ids first. Name and rights go through applyCollection(), at the start and on later changes
 * alike.
 */
#include "collectioncalendar.h"

namespace Aurex {

class CollectionCalendarPrivate
{
public:
    Collection collection;
};

CollectionCalendar::CollectionCalendar(EntityTreeModel *model, const Collection &collection)
    : CalendarBase(model)
    , d(new CollectionCalendarPrivate)
{
    d->collection = collection;
    // Without a model or a valid id nothing is loaded or connected, and collection() gives back
    // what was passed in.
    if (!model || !collection.isValid())
        return;
    const Collection known = model->collection(collection.id());
    if (known.isValid())
        d->collection = known;
    applyCollection(d->collection);

    storeItems(model->items(collection.id()));

    const Collection::Id id = collection.id();
    QObject *context = connectionContext();
    QObject::connect(model, &EntityTreeModel::itemAdded, context, [this, id](const Item &item) {
        if (item.storageCollectionId() == id)
            storeItem(item);
    });
    QObject::connect(model, &EntityTreeModel::itemChanged, context, [this, id](const Item &item) {
        if (item.storageCollectionId() == id)
            changeItem(item);
    });
    QObject::connect(model, &EntityTreeModel::itemRemoved, context, [this, id](const Item &item) {
        if (item.storageCollectionId() == id)
            removeItem(item);
    });
    QObject::connect(model, &EntityTreeModel::collectionChanged, context, [this, id](const Collection &c) {
        if (c.id() == id)
            applyCollection(c);
    });
}

CollectionCalendar::~CollectionCalendar() = default;

Collection CollectionCalendar::collection() const
{
    if (EntityTreeModel *m = model()) {
        const Collection known = m->collection(d->collection.id());
        if (known.isValid())
            return known;
    }
    return d->collection;
}

bool CollectionCalendar::hasRight(Collection::Right right) const
{
    // Every bit asked for must be set. ReadOnly is 0, so asking for it is true for any collection.
    return (collection().rights() & right) == right;
}

void CollectionCalendar::applyCollection(const Collection &collection)
{
    d->collection = collection;
    setName(collection.displayName());
    // Only the change right counts: a collection with just CanCreateItem (0x2) is read-only here.
    setReadOnly(!(collection.rights() & Collection::CanChangeItem));
}

} // namespace Aurex
