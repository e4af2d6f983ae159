/*
 * Turns the calendars' incidences into items on the all-day and the timed grid, and keeps the
 * state that goes with them: shown dates, holiday flags and busy days. Changes are first recorded
 * as flags with setChanges(), then fillAgenda() empties the grids marked stale, hands their
 * incidences to displayIncidence() and resets the marks. showDates() takes this path for a new
 * date range, and showIncidences() works out a range and goes through showDates(). The shown dates
 * must be set before anything is placed, since columns, masks and occurrences are all derived from
 * them.
 */
#include "agendaview.h"
#include "agendaview_p.h"

#include "occurrenceplan.h"

#include "agenda.h"
#include "agendaheader.h"
#include "agendaheaderlayout.h"
#include "agendaitem.h"
#include "agendascrollarea.h"
#include "agendaviewrules.h"
#include "aurexviewcalendar.h"
#include "eventindicator.h"
#include "timelabels.h"
#include "timelabelszone.h"

#include "orvane_debug.h"
#include "prefs.h"

#include "briscoutils.h"
#include "calendarutils.h"
#include "collectioncalendar.h"
#include "entitytreemodel.h"
#include "incidencechanger.h"
#include "occurrenceiterator.h"
#include "talcalprefs.h"
#include "talclock.h"
#include "talconfig.h"
#include "talconfiggroup.h"
#include "tali18n.h"
#include "talsharedconfig.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>

#include <algorithm>

