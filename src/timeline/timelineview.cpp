/*
 * Places a tree of calendar names beside a chart and keeps the two level by sharing row order, row
 * height and scroll position. A refill follows a fixed order: store the dates and set the grid,
 * drop the old rows, create the calendars' rows, then add the bars, which look up their row by
 * collection id. A report of a created, modified or deleted item touches bars without a full
 * refill. User moves arrive through the model's itemChanged signal, so code that writes to a bar's
 * data sets changingBars first.
 */
#include "timelineview.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimeZone>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "calendarcolors.h"
#include "calendarutils.h"
#include "datetimegrid.h"
#include "ganttheaderview.h"
#include "ganttitemdelegate.h"
#include "graphicsview.h"
#include "orvane_debug.h"
#include "rowcontroller.h"
#include "systemzone.h"
#include "tali18n.h"
#include "timelineitem.h"
#include "timelinesubitem.h"
#include "timelineview_p.h"

namespace Orvane {

TimelineView::TimelineView(QWidget *parent)
    : EventView(parent)
    , d(std::make_unique<TimelineViewPrivate>(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, this);

    d->calendarColumn = new QTreeWidget(splitter);
    d->calendarColumn->setColumnCount(1);
    auto *header = new GanttHeaderView(Qt::Horizontal, d->calendarColumn);
    d->calendarColumn->setHeader(header);
    header->setSectionResizeMode(QHeaderView::Stretch);
    d->calendarColumn->setHeaderLabels({tali18nd("liborvane6", "Calendar")});
    d->calendarColumn->setRootIsDecorated(false);
    d->calendarColumn->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->calendarColumn->setUniformRowHeights(true);
    // The two scroll bars are linked by raw value below, so the tree has to count pixels here and
    // not lines.
    d->calendarColumn->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    d->chart = new Skein::GraphicsView(this);
    splitter->addWidget(d->calendarColumn);
    splitter->addWidget(d->chart);
    splitter->setSizes({200, 600});

    d->model = new QStandardItemModel(this);

    QStyleOptionViewItem option;
    option.initFrom(d->calendarColumn);
    // Created without a parent, so the destructor deletes it by hand.
    d->rowController = new RowController;
    // The chart's rows take the height the tree's style gives an item; showDates sets the same
    // height on the tree's lines. If the two differed, names and bars would drift apart further
    // with every row.
    d->rowController->setRowHeight(d->calendarColumn->style()
                                       ->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), d->calendarColumn)
                                       .height());
    d->rowController->setModel(d->model);
    d->chart->setRowController(d->rowController);

    d->grid = new Skein::DateTimeGrid(this);
    d->grid->setScale(Skein::ScaleHour);
    // At 800 units a day, one hour is about 33 units wide.
    d->grid->setDayWidth(800.0);
    d->grid->setRowSeparators(true);
    d->chart->setGrid(d->grid);
    d->chart->setModel(d->model);
    // The chart is as wide as the shown dates (see showDates), so a range
    // of any length scrolls to its end.
    d->chart->viewport()->installEventFilter(this);

    d->chart->setItemDelegate(new GanttItemDelegate(this));
    layout->addWidget(splitter);

    connect(d->model, &QStandardItemModel::itemChanged, d.get(), &TimelineViewPrivate::itemChanged);
    connect(d->chart, &Skein::GraphicsView::clicked, d.get(), &TimelineViewPrivate::itemSelected);
    connect(d->chart, &Skein::GraphicsView::activated, d.get(), &TimelineViewPrivate::itemActivated);
    d->chart->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(d->chart, &QWidget::customContextMenuRequested, d.get(), &TimelineViewPrivate::contextMenuRequested);

    // The two halves show the same rows: they scroll together.
    connect(d->chart->verticalScrollBar(), &QScrollBar::valueChanged, d->calendarColumn->verticalScrollBar(),
            &QScrollBar::setValue);
    // The pair of connections does not loop: QScrollBar emits valueChanged only when the value
    // really changes, so the echo ends at the second setValue.
    connect(d->calendarColumn->verticalScrollBar(), &QScrollBar::valueChanged, d->chart->verticalScrollBar(),
            &QScrollBar::setValue);
}

