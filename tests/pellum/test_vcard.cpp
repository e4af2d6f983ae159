/*
 * Feeds raw vCard bytes to the parser and to the drag-and-drop decoder, and checks how a contact
 * builds its mail address string. Table rows supply the input. describe() flattens the resulting
 * contacts into strings, so one list comparison covers names, addresses and their order. init()
 * turns unexpected warnings into failures, so a row has to announce the warnings it provokes
 * before the parser runs.
 */
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>

#include "addressee.h"
#include "testmain.h"
#include "vcardconverter.h"
#include "vcarddrag.h"

namespace {

// "realName|address,address" for every card.
QStringList describe(const Pellum::Addressee::List &cards)
{
    QStringList out;
    for (const Pellum::Addressee &card : cards) {
        // A card without addresses still gets the separator, so John Roe with only a TEL line
        // becomes "John Roe|".
        out.append(card.realName() + QLatin1Char('|') + card.emails().join(QLatin1Char(',')));
    }
    return out;
}

// The body must end each of its lines with CRLF, or END:VCARD would be glued to the last property.
// Rows that need another version, other line ends or a broken frame spell out their bytes instead.
QByteArray card(const QByteArray &body)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + body + "END:VCARD\r\n";
}

} // namespace

class TestVCard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each data row. It has to be done here and not once at the start,
    // because Qt Test drops the patterns when a test function ends.
    void init()
    {
        // Every warning a row does not expect fails it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("expected");
        // Fragments of the expected warnings, matched literally anywhere in the message. A row
        // fails if one of them does not turn up, and also if an unlisted warning does.
        QTest::addColumn<QStringList>("warnings");

        const QStringList none;
        QTest::newRow("one card") << card("FN:Jane Doe\r\nN:Doe;Jane;;;\r\nEMAIL;TYPE=INTERNET:jane@example.org\r\n")
                                  << QStringList{"Jane Doe|jane@example.org"} << none;
        QTest::newRow("two cards, one without address")
            << card("FN:Jane Doe\r\nEMAIL:jane@example.org\r\n") + card("FN:John Roe\r\nTEL:123\r\n")
            << QStringList{"Jane Doe|jane@example.org", "John Roe|"} << none;
        QTest::newRow("type pref first") << card(
            "FN:J\r\nEMAIL:a@example.org\r\nEMAIL;TYPE=INTERNET,pref:b@example.org\r\n")
                                         << QStringList{"J|b@example.org,a@example.org"} << none;
        // Lower numbers come first and an address without a number comes last: a(2), c(none), b(1)
        // is read back as b, a, c.
        QTest::newRow("pref numbers") << card(
            "FN:J\r\nEMAIL;PREF=2:a@x.org\r\nEMAIL:c@x.org\r\nEMAIL;PREF=1:b@x.org\r\n")
                                      << QStringList{"J|b@x.org,a@x.org,c@x.org"} << none;
        QTest::newRow("bare 2.1 parameters") << QByteArray("BEGIN:VCARD\nVERSION:2.1\nFN:J\nEMAIL;INTERNET:a@x.org\n"
                                                           "EMAIL;INTERNET;PREF:b@x.org\nEND:VCARD\n")
                                             << QStringList{"J|b@x.org,a@x.org"} << none;
        // Addresses are compared without regard to case. Only one entry remains, in the spelling
        // of the preferred line.
        QTest::newRow("same address twice") << card("FN:J\r\nEMAIL:jane@x.org\r\nEMAIL;TYPE=PREF:JANE@x.org\r\n")
                                            << QStringList{"J|JANE@x.org"} << none;
        // N holds family, given, additional, prefix and suffix in that order, while the displayed
        // name runs prefix, given, additional, family, suffix. The comma between the two
        // additional names becomes a space.
        QTest::newRow("name from parts") << card("N:Doe;Jane;Q.,R.;Dr.;Jr.\r\n")
                                         << QStringList{"Dr. Jane Q. R. Doe Jr.|"} << none;
        QTest::newRow("formatted name wins") << card("N:Doe;Jane;;;\r\nFN:JD\r\n") << QStringList{"JD|"} << none;
        QTest::newRow("escapes") << card("FN:Doe\\, Jane\\; \\\\x\\nnext\r\nN:O\\;Brien;Pat;;;\r\n")
                                 << QStringList{"Doe, Jane; \\x next|"} << none;
        // Unfolding removes the line break and one following space or tab, so "Jane D" and " oe"
        // join to "Jane Doe".
        QTest::newRow("folded line") << card("FN:Jane D\r\n oe\r\nEMAIL:jane@exa\r\n\tmple.org\r\n")
                                     << QStringList{"Jane Doe|jane@example.org"} << none;
        // The continuation has no leading blank; only the "=" at the end of the line marks it.
        // Ordinary unfolding would therefore leave the name cut off after "M".
        QTest::newRow("quoted-printable with soft break")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nFN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:J=C3=BCrgen M=\r\n"
                          "=C3=BCller\r\nEND:VCARD\r\n")
            << QStringList{QStringLiteral("J\u00fcrgen M\u00fcller|")} << none;
        QTest::newRow("latin-1 by charset")
            << card("FN;CHARSET=ISO-8859-1:J\xfcrgen\r\n") << QStringList{QStringLiteral("J\u00fcrgen|")} << none;
        QTest::newRow("base64") << card("FN;ENCODING=b:SmFuZQ==\r\n") << QStringList{"Jane|"} << none;
        QTest::newRow("groups, lower case, bare newlines")
            << QByteArray("begin:vcard\nversion:4.0\nitem1.email:jane@x.org\nfn:Jane\nend:vcard\n")
            << QStringList{"Jane|jane@x.org"} << none;
        QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + card("FN:Jane\r\n") << QStringList{"Jane|"} << none;
        QTest::newRow("address with a name")
            << card("FN:J\r\nEMAIL:Jane <jane@x.org>\r\n") << QStringList{"J|jane@x.org"} << none;
        QTest::newRow("empty") << QByteArray() << QStringList() << none;

        // With no charset given, the byte FC is no valid UTF-8. The text is still read, as Latin-1
        // would have it, but with a warning.
        QTest::newRow("not utf-8") << card("FN:J\xfcrgen\r\n") << QStringList{QStringLiteral("J\u00fcrgen|")}
                                   << QStringList{"not valid UTF-8"};
        QTest::newRow("unknown charset") << card("FN;CHARSET=x-bogus:Jane\r\n") << QStringList{"Jane|"}
                                         << QStringList{"Unknown character set"};
        QTest::newRow("unknown encoding")
            << card("FN;ENCODING=x-rot13:Jane\r\n") << QStringList{"Jane|"} << QStringList{"Unknown vCard encoding"};
        // Only the unusable EMAIL line is dropped; the card and its other address survive.
        QTest::newRow("address without address")
            << card("FN:J\r\nEMAIL:nobody\r\nEMAIL:j@x.org\r\n") << QStringList{"J|j@x.org"}
            << QStringList{"EMAIL without an address: nobody"};
        QTest::newRow("line without colon")
            << card("FN:Jane\r\ngarbage here\r\nEMAIL:jane@x.org\r\n") << QStringList{"Jane|jane@x.org"}
            << QStringList{"without ':': garbage here"};
        QTest::newRow("no END at the end")
            << QByteArray("BEGIN:VCARD\r\nFN:Jane\r\n") << QStringList{"Jane|"} << QStringList{"without END:VCARD"};
        // The second BEGIN ends the first card, which is kept with what it had so far, so both
        // names come out.
        QTest::newRow("BEGIN inside a card")
            << QByteArray("BEGIN:VCARD\r\nFN:Jane\r\nBEGIN:VCARD\r\nFN:John\r\nEND:VCARD\r\n")
            << QStringList{"Jane|", "John|"} << QStringList{"inside an unfinished vCard"};
        QTest::newRow("END without BEGIN") << "END:VCARD\r\n" + card("FN:Jane\r\n") << QStringList{"Jane|"}
                                           << QStringList{"END:VCARD without BEGIN:VCARD"};
        // Three stray lines surround the card, but only the first may be reported. A second
        // warning would match no expectation and fail the row.
        QTest::newRow("text outside, warned once")
            << "Hello there\r\nmore text\r\n" + card("FN:Jane\r\n") + "trailing:text\r\n"
            << QStringList{"Jane|"} << QStringList{"outside a vCard: Hello there"};
    }

    void parse()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, warnings);

        // Must precede the parse call, since Qt Test only ignores messages announced beforehand.
        // Each call covers a single message.
        for (const QString &warning : std::as_const(warnings)) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        }
        QCOMPARE(describe(Pellum::VCardConverter::parseVCards(data)), expected);
    }

    void fullEmail()
    {
        Pellum::Addressee contact;
        contact.setFormattedName(QStringLiteral("Doe, Jane"));
        // A name alone gives no mail address, so the result is empty rather than just the quoted
        // name.
        QCOMPARE(contact.fullEmail(), QString());
        contact.insertEmail(QStringLiteral("other@example.org"));
        // The true flag puts this address ahead of the one inserted earlier.
        contact.insertEmail(QStringLiteral("jane@example.org"), true);
        QCOMPARE(contact.preferredEmail(), QStringLiteral("jane@example.org"));
        // The quotes are needed because a bare comma would split the name into two entries in an
        // address list.
        QCOMPARE(contact.fullEmail(), QStringLiteral("\"Doe, Jane\" <jane@example.org>"));

        Pellum::Addressee nameless;
        nameless.insertEmail(QStringLiteral("jane@example.org"));
        QCOMPARE(nameless.fullEmail(), QStringLiteral("jane@example.org"));
        QVERIFY(!nameless.isEmpty());
        QVERIFY(Pellum::Addressee().isEmpty());
    }

    void drag_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("canDecode");
        QTest::addColumn<QStringList>("contacts");

        const QByteArray two = card("FN:Jane\r\nEMAIL:jane@x.org\r\n") + card("FN:John\r\n");
        QTest::newRow("text/vcard") << "text/vcard" << two << true << QStringList{"Jane|jane@x.org", "John|"};
        QTest::newRow("text/directory") << "text/directory" << two << true << QStringList{"Jane|jane@x.org", "John|"};
        QTest::newRow("text/x-vcard") << "text/x-vcard" << two << true << QStringList{"Jane|jane@x.org", "John|"};
        QTest::newRow("plain text is no contact") << "text/plain" << two << false << QStringList();
        // canDecode() goes by the format alone and says yes here, while fromMimeData() finds no
        // card and returns false.
        QTest::newRow("vcard type without cards") << "text/vcard" << QByteArray("nothing") << true << QStringList();
    }

    void drag()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, data);
        QFETCH(bool, canDecode);
        QFETCH(QStringList, contacts);

        // Only the row with a vCard format but no cards gets as far as a parser warning. Expecting
        // it for plain text too would fail that row, as the message never comes.
        if (canDecode && contacts.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("outside a vCard")));
        }
        QMimeData mime;
        mime.setData(format, data);
        QCOMPARE(Pellum::VCardDrag::canDecode(&mime), canDecode);
        // Starts with one empty contact, which would show up as "|" in the comparison. This proves
        // that the list is replaced, and emptied even when decoding returns false.
        Pellum::Addressee::List decoded{Pellum::Addressee()};
        QCOMPARE(Pellum::VCardDrag::fromMimeData(&mime, decoded), !contacts.isEmpty());
        QCOMPARE(describe(decoded), contacts);

        // Both functions must accept a null pointer and answer false.
        QVERIFY(!Pellum::VCardDrag::canDecode(nullptr));
        QVERIFY(!Pellum::VCardDrag::fromMimeData(nullptr, decoded));
    }
};

ORVANE_TEST_MAIN(TestVCard, "UTC", "en_US")

#include "test_vcard.moc"
