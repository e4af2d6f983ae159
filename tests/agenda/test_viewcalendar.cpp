/*
 * Checks two kinds of view calendar: a composite that asks its members in the order they were
 * added, and one backed by a stored collection. HostCalendar gives fixed answers, so a reply
 * reveals which member it came from. The composite tests look incidences up both by object and by
 * uid. The storage tests put events into a StoreFixture and wrap its collection calendars,
 * together with a StubView, in an AurexViewCalendar. That view supplies the model the display name
 * is read from, so the tests also swap its model and delete it while the calendar is still in use.
 */
#include "aurexviewcalendar.h"
#include "multiviewcalendar.h"

#include "prefs.h"

#include "calendar.h"

#include "storefixture.h"
#include "test_agendaitem_stubview.h"
#include "testmain.h"

#include <QIdentityProxyModel>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

using namespace Orvane;

namespace {

// A calendar a host shows itself: it holds the incidences whose uids it
// was given and answers with fixed texts.
class HostCalendar : public ViewCalendar
{
public:
    // The calendar is null unless given, and such a member answers questions about incidences
    // without contributing any to the composite's list.
    HostCalendar(const QStringList &uids, const QString &name, const QColor &color, const QString &icon,
                 const Chronex::Calendar::Ptr &calendar = {})
        : mUids(uids)
        , mName(name)
        , mColor(color)
        , mIcon(icon)
        , mCalendar(calendar)
    {
    }

    bool contains(const Chronex::Incidence::Ptr &incidence) const override
    {
        // A null incidence is simply not contained. Only the uid counts, so another object with
        // the same uid matches too.
        return incidence && mUids.contains(incidence->uid());
    }
    bool contains(const QString &identifier) const override { return mUids.contains(identifier); }
    // The texts and the colour ignore the incidence, even one that is not held. A composite
    // therefore has to ask contains() first to pick the right member.
    QString displayName(const Chronex::Incidence::Ptr &) const override { return mName; }
    QColor resourceColor(const Chronex::Incidence::Ptr &) const override { return mColor; }
    QString iconForIncidence(const Chronex::Incidence::Ptr &) const override { return mIcon; }
    QSharedPointer<Chronex::Calendar> calendar() const override { return mCalendar; }

private:
    QStringList mUids;
    QString mName;
    QColor mColor;
    QString mIcon;
    Chronex::Calendar::Ptr mCalendar;
};

// Makes a one-hour event on a fixed day. The tests look events up by uid, so the uid is set
// explicitly instead of being left to the fixture.
Chronex::Event::Ptr eventWithUid(const QString &uid)
{
    auto event = OrvaneTest::StoreFixture::event(uid, QDateTime(QDate(2024, 5, 6), QTime(9, 0)),
                                                 QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
    event->setUid(uid);
    return event;
}

// Keeps order and duplicates, so a test can check both the sequence and the number of incidences.
QStringList uids(const Chronex::Incidence::List &incidences)
{
    QStringList result;
    for (const auto &incidence : incidences) {
        result.append(incidence->uid());
    }
    return result;
}

} // namespace

// Keeps no state between tests; a test that needs storage makes its own StoreFixture.
class TestViewCalendar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Without members each question gets an empty, invalid or null answer.
    void emptyComposite()
    {
        MultiViewCalendar multi;
        const Chronex::Event::Ptr event = eventWithUid(QStringLiteral("a"));
        QVERIFY(!multi.contains(event));
        QVERIFY(!multi.contains(QStringLiteral("a")));
        QVERIFY(multi.displayName(event).isEmpty());
        QVERIFY(multi.iconForIncidence(event).isEmpty());
        QVERIFY(!multi.resourceColor(event).isValid());
        QVERIFY(!multi.calendar());
        QVERIFY(multi.incidences().isEmpty());
        QCOMPARE(multi.calendarCount(), 0);
        QVERIFY(!multi.item(event).isValid());
        QVERIFY(!multi.findCalendar(event));
        QVERIFY(!multi.findCalendar(QStringLiteral("a")));
        QVERIFY(!multi.calendarForCollection(1));
        // A null incidence is accepted and gives an invalid item.
        QVERIFY(!multi.item(nullptr).isValid());
    }