// How the agenda view fills its grids from its calendars.
namespace Orvane {

// --- change flags and refill ---------------------------------------------------

void AgendaView::setChanges(Changes changes)
{
    // Anything beyond added and edited incidences invalidates both grids.
    if (changes.toInt() > 7) {
        // These two marks outlive the change flags: fillAgenda() resets the flags before it places
        // anything, but still reads the marks during the fill and lowers them at its end.
        d->mUpdateAllDayAgenda = true;
        d->mUpdateTimedAgenda = true;
    }
    EventView::setChanges(changes);
}

// The forced pass refreshes the day labels even when no change is pending; the grids themselves
// are refilled only if setChanges() recorded something beforehand.
void AgendaView::updateView()
{
    fillAgenda(true);
}

void AgendaView::fillAgenda(bool force)
{
    // Every updateView() labels the days again, and every change of dates
    // queues one. Without decorations the labels can only have new texts,
    // a new today or new holidays, all of which the boxes there are take
    // in place: made anew, each box and label of a shown header would be
    // shown, polished and laid out again on every change of week.
    labelDays(force, true);
    if (changes() == 0) {
        return;
    }

    // Remembered by uid before the grids are emptied, so that the incidence selected until now can
    // be selected again when its new items are made.
    const QString selectedTimed = d->mTimedAgenda->lastSelectedItemUid();
    const QString selectedAllDay = d->mAllDayAgenda->lastSelectedItemUid();

    if (d->mUpdateAllDayAgenda) {
        d->mAllDayAgenda->clear();
    }
    if (d->mUpdateTimedAgenda) {
        d->mTimedAgenda->clear();
    }
    // displayIncidence() appends to this map, so entries of the previous fill have to go first or
    // they would pile up.
    d->mBusyDays.clear();

    // The column count of both grids and indicators, and the per-column minimum and maximum lists,
    // must match the shown dates before any item is inserted. For a change from 7 to 5 dates all
    // of them go to 5 here.
    if (changes().testFlag(DatesChangedFlag)) {
        const int n = int(d->mShownDates.size());
        d->mAllDayAgenda->changeColumns(n);
        d->mTimedAgenda->changeColumns(n);
        d->mMinY.resize(n);
        d->mMaxY.resize(n);
        d->mEventIndicatorTop->changeColumns(n);
        d->mEventIndicatorBottom->changeColumns(n);
        d->mEventIndicatorTop->update();
        d->mEventIndicatorBottom->update();
        createDayLabels(false);
        setHolidayMasks();
        d->mTimedAgenda->setDateList(d->mShownDates);
        d->mTimedAgenda->updateCurrentTimeLine();
    }

    // Passing no flags cannot raise the two update marks again, and it does not lower them either,
    // so the loop below still knows which grid to fill.
    setChanges(Changes());

    bool selectionFound = false;
    const Chronex::Incidence::List incidences = d->mViewCalendar->incidences();
    d->mAllDayAgenda->beginFill();
    d->mTimedAgenda->beginFill();
    for (const Chronex::Incidence::Ptr &incidence : incidences) {
        const QString uid = incidence->uid();
        // An incidence without a uid never counts as selected; otherwise it would match an empty
        // remembered uid.
        const bool wasSelected = !uid.isEmpty() && (uid == selectedTimed || uid == selectedAllDay);
        selectionFound = selectionFound || wasSelected;
        const bool allDay = incidence->allDay();
        // A grid that was not emptied above is skipped here, since its items are still in place
        // and would be inserted a second time. The search for the old selection covers the
        // incidences of both grids regardless.
        if ((allDay && d->mUpdateAllDayAgenda) || (!allDay && d->mUpdateTimedAgenda)) {
            displayIncidence(incidence, wasSelected);
        }
    }
    d->mTimedAgenda->endFill();
    d->mAllDayAgenda->endFill();

    d->mTimedAgenda->checkScrollBoundaries();
    updateEventIndicators();

    d->mTimeSpanBegin.setDate(QDate());
    d->mTimeSpanEnd.setDate(QDate());
    d->mTimeSpanInAllDay = false;
    d->mUpdateAllDayAgenda = false;
    d->mUpdateTimedAgenda = false;

    // The incidence selected before is no longer in the calendar, or there was none, so listeners
    // are told with an empty item and a null date.
    if (!selectionFound) {
        Q_EMIT incidenceSelected(Aurex::Item(), QDate());
    }
}

// --- dates ---------------------------------------------------------------------

void AgendaView::showDates(const QDate &start, const QDate &end, const QDate &)
{
    // The same range again is no change: no flag is raised and the grids keep their items.
    if (!d->mShownDates.isEmpty() && d->mShownDates.first() == start && d->mShownDates.last() == end) {
        return;
    }
    if (!AgendaViewRules::isValidDateRange(start, end)) {
        qCWarning(calendarViewLog) << "got bizarre parameters: " << start << end << " - aborting here";
        return;
    }
    d->mShownDates = AgendaViewRules::dateList(start, end, TalClock::today());
    // The flag is added to those already pending, so earlier changes are not lost. It must be set
    // before the fill, which otherwise would leave the columns at the old dates.
    setChanges(changes() | DatesChangedFlag);
    fillAgenda(false);
    d->mTimeLabelsZone->update();
    d->mRightTimeLabelsZone->update();
}

QDate AgendaView::startDate() const
{
    return d->mShownDates.isEmpty() ? QDate() : d->mShownDates.first();
}

QDate AgendaView::endDate() const
{
    return d->mShownDates.isEmpty() ? QDate() : d->mShownDates.last();
}

int AgendaView::currentDateCount() const
{
    return int(d->mShownDates.size());
}

// Finds the earliest start and the latest end among the items, shows as much of that span as the
// current number of dates allows, and selects the item that starts first.
void AgendaView::showIncidences(const Aurex::Item::List &incidenceList, const QDate &)
{
    // Items that carry no incidence cannot be shown; the first one that
    // does leads.
    Aurex::Item first;
    Chronex::Incidence::Ptr firstIncidence;
    for (const Aurex::Item &item : incidenceList) {
        if ((firstIncidence = Aurex::CalendarUtils::incidence(item))) {
            first = item;
            break;
        }
    }
    if (!firstIncidence) {
        qCDebug(calendarViewLog) << "showIncidences: nothing to show";
        return;
    }

    QDateTime start = firstIncidence->dtStart().toLocalTime();
    QDateTime end = firstIncidence->dateTime(Chronex::Incidence::RoleEnd).toLocalTime();
    Aurex::Item toSelect = first;
    for (const Aurex::Item &item : incidenceList) {
        const Chronex::Incidence::Ptr incidence = Aurex::CalendarUtils::incidence(item);
        if (!incidence) {
            continue;
        }
        if (const Aurex::CollectionCalendar::Ptr calendar =
                d->mViewCalendar->calendarForCollection(item.storageCollectionId())) {
            // The incidence is to be seen even when the calendar's filter
            // hides it.
            if (Chronex::CalFilter *filter = calendar->filter(); filter && !filter->filterIncidence(incidence)) {
                calendar->setFilter(nullptr);
            }
        }
        const QDateTime itemStart = incidence->dtStart().toLocalTime();
        // On equal starts the item that comes first in the list stays the one to select. Invalid
        // starts are passed over, and a valid one replaces an invalid start taken from the leading
        // item.
        if (itemStart.isValid() && (!start.isValid() || itemStart < start)) {
            toSelect = item;
            start = itemStart;
        }
        const QDateTime itemEnd = incidence->dateTime(Chronex::Incidence::RoleEnd).toLocalTime();
        if (itemEnd.isValid() && (!end.isValid() || itemEnd > end)) {
            end = itemEnd;
        }
    }
    // One valid end of the span stands in for the other, so an incidence with just a start or just
    // an end is shown on that single day.
    if (!start.isValid()) {
        start = end;
    }
    if (!start.isValid()) {
        qCDebug(calendarViewLog) << "showIncidences: the incidences have no dates";
        return;
    }
    if (!end.isValid()) {
        end = start;
    }

    // Both dates are read in one time zone, since the same instant can fall on different dates in
    // two zones.
    end = end.toTimeZone(start.timeZone());
    const qint64 days = start.date().daysTo(end.date());
    // The difference is one less than the number of dates. With 7 shown dates, Monday to Wednesday
    // gives 2 and the view shrinks to those three dates; a difference of 9 is cut to the start and
    // the six days after it.
    if (days < currentDateCount()) {
        showDates(start.date(), end.date(), QDate());
    } else {
        showDates(start.date(), start.date().addDays(currentDateCount() - 1), QDate());
    }
    // Selecting comes after showDates(), because a change of range clears and refills the grid.
    d->mTimedAgenda->selectItem(toSelect);
}

// --- holidays and busy days ------------------------------------------------------

void AgendaView::setHolidayMasks()
{
    if (d->mShownDates.isEmpty() || !d->mShownDates.first().isValid()) {
        return;
    }
    const int n = int(d->mShownDates.size());
    const QDate dayBefore = d->mShownDates.first().addDays(-1);
    const QList<QDate> workDays = Brisco::workDays(dayBefore, d->mShownDates.last());
    // One slot more than there are shown dates: the last holds the day before the first date. For
    // a week from Monday to Sunday, slots 0 to 6 are those days and slot 7 is the Sunday before,
    // which is why the work days are asked for from one day earlier.
    d->mHolidayFlags.resize(n + 1);
    for (int i = 0; i < n; ++i) {
        d->mHolidayFlags[i] = !workDays.contains(d->mShownDates.at(i));
    }
    d->mHolidayFlags[n] = !workDays.contains(dayBefore);
    d->mAllDayAgenda->setHolidayMask(&d->mHolidayFlags);
    d->mTimedAgenda->setHolidayMask(&d->mHolidayFlags);
}

const QList<bool> &AgendaView::holidayMask() const
{
    return d->mHolidayFlags;
}

// One entry for each shown date, without the extra slot that holidayMask() has at its end. An
// empty list means there are no valid dates.
QList<bool> AgendaView::busyDayMask() const
{
    QList<bool> mask;
    if (d->mShownDates.isEmpty() || !d->mShownDates.first().isValid()) {
        return mask;
    }
    mask.reserve(d->mShownDates.size());
    for (const QDate &date : std::as_const(d->mShownDates)) {
        // value() is used because a lookup with the index operator would add an empty list for
        // each date asked about.
        mask.append(!d->mBusyDays.value(date).isEmpty());
    }
    return mask;
}

// --- displaying incidences -------------------------------------------------------

bool AgendaView::displayIncidence(const Chronex::Incidence::Ptr &incidence, bool createSelected)
{
    if (!incidence || d->mShownDates.isEmpty()) {
        return false;
    }
    const QSharedPointer<Chronex::Calendar> calendar = calendar2(incidence);
    if (!calendar) {
        return false;
    }
    const auto todo = incidence.dynamicCast<Chronex::Todo>();
    const auto event = incidence.dynamicCast<Chronex::Event>();
    if ((todo && !preferences()->showTodosAgendaView()) || !d->mightBeVisible(incidence)) {
        return false;
    }

    // The plan is limited to the shown dates and caps how many occurrences one incidence may
    // contribute, so a long series cannot flood the grids. What was left out by the caps is logged
    // below.
    const OccurrencePlan plan =
        OccurrencePlan::make(*calendar, incidence, d->mShownDates.first(), d->mShownDates.last(), TalClock::today(),
                             {AgendaViewRules::MaxOccurrencesReachingIn, AgendaViewRules::MaxOverdueOccurrencesPerDay});
    if (plan.droppedReachingIn > 0) {
        qCWarning(calendarViewLog) << "AgendaView: not showing" << plan.droppedReachingIn
                                   << "earlier occurrences that still last into the shown dates of" << incidence->uid();
    }
    if (plan.droppedOverdue > 0) {
        qCWarning(calendarViewLog) << "AgendaView: not showing" << plan.droppedOverdue
                                   << "further overdue occurrences on their days of" << incidence->uid();
    }

    const bool colorBusyDays = preferences()->colorAgendaBusyDays();
    for (const PlannedOccurrence &o : plan.occurrences) {
        // The occurrence's own incidence is asked, not the series', since an exception may differ
        // in whether it fills the day.
        if (colorBusyDays && makesWholeDayBusy(o.incidence)) {
            if (const auto busyEvent = o.incidence.dynamicCast<Chronex::Event>()) {
                d->mBusyDays[o.start.date()].append(busyEvent);
            }
        }
        d->insertIncidence(o.incidence, o.recurrenceId, o.start, createSelected);
    }

    const bool busy = colorBusyDays && makesWholeDayBusy(incidence);
    // The loop above marked only the day an occurrence starts on. A multi-day event also marks its
    // other shown days: from Monday to Thursday in a view that begins on Wednesday, it marks
    // Wednesday and Thursday.
    if (busy && event && event->isMultiDay()) {
        // Dates before the first shown one are never asked for.
        const QDate lastShown = d->mShownDates.last();
        QDate date = std::max(event->dtStart().date(), d->mShownDates.first());
        const QDate lastBusy = std::min(event->dtEnd().date(), lastShown);
        for (; date.isValid() && date <= lastBusy; date = date.addDays(1)) {
            d->mBusyDays[date].append(event);
        }
    }

    return plan.hasSinglePlace();
}

void AgendaView::removeIncidence(const Chronex::Incidence::Ptr &incidence)
{
    if (!incidence) {
        return;
    }
    // Both grids are asked, whatever the incidence says now, because it may have been switched
    // between all-day and timed since its items were made.
    d->mAllDayAgenda->removeIncidence(incidence);
    d->mTimedAgenda->removeIncidence(incidence);

    // An exception has no exceptions of its own, so the rest concerns just a series or a single
    // incidence.
    if (incidence->hasRecurrenceId()) {
        return;
    }
    // The exceptions of a series go with it. They are found among the
    // grids' items as well, since a deleted series' exceptions may have
    // left the calendar before the view hears of it.
    Chronex::Incidence::List exceptions;
    if (d->mViewCalendar->contains(incidence->uid())) {
        if (const QSharedPointer<Chronex::Calendar> calendar = calendar2(incidence->uid())) {
            exceptions = calendar->instances(incidence);
        }
    }
    for (Agenda *grid : {d->mAllDayAgenda, d->mTimedAgenda}) {
        const AgendaItem::List items = grid->agendaItems(incidence->uid());
        for (const AgendaItem::QPtr &item : items) {
            if (item && item->incidence() && item->incidence()->hasRecurrenceId()) {
                exceptions.append(item->incidence());
            }
        }
    }
    // Removal waits until all exceptions are collected, so the grids do not change while their
    // items are gone through. Each exception's own all-day state picks its grid, as it can differ
    // from that of the series.
    for (const Chronex::Incidence::Ptr &exception : std::as_const(exceptions)) {
        if (exception->allDay()) {
            d->mAllDayAgenda->removeIncidence(exception);
        } else {
            d->mTimedAgenda->removeIncidence(exception);
        }
    }
}

} // namespace Orvane
