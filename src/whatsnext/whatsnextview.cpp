/*
 * Builds one HTML page from the view's calendars and turns a click on it back into a stored item.
 * New dates or a changed incidence end in updateView, which appends to a shared text buffer in
 * page order: title and dates, events, to-dos, then incidences that await a reply. The append
 * helpers write to the end of that buffer, so the order of the calls is the order of the page.
 * Icons are gathered while the text is built and reach the browser just before the page does. A
 * link carries an item id and a collection id, which showIncidence looks up again.
 */
#include "whatsnextview.h"

#include <QLocale>
#include <QTimeZone>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>

#include "briscoutils.h"
#include "calendarutils.h"
#include "event.h"
#include "incidenceformatter.h"
#include "orvane_debug.h"
#include "saferichtext.h"
#include "systemzone.h"
#include "talcalprefs.h"
#include "talclock.h"
#include "tali18n.h"
#include "taliconloader.h"
#include "todo.h"
#include "whatsnextlinks.h"
#include "whatsnexttextbrowser_p.h"

namespace Orvane {

class WhatsNextViewPrivate
{
public:
    explicit WhatsNextViewPrivate(WhatsNextView *view)
        : q(view)
    {
    }

    // An image tag of a themed icon, by file; the file joins what the page
    // may load.
    QString icon(const QString &name, int size);
    void appendHeading(const QString &iconName, const QString &message);

    WhatsNextView *const q;
    WhatsNextTextBrowser *browser = nullptr;
    QString text;
    QDate startDate;
    QDate endDate;
    // Items already in the to-do list of the page being built: a to-do can qualify by due date and
    // again by priority, and is written once.
    Aurex::Item::List todos;
    QList<QUrl> icons;
    bool todoHeadingWritten = false;
};

namespace {

// A last date a reply could be asked for: far enough to hold every
// invitation, near enough for date arithmetic.
const QDate lastReplyDate(2975, 12, 6);

QString escapedSummary(const Chronex::Incidence::Ptr &incidence)
{
    // Rich text is reduced to plain text before it is escaped. The other way round, the conversion
    // would meet escaped text and could turn it back into live markup.
    const QString summary =
        incidence->summaryIsRich() ? Ferrin::SafeRichText::toPlainText(incidence->summary()) : incidence->summary();
    return summary.toHtmlEscaped();
}

QString link(const Aurex::CollectionCalendar::Ptr &calendar, const Chronex::Incidence::Ptr &incidence,
             const QString &scheme)
{
    // An empty id property gives an empty itemId. That does not parse as a number, so
    // showIncidence logs the link and stops.
    const QString href =
        WhatsNextLinks::href(scheme, incidence->uid(), incidence->customProperty("VOLATILE", "AUREX-ID"),
                             calendar ? calendar->collection().id() : -1);
    // The link holds only the scheme, percent-encoded text and digits.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(href, escapedSummary(incidence));
}

// An all-day date stays the date it names; a time is shown where the user is.
QDateTime localStart(const Chronex::Incidence::Ptr &incidence)
{
    const QDateTime start = incidence->dtStart();
    return incidence->allDay() ? QDateTime(start.date(), QTime(0, 0)) : start.toLocalTime();
}

} // namespace

QString WhatsNextViewPrivate::icon(const QString &name, int size)
{
    // An empty path still gives an image tag of the asked size, but adds nothing to the loadable
    // files. The contains check keeps an icon used twice from being listed twice.
    const QString path = TalIconLoader::global()->loadIcon(name, TalIconLoader::NoGroup, size);
    if (!path.isEmpty() && !icons.contains(QUrl(path))) {
        icons.append(QUrl(path));
    }
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%2\">")
        .arg(path.toHtmlEscaped(), QString::number(size));
}

void WhatsNextViewPrivate::appendHeading(const QString &iconName, const QString &message)
{
    text += QStringLiteral("<h2>") + icon(iconName, 22) + message.toHtmlEscaped() + QStringLiteral("</h2>\n");
}

