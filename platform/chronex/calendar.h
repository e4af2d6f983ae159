#pragma once

// The calendar API (Calendar, CalendarObserver, queries, exceptions and the
// hooks for storage-backed subclasses) is in place and stable; later changes
// only add to it.

#include "calfilter.h"
#include "customproperties.h"
#include "event.h"
#include "incidence.h"
#include "journal.h"
#include "todo.h"

#include <QDate>
#include <QDateTime>
#include <QSharedPointer>
#include <QTimeZone>

#include <memory>

namespace Chronex {

class CalendarPrivate;

enum class SortDirection { Ascending, Descending };
enum class EventSortField { Unsorted, StartDate, EndDate, Summary };
enum class TodoSortField { Unsorted, StartDate, DueDate, Priority, PercentComplete, Summary };
enum class JournalSortField { Unsorted, Date, Summary };

// An in-memory calendar of events, to-dos and journal entries.
//
// Date and range queries go through an index by day (timed incidences by
// their UTC days, all-day ones by their dates); recurring incidences are kept
// apart and expanded for the asked window only. The cost of a query follows
// what it returns, not the size of the calendar.
//
// Exceptions (incidences with a recurrence id) are stored beside their series
// under the same uid. A series never answers a query for an occurrence that
// an exception replaces; the exception answers for its own dates.
//
// Filtering: events(), todos(), journals() and incidences() apply filter();
// the raw...() queries do not.
//
// Subclassing (storage-backed calendars): a subclass keeps the stored state
// in this calendar by calling addIncidence(), updateIncidence() and
// deleteIncidence() (all virtual: an override that refuses a change returns
// false without calling the base). Each accepted change is reported to the
// observers. With setDeferredNotifications(true) the reports are queued and
// delivered on a later turn of the event loop, in order, never inside the
// call that made the change; an observer unregistered before delivery gets
// nothing. A subclass that learns of changes some other way may call the
// protected notify...() functions itself; they honour the same setting.
class Calendar : public CustomProperties
{
public:
    using Ptr = QSharedPointer<Calendar>;

    // Told of every stored addition, change and deletion, on the thread of the
    // calendar (the user interface thread). An observer that is destroyed
    // unregisters itself from every calendar it was registered with.
    class CalendarObserver
    {
    public:
        CalendarObserver();
        CalendarObserver(const CalendarObserver &) = delete;
        CalendarObserver &operator=(const CalendarObserver &) = delete;
        virtual ~CalendarObserver();

        virtual void calendarModified(bool modified, Calendar *calendar);
        virtual void calendarIncidenceAdded(const Incidence::Ptr &incidence, Calendar *calendar);
        virtual void calendarIncidenceChanged(const Incidence::Ptr &incidence, Calendar *calendar);
        virtual void calendarIncidenceAboutToBeDeleted(const Incidence::Ptr &incidence, Calendar *calendar);
        virtual void calendarIncidenceDeleted(const Incidence::Ptr &incidence, Calendar *calendar);
        // A subclass refused an addition it had been asked for.
        virtual void calendarIncidenceAdditionCanceled(const Incidence::Ptr &incidence, Calendar *calendar);

    private:
        friend class Calendar;
        friend class CalendarPrivate;
        struct Registrations;
        std::unique_ptr<Registrations> mRegistrations;
    };

    // Zone in which date queries without a zone are answered (the system
    // zone when invalid).
    explicit Calendar(const QTimeZone &timeZone = QTimeZone());
    Calendar(const Calendar &) = delete;
    Calendar &operator=(const Calendar &) = delete;
    ~Calendar() override;

    QTimeZone timeZone() const;
    void setTimeZone(const QTimeZone &timeZone);
    QString name() const;
    void setName(const QString &name);
    bool isReadOnly() const;
    void setReadOnly(bool readOnly);
    bool isModified() const;
    void setModified(bool modified);
    // Calendar-level lines and components (VFREEBUSY, X- components, ...) this
    // layer does not interpret (raw iCalendar text), kept for writing back.
    QStringList preservedProperties() const;
    void setPreservedProperties(const QStringList &lines);
    QStringList preservedComponents() const;
    void setPreservedComponents(const QStringList &components);

    // --- changes -------------------------------------------------------
    // Stores the incidence (not a copy). Refused (false) when it is null,
    // already stored, or another incidence has the same uid and recurrence id.
    virtual bool addIncidence(const Incidence::Ptr &incidence);
    // Replaces the stored incidence with the same uid and recurrence id by
    // the contents of changed, keeping the stored object (pointers to it stay
    // valid). changed may be the stored object itself, changed in place.
    // False when no such incidence is stored.
    virtual bool updateIncidence(const Incidence::Ptr &changed);
    // Removes the incidence (found by identity, else by uid and recurrence
    // id). Deleting a series also deletes its exceptions.
    virtual bool deleteIncidence(const Incidence::Ptr &incidence);
    // Removes every exception of the series.
    bool deleteIncidenceInstances(const Incidence::Ptr &incidence);
    // Removes everything (one deletion report each).
    void close();

    // --- look-ups ------------------------------------------------------
    // By uid; an invalid recurrenceId gives the series (the incidence without
    // recurrence id), a valid one the exception for that occurrence.
    Incidence::Ptr incidence(const QString &uid, const QDateTime &recurrenceId = QDateTime()) const;
    Event::Ptr event(const QString &uid, const QDateTime &recurrenceId = QDateTime()) const;
    Todo::Ptr todo(const QString &uid, const QDateTime &recurrenceId = QDateTime()) const;
    Journal::Ptr journal(const QString &uid, const QDateTime &recurrenceId = QDateTime()) const;
    // By instanceIdentifier().
    Incidence::Ptr instance(const QString &identifier) const;
    // The exceptions of a series, by recurrence id.
    Incidence::List instances(const Incidence::Ptr &incidence) const;
    // The incidences whose parent (relatedTo) is uid.
    Incidence::List relations(const QString &uid) const;
    int incidenceCount() const;

