/*
 * Fills a sortable table from the calendars the view holds and turns user actions on it into
 * signals. The fills hand incidences to ListViewPrivate::addIncidence, which keeps one row per
 * item id. showDates and showIncidences clear first and end in updateView, which sizes the columns
 * and sorts. A single reported change goes through changeIncidenceDisplay, which relies on
 * shownDates being filled in ascending order. Activation gets back from a clicked cell to its item
 * through the id in column 0 and the itemsById hash.
 */
#include "listview.h"

#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QTimeZone>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "briscoutils.h"
#include "calendarutils.h"
#include "listheaderstate.h"
#include "listview_p.h"
#include "listviewitem.h"
#include "orvane_debug.h"
#include "systemzone.h"
#include "talclock.h"
#include "talconfig.h"
#include "talconfiggroup.h"
#include "tali18n.h"

namespace Orvane {

namespace {

const char layoutGroupName[] = "ListView Layout";
// Bounds the resize loop and the checks of a stored layout, so it must agree with the number of
// header labels set in the constructor.
constexpr int columnCount = 4;
constexpr int defaultSortColumn = 1;

// The cast rests on the type number alone: ListViewItem passes UserType to its base, so another
// item class with that type in this tree would be cast wrongly. A null item, as itemAt() gives for
// an empty area, yields null.
ListViewItem *listRow(QTreeWidgetItem *item)
{
    return item && item->type() == QTreeWidgetItem::UserType ? static_cast<ListViewItem *>(item) : nullptr;
}

} // namespace

ListView::ListView(QWidget *parent, bool nonInteractive)
    : EventView(parent)
    , d(std::make_unique<ListViewPrivate>(this, nonInteractive))
{
    d->tree = new QTreeWidget(this);
    d->tree->setColumnCount(columnCount);
    d->tree->setSortingEnabled(true);
    d->tree->setHeaderLabels({tali18nd("liborvane6", "Summary"), tali18nd("liborvane6", "Start Date/Time"),
                              tali18nd("liborvane6", "End Date/Time"), tali18nd("liborvane6", "Tags")});
    d->tree->setWordWrap(true);
    d->tree->setAllColumnsShowFocus(true);
    d->tree->setContextMenuPolicy(Qt::CustomContextMenu);
    d->tree->setRootIsDecorated(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->tree);

    connect(d->tree, &QTreeWidget::doubleClicked, this, qOverload<const QModelIndex &>(&ListView::defaultItemAction));
    connect(d->tree, &QWidget::customContextMenuRequested, this, &ListView::popupMenu);
    connect(d->tree, &QTreeWidget::itemSelectionChanged, this, &ListView::processSelectionChange);
    // Keeps the user's header clicks, so that the next updateView() sorts the same way and
    // writeSettings() stores the choice.
    connect(d->tree->header(), &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        d->sortColumn = column;
        d->sortOrder = order;
    });

    // Today counts as shown before the first fill, though no row is added for it.
    // currentDateCount() is therefore 1, and a change reported for today is already in range.
    d->shownDates = {TalClock::today()};
    updateView();
}

ListView::~ListView() = default;

// Adds room for a vertical scroll bar and one pixel to the width: a hint of 300 with a bar of 16
// becomes 317. The height stays as it is.
QSize ListView::sizeHint() const
{
    const QSize hint = QWidget::sizeHint();
    return QSize(hint.width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1, hint.height());
}

Aurex::Item::List ListView::selectedIncidences() const
{
    const QList<QTreeWidgetItem *> selected = d->tree->selectedItems();
    if (const ListViewItem *row = selected.isEmpty() ? nullptr : listRow(selected.first())) {
        return {row->item()};
    }
    return {};
}

Chronex::DateList ListView::selectedIncidenceDates() const
{
    return d->shownDates;
}

int ListView::currentDateCount() const
{
    return d->shownDates.count();
}

void ListView::showDates(const QDate &start, const QDate &end, const QDate &preferredMonth)
{
    Q_UNUSED(preferredMonth)
    clear();
    // Both dates must be set before the loop: addIncidence hands startDate to the visitor that
    // fills the row and takes the age of a birthday at endDate. clear() does not reset them.
    d->startDate = start;
    d->endDate = end;

    const QLocale locale;
    d->tree->headerItem()->setText(0,
                                   tali18nd("liborvane6", "Summary [%1 - %2]",
                                            locale.toString(start, QLocale::ShortFormat),
                                            locale.toString(end, QLocale::ShortFormat)));

    // An invalid date compares below every valid one and stays invalid when
    // days are added: without this test the loop would never end.
    if (start.isValid() && end.isValid()) {
        const auto calendars = this->calendars();
        // Both ends are included, so 3 May to 5 May gives three passes. The dates form the outer
        // loop because an item met again is skipped: the date kept for its row is then the
        // earliest one, whichever calendar comes first.
        for (QDate date = start; date <= end; date = date.addDays(1)) {
            for (const Aurex::CollectionCalendar::Ptr &calendar : calendars) {
                if (!calendar) {
                    continue;
                }
                const Chronex::Incidence::List incidences = calendar->incidences(date);
                for (const Chronex::Incidence::Ptr &incidence : incidences) {
                    d->addIncidence(calendar, incidence, date);
                }
            }
            // Appended even for a day without entries, and in ascending order:
            // changeIncidenceDisplay takes first() and last() as the bounds of the range.
            d->shownDates.append(date);
        }
    }

    updateView();
    // An empty item and date tell the host that nothing is selected after the rebuild.
    Q_EMIT incidenceSelected(Aurex::Item(), QDate());
}

