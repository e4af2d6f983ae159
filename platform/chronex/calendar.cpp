/*
 * Stores the incidences of a calendar and answers queries by uid, date range and type. The entries
 * table, keyed by address, is the central one; the uid table, the day indexes and the sets of
 * to-dos and journals are kept in step with it by adding, updating and deleting, and by
 * incidenceUpdated() when a stored incidence changes in place. Range queries take candidates from
 * a day index and expand a series just far enough to see whether it touches the range, leaving out
 * occurrences that exceptions replace. Stored changes end in notify(), which tells the observers
 * at once or from the event loop.
 */
#include "calendar.h"

#include "calendar_p.h"
#include "icalsupport_p.h"
#include "parallelpieces_p.h"
#include "systemzone.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcChronexCalendar, "orvane.chronex.calendar")

namespace Chronex {

using IcalSupport::convertedLike;
using IcalSupport::makeLike;

namespace {

// The span an incidence is indexed and matched by: an event from start to
// end, a to-do and a journal at one point (the due time, else the start),
// with no end: a local time costs a conversion each time it is placed in
// UTC, and the point's end would only be converted again.
struct Span {
    QDateTime start;
    QDateTime end;
};

Span spanOf(const Incidence *incidence)
{
    Span s;
    switch (incidence->type()) {
    case Incidence::TypeEvent:
        s.start = incidence->dtStart();
        s.end = static_cast<const Event *>(incidence)->dtEnd();
        // An end before the start would give a negative length later on; such an event is treated
        // as a point at its start.
        if (s.end.isValid() && s.start.isValid() && s.end < s.start)
            s.end = s.start;
        break;
    case Incidence::TypeTodo: {
        const auto *todo = static_cast<const Todo *>(incidence);
        s.start = todo->hasDueDate() ? todo->dtDue(true) : todo->dtStart(true);
        break;
    }
    default:
        s.start = incidence->dtStart();
        break;
    }
    return s;
}

// Two invalid ids count as the same, which is how a series itself, having no recurrence id, is
// found. All-day ids are compared by date, so the time or zone they carry does not matter.
bool sameRecurrenceId(const QDateTime &a, const QDateTime &b, bool allDay)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    return allDay ? a.date() == b.date() : a == b;
}

} // namespace

// --- Suppression ----------------------------------------------------------

bool Suppression::suppresses(const Recurrence::Occurrence &occurrence, bool allDay) const
{
    // The cut itself is included: with a "this and future" exception on 10 March, the occurrence
    // of 10 March is suppressed as well, because the exception stands for it. All-day occurrences
    // are matched by date, others by their instant in milliseconds.
    if (allDay) {
        const QDate date = occurrence.start.date();
        return (cut.isValid() && date >= cut.date()) || days.contains(date.toJulianDay());
    }
    return (cut.isValid() && occurrence.key >= cutKey) || instants.contains(occurrence.key);
}

// --- observers ------------------------------------------------------------

struct Calendar::CalendarObserver::Registrations {
    // Weak references, since a calendar may be gone before an observer that was registered with
    // it.
    QList<QWeakPointer<CalendarPrivate::ObserverList>> lists;
};

Calendar::CalendarObserver::CalendarObserver()
    : mRegistrations(std::make_unique<Registrations>())
{
}

Calendar::CalendarObserver::~CalendarObserver()
{
    // An observer destroyed while still registered takes itself out of the lists that are still
    // alive, so that deliver() finds no dangling pointer to it.
    for (const auto &weak : std::as_const(mRegistrations->lists)) {
        if (const auto list = weak.toStrongRef())
            list->observers.removeAll(this);
    }
}

void Calendar::CalendarObserver::calendarModified(bool, Calendar *)
{
}
void Calendar::CalendarObserver::calendarIncidenceAdded(const Incidence::Ptr &, Calendar *)
{
}
void Calendar::CalendarObserver::calendarIncidenceChanged(const Incidence::Ptr &, Calendar *)
{
}
void Calendar::CalendarObserver::calendarIncidenceAboutToBeDeleted(const Incidence::Ptr &, Calendar *)
{
}
void Calendar::CalendarObserver::calendarIncidenceDeleted(const Incidence::Ptr &, Calendar *)
{
}
void Calendar::CalendarObserver::calendarIncidenceAdditionCanceled(const Incidence::Ptr &, Calendar *)
{
}

// --- CalendarPrivate ------------------------------------------------------

CalendarPrivate::CalendarPrivate(Calendar *calendar)
    : q(calendar)
    , observers(QSharedPointer<ObserverList>::create())
{
}

CalendarPrivate::~CalendarPrivate()
{
    // A large calendar's entries are a great many small blocks spread over
    // the heap, and letting them go is mostly waiting for memory; it is
    // done on a few threads, all finished before the calendar is. What
    // only points at the entries (the day indexes, the table of uids, the
    // entries and texts as read) goes first, so that the entries' last
    // owners are the ones let go after, in the order of their addresses.
    handedOutTodos.reset();
    std::vector<Entry> held;
    held.reserve(size_t(entries.size()));
    for (Entry &entry : entries)
        held.push_back(std::move(entry));
    entries.clear();
    // In the order of their addresses, so that each thread mostly lets go
    // of blocks that lie together (often of one allocator arena, that of
    // the thread that read them), which the threads contend for less.
    std::sort(held.begin(), held.end(), [](const Entry &a, const Entry &b) {
        return std::less<const Incidence *>()(a.incidence.data(), b.incidence.data());
    });
    pending.clear();
    QHash<QString, SameUid> uids = std::exchange(byUid, {});
    // The texts and entries as read, until the first save.
    const auto detached = [](auto &list) {
        // Detached here, before the threads start: the writes through operator[] below then find a
        // list that is not shared, instead of several threads detaching it at the same time.
        list.detach();
        return list.size();
    };
    const qsizetype unplaced = image ? detached(image->unplaced) : 0;
    const qsizetype texts = image ? detached(image->unplacedTexts) : 0;
    const qsizetype zones = image ? detached(image->unplacedZones) : 0;
    const qsizetype count = qsizetype(held.size());
    // Maps a position among the entries to one in a list of another length, so that both are let
    // go in the same pieces. With 2000 entries and 500 texts, the piece from 1000 to 2000 clears
    // the texts from 250 to 500.
    const auto scaled = [count](qsizetype at, qsizetype size) { return size * at / count; };
    // Picks the piece that contains a given position, so that each of the big tables is let go in
    // one piece. Positions at the beginning, one third and two thirds tend to fall into different
    // pieces when there are several.
    const auto holds = [](qsizetype from, qsizetype to, qsizetype at) { return from <= at && at < to; };
    forPieces(count, 1000, [&](qsizetype from, qsizetype to) {
        if (holds(from, to, 0))
            uids = {};
        if (holds(from, to, count / 3))
            events = DayIndex();
        if (holds(from, to, 2 * count / 3)) {
            todos = DayIndex();
            journals = DayIndex();
        }
        for (qsizetype i = scaled(from, unplaced); i < scaled(to, unplaced); ++i)
            image->unplaced[i].reset();
        for (qsizetype i = scaled(from, texts); i < scaled(to, texts); ++i)
            image->unplacedTexts[i] = QByteArray();
        for (qsizetype i = scaled(from, zones); i < scaled(to, zones); ++i)
            image->unplacedZones[i] = QByteArray();
    });
    forPieces(count, 1000, [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            // A caller may hold on to the incidence after the calendar is gone; without this its
            // next change would be reported to a destroyed observer. It must come before the entry
            // is emptied, which drops the pointer used here.
            held[size_t(i)].incidence->unregisterObserver(this);
            held[size_t(i)] = Entry();
        }
    });
    image.reset();
}