    void memberOrder_data()
    {
        QTest::addColumn<QStringList>("firstHolds");
        QTest::addColumn<QStringList>("secondHolds");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("contained");

        // The test looks for uid "x". Both members hold it here, so only the order of adding
        // decides.
        QTest::newRow("both hold it: the first added answers")
            << QStringList{"x"} << QStringList{"x"} << "first" << true;
        // The first member is passed over when it does not hold the uid, although it would return
        // a name for any incidence.
        QTest::newRow("only the second") << QStringList{"y"} << QStringList{"x"} << "second" << true;
        QTest::newRow("only the first") << QStringList{"x"} << QStringList{} << "first" << true;
        QTest::newRow("neither") << QStringList{"y"} << QStringList{"z"} << "" << false;
    }

    void memberOrder()
    {
        QFETCH(QStringList, firstHolds);
        QFETCH(QStringList, secondHolds);
        QFETCH(QString, name);
        QFETCH(bool, contained);

        // Name, colour and icon differ between the members, so an answer taken from the wrong one
        // cannot go unnoticed.
        const auto first = QSharedPointer<HostCalendar>::create(firstHolds, QStringLiteral("first"), Qt::red,
                                                                QStringLiteral("first-icon"));
        const auto second = QSharedPointer<HostCalendar>::create(secondHolds, QStringLiteral("second"), Qt::blue,
                                                                 QStringLiteral("second-icon"));
        MultiViewCalendar multi;
        multi.addCalendar(first);
        multi.addCalendar(second);
        QCOMPARE(multi.calendarCount(), 2);

        const Chronex::Event::Ptr event = eventWithUid(QStringLiteral("x"));
        // Turns the expected name into the member that must be found; a name that fits neither
        // gives a null pointer. The casts bring the branches to one pointer type.
        const ViewCalendar::Ptr expected = name == QLatin1String("first") ? ViewCalendar::Ptr(first)
            : name == QLatin1String("second")                             ? ViewCalendar::Ptr(second)
                                                                          : ViewCalendar::Ptr();
        QCOMPARE(multi.contains(event), contained);
        QCOMPARE(multi.contains(QStringLiteral("x")), contained);
        QCOMPARE(multi.findCalendar(event), expected);
        QCOMPARE(multi.findCalendar(QStringLiteral("x")), expected);
        QCOMPARE(multi.displayName(event), name);
        // With no member to answer, the colour is invalid rather than some default.
        QCOMPARE(multi.resourceColor(event), expected ? expected->resourceColor(event) : QColor());
        QCOMPARE(multi.iconForIncidence(event), expected ? name + QStringLiteral("-icon") : QString());
        // The composite reports no single calendar, whichever members it has.
        QVERIFY(!multi.calendar());
    }

    void addAndRemove()
    {
        // No uids are needed, as only the membership is checked.
        const auto a = QSharedPointer<HostCalendar>::create(QStringList(), QStringLiteral("a"), QColor(), QString());
        const auto b = QSharedPointer<HostCalendar>::create(QStringList(), QStringLiteral("b"), QColor(), QString());
        MultiViewCalendar multi;
        multi.addCalendar(a);
        // Adding the same member again is ignored; otherwise it would be asked and counted twice.
        multi.addCalendar(a);
        QCOMPARE(multi.calendarCount(), 1);
        // Removing a calendar that is not a member has no effect.
        multi.removeCalendar(b);
        QCOMPARE(multi.calendarCount(), 1);
        multi.addCalendar(b);
        // The members keep the order in which they were added, which decides who answers first.
        QCOMPARE(multi.calendars(), (QList<ViewCalendar::Ptr>{a, b}));
        multi.removeCalendar(a);
        QCOMPARE(multi.calendars(), QList<ViewCalendar::Ptr>{b});
    }

