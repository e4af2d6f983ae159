/*
 * Runs Qt Test checks on the calendar preferences and on the helpers for work days and item kinds.
 * Most tests construct their own TalCalPrefs, so they work on values of their own. Work days are
 * the exception: the call takes two dates only, so the regions reach it through the shared
 * instance, which cleanup() then resets. Tests with a _data twin run once for every row of that
 * table.
 */
#include "briscoutils.h"
#include "talcalprefs.h"
#include "testmain.h"

#include "talconfiggroup.h"
#include "talsharedconfig.h"

#include "event.h"
#include "journal.h"
#include "todo.h"

using Brisco::TalCalPrefs;

class TestBrisco : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test function and every data row, so the regions set by one
    // workDays row cannot remove days from the next.
    void cleanup() { TalCalPrefs::instance()->setHolidayRegions({}); }

    void thatIsMe_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QStringList>("additional");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("mine");
        const QString me = QStringLiteral("ada@example.org");
        QTest::newRow("same address") << me << QStringList() << me << true;
        QTest::newRow("other case") << me << QStringList() << QStringLiteral("Ada@Example.ORG") << true;
        QTest::newRow("with a name") << me << QStringList() << QStringLiteral("Ada Lovelace <ada@example.org>") << true;
        QTest::newRow("as a link") << me << QStringList() << QStringLiteral("mailto:ada@example.org") << true;
        // The additional address is stored in lower case and asked for with capitals, so these
        // addresses must ignore case just as the main one does.
        QTest::newRow("an additional address")
            << me << QStringList{QStringLiteral("a.l@work.example")} << QStringLiteral("A.L@work.example") << true;
        QTest::newRow("someone else") << me << QStringList() << QStringLiteral("bob@example.org") << false;
        QTest::newRow("a blank address") << me << QStringList() << QStringLiteral("  ") << false;
        // Here the main address, the additional one and the question are all empty. A plain string
        // comparison would call them equal, yet an empty address must not count as mine.
        QTest::newRow("no address of mine") << QString() << QStringList{QString()} << QString() << false;
    }

    void thatIsMe()
    {
        QFETCH(QString, email);
        QFETCH(QStringList, additional);
        QFETCH(QString, asked);
        QFETCH(bool, mine);
        TalCalPrefs prefs;
        prefs.setEmail(email);
        prefs.setAdditionalEmails(additional);
        QCOMPARE(prefs.thatIsMe(asked), mine);
    }

    void allEmailsLeavesOutBlanksAndRepeats()
    {
        TalCalPrefs prefs;
        prefs.setEmail(QStringLiteral("Ada <ada@example.org>"));
        prefs.setAdditionalEmails(
            {QStringLiteral(""), QStringLiteral("ADA@example.org"), QStringLiteral("a.l@work.example")});
        QCOMPARE(prefs.allEmails(),
                 QStringList({QStringLiteral("ada@example.org"), QStringLiteral("a.l@work.example")}));
    }

    void eachViewGetsItsOwnDefaults()
    {
        TalCalPrefs::instance()->setFullName(QStringLiteral("Ada"));
        // Both sides are pointers, so this checks that instance() hands out the same object twice,
        // not two equal ones.
        QCOMPARE(TalCalPrefs::instance(), TalCalPrefs::instance());
        TalCalPrefs own;
        QCOMPARE(own.fullName(), QString());
        QCOMPARE(own.startTime(), QTime(10, 0));
        QCOMPARE(own.defaultDuration(), QTime(2, 0));
        // The cast gives both sides of QCOMPARE the same type.
        QCOMPARE(own.defaultTodoCalendarId(), qint64(-1));
        QVERIFY(own.unsetCategoryColor().isValid());
        QVERIFY(own.holidayRegions().isEmpty());
        // cleanup() resets only the holiday regions, so the shared name has to be cleared here.
        TalCalPrefs::instance()->setFullName(QString());
    }

    void settingsSurviveWritingAndReading()
    {
        TalCalPrefs written;
        written.setFullName(QStringLiteral("Ada Lovelace"));
        written.setEmail(QStringLiteral("ada@example.org"));
        written.setAdditionalEmails({QStringLiteral("a.l@work.example")});
        written.setHolidayRegions({QStringLiteral("de"), QStringLiteral("gb")});
        written.setStartTime(QTime(8, 30));
        written.setDefaultDuration(QTime(0, 45));
        // The id is larger than a 32-bit integer can hold (at most 2147483647), so storing it in a
        // narrower type would show up as a different number.
        written.setDefaultTodoCalendarId(1234567890123LL);
        written.setUnsetCategoryColor(QColor(10, 20, 30));
        QVERIFY(written.writeConfig());

        // A second object starts from the defaults, so values equal to the written ones can only
        // have come through the configuration.
        TalCalPrefs read;
        read.readConfig();
        QCOMPARE(read.fullName(), written.fullName());
        QCOMPARE(read.allEmails(), written.allEmails());
        QCOMPARE(read.holidayRegions(), written.holidayRegions());
        QCOMPARE(read.startTime(), QTime(8, 30));
        QCOMPARE(read.defaultDuration(), QTime(0, 45));
        QCOMPARE(read.defaultTodoCalendarId(), 1234567890123LL);
        QCOMPARE(read.unsetCategoryColor(), QColor(10, 20, 30));

        // A damaged value falls back to its default, the others stay.
        TalConfigGroup group(TalSharedConfig::openConfig(QStringLiteral("briscorc")),
                             QStringLiteral("Personal Settings"));
        group.writeEntry(QStringLiteral("StartTime"), QStringLiteral("half past eight"));
        // The expected warning has to be announced before readConfig() triggers it. Qt Test also
        // fails the test if the warning does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("half past eight")));
        read.readConfig();
        // The object held 8:30 from the first read. Getting 10:00 shows that a damaged entry
        // resets to the default and does not keep the earlier value.
        QCOMPARE(read.startTime(), QTime(10, 0));
        QCOMPARE(read.fullName(), QStringLiteral("Ada Lovelace"));
    }

    void workDays_data()
    {
        QTest::addColumn<QStringList>("regions");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QList<QDate>>("expected");
        // 29 April 2024 is a Monday, so adding 2 days gives Wednesday 1 May, and adding 6 gives
        // Sunday 5 May.
        const QDate mon(2024, 4, 29);
        QTest::newRow("a week without holidays")
            << QStringList() << mon << mon.addDays(6)
            << QList<QDate>{mon, mon.addDays(1), mon.addDays(2), mon.addDays(3), mon.addDays(4)};
        QTest::newRow("Labour Day is a day off in Germany")
            << QStringList{QStringLiteral("de")} << mon << mon.addDays(6)
            << QList<QDate>{mon, mon.addDays(1), mon.addDays(3), mon.addDays(4)};
        // Start and end are both 1 May, and the day is returned, so the end date belongs to the
        // range. With region "de" the same day would be missing.
        QTest::newRow("an unknown region changes nothing") << QStringList{QStringLiteral("../etc")} << mon.addDays(2)
                                                           << mon.addDays(2) << QList<QDate>{mon.addDays(2)};
        QTest::newRow("a weekend") << QStringList() << QDate(2024, 5, 4) << QDate(2024, 5, 5) << QList<QDate>{};
        // A range that runs backwards gives an empty list; the two dates are not swapped.
        QTest::newRow("reversed") << QStringList() << mon.addDays(4) << mon << QList<QDate>{};
        QTest::newRow("invalid end") << QStringList() << mon << QDate() << QList<QDate>{};
    }

    void workDays()
    {
        QFETCH(QStringList, regions);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QList<QDate>, expected);
        TalCalPrefs::instance()->setHolidayRegions(regions);
        QCOMPARE(Brisco::workDays(start, end), expected);
    }

    void itemKinds_data()
    {
        QTest::addColumn<Chronex::Incidence::Ptr>("payload");
        QTest::addColumn<QString>("kind");
        // The pointers are converted to the base type because a column holds one type, and QFETCH
        // must ask for exactly that type.
        QTest::newRow("event") << Chronex::Incidence::Ptr(new Chronex::Event) << QStringLiteral("event");
        QTest::newRow("to-do") << Chronex::Incidence::Ptr(new Chronex::Todo) << QStringLiteral("todo");
        QTest::newRow("journal") << Chronex::Incidence::Ptr(new Chronex::Journal) << QStringLiteral("journal");
        QTest::newRow("nothing") << Chronex::Incidence::Ptr() << QString();
    }

    void itemKinds()
    {
        QFETCH(Chronex::Incidence::Ptr, payload);
        QFETCH(QString, kind);
        Aurex::Item item(7);
        item.setPayload(payload);
        // All three questions are asked for every row, so a kind must be recognised by its own
        // function and refused by the other two. The null payload has an empty kind and must be
        // refused by all three.
        QCOMPARE(Brisco::hasEvent(item), kind == QLatin1String("event"));
        QCOMPARE(Brisco::hasTodo(item), kind == QLatin1String("todo"));
        QCOMPARE(Brisco::hasJournal(item), kind == QLatin1String("journal"));
    }
};

ORVANE_TEST_MAIN(TestBrisco, "Europe/Berlin", "en_US")
#include "test_brisco.moc"