// An invalid zone of the calendar's own means the system's zone, which is asked for at each call
// and not written into timeZone.
QTimeZone CalendarPrivate::zone() const
{
    return timeZone.isValid() ? timeZone : systemZone();
}

DayIndex &CalendarPrivate::indexFor(Incidence::IncidenceType type)
{
    return type == Incidence::TypeEvent ? events : type == Incidence::TypeTodo ? todos : journals;
}

// Hands out the set to be changed by the caller, which is why asking for the to-dos also drops the
// prepared list of them: it would no longer match. Events have no set and give null; rawEvents()
// walks the entries instead.
QSet<Incidence *> *CalendarPrivate::entriesOfKind(Incidence::IncidenceType type)
{
    if (type == Incidence::TypeTodo)
        handedOutTodos.reset();
    return type == Incidence::TypeTodo ? &todoEntries : type == Incidence::TypeJournal ? &journalEntries : nullptr;
}

const DayIndex *CalendarPrivate::indexFor(Incidence::IncidenceType type) const
{
    return type == Incidence::TypeEvent ? &events : type == Incidence::TypeTodo ? &todos : &journals;
}

void CalendarPrivate::reserve(qsizetype more)
{
    // Reserving never shrinks: a few more for a big calendar cost nothing.
    if (entries.capacity() < entries.size() + more)
        entries.reserve(entries.size() + more);
    if (byUid.capacity() < byUid.size() + more)
        byUid.reserve(byUid.size() + more);
}

// An exception that stands for later occurrences is keyed as recurring although it has no rule:
// keyed by its own span alone, it would not be found on the later dates it covers.
DayIndex::Keys CalendarPrivate::indexKeys(const Incidence &incidence)
{
    const Span span = spanOf(&incidence);
    return DayIndex::keysFor(incidence, span.start, span.end, incidence.recurs() || standsForLater(&incidence));
}

void CalendarPrivate::index(Entry &entry)
{
    const Incidence &i = *entry.incidence;
    // Keys worked out ahead serve for one call. The exchange clears the pointer, so that the next
    // incidence does not get the keys of this one.
    entry.keys = keysOfNextAdd ? *std::exchange(keysOfNextAdd, nullptr) : indexKeys(i);
    indexFor(i.type()).insert(entry.incidence, entry.keys);
}

void CalendarPrivate::unindex(Entry &entry)
{
    // Removal uses the keys the entry was inserted with. After a change in place, freshly computed
    // keys could name other days and leave the old places filled.
    indexFor(entry.incidence->type()).remove(entry.incidence.data(), entry.keys);
    entry.keys = DayIndex::Keys();
}

// Brings the tables in line with an incidence whose contents have changed. entry.uid still holds
// the uid it was filed under, which is needed to find the old list once the incidence has a new
// one. The type must not have changed, as unindex() picks the index by it.
void CalendarPrivate::rekey(Entry &entry)
{
    Incidence *i = entry.incidence.data();
    unindex(entry);
    if (entry.uid != i->uid()) {
        auto it = byUid.find(entry.uid);
        if (it != byUid.end()) {
            it->removeOne(i);
            if (it->isEmpty())
                byUid.erase(it);
        }
        entry.uid = i->uid();
        byUid[entry.uid].append(i);
    }
    index(entry);
    // A change of contents leaves the list of pointers right, so only the traits of this to-do are
    // worked out again. The list is in the order of addresses, hence the binary search. Without
    // this step openTodos() would go on listing a to-do that has since been completed.
    if (handedOutTodos && i->type() == Incidence::TypeTodo) {
        const Todo::List &todos = handedOutTodos->todos;
        const auto at =
            std::lower_bound(todos.cbegin(), todos.cend(), i, [](const Todo::Ptr &todo, const Incidence *i) {
                return std::less<const Incidence *>()(todo.data(), i);
            });
        if (at != todos.cend() && at->data() == i)
            handedOutTodos->traits[at - todos.cbegin()] = traitsOf(static_cast<const Todo &>(*i));
    }
}

// Reached through the observer registration made in addIncidence(). While updateIncidence() copies
// into a stored incidence, updating is set and reindexing is left to the one rekey() after the
// copy, so that nothing is filed under half-copied values.
void CalendarPrivate::incidenceUpdated(Incidence *incidence)
{
    if (image)
        image->incidenceChanged(incidence);
    // A stored incidence changed in place: keep the index true. Observers
    // hear of stored changes only (updateIncidence), not of this.
    if (updating)
        return;
    auto it = entries.find(incidence);
    if (it != entries.end())
        rekey(*it);
}

// Whether ids are compared by date or by instant depends on the stored incidence, not on the
// caller. An invalid recurrenceId finds the series, and a uid that is not held gives null.
Incidence::Ptr CalendarPrivate::find(const QString &uid, const QDateTime &recurrenceId) const
{
    const auto it = byUid.constFind(uid);
    if (it == byUid.constEnd())
        return Incidence::Ptr();
    for (Incidence *i : *it) {
        if (sameRecurrenceId(i->recurrenceId(), recurrenceId, i->allDay()))
            return shared(i);
    }
    return Incidence::Ptr();
}

// Turns a plain pointer, such as the uid table holds, back into the owning one; null when the
// incidence is not stored.
Incidence::Ptr CalendarPrivate::shared(const Incidence *incidence) const
{
    // Not value(): that copies the whole entry, uid included.
    const auto it = entries.constFind(const_cast<Incidence *>(incidence));
    return it == entries.cend() ? Incidence::Ptr() : it->incidence;
}

// Finds the entry of this very object, or else that of the stored incidence with the same uid and
// recurrence id, so that callers may pass a changed copy. The result points into the hash table
// and must not be used after entries were added or removed.
CalendarPrivate::Entry *CalendarPrivate::entryOf(const Incidence::Ptr &incidence)
{
    if (!incidence)
        return nullptr;
    auto it = entries.find(incidence.data());
    if (it != entries.end())
        return &*it;
    const Incidence::Ptr stored = find(incidence->uid(), incidence->recurrenceId());
    if (!stored)
        return nullptr;
    // find() returns stored incidences only, so operator[] does not create an entry here.
    return &entries[stored.data()];
}

bool CalendarPrivate::accepted(const Incidence::Ptr &incidence) const
{
    return !filter || filter->filterIncidence(incidence);
}

