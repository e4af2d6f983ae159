/*
 * Answers calendar lookups by walking a list of shared pointers to member calendars. contains()
 * and the name, colour and icon getters go through findCalendar(), so they agree on the member
 * that speaks, while incidences(), calendarForCollection() and item() walk the list on their own.
 * The order of the addCalendar() calls therefore decides the result when two members hold the same
 * incidence. Nothing is cached, so adding or removing a member takes effect on the next call.
 */
#include "multiviewcalendar.h"

#include "aurexviewcalendar.h"

#include "eventview.h"

#include "calendar.h"
#include "collection.h"
#include "collectioncalendar.h"
#include "item.h"

namespace Orvane {

MultiViewCalendar::MultiViewCalendar(EventView *view)
    : mView(view)
{
}

MultiViewCalendar::~MultiViewCalendar() = default;

EventView *MultiViewCalendar::view() const
{
    // Turns null once the view is destroyed, because mView is a QPointer, so a caller must test it
    // even if a view was passed in.
    return mView;
}

ViewCalendar::Ptr MultiViewCalendar::findCalendar(const Chronex::Incidence::Ptr &incidence) const
{
    for (const ViewCalendar::Ptr &member : mMultiCalendars) {
        if (member->contains(incidence)) {
            return member;
        }
    }
    return {};
}

ViewCalendar::Ptr MultiViewCalendar::findCalendar(const QString &identifier) const
{
    for (const ViewCalendar::Ptr &member : mMultiCalendars) {
        if (member->contains(identifier)) {
            return member;
        }
    }
    return {};
}

bool MultiViewCalendar::contains(const Chronex::Incidence::Ptr &incidence) const
{
    return !findCalendar(incidence).isNull();
}

bool MultiViewCalendar::contains(const QString &identifier) const
{
    return !findCalendar(identifier).isNull();
}

QString MultiViewCalendar::displayName(const Chronex::Incidence::Ptr &incidence) const
{
    const ViewCalendar::Ptr member = findCalendar(incidence);
    return member ? member->displayName(incidence) : QString();
}

QColor MultiViewCalendar::resourceColor(const Chronex::Incidence::Ptr &incidence) const
{
    const ViewCalendar::Ptr member = findCalendar(incidence);
    return member ? member->resourceColor(incidence) : QColor();
}

QString MultiViewCalendar::iconForIncidence(const Chronex::Incidence::Ptr &incidence) const
{
    const ViewCalendar::Ptr member = findCalendar(incidence);
    return member ? member->iconForIncidence(incidence) : QString();
}

QSharedPointer<Chronex::Calendar> MultiViewCalendar::calendar() const
{
    return {};
}

Chronex::Incidence::List MultiViewCalendar::incidences() const
{
    Chronex::Incidence::List all;
    for (const ViewCalendar::Ptr &member : mMultiCalendars) {
        // A member may have no calendar to offer; a nested composite, whose calendar() is null,
        // adds nothing here. An incidence held by two members is listed twice.
        if (const QSharedPointer<Chronex::Calendar> cal = member->calendar()) {
            all += cal->incidences();
        }
    }
    return all;
}

int MultiViewCalendar::calendarCount() const
{
    return int(mMultiCalendars.size());
}

QList<ViewCalendar::Ptr> MultiViewCalendar::calendars() const
{
    return mMultiCalendars;
}

QSharedPointer<Aurex::CollectionCalendar>
MultiViewCalendar::calendarForCollection(const Aurex::Collection &collection) const
{
    return calendarForCollection(collection.id());
}

QSharedPointer<Aurex::CollectionCalendar> MultiViewCalendar::calendarForCollection(qint64 collectionId) const
{
    for (const ViewCalendar::Ptr &member : mMultiCalendars) {
        if (const auto aurex = member.dynamicCast<AurexViewCalendar>()) {
            const QSharedPointer<Aurex::CollectionCalendar> cal = aurex->collectionCalendar();
            // Members of another kind, or without a collection calendar, are passed over and do
            // not end the search.
            if (cal && cal->collection().id() == collectionId) {
                return cal;
            }
        }
    }
    return {};
}

void MultiViewCalendar::addCalendar(const ViewCalendar::Ptr &calendar)
{
    if (calendar && !mMultiCalendars.contains(calendar)) {
        mMultiCalendars.append(calendar);
    }
}

void MultiViewCalendar::removeCalendar(const ViewCalendar::Ptr &calendar)
{
    // Removing one entry is enough because addCalendar() keeps no duplicates; an unknown pointer
    // leaves the list unchanged.
    mMultiCalendars.removeOne(calendar);
}

Aurex::Item MultiViewCalendar::item(const Chronex::Incidence::Ptr &incidence) const
{
    for (const ViewCalendar::Ptr &member : mMultiCalendars) {
        if (const auto aurex = member.dynamicCast<AurexViewCalendar>()) {
            const Aurex::Item found = aurex->item(incidence);
            // An invalid item does not end the search, so the item can come from a later member
            // than the one findCalendar() picks for the colour.
            if (found.isValid()) {
                return found;
            }
        }
    }
    return Aurex::Item();
}

} // namespace Orvane
