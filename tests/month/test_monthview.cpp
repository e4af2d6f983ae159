/*
 * Checks how a MonthView turns stored incidences into month items: which ones appear, in what
 * order and row, with what text, and what a move writes back. The tests add incidences to a Grid,
 * rebuild it, look items up by summary and date, and compare them with the store or the scene.
 * Most moves go through move(), which calls the item directly, without mouse events. A rebuild
 * replaces the items, so item pointers are fetched again after it. The remaining tests cover the
 * selection across rebuilds, the reload timer, date shifts and the suggested times for a new
 * event. Clock, holiday regions and dialog handlers are global and are reset around each test.
 */
#include <QAbstractButton>
#include <QDialog>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "holidaymonthitem.h"
#include "incidencemonthitem.h"
#include "monthgraphicsitem.h"
#include "monthgrid.h"
#include "monthscene.h"
#include "monthview.h"

#include "prefs.h"
#include "storefixture.h"
#include "talcalprefs.h"
#include "talclock.h"
#include "talmessagebox.h"
#include "talmodal.h"
#include "testmain.h"

using namespace Orvane;
using MonthTest::at;
using OrvaneTest::StoreFixture;
using Grid = MonthTest::MonthGrid;

namespace {

// April 2024 from Monday 1 April to Sunday 12 May.
const QDate kGridStart(2024, 4, 1);
// The last day shown, inclusive: six weeks are 42 days, and 1 April plus 41 is 12 May.
const QDate kGridEnd(2024, 5, 12);

// Answers the recurring-move question with the button of that name.
void answerRecurringQuestion(const QString &button, const std::function<void()> &whileOpen = {})
{
    // The handler runs later, when the question opens, so it holds copies of the name and the
    // callback and no references to the arguments.
    TalModal::setDialogHandler([button, whileOpen](QDialog *dialog) {
        if (whileOpen) {
            // Runs before the answer is given, in the place where a real dialog's event loop would
            // let timers fire.
            whileOpen();
        }
        if (auto *b = dialog->findChild<QAbstractButton *>(button)) {
            b->click();
        }
        return 0;
    });
}

// The three calls a drag makes, in their order. The item must not be used after endMove(), since a
// rebuild during the question can delete it.
void move(MonthItem *item, int days)
{
    item->beginMove();
    item->moveBy(days);
    item->endMove();
}

} // namespace

// Each slot runs between init() and cleanup(), and those with a _data() partner once per row, so
// every row starts with the same clock and regions.
class MonthViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void shownRangeAndCells();
    void orderAndRows();
    void holidaysGoFirstAndDeduplicate();
    void crowdedOrderIsTheItemsOwn();
    void texts_data();
    void texts();
    void recurringOccurrenceShowsItsOwnTime();
    void birthdayAge_data();
    void birthdayAge();
    void birthdayMoveLeavesTheAgeOut();
    void moveAndResizeWrite();
    void refusedWriteShowsWhatIsStored();
    void recurringMove_data();
    void recurringMove();
    void recurrenceIdAcrossZones();
    void questionWhoseLoopRebuildsWritesNothing();
    void reachingInFromBeforeTheGrid();
    void longOccurrencesAreCapped();
    void endBeforeStartIsOneDay();
    void invalidDatesDoNotLoop();
    void selectionSurvivesRebuild();
    void selectionWithoutStartDoesNotBlock();
    void hostClearedSelectionStaysCleared();
    void deletedOccurrenceComesBack();
    void reloadTimerCoalesces();
    void busyDays();
    void todosAndJournalsFollowTheirSettings();
    void shiftByWeeksAndMonths();
    void durationHint_data();
    void durationHint();
};

void MonthViewTest::init()
{
    // Today is 10 April 2024 unless a test sets another time. Ages and the suggested start of a
    // new event depend on it.
    TalClock::setFixed(at(QDate(2024, 4, 10), 9));
    // Holiday items take the first rows of their day, so tests that compare rows start without
    // any.
    Brisco::TalCalPrefs::instance()->setHolidayRegions({});
}

void MonthViewTest::cleanup()
{
    TalModal::resetHandlers();
    TalMessageBox::setHandler({});
    TalClock::reset();
    Brisco::TalCalPrefs::instance()->setHolidayRegions({});
}

void MonthViewTest::shownRangeAndCells()
{
    Grid grid;
    grid.rebuild();
    QCOMPARE(grid.view.actualStartDateTime(), at(kGridStart, 0));
    // The fourth argument of QTime is in milliseconds, so the range ends at 23:59:59.099 on the
    // last day.
    QCOMPARE(grid.view.actualEndDateTime(), QDateTime(kGridEnd, QTime(23, 59, 59, 99)));
    // The distance from the first day to the last, which is one less than the 42 cells. Half of
    // it, rounded down, gives the 20 days of the average date.
    QCOMPARE(grid.view.currentDateCount(), 41);
    QCOMPARE(grid.view.averageDate(), kGridStart.addDays(20));
    QCOMPARE(grid.view.scene()->cells().size(), 42);
    QCOMPARE(grid.view.scene()->firstShownDate(), kGridStart);
    // Week start Sunday: the grid begins on 31 March.
    grid.view.preferences()->setFirstDayOfWeek(6);
    // The host asks for one week only. The grid still covers the whole month, widened back to the
    // start of the week: 1 April is a Monday, so it begins one day earlier.
    grid.view.setDateRange(at(QDate(2024, 4, 10), 0), at(QDate(2024, 4, 16), 0));
    grid.rebuild();
    QCOMPARE(grid.view.scene()->firstShownDate(), QDate(2024, 3, 31));
}

