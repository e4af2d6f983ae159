/*
 * Calls loadDecoration() on real plug-in libraries and checks both what it hands out and what it
 * turns away. initTestCase() has to succeed first, since it puts the folder with the plug-ins on
 * the library path that the later lookups use. The accepting tests follow one good plug-in's
 * decorations, elements and labels through their lifetimes. The refusing tests are tables that
 * pair a name with the error expected for it, and two more tests show that a refused plug-in is
 * really there, so that the refusal comes from a rule and not from a missing library.
 */
#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>
#include <QPointer>
#include <QTest>

#include <memory>

#include "calendardecoration.h"
#include "decorationfactory.h"
#include "decorationlabel.h"
#include "talpluginmetadata.h"
#include "testmain.h"

using namespace CalendarDecoration;
using Orvane::DecorationLabel;

// Loads the plug-ins that tests/agenda/testplugin builds into
// plugins/pim6/daybrook next to this executable.
class TestDecorationPlugins : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QString plugins = QCoreApplication::applicationDirPath() + QStringLiteral("/plugins");
        // Checked here because a failure in initTestCase() keeps Qt Test from running the test
        // functions, which would otherwise all report confusing lookup errors.
        QVERIFY2(QFileInfo::exists(plugins + QStringLiteral("/pim6/daybrook/orvanetestdecoration.so")),
                 qPrintable(plugins));
        QCoreApplication::addLibraryPath(plugins);
    }

    void loadsAFreshDecorationEachTime()
    {
        auto first = loadDecoration(QStringLiteral("orvanetestdecoration"));
        QVERIFY2(first, qPrintable(first.errorString));
        QCOMPARE(first.errorReason, TalPluginFactory::NoError);
        // No parent means that the caller owns the decoration, which is why the unique_ptr below
        // may take it over.
        QVERIFY(first.plugin->parent() == nullptr);
        // The last word of info() is a running number. Reading it instead of expecting 1 keeps the
        // test independent of decorations that other tests made earlier in this process.
        const int made = first.plugin->info().section(QLatin1Char(' '), -1).toInt();

        std::unique_ptr<Decoration> a(first.plugin);
        std::unique_ptr<Decoration> b(loadDecoration(QStringLiteral("orvanetestdecoration")).plugin);
        QVERIFY(b && b.get() != a.get());
        QCOMPARE(b->info(), QStringLiteral("test decoration %1").arg(made + 1));

        // 7 May gives one element, while the first of the month gives none. 12 May 2024 is a
        // Sunday and so the last day of ISO week 19, hence "W19".
        const Element::List day = b->dayElements(QDate(2024, 5, 7));
        QCOMPARE(day.size(), 1);
        QCOMPARE(day.first()->longText(), QStringLiteral("Day 7"));
        QVERIFY(b->dayElements(QDate(2024, 5, 1)).isEmpty());
        QCOMPARE(b->weekElements(QDate(2024, 5, 12)).value(0)->shortText(), QStringLiteral("W19"));
    }

    // The plug-in parents its elements to the decoration, which goes right
    // after the labels are built; the labels keep the elements.
    void elementsOutliveTheirDecoration()
    {
        auto loaded = loadDecoration(QStringLiteral("orvanetestdecoration"));
        QVERIFY2(loaded, qPrintable(loaded.errorString));
        QWidget header;
        // A QPointer turns null when its object is destroyed, so the checks below can tell a
        // surviving element from a deleted one.
        QList<QPointer<Element>> elements;
        QList<DecorationLabel *> labels;
        // Days 6, 7 and 8 give one element each, so the entry at index i belongs to day 6 + i.
        for (int day = 6; day <= 8; ++day) {
            for (Element *element : loaded.plugin->dayElements(QDate(2024, 5, day))) {
                elements.append(element);
                labels.append(new DecorationLabel(element, &header));
            }
        }
        // The plug-in's own code announces a change; the labels follow.
        loaded.plugin->configure(nullptr);
        for (const DecorationLabel *label : std::as_const(labels)) {
            QCOMPARE(label->text(), QStringLiteral("new"));
        }
        // A QObject deletes its children, so the elements survive this only because building a
        // label moved them to a new parent.
        delete loaded.plugin;
        QCOMPARE(elements.size(), 3);
        for (int i = 0; i < labels.size(); ++i) {
            QVERIFY(elements.at(i));
            QCOMPARE(elements.at(i)->parent(), labels.at(i));
            // The announced "new" changed the labels' text only; shortText() still gives the day
            // number.
            QCOMPARE(elements.at(i)->shortText(), QString::number(6 + i));
        }
        qDeleteAll(labels);
        for (const auto &element : std::as_const(elements)) {
            QVERIFY(!element);
        }
    }

    void refusesPluginsThatAreNoDecorations_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("error");

        QTest::newRow("another interface")
            << "orvaneotherkind" << int(TalPluginFactory::InvalidInterface) << "declares the interface";
        QTest::newRow("root without the interface")
            << "orvanefalsedecoration" << int(TalPluginFactory::InvalidInterface) << "does not implement";
        QTest::newRow("factory makes nothing")
            << "orvanefailingdecoration" << int(TalPluginFactory::NoObject) << "made no object";
        // A missing plug-in shares its reason with a name that is not plain, so only the message
        // tells the two apart.
        QTest::newRow("missing") << "orvanenosuchdecoration" << int(TalPluginFactory::InvalidPlugin) << "No plug-in";
    }

    void refusesPluginsThatAreNoDecorations()
    {
        QFETCH(QString, name);
        QFETCH(int, reason);
        QFETCH(QString, error);

        const auto result = loadDecoration(name);
        QVERIFY(!result);
        QCOMPARE(int(result.errorReason), reason);
        QVERIFY2(result.errorString.contains(error), qPrintable(result.errorString));
    }

    // The interface is read from the metadata, before any code of the
    // plug-in runs.
    void anotherInterfaceIsNeverLoaded()
    {
        QVERIFY(!loadDecoration(QStringLiteral("orvaneotherkind")));
        // The variable belongs to the whole process, so this has to be checked before the
        // QPluginLoader below sets it.
        QVERIFY(qEnvironmentVariableIsEmpty("ORVANE_OTHERKIND_LOADED"));
        // Loading it for real does run its code, so the check above means something.
        const TalPluginMetaData data(QStringLiteral("pim6/daybrook/orvaneotherkind"));
        QVERIFY(data.isValid());
        QPluginLoader loader(data.fileName());
        QVERIFY(loader.instance());
        QCOMPARE(qgetenv("ORVANE_OTHERKIND_LOADED"), QByteArray("1"));
    }

    void refusesNamesThatAreNotPlain_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("up and out") << "../outsider";
        // This path leads back to the good plug-in, so a loader that merely resolved it would
        // succeed.
        QTest::newRow("up and back") << "../daybrook/orvanetestdecoration";
        QTest::newRow("sub-folder") << "sub/orvanetestdecoration";
        QTest::newRow("absolute") << "/tmp/orvanetestdecoration";
        QTest::newRow("backslash") << "..\\outsider";
        QTest::newRow("dots") << "..";
        QTest::newRow("dot") << ".";
        // Two dots in a row are refused even without a separator beside them.
        QTest::newRow("dots inside") << "orvane..testdecoration";
        QTest::newRow("control") << QStringLiteral("orvanetest\ndecoration");
        QTest::newRow("empty") << "";
    }

    void refusesNamesThatAreNotPlain()
    {
        QFETCH(QString, name);
        // The rule is asked directly first, then through loadDecoration(), which has to apply it
        // too.
        QVERIFY(!isPlainPluginName(name));
        const auto result = loadDecoration(name);
        QVERIFY(!result);
        QCOMPARE(result.errorReason, TalPluginFactory::InvalidPlugin);
        QVERIFY2(result.errorString.contains(QLatin1String("not a plain plug-in name")),
                 qPrintable(result.errorString));
    }

    // The plug-in outside the decoration folder is there and loadable, so
    // only the name rule keeps "../outsider" out.
    void outsiderExistsButIsOutOfReach()
    {
        QVERIFY(TalPluginMetaData(QStringLiteral("pim6/outsider")).isValid());
        QVERIFY(!TalPluginMetaData(QStringLiteral("pim6/daybrook/../outsider")).isValid());
        QVERIFY(isPlainPluginName(QStringLiteral("orvanetestdecoration")));
        // A single dot, a digit and a hyphen are allowed inside a name.
        QVERIFY(isPlainPluginName(QStringLiteral("holidays-v2.plugin")));
    }
};

ORVANE_TEST_MAIN(TestDecorationPlugins, "Europe/Berlin", "en_US")

#include "test_decorationplugins.moc"
