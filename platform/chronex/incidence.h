#pragma once

// The incidence API (Incidence, Event, Todo, Journal and their parts) is in
// place and stable; later changes only add to it.

#include "alarm.h"
#include "attachment.h"
#include "attendee.h"
#include "customproperties.h"
#include "datelist.h"
#include "duration.h"
#include "person.h"
#include "recurrence.h"

#include <QDateTime>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <memory>

namespace Chronex {

class Visitor;
class IncidencePrivate;

// The common base of events, to-dos and journal entries.
//
// Incidences are shared through Incidence::Ptr. clone() gives a deep copy
// (recurrence, attendees, alarms, attachments, custom properties) that
// shares nothing with the original.
//
// All-day incidences hold their dates at 00:00 and are compared by date
// only, so they stay on their dates whatever zone looks at them. Timed
// incidences keep the zone of their start; the recurrence is expanded in it.
class Incidence : public CustomProperties
{
public:
    using Ptr = QSharedPointer<Incidence>;
    using List = QList<Ptr>;

    // The numbers are fixed: callers pass them as plain integers.
    enum IncidenceType { TypeEvent = 0, TypeTodo = 1, TypeJournal = 2, TypeFreeBusy = 3, TypeUnknown = 4 };

    // Roles of dateTime(); the numbers are fixed.
    enum DateTimeRole {
        RoleEnd = 7, // event end, to-do due, journal start
        RoleDisplayEnd = 8, // the end a view draws
        RoleRecurrenceStart = 10, // the date-time the recurrence is anchored at
        RoleDisplayStart = 11, // the start a view draws (a to-do's due time)
    };

    enum RelType { RelTypeParent, RelTypeChild, RelTypeSibling };
    enum Secrecy { SecrecyPublic, SecrecyPrivate, SecrecyConfidential };
    enum Status {
        StatusNone,
        StatusTentative,
        StatusConfirmed,
        StatusCompleted,
        StatusNeedsAction,
        StatusCanceled,
        StatusInProcess,
        StatusDraft,
        StatusFinal,
    };

    // Told after every change of an incidence (calendars use it to keep their
    // date index in step with changes made to a stored object in place).
    class IncidenceObserver
    {
    public:
        virtual ~IncidenceObserver() = default;
        virtual void incidenceUpdated(Incidence *incidence) = 0;
    };

    ~Incidence() override;

    virtual IncidenceType type() const = 0;
    QByteArray typeStr() const;
    virtual Ptr clone() const = 0;
    // Visits this incidence (self must point to it); returns the visit's result.
    virtual bool accept(Visitor &visitor, const Ptr &self) = 0;
    // Replaces every field by other's (of the same type); false otherwise.
    virtual bool assign(const Incidence &other);
    virtual bool equals(const Incidence &other) const;

    QString uid() const;
    void setUid(const QString &uid);
    // uid, plus the recurrence id for an exception: unique in a calendar.
    QString instanceIdentifier() const;

    QString summary() const;
    void setSummary(const QString &summary, bool isRich = false);
    bool summaryIsRich() const;
    // The summary as HTML (escaped when it is plain text).
    QString richSummary() const;
    QString description() const;
    void setDescription(const QString &description, bool isRich = false);
    bool descriptionIsRich() const;
    QString richDescription() const;
    QString location() const;
    void setLocation(const QString &location, bool isRich = false);
    bool locationIsRich() const;
    QString richLocation() const;

    QStringList categories() const;
    void setCategories(const QStringList &categories);
    // Comma-separated.
    void setCategories(const QString &categories);
    QString categoriesStr() const;

    // 0 undefined, 1 highest ... 9 lowest; values outside are clamped.
    int priority() const;
    void setPriority(int priority);
    Secrecy secrecy() const;
    void setSecrecy(Secrecy secrecy);
    Status status() const;
    void setStatus(Status status);

    bool isReadOnly() const;
    void setReadOnly(bool readOnly);

    // All-day incidences keep only the dates of their date-times.
    bool allDay() const;
    void setAllDay(bool allDay);

    QDateTime dtStart() const;
    virtual void setDtStart(const QDateTime &start);
    bool hasDuration() const;
    Duration duration() const;
    void setDuration(const Duration &duration);
    void setHasDuration(bool hasDuration);

    // The date-time of a role (see DateTimeRole); invalid for unknown roles.
    virtual QDateTime dateTime(DateTimeRole role) const = 0;
    // The end an occurrence starting at start has (an event's end, a
    // to-do's due, the start itself for a journal).
    virtual QDateTime endDateForStart(const QDateTime &start) const = 0;

    QDateTime created() const;
    void setCreated(const QDateTime &created);
    QDateTime lastModified() const;
    void setLastModified(const QDateTime &lastModified);
    int revision() const;
    void setRevision(int revision);

    // The uid of the related (parent) incidence.
    QString relatedTo(RelType relType = RelTypeParent) const;
    void setRelatedTo(const QString &uid, RelType relType = RelTypeParent);