Suppression CalendarPrivate::suppression(const Incidence *member) const
{
    Suppression s;
    const auto it = byUid.constFind(member->uid());
    if (it == byUid.constEnd() || it->size() < 2)
        return s;
    // A member stands for its own occurrences from its recurrence id on (the
    // series from the beginning); later exceptions replace single ones, and
    // a later "this and future" exception replaces all from its id on.
    const QDateTime own = member->recurrenceId();
    // With exceptions on 3, 10 and 17 March, the one of the 10th is given just the 17th, while the
    // series, which has no id of its own, is given all three.
    for (const Incidence *other : *it) {
        if (other == member || !other->hasRecurrenceId())
            continue;
        const QDateTime rid = other->recurrenceId();
        if (own.isValid() && rid <= own)
            continue;
        // The earliest cut wins, in whatever order the uid table lists the exceptions.
        if (other->thisAndFuture() && (!s.cut.isValid() || rid < s.cut)) {
            s.cut = rid;
            s.cutKey = rid.toMSecsSinceEpoch();
        }
        // The id that makes the cut goes into the set as well. It changes no answer, as the cut
        // covers it already, but it counts in the margin the callers add to their limit.
        if (member->allDay())
            s.days.insert(rid.date().toJulianDay());
        else
            s.instants.insert(rid.toMSecsSinceEpoch());
    }
    return s;
}

// An exception with a rule of its own expands like a series; one without borrows the occurrences
// of its series through laterOccurrences().
bool CalendarPrivate::standsForLater(const Incidence *incidence)
{
    return incidence->hasRecurrenceId() && incidence->thisAndFuture() && !incidence->recurs();
}

// Takes the occurrences of the series from the recurrence id on and shifts each by the distance
// between that id and the exception's start. For a series on Mondays at 09:00 whose exception for
// the 10th starts on Tuesday the 11th at 11:00, days is 1 and secs is 7200, so the occurrence of
// the 17th becomes the 18th at 11:00.
Recurrence::Occurrences CalendarPrivate::laterOccurrences(const Incidence *exception, const QDateTime &from,
                                                          const QDateTime &to, int limit) const
{
    Recurrence::Occurrences out;
    const QDateTime start = exception->dateTime(Incidence::RoleRecurrenceStart);
    if (!start.isValid())
        return out;
    const Incidence *series = nullptr;
    for (const Incidence *member : byUid.value(exception->uid())) {
        if (!member->hasRecurrenceId())
            series = member;
    }
    const QDateTime rid = exception->recurrenceId();
    // With no recurring series to borrow from, the exception counts as its own start alone,
    // provided that lies between from and to, both included.
    if (!series || !series->recurs() || !rid.isValid()) {
        if (start >= from && start <= to)
            out.append({start.toMSecsSinceEpoch(), start});
        return out;
    }
    // Every later occurrence of the series moves as this one moved: by the
    // same days and time of day on the series' own clock.
    const QDateTime base = series->dateTime(Incidence::RoleRecurrenceStart);
    const QDateTime ridWall = convertedLike(rid, base);
    const QDateTime startWall = convertedLike(start, base);
    const qint64 days = ridWall.date().daysTo(startWall.date());
    // This may be negative: a move from 23:00 to 01:00 on the next day gives 1 day and -79200
    // seconds, together two hours.
    const int secs = ridWall.time().secsTo(startWall.time());
    // The elapsed time of the move, used to shift the window back to where the source occurrences
    // lie. A wall-clock move can differ from it by a daylight saving change, so the window is
    // widened by a day on each side, and each moved time is tested against from and to afterwards.
    const qint64 approx = rid.msecsTo(start);
    const bool allDay = series->allDay();
    const Suppression s = suppression(exception);
    const qsizetype margin = s.instants.size() + s.days.size();
    bool capped = false;
    const Recurrence::Occurrences list = series->recurrence()->occurrencesIn(
        from.addMSecs(-approx).addDays(-1), to.addMSecs(-approx).addDays(1),
        int(qMin<qsizetype>(qsizetype(limit) + margin + 4, Recurrence::MaxOccurrences)), &capped);
    const qint64 ridKey = rid.toMSecsSinceEpoch();
    for (const Recurrence::Occurrence &o : list) {
        // Occurrences before the recurrence id belong to the series or to an earlier exception.
        // The one at the id itself is kept, and lands on the exception's own start.
        if (allDay ? o.start.date() < rid.date() : o.key < ridKey)
            continue;
        if (s.suppresses(o, allDay))
            continue;
        QDateTime moved;
        if (allDay) {
            moved = makeLike(start, o.start.date().addDays(days), QTime(0, 0));
        } else {
            // The sum is done on the wall-clock time labelled as UTC, where no hour is skipped or
            // repeated. The result is then put back on the series' clock and converted to that of
            // the exception's start.
            const QDateTime wall = QDateTime(o.start.date(), o.start.time(), Qt::UTC).addDays(days).addSecs(secs);
            moved = convertedLike(makeLike(o.start, wall.date(), wall.time()), start);
        }
        if (moved < from || moved > to)
            continue;
        out.append({moved.toMSecsSinceEpoch(), moved});
        if (out.size() >= limit)
            break;
    }
    return out;
}

Recurrence::Occurrences CalendarPrivate::occurrences(const Incidence *incidence, const QDateTime &from,
                                                     const QDateTime &to, int limit) const
{
    if (standsForLater(incidence))
        return laterOccurrences(incidence, from, to, limit);
    const Recurrence *r = incidence->recurrence();
    const Suppression s = suppression(incidence);
    QDateTime end = to;
    // The expansion ends before the cut, a day earlier for all-day series and a millisecond
    // earlier for others, since the "this and future" exception supplies the occurrences from
    // there on.
    if (s.cut.isValid() && s.cut <= end)
        end = incidence->allDay() ? makeLike(incidence->dtStart(), s.cut.date().addDays(-1), QTime(0, 0))
                                  : s.cut.addMSecs(-1);
    // Replaced occurrences are dropped afterwards: ask for enough.
    const qsizetype margin = s.instants.size() + s.days.size();
    bool capped = false;
    Recurrence::Occurrences list =
        r->occurrencesIn(from, end, int(qMin<qsizetype>(limit + margin, Recurrence::MaxOccurrences)), &capped);
    // Reaching a smaller limit set by the caller is normal, as with inRange(), which asks for one
    // occurrence; only the general ceiling is worth a warning.
    if (capped && limit >= Recurrence::MaxOccurrences)
        qCWarning(lcChronexCalendar) << "occurrences of" << incidence->uid() << "stopped after"
                                     << Recurrence::MaxOccurrences;
    if (!s.isEmpty())
        list.removeIf([&](const Recurrence::Occurrence &o) { return s.suppresses(o, incidence->allDay()); });
    if (list.size() > limit)
        list.resize(limit);
    return list;
}

