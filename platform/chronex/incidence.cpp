/*
 * Holds the data and change tracking that calendar entries of different kinds share. The setters
 * here compare or clean the new value where that is cheap, store it, and most then go through
 * updated(), which marks the source text as outdated and tells the observers. startUpdates() and
 * endUpdates() fold several changes into one notice. The source text, its zones and its order are
 * kept beside the model, so that a writer can ask whether the text still stands for the entry. The
 * recurrence is made on first use and has to be told whenever the start or the all-day flag
 * changes.
 */
#include "incidence.h"

#include "systemzone.h"
#include "visitor.h"

#include <QStringView>
#include <QVarLengthArray>

#include <atomic>
#include <limits>

namespace Chronex {

namespace {
// Incidences whose changes are grouped now, in any thread.
std::atomic<int> groupedIncidences{0};
} // namespace

// Copying takes the data of an entry but leaves out observers, updateGroups and pendingUpdate.
// These belong to one living object: a copied group count, for example, would make the destructor
// lower groupedIncidences for a group that was never counted.
class IncidencePrivate
{
public:
    IncidencePrivate() = default;
    IncidencePrivate(const IncidencePrivate &other)
        : uid(other.uid)
        , summary(other.summary)
        , description(other.description)
        , location(other.location)
        , categories(other.categories)
        , relatedTo(other.relatedTo)
        , dtStart(other.dtStart)
        , recurrenceId(other.recurrenceId)
        , created(other.created)
        , lastModified(other.lastModified)
        , duration(other.duration)
        , organizer(other.organizer)
        , attendees(other.attendees)
        , attachments(other.attachments)
        , preservedProperties(other.preservedProperties)
        , preservedComponents(other.preservedComponents)
        , revision(other.revision)
        , priority(other.priority)
        , secrecy(other.secrecy)
        , status(other.status)
        , summaryIsRich(other.summaryIsRich)
        , descriptionIsRich(other.descriptionIsRich)
        , locationIsRich(other.locationIsRich)
        , allDay(other.allDay)
        , readOnly(other.readOnly)
        , hasDuration(other.hasDuration)
        , thisAndFuture(other.thisAndFuture)
        , sourceText(other.sourceText)
        , sourceZones(other.sourceZones)
        , sourceOrder(other.sourceOrder)
        , sourceCurrent(other.sourceCurrent)
        , readAsOf(other.readAsOf)
        , readAsZones(other.readAsZones)
        , readAs(other.readAs)
    {
        // The recurrence is copied as an object of its own. Its owner cannot be set here, as this
        // class does not know its Incidence, so whoever copies has to set mOwner afterwards.
        if (other.recurrence)
            recurrence = std::make_unique<Recurrence>(*other.recurrence);
        // Alarms are held by shared pointer, so copying the list alone would let a change to one
        // entry's alarm show up in the other. Null entries stay null, which keeps the positions
        // the same.
        for (const Alarm::Ptr &a : other.alarms)
            alarms.append(a ? a->clone() : a);
    }

    // Takes over the data of other while this entry keeps its observers and any open update group.
    // sourceCurrent is not taken either: assign() ends in updated(), which clears it in any case.
    void copyFrom(const IncidencePrivate &other)
    {
        // The temporary makes the deep copies of alarms and recurrence in one place, the copy
        // constructor. A new data field has to be added both there and in the list below.
        IncidencePrivate copy(other);
        uid = copy.uid;
        summary = copy.summary;
        description = copy.description;
        location = copy.location;
        categories = copy.categories;
        relatedTo = copy.relatedTo;
        dtStart = copy.dtStart;
        recurrenceId = copy.recurrenceId;
        created = copy.created;
        lastModified = copy.lastModified;
        duration = copy.duration;
        organizer = copy.organizer;
        attendees = copy.attendees;
        attachments = copy.attachments;
        preservedProperties = copy.preservedProperties;
        preservedComponents = copy.preservedComponents;
        alarms = copy.alarms;
        revision = copy.revision;
        priority = copy.priority;
        secrecy = copy.secrecy;
        status = copy.status;
        summaryIsRich = copy.summaryIsRich;
        descriptionIsRich = copy.descriptionIsRich;
        locationIsRich = copy.locationIsRich;
        allDay = copy.allDay;
        readOnly = copy.readOnly;
        hasDuration = copy.hasDuration;
        thisAndFuture = copy.thisAndFuture;
        sourceText = copy.sourceText;
        sourceZones = copy.sourceZones;
        sourceOrder = copy.sourceOrder;
        readAsOf = copy.readAsOf;
        readAsZones = copy.readAsZones;
        readAs = copy.readAs;
        // This frees the recurrence held so far, or leaves none if other has none, so a pointer
        // got earlier from recurrence() is no longer valid.
        recurrence = std::move(copy.recurrence);
    }

