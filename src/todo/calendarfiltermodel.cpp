#include "calendarfiltermodel_p.h"

#include "entitytreemodel.h"
#include "item.h"

namespace Orvane {

CalendarFilterModel::CalendarFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    m_flatModel.setDisplayAncestorData(false);
    QSortFilterProxyModel::setSourceModel(&m_flatModel);
}

CalendarFilterModel::~CalendarFilterModel()
{
    // The flattening proxy is a member: detach before it goes, so that
    // nothing reports about rows of a model being destroyed.
    QSortFilterProxyModel::setSourceModel(nullptr);
}

void CalendarFilterModel::setSourceModel(QAbstractItemModel *model)
{
    m_flatModel.setSourceModel(model);
}

void CalendarFilterModel::addCalendar(const Aurex::CollectionCalendar::Ptr &calendar)
{
    if (!calendar)
        return;
    const Aurex::Collection collection = calendar->collection();
    if (!collection.isValid() || m_enabledCollections.contains(collection.id()))
        return;
    m_enabledCollections.insert(collection.id());
    invalidateRowsFilter();
}

void CalendarFilterModel::removeCalendar(const Aurex::CollectionCalendar::Ptr &calendar)
{
    if (!calendar)
        return;
    const Aurex::Collection collection = calendar->collection();
    if (!collection.isValid() || !m_enabledCollections.contains(collection.id()))
        return;
    m_enabledCollections.remove(collection.id());
    invalidateRowsFilter();
}

QSet<Aurex::Collection::Id> CalendarFilterModel::enabledCollections() const
{
    return m_enabledCollections;
}

bool CalendarFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_enabledCollections.isEmpty())
        return false;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const Aurex::Item item = index.data(Aurex::EntityTreeModel::ItemRole).value<Aurex::Item>();
    return item.isValid() && m_enabledCollections.contains(item.parentCollection().id());
}

} // namespace Orvane