// Works in two passes: candidates from the day index are matched by their own span, then each
// recurring incidence is tested for an occurrence in the window. A series is listed once, however
// many occurrences fall inside. With inclusive set, the incidence or one occurrence of it must lie
// wholly in the window; otherwise touching it is enough. An invalid or reversed range gives an
// empty list.
Incidence::List CalendarPrivate::inRange(Incidence::IncidenceType type, const QDate &first, const QDate &last,
                                         const QTimeZone &queryZone, bool inclusive) const
{
    Incidence::List result;
    if (!first.isValid() || !last.isValid() || last < first)
        return result;
    const QTimeZone z = queryZone.isValid() ? queryZone : zone();
    const QDateTime ws(first, QTime(0, 0), z);
    // The window is half open and ends at midnight after the last day, so first equal to last
    // covers one whole day, even one of 23 or 25 hours.
    const QDateTime we(last.addDays(1), QTime(0, 0), z);
    const DayIndex *index = indexFor(type);
    const bool isEvent = type == Incidence::TypeEvent;

    auto matches = [&](const Incidence *i, const QDateTime &s, const QDateTime &e) {
        // All-day incidences are compared by the dates they carry, without conversion to the
        // query's zone. The end date counts as covered: an event from the 3rd to the 5th matches a
        // query for the 5th alone.
        if (i->allDay()) {
            const QDate sd = s.date();
            const QDate ed = e.isValid() ? qMax(e.date(), sd) : sd;
            return inclusive ? sd >= first && ed <= last : sd <= last && ed >= first;
        }
        // A point in time belongs to the day it falls on, so midnight counts for the day that
        // begins. By the last test, an event from 22:00 to 00:00 does not touch the following day.
        if (!isEvent || !e.isValid() || e <= s)
            return s >= ws && s < we;
        return inclusive ? s >= ws && e <= we : s < we && e > ws;
    };

    index->forEachCandidate(ws, we, first, last, [&](const Incidence::Ptr &i) {
        const Span span = spanOf(i.data());
        if (matches(i.data(), span.start, span.end))
            result.append(i);
    });

    // A series whose occurrences all lie outside the window is not
    // expanded; two days' margin cover all-day dates seen from any zone.
    constexpr qint64 margin = 2 * 86400 * qint64(1000);
    const qint64 windowStart = ws.toMSecsSinceEpoch() - margin;
    const qint64 windowEnd = we.toMSecsSinceEpoch() + margin;
    for (const Incidence::Ptr &series : index->recurring()) {
        Incidence *i = series.data();
        const DayIndex::SeriesBounds bounds = index->seriesBounds(i);
        if (bounds.lastEnd < windowStart || bounds.first > windowEnd)
            continue;
        const Span span = spanOf(i);
        const QDateTime base = i->dateTime(Incidence::RoleRecurrenceStart);
        if (!base.isValid())
            continue;
        QDateTime from;
        QDateTime to;
        if (i->allDay()) {
            // The days an occurrence runs on after its first: an event from the 3rd to the 5th
            // gives 2. A query touching the 5th must then look for starts from the 3rd on, while
            // an inclusive one moves the latest start forward by 2 instead.
            const qint64 days =
                isEvent && span.end.isValid() ? qMax<qint64>(0, span.start.date().daysTo(span.end.date())) : 0;
            from = makeLike(base, inclusive ? first : first.addDays(-days), QTime(0, 0));
            to = makeLike(base, inclusive ? last.addDays(-days) : last, QTime(0, 0));
        } else {
            const qint64 len = isEvent && span.end.isValid() ? qMax<qint64>(0, span.start.secsTo(span.end)) : 0;
            // An occurrence lies wholly inside when it starts at or after ws and ends by we. One
            // without length has to start before we, which is already the next day; occurrences()
            // includes both ends of its range, so a millisecond is taken off.
            if (inclusive) {
                from = ws;
                to = we.addSecs(-len);
                if (len == 0)
                    to = to.addMSecs(-1);
            } else {
                // A one-hour occurrence that starts at 23:00 ends just as the window opens at
                // midnight and does not count; one that starts a millisecond later does.
                from = len > 0 ? ws.addSecs(-len).addMSecs(1) : ws;
                to = we.addMSecs(-1);
            }
        }
        // An occurrence longer than the window cannot lie inside it, and the range comes out
        // reversed.
        if (to < from)
            continue;
        // One occurrence is enough to list the series, hence the limit of 1.
        if (!occurrences(i, from, to, 1).isEmpty())
            result.append(series);
    }
    return result;
}

// Tells the observers at once or, with deferral on, queues the note and asks the event loop for a
// flush. flushQueued keeps a burst of changes down to a single queued call, and tying that call to
// context drops it when the calendar is destroyed first.
void CalendarPrivate::notify(Note note, const Incidence::Ptr &incidence, bool isModified)
{
    if (!deferred) {
        deliver(note, incidence, isModified);
        return;
    }
    // The queued note holds a shared pointer, so an incidence deleted in the meantime still exists
    // when the observers are told.
    pending.append({note, incidence, isModified});
    if (!flushQueued) {
        flushQueued = true;
        QMetaObject::invokeMethod(
            &context, [this] { flush(); }, Qt::QueuedConnection);
    }
}

void CalendarPrivate::flush()
{
    flushQueued = false;
    // The batch is taken out before it is delivered: a change an observer makes while being told
    // adds to a fresh list, not to the one being walked, and queues a flush of its own.
    const QList<Pending> batch = std::exchange(pending, {});
    for (const Pending &p : batch)
        deliver(p.note, p.incidence, p.modified);
}

void CalendarPrivate::deliver(Note note, const Incidence::Ptr &incidence, bool isModified)
{
    // Observers may unregister (or be destroyed) while being told.
    const QSharedPointer<ObserverList> keep = observers;
    const auto snapshot = keep->observers;
    for (Calendar::CalendarObserver *o : snapshot) {
        // The snapshot may name an observer that another one has removed or destroyed during this
        // round, and the live list shows it. An observer registered during the round is told from
        // the next note on.
        if (!keep->observers.contains(o))
            continue;
        switch (note) {
        case Note::Modified:
            o->calendarModified(isModified, q);
            break;
        case Note::Added:
            o->calendarIncidenceAdded(incidence, q);
            break;
        case Note::Changed:
            o->calendarIncidenceChanged(incidence, q);
            break;
        case Note::AboutToBeDeleted:
            o->calendarIncidenceAboutToBeDeleted(incidence, q);
            break;
        case Note::Deleted:
            o->calendarIncidenceDeleted(incidence, q);
            break;
        case Note::AdditionCanceled:
            o->calendarIncidenceAdditionCanceled(incidence, q);
            break;
        }
    }
}

// --- Calendar ---------------------------------------------------------------

Calendar::Calendar(const QTimeZone &timeZone)
    : d(std::make_unique<CalendarPrivate>(this))
{
    d->timeZone = timeZone;
}

Calendar::~Calendar() = default;

QTimeZone Calendar::timeZone() const
{
    return d->zone();
}

// Affects later queries that name no zone of their own; stored incidences are neither converted
// nor indexed again.
void Calendar::setTimeZone(const QTimeZone &timeZone)
{
    d->timeZone = timeZone;
}

QString Calendar::name() const
{
    return d->name;
}

