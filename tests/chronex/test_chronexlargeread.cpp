// A large calendar is parsed and read on several threads; what it reads must
// be what reading its entries a few at a time gives, down to the zone of
// every time, the order of the entries and the text a save writes back.

#include "alarm.h"
#include "calendar.h"
#include "event.h"
#include "icalformat.h"
#include "recurrence.h"
#include "testmain.h"
#include "todo.h"

#include <QMap>

#include <algorithm>

using namespace Chronex;

namespace {

const char *const kHead = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
// A zone only the file defines: its times go through a zone of its rules.
const char *const kOwnZone = "BEGIN:VTIMEZONE\r\nTZID:Test/Own Zone\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                             "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
// Changes on given dates only: no zone follows them, libical's own rules
// give the times.
const char *const kDatedZone =
    "BEGIN:VTIMEZONE\r\nTZID:Test/Dated Zone\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
    "RDATE:20241027T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19810329T020000\r\nRDATE:20240331T020000\r\n"
    "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

QByteArray entry(int i, int broken)
{
    const QByteArray n = QByteArray::number(i);
    const QByteArray day = QByteArray::number(10 + i % 18);
    const QByteArray stamp = "DTSTAMP:20240101T000000Z\r\n";
    if (i == broken)
        return "BEGIN:VEVENT\r\nUID:e" + n + "\r\n" + stamp + "SUMMARY:No start\r\nEND:VEVENT\r\n";
    switch (i % 10) {
    case 0:
        return "BEGIN:VEVENT\r\nUID:e" + n + "\r\n" + stamp + "DTSTART;TZID=Europe/Berlin:202403" + day
            + "T090000\r\nDTEND;TZID=Europe/Berlin:202403" + day + "T100000\r\nSUMMARY:Meeting " + n
            + "\r\nCATEGORIES:Work,Project " + QByteArray::number(i % 5) + "\r\nX-OWN-NOTE;X-P=1:kept " + n
            + "\r\nEND:VEVENT\r\n";
    case 1:
        return "BEGIN:VEVENT\r\nUID:e" + n + "\r\n" + stamp + "DTSTART;VALUE=DATE:202404" + day + "\r\nSUMMARY:Day " + n
            + "\r\nRRULE:FREQ=WEEKLY;COUNT=5\r\nEXDATE;VALUE=DATE:202404" + QByteArray::number(10 + i % 18 + 7)
            + "\r\nEND:VEVENT\r\n";
    case 2:
        return "BEGIN:VEVENT\r\nUID:e" + n + "\r\n" + stamp + "DTSTART;TZID=Test/Own Zone:202405" + day
            + "T080000\r\nDURATION:PT30M\r\nSUMMARY:Own zone " + n + "\r\nEND:VEVENT\r\n";
    case 3:
        return "BEGIN:VTODO\r\nUID:t" + n + "\r\n" + stamp + "DUE:202406" + day + "T170000Z\r\nSUMMARY:Task " + n
            + "\r\nPRIORITY:" + QByteArray::number(i % 10) + "\r\nEND:VTODO\r\n";
    case 4:
        // A series with exceptions in several forms, and alarms.
        return "BEGIN:VEVENT\r\nUID:s" + n + "\r\n" + stamp + "DTSTART;TZID=Europe/Berlin:20240304T090000\r\n"
            + "DTEND;TZID=Europe/Berlin:20240304T093000\r\nSUMMARY:Series " + n
            + "\r\nRRULE:FREQ=WEEKLY;UNTIL=20240630T070000Z\r\nEXDATE;TZID=Europe/Berlin:20240311T090000\r\n"
            + "EXDATE:20240318T080000Z\r\nEXDATE;TZID=UTC:20240325T080000\r\n"
            + "RDATE;TZID=Europe/Berlin:20240702T090000\r\nATTENDEE;CN=Ann;PARTSTAT=ACCEPTED:mailto:ann@example.org\r\n"
            + "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Soon\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
            + "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Then\r\nTRIGGER;VALUE=DATE-TIME:20240304T070000Z\r\n"
            + "END:VALARM\r\nEND:VEVENT\r\n";
    case 5:
        // An exception of the series just before it.
        return "BEGIN:VEVENT\r\nUID:s" + QByteArray::number(i - 1) + "\r\n" + stamp
            + "RECURRENCE-ID;TZID=Europe/Berlin:20240401T090000\r\nDTSTART;TZID=Europe/Berlin:20240401T110000\r\n"
            + "DTEND;TZID=Europe/Berlin:20240401T113000\r\nSUMMARY:Moved " + n + "\r\nSEQUENCE:2\r\nEND:VEVENT\r\n";
    case 6:
        return "BEGIN:VEVENT\r\nUID:e" + n + "\r\n" + stamp + "DTSTART;TZID=Test/Dated Zone:202407" + day
            + "T080000\r\nDTEND;TZID=Test/Dated Zone:202407" + day + "T090000\r\nSUMMARY:Dated zone " + n
            + "\r\nEND:VEVENT\r\n";
    case 7:
        return "BEGIN:VEVENT\r\nUID:e" + n + "\r\n" + stamp + "DTSTART;TZID=Nowhere/Land:202408" + day
            + "T080000\r\nSUMMARY:Nowhere " + n + "\r\nEND:VEVENT\r\n";
    case 8:
        // No uid: one is made up (on the reading thread).
        return "BEGIN:VJOURNAL\r\n" + stamp + "DTSTART;VALUE=DATE:202409" + day + "\r\nSUMMARY:Note " + n
            + "\r\nEND:VJOURNAL\r\n";
    default:
        // Now and then a rule whose end cannot be read.
        return "BEGIN:VEVENT\r\nUID:e" + n + "\r\n" + stamp + "DTSTART:202410" + day + "T080000Z\r\nSUMMARY:UTC " + n
            + (i % 100 == 9 ? "\r\nRRULE:FREQ=DAILY;UNTIL=2024-12-01" : "") + "\r\nEND:VEVENT\r\n";
    }
}

// Entries from ... to-1. Lines stand in for the entries before from, so that
// every line keeps its number in the file and messages compare.
QString calendarText(int from, int to, int broken)
{
    QByteArray text = kHead;
    text += kOwnZone;
    text += kDatedZone;
    if (from > 0) {
        QByteArray skipped;
        for (int i = 0; i < from; ++i)
            skipped += entry(i, broken);
        const qsizetype lines = skipped.count('\n');
        text += "BEGIN:X-SKIPPED\r\n";
        for (qsizetype l = 2; l < lines; ++l)
            text += "X-LINE:" + QByteArray::number(l) + "\r\n";
        text += "END:X-SKIPPED\r\n";
    }
    for (int i = from; i < to; ++i)
        text += entry(i, broken);
    text += "END:VCALENDAR\r\n";
    return QString::fromUtf8(text);
}

QString described(const QDateTime &dt)
{
    if (!dt.isValid())
        return QStringLiteral("-");
    QString zone;
    switch (dt.timeSpec()) {
    case Qt::TimeZone:
        zone = QString::fromUtf8(dt.timeZone().id());
        break;
    case Qt::UTC:
        zone = QStringLiteral("UTC");
        break;
    case Qt::OffsetFromUTC:
        zone = QStringLiteral("offset %1").arg(dt.offsetFromUtc());
        break;
    case Qt::LocalTime:
        zone = QStringLiteral("local");
        break;
    }
    return dt.toString(Qt::ISODateWithMs) + QLatin1Char(' ') + zone;
}

QString described(const QList<QDateTime> &list)
{
    QStringList out;
    for (const QDateTime &dt : list)
        out << described(dt);
    return out.join(QLatin1String(", "));
}

// Everything a reading sets that equals() leaves out: the zone of every
// time, the recurrence's parts, the alarms' times and the source.
QStringList fingerprint(const Incidence &incidence)
{
    QStringList out;
    out << QStringLiteral("start ") + described(incidence.dtStart());
    if (incidence.type() == Incidence::TypeEvent)
        out << QStringLiteral("end ") + described(static_cast<const Event &>(incidence).dtEnd());
    if (incidence.type() == Incidence::TypeTodo)
        out << QStringLiteral("due ") + described(static_cast<const Todo &>(incidence).dtDue());
    out << QStringLiteral("recurrence id ") + described(incidence.recurrenceId());
    out << QStringLiteral("revision %1").arg(incidence.revision());
    if (incidence.recurs() || !incidence.recurrence()->exDateTimes().isEmpty()) {
        const Recurrence *r = incidence.recurrence();
        out << QStringLiteral("recurrence start ") + described(r->startDateTime());
        for (const RecurrenceRule &rule : r->rRules())
            out << QStringLiteral("rule ") + rule.toString() + QLatin1Char(' ') + described(rule.until());
        out << QStringLiteral("rdates ") + described(r->rDateTimes());
        out << QStringLiteral("exdates ") + described(r->exDateTimes());
        QStringList dates;
        for (const QDate &d : r->exDates())
            dates << d.toString(Qt::ISODate);
        out << QStringLiteral("exdates on ") + dates.join(QLatin1Char(','));
    }
    for (const Alarm::Ptr &a : incidence.alarms())
        out << QStringLiteral("alarm ") + described(a->time());
    out << QStringLiteral("source ") + QString::fromUtf8(incidence.sourceText());
    // As written alone: with the definitions of the zones it uses.
    ICalFormat format;
    out << QStringLiteral("written ") + format.toICalString(incidence.clone());
    return out;
}

// The summaries in the order a save writes the entries.
QStringList summariesWritten(const Calendar &calendar)
{
    ICalFormat format;
    QStringList out;
    for (const QString &line : format.toString(&calendar).split(QLatin1String("\r\n"))) {
        if (line.startsWith(QLatin1String("SUMMARY:")))
            out << line;
    }
    return out;
}

} // namespace

