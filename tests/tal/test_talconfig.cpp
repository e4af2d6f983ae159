/*
 * Runs TalConfig, its groups and TalSharedConfig against real settings files in temporary folders.
 * A typical test puts known bytes on disk with writeFile(), opens a config, edits it through a
 * group, calls sync() and compares the whole file through readFile(). The value round trip goes
 * through writeTyped() and readTyped() instead, which pick the API overload from the type held by
 * a QVariant. Paths from freshPath() keep tests apart, while the cascade and shared-config tests
 * use plain names that resolve inside the standard config location. Expected warnings are
 * announced with ignoreMessage() ahead of the call that emits them.
 */
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "talconfig.h"
#include "talconfiggroup.h"
#include "talsharedconfig.h"
#include "testmain.h"

namespace {

// A file that cannot be opened gives an empty array, so a missing file and an empty one look the
// same. Comparisons here use non-empty text, which fails in both cases.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folder first, since the standard config location need not exist yet when
// cascade() writes there. The file is closed on return, so a config opened afterwards sees the
// complete text.
void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // QVERIFY returns from this helper only. The calling test runs on, with the failure already
    // recorded.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Writes a value of the variant's type through the typed API and reads it
// back through the same.
void writeTyped(TalConfigGroup &group, const QString &key, const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        group.writeEntry(key, value.toBool());
        break;
    case QMetaType::Int:
        group.writeEntry(key, value.toInt());
        break;
    case QMetaType::LongLong:
        group.writeEntry(key, value.toLongLong());
        break;
    case QMetaType::Double:
        group.writeEntry(key, value.toDouble());
        break;
    case QMetaType::QString:
        group.writeEntry(key, value.toString());
        break;
    case QMetaType::QStringList:
        group.writeEntry(key, value.toStringList());
        break;
    case QMetaType::QByteArray:
        group.writeEntry(key, value.toByteArray());
        break;
    case QMetaType::QColor:
        group.writeEntry(key, value.value<QColor>());
        break;
    case QMetaType::QFont:
        group.writeEntry(key, value.value<QFont>());
        break;
    case QMetaType::QDateTime:
        group.writeEntry(key, value.toDateTime());
        break;
    case QMetaType::QDate:
        group.writeEntry(key, value.toDate());
        break;
    default:
        // QList<int> gets its type id at run time, so it cannot be a case label. Whatever is
        // neither listed above nor a QList<int> is written as a QList<bool>, so a new row type
        // needs its own branch here and in readTyped().
        if (value.canConvert<QList<int>>() && value.metaType() == QMetaType::fromType<QList<int>>()) {
            group.writeEntry(key, value.value<QList<int>>());
        } else {
            group.writeEntry(key, value.value<QList<bool>>());
        }
    }
}

// Only the type of like matters, except for bool. Each default differs from the values in the rows
// of that type, so a key that was lost in the file shows up as a mismatch and cannot pass by
// accident.
QVariant readTyped(const TalConfigGroup &group, const QString &key, const QVariant &like)
{
    switch (like.metaType().id()) {
    case QMetaType::Bool:
        // For the row holding true the default is false, so a missing key fails the comparison.
        return group.readEntry(key, !like.toBool());
    case QMetaType::Int:
        return group.readEntry(key, -1);
    case QMetaType::LongLong:
        return group.readEntry(key, qint64(-1));
    case QMetaType::Double:
        return group.readEntry(key, -1.0);
    case QMetaType::QString:
        return group.readEntry(key, QStringLiteral("<absent>"));
    case QMetaType::QStringList:
        return group.readEntry(key, QStringList{QStringLiteral("<absent>")});
    case QMetaType::QByteArray:
        return group.readEntry(key, QByteArray("<absent>"));
    case QMetaType::QColor:
        // A valid default keeps the invalid-colour row honest: a missing key would come back
        // valid. It differs from the translucent row, QColor(1, 2, 3, 4), in alpha alone.
        return group.readEntry(key, QColor(1, 2, 3));
    case QMetaType::QFont:
        return group.readEntry(key, QFont());
    case QMetaType::QDateTime:
        return group.readEntry(key, QDateTime());
    case QMetaType::QDate:
        return group.readEntry(key, QDate());
    default:
        if (like.metaType() == QMetaType::fromType<QList<int>>()) {
            return QVariant::fromValue(group.readEntry(key, QList<int>{-1}));
        }
        return QVariant::fromValue(group.readEntry(key, QList<bool>{}));
    }
}

} // namespace