void MonthViewTest::orderAndRows()
{
    Grid grid;
    // Equal spans, different starts: the later one is placed first.
    grid.add(StoreFixture::allDayEvent(QStringLiteral("early"), QDate(2024, 4, 1), QDate(2024, 4, 2)));
    grid.add(StoreFixture::allDayEvent(QStringLiteral("late"), QDate(2024, 4, 2), QDate(2024, 4, 3)));
    // Longer goes first, across the week break.
    grid.add(StoreFixture::allDayEvent(QStringLiteral("long"), QDate(2024, 4, 4), QDate(2024, 4, 9)));
    // Same start and span, timed: the earlier time, then the smaller uid.
    auto b = StoreFixture::event(QStringLiteral("ten b"), at(QDate(2024, 4, 11), 10), at(QDate(2024, 4, 11), 11));
    b->setUid(QStringLiteral("B"));
    auto a = StoreFixture::event(QStringLiteral("ten a"), at(QDate(2024, 4, 11), 10), at(QDate(2024, 4, 11), 11));
    a->setUid(QStringLiteral("A"));
    // The larger uid is added first, so the order of adding cannot produce the expected result by
    // chance.
    grid.add(b);
    grid.add(a);
    grid.add(StoreFixture::event(QStringLiteral("nine"), at(QDate(2024, 4, 11), 9), at(QDate(2024, 4, 11), 9, 30)));
    grid.rebuild();

    // Both last two days, so the start decides, and the later start gets row 0.
    QCOMPARE(grid.item(QStringLiteral("late"))->position(), 0);
    QCOMPARE(grid.item(QStringLiteral("early"))->position(), 1);

    // Six days from Thursday the 4th to Tuesday the 9th: four up to Sunday (span 3) and two in the
    // next week (span 1).
    IncidenceMonthItem *longItem = grid.item(QStringLiteral("long"));
    const QList<MonthGraphicsItem *> segments = longItem->monthGraphicsItems();
    QCOMPARE(segments.size(), 2);
    QCOMPARE(segments.at(0)->startDate(), QDate(2024, 4, 4));
    QCOMPARE(segments.at(0)->daySpan(), 3);
    QCOMPARE(segments.at(1)->startDate(), QDate(2024, 4, 8));
    QCOMPARE(segments.at(1)->daySpan(), 1);
    // Only the outer ends of the event count as first and last, not the ends made by the week
    // break.
    QVERIFY(segments.at(0)->isFirstSegment());
    QVERIFY(!segments.at(0)->isLastSegment());
    QVERIFY(segments.at(1)->isLastSegment());

    QCOMPARE(grid.item(QStringLiteral("nine"))->position(), 0);
    QCOMPARE(grid.item(QStringLiteral("ten a"))->position(), 1);
    QCOMPARE(grid.item(QStringLiteral("ten b"))->position(), 2);

    // The order in the scene is the sort's.
    const QList<MonthItem *> order = grid.view.scene()->items();
    // With six days it is the longest item of the grid, so it leads the list although others start
    // earlier.
    QCOMPARE(order.first(), longItem);

    // A crowded day keeps one row per item, in order.
    for (int i = 0; i < 30; ++i) {
        grid.add(StoreFixture::event(QStringLiteral("crowd"), at(QDate(2024, 4, 20), 8), at(QDate(2024, 4, 20), 9)));
    }
    grid.rebuild();
    QList<int> rows;
    for (IncidenceMonthItem *item : grid.items(QStringLiteral("crowd"))) {
        rows.append(item->position());
    }
    // Sorted because the check concerns the set of rows and not the order in which the items are
    // listed. Thirty items have to fill rows 0 to 29.
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows.size(), 30);
    QCOMPARE(rows.first(), 0);
    QCOMPARE(rows.last(), 29);
}

void MonthViewTest::holidaysGoFirstAndDeduplicate()
{
    Brisco::TalCalPrefs::instance()->setHolidayRegions({QStringLiteral("de"), QStringLiteral("gb")});
    Grid grid;
    grid.add(StoreFixture::allDayEvent(QStringLiteral("off"), QDate(2024, 4, 1), QDate(2024, 4, 1)));
    grid.rebuild();

    // A multimap keeps entries with the same name apart, so a holiday shown twice would be counted
    // twice.
    QMultiMap<QString, QDate> holidays;
    HolidayMonthItem *easterMonday = nullptr;
    for (MonthItem *item : grid.view.scene()->items()) {
        if (auto *h = qobject_cast<HolidayMonthItem *>(item)) {
            holidays.insert(h->text(), h->realStartDate());
            if (h->text() == QLatin1String("Easter Monday")) {
                easterMonday = h;
            }
        }
    }
    // Both regions keep Easter Monday on 1 April: one item, and it goes
    // before the all-day event of the same day.
    QCOMPARE(holidays.values(QStringLiteral("Easter Monday")).size(), 1);
    QVERIFY(easterMonday);
    // The holiday takes row 0 and pushes the all-day event, which has the same day and length, to
    // row 1.
    QCOMPARE(easterMonday->position(), 0);
    QCOMPARE(grid.item(QStringLiteral("off"))->position(), 1);
    QVERIFY(grid.view.isHoliday(QDate(2024, 4, 1)));
    QVERIFY(!grid.view.isHoliday(QDate(2024, 4, 2)));

    // Seen from New York the March equinox of 2024 falls on the 19th, from
    // Berlin on the 20th: a grid of March shows the name on both days.
    Brisco::TalCalPrefs::instance()->setHolidayRegions({QStringLiteral("de"), QStringLiteral("us")});
    QList<QDate> equinoxDays;
    // Asks the view for a range of its own, so no grid of March has to be built. The default
    // regions are replaced for this part only.
    for (const Merrow::Holiday &h : grid.view.holidays(QDate(2024, 2, 26), QDate(2024, 4, 7), QStringList())) {
        if (h.name() == QLatin1String("March Equinox")) {
            equinoxDays.append(h.observedStartDate());
        }
    }
    std::sort(equinoxDays.begin(), equinoxDays.end());
    // Entries are merged when name and day agree. Merging by name alone would lose one of these
    // two days.
    QCOMPARE(equinoxDays, (QList<QDate>{QDate(2024, 3, 19), QDate(2024, 3, 20)}));
    Brisco::TalCalPrefs::instance()->setHolidayRegions({QStringLiteral("de"), QStringLiteral("gb")});

    // The setting removes the items only. isHoliday() answers from the regions and still knows the
    // day.
    grid.view.preferences()->setShowHolidaysMonthView(false);
    grid.rebuild();
    for (MonthItem *item : grid.view.scene()->items()) {
        QVERIFY(!qobject_cast<HolidayMonthItem *>(item));
    }
    // The background still knows the day.
    QVERIFY(grid.view.isHoliday(QDate(2024, 4, 1)));
}