void Calendar::setName(const QString &name)
{
    d->name = name;
}

bool Calendar::isReadOnly() const
{
    return d->readOnly;
}

void Calendar::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
}

bool Calendar::isModified() const
{
    return d->modified;
}

// Observers hear of a switch of the flag, not of each change: adding ten incidences to an
// unmodified calendar sends this note once, until somebody clears the flag.
void Calendar::setModified(bool modified)
{
    if (d->modified == modified)
        return;
    d->modified = modified;
    d->notify(CalendarPrivate::Note::Modified, Incidence::Ptr(), modified);
}

QStringList Calendar::preservedProperties() const
{
    return d->preservedProperties;
}

void Calendar::setPreservedProperties(const QStringList &lines)
{
    d->preservedProperties = lines;
}

QStringList Calendar::preservedComponents() const
{
    return d->preservedComponents;
}

void Calendar::setPreservedComponents(const QStringList &components)
{
    d->preservedComponents = components;
}

void Calendar::reserve(qsizetype more)
{
    d->reserve(more);
}

// Stores the object itself, not a copy, so changes made later through the caller's pointer reach
// the indexes through incidenceUpdated(). Refuses null, an object already stored, and a second
// incidence with the same uid and recurrence id.
bool Calendar::addIncidence(const Incidence::Ptr &incidence)
{
    if (!incidence)
        return false;
    // Each table looked up once: a large file adds thousands in a row.
    const qsizetype held = d->entries.size();
    // operator[] creates an empty entry when there is none, so an unchanged size means the object
    // was stored before. The reference stays good until it is filled in, as nothing else is added
    // to this table in between.
    CalendarPrivate::Entry &entry = d->entries[incidence.data()];
    if (d->entries.size() == held) {
        qCWarning(lcChronexCalendar) << "incidence" << incidence->uid() << "is already in the calendar";
        return false;
    }
    CalendarPrivate::SameUid &sameUid = d->byUid[incidence->uid()];
    const QDateTime recurrenceId = incidence->recurrenceId();
    for (const Incidence *other : std::as_const(sameUid)) {
        if (sameRecurrenceId(other->recurrenceId(), recurrenceId, other->allDay())) {
            // Takes back the empty entry made above. The uid list needs no such care: it already
            // held the other incidence, so it was not created by this call.
            d->entries.remove(incidence.data());
            qCWarning(lcChronexCalendar) << "the calendar already holds an incidence"
                                         << incidence->instanceIdentifier();
            return false;
        }
    }
    sameUid.append(incidence.data());
    entry.incidence = incidence;
    entry.uid = incidence->uid();
    if (QSet<Incidence *> *kind = d->entriesOfKind(incidence->type()))
        kind->insert(incidence.data());
    d->index(entry);
    // From here on a change to the incidence leads to rekey(), which needs the entry, its uid and
    // its keys to be complete.
    incidence->registerObserver(d.get());
    if (d->image)
        d->image->incidenceAdded(incidence.data());
    // Observers told directly may query the calendar right away, so the notes come after the last
    // table is filled: first the incidence, then the modified flag.
    notifyIncidenceAdded(incidence);
    setModified(true);
    return true;
}

// Accepts the stored object, already changed by the caller, or another object with the same uid
// and recurrence id, whose contents are copied into the stored one. Pointers held elsewhere thus
// go on naming the stored incidence. Another type is refused, since the indexes, the sets and the
// static casts depend on it.
bool Calendar::updateIncidence(const Incidence::Ptr &changed)
{
    CalendarPrivate::Entry *entry = d->entryOf(changed);
    if (!entry)
        return false;
    const Incidence::Ptr stored = entry->incidence;
    if (stored != changed) {
        if (changed->type() != stored->type())
            return false;
        d->updating = true;
        stored->assign(*changed);
        d->updating = false;
    }
    d->rekey(*entry);
    if (d->image)
        d->image->incidenceChanged(stored.data());
    notifyIncidenceChanged(stored);
    setModified(true);
    return true;
}

// Deleting a series deletes its exceptions first, each through this same method. Deleting an
// exception leaves the series alone; suppression() then no longer finds it, so the series' own
// occurrence at that point counts again.
bool Calendar::deleteIncidence(const Incidence::Ptr &incidence)
{
    CalendarPrivate::Entry *entry = d->entryOf(incidence);
    if (!entry)
        return false;
    const Incidence::Ptr stored = entry->incidence;
    if (!stored->hasRecurrenceId())
        deleteIncidenceInstances(stored);
    // Deleting the exceptions removed entries from the hash table, so the earlier pointer may be
    // stale. An observer may also have deleted the series in the meantime, and then no entry is
    // found.
    entry = d->entryOf(stored);
    if (!entry)
        return false;
    notifyIncidenceAboutToBeDeleted(stored);
    d->unindex(*entry);
    auto it = d->byUid.find(entry->uid);
    if (it != d->byUid.end()) {
        it->removeOne(stored.data());
        if (it->isEmpty())
            d->byUid.erase(it);
    }
    stored->unregisterObserver(d.get());
    if (QSet<Incidence *> *kind = d->entriesOfKind(stored->type()))
        kind->remove(stored.data());
    d->entries.remove(stored.data());
    if (d->image)
        d->image->incidenceRemoved(stored.data());
    notifyIncidenceDeleted(stored);
    setModified(true);
    return true;
}

bool Calendar::deleteIncidenceInstances(const Incidence::Ptr &incidence)
{
    // instances() returns a list of its own, so the uid table can shrink while this one is walked.
    const Incidence::List exceptions = instances(incidence);
    for (const Incidence::Ptr &e : exceptions)
        deleteIncidence(e);
    return !exceptions.isEmpty();
}

void Calendar::close()
{
    // Series first, so that their exceptions go with them.
    Incidence::List all = rawIncidences();
    std::stable_sort(all.begin(), all.end(), [](const Incidence::Ptr &a, const Incidence::Ptr &b) {
        return !a->hasRecurrenceId() && b->hasRecurrenceId();
    });
    for (const Incidence::Ptr &i : std::as_const(all)) {
        // The list still names exceptions that were deleted along with their series, and deleting
        // those again must be avoided. It also keeps them alive, so their addresses cannot be
        // reused by other incidences meanwhile. An exception without a series is deleted in its
        // own turn.
        if (d->entries.contains(i.data()))
            deleteIncidence(i);
    }
}

Incidence::Ptr Calendar::incidence(const QString &uid, const QDateTime &recurrenceId) const
{
    return d->find(uid, recurrenceId);
}

Event::Ptr Calendar::event(const QString &uid, const QDateTime &recurrenceId) const
{
    const Incidence::Ptr i = incidence(uid, recurrenceId);
    return i && i->type() == Incidence::TypeEvent ? i.staticCast<Event>() : Event::Ptr();
}

Todo::Ptr Calendar::todo(const QString &uid, const QDateTime &recurrenceId) const
{
    const Incidence::Ptr i = incidence(uid, recurrenceId);
    return i && i->type() == Incidence::TypeTodo ? i.staticCast<Todo>() : Todo::Ptr();
}