// Leaves shownDates empty, so currentDateCount() is 0 afterwards. The given date is recorded for
// each added row and sent with the signal, but is not used to filter. Items for which no calendar
// is found are skipped.
void ListView::showIncidences(const Aurex::Item::List &incidenceList, const QDate &date)
{
    clear();
    for (const Aurex::Item &item : incidenceList) {
        if (const Aurex::CollectionCalendar::Ptr calendar = calendar3(item)) {
            d->addIncidence(calendar, Aurex::CalendarUtils::incidence(item), date);
        }
    }
    updateView();
    Q_EMIT incidenceSelected(Aurex::Item(), date);
}

// Records an invalid date for the rows it adds, so selecting one reports no date. It neither calls
// updateView() nor emits a signal itself.
void ListView::showAll()
{
    const auto calendars = this->calendars();
    for (const Aurex::CollectionCalendar::Ptr &calendar : calendars) {
        if (!calendar) {
            continue;
        }
        const Chronex::Incidence::List incidences = calendar->incidences();
        for (const Chronex::Incidence::Ptr &incidence : incidences) {
            d->addIncidence(calendar, incidence, QDate());
        }
    }
}

// The rows and both hashes must go together: an id left in itemsById would make addIncidence skip
// that item in the next fill.
void ListView::clear()
{
    d->tree->clear();
    d->shownDates.clear();
    d->itemsById.clear();
    d->datesById.clear();
}

void ListView::updateView()
{
    // The summary column gets 38 average characters, capped at 456 pixels, plus 24. A width of 8
    // per character gives 304 + 24 = 328; from 12 upwards it stays at 480. The cap keeps long
    // summaries from pushing the other columns out, which are fitted to their contents.
    d->tree->setColumnWidth(0, qMin(38 * fontMetrics().averageCharWidth(), 456) + 24);
    for (int column = 1; column < columnCount; ++column) {
        d->tree->resizeColumnToContents(column);
    }
    d->tree->sortItems(d->sortColumn, d->sortOrder);
}

void ListView::clearSelection()
{
    d->tree->clearSelection();
}

namespace {

// The first of the shown dates (in order) on which the incidence occurs or
// which its span covers; invalid when none.
QDate firstShownDate(const Chronex::Incidence &incidence, const QList<QDate> &shownDates)
{
    // The list of dates must not be empty, since first() is taken below. A series is tested date
    // by date in the system's zone, and the first hit wins.
    const QTimeZone zone = Chronex::systemZone();
    if (incidence.recurs()) {
        for (const QDate &date : shownDates) {
            if (incidence.recursOn(date, zone)) {
                return date;
            }
        }
        return {};
    }
    // Only the end needs a test, because the caller has already found that the entry's date lies
    // before the first shown one. An entry from 28 April to 2 May in a list starting on 1 May
    // gives 1 May.
    const QDateTime end = incidence.dateTime(Chronex::Incidence::RoleEnd);
    if (end.isValid() && end.toLocalTime().date() >= shownDates.first()) {
        return shownDates.first();
    }
    return {};
}

} // namespace

// Applies one change without a refill: adding needs a date in the shown range, removing goes by id
// alone. If no calendar is found for the item, nothing happens, whatever the type. The widths are
// not refitted here.
void ListView::changeIncidenceDisplay(const Aurex::Item &item, int changeType)
{
    const Aurex::CollectionCalendar::Ptr calendar = calendar3(item);
    if (!calendar) {
        return;
    }

    // An item without an incidence has no date: it is never inserted, but a
    // modification or deletion still removes its row by id.
    const Chronex::Incidence::Ptr incidence = Aurex::CalendarUtils::incidence(item);
    QDate date;
    if (incidence) {
        // A to-do is placed by its due date, even when it also has a start; other entries go by
        // their start.
        if (Brisco::hasTodo(item)) {
            const QDateTime due = Aurex::CalendarUtils::todo(item)->dtDue();
            date = due.isValid() ? due.toLocalTime().date() : QDate();
        } else if (incidence->dtStart().isValid()) {
            date = incidence->dtStart().toLocalTime().date();
        }
    }
    bool inRange =
        date.isValid() && !d->shownDates.isEmpty() && date >= d->shownDates.first() && date <= d->shownDates.last();
    // A series that began before the shown dates, or an entry that spans
    // into them, has its row on the first shown date it covers, as a fill
    // gives it: otherwise editing it would take its row away.
    if (!inRange && incidence && date.isValid() && !d->shownDates.isEmpty() && date < d->shownDates.first()) {
        date = firstShownDate(*incidence, d->shownDates);
        inRange = date.isValid();
    }

    switch (changeType) {
    case 1:
        // The old row has to go first, since addIncidence refuses an id that already has one. The
        // fall-through then adds the new state, or leaves the item out if its date has moved out
        // of range.
        d->removeRow(item.id());
        [[fallthrough]];
    case 0:
        if (inRange && item.isValid() && item.hasPayload()) {
            d->addIncidence(calendar, incidence, date);
        }
        break;
    case 2:
        d->removeRow(item.id());
        break;
    default:
        qCDebug(calendarViewLog) << "Illegal action" << changeType;
        break;
    }
}