    QString uid;
    QString summary;
    QString description;
    QString location;
    QStringList categories;
    QString relatedTo;
    QDateTime dtStart;
    QDateTime recurrenceId;
    QDateTime created;
    QDateTime lastModified;
    Duration duration;
    Person organizer;
    Attendee::List attendees;
    Attachment::List attachments;
    Alarm::List alarms;
    QStringList preservedProperties;
    QStringList preservedComponents;
    std::unique_ptr<Recurrence> recurrence;
    // Nearly always one (the calendar), kept in place: a large calendar's
    // entries are made and freed with one allocation less each.
    QVarLengthArray<Incidence::IncidenceObserver *, 2> observers;
    int revision = 0;
    int priority = 0;
    // Depth of nested startUpdates() calls; above 0, updated() only notes the change.
    int updateGroups = 0;
    Incidence::Secrecy secrecy = Incidence::SecrecyPublic;
    Incidence::Status status = Incidence::StatusNone;
    bool summaryIsRich = false;
    bool descriptionIsRich = false;
    bool locationIsRich = false;
    bool allDay = false;
    bool readOnly = false;
    bool hasDuration = false;
    bool thisAndFuture = false;
    // A change came while a group was open, so the outermost endUpdates() has to tell the
    // observers.
    bool pendingUpdate = false;
    QByteArray sourceText;
    QByteArray sourceZones;
    // The largest value, so an entry that was given no order never compares as lower than one that
    // was.
    qint64 sourceOrder = std::numeric_limits<qint64>::max();
    // False from the first change after the source was set.
    bool sourceCurrent = false;
    // What a writer makes of the incidence its source text reads as, and
    // the source and zones (shared, so their data stays put) it was made for.
    QByteArray readAsOf;
    QByteArray readAsZones;
    QByteArray readAs;
};

namespace {
// Gives text ready for display as HTML: rich text as it is, plain text escaped.
QString richText(const QString &text, bool isRich)
{
    if (isRich)
        return text;
    QString escaped = text.toHtmlEscaped();
    // This has to follow the escaping, or the tags put in here would be escaped too. The plain
    // text "a<b", a line break and "c" becomes "a&lt;b<br/>c".
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    return escaped;
}
} // namespace

Incidence::Incidence()
    : d(std::make_unique<IncidencePrivate>())
{
}

// The copy starts without observers and outside any update group, even when other is in the middle
// of one.
Incidence::Incidence(const Incidence &other)
    : CustomProperties(other)
    , d(std::make_unique<IncidencePrivate>(*other.d))
{
    if (d->recurrence)
        d->recurrence->mOwner = this;
}

// An entry may be destroyed inside an open group. The global count holds entries, not nested
// calls, so it drops by one whatever the depth; a pending notice is dropped.
Incidence::~Incidence()
{
    if (d->updateGroups > 0)
        --groupedIncidences;
}

QByteArray Incidence::typeStr() const
{
    switch (type()) {
    case TypeEvent:
        return "Event";
    case TypeTodo:
        return "Todo";
    case TypeJournal:
        return "Journal";
    case TypeFreeBusy:
        return "FreeBusy";
    case TypeUnknown:
        break;
    }
    return "Unknown";
}

// Returns false and changes nothing when the types differ. Otherwise the observers of this entry
// are told even if the data was equal, except on self-assignment, which does nothing.
bool Incidence::assign(const Incidence &other)
{
    if (&other == this)
        return true;
    if (other.type() != type())
        return false;
    CustomProperties::operator=(other);
    d->copyFrom(*other.d);
    // copyFrom() brought in a new recurrence object, so the owner has to be set again.
    if (d->recurrence)
        d->recurrence->mOwner = this;
    updated();
    return true;
}

// Compares the content of two entries. Creation and modification times, revision, source text and
// observers do not count, so an entry read from text can equal one built by hand.
bool Incidence::equals(const Incidence &other) const
{
    if (type() != other.type() || !CustomProperties::operator==(other))
        return false;
    const IncidencePrivate &a = *d;
    const IncidencePrivate &b = *other.d;
    if (a.alarms.size() != b.alarms.size())
        return false;
    for (int i = 0; i < a.alarms.size(); ++i) {
        // The first test finds a null alarm opposite a real one; only when both exist are they
        // compared by value. Order matters: the same alarms in another order are not equal.
        if (!a.alarms[i] != !b.alarms[i] || (a.alarms[i] && !(*a.alarms[i] == *b.alarms[i])))
            return false;
    }
    // A recurrence object without any recurring rule counts as none. Since recurrence() makes such
    // an object on a mere look, the look must not make two entries differ.
    const bool recurA = a.recurrence && a.recurrence->recurs();
    const bool recurB = b.recurrence && b.recurrence->recurs();
    if (recurA != recurB || (recurA && *a.recurrence != *b.recurrence))
        return false;
    return a.uid == b.uid && a.summary == b.summary && a.description == b.description && a.location == b.location
        && a.categories == b.categories && a.relatedTo == b.relatedTo && a.dtStart == b.dtStart
        && a.recurrenceId == b.recurrenceId && a.duration == b.duration && a.organizer == b.organizer
        && a.attendees == b.attendees && a.attachments == b.attachments
        && a.preservedProperties == b.preservedProperties && a.preservedComponents == b.preservedComponents
        && a.priority == b.priority && a.secrecy == b.secrecy && a.status == b.status
        && a.summaryIsRich == b.summaryIsRich && a.descriptionIsRich == b.descriptionIsRich
        && a.locationIsRich == b.locationIsRich && a.allDay == b.allDay && a.readOnly == b.readOnly
        && a.hasDuration == b.hasDuration && a.thisAndFuture == b.thisAndFuture;
}

QString Incidence::uid() const
{
    return d->uid;
}

void Incidence::setUid(const QString &uid)
{
    if (d->uid == uid)
        return;
    d->uid = uid;
    updated();
}

// The recurrence time is turned to UTC first, so the same instant gives the same identifier in
// whatever zone it is held: 10:00 at one hour ahead of UTC is written as 09:00:00Z.
QString Incidence::instanceIdentifier() const
{
    if (!hasRecurrenceId())
        return d->uid;
    return d->uid + d->recurrenceId.toUTC().toString(Qt::ISODate);
}

// Makes the four methods of one text field. The plain getter returns the text as stored, markup
// included if it is rich; switching only the rich flag counts as a change, because it alters what
// the rich getter gives.
#define CHRONEX_RICH_TEXT_FIELD(getter, setter, member, richFlag, richGetter, flagGetter)                              \
    QString Incidence::getter() const                                                                                  \
    {                                                                                                                  \
        return d->member;                                                                                              \
    }                                                                                                                  \
    void Incidence::setter(const QString &value, bool isRich)                                                          \
    {                                                                                                                  \
        if (d->member == value && d->richFlag == isRich)                                                               \
            return;                                                                                                    \
        d->member = value;                                                                                             \
        d->richFlag = isRich;                                                                                          \
        updated();                                                                                                     \
    }                                                                                                                  \
    bool Incidence::flagGetter() const                                                                                 \
    {                                                                                                                  \
        return d->richFlag;                                                                                            \
    }                                                                                                                  \
    QString Incidence::richGetter() const                                                                              \
    {                                                                                                                  \
        return richText(d->member, d->richFlag);                                                                       \
    }

CHRONEX_RICH_TEXT_FIELD(summary, setSummary, summary, summaryIsRich, richSummary, summaryIsRich)
CHRONEX_RICH_TEXT_FIELD(description, setDescription, description, descriptionIsRich, richDescription, descriptionIsRich)
CHRONEX_RICH_TEXT_FIELD(location, setLocation, location, locationIsRich, richLocation, locationIsRich)
#undef CHRONEX_RICH_TEXT_FIELD

QStringList Incidence::categories() const
{
    return d->categories;
}

// Trims each name and drops empty and repeated ones, keeping the first order. Case counts: "
// Work", "", "Work", "work" becomes "Work", "work". The comparison is made on the cleaned list, so
// input differing only in blanks or repeats causes no update.
void Incidence::setCategories(const QStringList &categories)
{
    QStringList cleaned;
    for (const QString &c : categories) {
        const QString t = c.trimmed();
        if (!t.isEmpty() && !cleaned.contains(t))
            cleaned.append(t);
    }
    if (cleaned == d->categories)
        return;
    d->categories = cleaned;
    updated();
}

// Every comma separates, with no way to escape one: "a, b,,a" gives "a" and "b".
void Incidence::setCategories(const QString &categories)
{
    setCategories(categories.split(QLatin1Char(','), Qt::SkipEmptyParts));
}

QString Incidence::categoriesStr() const
{
    return d->categories.join(QLatin1Char(','));
}

int Incidence::priority() const
{
    return d->priority;
}

void Incidence::setPriority(int priority)
{
    // Limited before the comparison, so setting 12 on an entry that already has 9 is no change; -1
    // becomes 0.
    priority = qBound(0, priority, 9);
    if (d->priority == priority)
        return;
    d->priority = priority;
    updated();
}

Incidence::Secrecy Incidence::secrecy() const
{
    return d->secrecy;
}

void Incidence::setSecrecy(Secrecy secrecy)
{
    if (d->secrecy == secrecy)
        return;
    d->secrecy = secrecy;
    updated();
}

Incidence::Status Incidence::status() const
{
    return d->status;
}

void Incidence::setStatus(Status status)
{
    if (d->status == status)
        return;
    d->status = status;
    updated();
}

bool Incidence::isReadOnly() const
{
    return d->readOnly;
}

// Only stores the flag: no observer is told, and the setters here do not look at it, so callers
// have to check isReadOnly() themselves.
void Incidence::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
}

