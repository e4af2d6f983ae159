#include "calendar.h"

namespace Chronex {

class CalendarPrivate
{
public:
    QTimeZone zone;
};

struct Calendar::CalendarObserver::Registrations {
};

Calendar::CalendarObserver::CalendarObserver() = default;
Calendar::CalendarObserver::~CalendarObserver() = default;
void Calendar::CalendarObserver::calendarModified(bool, Calendar *) {}
void Calendar::CalendarObserver::calendarIncidenceAdded(const Incidence::Ptr &, Calendar *) {}
void Calendar::CalendarObserver::calendarIncidenceChanged(const Incidence::Ptr &, Calendar *) {}
void Calendar::CalendarObserver::calendarIncidenceAboutToBeDeleted(const Incidence::Ptr &, Calendar *) {}
void Calendar::CalendarObserver::calendarIncidenceDeleted(const Incidence::Ptr &, Calendar *) {}
void Calendar::CalendarObserver::calendarIncidenceAdditionCanceled(const Incidence::Ptr &, Calendar *) {}

Calendar::Calendar(const QTimeZone &timeZone)
    : d(std::make_unique<CalendarPrivate>())
{
    d->zone = timeZone;
}
Calendar::~Calendar() = default;
QTimeZone Calendar::timeZone() const { return d->zone; }
void Calendar::setTimeZone(const QTimeZone &timeZone) { d->zone = timeZone; }
QString Calendar::name() const { return {}; }
void Calendar::setName(const QString &) {}
bool Calendar::isReadOnly() const { return false; }
void Calendar::setReadOnly(bool) {}
bool Calendar::isModified() const { return false; }
void Calendar::setModified(bool) {}
QStringList Calendar::preservedProperties() const { return {}; }
void Calendar::setPreservedProperties(const QStringList &) {}
QStringList Calendar::preservedComponents() const { return {}; }
void Calendar::setPreservedComponents(const QStringList &) {}
bool Calendar::addIncidence(const Incidence::Ptr &) { return false; }
bool Calendar::updateIncidence(const Incidence::Ptr &) { return false; }
bool Calendar::deleteIncidence(const Incidence::Ptr &) { return false; }
bool Calendar::deleteIncidenceInstances(const Incidence::Ptr &) { return false; }
void Calendar::close() {}
Incidence::Ptr Calendar::incidence(const QString &, const QDateTime &) const { return {}; }
Event::Ptr Calendar::event(const QString &, const QDateTime &) const { return {}; }
Todo::Ptr Calendar::todo(const QString &, const QDateTime &) const { return {}; }
Journal::Ptr Calendar::journal(const QString &, const QDateTime &) const { return {}; }
Incidence::Ptr Calendar::instance(const QString &) const { return {}; }
Incidence::List Calendar::instances(const Incidence::Ptr &) const { return {}; }
Incidence::List Calendar::relations(const QString &) const { return {}; }
int Calendar::incidenceCount() const { return 0; }
Incidence::List Calendar::incidences() const { return {}; }
Incidence::List Calendar::incidences(const QDate &) const { return {}; }
Event::List Calendar::events(EventSortField, SortDirection) const { return {}; }
Event::List Calendar::events(const QDate &, const QTimeZone &, EventSortField, SortDirection) const { return {}; }
Event::List Calendar::events(const QDate &, const QDate &, const QTimeZone &, bool) const { return {}; }
Event::List Calendar::events(const QDateTime &) const { return {}; }
Todo::List Calendar::todos(TodoSortField, SortDirection) const { return {}; }
Todo::List Calendar::todos(const QDate &) const { return {}; }
Todo::List Calendar::todos(const QDate &, const QDate &, const QTimeZone &, bool) const { return {}; }
Journal::List Calendar::journals(JournalSortField, SortDirection) const { return {}; }
Journal::List Calendar::journals(const QDate &) const { return {}; }
Incidence::List Calendar::rawIncidences() const { return {}; }
Event::List Calendar::rawEvents(EventSortField, SortDirection) const { return {}; }
Event::List Calendar::rawEvents(const QDate &, const QDate &, const QTimeZone &, bool) const { return {}; }
Event::List Calendar::rawEventsForDate(const QDate &, const QTimeZone &) const { return {}; }
Todo::List Calendar::rawTodos(TodoSortField, SortDirection) const { return {}; }
Todo::List Calendar::rawTodos(const QDate &, const QDate &, const QTimeZone &, bool) const { return {}; }
Todo::List Calendar::rawTodosForDate(const QDate &) const { return {}; }
Journal::List Calendar::rawJournals(JournalSortField, SortDirection) const { return {}; }
Journal::List Calendar::rawJournalsForDate(const QDate &) const { return {}; }
Event::List Calendar::sortEvents(Event::List events, EventSortField, SortDirection) { return events; }
Todo::List Calendar::sortTodos(Todo::List todos, TodoSortField, SortDirection) { return todos; }
Journal::List Calendar::sortJournals(Journal::List journals, JournalSortField, SortDirection) { return journals; }
CalFilter *Calendar::filter() const { return nullptr; }
void Calendar::setFilter(CalFilter *) {}
void Calendar::registerObserver(CalendarObserver *) {}
void Calendar::unregisterObserver(CalendarObserver *) {}
bool Calendar::deferredNotifications() const { return false; }
void Calendar::setDeferredNotifications(bool) {}
Incidence::Ptr Calendar::createException(const Incidence::Ptr &, const QDateTime &, bool) { return {}; }
void Calendar::notifyIncidenceAdded(const Incidence::Ptr &) {}
void Calendar::notifyIncidenceChanged(const Incidence::Ptr &) {}
void Calendar::notifyIncidenceAboutToBeDeleted(const Incidence::Ptr &) {}
void Calendar::notifyIncidenceDeleted(const Incidence::Ptr &) {}
void Calendar::notifyIncidenceAdditionCanceled(const Incidence::Ptr &) {}

} // namespace Chronex
