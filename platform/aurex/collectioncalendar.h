#pragma once

#include "calendarbase.h"
#include "collection.h"

#include <QSharedPointer>

namespace Aurex {

class CollectionCalendarPrivate;

// The calendar of one collection, made from an entity tree model: its
// stored incidences, kept in step with the store, and the collection as the
// model knows it now.
class CollectionCalendar : public CalendarBase
{
public:
    using Ptr = QSharedPointer<CollectionCalendar>;

    CollectionCalendar(EntityTreeModel *model, const Collection &collection);
    ~CollectionCalendar() override;

    // The collection as the model knows it now (rights and attributes
    // follow changes); the one given at construction once the model is gone.
    Collection collection() const;
    bool hasRight(Collection::Right right) const;

private:
    void applyCollection(const Collection &collection);

    std::unique_ptr<CollectionCalendarPrivate> d;
};

} // namespace Aurex