    // Mixes a host member with two stored collections, where the host and Work both claim the
    // meeting.
    void storageAndHostMembers()
    {
        OrvaneTest::StoreFixture store;
        QVERIFY(store.isValid());
        StubView view;
        view.setModel(store.model());
        const Aurex::Collection work = store.addCollection(QStringLiteral("Work"));
        const Aurex::Collection home = store.addCollection(QStringLiteral("Home"));
        const Aurex::Item meeting = store.addIncidence(work, eventWithUid(QStringLiteral("meeting")));
        store.addIncidence(home, eventWithUid(QStringLiteral("dinner")));
        store.addIncidence(home, eventWithUid(QStringLiteral("walk")));
        QVERIFY(meeting.isValid());

        // A host member without a calendar: it claims the meeting as well.
        const auto host = QSharedPointer<HostCalendar>::create(
            QStringList{QStringLiteral("meeting")}, QStringLiteral("Host"), Qt::green, QStringLiteral("host"));
        MultiViewCalendar multi(&view);
        QCOMPARE(multi.view(), &view);
        // The order of adding matters below: host, then Home, then Work.
        multi.addCalendar(host);
        const Aurex::CollectionCalendar::Ptr homeCalendar = store.calendar(home);
        const Aurex::CollectionCalendar::Ptr workCalendar = store.calendar(work);
        multi.addCalendar(AurexViewCalendar::Ptr::create(homeCalendar, &view));
        multi.addCalendar(AurexViewCalendar::Ptr::create(workCalendar, &view));

        // Incidences member after member; the host member adds nothing.
        const QStringList all = uids(multi.incidences());
        // Dinner and walk come from Home and the meeting from Work. The host claims the meeting
        // but has no calendar, so the meeting is counted once.
        QCOMPARE(all.size(), 3);
        // Work was added last, so its only event ends the list.
        QCOMPARE(all.last(), QStringLiteral("meeting"));
        // Only the place of Home's events as a group is checked; their order within it is left
        // open.
        QVERIFY(all.mid(0, 2).contains(QStringLiteral("dinner")));

        // The host member answers first, but never for stored items.
        const Chronex::Incidence::Ptr stored = meeting.payload();
        QCOMPARE(multi.displayName(stored), QStringLiteral("Host"));
        QCOMPARE(multi.resourceColor(stored), QColor(Qt::green));
        // The host is passed over here, and the item comes from Work, further down the order.
        QCOMPARE(multi.item(stored), meeting);

        QCOMPARE(multi.calendarForCollection(work), workCalendar);
        // A collection can be given as an object or by its id alone.
        QCOMPARE(multi.calendarForCollection(home.id()), homeCalendar);
        // With positive ids, the sum plus 100 is larger than either of them and so matches no
        // member.
        QVERIFY(!multi.calendarForCollection(home.id() + work.id() + 100));
    }

    void itemByMark_data()
    {
        // The value of the custom property that can tie an incidence to a stored item.
        QTest::addColumn<QString>("mark");
        QTest::addColumn<bool>("known"); // the calendar holds the incidence
        QTest::addColumn<QString>("expected"); // "other", "own" or "" for none

        // A usable mark outweighs the uid: the incidence has the uid "own", yet the item named by
        // the mark is returned.
        QTest::newRow("id of another item") << "other" << true << "other";
        // A mark that leads to no item, be it negative or not a number, falls back to finding the
        // incidence by its uid.
        QTest::newRow("-1, known") << "-1" << true << "own";
        QTest::newRow("abc, known") << "abc" << true << "own";
        QTest::newRow("none, known") << "" << true << "own";
        // When neither the mark nor the uid leads to an item, the result is invalid and a warning
        // is logged.
        QTest::newRow("-1, unknown") << "-1" << false << "";
        QTest::newRow("abc, unknown") << "abc" << false << "";
        QTest::newRow("none, unknown") << "" << false << "";
    }

