// The agenda view above its grids: zooming the time scale and the number of
// days, incidences dropped on a grid, and items dragged out of it.

#include "agendaview.h"
#include "agendaview_p.h"

#include "agenda.h"
#include "agendainteractionrules.h"
#include "agendaviewrules.h"
#include "agendazoomanchor.h"
#include "timelabelszone.h"

#include "orvane_debug.h"
#include "prefs.h"

#include "briscodnd.h"
#include "calformat.h"
#include "incidencechanger.h"
#include "talcalprefs.h"

#include "talmodal.h"

#include <QDrag>
#include <QPointer>
#include <QScrollBar>

namespace Orvane {

namespace Rules = AgendaInteractionRules;

namespace {

// The preference keeps a duration as a time of day: 01:30 gives 3600 + 1800 = 5400 seconds. An
// invalid time gives 0, and seconds are not counted.
int defaultDurationSeconds()
{
    const QTime duration = Brisco::TalCalPrefs::instance()->defaultDuration();
    return duration.isValid() ? duration.hour() * 3600 + duration.minute() * 60 : 0;
}

} // namespace

// --- zoom ------------------------------------------------------------------------------

void AgendaView::zoomView(int delta, const QPoint &cell, Qt::Orientation orientation)
{
    // A positive delta zooms out and any other zooms in, in both directions. The row height has to
    // be read before the zoom, because the zoom call updates the grid at once.
    if (orientation == Qt::Vertical) {
        const double before = d->mTimedAgenda->gridSpacingY();
        if (delta > 0) {
            zoomOutVertically();
        } else {
            zoomInVertically();
        }
        const double after = d->mTimedAgenda->gridSpacingY();
        // The row under the pointer stays under it.
        if (QScrollBar *bar = d->mTimedAgenda->verticalScrollBar()) {
            // The bar moves by as much as the top of the pointed row did. Row 20 at a spacing of
            // 10 lies at 200; at a spacing of 12 it lies at 240, so the bar goes 40 further.
            bar->setValue(bar->value() + int(cell.y() * after) - int(cell.y() * before));
        }
        return;
    }

    QDate anchor;
    const QDate selected = d->mTimedAgenda->selectedIncidenceDate();
    // A selected incidence with a valid date wins over the pointer as the day to zoom around.
    if (d->mTimedAgenda->selectedIncidence() && selected.isValid()) {
        anchor = selected;
    } else {
        // A pointer outside the columns gives a null date instead of an index past the shown
        // dates.
        const QDate underPointer =
            cell.x() >= 0 && cell.x() < d->mShownDates.size() ? d->mShownDates.at(cell.x()) : QDate();
        anchor = AgendaZoomAnchor::anchorFor(underPointer);
    }
    if (delta > 0) {
        zoomOutHorizontally(anchor);
    } else {
        zoomInHorizontally(anchor);
    }
}

// The grid takes the new row height first, then the time labels follow. The flag has to be raised
// before updateView(), since a refill without pending changes returns early.
void AgendaViewPrivate::zoomChanged()
{
    mTimedAgenda->updateConfig();
    mTimedAgenda->checkScrollBoundaries();
    for (TimeLabelsZone *labels : {mTimeLabelsZone, mRightTimeLabelsZone}) {
        if (labels) {
            labels->updateAllColumns();
        }
    }
    q->setChanges(q->changes() | EventView::ZoomChangedFlag);
    q->updateView();
}

void AgendaViewPrivate::zoomVertically(bool zoomIn)
{
    // Side by side, the multi-agenda view sets the rows of all columns.
    if (!mIsSideBySide) {
        // No value means there is no further step in this direction, and then nothing is redrawn.
        // When side by side, this step is skipped but the view still refreshes, to take up the row
        // height set for all columns.
        const std::optional<int> hourSize = Rules::zoomedHourSize(q->preferences()->hourSize(), zoomIn);
        if (!hourSize) {
            return;
        }
        q->preferences()->setHourSize(*hourSize);
    }
    zoomChanged();
}

void AgendaView::zoomInVertically()
{
    d->zoomVertically(true);
}

void AgendaView::zoomOutVertically()
{
    d->zoomVertically(false);
}

// The given date comes first, then that of the selected incidence. A null result means there is no
// day to zoom around.
QDate AgendaViewPrivate::zoomAnchor(const QDate &date) const
{
    if (date.isValid()) {
        return date;
    }
    return mTimedAgenda->selectedIncidence() ? mTimedAgenda->selectedIncidenceDate() : QDate();
}

void AgendaView::zoomInHorizontally(const QDate &date)
{
    if (d->mShownDates.isEmpty()) {
        return;
    }
    const std::optional<Rules::DateSpan> span =
        Rules::zoomInHorizontally(d->mShownDates.first(), d->mShownDates.last(), d->zoomAnchor(date));
    // The view does not change its own dates here; it asks for a start and a count through the
    // signal, and without a span it asks for nothing.
    if (span) {
        Q_EMIT zoomViewHorizontally(span->start, span->count);
    }
}

void AgendaView::zoomOutHorizontally(const QDate &date)
{
    if (d->mShownDates.isEmpty()) {
        return;
    }
    const std::optional<Rules::DateSpan> span =
        Rules::zoomOutHorizontally(d->mShownDates.first(), d->mShownDates.last(), d->zoomAnchor(date));
    if (span) {
        Q_EMIT zoomViewHorizontally(span->start, span->count);
    } else {
        qCDebug(calendarViewLog) << "change to the month view?";
    }
}

// --- drops -------------------------------------------------------------------------------

void AgendaView::slotIncidencesDropped(const Chronex::Incidence::List &incidences, const QPoint &cell, bool allDay)
{
    const int rows = d->mTimedAgenda->rows();
    // The cell is checked against both dimensions before it is used as an index into the shown
    // dates and turned into a time.
    if (cell.x() < 0 || cell.y() < 0 || cell.x() >= d->mShownDates.size() || cell.y() >= rows) {
        return;
    }
    Aurex::IncidenceChanger *writer = changer();
    if (!writer) {
        qCWarning(calendarViewLog) << "Dropped incidences are not taken: no incidence changer";
        return;
    }
    // The row gives the start of its time slot: with 96 rows of 900 seconds, row 38 is 34200
    // seconds, or 09:30.
    const QDateTime dropTime(d->mShownDates.at(cell.x()), AgendaViewRules::rowToTime(cell.y(), rows));
    const int duration = defaultDurationSeconds();

    for (const Chronex::Incidence::Ptr &incidence : incidences) {
        if (!incidence) {
            continue;
        }
        const Aurex::Item item = d->mViewCalendar->item(incidence);
        if (!item.isValid()) {
            // From elsewhere: a new incidence of its own, in the calendar
            // the changer picks; the source keeps what it has.
            const Chronex::Incidence::Ptr created = incidence->clone();
            Rules::moveToDropTime(created, dropTime, allDay, duration);
            // The copy needs a uid of its own, or it would share the identity of the incidence it
            // was cloned from.
            created->setUid(Chronex::CalFormat::createUniqueId());
            writer->createIncidence(created, Aurex::Collection(), this);
            continue;
        }
        const Chronex::Incidence::Ptr stored = item.payload();
        // Dropping an incidence where it already starts, in the same grid, writes nothing.
        if (!stored || (stored->dtStart() == dropTime && stored->allDay() == allDay)) {
            continue;
        }
        // The stored object stays as it is until the store takes the change.
        const Chronex::Incidence::Ptr changed = stored->clone();
        Rules::moveToDropTime(changed, dropTime, allDay, duration);
        Aurex::Item modified = item;
        modified.setPayload(changed);
        // The unchanged object goes along as the state before the change, which is one more reason
        // why the move was made on a clone.
        writer->modifyIncidence(modified, stored, this);
    }
}

void AgendaView::slotUrlsDropped(const QList<QUrl> &urls, const QPoint &, bool)
{
    qCDebug(calendarViewLog) << "Dropped item links are not handled:" << urls;
}

// --- drags -------------------------------------------------------------------------------

void AgendaView::startDrag(const Chronex::Incidence::Ptr &incidence)
{
    // An incidence the view's calendar has no item for cannot be dragged.
    const Aurex::Item item = d->mViewCalendar->item(incidence);
    if (item.isValid()) {
        startDrag(item);
    }
}

void AgendaView::startDrag(const Aurex::Item &item)
{
    // The guarded pointer turns null if the drag object is destroyed while the drag runs, so it is
    // tested again before being scheduled for deletion.
    const QPointer<QDrag> drag = Brisco::createDrag(item, this);
    if (!drag) {
        return;
    }
    TalModal::execDrag(drag, Qt::MoveAction);
    if (drag) {
        drag->deleteLater();
    }
}

} // namespace Orvane
