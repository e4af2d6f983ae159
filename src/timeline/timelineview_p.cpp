#include "timelineview_p.h"

#include <QPointer>
#include <QScopedValueRollback>

#include <algorithm>
#include <QStandardItemModel>
#include <QTimeZone>

#include "calendarutils.h"
#include "graphicsview.h"
#include "incidencechanger.h"
#include "occurrenceplan.h"
#include "orvane_debug.h"
#include "systemzone.h"
#include "talclock.h"
#include "timelineitem.h"
#include "timelinesubitem.h"
#include "timelineview.h"

namespace Orvane {

namespace {

// dateTime in the kind of zone reference has, so an end written back keeps
// the zone it had.
QDateTime inZoneOf(const QDateTime &dateTime, const QDateTime &reference)
{
    switch (reference.timeSpec()) {
    case Qt::UTC:
        return dateTime.toUTC();
    case Qt::TimeZone:
        return dateTime.toTimeZone(reference.timeZone());
    case Qt::OffsetFromUTC:
        return dateTime.toOffsetFromUtc(reference.offsetFromUtc());
    case Qt::LocalTime:
        break;
    }
    return dateTime.toLocalTime();
}

} // namespace

TimelineViewPrivate::TimelineViewPrivate(TimelineView *view)
    : view(view)
{
}

TimelineViewPrivate::~TimelineViewPrivate() = default;

TimelineItem *TimelineViewPrivate::rowForIncidence(const Aurex::Item &item) const
{
    if (TimelineItem *row = rows.value(item.parentCollection().id())) {
        return row;
    }
    if (!rows.isEmpty() && rows.firstKey() < 0) {
        return rows.first();
    }
    return nullptr;
}

void TimelineViewPrivate::insertIncidence(const Aurex::CollectionCalendar::Ptr &calendar, const Aurex::Item &item,
                                          const QDate &day)
{
    TimelineItem *row = rowForIncidence(item);
    if (!row) {
        qCWarning(calendarViewLog) << "Help! Something is really wrong here!";
        return;
    }
    const Chronex::Incidence::Ptr incidence = Aurex::CalendarUtils::incidence(item);
    if (!incidence) {
        return;
    }
    // A bar the view adds is no move of the user's.
    const QScopedValueRollback<bool> guard(changingBars, true);
    if (incidence->recurs()) {
        insertOccurrences(calendar, row, incidence);
        return;
    }
    const QDate date = incidence->dtStart().toLocalTime().date();
    // An event that began before the shown dates gets its bar on the
    // first day; the later days find it there.
    if (date == day || date < startDate) {
        row->insertIncidence(item);
    }
}

void TimelineViewPrivate::insertOccurrences(const Aurex::CollectionCalendar::Ptr &calendar, TimelineItem *row,
                                            const Chronex::Incidence::Ptr &series, const Aurex::Item &seriesItem)
{
    if (!calendar || !row || !series || !startDate.isValid() || !endDate.isValid()) {
        return;
    }
    const QScopedValueRollback<bool> guard(changingBars, true);
    // The plan includes an occurrence that began before the first day and
    // lasts into it, and stands exceptions in for the occurrences they move.
    const OccurrencePlan plan = OccurrencePlan::make(*calendar, series, startDate, endDate, TalClock::today());
    for (const PlannedOccurrence &occurrence : plan.occurrences) {
        const Aurex::Item item =
            occurrence.incidence == series && seriesItem.isValid() ? seriesItem : calendar->item(occurrence.incidence);
        if (!item.isValid()) {
            continue;
        }
        const QDateTime start = occurrence.start.toLocalTime();
        QDateTime end = occurrence.incidence->endDateForStart(occurrence.start).toLocalTime();
        if (!end.isValid() || end < start) {
            end = start;
        }
        row->insertIncidence(item, start, end);
    }
}

void TimelineViewPrivate::insertChangedIncidence(const Aurex::Item &item)
{
    const Chronex::Event::Ptr event = Aurex::CalendarUtils::event(item);
    if (!event || !startDate.isValid() || !endDate.isValid() || endDate < startDate) {
        return;
    }
    const Aurex::CollectionCalendar::Ptr calendar = view->calendar3(item);
    if (!calendar) {
        return;
    }
    // The store may hand a new object for the same item: it is the item
    // id that tells the changed event among a day's events.
    if (event->recurs() || event->hasRecurrenceId()) {
        TimelineItem *row = rowForIncidence(item);
        if (!row) {
            qCWarning(calendarViewLog) << "Help! Something is really wrong here!";
            return;
        }
        Chronex::Incidence::Ptr series = event;
        if (event->hasRecurrenceId()) {
            series = calendar->incidence(event->uid());
        }
        if (series) {
            insertOccurrences(calendar, row, series);
        }
        return;
    }
    const Chronex::Event::List events = calendar->events(startDate, endDate, Chronex::systemZone());
    for (const Chronex::Event::Ptr &candidate : events) {
        const Aurex::Item stored = calendar->item(candidate);
        if (stored.isValid() && stored.id() == item.id()) {
            insertIncidence(calendar, stored, std::max(candidate->dtStart().toLocalTime().date(), startDate));
            break;
        }
    }
}

void TimelineViewPrivate::clearRows()
{
    // A host may refill the view from a signal the view emits while a
    // handler up the stack still holds a row: take the rows out of the
    // model now, free them later.
    // The last row first: a row taken out from above moves the cells of
    // all rows below it, and the model then looks for each of their bars
    // when they go.
    QList<TimelineItem *> byRow = rows.values();
    std::sort(byRow.begin(), byRow.end(),
              [](const TimelineItem *a, const TimelineItem *b) { return a->row() > b->row(); });
    for (TimelineItem *row : std::as_const(byRow)) {
        row->takeFromModel();
        row->deleteLater();
    }
    rows.clear();
    model->clear();
}

void TimelineViewPrivate::restoreBar(TimelineSubItem *bar)
{
    const QScopedValueRollback<bool> guard(changingBars, true);
    bar->setData(bar->originalStart(), Skein::StartTimeRole);
    bar->setData(bar->originalEnd(), Skein::EndTimeRole);
}

void TimelineViewPrivate::itemSelected(const QModelIndex &index)
{
    const auto *bar = dynamic_cast<TimelineSubItem *>(model->item(index.row(), index.column()));
    if (!bar) {
        return;
    }
    const Aurex::Item item = bar->incidence();
    const QDate date = bar->originalStart().date();
    Q_EMIT view->incidenceSelected(item, date);
}

void TimelineViewPrivate::itemActivated(const QModelIndex &index)
{
    const auto *bar = dynamic_cast<TimelineSubItem *>(model->item(index.row(), index.column()));
    if (!bar) {
        return;
    }
    const Aurex::Item item = bar->incidence();
    const QDate date = bar->originalStart().date();
    const QPointer<TimelineView> guard(view);
    Q_EMIT view->incidenceSelected(item, date);
    if (guard) {
        view->defaultAction(item);
    }
}

void TimelineViewPrivate::contextMenuRequested(const QPoint &point)
{
    const QModelIndex index = chart->indexAt(point);
    const auto *bar =
        index.isValid() ? dynamic_cast<TimelineSubItem *>(model->item(index.row(), index.column())) : nullptr;
    if (!bar) {
        selectedItems.clear();
        Q_EMIT view->showNewEventPopupSignal();
        return;
    }
    const TimelineItem *row = bar->parent();
    if (!row || !row->calendar()) {
        return;
    }
    // Copies: the host's handler may rebuild the chart.
    const Aurex::CollectionCalendar::Ptr calendar = row->calendar();
    const Aurex::Item item = bar->incidence();
    const Chronex::Incidence::Ptr incidence = Aurex::CalendarUtils::incidence(item);
    const QDate date =
        incidence && incidence->dtStart().isValid() ? incidence->dtStart().toLocalTime().date() : QDate();
    selectedItems = {item};
    Q_EMIT view->showIncidencePopupSignal(calendar, item, date);
}

void TimelineViewPrivate::itemChanged(QStandardItem *changed)
{
    if (changingBars) {
        return;
    }
    auto *bar = dynamic_cast<TimelineSubItem *>(changed);
    if (!bar) {
        return;
    }
    TimelineItem *row = bar->parent();
    const Aurex::Item item = bar->incidence();
    const Chronex::Incidence::Ptr incidence = Aurex::CalendarUtils::incidence(item);
    if (!row || !incidence) {
        return;
    }
    const bool allDay = incidence->allDay();
    QDateTime newStart = bar->startTime().toLocalTime();
    const QDateTime newEnd = bar->endTime().toLocalTime();
    if (!newStart.isValid() || !newEnd.isValid()) {
        restoreBar(bar);
        return;
    }
    if (allDay) {
        newStart = newStart.date().startOfDay();
    }
    const QDateTime placed = bar->originalStart();
    const qint64 length = bar->startTime().secsTo(bar->endTime());

    // The new times on a copy: the shared incidence changes only when the
    // store has the change.
    const Chronex::Incidence::Ptr copy = incidence->clone();
    const QDateTime oldStart = incidence->dtStart();
    QDateTime start;
    QDateTime end;
    if (allDay) {
        // Whole days, also across a change of daylight-saving time.
        const qint64 days = length / 86400;
        start = oldStart.addDays(placed.date().daysTo(newStart.date()));
        end = start.addDays(std::max<qint64>(days, 1) - 1);
    } else {
        start = oldStart.addSecs(placed.secsTo(newStart));
        end = start.addSecs(std::max<qint64>(length, 0));
    }
    const QDateTime oldEnd = incidence->dateTime(Chronex::Incidence::RoleEnd);
    if (start == oldStart && end == oldEnd) {
        restoreBar(bar);
        return;
    }
    copy->setDtStart(start);
    if (auto event = copy.dynamicCast<Chronex::Event>()) {
        if (event->hasDuration()) {
            event->setDuration(allDay ? Chronex::Duration(int(start.daysTo(end)) + 1, Chronex::Duration::Days)
                                      : Chronex::Duration(start, end));
        } else {
            event->setDtEnd(allDay ? end : inZoneOf(end, oldEnd.isValid() ? oldEnd : oldStart));
        }
    }

    Aurex::IncidenceChanger *changer = view->changer();
    if (!changer) {
        qCWarning(calendarViewLog) << "Timeline: no incidence changer, the move is not written";
        restoreBar(bar);
        return;
    }
    Aurex::Item written = item;
    written.setPayload(copy);
    const QPointer<TimelineItem> rowGuard(row);
    if (changer->modifyIncidence(written, incidence, view) < 0) {
        qCWarning(calendarViewLog) << "Timeline: the move was refused:" << changer->lastErrorString();
        if (rowGuard) {
            // The bar is found again: a refused write may have come with a
            // rebuild of the row.
            for (TimelineSubItem *sibling : rowGuard->subItems(item)) {
                restoreBar(sibling);
            }
        }
        return;
    }
    // The item's bars follow the written version; placed on the next turn,
    // as the bar that reported this change must outlive its report.
    QMetaObject::invokeMethod(
        this,
        [this, rowGuard, written] {
            if (!rowGuard || !rows.values().contains(rowGuard.data())) {
                return;
            }
            const QScopedValueRollback<bool> guard(changingBars, true);
            const QList<TimelineSubItem *> bars = rowGuard->subItems(written);
            if (bars.isEmpty()) {
                return;
            }
            rowGuard->removeIncidence(written);
            const Aurex::CollectionCalendar::Ptr calendar = rowGuard->calendar();
            const Chronex::Incidence::Ptr incidence = written.payload();
            if (incidence->recurs()) {
                insertOccurrences(calendar, rowGuard, incidence, written);
            } else if (incidence->dtStart().toLocalTime().date() <= endDate
                       && incidence->dateTime(Chronex::Incidence::RoleEnd).toLocalTime().date() >= startDate) {
                rowGuard->insertIncidence(written);
            }
        },
        Qt::QueuedConnection);
}

} // namespace Orvane
