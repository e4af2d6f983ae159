#pragma once

#include <QDateTime>
#include <QTreeWidgetItem>

#include "collectioncalendar.h"
#include "item.h"

namespace Orvane {

// One row of the event list. Its start and end are the sort keys of the
// start and end columns (invalid when the row has none); the tool tip is
// made when asked for.
class ListViewItem : public QTreeWidgetItem
{
public:
    // Not yet in the tree: the caller fills the row, then inserts it.
    ListViewItem(QTreeWidget *tree, const Aurex::Item &item, const Aurex::CollectionCalendar::Ptr &calendar);

    QVariant data(int column, int role) const override;
    bool operator<(const QTreeWidgetItem &other) const override;

    Aurex::Item item() const { return mItem; }
    Aurex::CollectionCalendar::Ptr calendar() const { return mCalendar; }

    QDateTime start;
    QDateTime end;

private:
    QTreeWidget *const mTree;
    const Aurex::Item mItem;
    const Aurex::CollectionCalendar::Ptr mCalendar;
};

} // namespace Orvane
