// Not part of the library's interface: the list view's inner state.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <Qt>

#include "collectioncalendar.h"
#include "datelist.h"
#include "incidence.h"
#include "item.h"

class QTreeWidget;

namespace Orvane {

class ListView;

// The state of a ListView. The two hashes mirror the rows: an id is in both
// exactly when a row of that item exists.
class ListViewPrivate
{
public:
    class ListItemVisitor;

    ListViewPrivate(ListView *view, bool nonInteractive);

    // Adds a row for the incidence's stored item in calendar, unless it has
    // none or already has a row (the first date an item is met on wins).
    void addIncidence(const Aurex::CollectionCalendar::Ptr &calendar, const Chronex::Incidence::Ptr &incidence,
                      const QDate &date);
    // Removes the first top-level row of that item and forgets its id.
    void removeRow(Aurex::Item::Id id);

    // Line feeds become blanks; with a valid next, "%1 (next: %2)".
    static QString cleanSummary(const QString &summary, const QDateTime &next);

    ListView *const q;
    QTreeWidget *tree = nullptr;
    QHash<Aurex::Item::Id, Aurex::Item> itemsById;
    QHash<Aurex::Item::Id, QDate> datesById;
    QDate startDate;
    QDate endDate;
    Chronex::DateList shownDates;
    int sortColumn = 1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    const bool nonInteractive;
};

} // namespace Orvane