TimelineView::TimelineView(const QSharedPointer<Prefs> &preferences, QWidget *parent)
    : TimelineView(parent)
{
    setPreferences(preferences);
}

TimelineView::~TimelineView()
{
    // The chart must not reach the row controller or the rows while they go.
    d->chart->setModel(nullptr);
    d->chart->setRowController(nullptr);
    // Deleting the rows changes the model; from here on nothing of that reaches the slots of the
    // private object.
    disconnect(d->model, nullptr, d.get(), nullptr);
    // The rows are children of the chart, but they go now, while the model they remove themselves
    // from still exists.
    qDeleteAll(d->rows);
    d->rows.clear();
    delete d->rowController;
    d->rowController = nullptr;
}

bool TimelineView::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && object == d->chart->viewport()) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = d->chart->indexAt(help->pos());
        // Over empty space the index is invalid and itemFromIndex gives null, so the cast fails
        // and no text is computed.
        if (auto *bar = dynamic_cast<TimelineSubItem *>(d->model->itemFromIndex(index))) {
            // Storing the tool tip is a change of the item too; without the guard itemChanged
            // would examine it as a move by the user.
            const QScopedValueRollback<bool> guard(d->changingBars, true);
            bar->updateToolTip();
        }
    }
    return EventView::eventFilter(object, event);
}

Aurex::Item::List TimelineView::selectedIncidences() const
{
    return d->selectedItems;
}

Chronex::DateList TimelineView::selectedIncidenceDates() const
{
    return {};
}

bool TimelineView::eventDurationHint(QDateTime &start, QDateTime &end, bool &allDay) const
{
    // Returns true when it changed an argument. A timed 10:00 to 11:00 stays as it is and gives
    // false; an all-day range with a different end only loses its all-day flag; a start of 10:00
    // with no end, or with an end of 10:00, gets 12:00.
    if (end.isValid() && end != start) {
        if (allDay) {
            allDay = false;
            return true;
        }
        return false;
    }
    end = start.addMSecs(7200000);
    allDay = false;
    return true;
}

int TimelineView::currentDateCount() const
{
    return 0;
}

QDate TimelineView::startDate() const
{
    return d->startDate;
}

QDate TimelineView::endDate() const
{
    return d->endDate;
}

