/*
 * Flattens the source model into one level of rows and lets a row through only while its parent
 * collection is in the enabled set. Data runs from the model given to setSourceModel() through the
 * flattening proxy, which stays this filter's own source, so the filter works with flat row
 * numbers. The collection id of each row is looked up once and kept until a signal of the
 * flattening proxy drops it. Adding or removing a calendar changes only the set and re-runs the
 * filter, so the ids already read are used again.
 */
#include "calendarfiltermodel_p.h"

#include "entitytreemodel.h"
#include "item.h"

namespace Orvane {

CalendarFilterModel::CalendarFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    mFlatModel.setDisplayAncestorData(false);
    // Connected before the base class's handlers, so that they never read
    // a row's collection from before the change.
    const auto forget = [this] { mRowCollections.clear(); };
    // Both the signal before a change and the one after it clear the list: a look-up between the
    // two could fill it again with ids for the old row numbers.
    connect(&mFlatModel, &QAbstractItemModel::rowsAboutToBeInserted, this, forget);
    connect(&mFlatModel, &QAbstractItemModel::rowsInserted, this, forget);
    connect(&mFlatModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, forget);
    connect(&mFlatModel, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(&mFlatModel, &QAbstractItemModel::layoutAboutToBeChanged, this, forget);
    connect(&mFlatModel, &QAbstractItemModel::layoutChanged, this, forget);
    connect(&mFlatModel, &QAbstractItemModel::modelAboutToBeReset, this, forget);
    connect(&mFlatModel, &QAbstractItemModel::modelReset, this, forget);
    connect(&mFlatModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                // The row count stays the same here, so only the touched rows become unknown. The
                // size check covers a list that was cleared and not yet refilled.
                for (int row = topLeft.row(); row <= bottomRight.row() && row < mRowCollections.size(); ++row)
                    mRowCollections[row] = -2;
            });
    // Called on the base class by name, since the override in this class would make the flattening
    // proxy its own source.
    QSortFilterProxyModel::setSourceModel(&mFlatModel);
}

CalendarFilterModel::~CalendarFilterModel()
{
    // The flattening proxy is a member: detach before it goes, so that
    // nothing reports about rows of a model being destroyed.
    QSortFilterProxyModel::setSourceModel(nullptr);
}

void CalendarFilterModel::setSourceModel(QAbstractItemModel *model)
{
    mFlatModel.setSourceModel(model);
}

void CalendarFilterModel::addCalendar(const Aurex::CollectionCalendar::Ptr &calendar)
{
    if (!calendar)
        return;
    const Aurex::Collection collection = calendar->collection();
    // The set does not count: a collection added twice is gone after one removal.
    if (!collection.isValid() || mEnabledCollections.contains(collection.id()))
        return;
    mEnabledCollections.insert(collection.id());
    invalidateRowsFilter();
}

void CalendarFilterModel::removeCalendar(const Aurex::CollectionCalendar::Ptr &calendar)
{
    if (!calendar)
        return;
    const Aurex::Collection collection = calendar->collection();
    if (!collection.isValid() || !mEnabledCollections.contains(collection.id()))
        return;
    mEnabledCollections.remove(collection.id());
    invalidateRowsFilter();
}

QSet<Aurex::Collection::Id> CalendarFilterModel::enabledCollections() const
{
    return mEnabledCollections;
}

bool CalendarFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // Flat rows have no parent, so a row under a valid one is refused, as is every row while no
    // calendar is enabled.
    if (mEnabledCollections.isEmpty() || sourceParent.isValid())
        return false;
    const Aurex::Collection::Id collection = collectionOfRow(sourceRow);
    return collection != -1 && mEnabledCollections.contains(collection);
}

Aurex::Collection::Id CalendarFilterModel::collectionOfRow(int row) const
{
    // Also sizes the list after a clear: with 3 flat rows, 0 differs from 3 and the list becomes
    // -2, -2, -2.
    if (mRowCollections.size() != mFlatModel.rowCount())
        mRowCollections.fill(-2, mFlatModel.rowCount());
    if (row < 0 || row >= mRowCollections.size())
        return -1;
    // A reference, so that the answer lands in the list. A -1 is kept too, and such a row is not
    // read again.
    Aurex::Collection::Id &id = mRowCollections[row];
    if (id == -2) {
        // The row's collection alone, not a whole stored item made for
        // each row. Collections themselves are no items (their parent is
        // the root): they never pass.
        const Aurex::Collection parent = mFlatModel.index(row, 0)
                                             .data(Aurex::EntityTreeModel::ParentCollectionRole)
                                             .value<Aurex::Collection>();
        id = parent.isValid() && parent.id() != Aurex::Collection::root().id() ? parent.id() : -1;
    }
    return id;
}

} // namespace Orvane
