/*
 * Checks that plug-in metadata turns down unsuitable paths, missing plug-ins and files that are
 * not plug-ins, each with its own kind of error text. initTestCase() puts a fake file into a
 * temporary directory and adds that directory to Qt's library paths, so relative plug-in paths are
 * looked up there.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "talpluginmetadata.h"
#include "testmain.h"

// Real plug-ins are loaded by the decoration tests of the agenda; here the
// paths and files that must not load.
class TestTalPluginMetaData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(mPlugins.isValid());
        QVERIFY(QDir().mkpath(mPlugins.filePath(QStringLiteral("pim6/daybrook"))));
        QFile fake(mPlugins.filePath(QStringLiteral("pim6/daybrook/fake.so")));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        // The name can be found but the content cannot be loaded, which separates this case from a
        // missing plug-in.
        fake.write("not a plug-in at all");
        fake.close();
        QCoreApplication::addLibraryPath(mPlugins.path());
    }

    void refusedPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << "";
        QTest::newRow("absolute") << "/tmp/pim6/daybrook/fake";
        // Resolved, this would name the fake file; the path is refused for its ".." part alone.
        QTest::newRow("parent") << "pim6/daybrook/../daybrook/fake";
        QTest::newRow("leading parent") << "../pim6/daybrook/fake";
        QTest::newRow("dot") << "pim6/./daybrook/fake";
        QTest::newRow("empty part") << "pim6//daybrook/fake";
        QTest::newRow("trailing slash") << "pim6/daybrook/";
        QTest::newRow("backslash") << "pim6\\daybrook\\fake";
        QTest::newRow("control") << QStringLiteral("pim6/daybrook/fa\nke");
    }

    void refusedPaths()
    {
        QFETCH(QString, path);
        const TalPluginMetaData data(path);
        QVERIFY(!data.isValid());
        QVERIFY(data.fileName().isEmpty());
        // The wording tells a refusal from a failed search, which would also leave the object
        // invalid.
        QVERIFY(data.errorString().contains(QLatin1String("Refusing")));
    }

    void missingAndFakePlugins()
    {
        const TalPluginMetaData missing(QStringLiteral("pim6/daybrook/nosuchplugin"));
        QVERIFY(!missing.isValid());
        QVERIFY(missing.errorString().contains(QLatin1String("No plug-in")));
        // The id is the last part of the path and is available even though nothing was found.
        QCOMPARE(missing.pluginId(), QStringLiteral("nosuchplugin"));

        const TalPluginMetaData fake(QStringLiteral("pim6/daybrook/fake"));
        QVERIFY(!fake.isValid());
        QVERIFY(fake.errorString().contains(QLatin1String("not a Qt plug-in")));

        const TalPluginMetaData none;
        QVERIFY(!none.isValid());
    }

private:
    QTemporaryDir mPlugins;
};

ORVANE_TEST_MAIN(TestTalPluginMetaData, "UTC", "en_US")

#include "test_talpluginmetadata.moc"
