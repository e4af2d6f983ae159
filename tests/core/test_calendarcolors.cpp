/*
 * Checks how a calendar's colour is looked up and stored across two places: the colour attribute
 * on the collection and the colours cached in the preferences under the collection id as text.
 * Lookups try the attribute first, then the cache, then a default that is assigned and kept.
 * Passing null preferences to a lookup leaves the attribute as the sole source, which is how the
 * tests see whether a colour has reached the store. Store changes arrive asynchronously, so those
 * tests settle the fixture or retry before they compare.
 */
#include <QRegularExpression>
#include <QTest>

#include "calendarcolors.h"
#include "collectioncolorattribute.h"
#include "prefs.h"
#include "storefixture.h"
#include "talconfig.h"
#include "talconfiggroup.h"
#include "talcoreconfigskeleton.h"
#include "testmain.h"

using namespace Orvane;
using OrvaneTest::StoreFixture;

namespace {

// Works on a copy, so the caller's collection keeps its attributes. An invalid colour still adds
// the attribute, which the row "attribute without a colour" needs.
Aurex::Collection withColor(const Aurex::Collection &collection, const QColor &color)
{
    Aurex::Collection changed = collection;
    changed.attribute<Aurex::CollectionColorAttribute>(Aurex::Collection::AddIfMissing)->setColor(color);
    return changed;
}

} // namespace

