/*
 * Checks how an icon name and a size are turned into the path of a PNG file in a tree of theme
 * directories. initTestCase() builds one tree of empty files, which is enough because results are
 * compared as paths and no image is read. files() asks each question of that tree twice, so a
 * fresh answer and a remembered one must agree. foundFilesFollowThemeAndDisk() uses a tree and a
 * loader of its own, because it deletes files and switches the theme.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QTemporaryDir>
#include <QTest>

#include "taliconloader.h"
#include "testmain.h"

class TestTalIconLoader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this once before the test functions, so the rows of files() share the tree and
    // the loader.
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        // hicolor: 16, 22 and 48; the symbolic one only in a second theme.
        for (const char *file :
             {"hicolor/16x16/apps/clock.png", "hicolor/22x22/actions/clock.png", "hicolor/48x48/apps/clock.png",
              "hicolor/scalable/apps/clock.svg", "hicolor/22x22/actions/notes.txt",
              "Adwaita/24x24/legacy/bell-symbolic.symbolic.png"}) {
            const QString path = mDir.filePath(QLatin1String(file));
            // Opening a file for writing does not create missing directories.
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The search path is the directory above the themes, not a theme itself.
        mLoader.setSearchPaths({mDir.path()});
    }

    void files_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("file");

        QTest::newRow("own size") << "clock" << int(TalIconLoader::NoGroup) << 22 << "hicolor/22x22/actions/clock.png";
        // There is no 32 pixel file, so 48 is chosen over the nearer 22: shrinking is preferred to
        // enlarging.
        QTest::newRow("next larger") << "clock" << int(TalIconLoader::NoGroup) << 32 << "hicolor/48x48/apps/clock.png";
        // Nothing reaches 64, so the largest file there is has to do.
        QTest::newRow("else smaller") << "clock" << int(TalIconLoader::NoGroup) << 64 << "hicolor/48x48/apps/clock.png";
        // A size of 0 hands the choice to the group, and Small leads to the 16 pixel file.
        QTest::newRow("group size") << "clock" << int(TalIconLoader::Small) << 0 << "hicolor/16x16/apps/clock.png";
        // The plain name also finds a file that exists just in symbolic form, here at 24 pixels
        // for a wanted 22.
        QTest::newRow("symbolic only") << "bell" << int(TalIconLoader::NoGroup) << 22
                                       << "Adwaita/24x24/legacy/bell-symbolic.symbolic.png";
        QTest::newRow("unknown") << "nothing" << int(TalIconLoader::NoGroup) << 22 << "";
        QTest::newRow("no PNG") << "notes" << int(TalIconLoader::NoGroup) << 22 << "";
        // Seen from a theme directory this leads to an existing file, yet a name holding a path
        // yields nothing.
        QTest::newRow("a path") << "../hicolor/22x22/actions/clock" << int(TalIconLoader::NoGroup) << 22 << "";
        QTest::newRow("hidden") << ".clock" << int(TalIconLoader::NoGroup) << 22 << "";
        QTest::newRow("empty") << "" << int(TalIconLoader::NoGroup) << 22 << "";
    }

    void files()
    {
        QFETCH(QString, name);
        QFETCH(int, group);
        QFETCH(int, size);
        QFETCH(QString, file);
        // An empty file column means "not found"; filePath() with an empty name would give the
        // directory instead.
        const QString expected = file.isEmpty() ? QString() : mDir.filePath(file);
        QCOMPARE(mLoader.loadIcon(name, TalIconLoader::Group(group), size), expected);
        // Asked again, from what was found before.
        QCOMPARE(mLoader.loadIcon(name, TalIconLoader::Group(group), size), expected);
    }

    // What was found is kept only while it still answers the question: a
    // change of theme looks in the new theme first, and a file that went
    // away is looked for again.
    void foundFilesFollowThemeAndDisk()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Gives the path only if the file was really created, so the QVERIFY below catches a
        // failed setup.
        const auto make = [&](const char *file) {
            const QString path = dir.filePath(QLatin1String(file));
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            return f.open(QIODevice::WriteOnly) ? path : QString();
        };
        const QString hicolor22 = make("hicolor/22x22/actions/clock.png");
        const QString hicolor48 = make("hicolor/48x48/apps/clock.png");
        const QString other = make("Other/22x22/actions/clock.png");
        QVERIFY(!hicolor22.isEmpty() && !hicolor48.isEmpty() && !other.isEmpty());
        TalIconLoader loader;
        loader.setSearchPaths({dir.path()});
        // Theme names are global to the application, so they are remembered here and put back at
        // the end.
        const QString theme = QIcon::themeName();
        const QString fallback = QIcon::fallbackThemeName();
        QIcon::setThemeName(QString());
        QIcon::setFallbackThemeName(QString());

        QCOMPARE(loader.loadIcon(QStringLiteral("clock"), TalIconLoader::NoGroup, 22), hicolor22);
        QIcon::setThemeName(QStringLiteral("Other"));
        // Both themes hold a 22 pixel clock, so a result remembered from hicolor would show up
        // here.
        QCOMPARE(loader.loadIcon(QStringLiteral("clock"), TalIconLoader::NoGroup, 22), other);
        QIcon::setThemeName(QString());
        QCOMPARE(loader.loadIcon(QStringLiteral("clock"), TalIconLoader::NoGroup, 22), hicolor22);
        QVERIFY(QFile::remove(hicolor22));
        // With the 22 pixel file gone, the search falls to the next larger one, 48, rather than
        // returning the dead path.
        QCOMPARE(loader.loadIcon(QStringLiteral("clock"), TalIconLoader::NoGroup, 22), hicolor48);
        // Other search paths: what the old ones gave no longer counts.
        QTemporaryDir elsewhere;
        loader.setSearchPaths({elsewhere.path()});
        QCOMPARE(loader.loadIcon(QStringLiteral("clock"), TalIconLoader::NoGroup, 22), QString());

        QIcon::setThemeName(theme);
        QIcon::setFallbackThemeName(fallback);
    }

private:
    QTemporaryDir mDir;
    TalIconLoader mLoader;
};

ORVANE_TEST_MAIN(TestTalIconLoader, "UTC", "en_US")

#include "test_taliconloader.moc"