// The rebuild sorts by keys it reads once per item; with many ties the
// order must still be the one the items' own comparison gives.
void MonthViewTest::crowdedOrderIsTheItemsOwn()
{
    Brisco::TalCalPrefs::instance()->setHolidayRegions({QStringLiteral("de")});
    Grid grid;
    const QDate day(2024, 4, 1); // Easter Monday
    // Upper and lower case are mixed on purpose: by character code "Z" comes before "a", while a
    // comparison that ignores case would order them differently.
    const QStringList uids{QStringLiteral("m"), QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("Z"),
                           QStringLiteral("b"), QStringLiteral("A")};
    for (const QString &uid : uids) {
        // Together with the two events below this makes four per uid, 24 in all. Within each kind
        // the six events are alike except for their uid.
        for (int hour : {9, 10}) {
            auto timed = StoreFixture::event(QStringLiteral("timed"), at(day, hour), at(day, hour, 30));
            timed->setUid(uid + QString::number(hour));
            grid.add(timed);
        }
        auto allDay = StoreFixture::allDayEvent(QStringLiteral("all day"), day, day);
        allDay->setUid(uid + QStringLiteral("-day"));
        grid.add(allDay);
        // From 9:00 to 9:00 the next day touches two days, so these sort ahead of the one-day
        // items.
        auto twoDays = StoreFixture::event(QStringLiteral("two days"), at(day, 9), at(day.addDays(1), 9));
        twoDays->setUid(uid + QStringLiteral("-two"));
        grid.add(twoDays);
    }
    grid.rebuild();

    const QList<MonthItem *> order = grid.view.scene()->items();
    const auto holidays = std::count_if(order.cbegin(), order.cend(),
                                        [](MonthItem *item) { return qobject_cast<HolidayMonthItem *>(item); });
    QVERIFY(holidays > 0);
    QCOMPARE(order.size(), 4 * uids.size() + holidays);
    // Compares all pairs and not just neighbours, so a comparison that contradicts itself further
    // apart would show as well. No later item may rank above an earlier one; ties are allowed.
    for (qsizetype i = 0; i < order.size(); ++i) {
        for (qsizetype j = i + 1; j < order.size(); ++j) {
            QVERIFY2(!MonthItem::greaterThan(order.at(j), order.at(i)),
                     qPrintable(QStringLiteral("%1 before %2").arg(i).arg(j)));
        }
    }
    // Equal times: by uid, as the items compare them.
    QStringList nine;
    // Leaves out the 10:00 events, so that the uid is the only thing left to order by.
    for (IncidenceMonthItem *item : grid.items(QStringLiteral("timed"))) {
        if (item->startTime() == QTime(9, 0)) {
            nine.append(item->incidence()->uid());
        }
    }
    // Capitals come first, then small letters, which is the order of the character codes.
    QCOMPARE(nine, (QStringList{QStringLiteral("A9"), QStringLiteral("B9"), QStringLiteral("Z9"), QStringLiteral("a9"),
                                QStringLiteral("b9"), QStringLiteral("m9")}));
}

void MonthViewTest::texts_data()
{
    QTest::addColumn<bool>("showTime");
    QTest::addColumn<bool>("showEnd");
    QTest::addColumn<QString>("timed");
    QTest::addColumn<QString>("multiDay");
    QTest::addColumn<QString>("todo");

    QTest::newRow("no times") << false << false << "Meet"
                              << "Trip"
                              << "Call";
    QTest::newRow("start times") << true << false << "10:00 Meet"
                                 << "08:00 Trip"
                                 << "16:15 Call";
    // Asking for the end also brings the start of an event within one day. The event over several
    // days and the to-do show just one time even then.
    QTest::newRow("end times") << false << true << "10:00-11:30 Meet"
                               << "08:00 Trip"
                               << "16:15 Call";
    QTest::newRow("both") << true << true << "10:00-11:30 Meet"
                          << "08:00 Trip"
                          << "16:15 Call";
}

void MonthViewTest::texts()
{
    QFETCH(bool, showTime);
    QFETCH(bool, showEnd);
    Grid grid;
    // Set before the rebuild, which creates the items the texts are read from.
    grid.view.preferences()->setShowTimeInMonthView(showTime);
    grid.view.preferences()->setShowEndTimeInMonthView(showEnd);
    grid.add(StoreFixture::event(QStringLiteral("Meet"), at(QDate(2024, 4, 3), 10), at(QDate(2024, 4, 3), 11, 30)));
    // Runs from the 3rd to the 5th. Its end at 18:00 belongs to another day, and no row expects it
    // in the text.
    grid.add(StoreFixture::event(QStringLiteral("Trip"), at(QDate(2024, 4, 3), 8), at(QDate(2024, 4, 5), 18)));
    // A to-do has one time to show, its due time of 16:15.
    grid.add(StoreFixture::todo(QStringLiteral("Call"), at(QDate(2024, 4, 4), 16, 15)));
    grid.add(StoreFixture::allDayEvent(QStringLiteral("Fair"), QDate(2024, 4, 8), QDate(2024, 4, 8)));
    grid.rebuild();
    QTEST(grid.item(QStringLiteral("Meet"))->text(), "timed");
    QTEST(grid.item(QStringLiteral("Trip"))->text(), "multiDay");
    QTEST(grid.item(QStringLiteral("Call"))->text(), "todo");
    // An all-day event has no times, so its text is the bare summary in all four rows.
    QCOMPARE(grid.item(QStringLiteral("Fair"))->text(), QStringLiteral("Fair"));
}

void MonthViewTest::recurringOccurrenceShowsItsOwnTime()
{
    Grid grid;
    grid.view.preferences()->setShowTimeInMonthView(true);
    auto daily = StoreFixture::event(QStringLiteral("Daily"), at(QDate(2024, 4, 1), 7), at(QDate(2024, 4, 1), 8));
    daily->recurrence()->setDaily(1);
    // Five daily occurrences, 1 to 5 April at 7:00. The extra date below adds one on the 10th at
    // another hour.
    daily->recurrence()->setDuration(5);
    daily->recurrence()->addRDateTime(at(QDate(2024, 4, 10), 19));
    grid.add(daily);
    // A night event ending at midnight stays on its day.
    grid.add(StoreFixture::event(QStringLiteral("Night"), at(QDate(2024, 4, 12), 22), at(QDate(2024, 4, 13), 0)));
    grid.rebuild();
    QCOMPARE(grid.item(QStringLiteral("Daily"), QDate(2024, 4, 3))->text(), QStringLiteral("07:00 Daily"));
    // The text has to use the time of the occurrence. Taken from the series it would read 07:00
    // here too.
    QCOMPARE(grid.item(QStringLiteral("Daily"), QDate(2024, 4, 10))->text(), QStringLiteral("19:00 Daily"));
    IncidenceMonthItem *night = grid.item(QStringLiteral("Night"));
    // An end at 0:00 on the 13th takes nothing of that day, so the item ends on the 12th with a
    // span of 0.
    QCOMPARE(night->realEndDate(), QDate(2024, 4, 12));
    QCOMPARE(night->daySpan(), 0);
}

void MonthViewTest::birthdayAge_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QDate>("born");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("anniversaryIcon");
    QTest::newRow("34 years old") << QByteArray("BIRTHDAY") << QDate(1990, 4, 3) << "34 years old" << false;
    QTest::newRow("1 year old") << QByteArray("BIRTHDAY") << QDate(2023, 4, 3) << "1 year old" << false;
    // Born in the year shown, so the age is 0 and there is no text. The item then shows the stored
    // incidence itself and no changed copy.
    QTest::newRow("born this year") << QByteArray("BIRTHDAY") << QDate(2024, 4, 1) << "" << false;
    // 2024 - 2014 = 10. An anniversary gets its own wording, without "old", and its own icon.
    QTest::newRow("anniversary") << QByteArray("ANNIVERSARY") << QDate(2014, 4, 3) << "10 years" << true;
    QTest::newRow("first anniversary") << QByteArray("ANNIVERSARY") << QDate(2023, 4, 3) << "1 year" << true;
}

