// A large text is split into content lines and components in pieces on
// several threads; the result must be the one a single pass gives, down to
// the line numbers, the raw positions and the error of a broken text.

#include "icalscan_p.h"
#include "testmain.h"

using namespace Chronex;
using namespace Chronex::ICalText;

namespace {

void compareBlocks(const QList<Block> &a, const QList<Block> &b)
{
    QCOMPARE(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        QCOMPARE(a[i].name, b[i].name);
        QCOMPARE(a[i].begin, b[i].begin);
        QCOMPARE(a[i].end, b[i].end);
        compareBlocks(a[i].children, b[i].children);
        if (QTest::currentTestFailed())
            return;
    }
}

// Many small events, each given by a pattern that puts line ends, folding
// and blank lines wherever the cuts fall.
QByteArray repeated(const QByteArray &event, int times)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (int i = 0; i < times; ++i)
        text += QByteArray(event).replace("%", QByteArray::number(i));
    return text + "END:VCALENDAR\r\n";
}

} // namespace

class ScanTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void piecesGiveOnePass_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("crlf") << repeated("BEGIN:VEVENT\r\nUID:u%\r\nSUMMARY:Meeting %\r\nEND:VEVENT\r\n", 3000);
        QTest::newRow("lf only") << repeated("BEGIN:VEVENT\nUID:u%\nSUMMARY:Meeting %\nEND:VEVENT\n", 3000);
        QTest::newRow("lone cr") << repeated("BEGIN:VEVENT\rUID:u%\rSUMMARY:Meeting %\rEND:VEVENT\r", 3000);
        // A folded line whose continuation follows blank lines continues it
        // all the same, wherever the text is cut.
        QTest::newRow("folding and blank lines")
            << repeated("BEGIN:VEVENT\r\nUID:u%\r\nDESCRIPTION:a long\r\n  text\r\n\r\n   \r\n\tgoes on\r\n"
                        "SUMMARY:x\r\n\r\nEND:VEVENT\r\n",
                        2500);
        QTest::newRow("lower-case names")
            << repeated("begin:vevent\r\nuid:u%\r\nSummary;Language=de:Treffen %\r\nend:VEVENT\r\n", 3000);
        QTest::newRow("mixed line ends")
            << repeated("BEGIN:VEVENT\r\nUID:u%\nSUMMARY:a\r\n b\rEND:VEVENT\n\n", 3000);
        // One line longer than a piece.
        QTest::newRow("one long line")
            << QByteArray("BEGIN:VCALENDAR\r\nX-LONG:" + QByteArray(600000, 'x') + "\r\nEND:VCALENDAR\r\n");
        // Replaced in a second, single pass: every line number must still be
        // the one of its line.
        QByteArray controls = repeated("BEGIN:VEVENT\r\nUID:u%\r\nSUMMARY:a\x01" "b\r\nEND:VEVENT\r\n", 3000);
        QTest::newRow("control characters") << controls;
        QByteArray late = repeated("BEGIN:VEVENT\r\nUID:u%\r\nEND:VEVENT\r\n", 4000);
        late.insert(late.size() * 3 / 4, "not a line\r\n");
        QTest::newRow("broken line late in the text") << late;
        QByteArray mismatch = repeated("BEGIN:VEVENT\r\nUID:u%\r\nEND:VEVENT\r\n", 4000);
        mismatch.insert(mismatch.size() / 2, "BEGIN:VTODO\r\nEND:VEVENT\r\n");
        QTest::newRow("END of another component") << mismatch;
        QTest::newRow("never closed") << repeated("BEGIN:VEVENT\r\nUID:u%\r\nEND:VEVENT\r\n", 4000).chopped(15);
    }

    void piecesGiveOnePass()
    {
        QFETCH(QByteArray, text);
        const Scan one = scan(text, 1);
        for (int pieces : {2, 3, 8, 40}) {
            const Scan many = scan(text, pieces);
            QCOMPARE(many.error, one.error);
            QCOMPARE(many.errorLine, one.errorLine);
            QCOMPARE(many.raw, one.raw);
            QCOMPARE(many.text, one.text);
            QCOMPARE(many.replacedControls, one.replacedControls);
            QCOMPARE(many.lines.size(), one.lines.size());
            for (qsizetype i = 0; i < one.lines.size(); ++i) {
                const ContentLine &a = many.lines[i];
                const ContentLine &b = one.lines[i];
                if (a.offset != b.offset || a.length != b.length || a.name != b.name || a.number != b.number
                    || a.rawBegin != b.rawBegin || a.rawEnd != b.rawEnd)
                    QFAIL(qPrintable(QStringLiteral("line %1 differs in %2 pieces").arg(i).arg(pieces)));
            }
            compareBlocks(many.blocks, one.blocks);
        }
    }
};

ORVANE_TEST_MAIN(ScanTest, "UTC", "C")
#include "test_chronexscan.moc"
