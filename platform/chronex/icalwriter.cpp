/*
 * Turns incidences and calendars into iCalendar text. An unchanged entry goes out as the text it
 * was read from; a changed one is built as a libical component, turned to text by finish() and
 * merged with its old text. Texts libical must not touch travel as numbered markers in mSplices
 * until finish() puts them back. A whole write goes head, zones, entries, tail, and can leave a
 * CalendarImage of where each entry lies; splicedText() uses that image to write just what
 * changed, and gives up with an empty result when the outcome could differ from a whole write.
 */
#include "icalwriter_p.h"

#include "calendar.h"
#include "calendarimage_p.h"
#include "customzones_p.h"
#include "event.h"
#include "icalformat.h"
#include "icalmerge_p.h"
#include "icalscan_p.h"
#include "journal.h"
#include "talclock.h"
#include "todo.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Chronex {

using namespace IcalSupport;
using namespace ICalText;

namespace {

// A part of a text being put together.
struct Piece {
    // Not owned: it points into the old image's text, a new entry's text or the tail, and that
    // buffer must stay alive and unaltered until copyPieces() has run.
    const char *data;
    qsizetype size;
};

// Copies the pieces one after another to out.
void copyPieces(char *out, const std::vector<Piece> &pieces)
{
    // Nothing checks the room at out, so the caller must have sized it to the sum of the pieces'
    // sizes beforehand.
    for (const Piece &p : pieces) {
        std::memcpy(out, p.data, size_t(p.size));
        out += p.size;
    }
}

// A date-time written in our own X- properties ("20240101T090000Z", "20240101").
QString compactTime(const QDateTime &dt, bool allDay)
{
    // The date is taken in dt's own zone. Going through UTC first could shift it: midnight on 1
    // January at an offset of +01:00 would come out as 20231231.
    if (allDay)
        return dt.date().toString(QStringLiteral("yyyyMMdd"));
    return dt.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

} // namespace

// Gives dt as a libical value and, for a time in a named zone, sets tzid, which the caller must
// attach as a TZID parameter. For dates, floating times and UTC tzid is left untouched, so callers
// pass in an empty string and test it afterwards. Zones met on the way are recorded as needing a
// definition in the file.
icaltimetype ICalWriter::timeValue(const QDateTime &dt, bool allDay, QString *tzid)
{
    if (allDay)
        return wallClock(dt, true);
    switch (dt.timeSpec()) {
    case Qt::TimeZone:
        // A time zone that is merely UTC under another form leaves the switch and is written as a
        // plain UTC time, without a TZID or a definition.
        if (dt.timeZone() != QTimeZone::utc() && dt.timeZone().id() != "UTC") {
            QByteArray custom;
            QByteArray definition;
            if (CustomZones::find(dt.timeZone(), &custom, &definition)) {
                // A zone of a file's own definition: its TZID and the definition go back.
                *tzid = QString::fromUtf8(custom);
                // Learnt before any zoneText() call for this id, so that the file's own definition
                // is found there instead of libical's.
                learn(custom, definition);
            } else {
                *tzid = QString::fromUtf8(dt.timeZone().id());
            }
            // mZones gathers zones over the whole life of the writer, for the file's zone block;
            // mEntryZones holds those of the entry being written and is cleared by
            // incidenceText().
            mZones.insert(*tzid);
            mEntryZones.insert(tzid->toUtf8());
            return wallClock(dt, false);
        }
        break;
    case Qt::LocalTime:
        return wallClock(dt, false); // floating
    case Qt::UTC:
    case Qt::OffsetFromUTC:
        break;
    }
    // A fixed offset has no TZID to name it, so the moment is kept and the offset is not: 10:00 at
    // +02:00 becomes 080000Z.
    icaltimetype t = wallClock(dt.toUTC(), false);
    t.zone = icaltimezone_get_utc_timezone();
    return t;
}

namespace {
// An address as a calendar user address: a mail address becomes a mailto:
// URI, any other URI (urn:uuid:..., sip:...) stays as it is.
QString calAddress(const QString &address)
{
    static const QRegularExpression uri(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return uri.match(address).hasMatch() ? address : QLatin1String("mailto:") + address;
}

// An RDATE holding a time or a period. A time after LastStoredYear has its value replaced by the
// one newTimeValue() makes, since libical would store such a year as zeros.
icalproperty *rdateProperty(const icaldatetimeperiodtype &v)
{
    icalproperty *p = icalproperty_new_rdate(v);
    if (v.time.year > LastStoredYear)
        icalproperty_set_value(p, newTimeValue(v.time));
    return p;
}
} // namespace

// Fills an empty property of any time kind: the value first, then TZID if timeValue() named a
// zone. It returns the same property so that the call can be nested in an add; ownership stays
// with the caller until then.
icalproperty *ICalWriter::withTime(icalproperty *p, const QDateTime &dt, bool allDay)
{
    QString tzid;
    const icaltimetype t = timeValue(dt, allDay, &tzid);
    icalproperty_set_value(p, newTimeValue(t));
    if (!tzid.isEmpty())
        icalproperty_add_parameter(p, icalparameter_new_tzid(tzid.toUtf8().constData()));
    return p;
}

namespace {
// libical reads a value of white space only as no value and refuses the
// property, so such a text is not written at all: the next reading would
// have lost it anyway, and would have failed on it.
bool blankText(const QString &value)
{
    // Holds for the empty string too, so callers need no separate test for it.
    return value.trimmed().isEmpty();
}
} // namespace

namespace {
QString escapeNewlines(QString value)
{
    // The result goes into a line that is written as raw text, where a real line break would end
    // the property. The line feed becomes a backslash and an n, and the carriage return is
    // dropped, so a CR LF pair gives one escape and not two. Nothing else is escaped.
    return value.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1String("\\n"));
}
} // namespace

// Adds the custom properties of an incidence, alarm or calendar to c, each as a marker whose text
// waits in mSplices. The component must therefore be turned to text by finish() of this same
// writer.
void ICalWriter::writeCustom(icalcomponent *c, const CustomProperties &props)
{
    const QMap<QByteArray, QString> all = props.customProperties();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        // Names starting with X-CHRONEX- belong to the writer, which makes them itself from the
        // model or as markers. A custom property of that name written here could double one of
        // them or be mistaken for a marker.
        if (CustomProperties::isVolatileName(it.key()) || it.key().startsWith("X-CHRONEX-") || blankText(it.value()))
            continue;
        QString line = QString::fromUtf8(it.key()) + props.nonKWordCustomPropertyParameters(it.key()) + QLatin1Char(':')
            + escapeNewlines(it.value());
        // Written as text so that parameters and value stay exactly as given.
        mSplices.append({line});
        // The marker's value is the index of the text just appended: the first text since the last
        // finish() gives X-CHRONEX-SPLICE:0, the next X-CHRONEX-SPLICE:1.
        icalproperty *marker = icalproperty_new_x(QByteArray::number(mSplices.size() - 1).constData());
        icalproperty_set_x_name(marker, SpliceName);
        icalcomponent_add_property(c, marker);
    }
}

