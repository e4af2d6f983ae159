#include "entitymimetypefiltermodel.h"

#include "entitytreemodel.h"

namespace Aurex {

EntityMimeTypeFilterModel::EntityMimeTypeFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    // Only what the filters choose: no sorting of our own.
    setDynamicSortFilter(true);
}

EntityMimeTypeFilterModel::~EntityMimeTypeFilterModel() = default;

void EntityMimeTypeFilterModel::addMimeTypeInclusionFilter(const QString &mimeType)
{
    addMimeTypeInclusionFilters({mimeType});
}

void EntityMimeTypeFilterModel::addMimeTypeInclusionFilters(const QStringList &mimeTypes)
{
    QStringList added;
    for (const QString &type : mimeTypes) {
        if (!type.isEmpty() && !m_included.contains(type) && !added.contains(type))
            added << type;
    }
    if (added.isEmpty())
        return;
    m_included << added;
    invalidateFilter();
}

QStringList EntityMimeTypeFilterModel::mimeTypeInclusionFilters() const
{
    return m_included;
}

void EntityMimeTypeFilterModel::clearFilters()
{
    if (m_included.isEmpty())
        return;
    m_included.clear();
    invalidateFilter();
}

bool EntityMimeTypeFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_included.isEmpty())
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return m_included.contains(index.data(EntityTreeModel::MimeTypeRole).toString());
}

} // namespace Aurex