// Qt Test calls the private slots on one instance, and a slot ending in _data supplies the rows
// for its namesake. The members therefore carry over from one test, and one row, to the next.
class TalConfigTest : public QObject
{
    Q_OBJECT

private:
    // Removed with everything in it when the test object is destroyed.
    QTemporaryDir mDir;
    int mCounter = 0;

    // Returns a new name on each call, starting with file1rc, but creates no file. The round trip
    // relies on that: sync() has to create the file itself.
    QString freshPath() { return mDir.filePath(QStringLiteral("file%1rc").arg(++mCounter)); }

private Q_SLOTS:
    // The rows favour values whose text could be confused with the file's own syntax or could lose
    // precision on the way.
    void valuesRoundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        QFont font(QStringLiteral("DejaVu Sans"), 13);
        font.setBold(true);
        // Covers all 256 byte values, among them NUL, LF and CR, which a line-based text file
        // cannot hold raw without confusing its reader.
        QByteArray allBytes;
        for (int i = 0; i < 256; ++i) {
            allBytes.append(char(i));
        }
        QTest::newRow("bool") << QVariant(true);
        QTest::newRow("negative int") << QVariant(-42);
        // 2 to the power of 40 is 1099511627776, beyond 32 bits, so a detour through int would
        // change it.
        QTest::newRow("qint64") << QVariant(qint64(1) << 40);
        // 0.1 has no exact binary form, so the text must carry enough digits to lead back to the
        // same double.
        QTest::newRow("double") << QVariant(0.1);
        QTest::newRow("plain string") << QVariant(QStringLiteral("hello world"));
        // Outer blanks would be trimmed, the newline would end the entry, and a backslash followed
        // by b or s could be taken for an escape. Each of them has to be written in a form the
        // reader can undo.
        QTest::newRow("string with escapes")
            << QVariant(QStringLiteral("  two leading\nline two\t\\back\\slash = # ; [x] trailing  "));
        QTest::newRow("string \\, and \\\\,") << QVariant(QStringLiteral("a\\,b\\\\,c\\"));
        QTest::newRow("unicode string") << QVariant(QStringLiteral("Grüße, 日本"));
        QTest::newRow("empty string") << QVariant(QString(""));
        // U+FEFF doubles as the byte-order mark, which a UTF-8 decoder may drop at the start of
        // its input.
        QTest::newRow("string starting with U+FEFF") << QVariant(QString(QChar(0xFEFF)) + QStringLiteral("x"));
        // The item ending in a backslash stands right before a separator: left unescaped, it would
        // turn that comma into text and join two items. The empty item must keep its place as
        // well.
        QTest::newRow("string list") << QVariant(QStringList{QStringLiteral("a,b"), QStringLiteral("c\\"), QString(),
                                                             QStringLiteral(" d "), QStringLiteral("e\\,f")});
        QTest::newRow("string list item starting with U+FEFF")
            << QVariant(QStringList{QStringLiteral("a"), QString(QChar(0xFEFF)) + QStringLiteral("b")});
        // Must come back with no items, not as a list holding one empty string.
        QTest::newRow("empty string list") << QVariant(QStringList());
        QTest::newRow("every byte") << QVariant(allBytes);
        QTest::newRow("opaque colour") << QVariant(QColor(0x12, 0x34, 0x56));
        QTest::newRow("translucent colour") << QVariant(QColor(1, 2, 3, 4));
        QTest::newRow("invalid colour") << QVariant(QColor());
        QTest::newRow("font") << QVariant(font);
        // Berlin's clocks jumped from 2:00 to 3:00 that night, so 2:30 did not exist there.
        // Whatever moment QDateTime makes of it has to come back unchanged.
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2024, 3, 31), QTime(2, 30)));
        // Zone data gives Berlin local mean time for that age, 53 minutes and 28 seconds ahead of
        // UTC. An offset rounded to whole minutes would shift the value; textForm() shows that the
        // text carries no offset.
        QTest::newRow("date-time 1752") << QVariant(QDateTime(QDate(1752, 1, 1), QTime(7, 0)));
        QTest::newRow("date-time with milliseconds") << QVariant(QDateTime(QDate(2024, 5, 6), QTime(10, 11, 12, 345)));
        QTest::newRow("date") << QVariant(QDate(1999, 12, 31));
        QTest::newRow("int list") << QVariant::fromValue(QList<int>{3, -1, 0, 200});
        QTest::newRow("bool list") << QVariant::fromValue(QList<bool>{true, false, true});
    }

    void valuesRoundTrip()
    {
        QFETCH(QVariant, value);
        // The path is new for each row, so no row can read an entry left behind by an earlier one.
        const QString path = freshPath();
        {
            TalConfig config(path, TalConfig::SimpleConfig);
            TalConfigGroup group = config.group(QStringLiteral("Values"));
            writeTyped(group, QStringLiteral("the key"), value);
            QVERIFY(config.sync());
        }
        // The writing config is gone by now and this one starts from the path alone, so the value
        // has passed through the file's text.
        TalConfig reread(path, TalConfig::SimpleConfig);
        const QVariant back = readTyped(reread.group(QStringLiteral("Values")), QStringLiteral("the key"), value);
        if (value.metaType().id() == QMetaType::QColor) {
            // An invalid colour must come back invalid, not as black.
            QCOMPARE(back.value<QColor>().isValid(), value.value<QColor>().isValid());
            if (value.value<QColor>().isValid()) {
                // Compares the 8-bit channels with alpha included, so a translucent colour that
                // came back opaque would fail.
                QCOMPARE(back.value<QColor>().rgba(), value.value<QColor>().rgba());
            }
        } else if (value.metaType().id() == QMetaType::QDateTime) {
            QCOMPARE(back.toDateTime(), value.toDateTime());
            // QDateTime equality compares moments, so the same instant expressed in UTC would pass
            // the line above. This check insists on local time too.
            QCOMPARE(back.toDateTime().timeSpec(), Qt::LocalTime);
        } else {
            QCOMPARE(back, value);
        }
    }

    // Pins the exact bytes on disk. The round trip cannot do that: a reader and a writer that
    // changed together would still agree with each other while files saved earlier stopped being
    // readable.
    void textForm()
    {
        const QString path = freshPath();
        TalConfig config(path, TalConfig::SimpleConfig);
        // The slash is part of one group name and does not nest, which is why hasGroup("Theme") is
        // false at the end. Nesting comes from calling group() on a group.
        TalConfigGroup group = config.group(QStringLiteral("Theme/Month view"));
        group.writeEntry(QStringLiteral("Key With Blanks"), QStringLiteral(" lead"));
        group.writeEntry(QStringLiteral("list"), QStringList{QStringLiteral("a,b"), QStringLiteral("c")});
        group.writeEntry(QStringLiteral("colour"), QColor(255, 0, 0));
        group.writeEntry(QStringLiteral("no colour"), QColor());
        // The length is given because the data starts with NUL, which would otherwise end it at
        // once. The literal is split because "\x01A" in one piece would be read as the single byte
        // 0x1A.
        group.writeEntry(QStringLiteral("bytes"),
                         QByteArray("\x00\x01"
                                    "A",
                                    3));
        group.writeEntry(QStringLiteral("when"), QDateTime(QDate(1752, 1, 1), QTime(7, 0)));
        // An equals sign inside a key would end the key early when read back, so it is written as
        // \x3d.
        group.writeEntry(QStringLiteral("a=b"), 1);
        // Parent gets no entry of its own. The file then has no [Parent] header, only
        // [Parent][Child], yet groupList() and hasGroup() still report Parent.
        TalConfigGroup child = config.group(QStringLiteral("Parent")).group(QStringLiteral("Child"));
        child.writeEntry(QStringLiteral("flag"), true);
        QVERIFY(config.sync());
        QCOMPARE(readFile(path),
                 QByteArray("[Theme/Month view]\n"
                            "Key With Blanks=\\slead\n"
                            "list=a\\,b,c\n"
                            "colour=#ff0000\n"
                            "no colour=\n"
                            "bytes=\\x00\\x01A\n"
                            "when=1752-01-01T07:00:00\n"
                            "a\\x3db=1\n"
                            "\n"
                            "[Parent][Child]\n"
                            "flag=true\n"));
        QCOMPARE(config.groupList(), (QStringList{QStringLiteral("Theme/Month view"), QStringLiteral("Parent")}));
        QCOMPARE(config.group(QStringLiteral("Parent")).groupList(), QStringList{QStringLiteral("Child")});
        QVERIFY(config.hasGroup(QStringLiteral("Parent")));
        QVERIFY(!config.hasGroup(QStringLiteral("Theme")));
    }

    // Everything the writer does not know survives a change elsewhere:
    // host groups, comments, lines that do not parse, entries under a
    // header that does not parse, localised keys, repeated keys.
    void unknownContentSurvives()
    {
        const QString path = freshPath();
        const QByteArray original = "; leading comment\n"
                                    "[Host Group]\n"
                                    "HostKey=host value\n"
                                    "# a comment in a group\n"
                                    "this line has no equals sign\n"
                                    "Name[de]=Kalender\n"
                                    "Spaced   =   value\n"
                                    "\n"
                                    "[Broken header\n"
                                    "Lost=not lost\n"
                                    "\n"
                                    "[Library]\n"
                                    "Twice=first\n"
                                    "Changed=old\n"
                                    "Twice=second\n";
        writeFile(path, original);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(":5: not a key=value line")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(":9: group header does not parse")));
        TalConfig config(path, TalConfig::SimpleConfig);
        const TalConfigGroup host = config.group(QStringLiteral("Host Group"));
        QCOMPARE(host.readEntry(QStringLiteral("HostKey")), QStringLiteral("host value"));
        QCOMPARE(host.readEntry(QStringLiteral("Spaced")), QStringLiteral("value"));
        // The localised key Name[de] and the line that does not parse are kept in the file but not
        // offered as keys.
        QCOMPARE(host.keyList(), (QStringList{QStringLiteral("HostKey"), QStringLiteral("Spaced")}));
        // A header that does not parse still ends the group before it. Otherwise Lost would turn
        // up as a key of Host Group.
        QVERIFY(!host.hasKey(QStringLiteral("Lost")));
        TalConfigGroup library = config.group(QStringLiteral("Library"));
        // The last of several equal keys wins when reading.
        QCOMPARE(library.readEntry(QStringLiteral("Twice")), QStringLiteral("second"));

        library.writeEntry(QStringLiteral("Changed"), QStringLiteral("new"));
        library.writeEntry(QStringLiteral("Added"), 7);
        // sync() reads the file again to merge the changes into it, so the same two lines produce
        // their warnings a second time.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a key=value line")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("group header does not parse")));
        QVERIFY(config.sync());
        QByteArray expected = original;
        // A changed entry stays on its line and a new one goes to the end of its group. Both lines
        // of Twice remain, since neither was written to.
        expected.replace("Changed=old\nTwice=second\n", "Changed=new\nTwice=second\nAdded=7\n");
        QCOMPARE(readFile(path), expected);
    }

    // Lines keep their own ending through any number of saves, a CR of
    // their own before the CR LF included; the CRs are no part of a value.
    void lineEndingsSurviveSaves()
    {
        const QString path = freshPath();
        const QByteArray original = "[Host]\r\n"
                                    "Windows=one\r\n"
                                    "Doubled=two\r\r\n"
                                    "\r\r\n"
                                    "Plain=three\n";
        writeFile(path, original);
        // Each pass opens what the previous one saved, so an ending that gained or lost a CR per
        // save would show up as drift.
        for (int save = 1; save <= 3; ++save) {
            TalConfig config(path, TalConfig::SimpleConfig);
            const TalConfigGroup host = config.group(QStringLiteral("Host"));
            QCOMPARE(host.readEntry(QStringLiteral("Windows")), QStringLiteral("one"));
            QCOMPARE(host.readEntry(QStringLiteral("Doubled")), QStringLiteral("two"));
            QCOMPARE(host.readEntry(QStringLiteral("Plain")), QStringLiteral("three"));
            // The change goes into a separate group, leaving the host lines untouched. The first
            // pass appends the group with plain LF endings, and later passes only replace the
            // number.
            config.group(QStringLiteral("Library")).writeEntry(QStringLiteral("Saves"), save);
            QVERIFY(config.sync());
            QCOMPARE(readFile(path), original + "\n[Library]\nSaves=" + QByteArray::number(save) + "\n");
        }
    }

    // Both configs load the same file before either has saved. The second sync() must add its own
    // changes to what the first one wrote, not write back the state it loaded.
    void changesMergeWithTheFileOnSync()
    {
        const QString path = freshPath();
        writeFile(path, "[G]\nShared=0\n");
        TalConfig first(path, TalConfig::SimpleConfig);
        TalConfig second(path, TalConfig::SimpleConfig);
        first.group(QStringLiteral("G")).writeEntry(QStringLiteral("First"), 1);
        second.group(QStringLiteral("G")).writeEntry(QStringLiteral("Second"), 2);
        second.group(QStringLiteral("Other")).writeEntry(QStringLiteral("k"), QStringLiteral("v"));
        QVERIFY(first.sync());
        QVERIFY(second.sync());
        QCOMPARE(readFile(path), QByteArray("[G]\nShared=0\nFirst=1\nSecond=2\n\n[Other]\nk=v\n"));
        // Nothing changed: nothing is written.
        QVERIFY(!first.isDirty());
        // The file is changed from outside while first has nothing pending. Had sync() written out
        // what it holds in memory, First=1 would be back in the file.
        writeFile(path, "[G]\nShared=outside\n");
        QVERIFY(first.sync());
        QCOMPARE(readFile(path), QByteArray("[G]\nShared=outside\n"));
        // The outside value is looked up only after an explicit reparse, so this test leaves open
        // whether sync() alone would pick it up.
        first.reparseConfiguration();
        QCOMPARE(first.group(QStringLiteral("G")).readEntry(QStringLiteral("Shared")), QStringLiteral("outside"));
    }

    // The marker [$i] locks at three levels: after a key for that entry, after a group header for
    // the group and its subgroups, and alone at the top for the whole file. Changes to locked
    // parts are refused quietly.
    void locks()
    {
        const QString path = freshPath();
        const QByteArray text = "[Open]\n"
                                "Locked[$i]=fixed\n"
                                "Free=1\n"
                                "\n"
                                "[Closed][$i]\n"
                                "Any=2\n"
                                "\n"
                                "[Closed][Inner]\n"
                                "Deep=3\n";
        writeFile(path, text);
        TalConfig config(path, TalConfig::SimpleConfig);
        TalConfigGroup open = config.group(QStringLiteral("Open"));
        TalConfigGroup closed = config.group(QStringLiteral("Closed"));
        TalConfigGroup inner = closed.group(QStringLiteral("Inner"));
        QVERIFY(open.isEntryImmutable(QStringLiteral("Locked")));
        QVERIFY(!open.isEntryImmutable(QStringLiteral("Free")));
        QVERIFY(closed.isImmutable());
        // A locked group locks every key, even one it does not contain, so nothing can be added to
        // it.
        QVERIFY(closed.isEntryImmutable(QStringLiteral("NotThere")));
        // Inner's header carries no marker of its own; the lock comes down from Closed.
        QVERIFY(inner.isImmutable());
        // These five calls must all have no effect: changing and deleting a locked entry, changing
        // and adding one in a locked group, and deleting a subgroup of it.
        open.writeEntry(QStringLiteral("Locked"), QStringLiteral("changed"));
        open.deleteEntry(QStringLiteral("Locked"));
        closed.writeEntry(QStringLiteral("Any"), 9);
        closed.writeEntry(QStringLiteral("New"), 9);
        inner.deleteGroup();
        QCOMPARE(open.readEntry(QStringLiteral("Locked")), QStringLiteral("fixed"));
        QCOMPARE(closed.readEntry(QStringLiteral("Any"), 0), 2);
        QVERIFY(!closed.hasKey(QStringLiteral("New")));
        QCOMPARE(inner.readEntry(QStringLiteral("Deep"), 0), 3);
        // A refused change must not count as pending.
        QVERIFY(!config.isDirty());
        // Free shares its group with a locked entry but can still be changed, and saving it keeps
        // the [$i] markers in the file.
        open.writeEntry(QStringLiteral("Free"), 5);
        QVERIFY(config.sync());
        QByteArray expected = text;
        expected.replace("Free=1", "Free=5");
        QCOMPARE(readFile(path), expected);

        const QString lockedFile = freshPath();
        writeFile(lockedFile, "[$i]\n[G]\nk=v\n");
        TalConfig whole(lockedFile, TalConfig::SimpleConfig);
        QVERIFY(whole.isImmutable());
        whole.group(QStringLiteral("G")).writeEntry(QStringLiteral("k"), QStringLiteral("w"));
        QCOMPARE(whole.group(QStringLiteral("G")).readEntry(QStringLiteral("k")), QStringLiteral("v"));
    }

    // A file of the same name in a system folder lies beneath the user's:
    // its locked entries win, its other entries are defaults the user's file
    // overrides, and none of it is copied into the user's file.
    void cascade()
    {
        QTemporaryDir system;
        const QByteArray oldDirs = qgetenv("XDG_CONFIG_DIRS");
        // Set before the config is opened, so that its search through the system folders finds
        // this one.
        qputenv("XDG_CONFIG_DIRS", system.path().toLocal8Bit());
        const QString name = QStringLiteral("cascadetestrc");
        writeFile(system.filePath(name), "[G]\nAdmin[$i]=admin\nDefault=system\nOnlySystem=s\n");
        const QString userFile =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + name;
        writeFile(userFile, "[G]\nAdmin=user\nDefault=user\n");
        {
            // Opened by bare name and without SimpleConfig, which brings in the system layer.
            TalConfig config(name);
            TalConfigGroup group = config.group(QStringLiteral("G"));
            QCOMPARE(group.readEntry(QStringLiteral("Admin")), QStringLiteral("admin"));
            QVERIFY(group.isEntryImmutable(QStringLiteral("Admin")));
            QCOMPARE(group.readEntry(QStringLiteral("Default")), QStringLiteral("user"));
            QCOMPARE(group.readEntry(QStringLiteral("OnlySystem")), QStringLiteral("s"));
            group.writeEntry(QStringLiteral("Mine"), 1);
            QVERIFY(config.sync());
            // System values must still be readable after saving, although the file just written
            // does not contain them.
            QCOMPARE(group.readEntry(QStringLiteral("OnlySystem")), QStringLiteral("s"));
        }
        // Admin=user stays in the file even though the locked system value hides it, and
        // OnlySystem is not copied in.
        QCOMPARE(readFile(userFile), QByteArray("[G]\nAdmin=user\nDefault=user\nMine=1\n"));
        // The system folder is still in place here, so it is SimpleConfig alone that leaves it out
        // and lets the user's Admin show.
        TalConfig simple(name, TalConfig::SimpleConfig);
        QCOMPARE(simple.group(QStringLiteral("G")).readEntry(QStringLiteral("Admin")), QStringLiteral("user"));
        qputenv("XDG_CONFIG_DIRS", oldDirs);
    }

    // Rows whose expected value equals the default are the ones that must fall back with a
    // warning. A row whose text parses therefore needs a default different from its result, such
    // as 5 against 12.
    void unparsableValuesReadAsDefault_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QVariant>("defaultValue");
        QTest::addColumn<QVariant>("expected");
        // The whole text has to be a number; the leading 12 is not taken on its own.
        QTest::newRow("int") << QByteArray("v=12abc") << QVariant(5) << QVariant(5);
        QTest::newRow("int with blanks") << QByteArray("v= 12 ") << QVariant(5) << QVariant(12);
        QTest::newRow("bool") << QByteArray("v=maybe") << QVariant(true) << QVariant(true);
        QTest::newRow("bool yes") << QByteArray("v=Yes") << QVariant(false) << QVariant(true);
        QTest::newRow("colour") << QByteArray("v=#12345") << QVariant(QColor(Qt::blue)) << QVariant(QColor(Qt::blue));
        // QColor itself knows this name, but it is not accepted as a stored colour.
        QTest::newRow("colour name") << QByteArray("v=red") << QVariant(QColor(Qt::blue)) << QVariant(QColor(Qt::blue));
        QTest::newRow("colour triple") << QByteArray("v=1,2,3") << QVariant(QColor(Qt::blue))
                                       << QVariant(QColor(1, 2, 3));
        // An empty value is the stored form of an invalid colour, so it counts as parsed: no
        // fallback to blue and no warning.
        QTest::newRow("empty colour") << QByteArray("v=") << QVariant(QColor(Qt::blue)) << QVariant(QColor());
        QTest::newRow("date-time") << QByteArray("v=yesterday") << QVariant(QDateTime(QDate(2000, 1, 1), QTime(1, 0)))
                                   << QVariant(QDateTime(QDate(2000, 1, 1), QTime(1, 0)));
        // One bad item rejects the entire list, giving {9} and not {1, 3}.
        QTest::newRow("int list") << QByteArray("v=1,x,3") << QVariant::fromValue(QList<int>{9})
                                  << QVariant::fromValue(QList<int>{9});
    }

    void unparsableValuesReadAsDefault()
    {
        QFETCH(QByteArray, line);
        QFETCH(QVariant, defaultValue);
        QFETCH(QVariant, expected);
        const QString path = freshPath();
        writeFile(path, "[G]\n" + line + "\n");
        TalConfig config(path, TalConfig::SimpleConfig);
        // Announced after opening and before reading, because the warning comes from readEntry(),
        // where the wanted type is first known.
        if (expected == defaultValue) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("does not parse as its type")));
        }
        const TalConfigGroup group = config.group(QStringLiteral("G"));
        QVariant value;
        if (defaultValue.metaType().id() == QMetaType::Int) {
            value = group.readEntry(QStringLiteral("v"), defaultValue.toInt());
        } else if (defaultValue.metaType().id() == QMetaType::Bool) {
            value = group.readEntry(QStringLiteral("v"), defaultValue.toBool());
        } else if (defaultValue.metaType().id() == QMetaType::QColor) {
            value = group.readEntry(QStringLiteral("v"), defaultValue.value<QColor>());
        } else if (defaultValue.metaType().id() == QMetaType::QDateTime) {
            value = group.readEntry(QStringLiteral("v"), defaultValue.toDateTime());
        } else {
            // The remaining rows are taken to be int lists, so a default of another type needs a
            // branch of its own.
            value = QVariant::fromValue(group.readEntry(QStringLiteral("v"), defaultValue.value<QList<int>>()));
        }
        QCOMPARE(value, expected);
    }

    // Strings as the file holds them: broken UTF-8 becomes replacement
    // characters, nothing is dropped.
    void stringsFromFileText_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("expected");
        const QString bad(QChar::ReplacementCharacter);
        // 0xE7 opens a three-byte UTF-8 sequence, but the value ends there, so one replacement
        // character stands for it.
        QTest::newRow("sequence cut at the end") << QByteArray("v=ab\xe7") << QStringList{QStringLiteral("ab") + bad};
        QTest::newRow("only a lead byte") << QByteArray("v=\xe7") << QStringList{bad};
        // The comma after the cut sequence must still separate items and not be swallowed as one
        // of the missing bytes.
        QTest::newRow("list item cut") << QByteArray("v=\xe7,x") << QStringList{bad, QStringLiteral("x")};
        QTest::newRow("byte-order mark kept")
            << QByteArray("v=\xef\xbb\xbfx") << QStringList{QStringLiteral("\uFEFFx")};
    }

    void stringsFromFileText()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, expected);
        const QString path = freshPath();
        writeFile(path, "[G]\n" + line + "\n");
        TalConfig config(path, TalConfig::SimpleConfig);
        const TalConfigGroup group = config.group(QStringLiteral("G"));
        QCOMPARE(group.readEntry(QStringLiteral("v"), QStringList()), expected);
        // Single-item rows are read as a plain string too, so that both ways of decoding have to
        // agree.
        if (expected.size() == 1) {
            QCOMPARE(group.readEntry(QStringLiteral("v"), QString()), expected.first());
        }
    }

    void deleting()
    {
        const QString path = freshPath();
        writeFile(path,
                  "[Keep]\nk=1\n\n[Gone]\na=1\n# note\n\n[Gone][Sub]\nb=2\n\n[Gone][Locked][$i]\nc=3\n"
                  "\n[Entries]\nx=1\ny[$i]=2\nz=3\n");
        TalConfig config(path, TalConfig::SimpleConfig);
        // Removes Gone's entries, the comment among them and the subgroup Sub. The locked subgroup
        // stays.
        config.deleteGroup(QStringLiteral("Gone"));
        TalConfigGroup entries = config.group(QStringLiteral("Entries"));
        entries.deleteEntry(QStringLiteral("x"));
        entries.deleteEntry(QStringLiteral("y"));
        // Gone is still listed because its locked subgroup remains, although its own header and
        // entries are gone.
        QCOMPARE(config.groupList(),
                 (QStringList{QStringLiteral("Keep"), QStringLiteral("Gone"), QStringLiteral("Entries")}));
        QCOMPARE(config.group(QStringLiteral("Gone")).groupList(), QStringList{QStringLiteral("Locked")});
        QCOMPARE(entries.keyList(), (QStringList{QStringLiteral("y"), QStringLiteral("z")}));
        QVERIFY(config.sync());
        QCOMPARE(readFile(path), QByteArray("[Keep]\nk=1\n\n[Gone][Locked][$i]\nc=3\n\n[Entries]\ny[$i]=2\nz=3\n"));
    }

    void sharedConfigIsOnePerFile()
    {
        TalSharedConfig::Ptr a = TalSharedConfig::openConfig(QStringLiteral("sharedtestrc"));
        TalSharedConfig::Ptr b = TalSharedConfig::openConfig(QStringLiteral("sharedtestrc"));
        QCOMPARE(a.data(), b.data());
        QVERIFY(TalSharedConfig::openConfig(QStringLiteral("othertestrc")).data() != a.data());
        QCOMPARE(a->filePath(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                     + QStringLiteral("/sharedtestrc"));
        // Without a name, the file is called after the application with rc appended.
        // ORVANE_TEST_MAIN sets the application name to the class name, so renaming the class
        // changes the expected text.
        QCOMPARE(TalSharedConfig::openConfig()->name(), QStringLiteral("TalConfigTestrc"));

        // A group keeps its shared file alive.
        TalConfigGroup group = a->group(QStringLiteral("G"));
        group.writeEntry(QStringLiteral("k"), 1);
        a.reset();
        b.reset();
        QCOMPARE(group.readEntry(QStringLiteral("k"), 0), 1);
        // The test has not called sync(), so this 1 comes from the instance that the group still
        // holds, which openConfig() has to find again.
        QCOMPARE(TalSharedConfig::openConfig(QStringLiteral("sharedtestrc"))
                     ->group(QStringLiteral("G"))
                     .readEntry(QStringLiteral("k"), 0),
                 1);
    }

    // When the file cannot be read first or cannot be written, nothing is
    // overwritten and the changes wait for the next sync.
    void failedSyncKeepsChanges()
    {
        // An ordinary file stands where a folder is needed, so creating filerc beneath it fails
        // even for a user whom permissions do not stop.
        const QString blocked = mDir.filePath(QStringLiteral("notafolder"));
        writeFile(blocked, "x");
        TalConfig unwritable(blocked + QStringLiteral("/filerc"), TalConfig::SimpleConfig);
        unwritable.group(QStringLiteral("G")).writeEntry(QStringLiteral("k"), 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot write settings file")));
        QVERIFY(!unwritable.sync());
        QVERIFY(unwritable.isDirty());

        // A folder at the settings path exists but cannot be read as a file, unlike a missing
        // file, which is simply a fresh start.
        const QString folder = mDir.filePath(QStringLiteral("folderrc"));
        QDir().mkpath(folder);
        // The first read happens in the constructor and another in sync(), so the same warning is
        // announced twice, each time before its own call.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot read settings file")));
        TalConfig unreadable(folder, TalConfig::SimpleConfig);
        unreadable.group(QStringLiteral("G")).writeEntry(QStringLiteral("k"), 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot read settings file")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read first")));
        QVERIFY(!unreadable.sync());
        // The folder must still be there: saving over something that could not be read first might
        // destroy its content.
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(unreadable.group(QStringLiteral("G")).readEntry(QStringLiteral("k"), 0), 1);
    }
};

// The date-time rows depend on Berlin's zone, above all the hour skipped in March.
ORVANE_TEST_MAIN(TalConfigTest, "Europe/Berlin", "en_US")

#include "test_talconfig.moc"