void ListView::defaultItemAction(const QModelIndex &index)
{
    if (d->nonInteractive || !index.isValid()) {
        return;
    }
    // A double click can hit any column, but the id is stored in column 0, so it is read from that
    // cell of the same row.
    defaultItemAction(index.sibling(index.row(), 0).data(Qt::UserRole).value<Aurex::Item::Id>());
}

void ListView::defaultItemAction(const Aurex::Item::Id id)
{
    if (d->nonInteractive) {
        return;
    }
    // An id without a row gives an invalid default item, which is passed on all the same.
    defaultAction(d->itemsById.value(id));
}

void ListView::popupMenu(const QPoint &point)
{
    const ListViewItem *row = listRow(d->tree->itemAt(point));
    if (!row || d->nonInteractive) {
        Q_EMIT showNewEventPopupSignal();
        return;
    }
    const Aurex::Item item = row->item();
    const Aurex::CollectionCalendar::Ptr calendar = calendar3(item);
    if (!calendar) {
        return;
    }
    const Chronex::Incidence::Ptr incidence = Aurex::CalendarUtils::incidence(item);
    // This is the stored start in local time, so for a series it is the date of the series' own
    // start, unlike the date sent by processSelectionChange().
    const QDate date =
        incidence && incidence->dtStart().isValid() ? incidence->dtStart().toLocalTime().date() : QDate();
    Q_EMIT showIncidencePopupSignal(calendar, item, date);
}

void ListView::processSelectionChange()
{
    if (d->nonInteractive) {
        return;
    }
    const QList<QTreeWidgetItem *> selected = d->tree->selectedItems();
    const ListViewItem *row = selected.isEmpty() ? nullptr : listRow(selected.first());
    if (!row) {
        Q_EMIT incidenceSelected(Aurex::Item(), QDate());
        return;
    }
    // Sends the date under which the row was added, which for a series is the shown occurrence
    // rather than its first day.
    Q_EMIT incidenceSelected(row->item(), d->datesById.value(row->item().id()));
}

void ListView::readSettings(TalConfig *config)
{
    if (config) {
        readSettings(config->group(QLatin1String(layoutGroupName)));
    }
}

void ListView::readSettings(const TalConfigGroup &group)
{
    // A damaged layout would take Qt's reader down with the application.
    const QByteArray state = group.readEntry(QStringLiteral("ViewState"), QByteArray());
    if (isReadableHeaderState(state, columnCount)) {
        d->tree->header()->restoreState(state);
    } else if (!state.isEmpty()) {
        qCWarning(calendarViewLog) << "List view: ignoring a damaged column layout";
    }

    // The stored sort applies at the next updateView(); a value no table has
    // (a hand-edited or corrupt file) falls back to the default.
    int column = group.readEntry(QStringLiteral("SortColumn"), defaultSortColumn);
    if (column < 0 || column >= columnCount) {
        qCWarning(calendarViewLog) << "List view: ignoring the sort column" << column;
        column = defaultSortColumn;
    }
    int order = group.readEntry(QStringLiteral("SortOrder"), int(Qt::AscendingOrder));
    if (order != Qt::AscendingOrder && order != Qt::DescendingOrder) {
        qCWarning(calendarViewLog) << "List view: ignoring the sort order" << order;
        order = Qt::AscendingOrder;
    }
    // Set after restoreState(), because restoring makes the header report its saved sort
    // indicator, which the connection in the constructor writes into these same fields.
    d->sortColumn = column;
    d->sortOrder = Qt::SortOrder(order);
}

void ListView::writeSettings(TalConfig *config)
{
    if (config) {
        TalConfigGroup group = config->group(QLatin1String(layoutGroupName));
        writeSettings(group);
    }
}

// Uses the same three keys as readSettings(). The order is stored as a plain number, 0 for
// ascending and 1 for descending, which is what the check on reading accepts.
void ListView::writeSettings(TalConfigGroup &group)
{
    group.writeEntry(QStringLiteral("ViewState"), d->tree->header()->saveState());
    group.writeEntry(QStringLiteral("SortColumn"), d->sortColumn);
    group.writeEntry(QStringLiteral("SortOrder"), int(d->sortOrder));
}

} // namespace Orvane