    // --- queries (filtered) ----------------------------------------------
    Incidence::List incidences() const;
    // Events, to-dos and journals of one date in the calendar's zone.
    Incidence::List incidences(const QDate &date) const;

    Event::List events(EventSortField sortField = EventSortField::Unsorted,
                       SortDirection direction = SortDirection::Ascending) const;
    // Events that take place on date in zone (the calendar's zone when invalid).
    Event::List events(const QDate &date, const QTimeZone &zone = QTimeZone(),
                       EventSortField sortField = EventSortField::Unsorted,
                       SortDirection direction = SortDirection::Ascending) const;
    // Events that touch the dates start to end (both included) in zone; with
    // inclusive, only those that lie wholly inside.
    Event::List events(const QDate &start, const QDate &end, const QTimeZone &zone = QTimeZone(),
                       bool inclusive = false) const;
    // Events that take place at dt.
    Event::List events(const QDateTime &dt) const;

    Todo::List todos(TodoSortField sortField = TodoSortField::Unsorted,
                     SortDirection direction = SortDirection::Ascending) const;
    // To-dos due (or, without a due date, starting) on date.
    Todo::List todos(const QDate &date) const;
    Todo::List todos(const QDate &start, const QDate &end, const QTimeZone &zone = QTimeZone(),
                     bool inclusive = false) const;
    // Of todos(), those not completed, and those with attendees, in the
    // same order. What they depend on is kept up to date as the to-dos
    // change, so a calendar of many completed to-dos answers without
    // looking at each.
    Todo::List openTodos() const;
    Todo::List todosWithAttendees() const;

    Journal::List journals(JournalSortField sortField = JournalSortField::Unsorted,
                           SortDirection direction = SortDirection::Ascending) const;
    Journal::List journals(const QDate &date) const;

    // --- queries (unfiltered) --------------------------------------------
    Incidence::List rawIncidences() const;
    Event::List rawEvents(EventSortField sortField = EventSortField::Unsorted,
                          SortDirection direction = SortDirection::Ascending) const;
    Event::List rawEvents(const QDate &start, const QDate &end, const QTimeZone &zone = QTimeZone(),
                          bool inclusive = false) const;
    Event::List rawEventsForDate(const QDate &date, const QTimeZone &zone = QTimeZone()) const;
    Todo::List rawTodos(TodoSortField sortField = TodoSortField::Unsorted,
                        SortDirection direction = SortDirection::Ascending) const;
    Todo::List rawTodos(const QDate &start, const QDate &end, const QTimeZone &zone = QTimeZone(),
                        bool inclusive = false) const;
    Todo::List rawTodosForDate(const QDate &date) const;
    Journal::List rawJournals(JournalSortField sortField = JournalSortField::Unsorted,
                              SortDirection direction = SortDirection::Ascending) const;
    Journal::List rawJournalsForDate(const QDate &date) const;

    static Event::List sortEvents(Event::List events, EventSortField sortField, SortDirection direction);
    static Todo::List sortTodos(Todo::List todos, TodoSortField sortField, SortDirection direction);
    static Journal::List sortJournals(Journal::List journals, JournalSortField sortField, SortDirection direction);

    // --- filter and observers --------------------------------------------
    // Not owned; null for none.
    CalFilter *filter() const;
    void setFilter(CalFilter *filter);

    void registerObserver(CalendarObserver *observer);
    void unregisterObserver(CalendarObserver *observer);
    // Queue observer reports for a later event-loop turn (see the class comment).
    bool deferredNotifications() const;
    void setDeferredNotifications(bool deferred);

    // --- exceptions ------------------------------------------------------
    // A new exception for the occurrence of incidence at recurrenceId: a copy
    // with that recurrence id, started at the occurrence (the end keeps its
    // distance). With thisAndFuture the exception keeps the recurrence from
    // that occurrence on and stands for it and every later one.
    //
    // The exception is not stored: once stored beside its series (same uid)
    // the series skips that occurrence (with thisAndFuture, those from it on).
    // A "this and future" exception recurs itself and may be split again.
    // Null when incidence is null, does not recur, or has no occurrence at
    // recurrenceId.
    static Incidence::Ptr createException(const Incidence::Ptr &incidence, const QDateTime &recurrenceId,
                                          bool thisAndFuture = false);

protected:
    // Room for more incidences, for a subclass about to add many: the
    // tables are sized once instead of growing (and leaving the memory they
    // grew out of) step by step.
    void reserve(qsizetype more);
    void notifyIncidenceAdded(const Incidence::Ptr &incidence);
    void notifyIncidenceChanged(const Incidence::Ptr &incidence);
    void notifyIncidenceAboutToBeDeleted(const Incidence::Ptr &incidence);
    void notifyIncidenceDeleted(const Incidence::Ptr &incidence);
    void notifyIncidenceAdditionCanceled(const Incidence::Ptr &incidence);

private:
    friend class CalendarPrivate;
    friend class OccurrenceIterator;
    friend class ICalFormat; // sizes the indexes before reading a file into them
    std::unique_ptr<CalendarPrivate> d;
};

} // namespace Chronex