void MonthViewTest::birthdayAge()
{
    QFETCH(QByteArray, key);
    QFETCH(QDate, born);
    QFETCH(QString, description);
    QFETCH(bool, anniversaryIcon);
    Grid grid;
    // Switches on the icons that a yearly, read-only item could show, so that their absence below
    // means something.
    grid.view.preferences()->setMonthViewIcons(
        {EventView::ReadOnlyIcon, EventView::ReminderIcon, EventView::RecurringIcon});
    auto e = StoreFixture::allDayEvent(QStringLiteral("Anna"), born, born);
    // The age text goes by this custom property and not by the summary or the yearly rule.
    e->setCustomProperty("ZADR", key, QStringLiteral("YES"));
    // The event begins in the year of birth; it is the yearly rule that brings an occurrence into
    // April 2024.
    e->recurrence()->setYearly(1);
    grid.add(e);
    grid.rebuild();
    IncidenceMonthItem *item = grid.item(QStringLiteral("Anna"));
    QVERIFY(item);
    QCOMPARE(item->incidence()->description(), description);
    // The copy with the age in it is read-only, and it is made only when there is an age to show.
    QCOMPARE(item->incidence()->isReadOnly(), !description.isEmpty());
    // Compares pointers: a description means a separate copy, no description means the very
    // incidence that is stored.
    QCOMPARE(item->incidence() != item->storedIncidence(), !description.isEmpty());
    // The stored incidence stays as it was.
    QVERIFY(item->storedIncidence()->description().isEmpty());
    // Neither shows the read-only, reminder or recurring icon.
    QCOMPARE(item->icons().size(), anniversaryIcon ? 1 : 0);
}

// The item shows a copy with the age added. A move has to write the stored incidence, or the age
// text and the read-only mark would end up in the calendar.
void MonthViewTest::birthdayMoveLeavesTheAgeOut()
{
    Grid grid;
    auto e = StoreFixture::allDayEvent(QStringLiteral("Anna"), QDate(1990, 4, 3), QDate(1990, 4, 3));
    e->setCustomProperty("ZADR", "BIRTHDAY", QStringLiteral("YES"));
    e->recurrence()->setYearly(1);
    grid.add(e);
    grid.rebuild();
    // Installed first, because endMove() asks the question before it writes.
    answerRecurringQuestion(QStringLiteral("allOccurrences"));
    move(grid.item(QStringLiteral("Anna")), 1);
    QVERIFY(grid.store.settle());
    const Chronex::Incidence::Ptr stored = grid.stored(e->uid());
    // Moving all occurrences by one day shifts the series itself, so the start in 1990 goes from 3
    // to 4 April.
    QCOMPARE(stored->dtStart().date(), QDate(1990, 4, 4));
    QVERIFY(stored->description().isEmpty());
    QVERIFY(!stored->isReadOnly());
    // Looks at the file as well, in case the text got past the incidence that was read back.
    QVERIFY(!grid.store.fileContents(grid.collection).contains("years old"));
}

void MonthViewTest::moveAndResizeWrite()
{
    Grid grid;
    auto e = StoreFixture::event(QStringLiteral("Two days"), at(QDate(2024, 4, 3), 10), at(QDate(2024, 4, 4), 12));
    grid.add(e);
    auto t = StoreFixture::todo(QStringLiteral("Task"), at(QDate(2024, 4, 9), 16));
    grid.add(t);
    grid.rebuild();

    // Start and end both move by two days and keep their times.
    move(grid.item(QStringLiteral("Two days")), 2);
    QVERIFY(grid.store.settle());
    auto stored = grid.stored(e->uid()).dynamicCast<Chronex::Event>();
    QCOMPARE(stored->dtStart(), at(QDate(2024, 4, 5), 10));
    QCOMPARE(stored->dtEnd(), at(QDate(2024, 4, 6), 12));

    // Lays out the items again from what is stored now, before the next one is moved.
    grid.rebuild();

    // A to-do moves its due date.
    move(grid.item(QStringLiteral("Task")), -1);
    QVERIFY(grid.store.settle());
    QCOMPARE(grid.stored(t->uid()).dynamicCast<Chronex::Todo>()->dtDue(), at(QDate(2024, 4, 8), 16));

    // An unchanged move writes nothing.
    QSignalSpy modified(grid.store.changer(), &Aurex::IncidenceChanger::modifyFinished);
    grid.rebuild();
    // A full begin and end with no distance in between: the due date is unchanged, and nothing may
    // be written.
    move(grid.item(QStringLiteral("Task")), 0);
    QVERIFY(grid.store.settle());
    QCOMPARE(modified.count(), 0);
}

void MonthViewTest::refusedWriteShowsWhatIsStored()
{
    Grid grid;
    auto e = StoreFixture::event(QStringLiteral("Fixed"), at(QDate(2024, 4, 3), 10), at(QDate(2024, 4, 3), 11));
    grid.add(e);
    grid.rebuild();
    IncidenceMonthItem *item = grid.item(QStringLiteral("Fixed"));
    // The rights change after the item was built, so isMoveable() has to ask for the current ones
    // and not remember the old.
    grid.store.setRights(grid.collection, Aurex::Collection::ReadOnly);
    QVERIFY(!item->isMoveable());
    // Written anyway (as a drag that began before the rights changed would).
    item->beginMove();
    item->moveBy(2);
    item->endMove();
    QVERIFY(grid.store.settle());
    QCOMPARE(grid.stored(e->uid())->dtStart(), at(QDate(2024, 4, 3), 10));
    // The item never showed its own changed copy.
    QCOMPARE(item->incidence()->dtStart(), at(QDate(2024, 4, 3), 10));
    QCOMPARE(item->realStartDate(), QDate(2024, 4, 3));
}

// The occurrence of 16 April is moved by two days in all rows. The columns hold the button to
// press, the number of exceptions expected, and where the series starts afterwards.
void MonthViewTest::recurringMove_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("exceptions");
    QTest::addColumn<QDateTime>("seriesStart");
    QTest::newRow("this occurrence") << "selectedOccurrence" << 1 << at(QDate(2024, 4, 2), 9);
    // The series keeps its start. The change is stored as one exception that recurs itself, which
    // the last check of the test looks at.
    QTest::newRow("this and future") << "futureOccurrences" << 1 << at(QDate(2024, 4, 2), 9);
    // No exception: the whole series shifts by the same two days, from 2 to 4 April.
    QTest::newRow("all occurrences") << "allOccurrences" << 0 << at(QDate(2024, 4, 4), 9);
    QTest::newRow("cancel") << "" << 0 << at(QDate(2024, 4, 2), 9);
}