bool Incidence::allDay() const
{
    return d->allDay;
}

void Incidence::setAllDay(bool allDay)
{
    if (d->allDay == allDay)
        return;
    // The group joins the new flag, the new start and whatever the recurrence reports into one
    // notice.
    startUpdates();
    d->allDay = allDay;
    // The flag has to be set before this, as normalized() reads it. Switching to all-day cuts the
    // time of day; switching back leaves midnight, not the earlier time.
    d->dtStart = normalized(d->dtStart);
    d->pendingUpdate = true;
    updateRecurrenceStart();
    endUpdates();
}

// For an all-day entry, moves a time to midnight of its own date, so 14:30 becomes 00:00 of the
// same day. Invalid times and entries with a time of day pass through unchanged.
QDateTime Incidence::normalized(const QDateTime &dt) const
{
    // A local time set anew costs a look-up of the local zone's offset.
    if (!d->allDay || !dt.isValid() || dt.time() == QTime(0, 0))
        return dt;
    QDateTime n = dt;
    n.setTime(QTime(0, 0));
    return n;
}

QDateTime Incidence::dtStart() const
{
    return d->dtStart;
}

void Incidence::setDtStart(const QDateTime &start)
{
    const QDateTime s = normalized(start);
    // Equality of QDateTime compares instants only: 12:00 UTC equals 13:00 in a zone one hour
    // ahead. The kind of time and the zone are compared too, so that moving the start to another
    // zone is not lost as no change.
    if (d->dtStart == s && d->dtStart.timeSpec() == s.timeSpec()
        && (s.timeSpec() != Qt::TimeZone || d->dtStart.timeZone() == s.timeZone()))
        return;
    startUpdates();
    d->dtStart = s;
    d->pendingUpdate = true;
    updateRecurrenceStart();
    endUpdates();
}

