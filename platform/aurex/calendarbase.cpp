/*
 * Keeps a calendar in step with the items of an entity tree model. Two hashes tie each item id to
 * its incidence object and back; look-ups resolve an incidence or identifier to an id there and
 * then ask the model for the item. The store side (storeItem, changeItem, removeItem) updates the
 * hashes first, then calls the base calendar with the applying flag set. The public add, update
 * and delete overrides pass a change on only while that flag is set, and otherwise log a warning
 * and return false.
 */
#include "calendarbase.h"

#include "aurexdebug.h"

#include <QHash>

namespace Aurex {

class CalendarBasePrivate
{
public:
    // The stored incidence of every item the calendar holds, and back: an
    // incidence of the calendar finds its item with one look-up, not one in
    // the model's pointers, its items and the ids here.
    void hold(Item::Id id, const Chronex::Incidence *incidence)
    {
        // If item 7 moves from object A to object B, A's entry must go first, or A would still
        // resolve to 7.
        const auto known = ids.constFind(id);
        if (known != ids.cend() && *known != incidence)
            byPointer.remove(*known);
        ids.insert(id, incidence);
        byPointer.insert(incidence, id);
    }
    bool release(Item::Id id)
    {
        const auto known = ids.constFind(id);
        if (known == ids.cend())
            return false;
        // Uses the iterator, so it has to come before the erase that invalidates it.
        byPointer.remove(*known);
        ids.erase(known);
        return true;
    }
    // An unknown pointer gives -1, which callers test as a negative id.
    Item::Id idOf(const Chronex::Incidence *incidence) const { return byPointer.value(incidence, -1); }

    // Turns null when the model is destroyed, so look-ups test it before use.
    QPointer<EntityTreeModel> model;
    // The pointers serve as identities only: they are compared and hashed here, never
    // dereferenced, and own nothing.
    QHash<Item::Id, const Chronex::Incidence *> ids;
    QHash<const Chronex::Incidence *, Item::Id> byPointer;
    bool applying = false;
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
};

CalendarBase::CalendarBase(EntityTreeModel *model)
    : d(new CalendarBasePrivate)
{
    d->model = model;
}

// Defined here because the unique_ptr needs the complete private class to delete it.
CalendarBase::~CalendarBase() = default;

EntityTreeModel *CalendarBase::model() const
{
    return d->model;
}

Item CalendarBase::item(const Chronex::Incidence::Ptr &incidence) const
{
    const Item::Id id = itemId(incidence);
    // A non-negative id implies a live model, since itemId() returns -1 without one.
    return id < 0 ? Item() : d->model->item(id);
}

Item::Id CalendarBase::itemId(const Chronex::Incidence::Ptr &incidence) const
{
    if (!incidence || !d->model)
        return -1;
    const Item::Id own = d->idOf(incidence.data());
    if (own >= 0)
        return own;
    // A copy has another address, so the stored object is found by its identifier and that
    // object's id is taken.
    const Chronex::Incidence::Ptr stored = instance(incidence->instanceIdentifier());
    return stored ? d->idOf(stored.data()) : -1;
}

Item CalendarBase::item(Item::Id id) const
{
    if (!d->model || !d->ids.contains(id))
        return {};
    return d->model->item(id);
}

Item CalendarBase::item(const QString &identifier) const
{
    if (!d->model || identifier.isEmpty())
        return {};
    const Chronex::Incidence::Ptr stored = instance(identifier);
    const Item::Id id = stored ? d->idOf(stored.data()) : -1;
    return id < 0 ? Item() : d->model->item(id);
}

Item::List CalendarBase::items() const
{
    Item::List out;
    if (!d->model)
        return out;
    out.reserve(d->ids.size());
    // Hash order, so callers get the items in no particular order.
    for (auto it = d->ids.cbegin(); it != d->ids.cend(); ++it)
        out << d->model->item(it.key());
    return out;
}

bool CalendarBase::addIncidence(const Chronex::Incidence::Ptr &incidence)
{
    if (d->applying)
        return Chronex::Calendar::addIncidence(incidence);
    qCWarning(aurexLog) << "A stored calendar changes through the incidence changer, not addIncidence()";
    return false;
}

bool CalendarBase::updateIncidence(const Chronex::Incidence::Ptr &changed)
{
    if (d->applying)
        return Chronex::Calendar::updateIncidence(changed);
    qCWarning(aurexLog) << "A stored calendar changes through the incidence changer, not updateIncidence()";
    return false;
}

bool CalendarBase::deleteIncidence(const Chronex::Incidence::Ptr &incidence)
{
    if (d->applying)
        return Chronex::Calendar::deleteIncidence(incidence);
    qCWarning(aurexLog) << "A stored calendar changes through the incidence changer, not deleteIncidence()";
    return false;
}

void CalendarBase::storeItem(const Item &item)
{
    if (!item.isValid() || !item.hasPayload())
        return;
    // An id already held becomes a change; changeItem() sends unknown ids back here, and the
    // opposite tests keep the two from looping.
    if (d->ids.contains(item.id())) {
        changeItem(item);
        return;
    }
    // Known before the observers hear of the addition, so that they can look
    // the stored item up from inside their callbacks.
    d->hold(item.id(), item.payload().data());
    d->applying = true;
    const bool added = Chronex::Calendar::addIncidence(item.payload());
    d->applying = false;
    // A refused addition takes back the early entry, so holds() does not report an item the
    // calendar lacks.
    if (!added) {
        d->release(item.id());
        qCWarning(aurexLog) << "Stored item" << item.id() << "clashes with an incidence the calendar holds";
    }
}

void CalendarBase::storeItems(const Item::List &items)
{
    d->ids.reserve(d->ids.size() + items.size());
    d->byPointer.reserve(d->byPointer.size() + items.size());
    reserve(items.size());
    for (const Item &item : items)
        storeItem(item);
}

void CalendarBase::changeItem(const Item &item)
{
    if (!item.isValid() || !item.hasPayload())
        return;
    if (!d->ids.contains(item.id())) {
        storeItem(item);
        return;
    }
    // Mapped before the update, so observers can already resolve the new object.
    d->hold(item.id(), item.payload().data());
    d->applying = true;
    Chronex::Calendar::updateIncidence(item.payload());
    d->applying = false;
}

void CalendarBase::removeItem(const Item &item)
{
    // Releasing first means observers of the deletion no longer find the item, and an id that
    // isn't held ends here.
    if (!d->release(item.id()) || !item.hasPayload())
        return;
    d->applying = true;
    Chronex::Calendar::deleteIncidence(item.payload());
    d->applying = false;
}

bool CalendarBase::holds(Item::Id id) const
{
    return d->ids.contains(id);
}

QObject *CalendarBase::connectionContext() const
{
    return d->context.get();
}

} // namespace Aurex