void MonthViewTest::recurringMove()
{
    QFETCH(QString, answer);
    QFETCH(int, exceptions);
    QFETCH(QDateTime, seriesStart);
    Grid grid;
    auto weekly = StoreFixture::event(QStringLiteral("Weekly"), at(QDate(2024, 4, 2), 9), at(QDate(2024, 4, 2), 10));
    weekly->recurrence()->setWeekly(1);
    grid.add(weekly);
    grid.rebuild();
    // An exception is stored as a new incidence, so it shows up as a creation and not as a
    // modification.
    QSignalSpy created(grid.store.changer(), &Aurex::IncidenceChanger::createFinished);
    answerRecurringQuestion(answer);
    // The third occurrence after the 2nd and the 9th. Choosing a later one separates a change to
    // the occurrence from a change to the series.
    move(grid.item(QStringLiteral("Weekly"), QDate(2024, 4, 16)), 2);
    QVERIFY(grid.store.settle());

    QCOMPARE(created.count(), exceptions);
    QCOMPARE(grid.stored(weekly->uid())->dtStart(), seriesStart);
    const Chronex::Incidence::List instances = grid.calendar->instances(grid.stored(weekly->uid()));
    QCOMPARE(instances.size(), exceptions);
    // first() must not be called on an empty list, and two of the rows expect no exception.
    if (exceptions) {
        const Chronex::Incidence::Ptr exception = instances.first();
        // The recurrence id names the slot being replaced, the 16th, while dtStart has the new
        // day, the 18th.
        QCOMPARE(exception->recurrenceId(), at(QDate(2024, 4, 16), 9));
        QCOMPARE(exception->dtStart(), at(QDate(2024, 4, 18), 9));
        QCOMPARE(exception.dynamicCast<Chronex::Event>()->dtEnd(), at(QDate(2024, 4, 18), 10));
        QCOMPARE(exception->recurs(), answer == QLatin1String("futureOccurrences"));
    }
}

void MonthViewTest::recurrenceIdAcrossZones()
{
    // 21:00 in New York is 03:00 the next morning here: the occurrence
    // shows on the Berlin day, and its exception names the New York start.
    Grid grid;
    const QTimeZone newYork("America/New_York");
    // 21:00 in New York on Monday 1 April is 3:00 on Tuesday the 2nd in Berlin. In the following
    // week it is the 8th there and the 9th here.
    auto series = StoreFixture::event(QStringLiteral("Late call"), QDateTime(QDate(2024, 4, 1), QTime(21, 0), newYork),
                                      QDateTime(QDate(2024, 4, 1), QTime(22, 0), newYork));
    series->recurrence()->setWeekly(1);
    grid.add(series);
    grid.rebuild();
    // Looked up by the Berlin day, because that is the cell the occurrence appears in.
    IncidenceMonthItem *item = grid.item(QStringLiteral("Late call"), QDate(2024, 4, 9));
    QVERIFY(item);
    // Built from the shown day, the id would be off by one day and match no occurrence of the
    // series.
    QCOMPARE(item->recurrenceId(), QDateTime(QDate(2024, 4, 8), QTime(21, 0), newYork));
    answerRecurringQuestion(QStringLiteral("selectedOccurrence"));
    move(item, 1);
    QVERIFY(grid.store.settle());
    const Chronex::Incidence::List instances = grid.calendar->instances(grid.stored(series->uid()));
    QCOMPARE(instances.size(), 1);
    QCOMPARE(instances.first()->recurrenceId(), QDateTime(QDate(2024, 4, 8), QTime(21, 0), newYork));
    // One day later in both zones: 9 April at 21:00 in New York, shown here on the 10th.
    QCOMPARE(instances.first()->dtStart(), QDateTime(QDate(2024, 4, 9), QTime(21, 0), newYork));
}

void MonthViewTest::questionWhoseLoopRebuildsWritesNothing()
{
    Grid grid;
    auto weekly = StoreFixture::event(QStringLiteral("Weekly"), at(QDate(2024, 4, 2), 9), at(QDate(2024, 4, 2), 10));
    weekly->recurrence()->setWeekly(1);
    grid.add(weekly);
    grid.rebuild();
    QSignalSpy created(grid.store.changer(), &Aurex::IncidenceChanger::createFinished);
    // A QPointer turns null when its object is deleted, which makes it possible to ask after the
    // item once the rebuild has replaced it.
    QPointer<IncidenceMonthItem> item = grid.item(QStringLiteral("Weekly"), QDate(2024, 4, 16));
    // The reload timer fires while the question is open.
    answerRecurringQuestion(QStringLiteral("selectedOccurrence"), [&grid] { grid.view.reloadIncidences(); });
    item->beginMove();
    item->moveBy(2);
    item->endMove();
    QVERIFY(!item);
    QVERIFY(grid.store.settle());
    // The answer was to change this occurrence, yet nothing is created, since the item that asked
    // no longer exists.
    QCOMPARE(created.count(), 0);
    QCOMPARE(grid.calendar->instances(grid.stored(weekly->uid())).size(), 0);
}

