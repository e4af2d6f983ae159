/*
 * Keeps an entry's id, collections and incidence in a block that copies of an Item share. Copying
 * an item copies one pointer; the first setter called on a shared item gives it a block of its
 * own, so the other copies keep their values. The incidence stays behind a shared pointer and is
 * not cloned with the block, so a change made to it in place shows in each item that holds it.
 * Mime type and shown collection are derived on reading until a caller sets them.
 */
#include "item.h"

#include <QSharedData>

namespace Aurex {

class ItemPrivate : public QSharedData
{
public:
    Item::Id id = -1;
    Collection::Id storageCollectionId = -1;
    Collection parent;
    bool parentSet = false;
    QString mimeType;
    Chronex::Incidence::Ptr payload;
};

Item::Item()
    : d(new ItemPrivate)
{
}

Item::Item(Id id)
    : d(new ItemPrivate)
{
    d->id = id;
}

Item::Item(const Item &other) = default;
Item &Item::operator=(const Item &other) = default;
Item::~Item() = default;

Item::Id Item::id() const
{
    return d->id;
}

void Item::setId(Id id)
{
    d->id = id;
}

bool Item::isValid() const
{
    return d->id >= 0;
}

Collection::Id Item::storageCollectionId() const
{
    return d->storageCollectionId;
}

void Item::setStorageCollectionId(Collection::Id id)
{
    d->storageCollectionId = id;
}

Collection Item::parentCollection() const
{
    // Asks the flag, not the collection's validity, so that an invalid collection set on purpose
    // is returned as well.
    if (d->parentSet)
        return d->parent;
    return Collection(d->storageCollectionId);
}

void Item::setParentCollection(const Collection &collection)
{
    d->parent = collection;
    d->parentSet = true;
}

QString Item::mimeType() const
{
    // Setting an empty mime type goes back to the one derived from the payload.
    if (!d->mimeType.isEmpty())
        return d->mimeType;
    return mimeTypeFor(d->payload);
}

void Item::setMimeType(const QString &mimeType)
{
    d->mimeType = mimeType;
}

bool Item::hasPayload() const
{
    return !d->payload.isNull();
}

Chronex::Incidence::Ptr Item::payload() const
{
    return d->payload;
}

void Item::setPayload(const Chronex::Incidence::Ptr &incidence)
{
    d->payload = incidence;
}

QString Item::mimeTypeFor(const Chronex::Incidence::Ptr &incidence)
{
    if (!incidence)
        return {};
    switch (incidence->type()) {
    case Chronex::Incidence::TypeEvent:
        return QStringLiteral("application/x-vnd.aurex.calendar.event");
    case Chronex::Incidence::TypeTodo:
        return QStringLiteral("application/x-vnd.aurex.calendar.todo");
    case Chronex::Incidence::TypeJournal:
        return QStringLiteral("application/x-vnd.aurex.calendar.journal");
    default:
        return {};
    }
}

bool Item::operator==(const Item &other) const
{
    // Two items without an id, both -1, compare equal whatever they hold.
    return d->id == other.d->id;
}

bool Item::operator!=(const Item &other) const
{
    return !(*this == other);
}

} // namespace Aurex
