/*
 * Checks how Prefs settles a setting between the library's own orvanerc and an optional host
 * skeleton, how it limits, assigns and saves values, and, at the end, a few free colour and date
 * helpers. The host cases are table driven: a row names a getter, accessor() turns it into get and
 * set functions, and HostSkeleton supplies the competing item. Tests share two files on disk,
 * orvanerc and hostrc, which init() removes before each run. Tests that need stored values write
 * the file first, then build a Prefs and call readConfig(); what was saved is checked by opening
 * the file again.
 */
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>

#include <functional>
#include <memory>

#include "prefs.h"
#include "talconfig.h"
#include "talconfiggroup.h"
#include "talconfigskeleton.h"
#include "testmain.h"
#include "viewhelpers.h"

using Orvane::Prefs;

namespace {

// Seeding, removing and checking a file all go through this path, so they have to agree with the
// place Prefs itself uses for a bare file name.
QString configPath(const QString &name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + name;
}

// Replaces the whole file, so a test states its full starting content in one call. The text is on
// disk once the QFile goes out of scope at the end, before the caller builds its Prefs. A failed
// QVERIFY marks the test as failed but returns from this helper only.
void writeConfigFile(const QString &name, const QByteArray &text)
{
    // Opening a QFile for writing does not create missing directories, and the config directory
    // may not exist on a fresh test account.
    QDir().mkpath(QFileInfo(configPath(name)).absolutePath());
    QFile f(configPath(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// What the library's file says now.
QVariant storedSeed()
{
    // Opened anew on each call, so the answer comes from the file and not from values a Prefs
    // object still holds; call writeConfig() first.
    TalConfig file(configPath(QStringLiteral("orvanerc")), TalConfig::SimpleConfig);
    const TalConfigGroup group = file.group(QStringLiteral("Internal Settings"));
    // An absent key gives an invalid QVariant, which lets a test tell "never written" from any
    // stored number. The -1 also fixes the entry's type as int, to compare with QVariant(int).
    return group.hasKey(QStringLiteral("DefaultResourceColorSeed"))
        ? QVariant(group.readEntry(QStringLiteral("DefaultResourceColorSeed"), -1))
        : QVariant();
}

// One accessor pair of Prefs, reached through variants so that one table
// covers every type.
struct Accessor {
    // Name of the skeleton item behind the getter. It is not always the getter's name with a
    // capital: colorAgendaBusyDays reads ColorBusyDaysEnabled.
    QString itemName;
    // Empty when accessor() did not know the getter, so test it before calling.
    std::function<QVariant(Prefs &)> get;
    std::function<void(Prefs &, const QVariant &)> set;
};

// Looks a getter up by name. An unknown name gives a default Accessor with empty functions rather
// than an error, which hostPrecedence() catches with its check of access.get.
Accessor accessor(const QString &getter)
{
    // Built once, at the first call. The month grid's work hours colour is written through an
    // overload that bears the getter's own name, so its set function looks like a read but passes
    // a value.
    static const QHash<QString, Accessor> accessors = {
        {QStringLiteral("hourSize"),
         {QStringLiteral("HourSize"), [](Prefs &p) { return QVariant(p.hourSize()); },
          [](Prefs &p, const QVariant &v) { p.setHourSize(v.toInt()); }}},
        {QStringLiteral("brindleEnabled"),
         {QStringLiteral("BrindleEnabled"), [](Prefs &p) { return QVariant(p.brindleEnabled()); },
          [](Prefs &p, const QVariant &v) { p.setBrindleEnabled(v.toBool()); }}},
        {QStringLiteral("agendaGridBackgroundColor"),
         {QStringLiteral("AgendaGridBackgroundColor"), [](Prefs &p) { return QVariant(p.agendaGridBackgroundColor()); },
          [](Prefs &p, const QVariant &v) { p.setAgendaGridBackgroundColor(v.value<QColor>()); }}},
        {QStringLiteral("agendaViewFont"),
         {QStringLiteral("AgendaViewFont"), [](Prefs &p) { return QVariant(p.agendaViewFont()); },
          [](Prefs &p, const QVariant &v) { p.setAgendaViewFont(v.value<QFont>()); }}},
        {QStringLiteral("dayBegins"),
         {QStringLiteral("DayBegins"), [](Prefs &p) { return QVariant(p.dayBegins()); },
          [](Prefs &p, const QVariant &v) { p.setDayBegins(v.toDateTime()); }}},
        {QStringLiteral("monthViewColors"),
         {QStringLiteral("MonthViewColors"), [](Prefs &p) { return QVariant(p.monthViewColors()); },
          [](Prefs &p, const QVariant &v) { p.setMonthViewColors(v.toInt()); }}},
        {QStringLiteral("monthGridWorkHoursBackgroundColor"),
         {QStringLiteral("MonthGridWorkHoursBackgroundColor"),
          [](Prefs &p) { return QVariant(p.monthGridWorkHoursBackgroundColor()); },
          [](Prefs &p, const QVariant &v) { p.monthGridWorkHoursBackgroundColor(v.value<QColor>()); }}},
        {QStringLiteral("viewBgBusyColor"),
         {QStringLiteral("ViewBgBusyColor"), [](Prefs &p) { return QVariant(p.viewBgBusyColor()); },
          [](Prefs &p, const QVariant &v) { p.setViewBgBusyColor(v.value<QColor>()); }}},
        {QStringLiteral("colorAgendaBusyDays"),
         {QStringLiteral("ColorBusyDaysEnabled"), [](Prefs &p) { return QVariant(p.colorAgendaBusyDays()); },
          [](Prefs &p, const QVariant &v) { p.setColorAgendaBusyDays(v.toBool()); }}},
        {QStringLiteral("flatListTodo"),
         {QStringLiteral("FlatListTodo"), [](Prefs &p) { return QVariant(p.flatListTodo()); },
          [](Prefs &p, const QVariant &v) { p.setFlatListTodo(v.toBool()); }}},
    };
    return accessors.value(getter);
}

// A host skeleton with one item: of the accessor's type ("same"), an
// enumeration ("enum"), a string item of the same name ("wrong"), or none.
class HostSkeleton : public TalConfigSkeleton
{
public:
    // Builds the item in group "Host" under the name Prefs will look for. A kind other than the
    // three tested here, such as "none", adds no item and leaves an empty host.
    HostSkeleton(const QString &kind, const QString &name, const QVariant &value)
        : TalConfigSkeleton(QStringLiteral("hostrc"))
    {
        setCurrentGroup(QStringLiteral("Host"));
        if (kind == QLatin1String("wrong")) {
            addItemString(name, mString, QStringLiteral("host text"));
        } else if (kind == QLatin1String("enum")) {
            // The enumeration stores its choice as an index in mInt, so a value of 2 stands for
            // the third choice, "C". It is the case of an item that is not a plain integer item
            // but still holds a number.
            addItem(new ItemEnum(currentGroup(), name, mInt,
                                 {{QStringLiteral("A")}, {QStringLiteral("B")}, {QStringLiteral("C")}}, value.toInt()),
                    name);
        } else if (kind == QLatin1String("same")) {
            // The item type follows the type held by the variant. A type without a case adds
            // nothing, so a row with a new type needs a case and a member here too.
            switch (value.metaType().id()) {
            case QMetaType::Int:
                addItemInt(name, mInt, value.toInt());
                break;
            case QMetaType::Bool:
                addItemBool(name, mBool, value.toBool());
                break;
            case QMetaType::QColor:
                addItemColor(name, mColor, value.value<QColor>());
                break;
            case QMetaType::QFont:
                addItemFont(name, mFont, value.value<QFont>());
                break;
            case QMetaType::QDateTime:
                addItemDateTime(name, mDateTime, value.toDateTime());
                break;
            }
        }
        // Puts the defaults passed above into the members, so the host shows its value without
        // hostrc being read.
        setDefaults();
    }

    // Gives an invalid QVariant when there is no such item, the same value hostPrecedence()
    // expects of a host of kind "none".
    QVariant value(const QString &name) const
    {
        TalConfigSkeletonItem *item = findItem(name);
        return item ? item->property() : QVariant();
    }

    // Storage the items refer to; at most one of these members is in use in a given host, chosen
    // by the constructor. They have to live as long as the items do.
    QString mString;
    qint32 mInt = 0;
    bool mBool = false;
    QColor mColor;
    QFont mFont;
    QDateTime mDateTime;
};

} // namespace

class PrefsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row, so no case sees a file left by the one
    // before. Removing a file that is not there does no harm.
    void init()
    {
        QFile::remove(configPath(QStringLiteral("orvanerc")));
        QFile::remove(configPath(QStringLiteral("hostrc")));
    }

    // For each accessor: the host's item of the same name and type wins for
    // reading and (but for the library-only setters) writing; one of another
    // type is reported and changes nothing; without one the library's value
    // is used.
    void hostPrecedence_data()
    {
        QTest::addColumn<QString>("getter");
        QTest::addColumn<QString>("hostKind");
        QTest::addColumn<QVariant>("hostValue");
        QTest::addColumn<QVariant>("newValue");
        // False for setters that go to the library even when the host has a matching item.
        QTest::addColumn<bool>("setterWritesHost");
        QFont hostFont(QStringLiteral("DejaVu Serif"), 21);
        QFont newFont(QStringLiteral("DejaVu Sans Mono"), 9);
        const QDateTime hostTime(QDate(1752, 1, 1), QTime(5, 30));
        const QDateTime newTime(QDate(1752, 1, 1), QTime(9, 15));
        struct Pair {
            const char *getter;
            QVariant host;
            QVariant next;
            bool writesHost;
        };
        // Each host value has to differ from the library's default, or hostPrecedence() stops at
        // its own check. For a boolean that leaves one choice: false for brindleEnabled, true for
        // colorAgendaBusyDays.
        const Pair pairs[] = {
            {"hourSize", QVariant(20), QVariant(12), true},
            {"brindleEnabled", QVariant(false), QVariant(true), true},
            {"agendaGridBackgroundColor", QVariant(QColor(Qt::darkRed)), QVariant(QColor(Qt::cyan)), true},
            {"agendaViewFont", QVariant(hostFont), QVariant(newFont), true},
            {"dayBegins", QVariant(hostTime), QVariant(newTime), true},
            {"monthViewColors", QVariant(2), QVariant(3), true},
            {"monthGridWorkHoursBackgroundColor", QVariant(QColor(Qt::darkBlue)), QVariant(QColor(Qt::yellow)), true},
            {"viewBgBusyColor", QVariant(QColor(Qt::darkGreen)), QVariant(QColor(Qt::magenta)), false},
            {"colorAgendaBusyDays", QVariant(true), QVariant(true), false},
        };
        // Nine pairs times three kinds give 27 rows; the two special cases follow below.
        for (const Pair &pair : pairs) {
            for (const char *kind : {"same", "wrong", "none"}) {
                QTest::addRow("%s, host item %s", pair.getter, kind)
                    << QString::fromLatin1(pair.getter) << QString::fromLatin1(kind) << pair.host << pair.next
                    << pair.writesHost;
            }
        }
        // An enumeration in the host counts as a match for an integer accessor: 2 is read from it
        // and 1 is written to it.
        QTest::addRow("monthViewColors, host enumeration")
            << QStringLiteral("monthViewColors") << QStringLiteral("enum") << QVariant(2) << QVariant(1) << true;
        // "ignored" builds the same matching host item as "same" but expects the library's value
        // throughout, since flatListTodo does not ask the host.
        QTest::addRow("flatListTodo ignores the host")
            << QStringLiteral("flatListTodo") << QStringLiteral("ignored") << QVariant(true) << QVariant(true) << false;
    }

    // Follows one accessor through a read, a write and the loss of the host. The expected values
    // are worked out from the kind of host item and from setterWritesHost.
    void hostPrecedence()
    {
        QFETCH(QString, getter);
        QFETCH(QString, hostKind);
        QFETCH(QVariant, hostValue);
        QFETCH(QVariant, newValue);
        QFETCH(bool, setterWritesHost);
        const Accessor access = accessor(getter);
        // Calling an empty std::function would throw; this stops at a misspelt getter instead.
        QVERIFY(access.get);

        // Without a host and without readConfig() this Prefs shows the built-in default.
        Prefs reference;
        const QVariant libraryDefault = access.get(reference);
        // If both values were equal, the read below could not tell whose value came back. Rows of
        // kind "ignored" are let through.
        QVERIFY(libraryDefault != hostValue || hostKind == QLatin1String("ignored"));

        const QString kind = hostKind == QLatin1String("ignored") ? QStringLiteral("same") : hostKind;
        // Deleted by hand further down while prefs is still alive. The QPointer turns null at that
        // moment.
        QPointer<HostSkeleton> host = new HostSkeleton(kind, access.itemName, hostValue);
        Prefs prefs(host);
        const bool hostWins = kind == QLatin1String("same") || kind == QLatin1String("enum");
        const bool libraryOnly = hostKind == QLatin1String("ignored");
        const bool wrong = kind == QLatin1String("wrong");
        // The type name the message is expected to contain, taken from the accessor's value and
        // not from the string item the host really holds.
        const char *typeText = hostValue.metaType().id() == QMetaType::Bool ? "Bool"
            : hostValue.metaType().id() == QMetaType::Int                   ? "Int"
            : hostValue.metaType().id() == QMetaType::QColor                ? "Color"
            : hostValue.metaType().id() == QMetaType::QFont                 ? "Font"
                                                                            : "DateTime";
        const QRegularExpression critical(QStringLiteral("Application config item \"%1\" is not of type %2")
                                              .arg(access.itemName, QLatin1String(typeText)));

        // Has to stand before the read that logs. Each call covers one message, and the test fails
        // if that message does not come.
        if (wrong) {
            QTest::ignoreMessage(QtCriticalMsg, critical);
        }
        QCOMPARE(access.get(prefs), hostWins && !libraryOnly ? hostValue : libraryDefault);

        // A library-only setter is not expected to report the host's item, so waiting for a second
        // message there would fail the row.
        if (wrong && setterWritesHost) {
            QTest::ignoreMessage(QtCriticalMsg, critical);
        }
        access.set(prefs, newValue);
        const QVariant hostAfter = host->value(access.itemName);
        // With no host item this stays invalid. An item of the wrong type must keep its text, and
        // a matching item changes only if the setter writes to the host.
        QVariant expectedHost = hostWins ? hostValue : QVariant();
        if (wrong) {
            expectedHost = QVariant(QStringLiteral("host text"));
        } else if (hostWins && setterWritesHost) {
            expectedHost = newValue;
        }
        QCOMPARE(hostAfter, expectedHost);

        // With the host gone, what the library holds shows.
        delete host;
        QVERIFY(!host);
        // The setters that write the library only do so whatever the host has.
        const bool libraryWritten = libraryOnly || !setterWritesHost || (!hostWins && !wrong);
        // For hourSize with a matching host item, 12 went into the host, so the default 10 shows
        // again once the host is gone; with no host item the library took the 12. A host item of
        // the wrong type blocks the write altogether, and the default stays.
        QCOMPARE(access.get(prefs), libraryWritten ? newValue : libraryDefault);
    }

    // The constructor leaves the file alone: the default 10 holds although the file says 20, until
    // readConfig() is called.
    void nothingIsReadUntilReadConfig()
    {
        writeConfigFile(QStringLiteral("orvanerc"), "[Agenda View]\nHour Size=20\n");
        Prefs prefs;
        QCOMPARE(prefs.hourSize(), 10);
        prefs.readConfig();
        QCOMPARE(prefs.hourSize(), 20);
    }

    // Values out of range are moved to the nearest limit, not refused: 31 becomes 30 and 0 becomes
    // 4.
    void limitsHoldWhenSet()
    {
        Prefs prefs;
        prefs.setHourSize(12);
        QCOMPARE(prefs.hourSize(), 12);
        prefs.setHourSize(31);
        QCOMPARE(prefs.hourSize(), 30);
        prefs.setHourSize(0);
        QCOMPARE(prefs.hourSize(), 4);
    }

    // The [$i] mark locks an entry against change. Setting a locked list is silently ignored, even
    // when the locked value is an empty list; the list for the top carries no mark and takes the
    // new value.
    void lockedPluginListsStay()
    {
        writeConfigFile(QStringLiteral("orvanerc"),
                        "[Daybrook Plugins]\nSelectedPlugins[$i]=holidays,pictures\n\n"
                        "[Internal Settings]\nDecorations At Agenda View Bottom[$i]=\n");
        Prefs prefs;
        prefs.readConfig();
        prefs.setSelectedPlugins({QStringLiteral("other")});
        QCOMPARE(prefs.selectedPlugins(), (QStringList{QStringLiteral("holidays"), QStringLiteral("pictures")}));
        prefs.setDecorationsAtAgendaViewBottom({QStringLiteral("x")});
        QVERIFY(prefs.decorationsAtAgendaViewBottom().isEmpty());
        prefs.setDecorationsAtAgendaViewTop({QStringLiteral("x")});
        QCOMPARE(prefs.decorationsAtAgendaViewTop(), QStringList{QStringLiteral("x")});
    }

    // Default seed 0: a random colour first, then the five list colours in
    // order, then random colours again; each assignment advances the seed.
    void defaultColourSequence()
    {
        Prefs prefs;
        const QStringList list{"#c1d4e7", "#d0e7c1", "#e3e7c1", "#e7c1e6", "#a1b1c1"};
        // Seven calendars go one past each end of the five list colours. Seed 0 gives a random
        // colour, seeds 1 to 5 give list entries 0 to 4, and seed 6 is random again. Random
        // colours can only be checked for being valid and opaque.
        for (int i = 0; i < 7; ++i) {
            const QString calendar = QString::number(100 + i);
            const QColor colour = prefs.resourceColor(calendar);
            QVERIFY(colour.isValid());
            QCOMPARE(colour.alpha(), 255);
            if (i >= 1 && i <= 5) {
                QCOMPARE(colour, QColor::fromString(list.at(i - 1)));
            }
            // Assigned once: asking again gives the same colour and does not advance.
            QCOMPARE(prefs.resourceColor(calendar), colour);
            QCOMPARE(prefs.resourceColorKnown(calendar), colour);
            prefs.writeConfig();
            // The calendar was asked for three times in this round, yet the stored seed moved by
            // one.
            QCOMPARE(storedSeed(), QVariant(i + 1));
        }
    }

    // With assignment switched off an unknown calendar gets an invalid colour, and the seed is
    // left untouched, so writeConfig() puts no key for it in the file.
    void noDefaultColours()
    {
        writeConfigFile(QStringLiteral("orvanerc"), "[Internal Settings]\nAssignDefaultResourceColors=false\n");
        Prefs prefs;
        prefs.readConfig();
        QVERIFY(!prefs.resourceColor(QStringLiteral("5")).isValid());
        prefs.writeConfig();
        QCOMPARE(storedSeed(), QVariant());
    }

    // An entry that is no colour gives no colour this time, the counter still
    // advances, and the next request assigns again.
    void unparsableListEntry()
    {
        // Seed 1 points at the first entry, "nope", and seed 2 at "#00ff00". Two requests
        // therefore end at seed 3, and the failed one is not remembered for calendar 8.
        writeConfigFile(QStringLiteral("orvanerc"),
                        "[Internal Settings]\nDefaultResourceColorSeed=1\nDefaultResourceColors=nope,#00ff00\n");
        Prefs prefs;
        prefs.readConfig();
        QVERIFY(!prefs.resourceColor(QStringLiteral("8")).isValid());
        QCOMPARE(prefs.resourceColor(QStringLiteral("8")), QColor(0, 255, 0));
        prefs.writeConfig();
        QCOMPARE(storedSeed(), QVariant(3));
    }

    // The seed is the largest 32-bit signed number. It lies past the list, so a random colour is
    // given, and it stays where it is because one more would overflow.
    void corruptSeedAtTheTop()
    {
        writeConfigFile(QStringLiteral("orvanerc"), "[Internal Settings]\nDefaultResourceColorSeed=2147483647\n");
        Prefs prefs;
        prefs.readConfig();
        QVERIFY(prefs.resourceColor(QStringLiteral("8")).isValid());
        prefs.writeConfig();
        QCOMPARE(storedSeed(), QVariant(2147483647));
    }

    // An empty calendar id gets no colour, and a colour set by hand is returned as set. Neither
    // uses up a seed: 43 is still served at seed 0 and 44 at seed 1.
    void cachedColours()
    {
        Prefs prefs;
        QVERIFY(!prefs.resourceColorKnown(QStringLiteral("42")).isValid());
        QVERIFY(!prefs.resourceColor(QString()).isValid());
        prefs.setResourceColor(QStringLiteral("42"), QColor(Qt::red));
        QCOMPARE(prefs.resourceColor(QStringLiteral("42")), QColor(Qt::red));
        // resourceColorKnown cached nothing: the first assignment still gets
        // the random colour and the second the first list entry.
        prefs.resourceColor(QStringLiteral("43"));
        QCOMPARE(prefs.resourceColor(QStringLiteral("44")), QColor::fromString(QStringLiteral("#c1d4e7")));
    }

    // A seed item in the host replaces the library's. Seed 2 picks the second list colour, the
    // host's variable goes to 3, and the library's file gets no seed at all.
    void hostSeedAdvancesInTheHost()
    {
        auto host = std::make_unique<TalConfigSkeleton>(QStringLiteral("hostrc"));
        qint32 seed = 0;
        host->addItemInt(QStringLiteral("DefaultResourceColorSeed"), seed, 2);
        host->setDefaults();
        Prefs prefs(host.get());
        QCOMPARE(prefs.resourceColor(QStringLiteral("1")), QColor::fromString(QStringLiteral("#d0e7c1")));
        QCOMPARE(seed, 3);
        prefs.writeConfig();
        QCOMPARE(storedSeed(), QVariant());
    }

    // A zone stored in the file has no effect on timeZone(). The id expected here is the one
    // handed to ORVANE_TEST_MAIN at the end, so the two have to change together.
    void timeZoneIsTheSystemZone()
    {
        writeConfigFile(QStringLiteral("orvanerc"), "[Time & Date]\nTimeZoneId=Asia/Tokyo\n");
        Prefs prefs;
        prefs.readConfig();
        QCOMPARE(prefs.timeZone(), QTimeZone::systemTimeZone());
        QCOMPARE(prefs.timeZone().id(), QByteArray("Europe/Berlin"));
    }

    // config() names the host's file when there is a host. fontItem() gives null for an unknown
    // name and for an item that is not a font.
    void configAndFontItem()
    {
        Prefs library;
        QCOMPARE(library.config()->name(), QStringLiteral("orvanerc"));
        QVERIFY(library.fontItem(QStringLiteral("AgendaViewFont")));
        QVERIFY(!library.fontItem(QStringLiteral("HourSize")));
        QVERIFY(!library.fontItem(QStringLiteral("NoSuchItem")));

        TalConfigSkeleton host(QStringLiteral("hostrc"));
        QFont font;
        QString text;
        host.addItemFont(QStringLiteral("AgendaViewFont"), font);
        host.addItemString(QStringLiteral("MonthViewFont"), text);
        Prefs prefs(&host);
        QCOMPARE(prefs.config()->name(), QStringLiteral("hostrc"));
        QCOMPARE(prefs.fontItem(QStringLiteral("AgendaViewFont")), host.findItem(QStringLiteral("AgendaViewFont")));
        // The host's string item of this name hides the library's font item instead of falling
        // back to it; a name the host lacks, as in the next line, does fall back.
        QVERIFY(!prefs.fontItem(QStringLiteral("MonthViewFont")));
        QVERIFY(prefs.fontItem(QStringLiteral("AgendaTimeLabelsFont")));
    }

    // The settings outside the schema reach the file and come back; the host
    // skeleton is read and written with the library's.
    void readAndWrite()
    {
        TalConfigSkeleton host(QStringLiteral("hostrc"));
        host.setCurrentGroup(QStringLiteral("Host"));
        qint32 hourSize = 0;
        // The last argument is the key used in the file, "Hour Size", which differs from the item
        // name that Prefs looks up.
        host.addItemInt(QStringLiteral("HourSize"), hourSize, 10, QStringLiteral("Hour Size"));
        {
            // The inner scope ends this Prefs before the files are checked, so nothing below can
            // come from its memory.
            Prefs prefs(&host);
            // The icon sets are outside the schema and stay empty until readConfig() fills in
            // their defaults.
            QVERIFY(prefs.agendaViewIcons().isEmpty());
            QVERIFY(!prefs.use24HourClock());
            prefs.readConfig();
            QCOMPARE(prefs.agendaViewIcons().size(), 6);
            prefs.setTimeScaleTimezones({QStringLiteral("Asia/Tokyo")});
            prefs.setUse24HourClock(true);
            prefs.setUseDualLabels(true);
            prefs.setMonthViewIcons({Orvane::TodoIcon, Orvane::OrganizerIcon});
            prefs.setFullViewTodo(false);
            prefs.setHourSize(25);
            prefs.writeConfig();
        }
        QFile hostFile(configPath(QStringLiteral("hostrc")));
        QVERIFY(hostFile.open(QIODevice::ReadOnly));
        // Comparing the whole file shows that the hour size went to the host and that no library
        // setting was written there with it.
        QCOMPARE(hostFile.readAll(), QByteArray("[Host]\nHour Size=25\n"));

        // Clears the 25 left by setHourSize() above, so that the value checked below must have
        // been read from hostrc.
        hourSize = 0;
        Prefs again(&host);
        again.readConfig();
        QCOMPARE(hourSize, 25);
        QCOMPARE(again.timeScaleTimezones(), QStringList{QStringLiteral("Asia/Tokyo")});
        QVERIFY(again.use24HourClock());
        QVERIFY(again.useDualLabels());
        QCOMPARE(again.monthViewIcons(), (Orvane::ItemIconSet{Orvane::TodoIcon, Orvane::OrganizerIcon}));
        QVERIFY(!again.fullViewTodo());
    }

    // The switch from white to black text lies between grey 128 and grey 129. An invalid
    // background counts as dark and gets white text.
    void textColour_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        QTest::newRow("128 grey") << QColor(128, 128, 128) << QColor(Qt::white);
        QTest::newRow("129 grey") << QColor(129, 129, 129) << QColor(Qt::black);
        QTest::newRow("invalid") << QColor() << QColor(Qt::white);
        QTest::newRow("yellow") << QColor(Qt::yellow) << QColor(Qt::black);
        QTest::newRow("blue") << QColor(Qt::blue) << QColor(Qt::white);
    }

    void textColour()
    {
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        QCOMPARE(Orvane::textColorForBackground(background), text);
        // Both helpers have to agree: a background is dark exactly when its text is white.
        QCOMPARE(Orvane::colorIsDark(background), text == QColor(Qt::white));
    }

    // Counts the difference of the year numbers, not full years passed: 31 December 1990 to 1
    // January 2000 gives 10, though only nine full years lie between. An end before the start
    // gives a negative number.
    void yearsBetween_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("years");
        QTest::newRow("calendar years only") << QDate(1990, 12, 31) << QDate(2000, 1, 1) << 10;
        QTest::newRow("same year") << QDate(2024, 1, 1) << QDate(2024, 12, 31) << 0;
        QTest::newRow("before the start") << QDate(2024, 5, 1) << QDate(2020, 5, 1) << -4;
    }

    void yearsBetween()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(int, years);
        QCOMPARE(Orvane::yearsBetween(start, end), years);
    }
};

ORVANE_TEST_MAIN(PrefsTest, "Europe/Berlin", "en_US")

#include "test_prefs.moc"