WhatsNextView::WhatsNextView(QWidget *parent)
    : EventView(parent)
    , d(std::make_unique<WhatsNextViewPrivate>(this))
{
    // The view is the parent and so deletes the browser; the plain pointer in d must not.
    d->browser = new WhatsNextTextBrowser(this);
    connect(d->browser, &WhatsNextTextBrowser::showIncidence, this, &WhatsNextView::showIncidence);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->browser);
}

WhatsNextView::~WhatsNextView() = default;

Aurex::Item::List WhatsNextView::selectedIncidences() const
{
    return {};
}

Chronex::DateList WhatsNextView::selectedIncidenceDates() const
{
    return {};
}

int WhatsNextView::currentDateCount() const
{
    // 6 May to 12 May gives 6, not 7. Before showDates has run both dates are invalid and the
    // result is 0.
    return int(d->startDate.daysTo(d->endDate));
}

QString WhatsNextView::text() const
{
    return d->text;
}

void WhatsNextView::showDates(const QDate &start, const QDate &end, const QDate &preferredMonth)
{
    Q_UNUSED(preferredMonth)
    d->startDate = start;
    d->endDate = end;
    updateView();
}

void WhatsNextView::showIncidences(const Aurex::Item::List &incidenceList, const QDate &date)
{
    Q_UNUSED(incidenceList)
    Q_UNUSED(date)
}

void WhatsNextView::changeIncidenceDisplay(const Aurex::Item &item, int changeType)
{
    Q_UNUSED(item)
    Q_UNUSED(changeType)
    updateView();
}