    void itemByMark()
    {
        QFETCH(QString, mark);
        QFETCH(bool, known);
        QFETCH(QString, expected);

        OrvaneTest::StoreFixture store;
        StubView view;
        const Aurex::Collection work = store.addCollection(QStringLiteral("Work"));
        const Aurex::Item own = store.addIncidence(work, eventWithUid(QStringLiteral("own")));
        const Aurex::Item other = store.addIncidence(work, eventWithUid(QStringLiteral("other")));
        QVERIFY(own.isValid() && other.isValid());
        const AurexViewCalendar calendar(store.calendar(work), &view);

        // A clone keeps the uid "own" but can be marked without touching the stored event. The
        // stranger was never added to the store.
        const Chronex::Incidence::Ptr incidence =
            known ? own.payload()->clone() : Chronex::Incidence::Ptr(eventWithUid(QStringLiteral("stranger")));
        if (mark == QLatin1String("other")) {
            incidence->setCustomProperty("VOLATILE", "AUREX-ID", QString::number(other.id()));
        } else if (!mark.isEmpty()) {
            incidence->setCustomProperty("VOLATILE", "AUREX-ID", mark);
        }
        // The pattern ends with the uid, so only a warning about this very incidence matches.
        const QRegularExpression warning(QStringLiteral("Item is invalid\\. uid = stranger$"));
        if (expected.isEmpty()) {
            // The message has to be announced before the call that logs it. The test also fails if
            // the warning never comes.
            QTest::ignoreMessage(QtWarningMsg, warning);
        }

        const Aurex::Item found = calendar.item(incidence);
        if (expected.isEmpty()) {
            QVERIFY(!found.isValid());
            // One announcement covers one message, and contains() logs the same warning again, so
            // it is announced a second time.
            QTest::ignoreMessage(QtWarningMsg, warning);
            QVERIFY(!calendar.contains(incidence));
        } else {
            QCOMPARE(found, expected == QLatin1String("own") ? own : other);
        }
    }

    void storageMemberAnswers()
    {
        OrvaneTest::StoreFixture store;
        const Aurex::Collection work =
            store.addCollection(QStringLiteral("Work"), Aurex::Collection::AllRights, QColor(10, 20, 30));
        const Aurex::Item meeting = store.addIncidence(work, eventWithUid(QStringLiteral("meeting")));
        QVERIFY(meeting.isValid());
        // Made on the heap because the test deletes the view while the calendar is still in use.
        auto *view = new StubView;
        const Aurex::CollectionCalendar::Ptr workCalendar = store.calendar(work);
        const auto calendar = AurexViewCalendar::Ptr::create(workCalendar, view);

        QVERIFY(calendar->contains(QStringLiteral("meeting")));
        QVERIFY(!calendar->contains(QStringLiteral("stranger")));
        // The cast gives both sides the same pointer type for the comparison.
        QCOMPARE(calendar->calendar(), workCalendar.staticCast<Chronex::Calendar>());

        // One colour for the whole calendar, whatever the incidence.
        QCOMPARE(calendar->resourceColor(meeting.payload()), QColor(10, 20, 30));
        // The stranger is not in the calendar, yet it gets the collection's colour.
        QCOMPARE(calendar->resourceColor(eventWithUid(QStringLiteral("stranger"))), QColor(10, 20, 30));

        // The name comes from the entity tree model behind the view's model.
        QVERIFY(calendar->displayName(meeting.payload()).isEmpty());
        // Two proxies are stacked on the store's model, so finding the name takes more than one
        // step down to the source.
        QSortFilterProxyModel sorted;
        sorted.setSourceModel(store.model());
        QIdentityProxyModel identity;
        identity.setSourceModel(&sorted);
        view->setModel(&identity);
        QCOMPARE(calendar->displayName(meeting.payload()), QStringLiteral("Work"));
        // A model with no entity tree behind it gives an empty name.
        QStandardItemModel plain;
        view->setModel(&plain);
        QVERIFY(calendar->displayName(meeting.payload()).isEmpty());

        // Items may keep the view calendar after the view is gone.
        view->setModel(store.model());
        // The store's model was set again just before, so the empty name that follows is due to
        // the missing view and not to the plain model.
        delete view;
        QVERIFY(calendar->displayName(meeting.payload()).isEmpty());
        QVERIFY(!calendar->resourceColor(meeting.payload()).isValid());
        QVERIFY(calendar->iconForIncidence(meeting.payload()).isEmpty());
        // Membership depends on the calendar alone, so it outlasts the view, while name, colour
        // and icon do not.
        QVERIFY(calendar->contains(meeting.payload()));

        // With neither a calendar nor a view, nothing is contained and no item is found.
        const AurexViewCalendar none(nullptr, nullptr);
        QVERIFY(!none.contains(meeting.payload()));
        QVERIFY(!none.contains(QStringLiteral("meeting")));
        QVERIFY(!none.item(meeting.payload()).isValid());
        QVERIFY(!none.calendar());
    }
};

ORVANE_TEST_MAIN(TestViewCalendar, "Europe/Berlin", "en_US")

#include "test_viewcalendar.moc"
