/*
 * Keeps the all-day row and the timed grid in step with the calendars. Calendar reports come in
 * through the three observer methods, which either show a single incidence or take a whole series
 * off and put it back through reevaluateIncidence. insertIncidence turns one occurrence into
 * columns and rows, and records per column which rows are taken in mMinY and mMaxY. Columns are
 * offsets from the first entry of mShownDates, so nothing is placed while that list is empty. The
 * last methods align the all-day row and the headers with the timed grid.
 */
#include "agendaview_p.h"

#include "agenda.h"
#include "agendaheader.h"
#include "agendascrollarea.h"
#include "agendaviewrules.h"
#include "systemzone.h"
#include "timelabelszone.h"

#include "orvane_debug.h"

#include "talclock.h"

#include <QLayout>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QTimeZone>

#include <algorithm>

namespace Orvane {

// Only the calendar collection exists after construction. The grids, headers and scroll area start
// as null and are used unchecked by the observer methods, so the view must create them before a
// calendar can report a change.
AgendaViewPrivate::AgendaViewPrivate(AgendaView *parent, bool isInteractive, bool isSideBySide)
    : q(parent)
    , mIsSideBySide(isSideBySide)
    , mInteractive(isInteractive)
    , mViewCalendar(MultiViewCalendar::Ptr::create(parent))
{
}

AgendaViewPrivate::~AgendaViewPrivate() = default;

// The new flag is added to the changes already pending, so none is lost. updateView runs from the
// event loop, after the caller has finished its own work.
void AgendaViewPrivate::scheduleFullRefill()
{
    mUpdateAllDayAgenda = true;
    mUpdateTimedAgenda = true;
    q->setChanges(q->changes() | EventView::IncidencesEditedFlag);
    QMetaObject::invokeMethod(q, &AgendaView::updateView, Qt::QueuedConnection);
}

// A coarse test by dates alone. With 10 to 14 June shown, an event ending on 8 June or starting on
// 16 June still passes, while one ending on 7 June or starting on 17 June does not.
bool AgendaViewPrivate::mightBeVisible(const Chronex::Incidence::Ptr &incidence) const
{
    if (!incidence || mShownDates.isEmpty()) {
        return false;
    }
    const auto todo = incidence.dynamicCast<Chronex::Todo>();
    // The stored dates of a series or an overdue to-do do not tell on which days it appears, so
    // both count as visible whatever they say.
    if ((todo && todo->isOverdue()) || incidence->recurs()) {
        return true;
    }
    const QDate first = mShownDates.first();
    const QDate last = mShownDates.last();
    // An end before the start is shown as no length at the start.
    const QDate end = std::max(incidence->dateTime(Chronex::Incidence::RoleEnd).date(), incidence->dtStart().date());
    if (end < first.addDays(-2)) {
        return false;
    }
    if (todo) {
        return todo->dtDue(true).date() <= last.addDays(2);
    }
    return incidence->dtStart().date() <= last.addDays(2);
}

namespace {

// How long an occurrence lasts on the local wall clock, which the rows
// show: two hours that cross the spring change end three wall-clock hours
// after they began, four that cross the autumn change end three after.
qint64 wallClockSeconds(const QDateTime &start, qint64 seconds)
{
    const QDateTime localStart = start.toLocalTime();
    const QDateTime localEnd = localStart.addSecs(seconds).toLocalTime();
    // Both local readings are relabelled as UTC, which has no clock changes, so the difference is
    // what the clock face shows. Two hours from 01:00 across the spring change end at 04:00 and
    // give 10800 seconds, not 7200.
    return QDateTime(localStart.date(), localStart.time(), Qt::UTC)
        .secsTo(QDateTime(localEnd.date(), localEnd.time(), Qt::UTC));
}

} // namespace

// The date and time of atTime are read as they stand, while the event's own times are converted to
// local time, so atTime must already be local.
void AgendaViewPrivate::insertIncidence(const Chronex::Incidence::Ptr &incidence, const QDateTime &recurrenceId,
                                        const QDateTime &atTime, bool createSelected)
{
    if (!incidence || mShownDates.isEmpty()) {
        return;
    }
    const int n = int(mShownDates.size());
    const QDate firstDate = mShownDates.first();
    const QDate date = atTime.date();
    // An occurrence that began before the first date is pulled into column 0. With 10 to 14 June
    // shown, 8 June gives -2 and becomes 0, while 15 June gives 5 and is dropped.
    const int column = int(std::max<qint64>(0, firstDate.daysTo(date)));
    if (column >= n) {
        return;
    }
    if (mMinY.size() < n) {
        mMinY.resize(n);
    }
    if (mMaxY.size() < n) {
        mMaxY.resize(n);
    }

    const auto event = incidence.dynamicCast<Chronex::Event>();
    const auto todo = incidence.dynamicCast<Chronex::Todo>();
    // Only events and to-dos have a place in the grids.
    int beginColumn = column;
    int endColumn = column;
    qint64 daySpan = 0;
    if (event) {
        QDateTime endDt = event->dtEnd().toLocalTime();
        // The end of a timed event is exclusive. Without the millisecond taken off, an event from
        // 22:00 to midnight would reach into the next day; with it, daySpan stays 0. An event of
        // no length is left alone, or it would end before it starts.
        if (!event->allDay() && endDt > event->dtStart()) {
            endDt = endDt.addMSecs(-1);
        }
        // An end before the start leaves the event on its first day.
        daySpan = std::max<qint64>(0, event->dtStart().toLocalTime().date().daysTo(endDt.date()));
        // beginColumn may go negative here, so that the end is counted from the real start: begun
        // two days before the first date with a daySpan of 3, the event gets columns -2 to 1.
        if (date < firstDate) {
            beginColumn = int(firstDate.daysTo(date));
        }
        endColumn = int(beginColumn + daySpan);
    } else if (!todo || !todo->hasDueDate()) {
        return;
    }

    // An overdue to-do goes to the all-day row up to today even if it has a due time, so this must
    // come before the timed placement.
    if (todo && todo->isOverdue() && date <= TalClock::today()) {
        mAllDayAgenda->insertAllDayItem(incidence, recurrenceId, column, column, createSelected);
        return;
    }
    if (incidence->allDay()) {
        mAllDayAgenda->insertAllDayItem(incidence, recurrenceId, beginColumn, endColumn, createSelected);
        return;
    }

    const int rows = mTimedAgenda->rows();
    if (event && daySpan > 0 && event->isMultiDay(Chronex::systemZone())) {
        const AgendaViewRules::RowSpan span = AgendaViewRules::multiDayEventRows(
            atTime.time(), wallClockSeconds(atTime, event->dtStart().secsTo(event->dtEnd())), rows);
        if (column == beginColumn || (beginColumn <= 0 && column == 0)) {
            mTimedAgenda->insertMultiItem(incidence, recurrenceId, beginColumn, endColumn, span.top, span.bottom,
                                          createSelected);
        }
        const int dayStart = mTimedAgenda->timeToRow(QTime(0, 0));
        const int dayEnd = mTimedAgenda->timeToRow(QTime(23, 59));
        // A negative beginColumn makes column 0 a later day of the event. With columns -2 to 0 it
        // is the last day, taken from midnight to span.bottom; with -2 to 2 it is a day in between
        // and taken whole.
        if (column == beginColumn) {
            mMaxY[column] = dayEnd;
            mMinY[column] = std::min(mMinY[column], span.top);
        } else if (column == endColumn) {
            mMinY[column] = dayStart;
            mMaxY[column] = std::max(mMaxY[column], span.bottom);
        } else {
            mMinY[column] = dayStart;
            mMaxY[column] = dayEnd;
        }
        return;
    }

    AgendaViewRules::RowSpan span;
    if (event) {
        span = AgendaViewRules::eventRows(atTime.time(),
                                          wallClockSeconds(atTime, event->dtStart().secsTo(event->dtEnd())), rows);
    } else {
        const QDateTime firstDue = todo->dtDue(true);
        QTime due;
        if (todo->recurs()) {
            // The due time is joined to this occurrence's date in the to-do's own zone before
            // conversion, so the offset of that date applies. Due at 09:00 in a zone one hour
            // ahead of UTC in winter and two in summer, it shows on a UTC desktop at 08:00, then
            // 07:00.
            due = QDateTime(date, firstDue.time(), firstDue.timeZone()).toLocalTime().time();
        } else {
            due = firstDue.toLocalTime().time();
        }
        span = AgendaViewRules::todoRows(due, !todo->recurs(), rows);
    }
    mTimedAgenda->insertItem(incidence, recurrenceId, column, span.top, span.bottom, 1, 1, createSelected);
    // The range only widens: rows 18 to 21 joined by an item on 16 to 19 become 16 to 21.
    mMinY[column] = std::min(mMinY[column], span.top);
    mMaxY[column] = std::max(mMaxY[column], span.bottom);
}

void AgendaViewPrivate::reevaluateIncidence(const Chronex::Incidence::Ptr &incidence)
{
    // Tested before anything is removed, so an incidence the calendars do not know leaves the
    // grids as they are.
    if (!incidence || !mViewCalendar->contains(incidence)) {
        qCWarning(calendarViewLog) << "invalid incidence or item not found." << incidence.data();
        return;
    }
    q->removeIncidence(incidence);
    // A series may put many occurrences into the grids at once.
    mAllDayAgenda->beginFill();
    mTimedAgenda->beginFill();
    // The result is ignored because the removal alone can change the scroll boundaries and the
    // indicators, which are refreshed in either case.
    q->displayIncidence(incidence, false);
    mTimedAgenda->endFill();
    mAllDayAgenda->endFill();
    mTimedAgenda->checkScrollBoundaries();
    q->updateEventIndicators();
}

void AgendaViewPrivate::calendarIncidenceAdded(const Chronex::Incidence::Ptr &incidence, Chronex::Calendar *)
{
    // The timer has the view as its context, so the call is dropped if the view goes first, and
    // the captured pointer keeps the incidence alive until then.
    if (incidence && !mViewCalendar->contains(incidence)) {
        // A storage calendar may report an addition before it can name the
        // stored item; by the next turn of the event loop it can.
        QTimer::singleShot(0, q, [this, incidence] { incidenceAdded(incidence); });
        return;
    }
    incidenceAdded(incidence);
}

void AgendaViewPrivate::incidenceAdded(const Chronex::Incidence::Ptr &incidence)
{
    if (!incidence || !mViewCalendar->contains(incidence)) {
        qCCritical(calendarViewLog) << "AgendaViewPrivate::calendarIncidenceAdded() Invalid incidence or item:"
                                    << incidence.data();
        return;
    }
    if (incidence->hasRecurrenceId()) {
        const QSharedPointer<Chronex::Calendar> calendar = q->calendar2(incidence);
        if (!calendar) {
            return;
        }
        // An exception shares its uid with the series and replaces one occurrence, which may
        // already be on the grid. Redoing the whole series keeps the two from standing side by
        // side.
        if (const Chronex::Incidence::Ptr main = calendar->incidence(incidence->uid())) {
            reevaluateIncidence(main);
        } else if (q->displayIncidence(incidence, false)) {
            mTimedAgenda->checkScrollBoundaries();
            q->scheduleUpdateEventIndicators();
        }
        return;
    }
    if (incidence->recurs()) {
        reevaluateIncidence(incidence);
        return;
    }
    if (q->displayIncidence(incidence, false)) {
        mTimedAgenda->checkScrollBoundaries();
        q->scheduleUpdateEventIndicators();
    }
}

void AgendaViewPrivate::calendarIncidenceChanged(const Chronex::Incidence::Ptr &incidence, Chronex::Calendar *)
{
    if (!incidence || incidence->uid().isEmpty()) {
        qCCritical(calendarViewLog) << "AgendaView::calendarIncidenceChanged() Invalid incidence or empty UID. "
                                    << incidence.data();
        return;
    }
    const QString uid = incidence->uid();
    // Looked up by uid, so items of the series are found for a changed exception too.
    if (mAllDayAgenda->agendaItems(uid).isEmpty() && mTimedAgenda->agendaItems(uid).isEmpty()) {
        // Not on the grids, but it may have moved into the shown dates: the
        // refill would show it there, so show it now. One that stays out of
        // view places nothing.
        if (!mViewCalendar->contains(incidence)) {
            return;
        }
        Chronex::Incidence::Ptr shown = incidence;
        if (incidence->hasRecurrenceId()) {
            if (const QSharedPointer<Chronex::Calendar> calendar = q->calendar2(incidence)) {
                if (const Chronex::Incidence::Ptr main = calendar->incidence(uid)) {
                    shown = main;
                }
            }
        }
        if (q->displayIncidence(shown, false) || shown->recurs()) {
            mTimedAgenda->checkScrollBoundaries();
            q->scheduleUpdateEventIndicators();
        }
        return;
    }
    if (incidence->hasRecurrenceId() && mViewCalendar->contains(incidence)) {
        const QSharedPointer<Chronex::Calendar> calendar = q->calendar2(incidence);
        if (!calendar) {
            return;
        }
        const Chronex::Incidence::Ptr main = calendar->incidence(uid);
        // Removal takes the items of the series along with its exceptions, so the series has to be
        // put back, not just the exception.
        reevaluateIncidence(main ? main : incidence);
        return;
    }
    reevaluateIncidence(incidence);
}

void AgendaViewPrivate::calendarIncidenceDeleted(const Chronex::Incidence::Ptr &incidence, Chronex::Calendar *)
{
    if (!incidence || incidence->uid().isEmpty()) {
        qCWarning(calendarViewLog) << "invalid incidence or empty uid: " << incidence.data();
        return;
    }
    // Done before any lookup, since the calendar may no longer hold the incidence.
    q->removeIncidence(incidence);
    // The uid is asked for rather than the incidence, because the series can still be there when
    // the exception is gone.
    if (incidence->hasRecurrenceId() && mViewCalendar->contains(incidence->uid())) {
        // The series shows the occurrence the exception stood for again.
        if (const QSharedPointer<Chronex::Calendar> calendar = q->calendar2(incidence->uid())) {
            if (const Chronex::Incidence::Ptr main = calendar->incidence(incidence->uid())) {
                reevaluateIncidence(main);
            }
        }
        return;
    }
    if (mightBeVisible(incidence)) {
        mTimedAgenda->checkScrollBoundaries();
        q->scheduleUpdateEventIndicators();
    }
}

void AgendaViewPrivate::updateAllDayRightSpacer()
{
    if (!mAllDayRightSpacer) {
        return;
    }
    int width = 0;
    const QScrollBar *bar = mTimedAgenda->verticalScrollBar();
    // isVisibleTo also gives the right answer while the view itself is not yet on screen, when
    // isVisible would be false.
    if (bar && bar->isVisibleTo(mTimedScrollArea)) {
        width = bar->width();
        // In such styles the scroll bar lies outside the frame, so the frame width comes off: a
        // bar of 16 with a frame of 1 leaves 15.
        if (q->style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, mTimedScrollArea)) {
            width -= mTimedScrollArea->frameWidth();
        }
    }
    mAllDayRightSpacer->changeSize(std::max(0, width), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A changed spacer size takes effect only once its layout is invalidated.
    mAllDayFrame->layout()->invalidate();
}

void AgendaViewPrivate::updateHeaderMargins()
{
    // Only the bottom header makes room for the time labels on the right, so it has to be updated
    // whenever they are shown, hidden or resized.
    mTopDayLabelsFrame->updateMargins(true, false, 0);
    const bool rightVisible = mRightTimeLabelsZone->isVisibleTo(q);
    mBottomDayLabelsFrame->updateMargins(false, rightVisible, mRightTimeLabelsZone->width());
}

} // namespace Orvane
