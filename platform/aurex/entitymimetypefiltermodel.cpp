/*
 * Filters a storage model by a list of mime types, and has the rows tested again only when that
 * list really changes.
 */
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
    // Skips empty types, those already listed and repeats within the call: with a listed, {a, a,
    // b} adds only b.
    for (const QString &type : mimeTypes) {
        if (!type.isEmpty() && !mIncluded.contains(type) && !added.contains(type))
            added << type;
    }
    if (added.isEmpty())
        return;
    mIncluded << added;
    invalidateFilter();
}

QStringList EntityMimeTypeFilterModel::mimeTypeInclusionFilters() const
{
    return mIncluded;
}

void EntityMimeTypeFilterModel::clearFilters()
{
    if (mIncluded.isEmpty())
        return;
    mIncluded.clear();
    invalidateFilter();
}

bool EntityMimeTypeFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (mIncluded.isEmpty())
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    // Unless recursive filtering is on, a row shows only when its parent does. Collections report
    // inode/directory, so a list with only item types hides them together with their items.
    return mIncluded.contains(index.data(EntityTreeModel::MimeTypeRole).toString());
}

} // namespace Aurex
