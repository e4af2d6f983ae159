// Plain text lines (a summary, a description, a location, a category) are
// read from the text itself and not given to libical: what is read must be
// exactly what libical makes of the line, escapes, blanks and all, and any
// line that might read otherwise is left to libical.

#include "calendar.h"
#include "event.h"
#include "icalformat.h"
#include "icalreader_p.h"
#include "alarm.h"
#include "testmain.h"

#include <libical/ical.h>

#include <memory>

using namespace Chronex;

namespace {

// What libical makes of one property line of an event: its text value, or
// for categories each value; null where it makes no such property.
QList<QByteArray> libicalValues(const QByteArray &line)
{
    const QByteArray text = "BEGIN:VEVENT\r\n" + line + "\r\nEND:VEVENT\r\n";
    icalcomponent *c = icalparser_parse_string(text.constData());
    QList<QByteArray> out;
    for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
        switch (icalproperty_isa(p)) {
        case ICAL_SUMMARY_PROPERTY:
            out << QByteArray(icalproperty_get_summary(p));
            break;
        case ICAL_DESCRIPTION_PROPERTY:
            out << QByteArray(icalproperty_get_description(p));
            break;
        case ICAL_UID_PROPERTY:
            out << QByteArray(icalproperty_get_uid(p));
            break;
        case ICAL_CATEGORIES_PROPERTY:
            out << QByteArray(icalproperty_get_categories(p));
            break;
        default:
            out << QByteArray("(other property)");
            break;
        }
    }
    icalcomponent_free(c);
    return out;
}

QList<QByteArray> values()
{
    QList<QByteArray> list = {"plain",
                              "two  blanks inside",
                              " blank first",
                              "blank last ",
                              "\ttab first",
                              "tab last\t",
                              "a;b:c\"d'e=f",
                              "a,b",
                              "backslash last\\",
                              "\\ escaped blank first",
                              "escaped blank last\\ ",
                              "\\\\",
                              "\\\\n",
                              "\\n\\N\\t\\T\\r\\R\\b\\B\\f\\F",
                              "\\,\\;\\\"\\\\",
                              "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
                              "\xc2\xa0non-breaking ends\xc2\xa0",
                              "escaped \\\xc3\xa9 letter",
                              "Agenda item 7\\, notes follow.\\nSecond line."};
    // Every escape of a printable character.
    for (char c = 0x20; c < 0x7f; ++c)
        list << QByteArray("a\\") + c + "b";
    return list;
}

} // namespace