void WhatsNextView::updateView()
{
    d->icons.clear();
    d->text = QStringLiteral("<table width=\"100%\">\n");
    d->text += QStringLiteral("<tr bgcolor=\"#3679AD\"><td><h1>") + d->icon(QStringLiteral("office-calendar"), 32)
        + QStringLiteral("<font color=\"white\"> ") + tali18nd("liborvane6", "What's Next?").toHtmlEscaped()
        + QStringLiteral("</font></h1>") + QStringLiteral("</td></tr>\n<tr><td>") + QStringLiteral("<h2>");

    // Without a valid range there is nothing to list, and no loop or range
    // query may run over it.
    const bool validRange = d->startDate.isValid() && d->endDate.isValid() && d->startDate <= d->endDate;
    if (validRange) {
        const QLocale system = QLocale::system();
        // One day, such as 6 May to 6 May, is 0 days apart and prints a single date; 6 May to 7
        // May prints both. The title uses the system locale, while the rows use the application's
        // default one.
        if (d->startDate.daysTo(d->endDate) < 1) {
            d->text += system.toString(d->startDate, QLocale::LongFormat).toHtmlEscaped();
        } else {
            d->text +=
                tali18ndc("liborvane6", "date from - to", "%1 - %2", system.toString(d->startDate, QLocale::LongFormat),
                          system.toString(d->endDate, QLocale::LongFormat))
                    .toHtmlEscaped();
        }
    } else if (d->startDate.isValid() || d->endDate.isValid()) {
        // Two invalid dates are what the view starts with, so that case stays quiet; one invalid
        // date or a reversed pair is logged.
        qCWarning(calendarViewLog) << "What's next: invalid date range" << d->startDate << d->endDate;
    }
    d->text += QStringLiteral("</h2>\n");

    const auto calendars = this->calendars();
    const QTimeZone local = Chronex::systemZone();

    if (validRange) {
        Chronex::Event::List events;
        for (const Aurex::CollectionCalendar::Ptr &calendar : calendars) {
            if (calendar) {
                events += calendar->events(d->startDate, d->endDate, local);
            }
        }
        // Equal starts keep the order of the calendars. A series is sorted by its own start, and
        // its occurrences are then written together at that place.
        std::stable_sort(events.begin(), events.end(), [](const Chronex::Event::Ptr &a, const Chronex::Event::Ptr &b) {
            return a->dtStart() < b->dtStart();
        });
        if (!events.isEmpty()) {
            d->text += QStringLiteral("<p></p>");
            d->appendHeading(QStringLiteral("view-calendar-day"), tali18nd("liborvane6", "Events:"));
            d->text += QStringLiteral("<table>\n");
            const QDateTime rangeStart(d->startDate, QTime(0, 0));
            const QDateTime rangeEnd(d->endDate, QTime(23, 59, 59));
            for (const Chronex::Event::Ptr &event : std::as_const(events)) {
                // The merged list does not tell which calendar an event came from, and the link
                // needs its collection id. An event whose calendar is not found is left out.
                const Aurex::CollectionCalendar::Ptr calendar = calendar3(event);
                if (!calendar) {
                    continue;
                }
                if (!event->recurs()) {
                    appendEvent(calendar, event);
                    continue;
                }
                const qint64 length = event->dtStart().secsTo(event->dtEnd());
                QDateTime previous = event->recurrence()->getPreviousDateTime(rangeStart);
                if (!previous.isValid()) {
                    // No occurrence before the range: the series itself starts
                    // in it, and its start is the first occurrence to show.
                    previous = event->allDay() ? QDateTime(event->dtStart().date(), QTime(0, 0)) : event->dtStart();
                }
                // An occurrence that began before the range may still run into it. With a range
                // from 8 May, one that starts on 7 May at 22:00 and lasts 14400 seconds ends on 8
                // May at 02:00 and gets a row; had it ended on 7 May at 23:00, it would not.
                const QDateTime previousEnd = previous.addSecs(length);
                if (previousEnd.toLocalTime().date() >= d->startDate) {
                    appendEvent(calendar, event, previous.toLocalTime(), previousEnd.toLocalTime());
                }
                // The interval starts at previous rather than at the range, so the first time
                // returned can be previous itself. It was dealt with above, and the check in the
                // loop keeps it from getting a second row.
                const QList<QDateTime> times = event->recurrence()->timesInInterval(previous, rangeEnd);
                for (int i = 0; i < times.size(); ++i) {
                    const QDateTime &time = times.at(i);
                    if (i == 0 && time == previous) {
                        continue;
                    }
                    if (!time.isValid()) {
                        continue;
                    }
                    const QDateTime start = event->allDay() ? QDateTime(time.date(), QTime(0, 0)) : time.toLocalTime();
                    // Stopping here needs the times in ascending order: a later one could
                    // otherwise still fall in the range.
                    if (start.date() > d->endDate) {
                        break;
                    }
                    appendEvent(calendar, event, start);
                }
            }
            d->text += QStringLiteral("</table>\n");
        }

        // appendTodo reads both the item list and the heading flag, so they are reset before the
        // first to-do of the page.
        d->todos.clear();
        d->todoHeadingWritten = false;
        // Each calendar is asked once per page for its open to-dos and for
        // those that invite someone (only they can await a reply): a
        // calendar of years holds thousands of completed to-dos, and it
        // answers without looking at each. Leaving the completed ones out
        // before sorting keeps that cost with the open ones.
        QList<Chronex::Todo::List> invitingTodos;
        // Sorted within each calendar and joined in the calendars' order, so due dates ascend
        // inside one calendar but may start over at the next.
        Chronex::Todo::List todos;
        for (const Aurex::CollectionCalendar::Ptr &calendar : calendars) {
            const Chronex::Todo::List open = calendar ? calendar->openTodos() : Chronex::Todo::List();
            invitingTodos.append(calendar ? calendar->todosWithAttendees() : Chronex::Todo::List());
            todos +=
                Chronex::Calendar::sortTodos(open, Chronex::TodoSortField::DueDate, Chronex::SortDirection::Ascending);
        }
        if (!todos.isEmpty()) {
            for (const Chronex::Todo::Ptr &todo : std::as_const(todos)) {
                const Aurex::CollectionCalendar::Ptr calendar = calendar3(todo);
                if (!calendar || !todo->hasDueDate()) {
                    continue;
                }
                const QDateTime due = todo->dtDue();
                // An all-day due date is compared as it stands, since a time zone conversion could
                // move it to the neighbouring day.
                const QDate dueDate = todo->allDay() ? due.date() : due.toLocalTime().date();
                // There is no lower bound, so overdue to-dos are listed too: with a range of 6 to
                // 12 May, one due on 1 May is in and one due on 13 May is out.
                if (dueDate <= d->endDate) {
                    appendTodo(calendar, todo);
                }
            }
            // Adds the open to-dos of the lowest priority number in use, with or without a due
            // date; 0 is not looked at. A match ends the search even if that to-do was already
            // listed as due: with priorities 3 and 5 present, it stops at 3 and adds no fives.
            for (int priority = 1; priority < 10; ++priority) {
                bool met = false;
                for (const Chronex::Todo::Ptr &todo : std::as_const(todos)) {
                    const Aurex::CollectionCalendar::Ptr calendar = calendar3(todo);
                    if (calendar && todo->priority() == priority) {
                        appendTodo(calendar, todo);
                        met = true;
                    }
                }
                if (met) {
                    break;
                }
            }
            if (d->todoHeadingWritten) {
                d->text += QStringLiteral("</ul>\n");
            }
        }

        appendReplies(invitingTodos);
    }

    d->text += QStringLiteral("</td></tr>\n</table>\n");
    // The loadable icons are set before the page, because laying out the page is what asks for its
    // images.
    d->browser->setAllowedResources(d->icons);
    d->browser->setPage(d->text);
}

