// A large calendar is parsed on several threads; what it reads must be what
// reading its entries a few at a time gives.

#include "calendar.h"
#include "icalformat.h"
#include "testmain.h"

using namespace Chronex;

namespace {

const char *const kHead = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
// A zone only the file defines: its times go through libical's own rules.
const char *const kOwnZone = "BEGIN:VTIMEZONE\r\nTZID:Test/Own Zone\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                             "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

QByteArray entry(int i)
{
    const QByteArray n = QByteArray::number(i);
    const QByteArray day = QByteArray::number(10 + i % 18);
    switch (i % 4) {
    case 0:
        return "BEGIN:VEVENT\r\nUID:e" + n + "\r\nDTSTAMP:20240101T000000Z\r\nDTSTART;TZID=Europe/Berlin:202403" + day
            + "T090000\r\nDTEND;TZID=Europe/Berlin:202403" + day + "T100000\r\nSUMMARY:Meeting " + n
            + "\r\nCATEGORIES:Work,Project " + QByteArray::number(i % 5) + "\r\nEND:VEVENT\r\n";
    case 1:
        return "BEGIN:VEVENT\r\nUID:e" + n + "\r\nDTSTAMP:20240101T000000Z\r\nDTSTART;VALUE=DATE:202404" + day
            + "\r\nSUMMARY:Day " + n + "\r\nRRULE:FREQ=WEEKLY;COUNT=5\r\nEND:VEVENT\r\n";
    case 2:
        return "BEGIN:VEVENT\r\nUID:e" + n + "\r\nDTSTAMP:20240101T000000Z\r\nDTSTART;TZID=Test/Own Zone:202405" + day
            + "T080000\r\nDURATION:PT30M\r\nSUMMARY:Own zone " + n + "\r\nEND:VEVENT\r\n";
    default:
        return "BEGIN:VTODO\r\nUID:t" + n + "\r\nDTSTAMP:20240101T000000Z\r\nDUE:202406" + day
            + "T170000Z\r\nSUMMARY:Task " + n + "\r\nPRIORITY:" + QByteArray::number(i % 10) + "\r\nEND:VTODO\r\n";
    }
}

QString calendarText(int from, int to)
{
    QByteArray text = kHead;
    text += kOwnZone;
    for (int i = from; i < to; ++i)
        text += entry(i);
    text += "END:VCALENDAR\r\n";
    return QString::fromUtf8(text);
}

} // namespace

class TestChronexLargeRead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void largeCalendarReadsAsInPieces_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("few entries, one thread") << 300;
        QTest::newRow("many entries, several threads") << 3000;
        QTest::newRow("more than one batch") << 9001;
    }

    void largeCalendarReadsAsInPieces()
    {
        QFETCH(int, count);
        Calendar whole;
        ICalFormat format;
        QVERIFY2(format.fromString(&whole, calendarText(0, count)), qPrintable(format.errorString()));
        QCOMPARE(whole.incidenceCount(), count);

        QStringList pieceWarnings;
        constexpr int kPiece = 100;
        for (int from = 0; from < count; from += kPiece) {
            Calendar piece;
            ICalFormat pieceFormat;
            QVERIFY(pieceFormat.fromString(&piece, calendarText(from, std::min(count, from + kPiece))));
            pieceWarnings += pieceFormat.warnings();
            for (const Incidence::Ptr &expected : piece.rawIncidences()) {
                const Incidence::Ptr read = whole.incidence(expected->uid());
                QVERIFY2(read, qPrintable(expected->uid()));
                QVERIFY2(read->equals(*expected), qPrintable(expected->uid()));
            }
        }
        QCOMPARE(format.warnings(), pieceWarnings);
        QCOMPARE(whole.incidence(QStringLiteral("e2"))->dtStart().toUTC(),
                 QDateTime(QDate(2024, 5, 12), QTime(5, 0), Qt::UTC));
    }
};

ORVANE_TEST_MAIN(TestChronexLargeRead, "Europe/Berlin", "en_US")
#include "test_chronexlargeread.moc"
