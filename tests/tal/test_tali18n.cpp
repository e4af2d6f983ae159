/*
 * Checks the translation helpers: filling placeholders, choosing singular or plural, looking texts
 * up by domain and context, and making random strings. substitution() tests the placeholder step
 * alone, and untranslated() runs the whole path with no translator installed by the test, so
 * source texts come back. translated() installs FakeTranslator for its own duration, which sends
 * the same calls through Qt's translator lookup. Expected values are literals, so a changed rule
 * shows up as a differing text.
 */
#include <QCoreApplication>
#include <QTranslator>

#include "tali18n.h"
#include "talrandom.h"
#include "testmain.h"

namespace {

// Answers a few messages of the domain, keyed by text and context.
class FakeTranslator : public QTranslator
{
public:
    // A null string means "no translation here", after which the source text is used. Both German
    // results for days keep %1, since the count is filled in after the lookup.
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        if (qstrcmp(context, "liborvane6") != 0) {
            return QString();
        }
        const QByteArray text(sourceText);
        // A null disambiguation becomes an empty array, so messages without context match the
        // isEmpty() test below.
        const QByteArray ctx(disambiguation);
        if (text == "Show" && ctx.isEmpty()) {
            return QStringLiteral("Zeigen");
        }
        if (text == "Show" && ctx == "@action:inmenu") {
            return QStringLiteral("Anzeigen");
        }
        if (text == "%1 days") {
            return n == 1 ? QStringLiteral("%1 Tag") : QStringLiteral("%1 Tage");
        }
        return QString();
    }
    // A QTranslator without loaded data reports itself empty; this one answers from code and has
    // to say otherwise.
    bool isEmpty() const override { return false; }
};

} // namespace

class TalI18nTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void substitution_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("in order") << QStringLiteral("%1 - %2") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                  << QStringLiteral("a - b");
        QTest::newRow("reordered") << QStringLiteral("%2 (%1)") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                   << QStringLiteral("b (a)");
        // Substitution takes one pass over the text. Chained QString::arg() calls would find the
        // %2 brought in by the first argument and give "50x off: x".
        QTest::newRow("argument holding a placeholder")
            << QStringLiteral("%1: %2") << QStringList{QStringLiteral("50%2 off"), QStringLiteral("x")}
            << QStringLiteral("50%2 off: x");
        QTest::newRow("percent-encoded uid")
            << QStringLiteral("uid %1") << QStringList{QStringLiteral("a%20b%1")} << QStringLiteral("uid a%20b%1");
        // A placeholder without an argument stays visible instead of turning into nothing.
        QTest::newRow("missing argument")
            << QStringLiteral("%1 %3") << QStringList{QStringLiteral("a")} << QStringLiteral("a %3");
        QTest::newRow("plain percent") << QStringLiteral("%1%") << QStringList{QStringLiteral("5")}
                                       << QStringLiteral("5%");
        QTest::newRow("ninth") << QStringLiteral("%9")
                               << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                              QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                              QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")}
                               << QStringLiteral("9");
    }

    void substitution()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(TalLocalizedString::substitute(text, arguments), expected);
    }

    void untranslated()
    {
        QCOMPARE(tali18nd("liborvane6", "Hour size"), QStringLiteral("Hour size"));
        QCOMPARE(tali18ndc("liborvane6", "@info:tooltip", "Show %1", QStringLiteral("it")), QStringLiteral("Show it"));
        QCOMPARE(tali18nd("liborvane6", "%1 (%2)", 3, QStringLiteral("%1")), QStringLiteral("3 (%1)"));
        // In plural messages %1 is the count and further arguments start at %2. A count of 1
        // selects the first text, which here spells the number out.
        QCOMPARE(tali18ndp("liborvane6", "%2 (1 year)", "%2 (%1 years)", 1, QStringLiteral("Birthday")),
                 QStringLiteral("Birthday (1 year)"));
        QCOMPARE(tali18ndp("liborvane6", "%2 (1 year)", "%2 (%1 years)", 34, QStringLiteral("Birthday")),
                 QStringLiteral("Birthday (34 years)"));
        // Zero takes the plural form.
        QCOMPARE(tali18ndcp("liborvane6", "@info/plain a person's age", "1 year old", "%1 years old", 0),
                 QStringLiteral("0 years old"));
        // The deferred form gets its count through subs(), which both selects the plural text and
        // fills %1.
        QCOMPARE(tali18ndpLocalized("liborvane6", "%1 item", "%1 items").subs(2).toString(), QStringLiteral("2 items"));
        QVERIFY(TalLocalizedString().toString().isEmpty());
    }

    // The context is part of the key; plural messages reach the translator
    // with their count.
    void translated()
    {
        FakeTranslator translator;
        QCoreApplication::installTranslator(&translator);
        QCOMPARE(tali18nd("liborvane6", "Show"), QStringLiteral("Zeigen"));
        QCOMPARE(tali18ndc("liborvane6", "@action:inmenu", "Show"), QStringLiteral("Anzeigen"));
        // The fake knows "Show" under another context and without one, but neither may stand in
        // for this context.
        QCOMPARE(tali18ndc("liborvane6", "@info:tooltip", "Show"), QStringLiteral("Show"));
        QCOMPARE(tali18nd("otherdomain", "Show"), QStringLiteral("Show"));
        // The fake matches on "%1 days", so the plural text is the lookup key even for a count of
        // 1. The count reaches it as n, picks "%1 Tag" and then replaces %1.
        QCOMPARE(tali18ndp("liborvane6", "1 day", "%1 days", 1), QStringLiteral("1 Tag"));
        QCOMPARE(tali18ndp("liborvane6", "1 day", "%1 days", 5), QStringLiteral("5 Tage"));
        QCOMPARE(tali18ndLocalized("liborvane6", "Show").untranslatedText(), QStringLiteral("Show"));
        // The translator lives on this function's stack and must not answer for later tests.
        QCoreApplication::removeTranslator(&translator);
    }

    void randomStrings()
    {
        QVERIFY(TalRandom::randomString(0).isEmpty());
        // A negative length is treated like zero.
        QVERIFY(TalRandom::randomString(-3).isEmpty());
        const QString a = TalRandom::randomString(8);
        const QString b = TalRandom::randomString(8);
        QCOMPARE(a.size(), 8);
        QVERIFY(a != b);
        static const QRegularExpression alphanumeric(QStringLiteral("^[A-Za-z0-9]+$"));
        // A long sample makes a stray character outside the alphabet far more likely to appear
        // than eight characters would.
        QVERIFY(alphanumeric.match(TalRandom::randomString(200)).hasMatch());
        QCOMPARE(QString::fromLatin1(a.toLatin1()), a);
    }
};

ORVANE_TEST_MAIN(TalI18nTest, "Europe/Berlin", "en_US")

#include "test_tali18n.moc"
