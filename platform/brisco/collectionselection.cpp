/*
 * Translates the cell selection of a Qt selection model into collections. Queries and change
 * signals both go through collectionsOf(), which reads the collection role of each index and drops
 * repeats. Nothing is cached: a query asks the model again, so its answer is as current as the
 * model.
 */
#include "collectionselection.h"

#include "entitytreemodel.h"

#include <QItemSelectionModel>

namespace Brisco {

namespace {

// One collection per selected row, whatever the number of selected columns.
Aurex::Collection::List collectionsOf(const QModelIndexList &indexes)
{
    Aurex::Collection::List out;
    QList<Aurex::Collection::Id> seen;
    // A row selected over three columns yields three indexes with the same id; the first one
    // counts, so the result keeps the order of the selection.
    for (const QModelIndex &index : indexes) {
        const auto c = index.data(Aurex::EntityTreeModel::CollectionRole).value<Aurex::Collection>();
        if (!c.isValid() || seen.contains(c.id()))
            continue;
        seen << c.id();
        out << c;
    }
    return out;
}

} // namespace

CollectionSelection::CollectionSelection(QItemSelectionModel *selectionModel, QObject *parent)
    : QObject(parent)
    , mModel(selectionModel)
{
    if (selectionModel)
        connect(selectionModel, &QItemSelectionModel::selectionChanged, this, &CollectionSelection::onSelectionChanged);
}

CollectionSelection::~CollectionSelection() = default;

QItemSelectionModel *CollectionSelection::model() const
{
    return mModel;
}

Aurex::Collection::List CollectionSelection::selectedCollections() const
{
    // The QPointer turns null when the model is destroyed, and is null if none was given; both
    // read as an empty selection.
    if (!mModel)
        return {};
    return collectionsOf(mModel->selection().indexes());
}

QList<Aurex::Collection::Id> CollectionSelection::selectedCollectionIds() const
{
    QList<Aurex::Collection::Id> ids;
    const auto collections = selectedCollections();
    for (const auto &c : collections)
        ids << c.id();
    return ids;
}

bool CollectionSelection::contains(Aurex::Collection::Id id) const
{
    return selectedCollectionIds().contains(id);
}

bool CollectionSelection::hasSelection() const
{
    return mModel && mModel->hasSelection();
}

void CollectionSelection::onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    const auto added = collectionsOf(selected.indexes());
    const auto removed = collectionsOf(deselected.indexes());
    // A change that touches just rows without a collection is not announced.
    if (added.isEmpty() && removed.isEmpty())
        return;
    // The summary signal goes out first, then one signal per collection, additions before
    // removals.
    Q_EMIT selectionChanged(added, removed);
    for (const auto &c : added)
        Q_EMIT collectionSelected(c);
    for (const auto &c : removed)
        Q_EMIT collectionDeselected(c);
}

} // namespace Brisco
