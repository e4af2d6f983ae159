/*
 * Checks that timed events sit on their wall-clock rows in a week that holds a clock change, both
 * when first shown and after a moved item is written back. Each test row finds a change day and
 * builds a week around it; events go into the store, the view lays them out, and their cells are
 * compared as text. The store and the event loop have to settle after a write before cells or
 * stored times are read.
 */
#include "agenda.h"
#include "agendaitem.h"
#include "agendaview.h"
#include "agendaviewinternal_p.h"

#include "calendarutils.h"
#include "collectioncalendar.h"
#include "event.h"
#include "incidencechanger.h"
#include "storefixture.h"
#include "testmain.h"

#include <QTest>
#include <QTimeZone>

using namespace Orvane;
using OrvaneTest::StoreFixture;

namespace {

// The Sunday of the year's first clock change from..to (months), found
// rather than written down, so the same test serves every pinned zone.
QDate clockChangeSunday(int fromMonth, int toMonth)
{
    // Noon is compared with noon of the day before, so a change during the night is found on the
    // day it happens. toMonth has to stay below 12, since no month exceeds that and the loop would
    // run on in a zone without a change.
    for (QDate d(2026, fromMonth, 1); d.month() <= toMonth; d = d.addDays(1)) {
        if (QDateTime(d, QTime(12, 0)).offsetFromUtc() != QDateTime(d.addDays(-1), QTime(12, 0)).offsetFromUtc()) {
            return d;
        }
    }
    return {};
}

// "column:top-bottom" of each item, by column.
QString cellsOf(const AgendaItem::List &items)
{
    QList<AgendaItem *> live;
    for (const AgendaItem::QPtr &item : items) {
        if (item) {
            live.append(item);
        }
    }
    // Sorted by column alone: two items in one column would come in no fixed order. The events
    // here give at most one item per column.
    std::sort(live.begin(), live.end(),
              [](const AgendaItem *a, const AgendaItem *b) { return a->cellXLeft() < b->cellXLeft(); });
    QStringList parts;
    for (const AgendaItem *item : live) {
        parts.append(QStringLiteral("%1:%2-%3").arg(item->cellXLeft()).arg(item->cellYTop()).arg(item->cellYBottom()));
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// The shown week has the change on its Sunday (the fourth column): timed
// items before, across and after it keep their wall-clock rows, and a move
// written back across it keeps the wall-clock time and the length.
class AgendaClockChangeTest : public QObject
{
    Q_OBJECT

    struct Week {
        // Members are destroyed in reverse order, so the view goes before the calendar and the
        // store it was given.
        StoreFixture store;
        Aurex::Collection collection;
        Aurex::CollectionCalendar::Ptr calendar;
        std::unique_ptr<AgendaView> view;
        QDate first;

        explicit Week(const QDate &sunday)
            : first(sunday.addDays(-3))
        {
            collection = store.addCollection(QStringLiteral("Work"));
            calendar = store.calendar(collection);
            view = std::make_unique<AgendaView>(first, first.addDays(6), true, false);
            view->setModel(store.model());
            view->setIncidenceChanger(store.changer());
            view->addCalendar(calendar);
            view->resize(1000, 700);
            view->show();
            settle();
        }
        QDateTime at(int day, int hour, int minute = 0) const
        {
            return QDateTime(first.addDays(day), QTime(hour, minute));
        }
        Chronex::Incidence::Ptr add(const QString &summary, const QDateTime &start, const QDateTime &end)
        {
            const Aurex::Item item = store.addIncidence(collection, StoreFixture::event(summary, start, end));
            settle();
            return Aurex::CalendarUtils::incidence(item);
        }
        AgendaItem::List items(const Chronex::Incidence::Ptr &incidence) const
        {
            return AgendaViewInternal::of(view.get())->agenda()->agendaItems(incidence->uid());
        }
        void settle()
        {
            store.settle();
            OrvaneTest::spinEventLoop();
        }
    };

private Q_SLOTS:
    void itemsAroundTheChange_data()
    {
        QTest::addColumn<QDate>("sunday");
        QTest::newRow("spring") << clockChangeSunday(3, 4);
        QTest::newRow("autumn") << clockChangeSunday(9, 11);
    }

    void itemsAroundTheChange()
    {
        QFETCH(QDate, sunday);
        QVERIFY(sunday.isValid());
        QCOMPARE(sunday.dayOfWeek(), 7);
        Week w(sunday);

        const auto before = w.add(QStringLiteral("before"), w.at(2, 10), w.at(2, 11));
        // Three hours on the clock, rows 1*4 = 4 to 4*4-1 = 15. With a one-hour change inside,
        // only two or four hours pass, so a height taken from elapsed time would end at row 11 or
        // 19.
        const auto across = w.add(QStringLiteral("across"), w.at(3, 1), w.at(3, 4));
        // Midnight splits this one into two items: 23:00 is row 92 of Saturday, and 05:00 ends
        // Sunday's part at row 19.
        const auto overnight = w.add(QStringLiteral("overnight"), w.at(2, 23), w.at(3, 5));
        const auto after = w.add(QStringLiteral("after"), w.at(3, 10), w.at(3, 11, 30));

        QCOMPARE(cellsOf(w.items(before)), QStringLiteral("2:40-43"));
        QCOMPARE(cellsOf(w.items(across)), QStringLiteral("3:4-15"));
        QCOMPARE(cellsOf(w.items(overnight)), QStringLiteral("2:92-95 3:0-19"));
        QCOMPARE(cellsOf(w.items(after)), QStringLiteral("3:40-45"));
    }

    void moveWrittenBackAcrossTheChange_data() { itemsAroundTheChange_data(); }

    void moveWrittenBackAcrossTheChange()
    {
        QFETCH(QDate, sunday);
        Week w(sunday);
        const auto event = w.add(QStringLiteral("move me"), w.at(2, 10), w.at(2, 11));

        // Saturday 10:00 to Monday 10:00, over the change.
        AgendaItem::QPtr item = w.items(event).value(0);
        QVERIFY(item);
        item->setCellX(4, 4);
        item->setCellY(40, 43);
        QVERIFY(AgendaViewInternal::of(w.view.get())->updateEventDates(item, false, w.collection.id()));
        w.settle();
        auto stored = w.calendar->incidence(event->uid()).dynamicCast<Chronex::Event>();
        // Adding 48 elapsed hours to Saturday 10:00 would give 11:00 in spring and 09:00 in
        // autumn, so this fails unless the date is moved on the wall clock.
        QCOMPARE(stored->dtStart().toLocalTime(), w.at(4, 10));
        QCOMPARE(stored->dtEnd().toLocalTime(), w.at(4, 11));
        QCOMPARE(cellsOf(w.items(stored)), QStringLiteral("4:40-43"));

        // And back to Thursday, 14:00 to 15:00.
        item = w.items(stored).value(0);
        QVERIFY(item);
        item->setCellX(0, 0);
        item->setCellY(56, 59);
        QVERIFY(AgendaViewInternal::of(w.view.get())->updateEventDates(item, false, w.collection.id()));
        w.settle();
        stored = w.calendar->incidence(event->uid()).dynamicCast<Chronex::Event>();
        QCOMPARE(stored->dtStart().toLocalTime(), w.at(0, 14));
        QCOMPARE(stored->dtEnd().toLocalTime(), w.at(0, 15));
    }
};

// The zone needs a change on a Sunday in both month ranges, or a data row fails its date checks.
ORVANE_TEST_MAIN(AgendaClockChangeTest, ORVANE_TEST_ZONE, "en_US")

#include "test_agendaclockchange.moc"
