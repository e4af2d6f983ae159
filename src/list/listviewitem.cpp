/*
 * Makes list rows sort by their times instead of the displayed text. For the start and end columns
 * operator< compares the keys held in the row, and it leaves other columns to Qt. data() answers
 * the tool tip role from the stored incidence and passes other roles to the base class.
 */
#include "listviewitem.h"

#include "calendarutils.h"
#include "incidenceformatter.h"

namespace Orvane {

namespace {

// missingLeft is the answer for a row without a time against one with a
// time (-1: rows without one come first); rows without a time are equal.
int compareOptional(const QDateTime &left, const QDateTime &right, int missingLeft)
{
    if (!left.isValid() || !right.isValid()) {
        if (left.isValid() == right.isValid()) {
            return 0;
        }
        // With missingLeft at -1, a row without a time gives -1 against one with a time, and 1 the
        // other way round, so the order stays consistent.
        return left.isValid() ? -missingLeft : missingLeft;
    }
    if (left == right) {
        return 0;
    }
    return left < right ? -1 : 1;
}

} // namespace

// UserType marks the row for the list view, which tests it before casting a tree item to this
// class.
ListViewItem::ListViewItem(QTreeWidget *tree, const Aurex::Item &item, const Aurex::CollectionCalendar::Ptr &calendar)
    : QTreeWidgetItem(QTreeWidgetItem::UserType)
    , mTree(tree)
    , mItem(item)
    , mCalendar(calendar)
{
}

QVariant ListViewItem::data(int column, int role) const
{
    if (role != Qt::ToolTipRole) {
        return QTreeWidgetItem::data(column, role);
    }
    const Chronex::Incidence::Ptr incidence = Aurex::CalendarUtils::incidence(mItem);
    if (!incidence || !mCalendar) {
        return QVariant();
    }
    const QString name = Aurex::CalendarUtils::displayName(mCalendar->model(), mItem.parentCollection());
    return Ferrin::IncidenceFormatter::toolTipStr(name, incidence, start.date(), true);
}

bool ListViewItem::operator<(const QTreeWidgetItem &other) const
{
    const auto *row = dynamic_cast<const ListViewItem *>(&other);
    // A row outside the tree has no treeWidget(), so the tree given at construction supplies the
    // sort column.
    const QTreeWidget *tree = treeWidget() ? treeWidget() : mTree;
    const int column = tree ? tree->sortColumn() : 0;
    if (!row || (column != 1 && column != 2)) {
        return QTreeWidgetItem::operator<(other);
    }
    if (column == 1) {
        return compareOptional(start, row->start, -1) < 0;
    }
    // A missing end counts as later than any real one, whereas a missing start comes first.
    return compareOptional(end, row->end, 1) < 0;
}

} // namespace Orvane
