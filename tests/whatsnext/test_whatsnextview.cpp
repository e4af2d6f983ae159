/*
 * Checks the HTML page that WhatsNextView builds for a date range, and what opening the links on
 * it does. The usual path in a test is to fill a store collection, hand its calendar to a view,
 * call showDates() and compare text() with markup written out by hand. Tests that change the store
 * later settle it first and then have the view build a new page. Links are followed through the
 * view's own text browser, with a signal spy telling which item was asked for. The clock, the mail
 * address and the icon search paths outlive a single test, so they are put back after use.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrlQuery>

#include "calendar.h"
#include "calendarutils.h"
#include "safetextbrowser.h"
#include "storefixture.h"
#include "talcalprefs.h"
#include "talclock.h"
#include "taliconloader.h"
#include "testmain.h"
#include "whatsnextlinks.h"
#include "whatsnextview.h"

using namespace Orvane;
using OrvaneTest::StoreFixture;

namespace {

// The three dates lie in one week, Monday to Sunday, and other dates are counted from them.
// Expected texts spell the results out, so moving one of these means rewriting the strings:
// sunday.addDays(30), for example, appears as 09.04.24.
const QDate monday(2024, 3, 4);
const QDate wednesday(2024, 3, 6);
const QDate sunday(2024, 3, 10);
// init() makes this the user's address and invitee() puts it on attendees. The reply section
// depends on the two being the same.
const QString me = QStringLiteral("me@example.org");

// Without a zone argument QDateTime takes local time, so the result depends on the time zone the
// test runs in.
QDateTime at(const QDate &date, int hour, int minute = 0)
{
    return QDateTime(date, QTime(hour, minute));
}

// Decimal text, as the itemId part of a link carries it.
QString idOf(const Aurex::Item &item)
{
    return QString::number(item.id());
}

QString cid(const Aurex::Collection &collection)
{
    return QString::number(collection.id());
}

// findChild() gives null when there is no such child, and callers use the result unchecked, so the
// view must have created its browser by then.
Ferrin::SafeTextBrowser *browserOf(WhatsNextView &view)
{
    return view.findChild<Ferrin::SafeTextBrowser *>();
}

// The links of the page as the browser has them, in page order.
QStringList anchors(WhatsNextView &view)
{
    // Walks the fragments of the laid-out document rather than the HTML text, so markup that was
    // escaped does not count as a link. One link may be split into several fragments with the same
    // target, hence a target equal to the last one is skipped. Two neighbouring links with the
    // same target therefore also count once.
    QStringList hrefs;
    for (QTextBlock block = browserOf(view)->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            if (!href.isEmpty() && (hrefs.isEmpty() || hrefs.last() != href)) {
                hrefs.append(href);
            }
        }
    }
    return hrefs;
}

// The two arguments are what the reply tests vary: the answer given so far and whether an answer
// was asked for. Name and address stay those of the user.
Chronex::Attendee invitee(Chronex::Attendee::PartStat status, bool rsvp)
{
    return Chronex::Attendee(QStringLiteral("Me"), me, rsvp, status);
}

// A theme folder with the page's icons, so image paths are known.
class Icons
{
public:
    // Writes real image files and then points the global icon loader at them. An instance has to
    // exist before the view builds its page, and for as long as the icons are looked up or loaded.
    Icons()
        : root(dir.path() + QStringLiteral("/icons"))
    {
        for (const auto &[name, size] : {std::pair{"office-calendar", 32},
                                         {"view-calendar-day", 22},
                                         {"view-calendar-tasks", 22},
                                         {"mail-reply-sender", 22}}) {
            // One arg(size) fills both places of %2, so size 32 gives the folder
            // hicolor/32x32/actions below the root. path() must use the same pattern, or the
            // expected markup names a file that was not written.
            const QString folder = QStringLiteral("%1/hicolor/%2x%2/actions").arg(root).arg(size);
            QDir().mkpath(folder);
            QImage image(size, size, QImage::Format_ARGB32);
            image.fill(Qt::darkBlue);
            image.save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
        }
        TalIconLoader::global()->setSearchPaths({root});
    }
    // The loader is global and would keep pointing at a removed folder. The body of the destructor
    // runs before the members are destroyed, so the paths are cleared while the folder still
    // exists.
    ~Icons() { TalIconLoader::global()->setSearchPaths({}); }
    QString path(const char *name, int size) const
    {
        return QStringLiteral("%1/hicolor/%2x%2/actions/%3.png").arg(root).arg(size).arg(QLatin1String(name));
    }

    // Must stay declared before root: members are initialised in the order of declaration, and
    // root is built from dir.path().
    QTemporaryDir dir;
    QString root;
};

} // namespace

// Qt Test calls init() before and cleanup() after every test function, and once for each row where
// a _data function supplies rows. A test can therefore rely on the fixed clock and the address,
// and may change them without restoring them.
class TestWhatsNextView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Noon on Wednesday is "now" for the tests. Monday's events are over by then, while the
        // dates after Wednesday are still to come.
        TalClock::setFixed(at(wednesday, 12));
        Brisco::TalCalPrefs::instance()->setEmail(me);
    }

    void cleanup()
    {
        // Runs after a failed test too, so one failure does not leave a fixed clock or an address
        // behind for the next test.
        TalClock::reset();
        Brisco::TalCalPrefs::instance()->setEmail(QString());
    }

    void frameAndHeading_data()
    {
        // dateCount is the distance between the two dates, not the number of days shown: Monday to
        // Monday gives 0 and Monday to Tuesday gives 1. The heading names one date in the first
        // case and both in the second.
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("dateCount");

        QTest::newRow("one day") << monday << QStringLiteral("<h2>Montag, 4. März 2024</h2>\n") << 0;
        QTest::newRow("two days") << monday.addDays(1)
                                  << QStringLiteral("<h2>Montag, 4. März 2024 - Dienstag, 5. März 2024</h2>\n") << 1;
    }

    void frameAndHeading()
    {
        QFETCH(QDate, end);
        QFETCH(QString, heading);
        QFETCH(int, dateCount);
        // Declared before the view so that the icon is found when the page is built, and destroyed
        // after it.
        Icons icons;
        WhatsNextView view;
        // The view has no calendar, so the page consists of the frame and the heading, and nothing
        // can be selected.
        view.showDates(monday, end);
        QCOMPARE(view.currentDateCount(), dateCount);
        const QString top = QStringLiteral("<table width=\"100%\">\n<tr bgcolor=\"#3679AD\"><td><h1><img src=\"")
            + icons.path("office-calendar", 32)
            + QStringLiteral("\" width=\"32\" height=\"32\"><font color=\"white\"> What's Next?</font></h1></td></tr>\n"
                             "<tr><td>");
        // Compares the whole page, not a part of it, so a stray section or a changed line break in
        // the frame fails here.
        QCOMPARE(view.text(), top + heading + QStringLiteral("</td></tr>\n</table>\n"));
        QVERIFY(view.selectedIncidences().isEmpty());
        QVERIFY(view.selectedIncidenceDates().isEmpty());

        // The page's own icon is the one file it may load.
        QVERIFY(!browserOf(view)
                     ->loadResource(QTextDocument::ImageResource, QUrl(icons.path("office-calendar", 32)))
                     .isNull());
    }

    void invalidRange_data()
    {
        // Covers either end missing and an end before the start. A range with equal ends is valid
        // and belongs to frameAndHeading().
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::newRow("no start") << QDate() << sunday;
        QTest::newRow("no end") << monday << QDate();
        QTest::newRow("reversed") << sunday << monday;
    }

    void invalidRange()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        // The event and the to-do would show in a valid range around Wednesday. They are here so
        // that an empty page is the result of the bad range and not of an empty calendar.
        StoreFixture store;
        const Aurex::Collection collection = store.addCollection(QStringLiteral("Personal"));
        store.addIncidence(collection,
                           StoreFixture::event(QStringLiteral("Dentist"), at(wednesday, 10), at(wednesday, 11)));
        store.addIncidence(collection, StoreFixture::todo(QStringLiteral("Open"), at(monday, 17)));
        WhatsNextView view;
        view.addCalendar(store.calendar(collection));
        // Has to come before the call that warns. It also makes the warning a requirement, since
        // Qt Test fails a test whose announced message does not arrive.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("invalid date range")));
        view.showDates(start, end);
        // An empty heading followed directly by the end of the frame shows that no section was
        // written.
        QVERIFY(view.text().endsWith(QStringLiteral("<tr><td><h2></h2>\n</td></tr>\n</table>\n")));
    }

    void events()
    {
        StoreFixture store;
        const Aurex::Collection personal = store.addCollection(QStringLiteral("Personal"));
        // Its calendar is never added to the view, so its event on Wednesday must stay out
        // although the date fits.
        const Aurex::Collection hidden = store.addCollection(QStringLiteral("Hidden"));
        const Aurex::Item dentist = store.addIncidence(
            personal, StoreFixture::event(QStringLiteral("Dentist"), at(wednesday, 10), at(wednesday, 10, 45)));
        const Aurex::Item holiday =
            store.addIncidence(personal, StoreFixture::allDayEvent(QStringLiteral("Holiday"), monday, monday));
        // Two all-day events cover both date forms: Holiday on one day is written as 04.03.24,
        // while Trip over three days is written as 08.03.24 - 10.03.24.
        const Aurex::Item trip = store.addIncidence(
            personal, StoreFixture::allDayEvent(QStringLiteral("Trip"), wednesday.addDays(2), sunday));
        // A timed event that crosses midnight gets date and time at both ends, unlike Dentist,
        // whose date is written once with the two times after it.
        const Aurex::Item conference =
            store.addIncidence(personal,
                               StoreFixture::event(QStringLiteral("Conference"), at(wednesday.addDays(1), 13),
                                                   at(wednesday.addDays(2), 12)));
        store.addIncidence(hidden, StoreFixture::event(QStringLiteral("Hidden"), at(wednesday, 9), at(wednesday, 10)));
        // Starts on 11 March, the day after the last day of the range, and so tests the upper
        // limit.
        store.addIncidence(
            personal,
            StoreFixture::event(QStringLiteral("Next week"), at(sunday.addDays(1), 9), at(sunday.addDays(1), 10)));

        // Weekly, a week long, begun five days before the range: the running
        // occurrence, then the one starting inside.
        auto weekly =
            StoreFixture::event(QStringLiteral("Course"), at(monday.addDays(-5), 10), at(monday.addDays(2), 10));
        // The first occurrence runs from 28 February to 6 March and the second from 6 to 13 March.
        // Both overlap the range of 4 to 10 March, one at each end, so two rows are expected, with
        // their full dates and not cut to the range.
        weekly->recurrence()->setWeekly(1);
        const Aurex::Item course = store.addIncidence(personal, weekly);
        // Daily from Friday on: no occurrence before the range starts.
        auto daily =
            StoreFixture::event(QStringLiteral("Run"), at(wednesday.addDays(2), 7), at(wednesday.addDays(2), 7, 30));
        // The series has no end, so the range has to stop it: Friday, Saturday and Sunday give
        // three rows.
        daily->recurrence()->setDaily(1);
        const Aurex::Item run = store.addIncidence(personal, daily);

        WhatsNextView view;
        view.addCalendar(store.calendar(personal));
        view.showDates(monday, sunday);

        // The form of arg() that takes several strings replaces in a single pass, so a percent
        // sign in a uid or summary is not taken for a placeholder. Uid and summary go in as they
        // are, which fits just those that need no escaping.
        const auto row = [&](const QString &when, const Aurex::Item &item) {
            const auto incidence = Aurex::CalendarUtils::incidence(item);
            return QStringLiteral(
                       "<tr><td><b>%1</b></td><td><a href=\"event:%2?itemId=%3&calendarId=%4\">%5</a></td></tr>\n")
                .arg(when, incidence->uid(), idOf(item), cid(personal), incidence->summary());
        };
        // The order is by the start of the event itself, with the occurrences of a series kept
        // together. That is why the second Course row, from 6 March, comes before Holiday on 4
        // March.
        const QString expected = QStringLiteral("<table>\n")
            + row(QStringLiteral("28.02.24 10:00 - 06.03.24 10:00"), course)
            + row(QStringLiteral("06.03.24 10:00 - 13.03.24 10:00"), course) + row(QStringLiteral("04.03.24"), holiday)
            + row(QStringLiteral("06.03.24, 10:00 - 10:45"), dentist)
            + row(QStringLiteral("07.03.24 13:00 - 08.03.24 12:00"), conference)
            + row(QStringLiteral("08.03.24 - 10.03.24"), trip) + row(QStringLiteral("08.03.24, 07:00 - 07:30"), run)
            + row(QStringLiteral("09.03.24, 07:00 - 07:30"), run) + row(QStringLiteral("10.03.24, 07:00 - 07:30"), run)
            + QStringLiteral("</table>\n");
        const QString text = view.text();
        // The heading is checked in two pieces because the icon's path and the markup around it
        // lie between them, and no icon folder is set up here.
        QVERIFY2(text.contains(QStringLiteral("<p></p><h2><img src=\"")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Events:</h2>\n") + expected), qPrintable(text));
    }

    void todos()
    {
        StoreFixture store;
        const Aurex::Collection personal = store.addCollection(QStringLiteral("Personal"));
        const Aurex::Collection hidden = store.addCollection(QStringLiteral("Hidden"));
        // Due on 3 March, the day before the range. An open to-do that is late must still be
        // listed.
        const Aurex::Item overdue =
            store.addIncidence(personal, StoreFixture::todo(QStringLiteral("Overdue"), at(monday.addDays(-1), 17)));
        const Aurex::Item due = store.addIncidence(
            personal, StoreFixture::todo(QStringLiteral("Due Friday"), at(wednesday.addDays(2), 12)));
        // Left out on two counts that have to hold together: it is due on 13 March, after the
        // range, and its priority 2 comes after a priority that was met.
        auto later = StoreFixture::todo(QStringLiteral("Later"), at(sunday.addDays(3), 12));
        later->setPriority(2);
        store.addIncidence(personal, later);
        // Has no due date, so its priority alone brings it into the list.
        auto urgent = StoreFixture::todo(QStringLiteral("Urgent"), QDateTime());
        urgent->setPriority(1);
        const Aurex::Item urgentItem = store.addIncidence(personal, urgent);
        // Qualifies twice, by its due date of 4 March and by priority 1, but may appear once.
        auto urgentDue = StoreFixture::todo(QStringLiteral("Urgent too"), at(monday, 9));
        urgentDue->setPriority(1);
        const Aurex::Item urgentDueItem = store.addIncidence(personal, urgentDue);
        // Matches Urgent too in due date and priority, so being completed is the one thing that
        // keeps it out.
        auto done = StoreFixture::todo(QStringLiteral("Done"), at(monday, 9));
        done->setPriority(1);
        done->setCompleted(at(monday, 8));
        store.addIncidence(personal, done);
        auto elsewhere = StoreFixture::todo(QStringLiteral("Elsewhere"), at(monday, 9));
        store.addIncidence(hidden, elsewhere);

        WhatsNextView view;
        view.addCalendar(store.calendar(personal));
        view.showDates(monday, sunday);

        // dueText brings its own two leading spaces, so a to-do without a due date ends right
        // after the link.
        const auto entry = [&](const Aurex::Item &item, const QString &dueText) {
            const auto incidence = Aurex::CalendarUtils::incidence(item);
            return QStringLiteral("<li><a href=\"todo:%1?itemId=%2&calendarId=%3\">%4</a>%5</li>\n")
                .arg(incidence->uid(), idOf(item), cid(personal), incidence->summary(), dueText);
        };
        // Pass 1 by due date, then priority 1 ("Urgent too" already listed
        // once), and nothing of priority 2 since priority 1 was met.
        const QString expected = QStringLiteral("To-dos:</h2>\n<ul>\n")
            + entry(overdue, QStringLiteral("  (Due: 03.03.24 17:00)"))
            + entry(urgentDueItem, QStringLiteral("  (Due: 04.03.24 09:00)"))
            + entry(due, QStringLiteral("  (Due: 08.03.24 12:00)")) + entry(urgentItem, QString())
            + QStringLiteral("</ul>\n");
        QVERIFY2(view.text().contains(expected), qPrintable(view.text()));
        QVERIFY(!view.text().contains(QStringLiteral("Later")));
    }

    // Each page lists the to-dos the calendar holds then: one added, one
    // completed and one removed since the last page show as they are now.
    void todosFollowTheStore()
    {
        StoreFixture store;
        const Aurex::Collection personal = store.addCollection(QStringLiteral("Personal"));
        // Stays untouched throughout, so that its presence at the end shows that the page was
        // rebuilt and not just emptied.
        store.addIncidence(personal, StoreFixture::todo(QStringLiteral("Kept"), at(monday, 9)));
        WhatsNextView view;
        view.addCalendar(store.calendar(personal));
        view.showDates(monday, sunday);
        QVERIFY(view.text().contains(QStringLiteral(">Kept</a>")));

        const Aurex::Item added =
            store.addIncidence(personal, StoreFixture::todo(QStringLiteral("Added"), at(wednesday, 9)));
        // Due on 19 March, after the range. The words "need a reply" in the section's heading
        // stand for it in the checks below, as no other to-do here has an attendee.
        auto invitation = StoreFixture::todo(QStringLiteral("Invitation"), at(sunday.addDays(9), 9));
        invitation->addAttendee(invitee(Chronex::Attendee::NeedsAction, true));
        const Aurex::Item invited = store.addIncidence(personal, invitation);
        view.updateView();
        QVERIFY(view.text().contains(QStringLiteral(">Added</a>")));
        QVERIFY(view.text().contains(QStringLiteral("need a reply")));

        Aurex::Item item = store.calendar(personal)->item(Aurex::CalendarUtils::incidence(added));
        // The completion is set on a clone, which then becomes the payload, so the to-do behind
        // the fetched item is not altered before the change goes through the changer.
        auto completed = Aurex::CalendarUtils::todo(item)->clone().staticCast<Chronex::Todo>();
        completed->setCompleted(at(monday, 8));
        item.setPayload(completed);
        QVERIFY(store.changer()->modifyIncidence(item) >= 0);
        // The store has to settle before updateView(), since the new page is to show what the
        // calendar holds after the change.
        QVERIFY(store.settle());
        view.updateView();
        QVERIFY2(!view.text().contains(QStringLiteral(">Added</a>")), qPrintable(view.text()));
        QVERIFY(view.text().contains(QStringLiteral("need a reply")));

        const Aurex::Item invitedItem = store.calendar(personal)->item(Aurex::CalendarUtils::incidence(invited));
        QVERIFY(store.changer()->deleteIncidence(invitedItem) >= 0);
        QVERIFY(store.settle());
        view.updateView();
        QVERIFY(!view.text().contains(QStringLiteral("need a reply")));
        QVERIFY(view.text().contains(QStringLiteral(">Kept</a>")));
    }

    // The page is laid out as a browser given the same text lays it out,
    // whether the scroll bar it needs comes, stays or goes.
    void layoutFollowsThePage_data()
    {
        // The numbers are the to-dos on the first page and on the second. Together the rows have
        // the scroll bar appear, stay, vanish and never be needed.
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("short, then long") << 0 << 60;
        QTest::newRow("long, then longer") << 40 << 60;
        QTest::newRow("long, then short") << 60 << 0;
        QTest::newRow("short, then short") << 1 << 0;
    }

    void layoutFollowsThePage()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        StoreFixture store;
        const Aurex::Collection personal = store.addCollection(QStringLiteral("Personal"));
        WhatsNextView view;
        // Small enough for 40 or 60 to-dos to need scrolling, while a page with none or one fits.
        view.resize(400, 300);
        view.addCalendar(store.calendar(personal));
        // A scroll bar does not count as visible until its window is shown, so the comparisons
        // below need both windows on screen.
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Counts on across calls, so to-dos added for the second page get new names: Task 40
        // onwards after a first page of 40.
        int serial = 0;
        const auto addTodos = [&](int count) {
            for (int i = 0; i < count; ++i) {
                store.addIncidence(personal,
                                   StoreFixture::todo(QStringLiteral("Task %1").arg(serial++), at(monday, 9)));
            }
        };
        addTodos(before);
        view.showDates(monday, sunday);
        // Shrinking deletes every to-do and starts again from nothing. The list is fetched before
        // the loop, so the deletions do not change what is being looped over.
        if (after < before) {
            const Chronex::Todo::List todos = store.calendar(personal)->todos();
            for (const Chronex::Todo::Ptr &todo : todos) {
                QVERIFY(store.changer()->deleteIncidence(store.calendar(personal)->item(todo)) >= 0);
            }
            QVERIFY(store.settle());
        }
        // After growing, the first to-dos are still there and just the difference is missing: 40
        // to 60 adds 20. After shrinking none are left, so the full number is added.
        addTodos(after > before ? after - before : after);
        view.updateView();

        Ferrin::SafeTextBrowser *browser = browserOf(view);
        // A fresh browser that sees just the final text, whereas the view's browser has already
        // laid out another page. Size and font are copied before the text is set, because line
        // breaks and height depend on them.
        QTextBrowser reference;
        reference.resize(browser->size());
        reference.setFont(browser->font());
        reference.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reference));
        reference.setText(view.text());
        QCOMPARE(browser->verticalScrollBar()->isVisible(), reference.verticalScrollBar()->isVisible());
        QCOMPARE(browser->verticalScrollBar()->maximum(), reference.verticalScrollBar()->maximum());
        // The width is the telling value: a layout made for a page with a scroll bar would be too
        // narrow once the bar is gone, and the other way round.
        QCOMPARE(browser->document()->textWidth(), reference.document()->textWidth());
        QCOMPARE(browser->document()->size(), reference.document()->size());
        // The to-dos make the page taller than the view.
        QCOMPARE(browser->verticalScrollBar()->isVisible(), after > 0);
    }

    void lowestUrgencyMet()
    {
        StoreFixture store;
        const Aurex::Collection personal = store.addCollection(QStringLiteral("Personal"));
        // None has a due date, so priority decides. Nothing has priority 1 or 2, so the lowest
        // number met is 3: A and C are listed and B with 5 is not. D has 0, which in iCalendar
        // means no priority, and must not pass for the most urgent.
        for (const auto &[summary, priority] : {std::pair{"A", 3}, {"B", 5}, {"C", 3}, {"D", 0}}) {
            auto todo = StoreFixture::todo(QLatin1String(summary), QDateTime());
            todo->setPriority(priority);
            store.addIncidence(personal, todo);
        }
        WhatsNextView view;
        view.addCalendar(store.calendar(personal));
        view.showDates(monday, sunday);
        const QString text = view.text();
        QVERIFY(text.contains(QStringLiteral("\">A</a></li>\n")));
        QVERIFY(text.contains(QStringLiteral("\">C</a></li>\n")));
        QVERIFY(!text.contains(QStringLiteral("\">B</a>")));
        QVERIFY(!text.contains(QStringLiteral("\">D</a>")));
    }

    void replies()
    {
        StoreFixture store;
        const Aurex::Collection personal = store.addCollection(QStringLiteral("Personal"));
        // Takes place on 9 April, a month after the range, yet is expected in the section:
        // requests for a reply are not limited to the dates shown.
        auto asked =
            StoreFixture::event(QStringLiteral("Asked"), at(sunday.addDays(30), 9), at(sunday.addDays(30), 10));
        asked->addAttendee(invitee(Chronex::Attendee::NeedsAction, true));
        const Aurex::Item askedItem = store.addIncidence(personal, asked);
        auto accepted =
            StoreFixture::event(QStringLiteral("Accepted"), at(sunday.addDays(2), 9), at(sunday.addDays(2), 10));
        // Differs from Asked in its status: the answer has been given, so nothing is due.
        accepted->addAttendee(invitee(Chronex::Attendee::Accepted, true));
        store.addIncidence(personal, accepted);
        auto noReply =
            StoreFixture::event(QStringLiteral("No reply asked"), at(sunday.addDays(2), 9), at(sunday.addDays(2), 10));
        // Still unanswered, but no answer was asked for. Both conditions have to be met.
        noReply->addAttendee(invitee(Chronex::Attendee::NeedsAction, false));
        store.addIncidence(personal, noReply);
        // Unanswered and asked for, but over since Monday at 10:00, with the clock fixed at
        // Wednesday noon.
        auto past = StoreFixture::event(QStringLiteral("Past"), at(monday, 9), at(monday, 10));
        past->addAttendee(invitee(Chronex::Attendee::NeedsAction, true));
        store.addIncidence(personal, past);
        auto task = StoreFixture::todo(QStringLiteral("Task"), at(sunday.addDays(9), 9));
        task->addAttendee(invitee(Chronex::Attendee::NeedsAction, true));
        task->setCompleted(at(monday, 9));
        const Aurex::Item taskItem = store.addIncidence(personal, task);

        WhatsNextView view;
        view.addCalendar(store.calendar(personal));
        view.showDates(monday, sunday);
        const auto uid = [](const Aurex::Item &item) { return Aurex::CalendarUtils::incidence(item)->uid(); };
        // Events come before to-dos, and the to-do's date cell stays empty although it has a due
        // date. The calendar id, %3, is used by both links.
        const QString expected =
            QStringLiteral("Events and to-dos that need a reply:</h2>\n<table>\n"
                           "<tr><td><b>09.04.24, 09:00 - 10:00</b></td><td><a "
                           "href=\"event:%1?itemId=%2&calendarId=%3\">Asked</a></td></tr>\n"
                           "<tr><td><b></b></td><td><a href=\"todo:%4?itemId=%5&calendarId=%3\">Task</a></td></tr>\n"
                           "</table>\n")
                .arg(uid(askedItem), idOf(askedItem), cid(personal), uid(taskItem), idOf(taskItem));
        QVERIFY2(view.text().contains(expected), qPrintable(view.text()));

        // Nobody to reply as: no section.
        Brisco::TalCalPrefs::instance()->setEmail(QString());
        view.updateView();
        QVERIFY(!view.text().contains(QStringLiteral("need a reply")));
    }

    // Nothing of an incidence becomes markup, and its uid cannot change the
    // item a link opens.
    void hostileTexts()
    {
        StoreFixture store;
        const Aurex::Collection personal = store.addCollection(QStringLiteral("Personal"));
        // A summary with a tag and a link of its own. Both must reach the page as visible text.
        auto event =
            StoreFixture::event(QStringLiteral("<script>alert(1)</script><a href=\"file:///etc/passwd\">x</a>"),
                                at(wednesday, 10), at(wednesday, 11));
        // The uid tries to bring its own query and to close the href attribute. It also contains a
        // ready-made %3F, whose percent sign has to be encoded again as %253F, or decoding would
        // turn it into a question mark.
        event->setUid(QStringLiteral("a%3Fb?itemId=1&calendarId=2\"><img src=\"/etc/passwd"));
        const Aurex::Item item = store.addIncidence(personal, event);
        WhatsNextView view;
        view.addCalendar(store.calendar(personal));
        view.showDates(monday, sunday);

        const QString text = view.text();
        QVERIFY(text.contains(QStringLiteral(
            ">&lt;script&gt;alert(1)&lt;/script&gt;&lt;a href=&quot;file:///etc/passwd&quot;&gt;x&lt;/a&gt;</a>")));
        QVERIFY(!text.contains(QStringLiteral("<script>")));
        // A raw quote after the path would mean that the uid had become an attribute. In the
        // summary the quote is escaped, and in the link the path is followed by the real query.
        QVERIFY(!text.contains(QStringLiteral("/etc/passwd\"")));
        const QStringList links = anchors(view);
        // One link for one event: the anchor written in the summary did not become a second one.
        QCOMPARE(links.size(), 1);
        // Written out, not substituted: the encoded uid is full of "%2"s.
        QCOMPARE(
            links.first(),
            QStringLiteral("event:a%253Fb%3FitemId%3D1%26calendarId%3D2%22%3E%3Cimg%20src%3D%22%2Fetc%2Fpasswd?itemId=")
                + idOf(item) + QStringLiteral("&calendarId=") + cid(personal));

        QSignalSpy shown(&view, &EventView::showIncidenceSignal);
        // Setting the source stands for a click. The item shown must be the stored one, not the
        // number 1 named inside the uid.
        browserOf(view)->setSource(QUrl(links.first()));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).at(0).value<Aurex::Item>().id(), item.id());
    }

    void hostileIconPath()
    {
        QTemporaryDir dir;
        // The closing tag contains a slash, so this is two nested folders, which mkpath() creates
        // together with the rest.
        const QString root = dir.path() + QStringLiteral("/x\"><script>alert(1)</script>");
        const QString folder = root + QStringLiteral("/hicolor/32x32/apps");
        QVERIFY(QDir().mkpath(folder));
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(folder + QStringLiteral("/office-calendar.png")));
        TalIconLoader::global()->setSearchPaths({root});
        WhatsNextView view;
        // The page is built while the odd path is set. The paths are reset before the checks,
        // because a failing QVERIFY leaves the function at once and would skip the reset.
        view.showDates(monday, monday);
        TalIconLoader::global()->setSearchPaths({});
        QVERIFY(!view.text().contains(QStringLiteral("<script>")));
        QVERIFY(view.text().contains(QStringLiteral("x&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;/hicolor")));
        // The page still shows its icon.
        const QUrl icon(folder + QStringLiteral("/office-calendar.png"));
        // The allowed file is the real path, while the markup holds the escaped one. Escaping the
        // path in both places would keep the icon from loading.
        QVERIFY(browserOf(view)->allowedResources().contains(icon));
        QVERIFY(!browserOf(view)->loadResource(QTextDocument::ImageResource, icon).isNull());
    }

    // An exception shares its series' uid: the item id tells them apart.
    void exceptionOpensItself()
    {
        StoreFixture store;
        const Aurex::Collection personal = store.addCollection(QStringLiteral("Personal"));
        // Weekly from 26 February, so its second occurrence falls on 4 March at 9:00. The
        // exception takes the place of that one and moves it to 14:00, which leaves the series
        // with nothing on the day shown.
        auto series =
            StoreFixture::event(QStringLiteral("Meeting"), at(monday.addDays(-7), 9), at(monday.addDays(-7), 10));
        series->recurrence()->setWeekly(1);
        // The time passed is that of the occurrence being replaced, not the new one. The new start
        // and end are set afterwards.
        const Chronex::Incidence::Ptr exception = Chronex::Calendar::createException(series, at(monday, 9));
        QVERIFY(exception);
        exception->setSummary(QStringLiteral("Meeting, moved"));
        exception->setDtStart(at(monday, 14));
        exception.staticCast<Chronex::Event>()->setDtEnd(at(monday, 15));
        const Aurex::Item seriesItem = store.addIncidence(personal, series);
        const Aurex::Item exceptionItem = store.addIncidence(personal, exception);

        WhatsNextView view;
        view.addCalendar(store.calendar(personal));
        view.showDates(monday, monday);
        QSignalSpy shown(&view, &EventView::showIncidenceSignal);
        QList<Aurex::Item::Id> opened;
        for (const QString &href : anchors(view)) {
            browserOf(view)->setSource(QUrl(href));
            // Reads the latest signal after each link, so the ids are collected in the order of
            // the links.
            opened.append(shown.last().at(0).value<Aurex::Item>().id());
        }
        QVERIFY(opened.contains(exceptionItem.id()));
        QVERIFY2(!opened.contains(seriesItem.id()), "the series has no occurrence on Monday");
    }

    void links()
    {
        StoreFixture store;
        const Aurex::Collection personal = store.addCollection(QStringLiteral("Personal"));
        const Aurex::Item item = store.addIncidence(
            personal, StoreFixture::event(QStringLiteral("E"), at(wednesday, 10), at(wednesday, 11)));
        WhatsNextView view;
        view.addCalendar(store.calendar(personal));
        view.showDates(monday, sunday);
        QSignalSpy shown(&view, &EventView::showIncidenceSignal);
        Ferrin::SafeTextBrowser *browser = browserOf(view);

        // Four links that must open nothing, each announced by the warning it has to cause: an
        // item id that is no number, a missing calendar id, a calendar the view does not have, and
        // an item the calendar does not have.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Invalid URI:")));
        browser->setSource(QUrl(QStringLiteral("event:x?itemId=abc&calendarId=%1").arg(cid(personal))));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Invalid URI:")));
        browser->setSource(QUrl(QStringLiteral("todo:x?itemId=%1").arg(idOf(item))));
        QTest::ignoreMessage(QtWarningMsg, "Calendar for collection 999 not present in current view");
        browser->setSource(QUrl(QStringLiteral("event:x?itemId=%1&calendarId=999").arg(idOf(item))));
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("Item 999 not found in collection %1").arg(cid(personal))));
        browser->setSource(QUrl(QStringLiteral("event:x?itemId=999&calendarId=%1").arg(cid(personal))));
        // Checked before the good link is followed, so that the count of 1 below belongs to that
        // link alone.
        QCOMPARE(shown.size(), 0);

        // The uid and scheme only route the link: the ids decide.
        browser->setSource(QUrl(QStringLiteral("todo:other?itemId=%1&calendarId=%2").arg(idOf(item), cid(personal))));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).at(0).value<Aurex::Item>().id(), item.id());

        // Any other link leaves the page as it is.
        const QString page = browser->toPlainText();
        browser->setSource(QUrl(QStringLiteral("https://example.org/")));
        browser->setSource(QUrl::fromLocalFile(QStringLiteral("/etc/passwd")));
        QCOMPARE(browser->toPlainText(), page);
        QCOMPARE(shown.size(), 1);

        // A reported change rebuilds the page.
        QVERIFY(store.changer()->deleteIncidence(item) >= 0);
        QVERIFY(store.settle());
        // The event is already gone from the store, but the page is rebuilt when the view is told.
        // It was the only event, so the whole section disappears with it.
        view.changeIncidenceDisplay(item, 2);
        QVERIFY(!view.text().contains(QStringLiteral("Events:")));
    }

    void queryIds_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        // The largest row is the highest value of a signed 64-bit number, and the next row is one
        // more, which must be refused rather than wrap round. Failures are expected to give 0.
        QTest::newRow("number") << "itemId=12" << true << qint64(12);
        QTest::newRow("largest") << "itemId=9223372036854775807" << true << qint64(9223372036854775807LL);
        QTest::newRow("too large") << "itemId=9223372036854775808" << false << qint64(0);
        QTest::newRow("missing") << "calendarId=3" << false << qint64(0);
        QTest::newRow("empty") << "itemId=" << false << qint64(0);
        QTest::newRow("text") << "itemId=12a" << false << qint64(0);
    }

    void queryIds()
    {
        QFETCH(QString, query);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        // Starts as the opposite of what is expected, so the last comparison cannot pass unless
        // the function sets the flag itself.
        bool parsed = !ok;
        QCOMPARE(WhatsNextLinks::queryItemAsId(QUrlQuery(query), QStringLiteral("itemId"), &parsed), value);
        QCOMPARE(parsed, ok);
    }
};

// The expected texts depend on these two arguments: German day and month names in the headings,
// dates such as 06.03.24, and times read as local time.
ORVANE_TEST_MAIN(TestWhatsNextView, "Europe/Berlin", "de_DE")

#include "test_whatsnextview.moc"
