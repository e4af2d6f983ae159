#pragma once

#include "collection.h"
#include "item.h"

#include "event.h"
#include "journal.h"
#include "todo.h"

class QAbstractItemModel;

namespace Aurex {

// Small helpers over stored items.
namespace CalendarUtils {

// The item's payload of that kind; null when it has none or another kind.
Chronex::Incidence::Ptr incidence(const Item &item);
Chronex::Event::Ptr event(const Item &item);
Chronex::Todo::Ptr todo(const Item &item);
Chronex::Journal::Ptr journal(const Item &item);

// The name to show for a collection: as the entity tree model behind model
// knows it now, else as given. Empty for an invalid collection.
QString displayName(const QAbstractItemModel *model, const Collection &collection);

} // namespace CalendarUtils

} // namespace Aurex
