/*
 * Drives a JournalView against a filled store and checks which date blocks it shows, which entries
 * stand in them and what it asks of its host. Each test function builds its own Fixture, puts
 * items in the store and then has the view show dates, show given items or take reported changes.
 * Results are mostly read back through column(), which flattens the view to strings such as
 * "2024-03-06:wed1,wed2", and frameOf(), which finds one entry by its summary. The store does not
 * tell the view about new items in these tests, so an item is added first and shown or reported
 * afterwards.
 */
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include "calendarutils.h"
#include "journaldateview.h"
#include "journalframe.h"
#include "journaltesting.h"
#include "journalview.h"
#include "storefixture.h"
#include "talclock.h"
#include "testmain.h"

using namespace Orvane;
using OrvaneTest::StoreFixture;

namespace {

// Two days apart, so the range from one to the other covers three dates with an empty 5 March in
// the middle.
const QDate monday(2024, 3, 4);
const QDate wednesday(2024, 3, 6);

QDateTime at(const QDate &date, int hour)
{
    return QDateTime(date, QTime(hour, 0));
}

// An item that holds no journal gives a null string instead of failing, so such an item can be
// compared like the others.
QString summaryOf(const Aurex::Item &item)
{
    const auto journal = Aurex::CalendarUtils::journal(item);
    return journal ? journal->summary() : QString();
}

QString summaryOf(const JournalFrame *frame)
{
    return summaryOf(frame->journal());
}

// The column as the user sees it: each block's date with its entries.
QStringList column(const JournalView &view)
{
    QStringList rows;
    for (JournalDateView *block : view.dateViews()) {
        QStringList entries;
        for (JournalFrame *frame : block->frames()) {
            entries.append(summaryOf(frame));
        }
        // A block without entries still gives a row that ends in the colon, such as "2024-03-05:".
        // The ISO format keeps the expected strings independent of the locale.
        rows.append(block->date().toString(Qt::ISODate) + QLatin1Char(':') + entries.join(QLatin1Char(',')));
    }
    return rows;
}

// Takes the first match in view order, so a summary has to be unique among the shown entries. The
// result is nullptr when nothing matches, and it may dangle once the view rebuilds its entries, so
// look it up again after a change.
JournalFrame *frameOf(const JournalView &view, const QString &summary)
{
    for (JournalDateView *block : view.dateViews()) {
        for (JournalFrame *frame : block->frames()) {
            if (summaryOf(frame) == summary) {
                return frame;
            }
        }
    }
    return nullptr;
}

// Changes a clone and puts it into the by-value copy of the item, so the caller's item and any
// other holder of its journal stay as they were. Nothing is written to the store. The item must
// hold a journal, because the pointer is used unchecked.
Aurex::Item withJournal(Aurex::Item item, const std::function<void(Chronex::Journal &)> &change)
{
    auto journal = Aurex::CalendarUtils::journal(item)->clone().staticCast<Chronex::Journal>();
    change(*journal);
    item.setPayload(Chronex::Incidence::Ptr(journal));
    return item;
}

// A store with two calendars the view shows and one it does not.
struct Fixture {
    // The order of the members matters: the initialisers below call into the store, so it has to
    // be built first. The view comes last and is therefore destroyed before the calendars and the
    // store it was given.
    StoreFixture store;
    Aurex::Collection diary = store.addCollection(QStringLiteral("Diary"));
    Aurex::Collection shared = store.addCollection(QStringLiteral("Shared"), Aurex::Collection::ReadOnly);
    Aurex::Collection hidden = store.addCollection(QStringLiteral("Hidden"));
    Aurex::CollectionCalendar::Ptr diaryCalendar = store.calendar(diary);
    Aurex::CollectionCalendar::Ptr sharedCalendar = store.calendar(shared);
    JournalView view;

    Fixture()
    {
        view.setModel(store.model());
        view.setIncidenceChanger(store.changer());
        view.addCalendar(diaryCalendar);
        view.addCalendar(sharedCalendar);
        view.resize(800, 600);
    }