class TestChronexLargeRead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void largeCalendarReadsAsInPieces_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("broken");
        QTest::newRow("few entries, one thread") << 300 << -1;
        QTest::newRow("many entries, several threads") << 3000 << -1;
        QTest::newRow("more than one batch") << 9001 << -1;
        QTest::newRow("an entry in error, several threads") << 3000 << 2468;
    }

    void largeCalendarReadsAsInPieces()
    {
        QFETCH(int, count);
        QFETCH(int, broken);
        Calendar whole;
        ICalFormat format;
        const bool ok = format.fromString(&whole, calendarText(0, count, broken));
        QCOMPARE(ok, broken < 0);
        QCOMPARE(whole.incidenceCount(), count - (broken < 0 ? 0 : 1));

        QStringList pieceWarnings;
        QString pieceError;
        QStringList pieceSummaries;
        // What the calendar finds on every fourth day of the entries' months:
        // its day index is made from where the workers said each entry lies.
        QMap<QDate, QStringList> pieceDays;
        const auto onDays = [](const Calendar &calendar, QMap<QDate, QStringList> *days) {
            for (QDate d(2024, 3, 1); d <= QDate(2024, 7, 31); d = d.addDays(4)) {
                // By summary: an entry without uid gets another at every reading.
                for (const Incidence::Ptr &i : calendar.incidences(d))
                    (*days)[d] << i->summary() + i->recurrenceId().toString(Qt::ISODate);
            }
        };
        // Few enough to be read on one thread.
        constexpr int kPiece = 500;
        for (int from = 0; from < count; from += kPiece) {
            Calendar piece;
            ICalFormat pieceFormat;
            if (!pieceFormat.fromString(&piece, calendarText(from, std::min(count, from + kPiece), broken))
                && pieceError.isEmpty())
                pieceError = pieceFormat.errorString();
            pieceWarnings += pieceFormat.warnings();
            pieceSummaries += summariesWritten(piece);
            onDays(piece, &pieceDays);
            for (const Incidence::Ptr &expected : piece.rawIncidences()) {
                // A made-up uid is another at every reading.
                if (expected->summary().startsWith(QLatin1String("Note ")))
                    continue;
                const Incidence::Ptr read = whole.incidence(expected->uid(), expected->recurrenceId());
                QVERIFY2(read, qPrintable(expected->summary()));
                QVERIFY2(read->equals(*expected), qPrintable(expected->summary()));
                QCOMPARE(fingerprint(*read), fingerprint(*expected));
            }
        }
        QCOMPARE(format.warnings(), pieceWarnings);
        QCOMPARE(format.errorString(), pieceError);
        QCOMPARE(summariesWritten(whole), pieceSummaries);
        QMap<QDate, QStringList> wholeDays;
        onDays(whole, &wholeDays);
        for (auto it = pieceDays.begin(); it != pieceDays.end(); ++it) {
            QStringList expected = it.value();
            QStringList read = wholeDays.value(it.key());
            expected.sort();
            read.sort();
            QCOMPARE(read, expected);
        }
        QCOMPARE(wholeDays.keys(), pieceDays.keys());

        QCOMPARE(whole.incidence(QStringLiteral("e2"))->dtStart().toUTC(),
                 QDateTime(QDate(2024, 5, 12), QTime(5, 0), Qt::UTC));
        // The forms of exception all count: by zone, in UTC, and in a TZID
        // libical takes for UTC.
        const Incidence::Ptr series = whole.incidence(QStringLiteral("s4"));
        QCOMPARE(series->recurrence()->exDateTimes().size(), 3);
        QVERIFY(
            !series->recurrence()->recursAt(QDateTime(QDate(2024, 3, 25), QTime(9, 0), QTimeZone("Europe/Berlin"))));
        QVERIFY(series->recurrence()->recursAt(QDateTime(QDate(2024, 4, 8), QTime(9, 0), QTimeZone("Europe/Berlin"))));
        QVERIFY(whole.incidence(QStringLiteral("s4"),
                                QDateTime(QDate(2024, 4, 1), QTime(9, 0), QTimeZone("Europe/Berlin"))));
        QVERIFY(format.warnings().contains(
            QStringLiteral("time zone \"Test/Dated Zone\" is unknown here; its times are read as UTC")));
    }

    // A large calendar lets go of its entries on several threads; those
    // still held elsewhere stay whole and no longer report to it.
    void freeingKeepsWhatOthersHold()
    {
        QByteArray text = kHead;
        for (int i = 0; i < 5000; ++i)
            text += entry(i, -1);
        text += "END:VCALENDAR\r\n";
        {
            // As a save writes it, so that the texts as read are kept too.
            Calendar first;
            ICalFormat format;
            QVERIFY(format.fromString(&first, QString::fromUtf8(text)));
            text = format.toUtf8(&first);
        }
        Incidence::List kept;
        QList<QByteArray> keptTexts;
        {
            Calendar calendar;
            ICalFormat format;
            QVERIFY(format.fromString(&calendar, QString::fromUtf8(text)));
            QVERIFY(format.keepReadText(&calendar, text));
            for (const char *uid : {"e0", "e2", "t3", "s4", "e4999"}) {
                kept.append(calendar.incidence(QString::fromLatin1(uid)));
                QVERIFY(kept.last());
                keptTexts.append(kept.last()->sourceText());
            }
            kept.append(calendar.incidence(QStringLiteral("s4"),
                                           QDateTime(QDate(2024, 4, 1), QTime(9, 0), QTimeZone("Europe/Berlin"))));
            QVERIFY(kept.last());
            keptTexts.append(kept.last()->sourceText());
        }
        for (qsizetype i = 0; i < kept.size(); ++i) {
            QCOMPARE(kept[i]->sourceText(), keptTexts[i]);
            QVERIFY(!kept[i]->summary().isEmpty());
            // Told to no calendar: the one it was in is gone.
            kept[i]->setSummary(QStringLiteral("changed"));
            QCOMPARE(kept[i]->summary(), QStringLiteral("changed"));
        }
        QCOMPARE(kept[0]->dtStart(), QDateTime(QDate(2024, 3, 10), QTime(9, 0), QTimeZone("Europe/Berlin")));
    }
};

ORVANE_TEST_MAIN(TestChronexLargeRead, "Europe/Berlin", "en_US")
#include "test_chronexlargeread.moc"