Journal::Ptr Calendar::journal(const QString &uid, const QDateTime &recurrenceId) const
{
    const Incidence::Ptr i = incidence(uid, recurrenceId);
    return i && i->type() == Incidence::TypeJournal ? i.staticCast<Journal>() : Journal::Ptr();
}

Incidence::Ptr Calendar::instance(const QString &identifier) const
{
    if (const Incidence::Ptr series = d->find(identifier, QDateTime()))
        return series;
    // An exception's identifier is its uid followed by its recurrence id in
    // UTC ("...2024-03-11T08:00:00Z").
    constexpr int stampLength = 20;
    if (identifier.size() <= stampLength)
        return Incidence::Ptr();
    const QString uid = identifier.left(identifier.size() - stampLength);
    // The parsed time serves just to turn away identifiers that do not end in a date and time; the
    // match is made on the whole text. For "abc2024-03-11T08:00:00Z" the uid looked up is "abc".
    const QDateTime rid = QDateTime::fromString(identifier.right(stampLength), Qt::ISODate);
    const auto it = d->byUid.constFind(uid);
    if (!rid.isValid() || it == d->byUid.constEnd())
        return Incidence::Ptr();
    for (Incidence *i : *it) {
        if (i->instanceIdentifier() == identifier)
            return d->shared(i);
    }
    return Incidence::Ptr();
}

// Gives the exceptions that share the uid, ordered by recurrence id. The series is not among them,
// nor is the incidence passed in, so calling this with an exception gives its siblings.
Incidence::List Calendar::instances(const Incidence::Ptr &incidence) const
{
    Incidence::List result;
    if (!incidence)
        return result;
    const auto it = d->byUid.constFind(incidence->uid());
    if (it == d->byUid.constEnd())
        return result;
    for (Incidence *i : *it) {
        if (i->hasRecurrenceId() && i != incidence.data())
            result.append(d->shared(i));
    }
    std::sort(result.begin(), result.end(),
              [](const Incidence::Ptr &a, const Incidence::Ptr &b) { return a->recurrenceId() < b->recurrenceId(); });
    return result;
}

// There is no table of parents, so this walks through all entries. An empty uid is turned away
// first, as it would match every incidence whose relatedTo() is empty.
Incidence::List Calendar::relations(const QString &uid) const
{
    Incidence::List result;
    if (uid.isEmpty())
        return result;
    for (auto it = d->entries.cbegin(); it != d->entries.cend(); ++it) {
        if (it->incidence->relatedTo() == uid)
            result.append(it->incidence);
    }
    return result;
}

int Calendar::incidenceCount() const
{
    return d->entries.size();
}

namespace {
template<typename T>
QList<QSharedPointer<T>> ofType(const QHash<Incidence *, CalendarPrivate::Entry> &entries,
                                Incidence::IncidenceType type)
{
    QList<QSharedPointer<T>> result;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it->incidence->type() == type)
            result.append(it->incidence.template staticCast<T>());
    }
    return result;
}

// Starts from the kept set, which costs little when a few journals sit among thousands of events.
// The static cast relies on addIncidence() having chosen the set by type.
template<typename T>
QList<QSharedPointer<T>> ofKind(const QHash<Incidence *, CalendarPrivate::Entry> &entries,
                                const QSet<Incidence *> &members)
{
    QList<QSharedPointer<T>> result;
    result.reserve(members.size());
    for (Incidence *member : members) {
        const auto it = entries.constFind(member);
        if (it != entries.cend())
            result.append(it->incidence.template staticCast<T>());
    }
    return result;
}

// The cast is unchecked: callers must pass a list of a single type, as inRange() returns from the
// index it picks by type.
template<typename T> QList<QSharedPointer<T>> cast(const Incidence::List &list)
{
    QList<QSharedPointer<T>> result;
    result.reserve(list.size());
    for (const Incidence::Ptr &i : list)
        result.append(i.staticCast<T>());
    return result;
}

template<typename List> List filtered(const CalendarPrivate &d, List list)
{
    if (d.filter)
        d.filter->apply(&list);
    return list;
}

// Three-way comparison in which an invalid time comes before any valid one and two invalid times
// are equal. In ascending order, incidences without a date therefore come first.
int compareStarts(const QDateTime &a, const QDateTime &b)
{
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Descending order swaps the arguments. Negating less would call equal items smaller than each
// other, which std::stable_sort does not allow. Equal items keep their given order in both
// directions.
template<typename List, typename Less> List sorted(List list, SortDirection direction, Less less)
{
    if (direction == SortDirection::Ascending)
        std::stable_sort(list.begin(), list.end(), less);
    else
        std::stable_sort(list.begin(), list.end(), [&](const auto &a, const auto &b) { return less(b, a); });
    return list;
}
} // namespace

const CalendarPrivate::HandedOutTodos &CalendarPrivate::todosToHandOut() const
{
    if (!handedOutTodos) {
        HandedOutTodos made;
        made.todos = ofKind<Todo>(entries, todoEntries);
        std::sort(made.todos.begin(), made.todos.end(),
                  [](const Todo::Ptr &a, const Todo::Ptr &b) { return std::less<const Todo *>()(a.data(), b.data()); });
        made.traits.reserve(made.todos.size());
        for (const Todo::Ptr &todo : std::as_const(made.todos))
            made.traits.append(traitsOf(*todo));
        handedOutTodos = std::move(made);
    }
    return *handedOutTodos;
}

quint8 CalendarPrivate::traitsOf(const Todo &todo)
{
    return (todo.isCompleted() ? 0 : TodoOpen) | (todo.attendeeCount() > 0 ? TodoWithAttendees : 0);
}

Todo::List CalendarPrivate::todosWith(TodoTrait trait) const
{
    const HandedOutTodos &all = todosToHandOut();
    Todo::List result;
    for (qsizetype i = 0; i < all.todos.size(); ++i) {
        if (all.traits.at(i) & trait)
            result.append(all.todos.at(i));
    }
    return result;
}

// The order is that of the hash table, so callers that need a particular one have to sort.
Incidence::List Calendar::rawIncidences() const
{
    Incidence::List result;
    result.reserve(d->entries.size());
    for (auto it = d->entries.cbegin(); it != d->entries.cend(); ++it)
        result.append(it->incidence);
    return result;
}

Incidence::List Calendar::incidences() const
{
    Incidence::List result = rawIncidences();
    if (d->filter)
        result.removeIf([this](const Incidence::Ptr &i) { return !d->accepted(i); });
    return result;
}

Incidence::List Calendar::incidences(const QDate &date) const
{
    Incidence::List result;
    for (const Event::Ptr &e : events(date))
        result.append(e);
    for (const Todo::Ptr &t : todos(date))
        result.append(t);
    for (const Journal::Ptr &j : journals(date))
        result.append(j);
    return result;
}

Event::List Calendar::rawEvents(EventSortField sortField, SortDirection direction) const
{
    return sortEvents(ofType<Event>(d->entries, Incidence::TypeEvent), sortField, direction);
}

