/*
 * Checks what a dragged calendar item carries and what is accepted when something is dropped.
 * Outgoing data is made by createDrag and read back with the same four functions that judge
 * foreign drops: canDecode, mimeDataHasIncidence, incidenceItemUrls and incidences. A drop can
 * hold calendar text, which yields incidences, or item links, which yield URLs only. Text in the
 * older vCalendar 1.0 format is also tested one step earlier, through VCalendarText, which
 * rewrites it as iCalendar text and reports what it leaves out. Small helpers build the calendar
 * texts, the mime data and the links.
 */
#include "briscodnd.h"
#include "testmain.h"
#include "vcalendartext.h"

#include "alarm.h"
#include "attendee.h"
#include "event.h"
#include "journal.h"
#include "todo.h"

#include <QDrag>
#include <QMimeData>
#include <QUrlQuery>

#include <memory>

Q_DECLARE_METATYPE(QList<QByteArray>)

namespace {

// The components are inserted as they are, so they must end in a line break of their own;
// otherwise END:VCALENDAR would be glued to their last line.
QByteArray wrap(const QByteArray &components)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + components + "END:VCALENDAR\r\n";
}

// The extra text goes in just before END:VEVENT and must consist of complete lines, each with its
// line break. An empty value adds nothing.
QByteArray vevent(const QByteArray &uid, const QByteArray &summary, const QByteArray &extra = QByteArray())
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTART:20240506T080000Z\r\nDTEND:20240506T090000Z\r\nSUMMARY:" + summary
        + "\r\n" + extra + "END:VEVENT\r\n";
}

// The caller owns the result and must keep it alive while the raw pointer from get() is in use.
std::unique_ptr<QMimeData> mime(const QString &type, const QByteArray &data)
{
    auto m = std::make_unique<QMimeData>();
    m->setData(type, data);
    return m;
}

// Builds a link such as aurex:?item=7&type=... without checking anything. The id is a string so
// that the tests can also pass an empty one or one that is no number.
QUrl link(const QString &id, const QString &type)
{
    QUrl url;
    url.setScheme(QStringLiteral("aurex"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("item"), id);
    query.addQueryItem(QStringLiteral("type"), type);
    url.setQuery(query);
    return url;
}

// A type that is accepted for links. The rows with bad ids use it too, so that only the id can be
// the reason for refusing them.
const QString eventType = QStringLiteral("application/x-vnd.aurex.calendar.event");

} // namespace

class TestBriscoDnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dragOfAStoredItemDecodesToItsIncidence()
    {
        Chronex::Event::Ptr event(new Chronex::Event);
        event->setUid(QStringLiteral("uid-1"));
        // The comma is deliberate: iCalendar escapes commas in text, so the summary survives only
        // if writing and reading agree on the escaping.
        event->setSummary(QStringLiteral("Review, part 2"));
        event->setDtStart(QDateTime(QDate(2024, 5, 6), QTime(10, 0), QTimeZone("Europe/Berlin")));
        event->setDtEnd(QDateTime(QDate(2024, 5, 6), QTime(11, 30), QTimeZone("Europe/Berlin")));
        // This mark ties the event to its stored item. It is set here so that the last check can
        // show that a decoded copy comes without it.
        event->setCustomProperty("VOLATILE", "AUREX-ID", QStringLiteral("17"));
        Aurex::Item item(17);
        item.setPayload(event);

        // The source must be declared before the drag. A QDrag is a child of its source, so the
        // drag has to be destroyed first, or both the source and the unique_ptr would delete it.
        QObject source;
        std::unique_ptr<QDrag> drag(Brisco::createDrag(item, &source));
        QVERIFY(drag);
        QCOMPARE(drag->source(), &source);
        // The drag owns its mime data, so this pointer is valid only as long as the drag exists.
        const QMimeData *data = drag->mimeData();
        QVERIFY(Brisco::canDecode(data));
        QVERIFY(Brisco::mimeDataHasIncidence(data));
        // The drag carries a link to item 17 besides the calendar text, so a receiver can find the
        // stored item as well as read a copy.
        QCOMPARE(Brisco::incidenceItemUrls(data), QList<QUrl>{Brisco::itemUrl(item)});

        const Chronex::Incidence::List decoded = Brisco::incidences(data);
        QCOMPARE(decoded.size(), 1);
        const Chronex::Incidence::Ptr copy = decoded.first();
        // Compares the pointers, not the contents: decoding must build a new incidence, so that
        // changing the dropped one leaves the dragged one alone.
        QVERIFY(copy != event);
        QCOMPARE(copy->uid(), event->uid());
        QCOMPARE(copy->summary(), event->summary());
        QCOMPARE(copy->dtStart(), event->dtStart());
        QCOMPARE(copy.staticCast<Chronex::Event>()->dtEnd(), event->dtEnd());
        QVERIFY(copy->customProperty("VOLATILE", "AUREX-ID").isEmpty());
    }

    void noDragWithoutIncidence()
    {
        QObject source;
        // Item 5 has an id but no payload. The drag is refused with a null pointer, as is mime
        // data for an empty list, while an item without an id gives an invalid URL.
        QVERIFY(!Brisco::createDrag(Aurex::Item(5), &source));
        QVERIFY(!Brisco::createMimeData({}));
        QVERIFY(!Brisco::itemUrl(Aurex::Item()).isValid());
    }

    // Whatever another program drops: what is taken, and how much of it.
    void foreignDrops_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("data");
        // The two flags are separate because a drop can be readable calendar data and still hold
        // no incidence, as the free/busy row shows.
        QTest::addColumn<bool>("decodable");
        QTest::addColumn<bool>("hasIncidence");
        QTest::addColumn<QStringList>("summaries");

        const QString ical = QStringLiteral("text/calendar");
        const QString vcal = QStringLiteral("text/x-vcalendar");
        QTest::newRow("one event") << ical << wrap(vevent("a", "Lunch")) << true << true << QStringList{"Lunch"};
        // The summaries are compared as a list, so the incidences must also come out in this
        // order: event, to-do, journal.
        QTest::newRow("each kind") << ical
                                   << wrap(vevent("a", "Lunch")
                                           + "BEGIN:VTODO\r\nUID:b\r\nSUMMARY:Call\r\nEND:VTODO\r\n"
                                             "BEGIN:VJOURNAL\r\nUID:c\r\nSUMMARY:Notes\r\nDTSTART:20240506T080000Z\r\n"
                                             "END:VJOURNAL\r\n")
                                   << true << true << QStringList{"Lunch", "Call", "Notes"};
        // Calendar data is recognised even if a byte-order mark, a space and an empty line come
        // before it and its first line is in lower case.
        QTest::newRow("byte-order mark, blanks, lower case")
            << ical << "\xEF\xBB\xBF \r\n" + wrap(vevent("a", "Lunch")).replace("BEGIN:VCALENDAR", "begin:vcalendar")
            << true << true << QStringList{"Lunch"};
        QTest::newRow("no incidence in it") << ical
                                            << wrap("BEGIN:VFREEBUSY\r\nUID:f\r\nDTSTART:20240506T080000Z\r\nDTEND:"
                                                    "20240506T090000Z\r\nEND:VFREEBUSY\r\n")
                                            << true << false << QStringList();
        // The second event has no DTSTART and is dropped by itself; the first one must still
        // arrive.
        QTest::newRow("the readable part of a broken event list")
            << ical << wrap(vevent("a", "Lunch") + "BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:No start\r\nEND:VEVENT\r\n")
            << true << true << QStringList{"Lunch"};
        // The marker is in the data but not at its start. Only a byte-order mark and blanks may
        // come before it, so this does not count as a calendar.
        QTest::newRow("not calendar data under its type")
            << ical << QByteArray("hello, BEGIN:VCALENDAR") << false << false << QStringList();
        QTest::newRow("empty") << ical << QByteArray() << false << false << QStringList();
        // The description alone fills MaxDropBytes, so with the lines around it the data is over
        // the limit. It is refused as a whole, by canDecode already, and not cut to size.
        QTest::newRow("too large") << ical
                                   << wrap(vevent("a", "Lunch",
                                                  "DESCRIPTION:" + QByteArray(Brisco::MaxDropBytes, 'x') + "\r\n"))
                                   << false << false << QStringList();
        // The bytes are a valid calendar, but the mime type decides first: as plain text they are
        // not looked at as calendar data.
        QTest::newRow("plain text") << QStringLiteral("text/plain") << wrap(vevent("a", "Lunch")) << false << false
                                    << QStringList();
        QTest::newRow("vCalendar event") << vcal
                                         << QByteArray("BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nUID:v\r\n"
                                                       "DTSTART:20240506T080000Z\r\nDTEND:20240506T090000Z\r\n"
                                                       "SUMMARY:Old phone\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
                                         << true << true << QStringList{"Old phone"};
        // The same split as for iCalendar: a calendar with nothing in it can be decoded but has no
        // incidence.
        QTest::newRow("vCalendar without incidence")
            << vcal << QByteArray("BEGIN:VCALENDAR\r\nVERSION:1.0\r\nEND:VCALENDAR\r\n") << true << false
            << QStringList();
    }

    void foreignDrops()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, data);
        QFETCH(bool, decodable);
        QFETCH(bool, hasIncidence);
        QFETCH(QStringList, summaries);

        const std::unique_ptr<QMimeData> m = mime(type, data);
        QCOMPARE(Brisco::canDecode(m.get()), decodable);
        QCOMPARE(Brisco::mimeDataHasIncidence(m.get()), hasIncidence);
        QStringList got;
        for (const Chronex::Incidence::Ptr &incidence : Brisco::incidences(m.get())) {
            got << incidence->summary();
        }
        QCOMPARE(got, summaries);
        // These rows set data under one text type and no URLs, so calendar text alone must not
        // produce item links.
        QVERIFY(Brisco::incidenceItemUrls(m.get()).isEmpty());
    }

    void nothingFromNothing()
    {
        // A null pointer is valid input for all four functions and counts as a drop without
        // content.
        QVERIFY(!Brisco::canDecode(nullptr));
        QVERIFY(!Brisco::mimeDataHasIncidence(nullptr));
        QVERIFY(Brisco::incidenceItemUrls(nullptr).isEmpty());
        QVERIFY(Brisco::incidences(nullptr).isEmpty());
    }

    // A drop may carry marks of some store (perhaps a crafted one); they
    // must never point at one of our items.
    void storageMarksAreStripped()
    {
        // A line X-VOLATILE-AUREX-ID is read as the custom property AUREX-ID of the application
        // VOLATILE. The X-OTHER-KEPT line is there to show that only those marks are removed and
        // other custom properties stay.
        const std::unique_ptr<QMimeData> m = mime(
            QStringLiteral("text/calendar"),
            wrap(vevent("a", "Lunch", "X-VOLATILE-AUREX-ID:42\r\nX-VOLATILE-COLLECTION-ID:3\r\nX-OTHER-KEPT:yes\r\n")));
        const Chronex::Incidence::List decoded = Brisco::incidences(m.get());
        QCOMPARE(decoded.size(), 1);
        QVERIFY(decoded.first()->customProperty("VOLATILE", "AUREX-ID").isEmpty());
        QVERIFY(decoded.first()->customProperty("VOLATILE", "COLLECTION-ID").isEmpty());
        QCOMPARE(decoded.first()->customProperty("OTHER", "KEPT"), QStringLiteral("yes"));
    }

    void itemLinks_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<int>("incidenceLinks");

        QTest::newRow("an event") << QList<QUrl>{link(QStringLiteral("7"), eventType)} << 1;
        QTest::newRow("a to-do and a journal")
            << QList<QUrl>{link("7", QStringLiteral("application/x-vnd.aurex.calendar.todo")),
                           link("8", QStringLiteral("application/x-vnd.aurex.calendar.journal"))}
            << 2;
        // A link of another kind is skipped and does not spoil the list: two URLs go in and one
        // counts.
        QTest::newRow("mixed with a web link")
            << QList<QUrl>{QUrl("https://example.org/x"), link(QStringLiteral("7"), eventType)} << 1;
        // An id must be a whole number above zero. Empty, 0, -1 and "7; rm" are all refused, and
        // the last one must not be read as 7 from its leading digit.
        QTest::newRow("no id") << QList<QUrl>{link(QString(), eventType)} << 0;
        QTest::newRow("id 0") << QList<QUrl>{link(QStringLiteral("0"), eventType)} << 0;
        QTest::newRow("negative id") << QList<QUrl>{link(QStringLiteral("-1"), eventType)} << 0;
        QTest::newRow("id not a number") << QList<QUrl>{link(QStringLiteral("7; rm"), eventType)} << 0;
        // The id is valid here, so the type is what rules the link out.
        QTest::newRow("not an incidence") << QList<QUrl>{link("7", QStringLiteral("inode/directory"))} << 0;
        QTest::newRow("a file") << QList<QUrl>{QUrl::fromLocalFile("/tmp/a.ics")} << 0;
    }

    void itemLinks()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(int, incidenceLinks);

        QMimeData m;
        m.setUrls(urls);
        // With links alone, both yes-or-no questions follow the number of usable links. The list
        // of incidences stays empty, because a link names a stored item without holding its
        // contents.
        QCOMPARE(Brisco::incidenceItemUrls(&m).size(), incidenceLinks);
        QCOMPARE(Brisco::canDecode(&m), incidenceLinks > 0);
        QCOMPARE(Brisco::mimeDataHasIncidence(&m), incidenceLinks > 0);
        QVERIFY(Brisco::incidences(&m).isEmpty());
    }

    void vCalendarRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("expected");

        // A vCalendar rule starts with its frequency and interval and may end in a count. #0 means
        // without end, so the result has no COUNT.
        QTest::newRow("daily, forever") << "D1 #0"
                                        << "FREQ=DAILY;INTERVAL=1";
        // A rule without a count or an end date repeats twice in vCalendar, whereas in iCalendar
        // it would go on forever. COUNT=2 must therefore be written out.
        QTest::newRow("daily, default count") << "D2"
                                              << "FREQ=DAILY;INTERVAL=2;COUNT=2";
        QTest::newRow("weekly on days, count") << "W1 MO TH #10"
                                               << "FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,TH;COUNT=10";
        // An end date takes the place of the count and becomes UNTIL.
        QTest::newRow("weekly until") << "W2 TU 20241231T000000Z"
                                      << "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU;UNTIL=20241231T000000Z";
        // The two positions before FR both apply to it: 1+ is the first Friday of the month and 1-
        // the last, giving 1FR and -1FR.
        QTest::newRow("monthly by position") << "MP1 1+ 1- FR #0"
                                             << "FREQ=MONTHLY;INTERVAL=1;BYDAY=1FR,-1FR";
        // A position applies to the weekdays after it until the next position, so 2+ MO 3+ WE
        // gives 2MO and 3WE, not every combination.
        QTest::newRow("monthly by position, groups") << "MP1 2+ MO 3+ WE #4"
                                                     << "FREQ=MONTHLY;INTERVAL=1;BYDAY=2MO,3WE;COUNT=4";
        // LD stands for the last day of the month, which iCalendar counts from the end as -1.
        QTest::newRow("monthly by day, last day") << "MD1 1 15 LD #0"
                                                  << "FREQ=MONTHLY;INTERVAL=1;BYMONTHDAY=1,15,-1";
        // The sign follows the number in vCalendar and precedes it in iCalendar, so 7- becomes -7.
        QTest::newRow("monthly from the end") << "MD3 7- #0"
                                              << "FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=-7";
        QTest::newRow("yearly by month") << "YM1 6 7 #3"
                                         << "FREQ=YEARLY;INTERVAL=1;BYMONTH=6,7;COUNT=3";
        QTest::newRow("yearly by day") << "YD1 100 #0"
                                       << "FREQ=YEARLY;INTERVAL=1;BYYEARDAY=100";
        QTest::newRow("lower case") << "w1 mo #2"
                                    << "FREQ=WEEKLY;INTERVAL=1;BYDAY=MO;COUNT=2";
        // From here on the result is empty: a rule that cannot be carried over, or has a value out
        // of range, is refused as a whole and not turned into a similar rule with other dates.
        QTest::newRow("minutely") << "M30 #5"
                                  << "";
        // The part up to MP1 would be a valid yearly rule. It must not be returned alone, as that
        // would lose the inner rule.
        QTest::newRow("nested rules") << "YM1 6 MP1 1+ SU #0"
                                      << "";
        QTest::newRow("daily with times") << "D1 0800 1200 #5"
                                          << "";
        QTest::newRow("zero interval") << "D0 #5"
                                       << "";
        QTest::newRow("day 32") << "MD1 32 #0"
                                << "";
        QTest::newRow("month 13") << "YM1 13 #0"
                                  << "";
        // A monthly rule by position needs a position such as 1+ before the weekday; without it
        // the rule is refused.
        QTest::newRow("weekday without position") << "MP1 MO #0"
                                                  << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void vCalendarRules()
    {
        QFETCH(QString, rule);
        QFETCH(QString, expected);
        QCOMPARE(Brisco::VCalendarText::recurrenceRule(rule), expected);
    }

    // One event as an older program writes it: the properties that differ
    // from iCalendar arrive as the incidence's own.
    void vCalendarEventIsTranslated()
    {
        // The lines cover what differs from iCalendar. The summary is quoted-printable in
        // ISO-8859-1, where =E9 is é and the = at the line end joins the next line. Unfolding the
        // description keeps the leading blank, giving "still one". Categories are separated by
        // semicolons, TRANSP is a number, and the organizer is an attendee with a role.
        const QByteArray text = "BEGIN:VCALENDAR\r\n"
                                "VERSION:1.0\r\n"
                                "TZ:+02:00\r\n"
                                "BEGIN:VEVENT\r\n"
                                "UID:phone-1\r\n"
                                "SUMMARY;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:Caf=E9, then =\r\n"
                                "work\r\n"
                                "DESCRIPTION:Line one; still\r\n"
                                " one\r\n"
                                "DTSTART:20240506T100000\r\n"
                                "DTEND:20240506T113000\r\n"
                                "CATEGORIES:MEETING;PHONE CALL\r\n"
                                "TRANSP:1\r\n"
                                "RRULE:W1 MO #3\r\n"
                                "ATTENDEE;ROLE=ATTENDEE;STATUS=TENTATIVE;RSVP=YES:Bob Baker <bob@example.org>\r\n"
                                "ATTENDEE;ROLE=ORGANIZER:ann@example.org\r\n"
                                "DALARM:20240506T094500;PT5M;1;Soon\r\n"
                                "WEIRDPROP:gone\r\n"
                                "END:VEVENT\r\n"
                                "END:VCALENDAR\r\n";
        QStringList warnings;
        const QString ical = Brisco::VCalendarText::toICalendar(text, &warnings);
        QVERIFY(!ical.isEmpty());
        // Exactly one warning means that every other line was translated without complaint, and
        // the warning must name the property that was left out.
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().contains(QLatin1String("WEIRDPROP")));

        // The same text now goes through the drop functions, so the checks below cover both the
        // translation and the iCalendar reader behind it.
        const std::unique_ptr<QMimeData> m = mime(QStringLiteral("text/x-vcalendar"), text);
        const Chronex::Incidence::List decoded = Brisco::incidences(m.get());
        QCOMPARE(decoded.size(), 1);
        // The cast gives a null pointer if the incidence is not an event, so it is checked before
        // use.
        const auto event = decoded.first().dynamicCast<Chronex::Event>();
        QVERIFY(event);
        QCOMPARE(event->summary(), QString::fromUtf8("Café, then work"));
        QCOMPARE(event->description(), QStringLiteral("Line one; still one"));
        // The times have no zone of their own, so the calendar's TZ of +02:00 applies: 10:00
        // becomes 08:00 UTC, and 11:30 becomes 09:30.
        QCOMPARE(event->dtStart(), QDateTime(QDate(2024, 5, 6), QTime(8, 0), Qt::UTC));
        QCOMPARE(event->dtEnd(), QDateTime(QDate(2024, 5, 6), QTime(9, 30), Qt::UTC));
        QCOMPARE(event->categories(), (QStringList{"MEETING", "PHONE CALL"}));
        QCOMPARE(event->transparency(), Chronex::Event::Transparent);
        QVERIFY(event->recurs());
        QCOMPARE(event->recurrence()->duration(), 3);
        // Two ATTENDEE lines give one attendee, because the one with ROLE=ORGANIZER becomes the
        // organizer instead.
        QCOMPARE(event->attendeeCount(), 1);
        const Chronex::Attendee bob = event->attendees().first();
        QCOMPARE(bob.name(), QStringLiteral("Bob Baker"));
        QCOMPARE(bob.email(), QStringLiteral("bob@example.org"));
        QCOMPARE(bob.status(), Chronex::Attendee::Tentative);
        QVERIFY(bob.RSVP());
        QCOMPARE(event->organizer().email(), QStringLiteral("ann@example.org"));
        QCOMPARE(event->alarms().size(), 1);
    }

    // One X- line whose name iCalendar cannot carry is left out; it must
    // not make the whole drop unreadable.
    void vCalendarBadExtensionNameIsLeftOut_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("inEvent");
        // Unfolding keeps the blank, so the name becomes "X-F OO", and a space is not allowed in
        // an iCalendar name.
        QTest::newRow("folded name") << QByteArray("X-F\r\n OO:bar") << true;
        QTest::newRow("'=' in name") << QByteArray("X-COUNT=9FOO:bar") << true;
        QTest::newRow("non-ASCII name") << QByteArray("X-F\xc3\xb3O:bar") << true;
        // The same kind of name outside the event, so that properties of the calendar itself are
        // checked as well.
        QTest::newRow("calendar level") << QByteArray("X-F OO:bar") << false;
    }

    void vCalendarBadExtensionNameIsLeftOut()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, inEvent);
        // The line goes into exactly one of two places, before the event or inside it; the other
        // place stays empty.
        const QByteArray calendarLine = inEvent ? QByteArray() : line + "\r\n";
        const QByteArray eventLine = inEvent ? line + "\r\n" : QByteArray();
        const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n" + calendarLine
            + "BEGIN:VEVENT\r\nSUMMARY:kept\r\nDTSTART:20240506T100000Z\r\nX-GOOD:stays\r\n" + eventLine
            + "END:VEVENT\r\nEND:VCALENDAR\r\n";
        QStringList warnings;
        QVERIFY(!Brisco::VCalendarText::toICalendar(text, &warnings).isEmpty());
        // X-GOOD is in the same event and must pass without a warning, so the bad line has to
        // account for the only one.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QLatin1String("not an iCalendar name")), qPrintable(warnings.first()));

        const std::unique_ptr<QMimeData> m = mime(QStringLiteral("text/x-vcalendar"), text);
        const Chronex::Incidence::List decoded = Brisco::incidences(m.get());
        QCOMPARE(decoded.size(), 1);
        QCOMPARE(decoded.first()->summary(), QStringLiteral("kept"));
        QCOMPARE(decoded.first()->nonKWordCustomProperty("X-GOOD"), QStringLiteral("stays"));
    }

    // Decoded calendar-level values keep to their own line: a quoted-
    // printable line break must neither break the drop nor add a component;
    // a NUL must not cut the text short for the iCalendar reader.
    void vCalendarValuesStayOnTheirLine_data()
    {
        // A calendar line is placed before the event. An event line replaces the default
        // SUMMARY:kept, so a row that has one must bring its own summary.
        QTest::addColumn<QByteArray>("calendarLine");
        QTest::addColumn<QByteArray>("eventLine");
        QTest::addColumn<QString>("expectedLine");
        QTest::addColumn<QString>("summary");
        const QString kept = QStringLiteral("kept");
        // =0A decodes to a line break, which must be written as a backslash and an n. Written as
        // it is, it would end the line and leave "b" as a broken line of its own.
        QTest::newRow("break in an X- value") << QByteArray("X-WR-CALNAME;ENCODING=QUOTED-PRINTABLE:a=0Ab")
                                              << QByteArray() << QStringLiteral("X-WR-CALNAME:a\\nb") << kept;
        // If the decoded breaks were written out, the value would turn into a second event.
        // Escaped, the whole text remains the calendar's name.
        QTest::newRow("component in an X- value")
            << QByteArray("X-WR-CALNAME;ENCODING=QUOTED-PRINTABLE:My=0ABEGIN:VEVENT=0ASUMMARY:injected=0AEND:VEVENT")
            << QByteArray() << QStringLiteral("X-WR-CALNAME:My\\nBEGIN:VEVENT\\nSUMMARY:injected\\nEND:VEVENT") << kept;
        // In PRODID the decoded breaks are removed, not escaped, so "EN" and "BEGIN" end up side
        // by side on one line.
        QTest::newRow("component in PRODID")
            << QByteArray("PRODID;ENCODING=QUOTED-PRINTABLE:-//x//EN=0D=0ABEGIN:VEVENT=0AEND:VEVENT") << QByteArray()
            << QStringLiteral("PRODID:-//x//ENBEGIN:VEVENTEND:VEVENT") << kept;
        // The length is given because the constructor would otherwise stop at the NUL: 13
        // characters up to the colon, then a, NUL and b make 16. The NUL comes out as the
        // replacement character U+FFFD.
        QTest::newRow("NUL in a calendar value")
            << QByteArray("X-WR-CALNAME:a\0b", 16) << QByteArray() << QStringLiteral("X-WR-CALNAME:a\uFFFDb") << kept;
        QTest::newRow("NUL in a summary") << QByteArray() << QByteArray("SUMMARY:a\0b", 11)
                                          << QStringLiteral("SUMMARY:a\uFFFDb") << QStringLiteral("a\uFFFDb");
        // Here the NUL appears only after decoding, so replacing NULs in the raw input alone would
        // miss it.
        QTest::newRow("quoted-printable NUL") << QByteArray() << QByteArray("SUMMARY;ENCODING=QUOTED-PRINTABLE:a=00b")
                                              << QStringLiteral("SUMMARY:a\uFFFDb") << QStringLiteral("a\uFFFDb");
    }

    void vCalendarValuesStayOnTheirLine()
    {
        QFETCH(QByteArray, calendarLine);
        QFETCH(QByteArray, eventLine);
        QFETCH(QString, expectedLine);
        QFETCH(QString, summary);
        const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n"
            + (calendarLine.isEmpty() ? QByteArray() : calendarLine + "\r\n") + "BEGIN:VEVENT\r\n"
            + (eventLine.isEmpty() ? QByteArray("SUMMARY:kept") : eventLine)
            + "\r\nDTSTART:20240506T100000Z\r\nX-GOOD:stays\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        // Splitting at the line breaks makes contains() compare whole lines, so a value that
        // spilled over onto a second line would not match.
        const QStringList lines = Brisco::VCalendarText::toICalendar(text).split(QStringLiteral("\r\n"));
        QVERIFY2(lines.contains(expectedLine), qPrintable(lines.join(QLatin1Char('|'))));
        // An escaped BEGIN:VEVENT is only part of a longer line and is not counted; one that got a
        // line of its own would raise the count to 2.
        QCOMPARE(lines.count(QStringLiteral("BEGIN:VEVENT")), 1);
        QVERIFY(!lines.join(QString()).contains(QChar(0)));

        const std::unique_ptr<QMimeData> m = mime(QStringLiteral("text/x-vcalendar"), text);
        const Chronex::Incidence::List decoded = Brisco::incidences(m.get());
        // The reader must agree with the text check: one event, with the X-GOOD line after the
        // tested value still intact.
        QCOMPARE(decoded.size(), 1);
        QCOMPARE(decoded.first()->summary(), summary);
        QCOMPARE(decoded.first()->nonKWordCustomProperty("X-GOOD"), QStringLiteral("stays"));
    }

    void vCalendarWithoutCalendarGivesNothing()
    {
        // An event without a VCALENDAR around it gives an empty result, the same as empty input.
        // The list for warnings can be left out.
        QVERIFY(Brisco::VCalendarText::toICalendar("BEGIN:VEVENT\r\nSUMMARY:x\r\nEND:VEVENT\r\n").isEmpty());
        QVERIFY(Brisco::VCalendarText::toICalendar(QByteArray()).isEmpty());
    }
};

ORVANE_TEST_MAIN(TestBriscoDnd, "Europe/Berlin", "en_US")

#include "test_briscodnd.moc"
