#pragma once

#include "viewcalendar.h"

#include <QList>
#include <QPointer>

namespace Aurex {
class Collection;
class CollectionCalendar;
class Item;
} // namespace Aurex

namespace Orvane {

class EventView;

// The composite view calendar of one agenda view: answers every question
// from its members in the order they were added; the first member that
// holds an incidence speaks for it. Linear in the members (one per shown
// calendar), so it keeps no index.
class MultiViewCalendar : public ViewCalendar
{
public:
    using Ptr = QSharedPointer<MultiViewCalendar>;

    // view: the agenda view that owns the composite; not owned, may be null.
    explicit MultiViewCalendar(EventView *view = nullptr);
    ~MultiViewCalendar() override;

    bool contains(const Chronex::Incidence::Ptr &incidence) const override;
    bool contains(const QString &identifier) const override;
    QString displayName(const Chronex::Incidence::Ptr &incidence) const override;
    QColor resourceColor(const Chronex::Incidence::Ptr &incidence) const override;
    QString iconForIncidence(const Chronex::Incidence::Ptr &incidence) const override;
    // Always null: the composite has no calendar of its own.
    QSharedPointer<Chronex::Calendar> calendar() const override;

    EventView *view() const;

    // Every incidence of every member calendar, member after member.
    Chronex::Incidence::List incidences() const;
    int calendarCount() const;
    QList<ViewCalendar::Ptr> calendars() const;

    // Only storage-backed members match.
    QSharedPointer<Aurex::CollectionCalendar> calendarForCollection(const Aurex::Collection &collection) const;
    QSharedPointer<Aurex::CollectionCalendar> calendarForCollection(qint64 collectionId) const;

    ViewCalendar::Ptr findCalendar(const Chronex::Incidence::Ptr &incidence) const;
    ViewCalendar::Ptr findCalendar(const QString &identifier) const;

    // Adds by object identity: the same object is kept once.
    void addCalendar(const ViewCalendar::Ptr &calendar);
    void removeCalendar(const ViewCalendar::Ptr &calendar);

    // The stored item of an incidence from the first storage-backed member
    // that yields a valid one; an invalid item otherwise.
    Aurex::Item item(const Chronex::Incidence::Ptr &incidence) const;

private:
    QList<ViewCalendar::Ptr> mMultiCalendars;
    QPointer<EventView> mView;
};

} // namespace Orvane
