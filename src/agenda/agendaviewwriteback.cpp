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

// How the agenda view writes a moved or resized item back to the store.
namespace Orvane {

// --- writing moved items back ----------------------------------------------------

bool AgendaView::updateEventDates(AgendaItem *item, bool addIncidence, Aurex::Collection::Id collectionId)
{
    if (!item) {
        return false;
    }
    qCDebug(calendarViewLog) << item->label() << "; item->cellXLeft(): " << item->cellXLeft()
                             << "; item->cellYTop(): " << item->cellYTop()
                             << "; item->lastMultiItem(): " << item->lastMultiItem().data()
                             << "; item->itemPos(): " << item->itemPos()
                             << "; item->itemCount(): " << item->itemCount();

    const Chronex::Incidence::Ptr incidence = item->incidence();
    const Aurex::Item storedItem = d->mViewCalendar->item(incidence);
    if (!(storedItem.isValid() || addIncidence) || !incidence || !changer()) {
        qCWarning(calendarViewLog) << "changer is " << changer() << " and incidence is " << incidence.data();
        // The item was moved on screen only: show what is stored.
        d->scheduleFullRefill();
        return false;
    }

    // Where the chain of day parts this item heads begins and ends. Whether
    // it reaches the incidence's first and last day is told by the parts
    // that stood at its ends when the move began: parts the move added or
    // dropped at midnight carry numbers that no longer fit the chain.
    const AgendaItem::QPtr lastPart = item->lastMultiItem();
    const AgendaItem *tail = lastPart ? lastPart.data() : item;
    const AgendaItem *firstAtStart = item;
    const AgendaItem *lastAtStart = tail;
    if (const MultiItemInfo *saved = item->moveInfo(); saved && saved->mFirstMultiItem) {
        firstAtStart = saved->mFirstMultiItem.data();
    }
    if (const MultiItemInfo *saved = tail->moveInfo(); saved && saved->mLastMultiItem) {
        lastAtStart = saved->mLastMultiItem.data();
    }
    const AgendaViewRules::ChainPart head{item->cellXLeft(), item->cellYTop(), item->cellYBottom(),
                                          firstAtStart->itemPos(), firstAtStart->itemCount()};
    const AgendaViewRules::ChainPart tailPart{tail->cellXLeft(), tail->cellYTop(), tail->cellYBottom(),
                                              lastAtStart->itemPos(), lastAtStart->itemCount()};

    // Columns count from the first shown date, also a part moved in front
    // of it or past the last one.
    qint64 dayOffset = 0;
    if (!d->mShownDates.isEmpty()) {
        const QDate newDate = d->mShownDates.first().addDays(item->cellXLeft());
        dayOffset = item->occurrenceDate().daysTo(newDate) - (incidence->allDay() ? 0 : head.pos - 1);
    }

    const int rows = d->mTimedAgenda->rows();
    QTime startTime;
    QTime endTime;
    qint64 daysLength = 0;
    if (incidence->allDay()) {
        daysLength = item->cellXRight() - item->cellXLeft();
    } else {
        const AgendaViewRules::ChainTimes times = AgendaViewRules::chainTimes(head, tailPart, rows);
        startTime = times.keepsStart ? incidence->dtStart().time() : times.start;
        endTime = times.keepsEnd ? incidence->dateTime(Chronex::Incidence::RoleEnd).time() : times.end;
        daysLength = times.days;
    }

    QDateTime newStart;
    if (const auto event = incidence.dynamicCast<Chronex::Event>()) {
        const QDateTime oldStart = event->dtStart().toLocalTime();
        const QDateTime oldEnd = event->dtEnd().toLocalTime();
        newStart = oldStart.addDays(dayOffset);
        if (!event->allDay()) {
            newStart.setTime(startTime);
        }
        QDateTime newEnd = newStart.addDays(daysLength);
        if (!event->allDay()) {
            newEnd.setTime(endTime);
        }
        if (oldStart == newStart && oldEnd == newEnd) {
            QTimer::singleShot(0, this, &AgendaView::updateView);
            return false;
        }
        event->setDtEnd(AgendaViewRules::toTimeSpecOf(newEnd, event->dtEnd()));
        event->setDtStart(AgendaViewRules::toTimeSpecOf(newStart, event->dtStart()));
    } else if (const auto todo = incidence.dynamicCast<Chronex::Todo>()) {
        const QDateTime oldDue = todo->dtDue(true).toLocalTime();
        QDateTime newDue;
        if (todo->allDay()) {
            newDue = QDateTime(oldDue.date().addDays(dayOffset), QTime(0, 0));
        } else if (!todo->recurs() && oldDue.time() == QTime(0, 0)) {
            // Shown at the end of the day before its due date: the bottom of
            // that day stands for the next midnight.
            newDue = endTime == QTime(23, 59, 59) ? QDateTime(oldDue.date().addDays(dayOffset), QTime(0, 0))
                                                  : QDateTime(oldDue.date().addDays(dayOffset - 1), endTime);
        } else {
            newDue = QDateTime(oldDue.date().addDays(dayOffset), endTime);
        }
        if (newDue == oldDue) {
            QMetaObject::invokeMethod(this, &AgendaView::updateView, Qt::QueuedConnection);
            return false;
        }
        const qint64 diff = oldDue.secsTo(newDue);
        newStart = todo->dtStart(true).addSecs(diff);
        if (todo->hasStartDate()) {
            todo->setDtStart(AgendaViewRules::toTimeSpecOf(newStart, todo->dtStart(true)));
        }
        if (todo->recurs()) {
            todo->setDtRecurrence(todo->dtRecurrence().addSecs(diff));
        }
        todo->setDtDue(AgendaViewRules::toTimeSpecOf(newDue, todo->dtDue(true)), true);
        if (!newStart.isValid()) {
            newStart = newDue;
        }
    } else {
        return false;
    }

    if (!incidence->hasRecurrenceId()) {
        item->setOccurrenceDateTime(newStart);
    }

    int result = -1;
    if (addIncidence) {
        const Aurex::Collection collection = Aurex::EntityTreeModel::updatedCollection(model(), collectionId);
        result = changer()->createIncidence(incidence, collection, this);
    } else {
        const Chronex::Incidence::Ptr old = storedItem.payload();
        Aurex::Item changed = storedItem;
        changed.setPayload(incidence);
        result = changer()->modifyIncidence(changed, old, this);
    }

    if (result == -1) {
        // The store keeps what it had; the grids must show that again,
        // not the refused times.
        d->scheduleFullRefill();
        return false;
    }
    if (incidence->recurs() || incidence->hasRecurrenceId()) {
        QMetaObject::invokeMethod(this, &AgendaView::updateView, Qt::QueuedConnection);
    }
    return true;
}

} // namespace Orvane