// Does nothing while there is no recurrence, since recurrence() sets the start itself when it
// makes one. The start comes from dateTime() for its role, which need not be dtStart.
void Incidence::updateRecurrenceStart()
{
    if (d->recurrence)
        d->recurrence->setStartDateTime(normalized(dateTime(RoleRecurrenceStart)), d->allDay);
}

bool Incidence::hasDuration() const
{
    return d->hasDuration;
}

Duration Incidence::duration() const
{
    return d->duration;
}

// Also switches hasDuration on, and counts as a change on every call, even with an equal value.
void Incidence::setDuration(const Duration &duration)
{
    d->duration = duration;
    d->hasDuration = true;
    updated();
}

// Switching it off keeps the stored duration: duration() still returns it and equals() still
// compares it.
void Incidence::setHasDuration(bool hasDuration)
{
    if (d->hasDuration == hasDuration)
        return;
    d->hasDuration = hasDuration;
    updated();
}

QDateTime Incidence::created() const
{
    return d->created;
}

// Sends no update, as with the modification time and revision below. An observer can therefore set
// these while being told of a change without starting another round.
void Incidence::setCreated(const QDateTime &created)
{
    d->created = created;
}

QDateTime Incidence::lastModified() const
{
    return d->lastModified;
}

void Incidence::setLastModified(const QDateTime &lastModified)
{
    d->lastModified = lastModified;
}

