/*
 * Creates and deletes the list's rows and keeps the two id hashes in step with them. addIncidence
 * finds the stored item, has a ListItemVisitor fill a detached row, and only then records the id
 * and inserts the row. removeRow takes the row and both records away again by id.
 */
#include "listview_p.h"

#include <QLocale>
#include <QTreeWidget>

#include "listitemvisitor_p.h"
#include "listviewitem.h"
#include "tali18n.h"
#include "viewhelpers.h"

namespace Orvane {

namespace {

bool isBirthdayOrAnniversary(const Chronex::Incidence &incidence)
{
    const QLatin1String yes("YES");
    return incidence.customProperty("ZADR", "BIRTHDAY") == yes
        || incidence.customProperty("ZADR", "ANNIVERSARY") == yes;
}

} // namespace

ListViewPrivate::ListViewPrivate(ListView *view, bool nonInteractive)
    : q(view)
    , nonInteractive(nonInteractive)
{
}

void ListViewPrivate::addIncidence(const Aurex::CollectionCalendar::Ptr &calendar,
                                   const Chronex::Incidence::Ptr &incidence, const QDate &date)
{
    if (!incidence || !calendar) {
        return;
    }
    const Aurex::Item item = calendar->item(incidence);
    if (!item.isValid() || itemsById.contains(item.id())) {
        return;
    }

    // Birthdays and anniversaries show the age at the end of the shown
    // range, on a copy: the stored incidence is never touched.
    Chronex::Incidence::Ptr shown = incidence;
    if (isBirthdayOrAnniversary(*incidence) && endDate.isValid() && incidence->dtStart().isValid()) {
        const int years = yearsBetween(incidence->dtStart().date(), endDate);
        // With no full year passed by the end of the range, the stored incidence is shown with its
        // own summary.
        if (years > 0) {
            shown = incidence->clone();
            shown->setReadOnly(false);
            shown->setSummary(tali18ndp("liborvane6", "%2 (1 year)", "%2 (%1 years)", years,
                                        cleanSummary(incidence->summary(), QDateTime())));
            shown->setReadOnly(true);
        }
    }

    // The row is given the tree but not inserted yet, so one the visitor rejects can be deleted
    // without touching the tree or the hashes. It also has its contents before it takes part in
    // sorting.
    auto *row = new ListViewItem(tree, item, calendar);
    ListItemVisitor visitor(row, startDate);
    if (!shown->accept(visitor, shown)) {
        delete row;
        return;
    }
    // The id is the link back from a row: removeRow and ListView::defaultItemAction both read it
    // from this role.
    row->setData(0, Qt::UserRole, QVariant::fromValue<qint64>(item.id()));
    datesById.insert(item.id(), date);
    itemsById.insert(item.id(), item);
    tree->addTopLevelItem(row);
}

// Deleting a tree item also takes it out of its tree, which shifts the later indexes, so the loop
// stops there. The hash entries are dropped even when no row matches.
void ListViewPrivate::removeRow(Aurex::Item::Id id)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = tree->topLevelItem(i);
        if (row->data(0, Qt::UserRole).toLongLong() == id) {
            delete row;
            break;
        }
    }
    itemsById.remove(id);
    datesById.remove(id);
}

QString ListViewPrivate::cleanSummary(const QString &summary, const QDateTime &next)
{
    QString text = summary;
    // The pair has to be replaced first, or a line end of two characters would become two blanks:
    // "a\r\nb" gives "a b".
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (!next.isValid()) {
        return text;
    }
    // One-pass substitution: a summary holding "%1" or "%2" stays as it is.
    return tali18ndc("liborvane6", "%1 is an item summary. %2 is the date when this item reoccurs", "%1 (next: %2)",
                     text, QLocale().toString(next.date(), QLocale::ShortFormat));
}

} // namespace Orvane