void MonthViewTest::reachingInFromBeforeTheGrid()
{
    Grid grid;
    // Begins five days before the grid and ends on its third day, so only 1 to 3 April can be
    // drawn.
    grid.add(StoreFixture::event(QStringLiteral("Cruise"), at(QDate(2024, 3, 27), 10), at(QDate(2024, 4, 3), 10)));
    // This one reaches the grid with its last day alone. The next ends on 31 March and just misses
    // it.
    grid.add(StoreFixture::allDayEvent(QStringLiteral("Fair"), QDate(2024, 3, 29), QDate(2024, 4, 1)));
    grid.add(StoreFixture::allDayEvent(QStringLiteral("Gone"), QDate(2024, 3, 27), QDate(2024, 3, 31)));
    // Ends at the grid's first midnight: the day before.
    grid.add(StoreFixture::event(QStringLiteral("Midnight"), at(QDate(2024, 3, 31), 20), at(kGridStart, 0)));
    auto fortnight = StoreFixture::allDayEvent(QStringLiteral("Fortnight"), QDate(2024, 2, 26), QDate(2024, 3, 10));
    // Fourteen days long and repeated every two weeks from 26 February: the starts are 11 and 25
    // March, 8 and 22 April, and 6 May.
    fortnight->recurrence()->setWeekly(2);
    grid.add(fortnight);
    grid.rebuild();

    IncidenceMonthItem *cruise = grid.item(QStringLiteral("Cruise"));
    QVERIFY(cruise);
    // The item keeps its true start; only the segment is cut to the grid.
    QCOMPARE(cruise->realStartDate(), QDate(2024, 3, 27));
    QCOMPARE(cruise->monthGraphicsItems().size(), 1);
    QCOMPARE(cruise->monthGraphicsItems().first()->startDate(), kGridStart);
    QCOMPARE(cruise->monthGraphicsItems().first()->daySpan(), 2);
    // The cut-off left end is not the start of the event, so the segment must not pass for the
    // first one.
    QVERIFY(!cruise->monthGraphicsItems().first()->isFirstSegment());
    QVERIFY(grid.item(QStringLiteral("Fair")));
    QVERIFY(!grid.item(QStringLiteral("Gone")));
    QVERIFY(!grid.item(QStringLiteral("Midnight")));
    // The occurrence from 25 March to 7 April reaches in; those from
    // 8 April on start inside.
    QVERIFY(grid.item(QStringLiteral("Fortnight"), QDate(2024, 3, 25)));
    QVERIFY(grid.item(QStringLiteral("Fortnight"), QDate(2024, 4, 8)));
    // Those from 25 March, 8 April, 22 April and 6 May. The one from 11 March ends on the 24th and
    // stays out.
    QCOMPARE(grid.items(QStringLiteral("Fortnight")).size(), 4);
}

void MonthViewTest::longOccurrencesAreCapped()
{
    // Daily, each occurrence lasting a year: hundreds began before the grid
    // and still last into it; only the latest hundred are shown.
    Grid grid;
    auto e = StoreFixture::allDayEvent(QStringLiteral("Endless"), QDate(2023, 1, 1), QDate(2023, 12, 31));
    e->recurrence()->setDaily(1);
    grid.add(e);
    // Has to come before the rebuild that logs the warning. Qt Test also fails the test if the
    // expected message does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not showing \\d+ earlier occurrences")));
    grid.rebuild();
    const QList<IncidenceMonthItem *> items = grid.items(QStringLiteral("Endless"));
    // The cap applies only to occurrences from before the grid. Each of the 42 days shown also
    // starts one of its own.
    QCOMPARE(items.size(), 100 + 42);
    QDate earliest = kGridStart;
    for (IncidenceMonthItem *item : items) {
        earliest = std::min(earliest, item->realStartDate());
    }
    // The latest hundred are kept, so the earliest item begins 100 days before 1 April, on 23
    // December 2023.
    QCOMPARE(earliest, kGridStart.addDays(-100));
}

void MonthViewTest::endBeforeStartIsOneDay()
{
    Grid grid;
    // Ends two days before it starts. The item is treated as lasting its start day only, so the
    // span cannot become negative.
    grid.add(StoreFixture::event(QStringLiteral("Backwards"), at(QDate(2024, 4, 10), 10), at(QDate(2024, 4, 8), 10)));
    grid.rebuild();
    IncidenceMonthItem *item = grid.item(QStringLiteral("Backwards"));
    QVERIFY(item);
    QCOMPARE(item->realEndDate(), item->realStartDate());
    QCOMPARE(item->monthGraphicsItems().size(), 1);
}

void MonthViewTest::invalidDatesDoNotLoop()
{
    Grid grid;
    grid.add(StoreFixture::event(QStringLiteral("Meet"), at(QDate(2024, 4, 3), 10), at(QDate(2024, 4, 3), 11)));
    grid.rebuild();
    QSignalSpy dates(&grid.view, &EventView::datesSelected);
    // Both ends are invalid. The rebuild has to come to an end and leave the scene empty, without
    // the cells and items of the range before.
    grid.view.setDateRange(QDateTime(), QDateTime());
    grid.rebuild();
    QVERIFY(grid.view.scene()->cells().isEmpty());
    QVERIFY(grid.view.scene()->items().isEmpty());
    // With no valid range there is nothing to shift, so neither call may announce new dates.
    grid.view.moveFwdMonth();
    grid.view.moveBackWeek();
    QCOMPARE(dates.count(), 0);
}

void MonthViewTest::selectionSurvivesRebuild()
{
    Grid grid;
    auto weekly = StoreFixture::event(QStringLiteral("Weekly"), at(QDate(2024, 4, 2), 9), at(QDate(2024, 4, 2), 10));
    weekly->recurrence()->setWeekly(1);
    grid.add(weekly);
    grid.add(StoreFixture::event(QStringLiteral("Other"), at(QDate(2024, 4, 3), 9), at(QDate(2024, 4, 3), 10)));
    grid.rebuild();
    QSignalSpy selected(&grid.view, &EventView::incidenceSelected);
    // A host that looks at the items when it hears of the selection finds
    // them marked already.
    bool markedWhenHeard = false;
    // Records the mark while the signal is being delivered. Checked only afterwards, it would not
    // tell whether the marks or the signal came first.
    const auto watch = connect(&grid.view, &EventView::incidenceSelected, this, [&grid, &markedWhenHeard] {
        markedWhenHeard = grid.item(QStringLiteral("Weekly"), QDate(2024, 4, 9))->selected();
    });
    grid.view.scene()->selectItem(grid.item(QStringLiteral("Weekly"), QDate(2024, 4, 16)));
    // Ends the watch before later selections and rebuilds, where the item of 9 April it looks up
    // may be missing.
    disconnect(watch);
    QCOMPARE(selected.count(), 1);
    // The signal carries the date of the chosen occurrence and not the start of the series.
    QCOMPARE(selected.last().at(1).toDate(), QDate(2024, 4, 16));
    QVERIFY(markedWhenHeard);
    // Every occurrence of the stored item is drawn selected, no other one.
    QVERIFY(grid.item(QStringLiteral("Weekly"), QDate(2024, 4, 9))->selected());
    QVERIFY(!grid.item(QStringLiteral("Other"))->selected());
    // Selecting another item, then none, takes the marks along.
    grid.view.scene()->selectItem(grid.item(QStringLiteral("Other")));
    QVERIFY(grid.item(QStringLiteral("Other"))->selected());
    QVERIFY(!grid.item(QStringLiteral("Weekly"), QDate(2024, 4, 9))->selected());
    grid.view.scene()->selectItem(nullptr);
    QVERIFY(!grid.item(QStringLiteral("Other"))->selected());
    grid.view.scene()->selectItem(grid.item(QStringLiteral("Weekly"), QDate(2024, 4, 16)));
    // Emptied so that the count below covers the rebuild alone: it selects the occurrence again
    // and announces that once.
    selected.clear();

    grid.rebuild();
    QCOMPARE(selected.count(), 1);
    QCOMPARE(grid.view.selectedIncidenceDates(), (Chronex::DateList{QDate(2024, 4, 16)}));

    // Away to a month without it and back: selected again.
    grid.view.setDateRange(at(QDate(2025, 4, 10), 0), at(QDate(2025, 4, 10), 0));
    grid.rebuild();
    grid.view.setDateRange(at(QDate(2024, 4, 10), 0), at(QDate(2024, 4, 10), 0));
    grid.rebuild();
    QCOMPARE(grid.view.selectedIncidenceDates(), (Chronex::DateList{QDate(2024, 4, 16)}));
    QCOMPARE(grid.view.selectedIncidences().size(), 1);
}