class TestCalendarColors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The two attribute columns tell a missing attribute from one whose colour is invalid; both
    // must fall through to the cache.
    void resourceColor_data()
    {
        QTest::addColumn<QColor>("attribute"); // invalid: no attribute
        QTest::addColumn<bool>("attributeHeld"); // an attribute with an invalid colour
        QTest::addColumn<QColor>("cached");
        QTest::addColumn<QColor>("expected");

        const QColor red(200, 0, 0);
        const QColor green(0, 150, 0);
        QTest::newRow("attribute wins over the cache") << red << true << green << red;
        QTest::newRow("attribute alone") << red << true << QColor() << red;
        QTest::newRow("attribute without a colour") << QColor() << true << green << green;
        QTest::newRow("cache alone") << QColor() << false << green << green;
    }

    void resourceColor()
    {
        QFETCH(QColor, attribute);
        QFETCH(bool, attributeHeld);
        QFETCH(QColor, cached);
        QFETCH(QColor, expected);

        // The id 42 needs no store behind it, as the lookup works on the collection object and on
        // the cache key "42".
        Aurex::Collection collection(42);
        if (attributeHeld) {
            collection = withColor(collection, attribute);
        }
        auto prefs = QSharedPointer<Prefs>::create();
        // An invalid colour stands for an empty cache, so no entry is written for it.
        if (cached.isValid()) {
            prefs->setResourceColor(QStringLiteral("42"), cached);
        }
        QCOMPARE(Orvane::resourceColor(collection, prefs), expected);
    }

    void defaultColors()
    {
        auto prefs = QSharedPointer<Prefs>::create();
        // An invalid collection gets no default colour even with preferences at hand, and a valid
        // one gets none without preferences to keep it in.
        QVERIFY(!Orvane::resourceColor(Aurex::Collection(), prefs).isValid());
        QVERIFY(!Orvane::resourceColor(Aurex::Collection(7), nullptr).isValid());

        // The defaults assign a colour once and keep it.
        const QColor assigned = Orvane::resourceColor(Aurex::Collection(7), prefs);
        QVERIFY(assigned.isValid());
        QCOMPARE(assigned.alpha(), 255);
        // The lookup itself has filled the cache, so asking again returns the same colour and does
        // not take another default.
        QCOMPARE(prefs->resourceColorKnown(QStringLiteral("7")), assigned);
        QCOMPARE(Orvane::resourceColor(Aurex::Collection(7), prefs), assigned);
        // The next calendar gets the first colour of the default list.
        QCOMPARE(Orvane::resourceColor(Aurex::Collection(8), prefs), QColor(QStringLiteral("#c1d4e7")));

        // A host that turns the assignment off: no colour, nothing cached.
        TalCoreConfigSkeleton host(QStringLiteral("test_calendarcolors_hostrc"));
        // The switch is off both as the current value and as the default.
        bool assign = false;
        host.setCurrentGroup(QStringLiteral("General"));
        host.addItemBool(QStringLiteral("AssignDefaultResourceColors"), assign, false);
        auto hostPrefs = QSharedPointer<Prefs>::create(&host);
        QVERIFY(!Orvane::resourceColor(Aurex::Collection(7), hostPrefs).isValid());
        // Checks the cache as well, since a default that was stored but not returned would turn up
        // on a later lookup.
        QVERIFY(!hostPrefs->resourceColorKnown(QStringLiteral("7")).isValid());
    }

    // A colour given by default is in the settings file at once, so the
    // calendar has it again on the next start without a save by the host.
    void assignedColorSurvivesARestart()
    {
        auto first = QSharedPointer<Prefs>::create();
        first->readConfig();
        const QColor assigned = Orvane::resourceColor(Aurex::Collection(31), first);
        QVERIFY(assigned.isValid());
        const QString path = first->config()->filePath();
        // Drops the preferences before the file is opened again, so the colour can come from the
        // disk alone and not from the first object's memory.
        first.reset();

        TalConfig onDisk(path);
        // The fallback is an invalid colour, so a missing entry fails the comparison.
        QCOMPARE(onDisk.group(QStringLiteral("Resources Colors")).readEntry(QStringLiteral("31"), QColor()), assigned);
        auto next = QSharedPointer<Prefs>::create();
        next->readConfig();
        QCOMPARE(Orvane::resourceColor(Aurex::Collection(31), next), assigned);
        // The next calendar does not get the same default again.
        QVERIFY(Orvane::resourceColor(Aurex::Collection(32), next) != assigned);
    }

    // The calendar starts with its own colour, (10, 20, 30), so reading blue back shows that the
    // old attribute was replaced.
    void setResourceColor()
    {
        StoreFixture fixture;
        QVERIFY(fixture.isValid());
        const Aurex::Collection calendar =
            fixture.addCollection(QStringLiteral("Calendar"), Aurex::Collection::AllRights, QColor(10, 20, 30));
        auto prefs = QSharedPointer<Prefs>::create();
        const QColor blue(0, 0, 200);

        Orvane::setResourceColor(calendar, blue, prefs);
        // Cached at once, before the store has it.
        QCOMPARE(prefs->resourceColorKnown(QString::number(calendar.id())), blue);
        // Retries, because the change is stored by a job that ends later. The collection is
        // fetched anew on each try, as the local copy still holds the old colour.
        QTRY_COMPARE(Orvane::resourceColor(fixture.collection(calendar), nullptr), blue);
        QVERIFY(fixture.settle());

        // Nothing for an invalid colour or collection.
        Orvane::setResourceColor(calendar, QColor(), prefs);
        // The preferences are valid here, so the check for the key "-1", the id of an invalid
        // collection, shows that the cache was left alone too.
        Orvane::setResourceColor(Aurex::Collection(), QColor(Qt::red), prefs);
        QVERIFY(fixture.settle());
        QCOMPARE(prefs->resourceColorKnown(QString::number(calendar.id())), blue);
        QCOMPARE(Orvane::resourceColor(fixture.collection(calendar), nullptr), blue);
        QVERIFY(!prefs->resourceColorKnown(QStringLiteral("-1")).isValid());
    }

    void setResourceColorFails()
    {
        StoreFixture fixture;
        QVERIFY(fixture.isValid());
        // No store holds this collection: the job fails, the cache stays.
        const Aurex::Collection unknown(987654321);
        auto prefs = QSharedPointer<Prefs>::create();
        const QColor green(0, 150, 0);
        // Must be set up before the call. It also makes the test fail if the warning does not
        // come.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Failed to set CollectionColorAttribute: .+")));
        Orvane::setResourceColor(unknown, green, prefs);
        QCOMPARE(prefs->resourceColorKnown(QStringLiteral("987654321")), green);
        QVERIFY(fixture.settle());
        // The failing job leaves the store unchanged, so settling alone might return before the
        // job has reported. The extra time lets its warning arrive within this test.
        OrvaneTest::spinEventLoop(200);
        QCOMPARE(Orvane::resourceColor(unknown, prefs), green);
    }
};

ORVANE_TEST_MAIN(TestCalendarColors, "Europe/Berlin", "en_US")

#include "test_calendarcolors.moc"