// Puts ready-made content lines into c as one marker, so they come out together and in order at
// the place the marker has among the properties. They may be whole sub-components, which libical
// then does not have to parse.
void ICalWriter::splice(icalcomponent *c, const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    mSplices.append(lines);
    icalproperty *marker = icalproperty_new_x(QByteArray::number(mSplices.size() - 1).constData());
    icalproperty_set_x_name(marker, SpliceName);
    icalcomponent_add_property(c, marker);
}

namespace {
// Marks the text as rich by a parameter of our own; plain text gets no parameter at all. Returns p
// itself, so the call nests in an add.
icalproperty *textProperty(icalproperty *p, bool rich)
{
    if (rich) {
        icalparameter *par = icalparameter_new_x("TRUE");
        icalparameter_set_xname(par, RichTextParameter);
        icalproperty_add_parameter(p, par);
    }
    return p;
}
} // namespace

// Builds a VALARM and hands it to the caller, who must attach it to a component or free it. Custom
// and preserved properties go in as markers, so the result is complete only after finish().
icalcomponent *ICalWriter::writeAlarm(const Alarm::Ptr &alarm)
{
    icalcomponent *c = icalcomponent_new(ICAL_VALARM_COMPONENT);
    const icalproperty_action action = mapFrom(actions, alarm->type());
    icalcomponent_add_property(c, icalproperty_new_action(action));
    icaltriggertype trigger;
    // Both halves start as null and one branch below fills in one of them. libical takes the time
    // when it is not null and the duration otherwise, so the time must stay null for a relative
    // alarm.
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_null_duration();
    if (alarm->hasTime()) {
        trigger.time = wallClock(alarm->time().toUTC(), false);
        trigger.time.zone = icaltimezone_get_utc_timezone();
        icalproperty *p = icalproperty_new_trigger(trigger);
        if (trigger.time.year > LastStoredYear)
            icalproperty_set_value(p, newTimeValue(trigger.time));
        // TRIGGER is a duration unless stated otherwise, so an absolute time has to name its value
        // type.
        icalproperty_add_parameter(p, icalparameter_new_value(ICAL_VALUE_DATETIME));
        icalcomponent_add_property(c, p);
    } else {
        trigger.duration = fromDuration(alarm->hasEndOffset() ? alarm->endOffset() : alarm->startOffset());
        icalproperty *p = icalproperty_new_trigger(trigger);
        // An offset counts from the start by default, hence RELATED is written for the end alone.
        // When an alarm has an end offset, that one is used and the start offset is not written.
        if (alarm->hasEndOffset())
            icalproperty_add_parameter(p, icalparameter_new_related(ICAL_RELATED_END));
        icalcomponent_add_property(c, p);
    }
    // A DISPLAY alarm has to carry a DESCRIPTION by the iCalendar standard, so it gets one even
    // without text; the other kinds get it when there is something to say.
    if (!alarm->text().isEmpty() || action == ICAL_ACTION_DISPLAY)
        icalcomponent_add_property(c, icalproperty_new_description(alarm->text().toUtf8().constData()));
    // REPEAT and DURATION belong together in the standard: neither may stand without the other, so
    // both hang on the repeat count.
    if (alarm->repeatCount() > 0) {
        icalcomponent_add_property(c, icalproperty_new_repeat(alarm->repeatCount()));
        icalcomponent_add_property(c, icalproperty_new_duration(fromDuration(alarm->snoozeTime())));
    }
    // Written for a disabled alarm only; an alarm without this property is an enabled one.
    if (!alarm->enabled()) {
        icalproperty *p = icalproperty_new_x("FALSE");
        icalproperty_set_x_name(p, AlarmEnabledName);
        icalcomponent_add_property(c, p);
    }
    writeCustom(c, *alarm);
    splice(c, alarm->preservedProperties());
    return c;
}

