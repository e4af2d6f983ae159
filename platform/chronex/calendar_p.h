// Not part of the Orvane interface: private to platform/chronex, not installed.
#pragma once

// Not part of the library's interface: private to this folder.

#include "calendar.h"
#include "calendarimage_p.h"
#include "dayindex_p.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVarLengthArray>
#include <QWeakPointer>

#include <functional>
#include <memory>
#include <optional>

namespace Chronex {

// How the exceptions of one uid change the occurrences of its recurring
// members (see CalendarPrivate::suppression).
struct Suppression {
    QSet<qint64> instants; // replaced occurrences of timed members
    QSet<qint64> days; // replaced occurrences of all-day members
    QDateTime cut; // occurrences from here on are replaced (this and future)

    qint64 cutKey = 0;

    bool isEmpty() const { return instants.isEmpty() && days.isEmpty() && !cut.isValid(); }
    bool suppresses(const Recurrence::Occurrence &occurrence, bool allDay) const;
};

class CalendarPrivate : public Incidence::IncidenceObserver
{
public:
    struct ObserverList {
        QList<Calendar::CalendarObserver *> observers;
    };

    struct Entry {
        Incidence::Ptr incidence;
        QString uid;
        DayIndex::Keys keys;
    };

    enum class Note { Modified, Added, Changed, AboutToBeDeleted, Deleted, AdditionCanceled };

    explicit CalendarPrivate(Calendar *q);
    ~CalendarPrivate() override;

    void incidenceUpdated(Incidence *incidence) override;

    DayIndex &indexFor(Incidence::IncidenceType type);
    const DayIndex *indexFor(Incidence::IncidenceType type) const;
    // Room for more incidences, so that adding many does not grow the
    // indexes step by step.
    void reserve(qsizetype more);
    void index(Entry &entry);
    // Where the day index keeps an incidence: from the incidence alone, so
    // a reader may work it out on its own thread.
    static DayIndex::Keys indexKeys(const Incidence &incidence);
    // Those of the incidence added next, where its reader worked them out
    // (an add that does not index it leaves them).
    const DayIndex::Keys *keysOfNextAdd = nullptr;
    void unindex(Entry &entry);
    void rekey(Entry &entry);
    Incidence::Ptr find(const QString &uid, const QDateTime &recurrenceId) const;
    // The calendar's shared pointer of one of its incidences; null for others.
    Incidence::Ptr shared(const Incidence *incidence) const;
    Entry *entryOf(const Incidence::Ptr &incidence);

    QTimeZone zone() const;
    bool accepted(const Incidence::Ptr &incidence) const;

    // The occurrences of member (a recurring incidence of the calendar) that
    // its uid's exceptions replace.
    Suppression suppression(const Incidence *member) const;
    // Occurrence starts of a recurring incidence in [from, to], minus the
    // replaced ones; at most limit (reaching MaxOccurrences is logged).
    Recurrence::Occurrences occurrences(const Incidence *incidence, const QDateTime &from, const QDateTime &to,
                                        int limit) const;
    // A "this and future" exception without rules of its own stands for
    // its occurrence and every later one of the series, each moved as it
    // was moved.
    static bool standsForLater(const Incidence *incidence);
    Recurrence::Occurrences laterOccurrences(const Incidence *exception, const QDateTime &from, const QDateTime &to,
                                             int limit) const;

    // Incidences of a kind that touch the dates [first, last] in zone;
    // inclusive: lie wholly inside. Unfiltered.
    Incidence::List inRange(Incidence::IncidenceType type, const QDate &first, const QDate &last, const QTimeZone &zone,
                            bool inclusive) const;

    void notify(Note note, const Incidence::Ptr &incidence, bool modified = false);
    void deliver(Note note, const Incidence::Ptr &incidence, bool modified);
    void flush();

    Calendar *q;
    QTimeZone timeZone;
    QString name;
    QStringList preservedProperties;
    QStringList preservedComponents;
    // The calendar's own lines as read (a VCALENDAR without components) and
    // what the writer made of them then: see ICalWriter::calendarText().
    QByteArray sourceHeader;
    QByteArray headerAsRead;
    // The calendar's text as last written for its file, once it was.
    std::unique_ptr<CalendarImage> image;
    CalFilter *filter = nullptr;
    bool readOnly = false;
    bool modified = false;
    bool deferred = false;
    bool updating = false;

    QHash<Incidence *, Entry> entries;
    // Mostly one incidence a uid, held in place: no block of its own each.
    using SameUid = QVarLengthArray<Incidence *, 1>;
    QHash<QString, SameUid> byUid;
    // The to-dos and journals among the entries: a calendar of many events
    // lists its few to-dos without walking every event.
    QSet<Incidence *> todoEntries;
    QSet<Incidence *> journalEntries;
    // For a change of the members: what was handed out no longer holds.
    QSet<Incidence *> *entriesOfKind(Incidence::IncidenceType type);
    // The to-dos as last handed out, kept until one is added or removed:
    // views list every to-do again at each rebuild, and a list shared with
    // them costs nothing to hand out again. Beside each, what views ask of
    // it (kept true by rekey()), so that finding the few open to-dos among
    // years of completed ones reads these flags instead of every to-do,
    // which lie scattered over memory. In the order of their addresses,
    // which finds one by its address and reads them in the order they lie.
    enum TodoTrait : quint8 { TodoOpen = 1, TodoWithAttendees = 2 };
    struct HandedOutTodos {
        Todo::List todos;
        QList<quint8> traits;
    };
    mutable std::optional<HandedOutTodos> handedOutTodos;
    const HandedOutTodos &todosToHandOut() const;
    static quint8 traitsOf(const Todo &todo);
    // The to-dos whose traits include trait, in hand-out order. Unfiltered.
    Todo::List todosWith(TodoTrait trait) const;
    DayIndex events;
    DayIndex todos;
    DayIndex journals;

    QSharedPointer<ObserverList> observers;
    struct Pending {
        Note note;
        Incidence::Ptr incidence;
        bool modified;
    };
    QList<Pending> pending;
    QObject context; // queued deliveries die with the calendar
    bool flushQueued = false;
};

} // namespace Chronex
