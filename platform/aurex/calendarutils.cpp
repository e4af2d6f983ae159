/*
 * Gets an item's payload as the incidence kind asked for, and picks the freshest name for a
 * collection by asking the model before trusting the caller's copy.
 */
#include "calendarutils.h"

#include "entitytreemodel.h"

namespace Aurex {
namespace CalendarUtils {

Chronex::Incidence::Ptr incidence(const Item &item)
{
    return item.payload();
}

Chronex::Event::Ptr event(const Item &item)
{
    return item.payload<Chronex::Event::Ptr>();
}

Chronex::Todo::Ptr todo(const Item &item)
{
    return item.payload<Chronex::Todo::Ptr>();
}

Chronex::Journal::Ptr journal(const Item &item)
{
    return item.payload<Chronex::Journal::Ptr>();
}

QString displayName(const QAbstractItemModel *model, const Collection &collection)
{
    if (!collection.isValid())
        return {};
    const Collection known = EntityTreeModel::updatedCollection(model, collection.id());
    // With no entity tree model or an unknown id, known is invalid and the caller's copy supplies
    // the name.
    return known.isValid() ? known.displayName() : collection.displayName();
}

} // namespace CalendarUtils
} // namespace Aurex