    // --- recurrence -----------------------------------------------------
    bool recurs() const;
    // Never null; made on first use.
    Recurrence *recurrence() const;
    void clearRecurrence();
    // Whether an occurrence starts on date in zone (the local zone when
    // invalid); a non-recurring incidence "recurs" on its start date.
    bool recursOn(const QDate &date, const QTimeZone &zone = QTimeZone()) const;
    bool recursAt(const QDateTime &dt) const;

    // An exception (a changed occurrence) carries the start of the occurrence
    // it replaces; with thisAndFuture it replaces the later ones as well.
    bool hasRecurrenceId() const;
    QDateTime recurrenceId() const;
    void setRecurrenceId(const QDateTime &recurrenceId);
    bool thisAndFuture() const;
    void setThisAndFuture(bool thisAndFuture);

    // Icon theme name for the occurrence at recurrenceId (invalid: the series).
    virtual QString iconName(const QDateTime &recurrenceId = QDateTime()) const = 0;

    // --- attendees ------------------------------------------------------
    Person organizer() const;
    void setOrganizer(const Person &organizer);
    // "Name <address>" or an address.
    void setOrganizer(const QString &organizer);
    Attendee::List attendees() const;
    int attendeeCount() const;
    void addAttendee(const Attendee &attendee, bool doUpdate = true);
    void setAttendees(const Attendee::List &attendees);
    void clearAttendees();
    // The attendee with that address (case-insensitive); null when none.
    Attendee attendeeByMail(const QString &email) const;
    // The first attendee whose address is one of emails, else the one with
    // email; null when none.
    Attendee attendeeByMails(const QStringList &emails, const QString &email = QString()) const;
    Attendee attendeeByUid(const QString &uid) const;

    // --- alarms and attachments ----------------------------------------
    Alarm::List alarms() const;
    Alarm::Ptr newAlarm();
    void addAlarm(const Alarm::Ptr &alarm);
    void removeAlarm(const Alarm::Ptr &alarm);
    void clearAlarms();
    bool hasEnabledAlarms() const;

    Attachment::List attachments() const;
    void addAttachment(const Attachment &attachment);
    void deleteAttachments(const QString &mimeType);
    void clearAttachments();

    // Lines and nested components this layer does not interpret (raw
    // iCalendar text), kept so that they survive reading and writing.
    QStringList preservedProperties() const;
    void setPreservedProperties(const QStringList &lines);
    QStringList preservedComponents() const;
    void setPreservedComponents(const QStringList &components);

    // The iCalendar text this incidence was read from: its component exactly
    // as it stood in the file, folding included, its line breaks as CRLF;
    // empty for one made in memory. A writer writes an incidence that has not changed
    // since as this text, and merges what it does not interpret back into
    // one that has.
    QByteArray sourceText() const;
    // True when the incidence was made in memory or changed since it was
    // read or last written (storage marks, the X-VOLATILE- properties, do
    // not count). Writing an incidence makes the text written its source.
    bool changedSinceRead() const;

    // --- change notification -------------------------------------------
    void registerObserver(IncidenceObserver *observer);
    void unregisterObserver(IncidenceObserver *observer);
    // Groups several changes into one notification.
    void startUpdates();
    void endUpdates();

protected:
    Incidence();
    Incidence(const Incidence &other);
    Incidence &operator=(const Incidence &) = delete;

    // Marks a change: notifies the observers unless updates are grouped.
    void updated();
    void customPropertyUpdated() override;
    // For all-day incidences: the date-time reduced to its date at 00:00.
    QDateTime normalized(const QDateTime &dt) const;
    // Re-anchors the recurrence at dateTime(RoleRecurrenceStart).
    void updateRecurrenceStart();

private:
    friend class Recurrence;
    friend class IncidencePrivate;
    friend class ICalFormat;
    friend class ICalReader;
    friend class ICalWriter;
    friend class CalendarImage;
    // The source text, the VTIMEZONEs of its file that it uses and the
    // place it was read in (incidences read later have higher numbers);
    // marks the incidence unchanged.
    void setSource(const QByteArray &text, const QByteArray &zones, qint64 order);
    // Only the place it was read in, for one whose source was set before.
    void setSourceOrder(qint64 order);
    // The recurrence where one was made, else null: recurrence() makes an
    // empty one for good, which a writer of every entry has no need for.
    const Recurrence *recurrenceIfMade() const;
    QByteArray sourceZones() const;
    // The highest number for one made in memory.
    qint64 sourceOrder() const;
    // What the writer makes of the incidence the source text reads as (its
    // model text), kept by whoever just read it back, so that a writer
    // merging a change into the source need not read it again; empty when
    // not known for the source text the incidence has now.
    void setSourceReadAs(const QByteArray &modelText);
    QByteArray sourceReadAs() const;
    // Whether the incidence is unchanged since its source was set to
    // exactly these texts (the same data, not only equal) and order.
    bool hasSource(const QByteArray &text, const QByteArray &zones, qint64 order) const;
    // Whether any incidence's changes are grouped now (its observers not
    // told of them yet).
    static bool updatesGrouped();
    void volatilePropertyUpdated() override;
    std::unique_ptr<IncidencePrivate> d;
};

} // namespace Chronex
