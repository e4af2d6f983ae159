/*
 * Tests dragging events into and out of the agenda. Some tests hand decoded incidences straight to
 * the view's drop slot, while others send drag and drop events to the grid, which decodes the data
 * and signals the view. Results are read back from the calendar once the store has settled,
 * because a drop ends in a write to the store. Dragging out runs against a handler that records
 * the data, so no real drag takes place.
 */
#include "agendaviewinternal_p.h"
#include "test_agendainteraction_support.h"

#include "briscodnd.h"
#include "calendarutils.h"
#include "icalformat.h"
#include "talcalprefs.h"
#include "talclock.h"
#include "talmodal.h"

#include <QDrag>
#include <QMimeData>
#include <QSignalSpy>

using namespace AgendaTest;

namespace {

// The uid is set by hand so that it matches nothing in the store, and so that a test can tell
// whether a drop kept it.
Chronex::Incidence::Ptr foreignEvent(const QString &uid, const QDateTime &start, const QDateTime &end)
{
    auto event = StoreFixture::event(QStringLiteral("From elsewhere"), start, end);
    event->setUid(uid);
    return event;
}

} // namespace

class TestAgendaDnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        TalClock::setFixed(at(kMonday.addDays(2), 9, 30));
        // QSignalSpy can only record arguments whose types the meta-type system knows, and the
        // grid's drop signal carries such a list.
        qRegisterMetaType<Chronex::Incidence::List>();
    }

    // Runs before each data row. The zero-duration row of drops() counts on these two hours:
    // dropped at 09:00, it ends at 11:00.
    void init() { Brisco::TalCalPrefs::instance()->setDefaultDuration(QTime(2, 0)); }

    // Runs after a failed test too. The drag handler of dragOut() refers to that function's local
    // variables, so it must not outlive it.
    void cleanup() { TalModal::resetHandlers(); }

    // Cell (column, row) of the week; rows of 15 minutes, row 36 is 09:00.
    void drops_data()
    {
        // The kind picks what is dropped: "unknown" is an event with a foreign uid, "known" a copy
        // of the stored 10:00 to 11:30 event, and "instant" the same copy with the stored event
        // both starting and ending at 10:00.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QPoint>("cell");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<bool>("allDayAfter");
        QTest::addColumn<int>("storedCount");

        const QDate wednesday = kMonday.addDays(2);
        // Row 36 is 36*15 = 540 minutes, so 09:00. The 90 minutes from 14:00 to 15:30 are kept,
        // which gives 10:30, and the event already stored makes the count 2.
        QTest::newRow("unknown: created with a new uid")
            << "unknown" << QPoint(2, 36) << false << at(wednesday, 9) << at(wednesday, 10, 30) << false << 2;
        QTest::newRow("known: moved") << "known" << QPoint(2, 36) << false << at(wednesday, 9) << at(wednesday, 10, 30)
                                      << false << 1;
        QTest::newRow("known: onto its own time")
            << "known" << QPoint(0, 40) << false << at(kMonday, 10) << at(kMonday, 11, 30) << false << 1;
        // Only the date of this start is compared, since drops() skips the times for an all-day
        // result.
        QTest::newRow("timed onto the all-day row") << "known" << QPoint(3, 0) << true << at(kMonday.addDays(3), 0)
                                                    << at(kMonday.addDays(3), 1, 30) << true << 1;
        QTest::newRow("zero duration gets the default")
            << "instant" << QPoint(4, 36) << false << at(kMonday.addDays(4), 9) << at(kMonday.addDays(4), 11) << false
            << 1;
        // Columns count from 0 to 6, so 7 is the first one past the week. This row and the next
        // two expect the stored event to stay where it was.
        QTest::newRow("outside the shown columns")
            << "known" << QPoint(7, 36) << false << at(kMonday, 10) << at(kMonday, 11, 30) << false << 1;
        // A day has 24*4 = 96 rows, the last being 95.
        QTest::newRow("below the last row")
            << "known" << QPoint(2, 96) << false << at(kMonday, 10) << at(kMonday, 11, 30) << false << 1;
        QTest::newRow("negative cell") << "known" << QPoint(-1, 3) << false << at(kMonday, 10) << at(kMonday, 11, 30)
                                       << false << 1;
    }

    void drops()
    {
        QFETCH(QString, kind);
        QFETCH(QPoint, cell);
        QFETCH(bool, allDay);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(bool, allDayAfter);
        QFETCH(int, storedCount);

        Setup s;
        const auto stored =
            s.add(StoreFixture::event(QStringLiteral("Plan"), at(kMonday, 10),
                                      kind == QLatin1String("instant") ? at(kMonday, 10) : at(kMonday, 11, 30)));
        Chronex::Incidence::Ptr dropped;
        if (kind == QLatin1String("unknown")) {
            dropped = foreignEvent(QStringLiteral("elsewhere-1"), at(kMonday, 14), at(kMonday, 15, 30));
        } else {
            // What a drop of the stored event decodes to: a copy without marks.
            dropped = stored->clone();
            dropped->removeVolatileProperties();
        }
        s.view->slotIncidencesDropped({dropped}, cell, allDay);
        s.settle();

        const Chronex::Incidence::List all = s.calendar->rawIncidences();
        QCOMPARE(all.size(), storedCount);
        Chronex::Incidence::Ptr result;
        if (kind == QLatin1String("unknown")) {
            // The new event was given a uid of its own, so it is found as the one that is not the
            // stored event.
            for (const auto &incidence : all) {
                if (incidence->uid() != stored->uid()) {
                    result = incidence;
                }
            }
            QVERIFY(result);
            QVERIFY(result->uid() != QLatin1String("elsewhere-1"));
            QCOMPARE(result->summary(), QStringLiteral("From elsewhere"));
            // The dragged source is not written to.
            QCOMPARE(s.calendar->incidence(stored->uid())->dtStart(), at(kMonday, 10));
        } else {
            result = s.calendar->incidence(stored->uid());
        }
        QCOMPARE(result->allDay(), allDayAfter);
        QCOMPARE(result->dtStart().date(), start.date());
        if (!allDayAfter) {
            QCOMPARE(result->dtStart(), start);
            QCOMPARE(result.staticCast<Chronex::Event>()->dtEnd(), end);
        }
    }

    // A drop the store refuses leaves the calendar's own copy as it was.
    void refusedDropChangesNothing()
    {
        // The collection allows creating items but not changing them, so moving an event it
        // already holds is refused.
        Setup s(true, 10, Aurex::Collection::CanCreateItem);
        const auto stored = s.add(StoreFixture::event(QStringLiteral("Plan"), at(kMonday, 10), at(kMonday, 11)));
        const Chronex::Incidence::Ptr live = s.calendar->incidence(stored->uid());
        Chronex::Incidence::Ptr dropped = live->clone();
        dropped->removeVolatileProperties();
        s.view->slotIncidencesDropped({dropped}, QPoint(3, 36), false);
        // Checked before settling as well as after: the slot must not write to the calendar's own
        // object while the store has yet to answer.
        QCOMPARE(live->dtStart(), at(kMonday, 10));
        s.settle();
        QCOMPARE(s.calendar->incidence(stored->uid())->dtStart(), at(kMonday, 10));
        QCOMPARE(dropped->dtStart(), at(kMonday, 10));
    }

    // Dropped data reaches the view through the grid.
    void dropOnTheGrid()
    {
        Setup s;
        Agenda *grid = AgendaViewInternal::of(s.view.get())->agenda();
        QSignalSpy dropped(grid, &Agenda::droppedIncidencesSignal);
        auto mime = std::make_unique<QMimeData>();
        mime->setData(
            QStringLiteral("text/calendar"),
            Chronex::ICalFormat()
                .toString(Chronex::Incidence::List{foreignEvent(QStringLiteral("x-1"), at(kMonday, 8), at(kMonday, 9))})
                .toUtf8());
        // A few pixels into the cell, so that the position does not lie on its edge. Column 1, row
        // 48 is Tuesday 12:00.
        const QPoint pos = grid->gridToContents(QPoint(1, 48)) + QPoint(5, 2);

        QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(pos), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &drop);
        QVERIFY(drop.isAccepted());
        // Copy and move were both offered; the grid takes the move.
        QCOMPARE(drop.dropAction(), Qt::MoveAction);
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(dropped.first().at(1).toPoint(), QPoint(1, 48));
        QCOMPARE(dropped.first().at(2).toBool(), false);
        s.settle();
        const Chronex::Incidence::List all = s.calendar->rawIncidences();
        // The calendar was empty before, so this one event comes from the drop. Its hour from
        // 08:00 to 09:00 becomes 12:00 to 13:00.
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.first()->dtStart(), at(kMonday.addDays(1), 12));
        QCOMPARE(all.first().staticCast<Chronex::Event>()->dtEnd(), at(kMonday.addDays(1), 13));
    }

    void dragEnterOnTheGrid_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("accepted");

        const QByteArray event =
            Chronex::ICalFormat()
                .toString(Chronex::Incidence::List{foreignEvent(QStringLiteral("x-1"), at(kMonday, 8), at(kMonday, 9))})
                .toUtf8();
        QTest::newRow("an event") << "text/calendar" << event << true;
        // The right type with nothing to drop in it: the type alone does not get a drag accepted.
        QTest::newRow("calendar without incidence")
            << "text/calendar" << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n") << false;
        QTest::newRow("plain text") << "text/plain" << QByteArray("hello") << false;
    }

    void dragEnterOnTheGrid()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, data);
        QFETCH(bool, accepted);

        Setup s;
        QMimeData mime;
        mime.setData(type, data);
        const QPoint pos = AgendaViewInternal::of(s.view.get())->agenda()->gridToContents(QPoint(1, 48)) + QPoint(5, 2);
        QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(AgendaViewInternal::of(s.view.get())->agenda(), &enter);
        QCOMPARE(enter.isAccepted(), accepted);
    }

    // Dropped item links are not handled.
    void linksAreIgnored()
    {
        Setup s;
        const auto stored = s.add(StoreFixture::event(QStringLiteral("Plan"), at(kMonday, 10), at(kMonday, 11)));
        Agenda *grid = AgendaViewInternal::of(s.view.get())->agenda();
        QSignalSpy links(grid, &Agenda::droppedUrlsSignal);
        QSignalSpy incidences(grid, &Agenda::droppedIncidencesSignal);
        std::unique_ptr<QMimeData> mime(Brisco::createMimeData({s.calendar->item(stored)}));
        QVERIFY(mime);
        const QPoint pos = grid->gridToContents(QPoint(3, 60)) + QPoint(5, 2);
        QDragEnterEvent enter(pos, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &enter);
        // Links are accepted on entering, although dropping them changes nothing.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(pos), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &drop);
        // The grid reports the links and no incidences. Had the event been moved, it would start
        // on Thursday at 15:00, row 60.
        QCOMPARE(links.size(), 1);
        QVERIFY(incidences.isEmpty());
        s.settle();
        QCOMPARE(s.calendar->incidence(stored->uid())->dtStart(), at(kMonday, 10));
    }

    void dragOut()
    {
        Setup s;
        const auto stored = s.add(StoreFixture::event(QStringLiteral("Plan"), at(kMonday, 10), at(kMonday, 11)));
        int drags = 0;
        QList<QUrl> links;
        Chronex::Incidence::List incidences;
        // Called in place of the drag itself. The data is decoded in here, while the drag object
        // is sure to exist, and a move is reported as the result, so the check at the end covers a
        // drag that succeeded.
        TalModal::setDragHandler([&](QDrag *drag, Qt::DropActions supported, Qt::DropAction) {
            ++drags;
            links = Brisco::incidenceItemUrls(drag->mimeData());
            incidences = Brisco::incidences(drag->mimeData());
            return supported.testFlag(Qt::MoveAction) ? Qt::MoveAction : Qt::IgnoreAction;
        });
        s.view->startDrag(stored);
        QCOMPARE(drags, 1);
        // The drag carries the event twice, as a link to its item and as the incidence itself, so
        // a target can use either.
        QCOMPARE(links, QList<QUrl>{Brisco::itemUrl(s.calendar->item(stored))});
        QCOMPARE(incidences.size(), 1);
        QCOMPARE(incidences.first()->uid(), stored->uid());

        // Nothing stored, nothing dragged.
        s.view->startDrag(foreignEvent(QStringLiteral("x-2"), at(kMonday, 8), at(kMonday, 9)));
        s.view->startDrag(Aurex::Item());
        // Still 1: neither an event whose uid is not in the store nor an empty item reached the
        // handler.
        QCOMPARE(drags, 1);
        // A drag out writes nothing.
        s.settle();
        QCOMPARE(s.calendar->incidence(stored->uid())->dtStart(), at(kMonday, 10));
    }
};

ORVANE_TEST_MAIN(TestAgendaDnd, "Europe/Berlin", "en_US")

#include "test_agendadnd.moc"