int Incidence::revision() const
{
    return d->revision;
}

void Incidence::setRevision(int revision)
{
    d->revision = revision;
}

QString Incidence::relatedTo(RelType relType) const
{
    return relType == RelTypeParent ? d->relatedTo : QString();
}

// Only the parent relation is stored; any other type is ignored here and reads back as empty.
void Incidence::setRelatedTo(const QString &uid, RelType relType)
{
    if (relType != RelTypeParent || d->relatedTo == uid)
        return;
    d->relatedTo = uid;
    updated();
}

bool Incidence::recurs() const
{
    return d->recurrence && d->recurrence->recurs();
}

// Makes the recurrence on first use, even on a const entry, and never returns null. The entry owns
// it: the pointer is valid until clearRecurrence(), assign() or the end of the entry. To look
// without making one, use recurs() or recurrenceIfMade().
Recurrence *Incidence::recurrence() const
{
    if (!d->recurrence) {
        d->recurrence = std::make_unique<Recurrence>();
        d->recurrence->setStartDateTime(normalized(dateTime(RoleRecurrenceStart)), d->allDay);
        d->recurrence->mOwner = const_cast<Incidence *>(this);
    }
    return d->recurrence.get();
}

const Recurrence *Incidence::recurrenceIfMade() const
{
    return d->recurrence.get();
}

void Incidence::clearRecurrence()
{
    if (!d->recurrence)
        return;
    // Asked before the reset, which destroys the object. Dropping a recurrence that never recurred
    // changes nothing a reader could see, so it is not reported.
    const bool recurred = d->recurrence->recurs();
    d->recurrence.reset();
    if (recurred)
        updated();
}

bool Incidence::recursOn(const QDate &date, const QTimeZone &zone) const
{
    if (recurs())
        return d->recurrence->recursOn(date, zone.isValid() ? zone : systemZone());
    const QDateTime start = dateTime(RoleRecurrenceStart);
    if (!start.isValid())
        return false;
    // An all-day entry is a date, not an instant, so it is not converted; a shift of zone could
    // move it to the next day. A timed start at 23:30 UTC does fall on the next day in a zone one
    // hour ahead.
    if (d->allDay || !zone.isValid())
        return (d->allDay ? start.date() : start.toLocalTime().date()) == date;
    return start.toTimeZone(zone).date() == date;
}

bool Incidence::recursAt(const QDateTime &dt) const
{
    if (recurs())
        return d->recurrence->recursAt(dt);
    return dateTime(RoleRecurrenceStart) == dt;
}

// Validity of the time is the only flag, so setting an invalid time removes the recurrence ID.
bool Incidence::hasRecurrenceId() const
{
    return d->recurrenceId.isValid();
}

QDateTime Incidence::recurrenceId() const
{
    return d->recurrenceId;
}

void Incidence::setRecurrenceId(const QDateTime &recurrenceId)
{
    if (d->recurrenceId == recurrenceId)
        return;
    d->recurrenceId = recurrenceId;
    updated();
}

bool Incidence::thisAndFuture() const
{
    return d->thisAndFuture;
}

void Incidence::setThisAndFuture(bool thisAndFuture)
{
    if (d->thisAndFuture == thisAndFuture)
        return;
    d->thisAndFuture = thisAndFuture;
    updated();
}