void MonthViewTest::selectionWithoutStartDoesNotBlock()
{
    Grid grid;
    auto e = StoreFixture::event(QStringLiteral("Meet"), at(QDate(2024, 4, 3), 10), at(QDate(2024, 4, 3), 11));
    const Aurex::Item stored = grid.add(e);
    grid.rebuild();
    MonthScene *scene = grid.view.scene();
    // An item with neither an incidence nor a date, so the selection has no start that the next
    // rebuild could look for.
    auto *broken = new IncidenceMonthItem(scene, grid.calendar, stored, Chronex::Incidence::Ptr(), QDate());
    scene->addMonthItem(broken);
    scene->selectItem(broken);
    grid.add(StoreFixture::event(QStringLiteral("Later"), at(QDate(2024, 4, 5), 10), at(QDate(2024, 4, 5), 11)));
    // The rebuild has to get past the unusable selection, show the new event and end with nothing
    // selected.
    grid.rebuild();
    QVERIFY(grid.item(QStringLiteral("Later")));
    QVERIFY(!scene->selectedItem());
}

void MonthViewTest::hostClearedSelectionStaysCleared()
{
    Grid grid;
    grid.add(StoreFixture::event(QStringLiteral("Meet"), at(QDate(2024, 4, 3), 10), at(QDate(2024, 4, 3), 11)));
    grid.rebuild();
    grid.view.scene()->selectItem(grid.item(QStringLiteral("Meet")));
    // First shows that a plain rebuild keeps the selection, so that its absence further down is
    // due to clearSelection().
    grid.rebuild();
    QVERIFY(grid.view.scene()->selectedItem());
    grid.view.clearSelection();
    // Clearing must also drop what is remembered for the next rebuild, or the item would come back
    // selected.
    grid.rebuild();
    QVERIFY(!grid.view.scene()->selectedItem());
    QVERIFY(!grid.item(QStringLiteral("Meet"))->selected());
}

void MonthViewTest::deletedOccurrenceComesBack()
{
    Grid grid;
    auto weekly = StoreFixture::event(QStringLiteral("Weekly"), at(QDate(2024, 4, 2), 9), at(QDate(2024, 4, 2), 10));
    weekly->recurrence()->setWeekly(1);
    grid.add(weekly);
    // Takes the slot of 9 April out of the series; the two calls below then place it on the 10th.
    auto exception = Chronex::Calendar::createException(weekly, at(QDate(2024, 4, 9), 9));
    exception->setDtStart(at(QDate(2024, 4, 10), 9));
    exception.dynamicCast<Chronex::Event>()->setDtEnd(at(QDate(2024, 4, 10), 10));
    const Aurex::Item exceptionItem = grid.add(exception);
    grid.rebuild();
    // Tuesdays from 2 April to 7 May make six. The exception replaces one of them, so the number
    // stays the same.
    QCOMPARE(grid.items(QStringLiteral("Weekly")).size(), 6);
    IncidenceMonthItem *moved = grid.item(QStringLiteral("Weekly"), QDate(2024, 4, 10));
    QVERIFY(moved);
    grid.view.scene()->selectItem(moved);

    QVERIFY(grid.store.changer()->deleteIncidence(exceptionItem) >= 0);
    QVERIFY(grid.store.settle());
    // At once every item of that uid left the scene and the selection.
    QVERIFY(!grid.view.scene()->selectedItem());
    // Waits for the pending reload to fire, as the series appears again only with that rebuild.
    QTRY_VERIFY(!grid.reloadTimer()->isActive());
    // The rebuild shows the series again, with the occurrence back.
    QCOMPARE(grid.items(QStringLiteral("Weekly")).size(), 6);
    // Six items as before, but now one is on the 9th, its regular slot, and no longer on the 10th.
    QVERIFY(grid.item(QStringLiteral("Weekly"), QDate(2024, 4, 9)));
    for (IncidenceMonthItem *item : grid.items(QStringLiteral("Weekly"))) {
        // Each item needs a segment that is really in a scene, and not just an entry in the list.
        QVERIFY(item->monthGraphicsItems().first()->scene());
    }
}

void MonthViewTest::reloadTimerCoalesces()
{
    Grid grid;
    QTimer *timer = grid.reloadTimer();
    QVERIFY(timer);
    QVERIFY(timer->isSingleShot());
    // Lets notifications from setting up the grid run out, so that they do not disturb the timer
    // checks.
    grid.store.settle();
    QTRY_VERIFY(!timer->isActive());

    // Notifications start the timer only when it is idle: a long pending
    // shot stays as it is.
    timer->start(60000);
    for (int i = 0; i < 10; ++i) {
        grid.add(StoreFixture::event(QStringLiteral("storm"), at(QDate(2024, 4, 3), 10), at(QDate(2024, 4, 3), 11)));
    }
    QVERIFY(grid.store.settle());
    // Allows ten seconds for the ten additions. A restart at the usual short interval would leave
    // far less than this.
    QVERIFY(timer->remainingTime() > 50000);
    // Host calls restart it at 50 ms.
    grid.view.changeIncidenceDisplay(Aurex::Item(), 1);
    QVERIFY(timer->isActive() && timer->remainingTime() < 1000);
    timer->start(60000);
    grid.view.setDateRange(at(QDate(2024, 4, 10), 0), at(QDate(2024, 4, 10), 0));
    QVERIFY(timer->isActive() && timer->remainingTime() < 1000);

    // A storm while idle: one shot, one rebuild with everything.
    timer->stop();
    QSignalSpy shots(timer, &QTimer::timeout);
    // Written at once, reported on the next turns of the event loop.
    for (int i = 0; i < 10; ++i) {
        QVERIFY(grid.store.changer()->createIncidence(
                    StoreFixture::event(QStringLiteral("storm"), at(QDate(2024, 4, 4), 10), at(QDate(2024, 4, 4), 11)),
                    grid.collection)
                >= 0);
    }
    QVERIFY(grid.store.settle());
    QTRY_VERIFY(!timer->isActive());
    // All ten notifications fall into the interval that the first one started, so they share one
    // timeout.
    QCOMPARE(shots.count(), 1);
    // Ten from the 3rd, added while the timer was held, and ten from the 4th.
    QCOMPARE(grid.items(QStringLiteral("storm")).size(), 20);
}