    // Touches only the store. The returned item is the one to report to the view or to compare by
    // id with what a signal delivers.
    Aurex::Item add(const Aurex::Collection &collection, const QString &summary, const QDateTime &start)
    {
        return store.addIncidence(collection, StoreFixture::journal(summary, start));
    }
};

} // namespace

class TestJournalView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before every test function and every data row, so noon on 6 March counts
    // as now throughout.
    void init() { TalClock::setFixed(at(wednesday, 12)); }

    // Runs after a failed test as well, so the fixed time does not leak into whatever follows.
    void cleanup() { TalClock::reset(); }

    void newestFirst()
    {
        Fixture f;
        f.add(f.diary, QStringLiteral("mon"), at(monday, 9));
        f.add(f.diary, QStringLiteral("wed1"), at(wednesday, 9));
        f.add(f.shared, QStringLiteral("wed2"), at(wednesday, 20));
        f.add(f.hidden, QStringLiteral("hidden"), at(wednesday, 10));

        f.view.showDates(monday, wednesday);
        QCOMPARE(f.view.currentDateCount(), 3);
        // Dates run from newest to oldest, but entries inside a block do not: wed1 at 9:00 comes
        // before wed2 at 20:00. Here the order of the calendars and the order of the times agree,
        // so the check does not tell them apart.
        QCOMPARE(column(f.view), (QStringList{"2024-03-06:wed1,wed2", "2024-03-05:", "2024-03-04:mon"}));
        QVERIFY(f.view.selectedIncidences().isEmpty());
        QVERIFY(f.view.selectedIncidenceDates().isEmpty());

        // A new range replaces every block.
        f.view.showDates(wednesday, wednesday);
        // A widget released with deleteLater() remains a child until its deletion event is
        // handled, and findChildren() below would still count it.
        OrvaneTest::spinEventLoop();
        QCOMPARE(column(f.view), (QStringList{"2024-03-06:wed1,wed2"}));
        QCOMPARE(f.view.findChildren<JournalDateView *>().size(), 1);

        // Without calendars there is nothing to show.
        JournalView empty;
        empty.showDates(monday, wednesday);
        QCOMPARE(empty.currentDateCount(), 0);
    }

    // Each row is a range that must give no blocks. A default-constructed QDate is invalid.
    void badRanges_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");

        QTest::newRow("reversed") << wednesday << monday;
        QTest::newRow("invalid start") << QDate() << wednesday;
        QTest::newRow("invalid end") << monday << QDate();
        QTest::newRow("both invalid") << QDate() << QDate();
    }

    void badRanges()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        Fixture f;
        f.add(f.diary, QStringLiteral("wed"), at(wednesday, 9));
        f.view.showDates(wednesday, wednesday);
        // Starting from one visible block proves that the bad range empties the view, rather than
        // leaving it as empty as it was.
        QCOMPARE(f.view.currentDateCount(), 1);

        // Has to be set up before the call. It also makes the warning mandatory: the test fails if
        // no warning containing "start" arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("start")));
        f.view.showDates(start, end);
        QCOMPARE(f.view.currentDateCount(), 0);
    }

    // Rights come from the calendar of each entry, not from the calendar
    // that happened to make the block.
    void rightsPerEntry()
    {
        Fixture f;
        f.add(f.diary, QStringLiteral("mine"), at(wednesday, 9));
        f.add(f.shared, QStringLiteral("theirs"), at(wednesday, 10));
        f.view.showDates(wednesday, wednesday);

        JournalFrame *mine = frameOf(f.view, QStringLiteral("mine"));
        JournalFrame *theirs = frameOf(f.view, QStringLiteral("theirs"));
        QVERIFY(mine && theirs);
        QCOMPARE(mine->parentWidget()->parentWidget(), theirs->parentWidget()->parentWidget());
        QVERIFY(OrvaneTest::journalButton(mine, QStringLiteral("&Edit"))->isEnabled());
        QVERIFY(OrvaneTest::journalButton(mine, QStringLiteral("&Delete"))->isEnabled());
        QVERIFY(!OrvaneTest::journalButton(theirs, QStringLiteral("&Edit"))->isEnabled());
        QVERIFY(!OrvaneTest::journalButton(theirs, QStringLiteral("&Delete"))->isEnabled());

        // The other way round: the read-only calendar first.
        JournalView view;
        // This view gets neither a model nor a changer; the calendars alone are enough for the
        // entries and the state of their buttons.
        view.addCalendar(f.sharedCalendar);
        view.addCalendar(f.diaryCalendar);
        view.showDates(wednesday, wednesday);
        QVERIFY(
            OrvaneTest::journalButton(frameOf(view, QStringLiteral("mine")), QStringLiteral("&Delete"))->isEnabled());
        QVERIFY(!OrvaneTest::journalButton(frameOf(view, QStringLiteral("theirs")), QStringLiteral("&Delete"))
                     ->isEnabled());

        // Rights that change in the store reach the shown entries.
        f.store.setRights(f.diary, Aurex::Collection::CanChangeItem);
        QVERIFY(!OrvaneTest::journalButton(frameOf(f.view, QStringLiteral("mine")), QStringLiteral("&Delete"))
                     ->isEnabled());
        QVERIFY(
            OrvaneTest::journalButton(frameOf(f.view, QStringLiteral("mine")), QStringLiteral("&Edit"))->isEnabled());
    }

    void requestsReachTheHost()
    {
        Fixture f;
        const Aurex::Item item = f.add(f.diary, QStringLiteral("mine"), at(wednesday, 9));
        f.view.showDates(wednesday, wednesday);
        f.view.show();
        // The mouse events below need a window that is really on screen, and the container needs
        // its laid-out height for the double click.
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));

        QSignalSpy edited(&f.view, &EventView::editIncidenceSignal);
        QSignalSpy deleted(&f.view, &EventView::deleteIncidenceSignal);
        QSignalSpy printed(&f.view, &JournalView::printJournal);
        QSignalSpy newJournal(&f.view, &EventView::newJournalSignal);
        JournalFrame *frame = frameOf(f.view, QStringLiteral("mine"));
        QCOMPARE(frame->incidenceChanger(), f.store.changer());

        QTest::mouseClick(OrvaneTest::journalButton(frame, QStringLiteral("&Edit")), Qt::LeftButton);
        // Press and release are sent separately to show that the pair makes one request, not two.
        // Nothing handles the signal here, so the entry is still there to be looked up for the
        // release.
        QTest::mousePress(OrvaneTest::journalButton(frame, QStringLiteral("&Delete")), Qt::LeftButton);
        QTest::mouseRelease(OrvaneTest::journalButton(frame, QStringLiteral("&Delete")), Qt::LeftButton);
        QTest::mouseClick(OrvaneTest::journalButton(frame, QStringLiteral("Print preview")), Qt::LeftButton);
        QCOMPARE(edited.size(), 1);
        QCOMPARE(edited.at(0).at(0).value<Aurex::Item>().id(), item.id());
        QCOMPARE(deleted.size(), 1);
        QCOMPARE(deleted.at(0).at(0).value<Aurex::Item>().id(), item.id());
        QCOMPARE(printed.size(), 1);
        // The second argument tells a preview from a print; this button has to send true.
        QCOMPARE(printed.at(0).at(1).toBool(), true);

        // A double click beside the entries asks for a journal without a
        // date; newJournal() for one of today.
        auto *scroll = f.view.findChild<QScrollArea *>();
        QWidget *container = scroll->widget();
        // Aims 3 pixels from the left and bottom edges of the scrolled widget, clear of the entry.
        // With a height of 600 that is the point (3, 597).
        QTest::mouseDClick(container, Qt::LeftButton, {}, QPoint(3, container->height() - 3));
        QCOMPARE(newJournal.size(), 1);
        QVERIFY(!newJournal.at(0).at(0).toDate().isValid());
        f.view.newJournal();
        // Today comes from the clock fixed in init(), not from the system.
        QCOMPARE(newJournal.at(1).at(0).toDate(), wednesday);
    }

    // A host that removes the entry while handling Delete (it fires on
    // press, inside the button's own event) must leave the button alive
    // until its handler is done.
    void hostRemovesEntryInsideDelete_data()
    {
        // The number selects the branch of the handler below: 0 reports a deletion, 1 switches to
        // Monday, and any other value clears the entries.
        QTest::addColumn<int>("reaction");
        QTest::newRow("reports the deletion") << 0;
        QTest::newRow("shows other dates") << 1;
        QTest::newRow("refills") << 2;
    }

    void hostRemovesEntryInsideDelete()
    {
        QFETCH(int, reaction);
        Fixture f;
        f.add(f.diary, QStringLiteral("mine"), at(wednesday, 9));
        f.add(f.diary, QStringLiteral("other"), at(wednesday, 10));
        f.view.showDates(wednesday, wednesday);
        f.view.show();

        int requests = 0;
        // Connected before the spy, and Qt calls slots in the order of connection, so the entry is
        // already removed when the spy records its item.
        connect(&f.view, &EventView::deleteIncidenceSignal, &f.view, [&](const Aurex::Item &item) {
            ++requests;
            if (reaction == 0) {
                f.view.changeIncidenceDisplay(item, 2);
            } else if (reaction == 1) {
                f.view.showDates(monday, monday);
            } else {
                f.view.clearEntries();
            }
            // Carries out deferred deletions while the press is still being handled. A button that
            // was merely passed to deleteLater() could be destroyed here, before its own event
            // handler returns.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        // A listener after the host still gets the item it was sent.
        QSignalSpy requested(&f.view, &EventView::deleteIncidenceSignal);
        QPushButton *remove =
            OrvaneTest::journalButton(frameOf(f.view, QStringLiteral("mine")), QStringLiteral("&Delete"));
        // Only a press, and the pointer is not used again afterwards, since the button may be gone
        // by the time this returns.
        QTest::mousePress(remove, Qt::LeftButton);
        QCOMPARE(requests, 1);
        QCOMPARE(requested.size(), 1);
        // Reading the summary shows that the item outlived the entry. A signal argument that
        // referred to data inside the removed widget would dangle by now.
        QCOMPARE(summaryOf(requested.at(0).at(0).value<Aurex::Item>()), QStringLiteral("mine"));
        // The entry must be out of the view at once, and the same check after the event loop has
        // run shows that no delayed work brings it back.
        QVERIFY(!frameOf(f.view, QStringLiteral("mine")));
        OrvaneTest::spinEventLoop();
        QVERIFY(!frameOf(f.view, QStringLiteral("mine")));
        if (reaction == 0) {
            QCOMPARE(column(f.view), (QStringList{"2024-03-06:other"}));
        }
    }

    void showIncidences()
    {
        Fixture f;
        const Aurex::Item mon = f.add(f.diary, QStringLiteral("mon"), at(monday, 9));
        const Aurex::Item wed = f.add(f.shared, QStringLiteral("wed"), at(wednesday, 9));
        const Aurex::Item hidden = f.add(f.hidden, QStringLiteral("hidden"), at(wednesday, 10));
        const Aurex::Item event = f.store.addIncidence(
            f.diary, StoreFixture::event(QStringLiteral("event"), at(wednesday, 8), at(wednesday, 9)));

        // In the order of the items; what the view does not hold is skipped.
        f.view.showIncidences({mon, hidden, event, wed}, QDate());
        QCOMPARE(column(f.view), (QStringList{"2024-03-04:mon", "2024-03-06:wed"}));
        QVERIFY(
            !OrvaneTest::journalButton(frameOf(f.view, QStringLiteral("wed")), QStringLiteral("&Edit"))->isEnabled());
    }

    void changes()
    {
        Fixture f;
        const Aurex::Item mon = f.add(f.diary, QStringLiteral("mon"), at(monday, 9));
        const Aurex::Item wed = f.add(f.diary, QStringLiteral("wed"), at(wednesday, 9));
        f.view.showDates(monday, wednesday);

        // Created: into its block, or a new block at the bottom.
        const Aurex::Item later = f.add(f.diary, QStringLiteral("later"), at(wednesday, 18));
        const Aurex::Item next = f.add(f.diary, QStringLiteral("next week"), at(monday.addDays(7), 9));
        const Aurex::Item hidden = f.add(f.hidden, QStringLiteral("hidden"), at(wednesday, 9));
        // The second argument is the kind of change: 0 for created, 1 for modified, 2 for deleted.
        f.view.changeIncidenceDisplay(later, 0);
        f.view.changeIncidenceDisplay(next, 0);
        f.view.changeIncidenceDisplay(hidden, 0);
        // 11 March is the newest date but stands last, because a block made for a reported item is
        // appended and not sorted in. The hidden item leaves no trace, even on a date that has a
        // block.
        QCOMPARE(column(f.view),
                 (QStringList{"2024-03-06:wed,later", "2024-03-05:", "2024-03-04:mon", "2024-03-11:next week"}));

        // Modified: shown anew; moved to another date, it moves block.
        f.view.changeIncidenceDisplay(
            withJournal(wed, [](Chronex::Journal &j) { j.setSummary(QStringLiteral("wed!")); }), 1);
        // Only the passed item carries the new date, as the store still has the old one. The entry
        // must be found by its identity under 4 March and moved to 5 March, which leaves the old
        // block empty.
        f.view.changeIncidenceDisplay(
            withJournal(mon, [](Chronex::Journal &j) { j.setDtStart(at(monday.addDays(1), 9)); }), 1);
        QCOMPARE(column(f.view),
                 (QStringList{"2024-03-06:wed!,later", "2024-03-05:mon", "2024-03-04:", "2024-03-11:next week"}));

        // Deleted: the entry goes, the date keeps its block.
        f.view.changeIncidenceDisplay(later, 2);
        f.view.changeIncidenceDisplay(next, 2);
        QCOMPARE(column(f.view), (QStringList{"2024-03-06:wed!", "2024-03-05:mon", "2024-03-04:", "2024-03-11:"}));

        QTest::ignoreMessage(QtWarningMsg, "Illegal change type 7");
        // The item is on display, so it is the unknown change type that draws the warning and not
        // a missing entry.
        f.view.changeIncidenceDisplay(wed, 7);
        // Not a journal: nothing at all.
        f.view.changeIncidenceDisplay(
            f.store.addIncidence(f.diary, StoreFixture::todo(QStringLiteral("t"), at(wednesday, 9))), 0);
        // Still the blocks of 6, 5, 4 and 11 March, the last of them empty since its entry was
        // deleted.
        QCOMPARE(f.view.currentDateCount(), 4);
    }

    void updateViewRefills()
    {
        Fixture f;
        const Aurex::Item first = f.add(f.diary, QStringLiteral("first"), at(wednesday, 9));
        f.add(f.diary, QStringLiteral("second"), at(wednesday, 10));
        f.view.showDates(monday, wednesday);

        // The store changed behind the view's back; updateView shows what is
        // there now in the blocks it has, and makes no new ones.
        QVERIFY(f.store.changer()->deleteIncidence(first) >= 0);
        QVERIFY(f.store.settle());
        f.add(f.shared, QStringLiteral("third"), at(monday, 10));
        // One day before the shown range, so 3 March has no block to go into and must not get one.
        f.add(f.diary, QStringLiteral("outside"), at(monday.addDays(-1), 10));
        f.view.updateView();
        // Lets widgets with a deferred deletion go before the children are counted below.
        OrvaneTest::spinEventLoop();
        QCOMPARE(column(f.view), (QStringList{"2024-03-06:second", "2024-03-05:", "2024-03-04:third"}));
        for (JournalDateView *block : f.view.dateViews()) {
            // A refill must leave nothing behind: the layout, the child widgets and frames() have
            // to agree in number. For 5 March all three are zero.
            QCOMPARE(block->layout()->count(), block->frames().size());
            QCOMPARE(block->findChildren<JournalFrame *>().size(), block->frames().size());
        }
    }
};

ORVANE_TEST_MAIN(TestJournalView, "Europe/Berlin", "de_DE")

#include "test_journalview.moc"
