#include "calendarfiltermodel_p.h"

#include "entitytreemodel.h"
#include "item.h"

namespace Orvane {

CalendarFilterModel::CalendarFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    m_flatModel.setDisplayAncestorData(false);
    // Connected before the base class's handlers, so that they never read
    // a row's collection from before the change.
    const auto forget = [this] { m_rowCollections.clear(); };
    connect(&m_flatModel, &QAbstractItemModel::rowsAboutToBeInserted, this, forget);
    connect(&m_flatModel, &QAbstractItemModel::rowsInserted, this, forget);
    connect(&m_flatModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, forget);
    connect(&m_flatModel, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(&m_flatModel, &QAbstractItemModel::layoutAboutToBeChanged, this, forget);
    connect(&m_flatModel, &QAbstractItemModel::layoutChanged, this, forget);
    connect(&m_flatModel, &QAbstractItemModel::modelAboutToBeReset, this, forget);
    connect(&m_flatModel, &QAbstractItemModel::modelReset, this, forget);
    connect(&m_flatModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                for (int row = topLeft.row(); row <= bottomRight.row() && row < m_rowCollections.size(); ++row)
                    m_rowCollections[row] = -2;
            });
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
    if (m_enabledCollections.isEmpty() || sourceParent.isValid())
        return false;
    const Aurex::Collection::Id collection = collectionOfRow(sourceRow);
    return collection != -1 && m_enabledCollections.contains(collection);
}

Aurex::Collection::Id CalendarFilterModel::collectionOfRow(int row) const
{
    if (m_rowCollections.size() != m_flatModel.rowCount())
        m_rowCollections.fill(-2, m_flatModel.rowCount());
    if (row < 0 || row >= m_rowCollections.size())
        return -1;
    Aurex::Collection::Id &id = m_rowCollections[row];
    if (id == -2) {
        const Aurex::Item item = m_flatModel.index(row, 0).data(Aurex::EntityTreeModel::ItemRole).value<Aurex::Item>();
        // Collections themselves are no items: they never pass.
        id = item.isValid() ? item.parentCollection().id() : -1;
    }
    return id;
}

} // namespace Orvane
