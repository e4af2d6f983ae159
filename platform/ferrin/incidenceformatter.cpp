/*
 * Builds the HTML tool tip of an incidence and formats date-times for display. toolTipStr() first
 * settles which occurrence the date means, hands it to the function for events or to-dos, then
 * appends location, people, tags and description. The helpers return HTML fragments, and an empty
 * fragment leaves its row out. line() escapes its label but inserts the value as it is, so a
 * caller must pass a value that is already escaped.
 */
#include "incidenceformatter.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include "event.h"
#include "occurrencelookup.h"
#include "saferichtext.h"
#include "systemzone.h"
#include "tali18n.h"
#include "todo.h"

namespace Ferrin::IncidenceFormatter {

namespace {

constexpr const char *kDomain = "liborvane6";
constexpr int kMaxAttendeesShown = 5;

QString escapedPlain(const QString &text)
{
    // Escaping comes first; in the other order the inserted breaks would be escaped as well and
    // show as text.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

// A summary or location flagged as rich text is shown by its plain text:
// one line of a tool tip has no room for markup.
QString escapedText(const QString &text, bool isRich)
{
    return escapedPlain(isRich ? SafeRichText::toPlainText(text) : text);
}

QString line(const QString &label, const QString &valueHtml)
{
    // Each row opens with its own break, so rows can be appended or left out without separators.
    return QLatin1String("<br><i>") + label.toHtmlEscaped() + QLatin1String("</i>&nbsp;") + valueHtml;
}

QString label(const char *text)
{
    return tali18ndc(kDomain, "@label", text);
}

QString dateString(const QDate &date)
{
    return QLocale().toString(date, QLocale::ShortFormat).toHtmlEscaped();
}

QString timeString(const QTime &time)
{
    return QLocale().toString(time, QLocale::ShortFormat).toHtmlEscaped();
}

QString dateTimeString(const QDateTime &dt, bool dateOnly)
{
    // dateTimeToString() returns plain text, so it is escaped here before it goes into a row.
    return dateTimeToString(dt, dateOnly, true).toHtmlEscaped();
}

// The occurrence the tip describes: the one that starts on date, else a
// multi-day one that is still running then, else none (invalid).
QDateTime occurrenceFor(const Chronex::Incidence &incidence, const QDate &date)
{
    if (!date.isValid() || !incidence.recurs()) {
        return {};
    }
    const QTimeZone local = Chronex::systemZone();
    const QDateTime starting = firstOccurrenceOn(incidence, date, local);
    if (starting.isValid()) {
        return starting;
    }
    const QDateTime dayStart = date.startOfDay(local);
    // Only the last occurrence before the day's start is tried.
    const QDateTime before = incidence.recurrence()->getPreviousDateTime(dayStart);
    if (before.isValid()) {
        const QDateTime end = incidence.endDateForStart(before);
        // The last date of an all-day occurrence still counts as running, while a timed one that
        // ends exactly at the day's start does not.
        const bool running = incidence.allDay() ? end.date() >= date : end > dayStart;
        if (running) {
            return before;
        }
    }
    return {};
}

QDateTime shifted(const QDateTime &dt, const QDateTime &from, const QDateTime &to, bool allDay)
{
    // With any of the three missing there is no distance to apply, and dt comes back unmoved.
    if (!dt.isValid() || !from.isValid() || !to.isValid()) {
        return dt;
    }
    // All-day values move by whole days, so a clock change cannot push them onto another date.
    return allDay ? dt.addDays(from.date().daysTo(to.date())) : dt.addSecs(from.secsTo(to));
}

QString eventTimes(const Chronex::Incidence &incidence, const QDateTime &occurrence)
{
    const QDateTime start = occurrence.isValid() ? occurrence : incidence.dtStart();
    if (!start.isValid()) {
        return {};
    }
    QDateTime end = incidence.endDateForStart(start);
    // A missing end, or one before the start, is replaced by the start, so a single date or time
    // is shown.
    if (!end.isValid() || end < start) {
        end = start;
    }
    if (incidence.allDay()) {
        // All-day dates are compared without conversion to local time, which could move them to a
        // neighbouring day.
        if (start.date() == end.date()) {
            return line(label("Date:"), dateString(start.date()));
        }
        return line(label("From:"), dateString(start.date())) + line(label("To:"), dateString(end.date()));
    }
    const QDateTime localStart = start.toLocalTime();
    const QDateTime localEnd = end.toLocalTime();
    // Whether the event fits in one day depends on the viewer's zone, so the test follows the
    // conversion. An event from 22:00 to 23:30 UTC is 23:00 to 00:30 one hour east of it and gets
    // From and To rows.
    if (localStart.date() == localEnd.date()) {
        const QString times = localStart == localEnd
            ? timeString(localStart.time())
            : tali18ndc(kDomain, "@label time range", "%1 - %2", timeString(localStart.time()),
                        timeString(localEnd.time()));
        return line(label("Date:"), dateString(localStart.date())) + line(label("Time:"), times);
    }
    return line(label("From:"), dateTimeString(localStart, false))
        + line(label("To:"), dateTimeString(localEnd, false));
}

QString todoDetails(const Chronex::Todo &todo, const QDateTime &occurrence)
{
    QDateTime start;
    QDateTime due;
    if (occurrence.isValid()) {
        // The first occurrence's values are shifted by the distance from the anchor to the
        // occurrence, hence first is true below; the open occurrence's values would already be
        // shifted. With a start on the 1st, a due date on the 3rd and an occurrence on the 8th,
        // the tip shows the 8th and the 10th. Without a start the due time is the anchor and lands
        // on the occurrence itself.
        const QDateTime anchor = todo.dateTime(Chronex::Incidence::RoleRecurrenceStart);
        start = shifted(todo.hasStartDate() ? todo.dtStart(true) : QDateTime(), anchor, occurrence, todo.allDay());
        due = shifted(todo.hasDueDate() ? todo.dtDue(true) : QDateTime(), anchor, occurrence, todo.allDay());
    } else {
        start = todo.hasStartDate() ? todo.dtStart(false) : QDateTime();
        due = todo.hasDueDate() ? todo.dtDue(false) : QDateTime();
    }
    QString text;
    if (start.isValid()) {
        text += line(label("Start:"), dateTimeString(start, todo.allDay()));
    }
    if (due.isValid()) {
        text += line(label("Due:"), dateTimeString(due, todo.allDay()));
    }
    // A to-do can be completed by its percentage or status alone; with no completion time only the
    // word is shown.
    if (todo.isCompleted()) {
        text += todo.hasCompletedDate()
            ? line(label("Completed:"), dateTimeString(todo.completed(), false))
            : QLatin1String("<br><i>") + label("Completed").toHtmlEscaped() + QLatin1String("</i>");
    } else if (todo.percentComplete() > 0) {
        text += line(label("Percent Done:"),
                     tali18ndc(kDomain, "percentage of a to-do done", "%1%", todo.percentComplete()));
    }
    return text;
}

QString personText(const QString &name, const QString &email)
{
    // The address stands in for a missing name.
    return (name.isEmpty() ? email : name).toHtmlEscaped();
}

QString people(const Chronex::Incidence &incidence)
{
    QString text;
    const Chronex::Person organizer = incidence.organizer();
    if (!organizer.isEmpty()) {
        text += line(label("Organizer:"), personText(organizer.name(), organizer.email()));
    }
    const Chronex::Attendee::List attendees = incidence.attendees();
    if (attendees.isEmpty()) {
        return text;
    }
    QStringList names;
    for (qsizetype i = 0; i < attendees.size() && i < kMaxAttendeesShown; ++i) {
        names.append(personText(attendees.at(i).name(), attendees.at(i).email()));
    }
    // The names were escaped one by one in personText(), so the joined list is ready for line().
    QString list = names.join(QLatin1String(", "));
    // Seven attendees give five names and "and 2 more"; with exactly five the difference is 0 and
    // nothing is added.
    const int more = int(attendees.size()) - kMaxAttendeesShown;
    if (more > 0) {
        list += QLatin1Char(' ')
            + tali18ndcp(kDomain, "attendees not listed in a tool tip", "and 1 more", "and %1 more", more)
                  .toHtmlEscaped();
    }
    return text + line(label("Attendees:"), list);
}

// A text flagged as rich is markup only when it holds a tag or an entity;
// "a < b" saved by an editor that marks everything rich is plain text.
bool holdsMarkup(const QString &text)
{
    // A letter must directly follow "<" or "</", and an entity needs its semicolon: "<br/>" and
    // "&#39;" match, "R&D" does not. Being static, the expression is built once.
    static const QRegularExpression markup(
        QStringLiteral("</?[A-Za-z][A-Za-z0-9]*(\\s[^<>]*)?/?>|&(#[0-9]+|#x[0-9A-Fa-f]+|[A-Za-z][A-Za-z0-9]*);"));
    return markup.match(text).hasMatch();
}

QString description(const Chronex::Incidence &incidence, bool richText)
{
    const QString text = incidence.description();
    // A description of white space alone counts as none, so no rule or heading appears.
    if (text.trimmed().isEmpty()) {
        return {};
    }
    QString html;
    // Text flagged as rich but without markup takes the plain branch, where its line breaks are
    // kept as <br>.
    if (incidence.descriptionIsRich() && holdsMarkup(text)) {
        html = richText ? SafeRichText::sanitized(text) : escapedPlain(SafeRichText::toPlainText(text));
    } else {
        html = escapedPlain(text);
    }
    return QLatin1String("<hr><i>") + label("Description:").toHtmlEscaped() + QLatin1String("</i><br>") + html;
}

} // namespace

QString toolTipStr(const QString &sourceName, const Chronex::Incidence::Ptr &incidence, const QDate &date,
                   bool richText)
{
    if (!incidence) {
        return {};
    }
    QString tip = QStringLiteral("<qt><b>") + escapedText(incidence->summary(), incidence->summaryIsRich())
        + QLatin1String("</b>");
    if (!sourceName.isEmpty()) {
        tip += line(label("Calendar:"), escapedPlain(sourceName));
    }

    // Worked out once before the switch; journals do not use it and show their own start.
    const QDateTime occurrence = occurrenceFor(*incidence, date);
    switch (incidence->type()) {
    case Chronex::Incidence::TypeEvent:
        tip += eventTimes(*incidence, occurrence);
        break;
    case Chronex::Incidence::TypeTodo:
        // The cast relies on type() having returned TypeTodo for this case.
        tip += todoDetails(static_cast<const Chronex::Todo &>(*incidence), occurrence);
        break;
    case Chronex::Incidence::TypeJournal:
        if (incidence->dtStart().isValid()) {
            tip += line(label("Date:"), dateTimeString(incidence->dtStart(), incidence->allDay()));
        }
        break;
    // Other kinds get no date or time rows but still receive the common ones below.
    default:
        break;
    }

    const QString location = incidence->location();
    if (!location.trimmed().isEmpty()) {
        tip += line(label("Location:"), escapedText(location, incidence->locationIsRich()));
    }
    tip += people(*incidence);
    const QStringList categories = incidence->categories();
    if (!categories.isEmpty()) {
        // The tags are joined first and escaped together, as the separator holds nothing that
        // escaping changes.
        tip += line(label("Tags:"), escapedPlain(categories.join(QLatin1String(", "))));
    }
    tip += description(*incidence, richText);
    return tip + QLatin1String("</qt>");
}

QString dateTimeToString(const QDateTime &dateTime, bool dateOnly, bool shortFormat)
{
    if (!dateTime.isValid()) {
        return {};
    }
    const QLocale locale;
    const QLocale::FormatType format = shortFormat ? QLocale::ShortFormat : QLocale::LongFormat;
    if (dateOnly) {
        return locale.toString(dateTime.date(), format);
    }
    const QDateTime local = dateTime.toLocalTime();
    // The time stays short even beside a long date, since Qt's long time format can add seconds
    // and the zone.
    return locale.toString(local.date(), format) + QLatin1Char(' ')
        + locale.toString(local.time(), QLocale::ShortFormat);
}

} // namespace Ferrin::IncidenceFormatter