void MonthViewTest::busyDays()
{
    Grid grid;
    // Busy days look at the user's own events, and the organizer's address is compared with this
    // one.
    grid.view.talCalPreferences()->setEmail(QStringLiteral("me@example.org"));
    auto busy = StoreFixture::allDayEvent(QStringLiteral("Holiday trip"), QDate(2024, 4, 15), QDate(2024, 4, 15));
    busy->setOrganizer(QStringLiteral("me@example.org"));
    grid.add(busy);
    // Someone else's day off keeps the day free.
    auto other = StoreFixture::allDayEvent(QStringLiteral("Their trip"), QDate(2024, 4, 16), QDate(2024, 4, 16));
    other->setOrganizer(QStringLiteral("you@example.org"));
    grid.add(other);
    // Takes effect with the next rebuild, here and when it is switched off again below.
    grid.view.preferences()->setColorMonthBusyDays(true);
    grid.rebuild();
    QVERIFY(grid.view.isBusyDay(QDate(2024, 4, 15)));
    QVERIFY(!grid.view.isBusyDay(QDate(2024, 4, 16)));
    grid.view.preferences()->setColorMonthBusyDays(false);
    grid.rebuild();
    // The event is still there; with the setting off no day counts as busy.
    QVERIFY(!grid.view.isBusyDay(QDate(2024, 4, 15)));
}

void MonthViewTest::todosAndJournalsFollowTheirSettings()
{
    Grid grid;
    grid.add(StoreFixture::todo(QStringLiteral("Task"), at(QDate(2024, 4, 9), 16)));
    grid.add(StoreFixture::journal(QStringLiteral("Diary"), at(QDate(2024, 4, 9), 20)));
    // Both appear with the settings as they come, so their absence later is the work of the two
    // switches.
    grid.rebuild();
    QVERIFY(grid.item(QStringLiteral("Task")));
    QVERIFY(grid.item(QStringLiteral("Diary")));
    grid.view.preferences()->setShowTodosMonthView(false);
    grid.view.preferences()->setShowJournalsMonthView(false);
    grid.rebuild();
    QVERIFY(!grid.item(QStringLiteral("Task")));
    QVERIFY(!grid.item(QStringLiteral("Diary")));
}

void MonthViewTest::shiftByWeeksAndMonths()
{
    Grid grid;
    QSignalSpy dates(&grid.view, &EventView::datesSelected);
    // Starts on the 31st, a day that February does not have.
    grid.view.setDateRange(at(QDate(2024, 1, 31), 0), at(QDate(2024, 2, 2), 0));
    grid.view.moveFwdMonth();
    QCOMPARE(dates.count(), 1);
    auto list = dates.last().at(0).value<Chronex::DateList>();
    // 31 January plus one month is cut to 29 February, the last day of the leap year's month. 2
    // February becomes 2 March as usual.
    QCOMPARE(list.first(), QDate(2024, 2, 29));
    QCOMPARE(list.last(), QDate(2024, 3, 2));

    // An angle of 120 is one notch of the wheel, turned away from the user, and goes one week
    // back.
    QWheelEvent away(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(&grid.view, &away);
    QVERIFY(away.isAccepted());
    list = dates.last().at(0).value<Chronex::DateList>();
    // A week before 31 January, not before 29 February: the view only announces the new dates, and
    // its own range stays until the host sets it.
    QCOMPARE(list.first(), QDate(2024, 1, 24));

    QTest::keyClick(&grid.view, Qt::Key_PageUp);
    list = dates.last().at(0).value<Chronex::DateList>();
    // Again counted from 31 January: one month back is 31 December.
    QCOMPARE(list.first(), QDate(2023, 12, 31));
    QCOMPARE(dates.count(), 3);
}

void MonthViewTest::durationHint_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDate>("cell");
    QTest::addColumn<QTime>("defaultStart");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");

    const QDate today(2024, 4, 10);
    // Today the start is the current time rounded up to a quarter of an hour, because the default
    // of 8:00 has passed. 10:07:30 becomes 10:15.
    QTest::newRow("today, later than the default start")
        << QDateTime(today, QTime(10, 7, 30)) << today << QTime(8, 0) << at(today, 10, 15) << at(today, 12, 15);
    QTest::newRow("today, on a whole minute")
        << QDateTime(today, QTime(10, 7)) << today << QTime(8, 0) << at(today, 10, 15) << at(today, 12, 15);
    // A time already on a quarter stays as it is and is not pushed to 10:30.
    QTest::newRow("today, on a quarter") << QDateTime(today, QTime(10, 15)) << today << QTime(8, 0) << at(today, 10, 15)
                                         << at(today, 12, 15);
    // On another day the current time does not matter, and the default start of 8:00 is used.
    QTest::newRow("another day") << QDateTime(today, QTime(10, 7)) << today.addDays(2) << QTime(8, 0)
                                 << at(today.addDays(2), 8) << at(today.addDays(2), 10);
    // An invalid default start counts as midnight.
    QTest::newRow("another day, no default start") << QDateTime(today, QTime(10, 7)) << today.addDays(2) << QTime()
                                                   << at(today.addDays(2), 0) << at(today.addDays(2), 2);
}

void MonthViewTest::durationHint()
{
    QFETCH(QDateTime, now);
    QFETCH(QDate, cell);
    QFETCH(QTime, defaultStart);
    // Replaces the time set by init(), as each row brings its own.
    TalClock::setFixed(now);
    Brisco::TalCalPrefs::instance()->setStartTime(defaultStart);
    // The duration is given as a time of day, so 2:00 means two hours, and the expected ends lie
    // that much after the starts.
    Brisco::TalCalPrefs::instance()->setDefaultDuration(QTime(2, 0));
    Grid grid;
    grid.rebuild();
    QDateTime start;
    QDateTime end;
    bool allDay = false;
    // Without a selected cell there is no day to suggest, and the call reports that by returning
    // false.
    QVERIFY(!grid.view.eventDurationHint(start, end, allDay));
    // Selecting the cell is all that changes between the two calls; its date supplies the day of
    // the suggestion.
    grid.view.scene()->setSelectedCellDate(cell);
    QVERIFY(grid.view.eventDurationHint(start, end, allDay));
    QTEST(start, "start");
    QTEST(end, "end");
}

ORVANE_TEST_MAIN(MonthViewTest, "Europe/Berlin", "en_GB")

#include "test_monthview.moc"