Event::List Calendar::rawEvents(const QDate &start, const QDate &end, const QTimeZone &zone, bool inclusive) const
{
    return cast<Event>(d->inRange(Incidence::TypeEvent, start, end, zone, inclusive));
}

Event::List Calendar::rawEventsForDate(const QDate &date, const QTimeZone &zone) const
{
    return rawEvents(date, date, zone, false);
}

Event::List Calendar::events(EventSortField sortField, SortDirection direction) const
{
    return filtered(*d, rawEvents(sortField, direction));
}

Event::List Calendar::events(const QDate &date, const QTimeZone &zone, EventSortField sortField,
                             SortDirection direction) const
{
    return sortEvents(filtered(*d, rawEventsForDate(date, zone)), sortField, direction);
}

Event::List Calendar::events(const QDate &start, const QDate &end, const QTimeZone &zone, bool inclusive) const
{
    return filtered(*d, rawEvents(start, end, zone, inclusive));
}

Event::List Calendar::events(const QDateTime &dt) const
{
    Event::List result;
    if (!dt.isValid())
        return result;
    // The date has to be taken in the same zone as the query below, or an event near midnight
    // would be looked for on the wrong day.
    const QDate date = dt.toTimeZone(timeZone()).date();
    // Candidates touch the date; keep those in progress at dt.
    for (const Event::Ptr &e : events(date, date, timeZone(), false)) {
        const QDateTime s = e->dtStart();
        const QDateTime en = e->dtEnd();
        bool inProgress = false;
        if (e->allDay()) {
            // The date query already matched its dates.
            inProgress = true;
        } else if (!e->recurs()) {
            // The end is not part of the event: one from 10:00 to 11:00 is in progress at 10:00
            // but not at 11:00. The last test lets an event without length count at its single
            // instant.
            inProgress = s <= dt && (en > dt || s == dt);
        } else {
            // An occurrence still running at dt started at most len before it. For a one-hour
            // event and dt at 10:30, starts from 09:30 to 10:30 are asked for.
            const qint64 len = qMax<qint64>(0, s.secsTo(en));
            const qint64 at = dt.toMSecsSinceEpoch();
            for (const Recurrence::Occurrence &o :
                 d->occurrences(e.data(), dt.addSecs(-len), dt, Recurrence::MaxOccurrences)) {
                // Keys are in milliseconds and len in seconds. In that example the occurrence that
                // started at 09:30 ends exactly at dt and is passed over, while one at 09:31
                // counts.
                if (o.key == at || o.key + len * 1000 > at) {
                    inProgress = true;
                    break;
                }
            }
        }
        if (inProgress)
            result.append(e);
    }
    return result;
}

Todo::List Calendar::rawTodos(TodoSortField sortField, SortDirection direction) const
{
    return sortTodos(d->todosToHandOut().todos, sortField, direction);
}

Todo::List Calendar::openTodos() const
{
    return filtered(*d, d->todosWith(CalendarPrivate::TodoOpen));
}

Todo::List Calendar::todosWithAttendees() const
{
    return filtered(*d, d->todosWith(CalendarPrivate::TodoWithAttendees));
}

Todo::List Calendar::rawTodos(const QDate &start, const QDate &end, const QTimeZone &zone, bool inclusive) const
{
    return cast<Todo>(d->inRange(Incidence::TypeTodo, start, end, zone, inclusive));
}

Todo::List Calendar::rawTodosForDate(const QDate &date) const
{
    // The invalid zone makes inRange() fall back to the calendar's own.
    return rawTodos(date, date, QTimeZone(), false);
}

Todo::List Calendar::todos(TodoSortField sortField, SortDirection direction) const
{
    return filtered(*d, rawTodos(sortField, direction));
}

Todo::List Calendar::todos(const QDate &date) const
{
    return filtered(*d, rawTodosForDate(date));
}

Todo::List Calendar::todos(const QDate &start, const QDate &end, const QTimeZone &zone, bool inclusive) const
{
    return filtered(*d, rawTodos(start, end, zone, inclusive));
}

Journal::List Calendar::rawJournals(JournalSortField sortField, SortDirection direction) const
{
    return sortJournals(ofKind<Journal>(d->entries, d->journalEntries), sortField, direction);
}

Journal::List Calendar::rawJournalsForDate(const QDate &date) const
{
    return cast<Journal>(d->inRange(Incidence::TypeJournal, date, date, QTimeZone(), false));
}

Journal::List Calendar::journals(JournalSortField sortField, SortDirection direction) const
{
    return filtered(*d, rawJournals(sortField, direction));
}

Journal::List Calendar::journals(const QDate &date) const
{
    return filtered(*d, rawJournalsForDate(date));
}

Event::List Calendar::sortEvents(Event::List events, EventSortField sortField, SortDirection direction)
{
    switch (sortField) {
    case EventSortField::Unsorted:
        return events;
    case EventSortField::StartDate:
        return sorted(events, direction, [](const Event::Ptr &a, const Event::Ptr &b) {
            return compareStarts(a->dtStart(), b->dtStart()) < 0;
        });
    case EventSortField::EndDate:
        return sorted(events, direction, [](const Event::Ptr &a, const Event::Ptr &b) {
            return compareStarts(a->dtEnd(), b->dtEnd()) < 0;
        });
    case EventSortField::Summary:
        return sorted(events, direction, [](const Event::Ptr &a, const Event::Ptr &b) {
            // Compares by the rules of the user's locale, so the order of the same events may
            // differ from one system to another.
            return QString::localeAwareCompare(a->summary(), b->summary()) < 0;
        });
    }
    return events;
}

Todo::List Calendar::sortTodos(Todo::List todos, TodoSortField sortField, SortDirection direction)
{
    switch (sortField) {
    case TodoSortField::Unsorted:
        return todos;
    case TodoSortField::StartDate:
        return sorted(todos, direction, [](const Todo::Ptr &a, const Todo::Ptr &b) {
            return compareStarts(a->dtStart(false), b->dtStart(false)) < 0;
        });
    case TodoSortField::DueDate:
        return sorted(todos, direction,
                      [](const Todo::Ptr &a, const Todo::Ptr &b) { return compareStarts(a->dtDue(), b->dtDue()) < 0; });
    case TodoSortField::Priority:
        // Plain numeric order: 0, which iCalendar uses for no priority, comes before 1, the
        // highest.
        return sorted(todos, direction,
                      [](const Todo::Ptr &a, const Todo::Ptr &b) { return a->priority() < b->priority(); });
    case TodoSortField::PercentComplete:
        return sorted(todos, direction, [](const Todo::Ptr &a, const Todo::Ptr &b) {
            return a->percentComplete() < b->percentComplete();
        });
    case TodoSortField::Summary:
        return sorted(todos, direction, [](const Todo::Ptr &a, const Todo::Ptr &b) {
            return QString::localeAwareCompare(a->summary(), b->summary()) < 0;
        });
    }
    return todos;
}

