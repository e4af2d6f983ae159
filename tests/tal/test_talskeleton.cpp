/*
 * Checks a settings skeleton, whose items tie entries of a config file to plain member variables.
 * Tests write a file, load() copies the entries into the members, the test changes members
 * directly or through an item, and save() puts the differences back. The small Skeleton class
 * supplies an integer with limits, an enumeration, a colour and a string list. Each test, and each
 * row of a data-driven one, works on a file name of its own.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "talconfiggroup.h"
#include "talconfigskeleton.h"
#include "talsharedconfig.h"
#include "testmain.h"

namespace {

// An unreadable file gives an empty array, so a comparison with expected text fails instead of
// passing unnoticed.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is closed when f goes out of scope, so its text is on disk before a skeleton loads it.
// A failed QVERIFY leaves this helper, not the calling test.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// A small skeleton with one item of each kind the library uses.
class Skeleton : public TalConfigSkeleton
{
public:
    explicit Skeleton(const TalSharedConfig::Ptr &config)
        : TalConfigSkeleton(config)
    {
        // The current group applies to the items added after it, so the order of these calls
        // decides where an entry is stored.
        setCurrentGroup(QStringLiteral("Agenda View"));
        // The first text is the item's name, the last one its key in the file: findItem() wants
        // "HourSize", the file says "Hour Size".
        hourSize = addItemInt(QStringLiteral("HourSize"), mHourSize, 10, QStringLiteral("Hour Size"));
        hourSize->setMinValue(4);
        hourSize->setMaxValue(30);
        // The member holds an index into this list while the file holds the choice's name. The
        // default 1 stands for ResourceInside.
        colors = new ItemEnum(
            currentGroup(), QStringLiteral("AgendaViewColors"), mColors,
            {{QStringLiteral("CategoryInside")}, {QStringLiteral("ResourceInside")}, {QStringLiteral("CategoryOnly")}},
            1);
        addItem(colors, QStringLiteral("AgendaViewColors"));
        setCurrentGroup(QStringLiteral("Colors"));
        color = addItemColor(QStringLiteral("HolidayColor"), mColor, QColor(0xff, 0x64, 0x64),
                             QStringLiteral("Holiday Color"));
        // No key is given, so the name serves as the key too.
        plugins = addItemStringList(QStringLiteral("SelectedPlugins"), mPlugins);
    }

    ItemInt *hourSize;
    ItemEnum *colors;
    ItemColor *color;
    ItemStringList *plugins;

    // The items work on these members by reference, so assigning to one is enough for save() to
    // notice. The zeros are placeholders until load() or setDefaults() runs; 0 is not even a
    // permitted hour size.
    qint32 mHourSize = 0;
    qint32 mColors = 0;
    QColor mColor;
    QStringList mPlugins;
};

} // namespace

class TalSkeletonTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir mDir;
    int mCounter = 0;

    // Counts up on each call, giving skel1rc, skel2rc and so on, so no test meets entries left by
    // another.
    QString freshPath() { return mDir.filePath(QStringLiteral("skel%1rc").arg(++mCounter)); }

private Q_SLOTS:
    void intLimits_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("read");
        QTest::newRow("inside") << QByteArray("12") << 12;
        // Values out of range are moved to the nearest limit, 31 to 30 and 2 to 4, and not
        // replaced by the default 10.
        QTest::newRow("above") << QByteArray("31") << 30;
        QTest::newRow("below") << QByteArray("2") << 4;
        QTest::newRow("negative") << QByteArray("-5") << 4;
    }

    void intLimits()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, read);
        const QString path = freshPath();
        writeFile(path, "[Agenda View]\nHour Size=" + stored + "\n");
        Skeleton skeleton(TalSharedConfig::openConfig(path));
        skeleton.load();
        QCOMPARE(skeleton.mHourSize, read);
        skeleton.hourSize->setValue(50);
        QCOMPARE(skeleton.mHourSize, 30);
        // The limits hold for generic values as well: 1 becomes 4.
        skeleton.hourSize->setProperty(QVariant(1));
        QCOMPARE(skeleton.mHourSize, 4);
    }

    void enumerations_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("read");
        QTest::addColumn<bool>("warns");
        QTest::newRow("choice name") << QByteArray("CategoryOnly") << 2 << false;
        QTest::newRow("other case") << QByteArray("categoryinside") << 0 << false;
        // A number is accepted as an index if a choice exists for it; 7 in the next row has none
        // and falls back to the default 1 with a warning.
        QTest::newRow("index") << QByteArray("2") << 2 << false;
        QTest::newRow("index without choice") << QByteArray("7") << 1 << true;
        QTest::newRow("unknown name") << QByteArray("Purple") << 1 << true;
    }

    void enumerations()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, read);
        QFETCH(bool, warns);
        const QString path = freshPath();
        writeFile(path, "[Agenda View]\nAgendaViewColors=" + stored + "\n");
        Skeleton skeleton(TalSharedConfig::openConfig(path));
        if (warns) {
            // Must come before load(). QtTest also fails the test if the announced warning never
            // appears.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no choice of the enumeration")));
        }
        skeleton.load();
        QCOMPARE(skeleton.mColors, read);
    }

    // save() writes what changed, as choice names and text forms, and keeps
    // whatever else the file holds.
    void saveWritesChangesOnly()
    {
        const QString path = freshPath();
        writeFile(path, "[Host]\nKeep=me\n\n[Agenda View]\nHour Size=12\n");
        Skeleton skeleton(TalSharedConfig::openConfig(path));
        QSignalSpy changed(&skeleton, &TalCoreConfigSkeleton::configChanged);
        skeleton.load();
        QVERIFY(!skeleton.isSaveNeeded());
        // Saving without changes succeeds and leaves the file byte for byte as it was; defaults
        // are not written out.
        QVERIFY(skeleton.save());
        QCOMPARE(readFile(path), QByteArray("[Host]\nKeep=me\n\n[Agenda View]\nHour Size=12\n"));
        skeleton.mColors = 2;
        // An invalid colour differs from the default, so it is stored, as an entry with no value.
        skeleton.mColor = QColor();
        skeleton.mPlugins = {QStringLiteral("a"), QStringLiteral("b,c")};
        QVERIFY(skeleton.isSaveNeeded());
        QVERIFY(skeleton.save());
        // One load() and two save() calls together give exactly two signals.
        QCOMPARE(changed.count(), 2);
        // The new entry joins its existing group, and the missing group is added at the end. The
        // comma inside "b,c" is escaped so that it does not read as a separator.
        QCOMPARE(readFile(path),
                 QByteArray("[Host]\nKeep=me\n\n[Agenda View]\nHour Size=12\nAgendaViewColors=CategoryOnly\n"
                            "\n[Colors]\nHoliday Color=\nSelectedPlugins=a,b\\,c\n"));
        Skeleton again(TalSharedConfig::openConfig(path));
        again.load();
        QCOMPARE(again.mColors, 2);
        // The empty entry reads back as an invalid colour, not as the default, which a missing
        // entry would give.
        QVERIFY(!again.mColor.isValid());
        QCOMPARE(again.mPlugins, (QStringList{QStringLiteral("a"), QStringLiteral("b,c")}));
    }

    void defaultsAndLookup()
    {
        Skeleton skeleton(TalSharedConfig::openConfig(freshPath()));
        skeleton.setDefaults();
        QVERIFY(skeleton.isDefaults());
        QCOMPARE(skeleton.mHourSize, 10);
        QCOMPARE(skeleton.mColors, 1);
        QCOMPARE(skeleton.findItem(QStringLiteral("HolidayColor")), skeleton.color);
        // Lookup goes by item name; the key used in the file finds nothing.
        QCOMPARE(skeleton.findItem(QStringLiteral("Holiday Color")), nullptr);
        QCOMPARE(skeleton.color->key(), QStringLiteral("Holiday Color"));
        QCOMPARE(skeleton.color->group(), QStringLiteral("Colors"));
        // An unknown name is reported as changeable rather than as an error.
        QVERIFY(!skeleton.isImmutable(QStringLiteral("NoSuchItem")));
    }

    // A locked entry is reported immutable after a load and is not written.
    void lockedItems()
    {
        const QString path = freshPath();
        writeFile(path, "[Colors]\nSelectedPlugins[$i]=fixed\n");
        Skeleton skeleton(TalSharedConfig::openConfig(path));
        skeleton.load();
        QVERIFY(skeleton.isImmutable(QStringLiteral("SelectedPlugins")));
        QVERIFY(!skeleton.isImmutable(QStringLiteral("HolidayColor")));
        // The member itself can still be changed; the lock takes effect in save(), which succeeds
        // but leaves the file alone.
        skeleton.mPlugins = {QStringLiteral("other")};
        QVERIFY(skeleton.save());
        QCOMPARE(readFile(path), QByteArray("[Colors]\nSelectedPlugins[$i]=fixed\n"));
        skeleton.load();
        // load() has just replaced "other" with the stored "fixed", and setDefaults() must leave a
        // locked item at that value.
        skeleton.setDefaults();
        QCOMPARE(skeleton.mPlugins, QStringList{QStringLiteral("fixed")});
    }

    void loadSeesOutsideChanges()
    {
        const QString path = freshPath();
        Skeleton skeleton(TalSharedConfig::openConfig(path));
        skeleton.load();
        QCOMPARE(skeleton.mHourSize, 10);
        writeFile(path, "[Agenda View]\nHour Size=20\n");
        // The same skeleton is used again, so load() must read the file anew rather than answer
        // from its first parse.
        skeleton.load();
        QCOMPARE(skeleton.mHourSize, 20);
    }
};

ORVANE_TEST_MAIN(TalSkeletonTest, "Europe/Berlin", "en_US")

#include "test_talskeleton.moc"