void TimelineView::showDates(const QDate &start, const QDate &end, const QDate &preferredMonth)
{
    Q_UNUSED(preferredMonth)
    qCDebug(calendarViewLog) << "start=" << start << "end=" << end;
    d->startDate = start;
    d->endDate = end;
    d->grid->setStartDateTime(start.isValid() ? start.startOfDay() : QDateTime());
    // The last date is shown in full, so the grid ends at the start of the day after: 3 to 5 March
    // runs from 3 March 0:00 to 6 March 0:00.
    d->grid->setEndDateTime(end.isValid() ? end.addDays(1).startOfDay() : QDateTime());

    // Cleared before the range is checked, so a range that cannot be shown leaves an empty chart
    // and not the bars of the previous dates.
    d->calendarColumn->clear();
    d->clearRows();

    // An invalid date compares below every valid one and stays invalid
    // when days are added: a loop over such a range would never end.
    if (!start.isValid() || !end.isValid() || end < start) {
        if (!start.isValid() || !end.isValid()) {
            qCWarning(calendarViewLog) << "Timeline: not showing the invalid dates" << start << end;
        }
        return;
    }

    const QList<Aurex::CollectionCalendar::Ptr> calendars = this->calendars();
    int index = 0;
    for (const Aurex::CollectionCalendar::Ptr &calendar : calendars) {
        if (!calendar) {
            continue;
        }
        const Aurex::Collection collection = calendar->collection();
        // The index advances only for calendars that are not null, and each row gets its tree line
        // in the same pass, so row n of the chart belongs to line n of the tree.
        auto *row = new TimelineItem(calendar, index, d->model, d->chart);
        const QString name = Aurex::CalendarUtils::displayName(calendar->model(), collection);
        auto *line = new QTreeWidgetItem(d->calendarColumn, {name});
        line->setSizeHint(0, QSize(-1, d->rowController->rowHeight()));
        const QColor color = resourceColor(collection, preferences());
        if (color.isValid()) {
            row->setColor(color);
        }
        qCDebug(calendarViewLog) << "Created item " << row << " (" << name << ")"
                                 << "with index " << index << " from collection " << collection.id();
        // rowForIncidence finds the row under this id through an item's parent collection, which
        // is why the bars wait for a second loop.
        d->rows.insert(collection.id(), row);
        ++index;
    }

    // Filling with the chart attached would lay it out for every bar.
    d->chart->setModel(nullptr);
    const QTimeZone zone = Chronex::systemZone();
    for (const Aurex::CollectionCalendar::Ptr &calendar : calendars) {
        if (!calendar) {
            continue;
        }
        // One query for the whole range: the calendar expands each of its
        // series for every query it answers. What the events of a day are
        // inserted for is the same as day by day: a single event on its
        // start day or, when it began before, the first day; a series once
        // with all its shown occurrences.
        const Chronex::Event::List events = Chronex::Calendar::sortEvents(
            calendar->events(start, end, zone), Chronex::EventSortField::StartDate, Chronex::SortDirection::Ascending);
        for (const Chronex::Event::Ptr &event : events) {
            // An exception gets its bar through its series: the plan in insertOccurrences stands
            // it in for the occurrence it moves.
            if (event->hasRecurrenceId()) {
                continue;
            }
            const Aurex::Item item = calendar->item(event);
            if (!item.isValid()) {
                continue;
            }
            // insertIncidence places a single event when this day is its start day or when it
            // began before the range. With 3 March as the first date, an event from 1 March is
            // passed with 3 March, one from 4 March with 4 March.
            const QDate day = std::max(event->dtStart().toLocalTime().date(), start);
            d->insertIncidence(calendar, item, day);
        }
    }
    // Attached again once the bars are in, so the chart takes them in together.
    d->chart->setModel(d->model);
}

void TimelineView::showIncidences(const Aurex::Item::List &incidenceList, const QDate &date)
{
    Q_UNUSED(incidenceList)
    Q_UNUSED(date)
}

void TimelineView::updateView()
{
    // Before the first showDates there is no range to repeat, and the call does nothing.
    if (d->startDate.isValid() && d->endDate.isValid()) {
        showDates(d->startDate, d->endDate);
    }
}

void TimelineView::changeIncidenceDisplay(const Aurex::Item &item, int changeType)
{
    // An item for which no calendar is found is ignored, whatever the change type, so not even the
    // full rebuild below runs for it.
    if (!calendar3(item)) {
        return;
    }
    switch (changeType) {
    case 0:
        d->insertChangedIncidence(item);
        break;
    case 1:
        // The old bars go first, as an insertion only adds: an event moved from 9:00 to 11:00
        // would otherwise show at both times. If it no longer falls in the shown dates, the
        // insertion adds nothing and the item simply disappears.
        if (TimelineItem *row = d->rowForIncidence(item)) {
            row->removeIncidence(item);
        }
        d->insertChangedIncidence(item);
        break;
    case 2:
        // The row is looked up by the item's parent collection and the bars by its id, so the
        // calendar need not hold the event any more.
        if (TimelineItem *row = d->rowForIncidence(item)) {
            row->removeIncidence(item);
        }
        break;
    default:
        updateView();
        break;
    }
}

} // namespace Orvane