// Builds the component of one incidence from the model alone, without looking at the text it was
// read from. Besides building, it fills mSplices, mZones and mEntryZones, so finish() has to
// follow before another component is begun. The caller owns the result. A type that is neither
// to-do nor journal is written as an event.
icalcomponent *ICalWriter::writeIncidence(const Incidence::Ptr &incidence)
{
    icalcomponent_kind kind = ICAL_VEVENT_COMPONENT;
    if (incidence->type() == Incidence::TypeTodo)
        kind = ICAL_VTODO_COMPONENT;
    else if (incidence->type() == Incidence::TypeJournal)
        kind = ICAL_VJOURNAL_COMPONENT;
    icalcomponent *c = icalcomponent_new(kind);
    const bool allDay = incidence->allDay();
    // Passes ownership of the property to c, which frees it along with itself.
    auto add = [c](icalproperty *p) { icalcomponent_add_property(c, p); };

    // The stamp is the moment of writing, so two texts made of the same unchanged model can differ
    // in this line.
    icaltimetype stamp = wallClock(TalClock::now().toUTC(), false);
    stamp.zone = icaltimezone_get_utc_timezone();
    add(icalproperty_new_dtstamp(stamp));
    add(icalproperty_new_uid(incidence->uid().toUtf8().constData()));
    // Converted to UTC before withTime(), so that these stamps carry no TZID and do not bring a
    // zone into the file. The same goes for the last modification and a to-do's completion.
    if (incidence->created().isValid())
        add(withTime(icalproperty_new(ICAL_CREATED_PROPERTY), incidence->created().toUTC(), false));
    if (incidence->lastModified().isValid())
        add(withTime(icalproperty_new(ICAL_LASTMODIFIED_PROPERTY), incidence->lastModified().toUTC(), false));
    if (incidence->revision() > 0)
        add(icalproperty_new_sequence(incidence->revision()));
    if (!blankText(incidence->summary()))
        add(textProperty(icalproperty_new_summary(incidence->summary().toUtf8().constData()),
                         incidence->summaryIsRich()));
    if (!blankText(incidence->description()))
        add(textProperty(icalproperty_new_description(incidence->description().toUtf8().constData()),
                         incidence->descriptionIsRich()));
    if (!blankText(incidence->location()))
        add(textProperty(icalproperty_new_location(incidence->location().toUtf8().constData()),
                         incidence->locationIsRich()));
    for (const QString &cat : incidence->categories())
        add(icalproperty_new_categories(cat.toUtf8().constData()));
    if (incidence->priority() > 0)
        add(icalproperty_new_priority(incidence->priority()));
    // PUBLIC is what a missing CLASS means, so it is left out. Of the rest, whatever is not
    // private is written as confidential.
    if (incidence->secrecy() != Incidence::SecrecyPublic)
        add(icalproperty_new_class(incidence->secrecy() == Incidence::SecrecyPrivate ? ICAL_CLASS_PRIVATE
                                                                                     : ICAL_CLASS_CONFIDENTIAL));
    if (incidence->status() != Incidence::StatusNone)
        add(icalproperty_new_status(mapFrom(statuses, incidence->status())));
    if (incidence->dtStart().isValid())
        add(withTime(icalproperty_new(ICAL_DTSTART_PROPERTY), incidence->dtStart(), allDay));

    switch (incidence->type()) {
    case Incidence::TypeEvent: {
        const auto event = incidence.staticCast<Event>();
        // A timed event given by its length keeps DURATION. An all-day event takes the other
        // branch even if it has a duration, and is written by its end date.
        if (event->hasDuration() && !allDay) {
            add(icalproperty_new_duration(fromDuration(event->duration())));
        } else if (event->hasEndDate() && event->dtEnd().isValid()) {
            // The file's end date of an all-day event is exclusive.
            const QDateTime end = allDay ? event->dtEnd().addDays(1) : event->dtEnd();
            // The model's last day is inclusive: an event on 1 and 2 March ends on the 2nd there
            // and gets DTEND 3 March. An all-day end thus lies one day on and is written in any
            // case, whereas a timed event ending at its start gets no DTEND.
            if (allDay || end != event->dtStart())
                add(withTime(icalproperty_new(ICAL_DTEND_PROPERTY), end, allDay));
        }
        if (event->transparency() == Event::Transparent)
            add(icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        break;
    }
    case Incidence::TypeTodo: {
        const auto todo = incidence.staticCast<Todo>();
        if (todo->hasDueDate())
            add(withTime(icalproperty_new(ICAL_DUE_PROPERTY), todo->dtDue(true), allDay));
        if (todo->hasCompletedDate())
            add(withTime(icalproperty_new(ICAL_COMPLETED_PROPERTY), todo->completed().toUTC(), false));
        if (todo->percentComplete() > 0)
            add(icalproperty_new_percentcomplete(todo->percentComplete()));
        // Where a recurring to-do has got to (its open occurrence).
        const QDateTime first = todo->hasDueDate() ? todo->dtDue(true) : todo->dtStart(true);
        // Left out while the open occurrence is still the first one, so a missing property means
        // that the series has not moved on. Due date and start are compared in the same form as
        // they are written above.
        if (todo->recurs() && todo->dtRecurrence().isValid() && todo->dtRecurrence() != first) {
            icalproperty *p = icalproperty_new_x(compactTime(todo->dtRecurrence(), allDay).toUtf8().constData());
            icalproperty_set_x_name(p, RecurrenceDueName);
            add(p);
        }
        break;
    }
    default:
        break;
    }

    if (incidence->hasRecurrenceId()) {
        // The id names an occurrence of the series, so it keeps the series'
        // kind of time: an occurrence of a timed series made all-day is
        // still the one at its time of day.
        const QDateTime rid = incidence->recurrenceId();
        // For an all-day entry, an id at 00:00 is written as a date such as 20240301, while one at
        // 09:00 stays a date-time with its zone. For a timed entry it is a date-time whatever its
        // hour.
        const bool ridIsDate = allDay && rid.time() == QTime(0, 0);
        icalproperty *p = withTime(icalproperty_new(ICAL_RECURRENCEID_PROPERTY), rid, ridIsDate);
        if (incidence->thisAndFuture())
            icalproperty_add_parameter(p, icalparameter_new_range(ICAL_RANGE_THISANDFUTURE));
        add(p);
    }
    // Written whenever it is there: a to-do or a journal entry without a
    // start does not recur, but its rules are still its own. One never
    // made has none, and is not made for this.
    const Recurrence *r = incidence->recurrenceIfMade();
    // A recurrence object may exist without holding any rule or date; then nothing is written for
    // it.
    if (r
        && (!r->rRules().isEmpty() || !r->exRules().isEmpty() || !r->rDateTimes().isEmpty() || !r->rDates().isEmpty()
            || !r->exDateTimes().isEmpty() || !r->exDates().isEmpty())) {
        const QDateTime base = r->startDateTime();
        auto ruleValue = [&](const RecurrenceRule &rule) {
            // UNTIL takes the start's value type: UTC for timed, a date for all-day.
            if (rule.until().isValid() && rule.untilIsDate() != allDay) {
                // Works on a copy, as writing must not alter the incidence's own rule. An UNTIL
                // date on a timed series comes to stand for the end of that day in the series'
                // zone: 10 March 2024 with a start in Paris (+01:00) gives 20240310T225959Z, which
                // still takes in occurrences late on that day.
                RecurrenceRule fixed = rule;
                if (allDay)
                    fixed.setUntilDate(convertedLike(rule.until(), base).date());
                else
                    fixed.setUntil(makeLike(base, rule.until().date(), QTime(23, 59, 59)).toUTC());
                return toIcal(fixed);
            }
            return toIcal(rule);
        };
        for (const RecurrenceRule &rule : r->rRules())
            add(icalproperty_new_rrule(ruleValue(rule)));
        for (const RecurrenceRule &rule : r->exRules())
            add(icalproperty_new_exrule(ruleValue(rule)));
        for (const QDateTime &dt : r->rDateTimes()) {
            QString tzid;
            icaldatetimeperiodtype v;
            // Written as a date-time even in an all-day entry, since dates without a time are kept
            // apart in rDates().
            v.time = timeValue(dt, false, &tzid);
            v.period = icalperiodtype_null_period();
            const QDateTime periodEnd = r->rDateTimePeriodEnd(dt);
            // With either end beyond LastStoredYear the period form is not used, and the
            // occurrence goes out as a plain RDATE with its start alone.
            if (periodEnd.isValid() && dt.toUTC().date().year() <= LastStoredYear
                && periodEnd.toUTC().date().year() <= LastStoredYear) {
                // A period, in UTC.
                v.period.start = wallClock(dt.toUTC(), false);
                v.period.start.zone = icaltimezone_get_utc_timezone();
                v.period.end = wallClock(periodEnd.toUTC(), false);
                v.period.end.zone = icaltimezone_get_utc_timezone();
                // libical writes the time if there is one and the period otherwise, so the time
                // set above has to be made null again for the period to appear.
                v.time = icaltime_null_time();
                icalproperty *p = icalproperty_new_rdate(v);
                icalproperty_add_parameter(p, icalparameter_new_value(ICAL_VALUE_PERIOD));
                add(p);
                continue;
            }
            icalproperty *p = rdateProperty(v);
            if (!tzid.isEmpty())
                icalproperty_add_parameter(p, icalparameter_new_tzid(tzid.toUtf8().constData()));
            add(p);
        }
        for (const QDate &d : r->rDates()) {
            icaldatetimeperiodtype v;
            v.time = wallClock(QDateTime(d, QTime(0, 0)), true);
            v.period = icalperiodtype_null_period();
            icalproperty *p = rdateProperty(v);
            // RDATE means a date-time unless its VALUE says otherwise.
            icalproperty_add_parameter(p, icalparameter_new_value(ICAL_VALUE_DATE));
            add(p);
        }
        // In an all-day entry the time of day is dropped and the exception is written as its date,
        // the value type DTSTART has there.
        for (const QDateTime &dt : r->exDateTimes())
            add(withTime(icalproperty_new(ICAL_EXDATE_PROPERTY), dt, allDay));
        for (const QDate &d : r->exDates()) {
            icalproperty *p = icalproperty_new(ICAL_EXDATE_PROPERTY);
            icalproperty_set_value(p, newTimeValue(wallClock(QDateTime(d, QTime(0, 0)), true)));
            add(p);
        }
    }

    const Person organizer = incidence->organizer();
    if (!organizer.isEmpty()) {
        icalproperty *p = icalproperty_new_organizer(calAddress(organizer.email()).toUtf8().constData());
        if (!organizer.name().isEmpty())
            icalproperty_add_parameter(p, icalparameter_new_cn(organizer.name().toUtf8().constData()));
        add(p);
    }
    for (const Attendee &a : incidence->attendees()) {
        // An attendee known by name only still needs an address value.
        const QString address = calAddress(a.email());
        // Without an e-mail address the value is the bare "mailto:", and the CN below carries what
        // is known of the person.
        icalproperty *p = icalproperty_new_attendee(address.toUtf8().constData());
        if (!a.name().isEmpty())
            icalproperty_add_parameter(p, icalparameter_new_cn(a.name().toUtf8().constData()));
        // REQ-PARTICIPANT is what a missing ROLE means by the standard, so it is not spelled out.
        if (a.role() != Attendee::ReqParticipant)
            icalproperty_add_parameter(p, icalparameter_new_role(mapFrom(roles, a.role())));
        // NEEDS-ACTION is written although it is the standard's default; that keeps it apart in
        // the file from None, which gets no parameter.
        if (a.status() != Attendee::None)
            icalproperty_add_parameter(p, icalparameter_new_partstat(mapFrom(partStats, a.status())));
        if (a.RSVP())
            icalproperty_add_parameter(p, icalparameter_new_rsvp(ICAL_RSVP_TRUE));
        if (!a.delegate().isEmpty())
            icalproperty_add_parameter(p, icalparameter_new_delegatedto(calAddress(a.delegate()).toUtf8().constData()));
        if (!a.delegator().isEmpty())
            icalproperty_add_parameter(p,
                                       icalparameter_new_delegatedfrom(calAddress(a.delegator()).toUtf8().constData()));
        if (!a.uid().isEmpty()) {
            icalparameter *uid = icalparameter_new_x(a.uid().toUtf8().constData());
            icalparameter_set_xname(uid, "X-UID");
            icalproperty_add_parameter(p, uid);
        }
        // A parameter libical cannot parse yields null and is passed over; the rest of the
        // attendee is still written.
        for (const QString &extra : a.extraParameters()) {
            if (icalparameter *par = icalparameter_new_from_string(extra.toUtf8().constData()))
                icalproperty_add_parameter(p, par);
        }
        add(p);
    }
    for (const Attachment &a : incidence->attachments()) {
        icalattach *att = nullptr;
        if (a.isUri()) {
            att = icalattach_new_from_url(a.uri().toUtf8().constData());
        } else {
            const QByteArray data = a.decodedData().toBase64();
            att = icalattach_new_from_data(data.constData(), nullptr, nullptr);
        }
        if (!att)
            continue;
        icalproperty *p = icalproperty_new_attach(att);
        // Attachments are reference-counted and the property has taken a reference of its own, so
        // ours is given back here; otherwise the attachment would outlive the component.
        icalattach_unref(att);
        if (!a.isUri()) {
            // The standard requires these two together for inline data; a reader would otherwise
            // take the Base64 text for a URI, the default type of ATTACH.
            icalproperty_add_parameter(p, icalparameter_new_encoding(ICAL_ENCODING_BASE64));
            icalproperty_add_parameter(p, icalparameter_new_value(ICAL_VALUE_BINARY));
        }
        if (!a.mimeType().isEmpty())
            icalproperty_add_parameter(p, icalparameter_new_fmttype(a.mimeType().toUtf8().constData()));
        if (!a.label().isEmpty()) {
            icalparameter *label = icalparameter_new_x(a.label().toUtf8().constData());
            icalparameter_set_xname(label, "X-LABEL");
            icalproperty_add_parameter(p, label);
        }
        add(p);
    }
    if (!blankText(incidence->relatedTo()))
        add(icalproperty_new_relatedto(incidence->relatedTo().toUtf8().constData()));

    writeCustom(c, *incidence);
    splice(c, incidence->preservedProperties());
    for (const Alarm::Ptr &alarm : incidence->alarms()) {
        if (alarm)
            icalcomponent_add_component(c, writeAlarm(alarm));
    }
    // The lines of all preserved sub-components are gathered into one list, so they share a single
    // marker and keep their order.
    QStringList nested;
    for (const QString &component : incidence->preservedComponents())
        nested += component.split(QLatin1String("\r\n"));
    splice(c, nested);
    return c;
}

// Turns a component into text and exchanges each marker line for the lines it stands for, folded
// anew. The component is only read and stays with the caller. It must have been built by this
// writer since the last finish(), because the marker numbers refer to the present mSplices.
QByteArray ICalWriter::finish(icalcomponent *component)
{
    OwnedString text(icalcomponent_as_ical_string_r(component));
    const QByteArray raw(text.get());
    // Put back the texts that were written through markers.
    QByteArray out;
    out.reserve(raw.size());
    const QByteArray marker = QByteArray(SpliceName) + ':';
    qsizetype pos = 0;
    while (pos < raw.size()) {
        qsizetype eol = raw.indexOf("\r\n", pos);
        // A last line without a line end runs to the end of the text and is given a CR LF like the
        // others; pos then passes the end and the loop stops.
        if (eol < 0)
            eol = raw.size();
        const QByteArrayView line = QByteArrayView(raw).sliced(pos, eol - pos);
        if (line.startsWith(marker)) {
            bool ok = false;
            const int index = line.sliced(marker.size()).toByteArray().trimmed().toInt(&ok);
            // A marker line whose number is no valid index is dropped: neither it nor any text
            // takes its place, so the internal name does not reach the file by this way.
            if (ok && index >= 0 && index < mSplices.size()) {
                for (const QString &l : mSplices[index])
                    out += fold(l);
            }
        } else {
            out += line;
            out += "\r\n";
        }
        pos = eol + 2;
    }
    // Numbering starts from 0 again for the next component. A component built earlier but not yet
    // finished would lose its texts here.
    mSplices.clear();
    return out;
}

// The text the model alone gives, whatever the source says; incidenceText() compares and merges
// such texts.
QByteArray ICalWriter::modelText(const Incidence::Ptr &incidence)
{
    ensureInitialized();
    const IcalSupport::ComponentPtr c(writeIncidence(incidence));
    return finish(c.get());
}

// A VCALENDAR holding just the calendar's custom and preserved properties. PRODID and VERSION are
// not in it, as head() writes those itself. A null calendar gives a component without such
// properties.
QByteArray ICalWriter::headerText(const Calendar *calendar)
{
    ensureInitialized();
    IcalSupport::ComponentPtr root(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    if (calendar) {
        writeCustom(root.get(), *calendar);
        splice(root.get(), calendar->preservedProperties());
    }
    return finish(root.get());
}

// Learns the VTIMEZONE blocks in a text of zone definitions and returns their TZIDs. Entries read
// from one file can share that text, so the result is kept in mDefinitionSources and the scan is
// not repeated. The reference points into that table: copy the list if another call may follow
// while it is needed.
const QList<QByteArray> &ICalWriter::learnDefinitions(const QByteArray &zones)
{
    const auto known = mDefinitionSources.constFind(zones.constData());
    if (known != mDefinitionSources.constEnd())
        return *known;
    // The table's entry is made before the scan, so a text without any VTIMEZONE is remembered as
    // well, with an empty list.
    QList<QByteArray> &tzids = mDefinitionSources[zones.constData()];
    const Scan s = scan(zones);
    for (const Block &b : s.blocks) {
        if (b.name != "VTIMEZONE")
            continue;
        forOwnLines(b, [&](int i) {
            if (s.lines[i].name == "TZID") {
                const QByteArray tzid = valueOf(s.bytes(i)).toUtf8();
                tzids.append(tzid);
                // The block is kept as its raw text, so that it can go back into the file as it
                // came.
                learn(tzid, s.rawRange(b.begin, b.end).toByteArray());
            }
        });
    }
    return tzids;
}

// The first definition of a TZID wins. If a second entry brings a different text under the same
// id, the first stays in use and mConflict is set; no method here resets it, and from then on this
// writer neither makes an image nor accepts a splice.
void ICalWriter::learn(const QByteArray &tzid, const QByteArray &definition)
{
    const auto known = mDefinitions.constFind(tzid);
    if (known == mDefinitions.constEnd())
        mDefinitions.insert(tzid, definition);
    else if (*known != definition)
        mConflict = true;
}

// Gives the text of one entry and settles which zones it needs. zoneIds receives the TZIDs the
// entry brings to the file, and defined those its own source zones define. A rewritten entry takes
// the new text as its source, at once or, while mHoldSources is set, through mHeldSources.
QByteArray ICalWriter::incidenceText(const Incidence::Ptr &incidence, QList<QByteArray> *zoneIds,
                                     QList<QByteArray> *defined)
{
    const QByteArray source = incidence->sourceText();
    const QList<QByteArray> &learnt = learnDefinitions(incidence->sourceZones());
    if (defined)
        *defined = learnt;
    // The quick way for an entry as it was read: no component is built and the source is returned
    // byte for byte. All the zones it was read with count as used, whether or not its text names
    // them.
    if (!source.isEmpty() && !incidence->changedSinceRead()) {
        for (const QByteArray &tzid : learnt)
            mUsedZones.insert(tzid);
        if (zoneIds)
            *zoneIds = learnt;
        return source;
    }
    // From here mEntryZones collects the zones of this entry alone; modelText() fills it by way of
    // timeValue().
    mEntryZones.clear();
    const QByteArray current = modelText(incidence);
    QByteArray text = current;
    if (!source.isEmpty()) {
        // What the writer made of the incidence as it was read.
        QByteArray asRead = incidence->sourceReadAs();
        if (asRead.isEmpty()) {
            // Without a remembered text the source is read again, within a calendar that holds its
            // zones. Another writer writes the result, so that this one's zones, splices and
            // conflict state are not touched. Unless exactly one incidence comes back, there is
            // nothing to compare with.
            QByteArray wrapped("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n");
            wrapped += incidence->sourceZones();
            wrapped += source;
            wrapped += "END:VCALENDAR\r\n";
            ICalFormat reader;
            const Incidence::List again = reader.fromStringToIncidences(QString::fromUtf8(wrapped));
            if (again.size() == 1)
                asRead = ICalWriter().modelText(again.first());
        }
        // The merge is given the source, what the writer made of it and what the writer makes now.
        // If there is no text as read, or the merge returns nothing, the model's full text stands.
        if (!asRead.isEmpty()) {
            const QByteArray merged = mergeComponent(source, asRead, current);
            if (!merged.isEmpty())
                text = merged;
        }
    }
    // What was written is the entry's text from now on: the next save
    // writes it as it is, unless the entry changes again.
    QByteArray zones;
    const QList<QByteArray> used = tzidsUsed(text);
    // Collects the definitions along with the text, so that the new source can be read again by
    // itself later.
    for (const QByteArray &tzid : used) {
        mUsedZones.insert(tzid);
        zones += zoneText(tzid);
    }
    if (zoneIds) {
        *zoneIds = used;
        // Zones the model named but the final text does not. They are still reported, since
        // timeValue() has put them into mZones and the file will define them.
        for (const QByteArray &tzid : std::as_const(mEntryZones)) {
            if (!used.contains(tzid))
                zoneIds->append(tzid);
        }
    }
    // During a splice the incidence must stay as it is until the result is certain; splicedText()
    // hands the held sources over at its end.
    if (mHoldSources)
        mHeldSources.append({incidence, text, zones});
    else
        incidence->setSource(text, zones, incidence->sourceOrder());
    return text;
}

// The definition of a zone: the one learnt from a file, else libical's built-in one, else an empty
// text. Uses finish(), so it must not be called while a component built by this writer still waits
// to be finished.
QByteArray ICalWriter::zoneText(const QByteArray &tzid)
{
    const auto known = mDefinitions.constFind(tzid);
    if (known != mDefinitions.constEnd())
        return *known;
    QByteArray text;
    icaltimezone *builtin = icaltimezone_get_builtin_timezone(tzid.constData());
    if (icalcomponent *tzc = builtin ? icaltimezone_get_component(builtin) : nullptr) {
        // The built-in component belongs to libical and is shared, so the change of TZID is made
        // on a clone.
        IcalSupport::ComponentPtr copy(icalcomponent_new_clone(tzc));
        // libical's definition may name itself differently; the id has to equal the TZID parameter
        // on the times, or they would not find it.
        if (icalproperty *tzidProp = icalcomponent_get_first_property(copy.get(), ICAL_TZID_PROPERTY))
            icalproperty_set_tzid(tzidProp, tzid.constData());
        text = finish(copy.get());
    }
    // An empty result is remembered too, which saves looking up an unknown id again. After this a
    // file definition that differs from the text kept here counts as a conflict in learn().
    mDefinitions.insert(tzid, text);
    return text;
}

// The file's beginning up to the first zone. With a source header the calendar's properties are
// merged into it as an entry is merged into its source; an empty merge leaves the model's header.
QByteArray ICalWriter::head(const Calendar *calendar, const QByteArray &sourceHeader, const QByteArray &headerAsRead)
{
    QByteArray out("BEGIN:VCALENDAR\r\nPRODID:-//Orvane//Chronex 1.0//EN\r\nVERSION:2.0\r\n");
    QByteArray header = headerText(calendar);
    if (!sourceHeader.isEmpty()) {
        const QByteArray merged = mergeComponent(sourceHeader, headerAsRead, header);
        if (!merged.isEmpty())
            header = merged;
    }
    // Only the lines between BEGIN and END.
    const qsizetype first = header.indexOf('\n') + 1;
    qsizetype last = header.lastIndexOf("END:");
    // A header without a line break gives first = 0 and one without END: gives last = -1; either
    // way nothing is added to the fixed lines.
    if (first > 0 && last >= first)
        out += QByteArrayView(header).sliced(first, last - first);
    return out;
}

// The components preserved with the calendar, then the closing line; for a null calendar just the
// latter. Empty parts are skipped, so the line break ending a component does not give a blank
// line.
QByteArray ICalWriter::tail(const Calendar *calendar)
{
    QByteArray out;
    if (calendar) {
        for (const QString &component : calendar->preservedComponents()) {
            for (const QString &line : component.split(QLatin1String("\r\n"), Qt::SkipEmptyParts))
                out += fold(line);
        }
    }
    out += "END:VCALENDAR\r\n";
    return out;
}

// The ids that have a definition, without duplicates and in the order given. Callers compare such
// lists with each other, and there a different order counts as a difference.
QList<QByteArray> ICalWriter::defined(const QList<QByteArray> &ids)
{
    QList<QByteArray> out;
    for (const QByteArray &id : ids) {
        if (!zoneText(id).isEmpty() && !out.contains(id))
            out.append(id);
    }
    return out;
}

// Joins the definitions in the order given. One that lacks a final line break gets it here, as the
// next BEGIN would otherwise run on in the same line.
QByteArray ICalWriter::zoneBlockOf(const QList<QByteArray> &zones)
{
    QByteArray out;
    for (const QByteArray &id : zones) {
        const QByteArray definition = zoneText(id);
        out += definition;
        if (!definition.isEmpty() && !definition.endsWith('\n'))
            out += "\r\n";
    }
    return out;
}

// Fills in the image's zone tables from slots already laid out, or returns false if later splices
// could not be relied on. zoneIds and rewritten must have one element per slot. On false the image
// is left half filled, so both callers reset it.
bool ICalWriter::completeImage(CalendarImage &image, const QList<QList<QByteArray>> &zoneIds,
                               const QList<bool> &rewritten, const QList<QByteArray> &zones)
{
    // A splice can follow the text only where the file's zones do not
    // depend on which entry brought them, and where each entry rewritten
    // brings next time what it brought now.
    if (mConflict)
        return false;
    for (qsizetype n = 0; n < qsizetype(image.slots.size()); ++n) {
        CalendarImage::Slot &slot = image.slots[size_t(n)];
        slot.zoneIds = defined(zoneIds[n]);
        if (rewritten[n] && slot.zoneIds != defined(tzidsUsed(slot.text)))
            return false;
        // Keys must rise strictly, as splicedText() finds slots by binary search. Two entries with
        // equal keys rule out an image as well.
        if (n > 0 && !(image.slots[size_t(n - 1)].key < slot.key))
            return false;
        for (const QByteArray &id : std::as_const(slot.zoneIds))
            ++image.zoneUse[id];
    }
    // A new writer has learnt nothing from files, so its zoneText() is libical's own. A zone whose
    // text equals that one is canonical: it comes out the same whichever entry asks for it.
    ICalWriter fresh;
    for (const QByteArray &id : defined(zones)) {
        image.definitions.insert(id, zoneText(id));
        if (fresh.zoneText(id) == zoneText(id))
            image.canonical.insert(id);
    }
    // The tables must cover the same zones. A definition that no entry accounts for could not be
    // followed by the use counts, so it rules the image out.
    return image.zoneUse.size() == image.definitions.size();
}

// A quick test of the two ends only; the zones and entries between them are not looked at, which
// is left to imageOfText().
bool ICalWriter::mayBeWholeText(const Calendar *calendar, const QByteArray &text, const QByteArray &sourceHeader,
                                const QByteArray &headerAsRead)
{
    ensureInitialized();
    return calendar && text.startsWith(head(calendar, sourceHeader, headerAsRead)) && text.endsWith(tail(calendar));
}

// Makes an image of a text that was read, without writing the entries. It works out what a whole
// write of the untouched sources would give and compares that with text part by part; one
// differing byte means false. Use the image only when true comes back.
bool ICalWriter::imageOfText(const Calendar *calendar, const Incidence::List &incidences,
                             const QList<QByteArray> &texts, const QList<QByteArray> &zones, const QByteArray &text,
                             const QByteArray &sourceHeader, const QByteArray &headerAsRead, CalendarImage *image)
{
    ensureInitialized();
    *image = CalendarImage();
    if (!calendar || incidences.isEmpty() || texts.size() != incidences.size() || zones.size() != incidences.size())
        return false;
    const QByteArrayView bytes(text);
    const QByteArray start = head(calendar, sourceHeader, headerAsRead);
    if (!bytes.startsWith(start))
        return false;
    // A whole write of entries as they were read writes their sources as
    // they are, one after the other: where each would go follows from their
    // lengths alone. A slot holds the source as read: an entry whose source
    // was replaced since has changed since, as one whose model changed has.
    QList<QList<QByteArray>> zoneIds;
    zoneIds.reserve(incidences.size());
    image->slots.reserve(size_t(incidences.size()));
    qsizetype length = 0;
    for (qsizetype n = 0; n < incidences.size(); ++n) {
        const Incidence::Ptr &i = incidences[n];
        if (!i || texts[n].isEmpty())
            return false;
        CalendarImage::Slot slot;
        slot.incidence = i.data();
        slot.key = CalendarImage::Key::of(*i);
        // Counted from the start of the entries' part. With sources of 300 and 200 bytes the slots
        // lie at 0 and 300, and if that part starts at byte 1000 the second is compared from byte
        // 1300.
        slot.offset = length;
        slot.text = texts[n];
        slot.zones = zones[n];
        slot.length = slot.text.size();
        length += slot.length;
        const QList<QByteArray> &learnt = learnDefinitions(slot.zones);
        for (const QByteArray &tzid : learnt)
            mUsedZones.insert(tzid);
        zoneIds.append(learnt);
        image->slots.push_back(std::move(slot));
    }
    // Sorted as calendarText() sorts them, since the zone block is compared byte for byte.
    QList<QByteArray> used(mUsedZones.cbegin(), mUsedZones.cend());
    std::sort(used.begin(), used.end());
    const QByteArray zoneBlock = zoneBlockOf(used);
    if (!bytes.sliced(start.size()).startsWith(zoneBlock))
        return false;
    const qsizetype bodyBegin = start.size() + zoneBlock.size();
    // Makes sure that all the slots lie within the text before memcmp reads there.
    if (bytes.size() - bodyBegin < length)
        return false;
    for (const CalendarImage::Slot &slot : image->slots) {
        if (std::memcmp(bytes.data() + bodyBegin + slot.offset, slot.text.constData(), size_t(slot.length)) != 0)
            return false;
    }
    // Compared for equality and not just as a beginning, so nothing may follow the tail.
    if (bytes.sliced(bodyBegin + length) != tail(calendar))
        return false;
    image->zoneBlock = zoneBlock;
    if (!completeImage(*image, zoneIds, QList<bool>(incidences.size(), false), used)) {
        *image = CalendarImage();
        return false;
    }
    image->text = text;
    image->bodyBegin = bodyBegin;
    return true;
}

// Writes the whole file. If image is given, it receives the layout for later splices, or is left
// empty when completeImage() refuses; the text is the same work either way. Null incidences are
// skipped.
QByteArray ICalWriter::calendarText(const Calendar *calendar, const Incidence::List &incidences,
                                    const QByteArray &sourceHeader, const QByteArray &headerAsRead,
                                    CalendarImage *image)
{
    ensureInitialized();
    QByteArray out = head(calendar, sourceHeader, headerAsRead);

    // The entries are written before the zones although they follow them in the file, because
    // incidenceText() is what finds out which zones are used.
    QByteArray body;
    // Each entry's zones as this text brings them, and as the entry's new
    // source will bring them the next time.
    QList<QList<QByteArray>> zoneIds;
    QList<bool> rewritten;
    if (image) {
        *image = CalendarImage();
        image->slots.reserve(incidences.size());
        zoneIds.reserve(incidences.size());
    }
    for (const Incidence::Ptr &i : incidences) {
        if (!i)
            continue;
        if (!image) {
            body += incidenceText(i);
            continue;
        }
        // Has to be asked before incidenceText(), which replaces the source of a rewritten entry.
        const bool changed = i->sourceText().isEmpty() || i->changedSinceRead();
        CalendarImage::Slot slot;
        slot.incidence = i.data();
        slot.key = CalendarImage::Key::of(*i);
        slot.offset = body.size();
        zoneIds.append(QList<QByteArray>());
        body += incidenceText(i, &zoneIds.last());
        slot.length = body.size() - slot.offset;
        // Read after incidenceText(), so the slot holds the source the entry has from now on, and
        // a later change can be told against it.
        slot.text = i->sourceText();
        slot.zones = i->sourceZones();
        image->slots.push_back(std::move(slot));
        rewritten.append(changed);
    }
    // The zones the entries use: the definitions they were read with, else
    // libical's.
    QList<QByteArray> zones(mUsedZones.cbegin(), mUsedZones.cend());
    for (const QString &id : std::as_const(mZones)) {
        if (!mUsedZones.contains(id.toUtf8()))
            zones.append(id.toUtf8());
    }
    // The order must not depend on how the sets are walked, so that the same entries give the same
    // file.
    std::sort(zones.begin(), zones.end());
    const QByteArray zoneBlock = zoneBlockOf(zones);
    out += zoneBlock;
    if (image) {
        image->zoneBlock = zoneBlock;
        if (!completeImage(*image, zoneIds, rewritten, zones))
            *image = CalendarImage();
    }
    const qsizetype bodyBegin = out.size();
    out += body;
    out += tail(calendar);
    if (image && !image->slots.empty()) {
        image->text = out;
        image->bodyBegin = bodyBegin;
    }
    return out;
}

// Brings the last text up to date by writing anew only the entries that changed. An empty result
// means that a splice cannot be shown to equal a whole write, and the caller has to make one. Up
// to the layout of the new text the image is only read, and the entries keep their sources until
// the splice is complete.
QByteArray ICalWriter::splicedText(const Calendar *calendar, CalendarImage &image, const QByteArray &sourceHeader,
                                   const QByteArray &headerAsRead)
{
    ensureInitialized();
    if (!calendar || image.slots.empty())
        return QByteArray();
    // Starts from the file's present definitions, so that zoneText() returns the same bytes as
    // before, and an entry bringing another definition of one of these zones shows up as a
    // conflict.
    for (auto it = image.definitions.cbegin(); it != image.definitions.cend(); ++it)
        mDefinitions.insert(it.key(), it.value());

    // What is written anew: entries changed in their place, and entries
    // added (or whose place changed) at the place their key gives them.
    struct Write {
        CalendarImage::Key key;
        Incidence::Ptr incidence;
        qsizetype slot = -1; // the slot it replaces, or -1
        qsizetype before = 0; // else the slot it goes before
        QByteArray text;
        QList<QByteArray> zoneIds;
    };
    // The calendar's own pointer to an entry it holds.
    const auto shared = [calendar](Incidence *raw) {
        // The lookup goes by uid and recurrence id and could find another object under them, so
        // the pointer is compared too; null means that the calendar does not hold this very entry.
        const Incidence::Ptr found = calendar->incidence(raw->uid(), raw->recurrenceId());
        return found.data() == raw ? found : Incidence::Ptr();
    };
    const auto slotBefore = [&image](const CalendarImage::Key &key) {
        // The first slot whose key is not less than key, or the number of slots if all are less.
        // With keys A, C and E, a new D gives 2 and goes before E.
        return std::lower_bound(image.slots.cbegin(), image.slots.cend(), key,
                                [](const CalendarImage::Slot &s, const CalendarImage::Key &k) { return s.key < k; })
            - image.slots.cbegin();
    };
    // The slot of an entry by the key it has (or had when it was removed).
    const auto slotOf = [&](Incidence *raw, const CalendarImage::Key &key) -> qsizetype {
        const qsizetype at = slotBefore(key);
        return at < qsizetype(image.slots.size()) && image.slots[size_t(at)].incidence == raw ? at : -1;
    };

    std::vector<bool> dropped(image.slots.size(), false);
    QList<qsizetype> candidates; // slots that may have changed
    // The calendar names the entries changed since; an entry in the midst
    // of grouped changes is not named yet, and one whose key changed is not
    // found by it: then every slot is looked at.
    bool lookAtAll = Incidence::updatesGrouped();
    for (auto it = image.removed.cbegin(); !lookAtAll && it != image.removed.cend(); ++it) {
        const qsizetype at = slotOf(it.key(), it.value());
        if (at < 0)
            lookAtAll = true;
        else
            dropped[size_t(at)] = true;
    }
    for (auto it = image.touched.cbegin(); !lookAtAll && it != image.touched.cend(); ++it) {
        Incidence *raw = *it;
        // Removed ones may be gone; added ones are placed anew anyway.
        if (image.removed.contains(raw) || image.added.contains(raw))
            continue;
        const qsizetype at = slotOf(raw, CalendarImage::Key::of(*raw));
        if (at < 0)
            lookAtAll = true;
        else
            candidates.append(at);
    }
    if (lookAtAll) {
        // What the loops above found is thrown away as incomplete. Each slot is then either
        // dropped, if its entry was removed, or a candidate to be checked.
        candidates.clear();
        std::fill(dropped.begin(), dropped.end(), false);
        for (size_t n = 0; n < image.slots.size(); ++n) {
            if (image.removed.contains(image.slots[n].incidence))
                dropped[n] = true;
            else
                candidates.append(qsizetype(n));
        }
    }

    std::vector<Write> writes;
    QSet<Incidence *> placeAnew = image.added;
    for (qsizetype n : std::as_const(candidates)) {
        const CalendarImage::Slot &slot = image.slots[size_t(n)];
        if (!CalendarImage::changedSince(slot))
            continue;
        const Incidence::Ptr incidence = shared(slot.incidence);
        if (!incidence)
            return QByteArray();
        const CalendarImage::Key key = CalendarImage::Key::of(*incidence);
        // With its key unchanged the entry is replaced where it stands. Otherwise its old slot is
        // dropped and it is placed like an added one.
        if (key == slot.key) {
            writes.push_back({key, incidence, n, 0, {}, {}});
        } else {
            dropped[size_t(n)] = true;
            placeAnew.insert(slot.incidence);
        }
    }
    for (Incidence *raw : std::as_const(placeAnew)) {
        const Incidence::Ptr incidence = shared(raw);
        if (!incidence)
            return QByteArray();
        const CalendarImage::Key key = CalendarImage::Key::of(*incidence);
        const qsizetype at = slotBefore(key);
        // Two entries of one key have no order of their own.
        if (at < qsizetype(image.slots.size()) && image.slots[size_t(at)].key == key && !dropped[size_t(at)])
            return QByteArray();
        writes.push_back({key, incidence, -1, at, {}, {}});
    }
    // Key order is file order, and the layout loop below walks writes and slots side by side
    // relying on it. Equal keys end up next to each other, so comparing neighbours finds them.
    std::sort(writes.begin(), writes.end(), [](const Write &a, const Write &b) { return a.key < b.key; });
    for (size_t n = 1; n < writes.size(); ++n) {
        if (writes[n - 1].key == writes[n].key)
            return QByteArray();
    }

    // The entries written anew, in file order as a whole write would, their
    // new sources held until the splice is known to hold.
    mHoldSources = true;
    // A copy, so that giving up leaves the image's counts as they were. Replaced and dropped slots
    // are taken off and the writes added before the result is judged: of three users, one dropped
    // and one rewritten with the zone still in it give 3 - 1 - 1 + 1 = 2.
    QHash<QByteArray, int> use = image.zoneUse;
    for (Write &w : writes) {
        QList<QByteArray> learnt;
        // The list grows only if incidenceText() really wrote the entry anew. One returned as its
        // source brings the same zones next time, and needs no comparison.
        const qsizetype held = mHeldSources.size();
        w.text = incidenceText(w.incidence, &w.zoneIds, &learnt);
        // A zone only the model names is in this text but not in what the
        // entry brings next time.
        if (mHeldSources.size() > held && defined(w.zoneIds) != defined(tzidsUsed(w.text)))
            return QByteArray();
        // A zone the entry did not bring itself comes from whichever entry
        // brought it first, unless its definition is the writer's own.
        for (const QByteArray &id : std::as_const(w.zoneIds)) {
            if (image.definitions.contains(id) && !image.canonical.contains(id) && !learnt.contains(id))
                return QByteArray();
        }
        if (w.slot >= 0) {
            for (const QByteArray &id : image.slots[size_t(w.slot)].zoneIds)
                --use[id];
        }
    }
    for (size_t n = 0; n < image.slots.size(); ++n) {
        if (dropped[n]) {
            for (const QByteArray &id : image.slots[n].zoneIds)
                --use[id];
        }
    }
    for (Write &w : writes) {
        const QList<QByteArray> ids = defined(w.zoneIds);
        // A zone no entry brought before changes the file's zones.
        for (const QByteArray &id : ids) {
            // Its definition would have to go into the zone block, which a splice takes over from
            // the image unchanged.
            if (!image.definitions.contains(id))
                return QByteArray();
            ++use[id];
        }
        w.zoneIds = ids;
    }
    if (mConflict)
        return QByteArray();
    for (auto it = use.cbegin(); it != use.cend(); ++it) {
        // A zone the last of its entries stopped using goes from the file.
        if (it.value() <= 0)
            return QByteArray();
    }

    // The new text: the calendar's lines and the zones as a whole write
    // makes them, then the old entries' unchanged runs with the new texts
    // in their places.
    QByteArray out = head(calendar, sourceHeader, headerAsRead);
    out += image.zoneBlock;
    const qsizetype bodyBegin = out.size();
    // Points into the old text, so image.text must not be assigned before copyPieces() has run.
    const char *oldBody = image.text.constData() + image.bodyBegin;
    // The entries' part is laid out first, as pieces of the old text and
    // the new texts, and copied once its size is known.
    std::vector<Piece> pieces;
    qsizetype laidOut = 0;
    // Entries changed where they stood, none added or dropped: the slots
    // stay where they are and only their offsets move.
    const bool inPlace = std::all_of(writes.cbegin(), writes.cend(), [](const Write &w) { return w.slot >= 0; })
        && std::find(dropped.cbegin(), dropped.cend(), true) == dropped.cend();
    std::vector<CalendarImage::Slot> slots;
    std::vector<size_t> rewritten; // in place: the slots written anew
    if (!inPlace)
        slots.reserve(image.slots.size() + writes.size());
    size_t next = 0; // the next write
    qsizetype runBegin = -1; // the unchanged run, in the old entries' part
    qsizetype runEnd = -1;
    // Closes the current run of old bytes, if there is one, as a single piece. It has to come
    // before any new text, or the pieces would be out of order.
    auto endRun = [&] {
        if (runBegin >= 0) {
            pieces.push_back({oldBody + runBegin, runEnd - runBegin});
            laidOut += runEnd - runBegin;
        }
        runBegin = runEnd = -1;
    };
    // Lays out one new text and makes its slot. The slot's text and zones stay null for now, as
    // the entry has not taken its new source yet; takeSource() fills them in at the end.
    auto place = [&](Write &w) {
        endRun();
        CalendarImage::Slot slot;
        slot.incidence = w.incidence.data();
        slot.key = w.key;
        slot.offset = laidOut;
        slot.length = w.text.size();
        pieces.push_back({w.text.constData(), w.text.size()});
        laidOut += w.text.size();
        slot.zoneIds = w.zoneIds;
        if (inPlace) {
            image.slots[size_t(w.slot)] = std::move(slot);
            rewritten.push_back(size_t(w.slot));
        } else {
            slots.push_back(std::move(slot));
        }
    };
    // Goes one step past the last slot, so that entries whose key is above all the others are
    // placed as well. Additions before slot n come first, even if that slot itself is replaced or
    // dropped.
    for (size_t n = 0; n <= image.slots.size(); ++n) {
        while (next < writes.size() && writes[next].slot < 0 && writes[next].before == qsizetype(n))
            place(writes[next++]);
        if (n == image.slots.size())
            break;
        if (next < writes.size() && writes[next].slot == qsizetype(n)) {
            place(writes[next++]);
            continue;
        }
        if (dropped[n])
            continue;
        CalendarImage::Slot &old = image.slots[n];
        // Neighbouring slots are joined into one run. Say slots of 100, 50 and 80 bytes lie at 0,
        // 100 and 150, and the middle one becomes 70 bytes: the pieces are 0 to 100, the new text,
        // then 150 to 230, and the last slot moves to 170.
        if (runBegin < 0 || runEnd != old.offset) {
            endRun();
            runBegin = old.offset;
        }
        // Taken from the old offset, so it must come before the next statement, which overwrites
        // that with the new one.
        runEnd = old.offset + old.length;
        // Where it lands once its run is copied.
        old.offset = laidOut + (old.offset - runBegin);
        if (!inPlace)
            slots.push_back(std::move(old));
    }
    endRun();
    if (next != writes.size()) {
        // Cannot be, as the writes were placed by the slots' order; the
        // image, taken apart by now, is made anew by a whole write.
        image = CalendarImage();
        return QByteArray();
    }
    const QByteArray tailText = tail(calendar);
    pieces.push_back({tailText.constData(), tailText.size()});
    // Sized once for all the pieces; the lines up to bodyBegin are already in place and are kept.
    out.resize(bodyBegin + laidOut + tailText.size());
    copyPieces(out.data() + bodyBegin, pieces);

    // The splice holds: the entries take their new sources, and the image
    // is of this text from now on.
    for (const HeldSource &h : std::as_const(mHeldSources))
        h.incidence->setSource(h.text, h.zones, h.incidence->sourceOrder());
    mHeldSources.clear();
    mHoldSources = false;
    // A null text marks the slots made by place(); kept ones still have theirs. Must run after
    // setSource() above, or the slot would record the old source and the entry would seem changed
    // again.
    const auto takeSource = [](CalendarImage::Slot &slot) {
        if (slot.text.isNull()) {
            slot.text = slot.incidence->sourceText();
            slot.zones = slot.incidence->sourceZones();
        }
    };
    if (inPlace) {
        for (size_t n : rewritten)
            takeSource(image.slots[n]);
    } else {
        for (CalendarImage::Slot &slot : slots)
            takeSource(slot);
        image.slots = std::move(slots);
    }
    // The zone block, definitions and canonical set stay as they are, since the checks above let
    // through only a splice that leaves the file's zones alone. Clearing the three lists starts a
    // new round of changes against this text.
    image.text = out;
    image.bodyBegin = bodyBegin;
    image.zoneUse = use;
    image.added.clear();
    image.removed.clear();
    image.touched.clear();
    return out;
}

} // namespace Chronex