Person Incidence::organizer() const
{
    return d->organizer;
}

void Incidence::setOrganizer(const Person &organizer)
{
    if (d->organizer == organizer)
        return;
    d->organizer = organizer;
    updated();
}

void Incidence::setOrganizer(const QString &organizer)
{
    setOrganizer(Person::fromFullName(organizer));
}

Attendee::List Incidence::attendees() const
{
    return d->attendees;
}

int Incidence::attendeeCount() const
{
    return d->attendees.size();
}

// With doUpdate false, neither the observers nor changedSinceRead() learn of the addition. A
// caller adding several has to end with something that calls updated(), such as a last addition
// with true.
void Incidence::addAttendee(const Attendee &attendee, bool doUpdate)
{
    if (attendee.isNull())
        return;
    d->attendees.append(attendee);
    if (doUpdate)
        updated();
}

void Incidence::setAttendees(const Attendee::List &attendees)
{
    d->attendees = attendees;
    updated();
}

void Incidence::clearAttendees()
{
    if (d->attendees.isEmpty())
        return;
    d->attendees.clear();
    updated();
}

Attendee Incidence::attendeeByMail(const QString &email) const
{
    if (email.isEmpty())
        return Attendee();
    for (const Attendee &a : d->attendees) {
        if (a.email().compare(email, Qt::CaseInsensitive) == 0)
            return a;
    }
    return Attendee();
}

Attendee Incidence::attendeeByMails(const QStringList &emails, const QString &email) const
{
    // The order of the attendees decides, not that of emails: with attendees b, a and the
    // addresses a, b, the result is b. The single address is tried only when none of the list
    // matches.
    for (const Attendee &a : d->attendees) {
        for (const QString &e : emails) {
            if (!e.isEmpty() && a.email().compare(e, Qt::CaseInsensitive) == 0)
                return a;
        }
    }
    return attendeeByMail(email);
}

Attendee Incidence::attendeeByUid(const QString &uid) const
{
    if (uid.isEmpty())
        return Attendee();
    for (const Attendee &a : d->attendees) {
        if (a.uid() == uid)
            return a;
    }
    return Attendee();
}

Alarm::List Incidence::alarms() const
{
    return d->alarms;
}

// The observers are told before the caller can fill in the alarm, so they see it as just
// constructed.
Alarm::Ptr Incidence::newAlarm()
{
    Alarm::Ptr alarm(new Alarm);
    d->alarms.append(alarm);
    updated();
    return alarm;
}

void Incidence::addAlarm(const Alarm::Ptr &alarm)
{
    // Compares pointers: the same alarm object is not added twice, but another with equal content
    // is.
    if (!alarm || d->alarms.contains(alarm))
        return;
    d->alarms.append(alarm);
    updated();
}

void Incidence::removeAlarm(const Alarm::Ptr &alarm)
{
    if (d->alarms.removeAll(alarm) > 0)
        updated();
}

void Incidence::clearAlarms()
{
    if (d->alarms.isEmpty())
        return;
    d->alarms.clear();
    updated();
}

bool Incidence::hasEnabledAlarms() const
{
    for (const Alarm::Ptr &a : d->alarms) {
        if (a && a->enabled())
            return true;
    }
    return false;
}

Attachment::List Incidence::attachments() const
{
    return d->attachments;
}

void Incidence::addAttachment(const Attachment &attachment)
{
    if (attachment.isEmpty())
        return;
    d->attachments.append(attachment);
    updated();
}

void Incidence::deleteAttachments(const QString &mimeType)
{
    const auto removed = d->attachments.removeIf([&](const Attachment &a) { return a.mimeType() == mimeType; });
    if (removed > 0)
        updated();
}

void Incidence::clearAttachments()
{
    if (d->attachments.isEmpty())
        return;
    d->attachments.clear();
    updated();
}

QStringList Incidence::preservedProperties() const
{
    return d->preservedProperties;
}

// Sends no update and leaves changedSinceRead() as it was, although equals() does compare these
// lines.
void Incidence::setPreservedProperties(const QStringList &lines)
{
    d->preservedProperties = lines;
}

QStringList Incidence::preservedComponents() const
{
    return d->preservedComponents;
}

void Incidence::setPreservedComponents(const QStringList &components)
{
    d->preservedComponents = components;
}

