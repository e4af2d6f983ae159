/*
 * Checks how mail address text is split into an address and a display name, and how the two are
 * joined again. QtTest runs extract() once per row of extract_data() and normalized() once per row
 * of normalized_data(), handing over the columns by name. normalized() sends its result back
 * through the extractor that extract() tests, so quoting rules that change on one side alone show
 * up as a failed round trip. The tests keep their values in locals, so rows do not depend on each
 * other.
 */
#include <QTest>

#include "talemailaddress.h"
#include "testmain.h"

class TestTalEmailAddress : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void extract_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("name");

        QTest::newRow("name and angle") << "Jane Doe <jane@example.org>" << true << "jane@example.org"
                                        << "Jane Doe";
        QTest::newRow("quoted name with comma") << "\"Doe, Jane\" <jane@example.org>" << true << "jane@example.org"
                                                << "Doe, Jane";
        // Without the C++ escapes the text is "Jane \"JD\" Doe" between blanks. The outer quotes,
        // the backslashes and the surrounding blanks go, while the inner quotes stay part of the
        // name.
        QTest::newRow("escaped quotes") << "  \"Jane \\\"JD\\\" Doe\"   <jane@example.org> " << true
                                        << "jane@example.org"
                                        << "Jane \"JD\" Doe";
        QTest::newRow("comment as name") << "jane@example.org (Jane Doe)" << true << "jane@example.org"
                                         << "Jane Doe";
        // Parentheses nest: the outer pair delimits the comment, the inner (JD) is kept as text of
        // the name.
        QTest::newRow("comment after angle") << "<jane@example.org> (Jane (JD) Doe)" << true << "jane@example.org"
                                             << "Jane (JD) Doe";
        // A comment serves as the name where no other name is given, as in the two rows above;
        // here it is dropped.
        QTest::newRow("name wins over comment") << "Jane (the boss) <jane@example.org>" << true << "jane@example.org"
                                                << "Jane";
        QTest::newRow("bare address") << "jane@example.org" << true << "jane@example.org"
                                      << "";
        QTest::newRow("angle only") << "<jane@example.org>" << true << "jane@example.org"
                                    << "";
        QTest::newRow("address after the name") << "Jane Doe jane@example.org" << true << "jane@example.org"
                                                << "Jane Doe";
        // The scheme is removed and %40 is decoded to the at sign.
        QTest::newRow("mailto") << "mailto:jane%40example.org" << true << "jane@example.org"
                                << "";
        // Everything from the question mark on is header data and belongs to neither result.
        QTest::newRow("mailto with headers")
            << "Jane <mailto:jane@example.org?subject=Hi>" << true << "jane@example.org"
            << "Jane";
        // A name without an address still counts as found, so callers cannot take a true result as
        // proof of an address.
        QTest::newRow("bare name") << "Jane Doe" << true << ""
                                   << "Jane Doe";
        QTest::newRow("comma is no separator") << "Doe, Jane" << true << ""
                                               << "Doe, Jane";
        QTest::newRow("second angle dropped")
            << "Jane <jane@example.org> <other@example.org>" << true << "jane@example.org"
            << "Jane";
        // The CR LF pair collapses to one blank inside the name, whereas the break before the
        // closing angle vanishes from the address.
        QTest::newRow("line breaks become blanks") << "Jane\r\nDoe <jane@example.org\n>" << true << "jane@example.org"
                                                   << "Jane Doe";
        // A quote that never closes must not swallow the address after it.
        QTest::newRow("unterminated quote") << "\"Jane <jane@example.org>" << true << "jane@example.org"
                                            << "Jane";
        QTest::newRow("unterminated angle") << "Jane <jane@example.org" << true << "jane@example.org"
                                            << "Jane";
        QTest::newRow("blank") << "   " << false << ""
                               << "";
        QTest::newRow("empty") << "" << false << ""
                               << "";
    }

    void extract()
    {
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(QString, email);
        QFETCH(QString, name);

        // The outputs start with a value no row expects. The rows "blank" and "empty" therefore
        // prove that both strings are cleared even when the call returns false.
        QString gotEmail = QStringLiteral("stale");
        QString gotName = QStringLiteral("stale");
        QCOMPARE(TalEmailAddress::extractEmailAddressAndName(text, gotEmail, gotName), found);
        QCOMPARE(gotEmail, email);
        QCOMPARE(gotName, name);
    }

    void normalized_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain") << "Jane Doe"
                               << "jane@example.org"
                               << "Jane Doe <jane@example.org>";
        QTest::newRow("comma quoted") << "Doe, Jane"
                                      << "jane@example.org"
                                      << "\"Doe, Jane\" <jane@example.org>";
        // A dot in the name calls for quotes just as a comma does.
        QTest::newRow("dot quoted") << "Jane Q. Doe"
                                    << "jane@example.org"
                                    << "\"Jane Q. Doe\" <jane@example.org>";
        QTest::newRow("quotes escaped") << "Jane \"JD\" Doe"
                                        << "jane@example.org"
                                        << "\"Jane \\\"JD\\\" Doe\" <jane@example.org>";
        // With no name the address stands bare, without angle brackets.
        QTest::newRow("no name") << ""
                                 << "jane@example.org"
                                 << "jane@example.org";
        QTest::newRow("no address") << "Jane Doe"
                                    << ""
                                    << "Jane Doe";
        // Both parts are tidied before joining: the line break turns into one blank and the
        // address loses its outer blanks.
        QTest::newRow("line break in name") << "Jane\nDoe"
                                            << " jane@example.org "
                                            << "Jane Doe <jane@example.org>";
    }

    // The normalised form reads back as what it was built from.
    void normalized()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, expected);

        const QString address = TalEmailAddress::normalizedAddress(name, email);
        QCOMPARE(address, expected);
        QString backEmail;
        QString backName;
        TalEmailAddress::extractEmailAddressAndName(address, backEmail, backName);
        QCOMPARE(backEmail, email.trimmed());
        QCOMPARE(backName, name.simplified());
    }
};

ORVANE_TEST_MAIN(TestTalEmailAddress, "UTC", "en_US")

#include "test_talemailaddress.moc"
