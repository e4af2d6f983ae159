#pragma once

#include "entitytreemodel.h"
#include "item.h"

#include "calendar.h"

#include <QPointer>
#include <QSharedPointer>

#include <memory>

namespace Aurex {

class CalendarBasePrivate;

// A calendar whose incidences are stored items of an entity tree model: the
// model's own incidence objects (so every calendar over one collection holds
// the same objects) and the ids the store gave them.
//
// Its contents change only when the store reports a change; it reports each
// to its observers then. Changes asked of it directly (addIncidence and the
// others) are refused: writes go through the IncidenceChanger.
class CalendarBase : public Chronex::Calendar
{
public:
    using Ptr = QSharedPointer<CalendarBase>;

    explicit CalendarBase(EntityTreeModel *model);
    ~CalendarBase() override;

    EntityTreeModel *model() const;

    // The stored item of an incidence: of this very object, else of the
    // stored incidence with the same uid and recurrence id (a copy, or a
    // decoded drop of it). Storage marks on the incidence are not read, so
    // a forged mark finds nothing. Invalid (id -1) when the calendar holds
    // no such item.
    Item item(const Chronex::Incidence::Ptr &incidence) const;
    // The id of that item (-1 for none), without making the item.
    Item::Id itemId(const Chronex::Incidence::Ptr &incidence) const;
    Item item(Item::Id id) const;
    // By instance identifier (uid plus recurrence id).
    Item item(const QString &identifier) const;
    Item::List items() const;

    bool addIncidence(const Chronex::Incidence::Ptr &incidence) override;
    bool updateIncidence(const Chronex::Incidence::Ptr &changed) override;
    bool deleteIncidence(const Chronex::Incidence::Ptr &incidence) override;

protected:
    // Bring the calendar in step with the model, reporting to observers.
    void storeItem(const Item &item);
    // The items of a model's collection, at once.
    void storeItems(const Item::List &items);
    void changeItem(const Item &item);
    void removeItem(const Item &item);
    bool holds(Item::Id id) const;
    // Lives as long as the calendar: the context of its connections.
    QObject *connectionContext() const;

private:
    std::unique_ptr<CalendarBasePrivate> d;
};

} // namespace Aurex