Journal::List Calendar::sortJournals(Journal::List journals, JournalSortField sortField, SortDirection direction)
{
    switch (sortField) {
    case JournalSortField::Unsorted:
        return journals;
    case JournalSortField::Date:
        return sorted(journals, direction, [](const Journal::Ptr &a, const Journal::Ptr &b) {
            return compareStarts(a->dtStart(), b->dtStart()) < 0;
        });
    case JournalSortField::Summary:
        return sorted(journals, direction, [](const Journal::Ptr &a, const Journal::Ptr &b) {
            return QString::localeAwareCompare(a->summary(), b->summary()) < 0;
        });
    }
    return journals;
}

CalFilter *Calendar::filter() const
{
    return d->filter;
}

// Takes effect from the next query, as filtered results are not kept. Null switches filtering off;
// the raw queries do not look at the filter in either case.
void Calendar::setFilter(CalFilter *filter)
{
    d->filter = filter;
}

// Records the tie on both sides: the calendar's list names the observer to call, and the observer
// notes that list so that it can leave it when destroyed. A second registration is ignored, so
// each note arrives once.
void Calendar::registerObserver(CalendarObserver *observer)
{
    if (!observer || d->observers->observers.contains(observer))
        return;
    d->observers->observers.append(observer);
    observer->mRegistrations->lists.append(d->observers.toWeakRef());
}

void Calendar::unregisterObserver(CalendarObserver *observer)
{
    if (!observer)
        return;
    d->observers->observers.removeAll(observer);
    // Notes left by calendars that no longer exist are cleared in passing.
    observer->mRegistrations->lists.removeIf(
        [this](const QWeakPointer<CalendarPrivate::ObserverList> &w) { return w.isNull() || w == d->observers; });
}

bool Calendar::deferredNotifications() const
{
    return d->deferred;
}

void Calendar::setDeferredNotifications(bool deferred)
{
    d->deferred = deferred;
    // What is waiting is delivered before a later, direct note can overtake it. A flush already
    // queued in the event loop then finds the list empty and does nothing.
    if (!deferred && !d->pending.isEmpty())
        d->flush();
}

// Builds an incidence that replaces one occurrence or, with thisAndFuture, all from that one on: a
// clone moved to the occurrence and marked with its recurrence id. It is returned without being
// added; once addIncidence() has stored it, suppression() makes the series leave out what it
// replaces. A time that is no occurrence gives null.
Incidence::Ptr Calendar::createException(const Incidence::Ptr &incidence, const QDateTime &recurrenceId,
                                         bool thisAndFuture)
{
    if (!incidence || !recurrenceId.isValid() || !incidence->recurs()) {
        qCWarning(lcChronexCalendar) << "createException: no recurring incidence or no occurrence given";
        return Incidence::Ptr();
    }
    const QDateTime base = incidence->dateTime(Incidence::RoleRecurrenceStart);
    // The occurrence in the incidence's own zone (all-day: its date).
    const QDateTime occurrence =
        incidence->allDay() ? makeLike(base, recurrenceId.date(), QTime(0, 0)) : convertedLike(recurrenceId, base);
    if (!incidence->recursAt(occurrence)) {
        qCWarning(lcChronexCalendar) << "createException:" << recurrenceId << "is no occurrence of" << incidence->uid();
        return Incidence::Ptr();
    }
    const Incidence::Ptr exception = incidence->clone();
    exception->startUpdates();
    switch (exception->type()) {
    case Incidence::TypeEvent: {
        auto *event = static_cast<Event *>(exception.data());
        // Both values are read before the start is moved, while the clone still has the original
        // times. An end is written only when the event had one and no duration, so the exception
        // keeps the form of the original.
        const QDateTime end = event->endDateForStart(occurrence);
        const bool hadEnd = event->hasEndDate();
        event->setDtStart(occurrence);
        if (hadEnd && !event->hasDuration())
            event->setDtEnd(end);
        break;
    }
    case Incidence::TypeTodo: {
        auto *todo = static_cast<Todo *>(exception.data());
        // A due time moves along with the start. A to-do without a start recurs by its due time,
        // so there the occurrence is the new due time.
        if (todo->hasStartDate()) {
            const QDateTime due = todo->endDateForStart(occurrence);
            todo->setDtStart(occurrence);
            if (todo->hasDueDate())
                todo->setDtDue(due, true);
        } else {
            todo->setDtDue(occurrence, true);
        }
        todo->setDtRecurrence(QDateTime());
        break;
    }
    default:
        exception->setDtStart(occurrence);
        break;
    }
    if (thisAndFuture) {
        // The exception continues the series from this occurrence: a count
        // goes on with what is left, and earlier dates drop out.
        Recurrence *r = exception->recurrence();
        const Recurrence *original = incidence->recurrence();
        // Counts from the start of the series to a millisecond before this occurrence, so the
        // occurrence itself is not included. For an exception at the fourth of 10 occurrences this
        // is 3, and the rule goes on with 7.
        const int before = original->timesInInterval(base, occurrence.addMSecs(-1)).size();
        RecurrenceRule::List rules = r->rRules();
        for (RecurrenceRule &rule : rules) {
            // Rules without a count stay as they are. The floor of 1 keeps a counted rule from
            // reaching 0, which would no longer be taken for a count.
            if (rule.count() > 0)
                rule.setCount(qMax(1, rule.count() - before));
        }
        r->setRRules(rules);
        DateTimeList rdt = r->rDateTimes();
        rdt.removeIf([&](const QDateTime &dt) { return dt < occurrence; });
        r->setRDateTimes(rdt);
        DateList rd = r->rDates();
        rd.removeIf([&](const QDate &dt) { return dt < occurrence.date(); });
        r->setRDates(rd);
    } else {
        // A single replacement must not recur: a rule left in the clone would run on from here and
        // show the later occurrences a second time, beside those of the series.
        exception->clearRecurrence();
    }
    // The id names the occurrence being replaced and has to stay when the exception is moved to
    // another time later, as suppression() goes by it and not by the start.
    exception->setRecurrenceId(occurrence);
    exception->setThisAndFuture(thisAndFuture);
    exception->endUpdates();
    return exception;
}

void Calendar::notifyIncidenceAdded(const Incidence::Ptr &incidence)
{
    d->notify(CalendarPrivate::Note::Added, incidence);
}

void Calendar::notifyIncidenceChanged(const Incidence::Ptr &incidence)
{
    d->notify(CalendarPrivate::Note::Changed, incidence);
}

// With deferred notes this one reaches the observers after the incidence has left the tables, so
// they have to rely on the pointer they are given and not on a lookup.
void Calendar::notifyIncidenceAboutToBeDeleted(const Incidence::Ptr &incidence)
{
    d->notify(CalendarPrivate::Note::AboutToBeDeleted, incidence);
}

void Calendar::notifyIncidenceDeleted(const Incidence::Ptr &incidence)
{
    d->notify(CalendarPrivate::Note::Deleted, incidence);
}

void Calendar::notifyIncidenceAdditionCanceled(const Incidence::Ptr &incidence)
{
    d->notify(CalendarPrivate::Note::AdditionCanceled, incidence);
}

} // namespace Chronex