// Null and repeated observers are ignored, so each is told once per update. The entry does not own
// them; an observer has to unregister before it is destroyed.
void Incidence::registerObserver(IncidenceObserver *observer)
{
    if (observer && !d->observers.contains(observer))
        d->observers.append(observer);
}

void Incidence::unregisterObserver(IncidenceObserver *observer)
{
    d->observers.removeAll(observer);
}

// Calls nest, and each needs its endUpdates(). Only the outermost one counts this entry in
// groupedIncidences.
void Incidence::startUpdates()
{
    if (d->updateGroups++ == 0)
        ++groupedIncidences;
}

void Incidence::endUpdates()
{
    // A surplus call is ignored rather than taking the depth below 0. With two starts, three
    // changes and two ends, the observers are told once, at the second end.
    if (d->updateGroups > 0 && --d->updateGroups == 0) {
        // Lowered before the notice goes out, so that observers asking updatesGrouped() do not
        // find this entry's own group still open.
        --groupedIncidences;
        if (d->pendingUpdate)
            updated();
    }
}

bool Incidence::updatesGrouped()
{
    return groupedIncidences.load() > 0;
}

QByteArray Incidence::sourceText() const
{
    return d->sourceText;
}

bool Incidence::changedSinceRead() const
{
    // Also true for an entry that never had a source.
    return !d->sourceCurrent;
}

// Tells no observers. An empty text leaves the entry counted as changed. The result kept by
// setSourceReadAs() need not be cleared, since sourceReadAs() notices that the source is another
// one.
void Incidence::setSource(const QByteArray &text, const QByteArray &zones, qint64 order)
{
    d->sourceText = text;
    d->sourceZones = zones;
    d->sourceOrder = order;
    d->sourceCurrent = !text.isEmpty();
}

void Incidence::setSourceOrder(qint64 order)
{
    d->sourceOrder = order;
}

QByteArray Incidence::sourceZones() const
{
    return d->sourceZones;
}

qint64 Incidence::sourceOrder() const
{
    return d->sourceOrder;
}

void Incidence::setSourceReadAs(const QByteArray &modelText)
{
    // Keeping these copies holds the shared buffers alive, so their addresses cannot be reused for
    // other text while they serve as the key.
    d->readAsOf = d->sourceText;
    d->readAsZones = d->sourceZones;
    d->readAs = modelText;
}

QByteArray Incidence::sourceReadAs() const
{
    // Comparing addresses avoids reading the whole text. Equal text in another buffer counts as
    // different, which only costs making the result again. The test for empty is needed because
    // two empty arrays can have the same address.
    const bool same = !d->readAsOf.isEmpty() && d->readAsOf.constData() == d->sourceText.constData()
        && d->readAsZones.constData() == d->sourceZones.constData();
    return same ? d->readAs : QByteArray();
}

// True only if the entry is unchanged and holds these very buffers, not merely equal bytes.
bool Incidence::hasSource(const QByteArray &text, const QByteArray &zones, qint64 order) const
{
    return d->sourceCurrent && d->sourceOrder == order && d->sourceText.constData() == text.constData()
        && d->sourceZones.constData() == zones.constData();
}

void Incidence::volatilePropertyUpdated()
{
    // updated() clears the flag, so it is put back afterwards; an entry already changed stays
    // changed.
    const bool current = d->sourceCurrent;
    updated();
    d->sourceCurrent = current;
}

void Incidence::updated()
{
    // Done before the group check, so changedSinceRead() is right at once, even while the notice
    // waits.
    d->sourceCurrent = false;
    if (d->updateGroups > 0) {
        d->pendingUpdate = true;
        return;
    }
    d->pendingUpdate = false;
    // An observer may unregister itself while being told.
    const auto observers = d->observers;
    // The loop runs over a copy, as the list may change meanwhile. The check skips observers that
    // have unregistered since and may be gone; ones added meanwhile are first told of the next
    // update. An observer must not destroy the entry here, as the loop still reads its list.
    for (IncidenceObserver *o : observers) {
        if (d->observers.contains(o))
            o->incidenceUpdated(this);
    }
}

void Incidence::customPropertyUpdated()
{
    updated();
}

} // namespace Chronex
