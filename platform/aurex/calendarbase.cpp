#include "calendarbase.h"

#include "aurexdebug.h"

#include <QSet>

namespace Aurex {

class CalendarBasePrivate
{
public:
    QPointer<EntityTreeModel> model;
    QSet<Item::Id> ids;
    bool applying = false;
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
};

CalendarBase::CalendarBase(EntityTreeModel *model)
    : d(new CalendarBasePrivate)
{
    d->model = model;
}

CalendarBase::~CalendarBase() = default;

EntityTreeModel *CalendarBase::model() const
{
    return d->model;
}

Item CalendarBase::item(const Chronex::Incidence::Ptr &incidence) const
{
    if (!incidence || !d->model)
        return {};
    Item found = d->model->itemForIncidence(incidence.data());
    if (found.isValid() && d->ids.contains(found.id()))
        return found;
    const Chronex::Incidence::Ptr stored = instance(incidence->instanceIdentifier());
    if (!stored)
        return {};
    found = d->model->itemForIncidence(stored.data());
    return found.isValid() && d->ids.contains(found.id()) ? found : Item();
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
    if (!stored)
        return {};
    const Item found = d->model->itemForIncidence(stored.data());
    return found.isValid() && d->ids.contains(found.id()) ? found : Item();
}

Item::List CalendarBase::items() const
{
    Item::List out;
    if (!d->model)
        return out;
    out.reserve(d->ids.size());
    for (Item::Id id : std::as_const(d->ids))
        out << d->model->item(id);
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
    if (d->ids.contains(item.id())) {
        changeItem(item);
        return;
    }
    // Known before the observers hear of the addition, so that they can look
    // the stored item up from inside their callbacks.
    d->ids.insert(item.id());
    d->applying = true;
    const bool added = Chronex::Calendar::addIncidence(item.payload());
    d->applying = false;
    if (!added) {
        d->ids.remove(item.id());
        qCWarning(aurexLog) << "Stored item" << item.id() << "clashes with an incidence the calendar holds";
    }
}

void CalendarBase::changeItem(const Item &item)
{
    if (!item.isValid() || !item.hasPayload())
        return;
    if (!d->ids.contains(item.id())) {
        storeItem(item);
        return;
    }
    d->applying = true;
    Chronex::Calendar::updateIncidence(item.payload());
    d->applying = false;
}

void CalendarBase::removeItem(const Item &item)
{
    if (!d->ids.remove(item.id()) || !item.hasPayload())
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