// The events from today on and the to-dos whose invitation awaits the
// user's reply, whatever the range shown.
void WhatsNextView::appendReplies(const QList<Chronex::Todo::List> &invitingTodos)
{
    const QStringList emails = Brisco::TalCalPrefs::instance()->allEmails();
    if (emails.isEmpty()) {
        return;
    }
    const QTimeZone local = Chronex::systemZone();
    bool replies = false;
    const auto consider = [&](const Chronex::Incidence::Ptr &incidence) {
        // Most incidences invite nobody: that is asked first, as it is the
        // cheapest question.
        if (incidence->attendeeCount() == 0) {
            return;
        }
        const Chronex::Attendee me = incidence->attendeeByMails(emails);
        if (me.isNull() || me.status() != Chronex::Attendee::NeedsAction || !me.RSVP()) {
            return;
        }
        const Aurex::CollectionCalendar::Ptr calendar = calendar3(incidence);
        if (!calendar) {
            return;
        }
        // Heading and table are opened by the first match, so a page without pending replies shows
        // neither.
        if (!replies) {
            d->appendHeading(QStringLiteral("mail-reply-sender"),
                             tali18nd("liborvane6", "Events and to-dos that need a reply:"));
            d->text += QStringLiteral("<table>\n");
            replies = true;
        }
        appendEvent(calendar, incidence);
    };

    const auto calendars = this->calendars();
    for (const Aurex::CollectionCalendar::Ptr &calendar : calendars) {
        if (calendar) {
            // Starts today whatever dates the page shows. The rows follow the calendars' order and
            // are not sorted by date here.
            const Chronex::Event::List events = calendar->events(TalClock::today(), lastReplyDate, local);
            for (const Chronex::Event::Ptr &event : events) {
                consider(event);
            }
        }
    }
    for (const Chronex::Todo::List &todos : invitingTodos) {
        for (const Chronex::Todo::Ptr &todo : todos) {
            consider(todo);
        }
    }
    if (replies) {
        d->text += QStringLiteral("</table>\n");
    }
}

