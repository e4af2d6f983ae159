/*
 * Checks the texts made for the user, such as tool tips, dates and zone offsets, and the test
 * whether dragged data is a calendar. Tool tips are searched for fragments that must or must not
 * occur, since their full HTML is not fixed here. The expected dates and times depend on the zone
 * and locale given to the main macro at the end. Only the offset test sets the replaceable clock,
 * and cleanup() puts it back after each row.
 */
#include <QMimeData>
#include <QTest>
#include <QTimeZone>

#include "event.h"
#include "icaldrag.h"
#include "incidenceformatter.h"
#include "journal.h"
#include "stringify.h"
#include "talclock.h"
#include "testmain.h"
#include "todo.h"
#include "vcaldrag.h"

using namespace Ferrin;

namespace {

const QTimeZone berlin("Europe/Berlin");

// Returned as an event, not as the base type, and without a summary, so that each test sets just
// the fields it is about.
Chronex::Event::Ptr meeting()
{
    auto event = Chronex::Event::Ptr::create();
    event->setDtStart(QDateTime(QDate(2024, 3, 18), QTime(9, 0), berlin));
    event->setDtEnd(QDateTime(QDate(2024, 3, 18), QTime(10, 30), berlin));
    return event;
}

} // namespace

class TestTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { TalClock::reset(); }

    void toolTipEscapesIncidenceTexts()
    {
        auto event = meeting();
        // Each field below carries characters with a meaning in HTML. They must come out as text,
        // escaped exactly once.
        event->setSummary(QStringLiteral("<b>Tom & Jerry</b>"));
        event->setLocation(QStringLiteral("Room <script>alert(1)</script>"));
        event->setCategories(QStringList{QStringLiteral("<i>tag</i>")});
        event->setOrganizer(Chronex::Person(QStringLiteral("Eve <evil>"), QStringLiteral("eve@example.org")));
        event->addAttendee(Chronex::Attendee(QStringLiteral("A&B"), QStringLiteral("ab@example.org")));
        event->setDescription(QStringLiteral("a < b\nand c > d"));

        const QString tip = IncidenceFormatter::toolTipStr(QStringLiteral("Cal <x>"), event, QDate(2024, 3, 18), true);
        QVERIFY(tip.startsWith(QLatin1String("<qt>")) && tip.endsWith(QLatin1String("</qt>")));
        // The outer <b> is the tip's own markup; the escaped pair inside it comes from the
        // summary.
        QVERIFY2(tip.contains(QLatin1String("<b>&lt;b&gt;Tom &amp; Jerry&lt;/b&gt;</b>")), qPrintable(tip));
        QVERIFY(tip.contains(QLatin1String("Cal &lt;x&gt;")));
        QVERIFY(tip.contains(QLatin1String("Room &lt;script&gt;alert(1)&lt;/script&gt;")));
        QVERIFY(tip.contains(QLatin1String("&lt;i&gt;tag&lt;/i&gt;")));
        QVERIFY(tip.contains(QLatin1String("Eve &lt;evil&gt;")));
        QVERIFY(tip.contains(QLatin1String("A&amp;B")));
        // The line break becomes <br> while < and > are escaped. Escaping after that replacement
        // would show the <br> as text.
        QVERIFY(tip.contains(QLatin1String("a &lt; b<br>and c &gt; d")));
        QVERIFY(!tip.contains(QLatin1String("<script")));
        QVERIFY(tip.contains(QLatin1String("3/18/24")));
    }

    void toolTipDescription_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("isRich");
        QTest::addColumn<bool>("richText");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");

        // Rich text is allowed here, but the description is not flagged as rich, so its tags are
        // plain characters.
        QTest::newRow("plain text with markup characters")
            << "<b>not bold</b>" << false << true << QStringList{"&lt;b&gt;not bold&lt;/b&gt;"}
            << QStringList{"<b>not"};
        // The flag alone is not enough: a text without real markup is still escaped.
        QTest::newRow("flagged rich, but plain")
            << "a < b" << true << true << QStringList{"a &lt; b"} << QStringList{"a < b"};
        // The bold word is expected as a span with a font weight, the way QTextDocument writes
        // HTML, not as the <b> that went in.
        QTest::newRow("rich kept as rich")
            << "<p>Hello <b>world</b></p>" << true << true << QStringList{"Hello ", "font-weight", "world</span>"}
            << QStringList{"&lt;"};
        // The link's text stays, while the image goes together with the path it names.
        QTest::newRow("rich without its images")
            << "<p>see <img src=\"file:///etc/passwd\"> <a href=\"https://example.org\">link</a></p>" << true << true
            << QStringList{"see", "link"} << QStringList{"img", "passwd"};
        QTest::newRow("rich without background images")
            << "<table background=\"file:///tmp/x.png\"><tr><td background=\"file:///tmp/y.png\">cell</td></tr></table>"
            << true << true << QStringList{"cell"} << QStringList{"x.png", "y.png"};
        // The tags are dropped rather than escaped, and &amp; is read as & and then escaped again
        // for the tip.
        QTest::newRow("rich as plain text when rich text is off")
            << "<p>Hello <b>world</b> &amp; more</p>" << true << false << QStringList{"Hello world &amp; more"}
            << QStringList{"font-weight", "<p"};
    }

    void toolTipDescription()
    {
        QFETCH(QString, description);
        QFETCH(bool, isRich);
        QFETCH(bool, richText);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);

        auto event = meeting();
        event->setSummary(QStringLiteral("S"));
        event->setDescription(description, isRich);
        const QString tip = IncidenceFormatter::toolTipStr(QString(), event, QDate(), richText);
        // Only the part from the rule on is searched, since the tip's head has markup of its own.
        // If there is no rule, indexOf gives -1 and mid returns the whole tip.
        const QString body = tip.mid(tip.indexOf(QLatin1String("<hr>")));
        for (const QString &text : present) {
            QVERIFY2(body.contains(text), qPrintable(text + QLatin1String(" not in ") + body));
        }
        for (const QString &text : absent) {
            QVERIFY2(!body.contains(text), qPrintable(text + QLatin1String(" in ") + body));
        }
    }

    void toolTipShowsTheOccurrenceOfTheDate()
    {
        auto event = meeting();
        event->setSummary(QStringLiteral("Weekly"));
        // The rule has no end, so 8 April, three weeks after the start, is its fourth occurrence.
        event->recurrence()->setWeekly(1);

        const QString tip = IncidenceFormatter::toolTipStr(QString(), event, QDate(2024, 4, 8), true);
        QVERIFY2(tip.contains(QLatin1String("4/8/24")), qPrintable(tip));
        QVERIFY(!tip.contains(QLatin1String("3/18/24")));
        // The meeting stays at 09:00 in summer time.
        QVERIFY(tip.contains(QLatin1String("9:00")));

        auto todo = Chronex::Todo::Ptr::create();
        todo->setSummary(QStringLiteral("Report"));
        // This to-do has a due date but no start, so the tip has to take its date from the due
        // date.
        todo->setDtDue(QDateTime(QDate(2024, 5, 6), QTime(17, 0), berlin), true);
        todo->setPercentComplete(40);
        const QString todoTip = IncidenceFormatter::toolTipStr(QString(), todo, QDate(2024, 5, 6), true);
        QVERIFY2(todoTip.contains(QLatin1String("Due:")) && todoTip.contains(QLatin1String("5/6/24")),
                 qPrintable(todoTip));
        QVERIFY(todoTip.contains(QLatin1String("40%")));
        // No incidence means an empty string, not an empty pair of <qt> tags.
        QVERIFY(IncidenceFormatter::toolTipStr(QString(), Chronex::Incidence::Ptr(), QDate(), true).isEmpty());
    }

    void dateTimeToString()
    {
        // An all-day date keeps its date in every zone; a timed one is shown
        // in local time (Europe/Berlin here).
        const QDateTime aucklandMidnight(QDate(2024, 3, 4), QTime(0, 0), QTimeZone("Pacific/Auckland"));
        QCOMPARE(IncidenceFormatter::dateTimeToString(aucklandMidnight, true, true), QStringLiteral("3/4/24"));
        // Auckland is 13 hours ahead of UTC on that day, so its midnight is 11:00 UTC on 3 March,
        // which is 12:00 in Berlin and still the day before.
        const QString timed = IncidenceFormatter::dateTimeToString(aucklandMidnight, false, true);
        // The start and the time are checked apart, which leaves open what kind of space the
        // locale puts before AM or PM.
        QVERIFY2(timed.startsWith(QLatin1String("3/3/24 ")) && timed.contains(QLatin1String("12:00")),
                 qPrintable(timed));
        // With the last argument false the long form is used, which spells out the month.
        QVERIFY(IncidenceFormatter::dateTimeToString(aucklandMidnight, true, false).contains(QLatin1String("March")));
        QVERIFY(IncidenceFormatter::dateTimeToString(QDateTime(), false, true).isEmpty());
    }

    void tzUTCOffsetStr_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("expected");

        const QDateTime summer(QDate(2024, 7, 1), QTime(12, 0), QTimeZone::utc());
        const QDateTime winter(QDate(2024, 1, 15), QTime(12, 0), QTimeZone::utc());
        QTest::newRow("half hour east") << QByteArray("Asia/Kolkata") << summer << "+05:30";
        QTest::newRow("west") << QByteArray("America/Sao_Paulo") << winter << "-03:00";
        // The offset is -9000 seconds, and the sign belongs to the whole of it: minus two and a
        // half hours. Rounding the hours down would give -03.
        QTest::newRow("half hour west, summer") << QByteArray("America/St_Johns") << summer << "-02:30";
        QTest::newRow("utc") << QByteArray("UTC") << summer << "+00:00";
        QTest::newRow("berlin summer") << QByteArray("Europe/Berlin") << summer << "+02:00";
        QTest::newRow("berlin winter") << QByteArray("Europe/Berlin") << winter << "+01:00";
        QTest::newRow("quarter hours") << QByteArray("Asia/Kathmandu") << winter << "+05:45";
        // An unknown zone name makes an invalid QTimeZone, for which the text is empty rather than
        // +00:00.
        QTest::newRow("invalid zone") << QByteArray("Nowhere/Land") << summer << "";
    }

    void tzUTCOffsetStr()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, at);
        QFETCH(QString, expected);
        QCOMPARE(Stringify::tzUTCOffsetStr(QTimeZone(zone), at), expected);
        // Without a moment the offset is today's, from the replaceable clock.
        TalClock::setFixed(at);
        QCOMPARE(Stringify::tzUTCOffsetStr(QTimeZone(zone)), expected);
    }

    void dragDetection_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("iCalendar");
        QTest::addColumn<bool>("vCalendar");

        const QByteArray calendar("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");
        QTest::newRow("iCalendar") << "text/calendar" << calendar << true << false;
        // Small letters and bare line feeds are accepted as well, and the MIME type alone decides
        // which of the two classes answers yes.
        QTest::newRow("vCalendar") << "text/x-vcalendar" << QByteArray("begin:vcalendar\nVERSION:1.0\n") << false
                                   << true;
        // What stands before BEGIN here, the mark and an empty line, must be skipped before the
        // text is compared.
        QTest::newRow("byte-order mark and blank lines")
            << "text/calendar" << ("\xEF\xBB\xBF\r\n" + calendar) << true << false;
        QTest::newRow("empty payload") << "text/calendar" << QByteArray() << false << false;
        // The right MIME type is not enough without calendar text, and in the next row calendar
        // text is not enough without the right type.
        QTest::newRow("not a calendar") << "text/calendar" << QByteArray("<html>") << false << false;
        QTest::newRow("calendar text as plain text") << "text/plain" << calendar << false << false;
        QTest::newRow("contact") << "text/directory" << QByteArray("BEGIN:VCARD\n") << false << false;
    }

    void dragDetection()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, payload);
        QFETCH(bool, iCalendar);
        QFETCH(bool, vCalendar);
        QMimeData data;
        data.setData(format, payload);
        QCOMPARE(ICalDrag::canDecode(&data), iCalendar);
        QCOMPARE(VCalDrag::canDecode(&data), vCalendar);
        // Null data is answered with false, so a caller need not test for it first.
        QVERIFY(!ICalDrag::canDecode(nullptr));
        QVERIFY(!VCalDrag::canDecode(nullptr));
    }
};

// en_US gives dates such as 3/18/24 and the month name March; Europe/Berlin is the local time the
// tips are shown in.
ORVANE_TEST_MAIN(TestTexts, "Europe/Berlin", "en_US")

#include "test_texts.moc"