class TestChronexPlainText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readAsLibicalReadsIt()
    {
        int taken = 0;
        for (const char *name : {"SUMMARY", "DESCRIPTION", "UID", "CATEGORIES"}) {
            const bool category = qstrcmp(name, "CATEGORIES") == 0;
            for (const QByteArray &value : values()) {
                const QByteArray line = QByteArray(name) + ':' + value;
                QByteArray read;
                if (!ICalReader::plainValue(line, qstrlen(name), category, &read))
                    continue;
                ++taken;
                QCOMPARE(QList<QByteArray>{read}, libicalValues(line));
            }
        }
        // Most of them are read here.
        QVERIFY2(taken > 300, qPrintable(QString::number(taken)));
    }

    // The uid names the entry in the warnings about the lines after it, not
    // in those about the lines before it, whoever reads it.
    void uidNamesWhatFollowsIt()
    {
        const QByteArray rule = "RRULE:FREQ=WEEKLY;UNTIL=10120054\r\n";
        const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                                "BEGIN:VEVENT\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:Rule first\r\n"
            + rule
            + "UID:first\r\nDTSTART:20240304T090000Z\r\nEND:VEVENT\r\n"
              "BEGIN:VEVENT\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:Uid first\r\nUID:second\r\n"
            + rule + "DTSTART:20240305T090000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        Calendar calendar;
        ICalFormat format;
        QVERIFY(format.fromString(&calendar, QString::fromUtf8(text)));
        QCOMPARE(calendar.incidenceCount(), 2);
        const QStringList warnings = format.warnings();
        QCOMPARE(warnings.size(), 2);
        QVERIFY2(warnings[0].contains(QLatin1String("\"\": the RRULE")), qPrintable(warnings[0]));
        QVERIFY2(warnings[1].contains(QLatin1String("\"second\": the RRULE")), qPrintable(warnings[1]));
    }

    // A start and an end read from the text are the times libical's values
    // give: in UTC, floating, in a zone of the file or of the system, a
    // date, and forms of odd numbers; the same lines with a parameter that
    // changes nothing go to libical.
    void timesReadAsLibicalGivesThem_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("end");
        QTest::newRow("UTC") << QByteArray(":20240304T090000Z") << QByteArray(":20240304T100000Z");
        QTest::newRow("floating") << QByteArray(":20240304T090000") << QByteArray(":20240304T100000");
        QTest::newRow("zone") << QByteArray(";TZID=Europe/Berlin:20240331T013000")
                              << QByteArray(";TZID=Europe/Berlin:20240331T033000");
        QTest::newRow("zone of the file") << QByteArray(";TZID=Test/Own:20240304T090000")
                                          << QByteArray(";TZID=Test/Own:20240304T100000");
        QTest::newRow("unknown zone") << QByteArray(";TZID=Nowhere/Else:20240304T090000")
                                      << QByteArray(";TZID=Nowhere/Else:20240304T100000");
        QTest::newRow("in the gap") << QByteArray(";TZID=Europe/Berlin:20240331T023000")
                                    << QByteArray(";TZID=Europe/Berlin:20241027T023000");
        QTest::newRow("dates") << QByteArray(";VALUE=DATE:20240304") << QByteArray(";VALUE=DATE:20240306");
        QTest::newRow("odd numbers") << QByteArray(":20241399T256161Z") << QByteArray(":00010100T000000");
        QTest::newRow("end before start") << QByteArray(":20240304T090000Z") << QByteArray(":20240303T090000Z");
    }

    void timesReadAsLibicalGivesThem()
    {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, end);
        const auto read = [&](const QByteArray &parameter, QStringList *warnings) {
            QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                              "BEGIN:VTIMEZONE\r\nTZID:Test/Own\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                              "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
            // Enough entries to be read on several threads.
            for (int i = 0; i < 600; ++i) {
                text += "BEGIN:VEVENT\r\nDTSTAMP:20240101T000000Z\r\nUID:u" + QByteArray::number(i)
                    + "\r\nSUMMARY:S\r\nDTSTART" + parameter + start + "\r\nDTEND" + parameter + end
                    + "\r\nEND:VEVENT\r\n";
            }
            text += "END:VCALENDAR\r\n";
            auto calendar = std::make_unique<Calendar>();
            ICalFormat format;
            format.fromString(calendar.get(), QString::fromUtf8(text));
            *warnings = format.warnings();
            return calendar;
        };
        QStringList plainWarnings;
        QStringList libicalWarnings;
        const auto plain = read(QByteArray(), &plainWarnings);
        const auto viaLibical = read(QByteArray(";X-SAME=1"), &libicalWarnings);
        QCOMPARE(plainWarnings, libicalWarnings);
        QCOMPARE(plain->incidenceCount(), viaLibical->incidenceCount());
        const auto described = [](const QDateTime &dt) {
            return dt.toString(Qt::ISODateWithMs) + QLatin1Char(' ') + QString::number(int(dt.timeSpec()))
                + QLatin1Char(' ') + QString::fromUtf8(dt.timeZone().id()) + QLatin1Char(' ')
                + QString::number(dt.isValid() ? dt.offsetFromUtc() : 0);
        };
        for (const Incidence::Ptr &expected : viaLibical->rawIncidences()) {
            const auto e = plain->incidence(expected->uid()).dynamicCast<Event>();
            QVERIFY(e);
            const auto x = expected.dynamicCast<Event>();
            QCOMPARE(described(e->dtStart()), described(x->dtStart()));
            QCOMPARE(described(e->dtEnd()), described(x->dtEnd()));
            QCOMPARE(e->allDay(), x->allDay());
        }
    }

    // An entry whose lines are read here and one whose lines go to libical
    // (one of its summaries has a parameter) read alike, in the order of
    // the file, in a calendar large enough to be read on several threads.
    void entriesReadAlikeEitherWay()
    {
        QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
        for (int i = 0; i < 1200; ++i) {
            const QByteArray n = QByteArray::number(i);
            const QByteArray second = i % 2 ? "SUMMARY;LANGUAGE=en:Second " : "SUMMARY:Second ";
            text += "BEGIN:VEVENT\r\nUID:u" + n + "\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:20240304T090000Z\r\n"
                + "SUMMARY:First " + n + "\r\n" + second + n + "\r\nDESCRIPTION:Line\\none\\, " + n
                + "\r\nLOCATION:Room " + n + "\r\nCATEGORIES:Work\r\nCATEGORIES:Team " + n + "\r\n"
                + "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Alarm " + n
                + "\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\nEND:VEVENT\r\n";
        }
        text += "END:VCALENDAR\r\n";
        Calendar calendar;
        ICalFormat format;
        QVERIFY(format.fromString(&calendar, QString::fromUtf8(text)));
        QCOMPARE(calendar.incidenceCount(), 1200);
        for (int i = 0; i < 1200; ++i) {
            const Incidence::Ptr e = calendar.incidence(QStringLiteral("u%1").arg(i));
            QVERIFY(e);
            QCOMPARE(e->summary(), QStringLiteral("Second %1").arg(i));
            QCOMPARE(e->description(), QStringLiteral("Line\none, %1").arg(i));
            QCOMPARE(e->location(), QStringLiteral("Room %1").arg(i));
            QCOMPARE(e->categories(), QStringList({QStringLiteral("Work"), QStringLiteral("Team %1").arg(i)}));
            QCOMPARE(e->alarms().size(), 1);
            QCOMPARE(e->alarms().first()->text(), QStringLiteral("Alarm %1").arg(i));
        }
        QCOMPARE(format.warnings(), QStringList());
    }
};

ORVANE_TEST_MAIN(TestChronexPlainText, "Europe/Berlin", "en_US")
#include "test_chronexplaintext.moc"