// Writes a row for an event or a to-do. The date cell is filled for events; a to-do that awaits a
// reply leaves it empty.
void WhatsNextView::appendEvent(const Aurex::CollectionCalendar::Ptr &calendar,
                                const Chronex::Incidence::Ptr &incidence, const QDateTime &start, const QDateTime &end)
{
    if (!incidence) {
        return;
    }
    d->text += QStringLiteral("<tr><td><b>");
    if (const auto event = incidence.dynamicCast<Chronex::Event>()) {
        const QLocale locale;
        const QDateTime from = start.isValid() ? start.toLocalTime() : localStart(event);
        // A missing end is the start plus the event's length: an occurrence on 8 May at 10:00, of
        // a series from 10:00 to 11:30, gets 5400 seconds and ends at 11:30.
        const QDateTime to = end.isValid() ? end.toLocalTime() : from.addSecs(event->dtStart().secsTo(event->dtEnd()));
        QString when;
        if (from.date().daysTo(to.date()) < 1) {
            when = event->allDay() ? locale.toString(from.date(), QLocale::ShortFormat)
                                   : tali18ndc("liborvane6", "date, from - to", "%1, %2 - %3",
                                               locale.toString(from.date(), QLocale::ShortFormat),
                                               locale.toString(from.time(), QLocale::ShortFormat),
                                               locale.toString(to.time(), QLocale::ShortFormat));
        } else if (event->allDay()) {
            when =
                tali18ndc("liborvane6", "date from - to", "%1 - %2", locale.toString(from.date(), QLocale::ShortFormat),
                          locale.toString(to.date(), QLocale::ShortFormat));
        } else {
            when = tali18ndc("liborvane6", "date from - to", "%1 - %2", locale.toString(from, QLocale::ShortFormat),
                             locale.toString(to, QLocale::ShortFormat));
        }
        d->text += when.toHtmlEscaped();
    }
    d->text += QStringLiteral("</b></td>");
    // The browser passes on just these two schemes, so another one would make a dead link.
    // showIncidence does not look at the scheme.
    const QString scheme =
        incidence->type() == Chronex::Incidence::TypeTodo ? QStringLiteral("todo") : QStringLiteral("event");
    d->text += QStringLiteral("<td>") + link(calendar, incidence, scheme) + QStringLiteral("</td>");
    d->text += QStringLiteral("</tr>\n");
}

void WhatsNextView::appendTodo(const Aurex::CollectionCalendar::Ptr &calendar, const Chronex::Incidence::Ptr &incidence)
{
    if (!calendar || !incidence) {
        return;
    }
    const Aurex::Item item = calendar->item(incidence);
    // The check is on the stored item, which is noted before anything is written, so the pass by
    // priority skips what the pass by due date has listed.
    if (d->todos.contains(item)) {
        return;
    }
    d->todos.append(item);

    if (!d->todoHeadingWritten) {
        d->appendHeading(QStringLiteral("view-calendar-tasks"), tali18nd("liborvane6", "To-dos:"));
        d->text += QStringLiteral("<ul>\n");
        d->todoHeadingWritten = true;
    }
    d->text += QStringLiteral("<li>") + link(calendar, incidence, QStringLiteral("todo"));
    if (const Chronex::Todo::Ptr todo = Aurex::CalendarUtils::todo(item); todo && todo->hasDueDate()) {
        d->text += tali18ndc("liborvane6", "to-do due date", "  (Due: %1)",
                             Ferrin::IncidenceFormatter::dateTimeToString(todo->dtDue(), todo->allDay(), true))
                       .toHtmlEscaped();
    }
    d->text += QStringLiteral("</li>\n");
}

void WhatsNextView::showIncidence(const QUrl &url)
{
    // Reverses link(): reads the two ids from the query and asks the view's calendars anew, since
    // an item or calendar may be gone by the time of the click.
    const QUrlQuery query(url);
    bool itemOk = false;
    bool calendarOk = false;
    const Aurex::Item::Id itemId = WhatsNextLinks::queryItemAsId(query, QStringLiteral("itemId"), &itemOk);
    const Aurex::Collection::Id collectionId =
        WhatsNextLinks::queryItemAsId(query, QStringLiteral("calendarId"), &calendarOk);
    // The flags are needed because a missing or malformed number comes back as 0, which could not
    // be told from a real 0.
    if (!itemOk || !calendarOk) {
        qCWarning(calendarViewLog) << "Invalid URI:" << url;
        return;
    }
    const Aurex::CollectionCalendar::Ptr calendar = calendarForCollection(collectionId);
    if (!calendar) {
        qCWarning(calendarViewLog).nospace()
            << "Calendar for collection " << collectionId << " not present in current view";
        return;
    }
    const Aurex::Item item = calendar->item(itemId);
    if (!item.isValid()) {
        qCWarning(calendarViewLog).nospace() << "Item " << itemId << " not found in collection " << collectionId;
        return;
    }
    Q_EMIT showIncidenceSignal(item);
}

} // namespace Orvane
