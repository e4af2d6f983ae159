// Not part of the Orvane interface: private to src/todo, not installed.
#pragma once

#include "collection.h"
#include "collectioncalendar.h"

#include "taldescendantsproxymodel.h"

#include <QList>
#include <QSet>
#include <QSortFilterProxyModel>

namespace Orvane {

// Every item of the host's storage model, at any depth, as one flat row,
// keeping only the items of the calendars added. Starts empty: a view
// without calendars shows nothing.
class CalendarFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit CalendarFilterModel(QObject *parent = nullptr);
    ~CalendarFilterModel() override;

    // The model is flattened first; this proxy's own source stays the
    // flattening proxy.
    void setSourceModel(QAbstractItemModel *model) override;

    void addCalendar(const Aurex::CollectionCalendar::Ptr &calendar);
    void removeCalendar(const Aurex::CollectionCalendar::Ptr &calendar);
    QSet<Aurex::Collection::Id> enabledCollections() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    // The collection of a flat row, read once: adding a calendar re-tests
    // every row, and reading the item through the models below costs far
    // more than the set look-up.
    Aurex::Collection::Id collectionOfRow(int row) const;

    TalDescendantsProxyModel mFlatModel;
    QSet<Aurex::Collection::Id> mEnabledCollections;
    // Per flat row: the collection id, -2 while unknown; empty after any
    // change of the rows.
    mutable QList<Aurex::Collection::Id> mRowCollections;
};

} // namespace Orvane
