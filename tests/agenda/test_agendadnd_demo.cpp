/*
 * Drags one event through the demo's main window with synthetic mouse events and checks that the
 * move reaches both the view and the disk. Sample data goes into a store in a temporary directory,
 * the window shows it in the agenda, and a press, six moves and a release carry the event to the
 * next day. The inner scope then closes window and store, so the last checks read what a second
 * store loads from the same directory. Each wait for the store goes through settle(), because its
 * notifications arrive through the event loop.
 */
#include "agenda.h"
#include "agendaitem.h"
#include "agendaview.h"
#include "agendaviewinternal_p.h"

#include "folderstore.h"
#include "mainwindow.h"
#include "sampledata.h"

#include "event.h"
#include "talclock.h"
#include "talmessagebox.h"
#include "talmodal.h"

#include "testmain.h"

#include <QScrollBar>
#include <QTemporaryDir>

using namespace OrvaneDemo;

namespace {

// Passed to both the sample data and the window, so the event and the week shown belong together.
const QDate kWednesday(2024, 3, 6);

// Gives up after 200 rounds, so a store that never falls quiet makes a later check fail instead of
// hanging the test. The last, longer spin leaves time for work the final notifications have
// queued.
void settle(Aurex::FolderStore *store)
{
    for (int i = 0; i < 200 && store->hasPendingNotifications(); ++i) {
        OrvaneTest::spinEventLoop(5);
    }
    OrvaneTest::spinEventLoop(20);
}

// sendEvent() delivers straight to the widget and returns once it is handled, so neither the real
// pointer nor window focus matters. `button` is the one that changed, `buttons` those still held:
// a move passes NoButton with the left one held, a release the left one with none held.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &local, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(local), QPointF(widget->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The stored event of that summary, as the store holds it.
Chronex::Event::Ptr storedEvent(const Aurex::FolderStore *store, const QString &summary)
{
    for (const Aurex::Collection &collection : store->collections()) {
        for (const Aurex::Item &item : store->items(collection.id())) {
            const auto event = item.payload().dynamicCast<Chronex::Event>();
            // Exceptions of a recurring event share its summary; skipping those with a recurrence
            // id leaves the main event. The first match wins, and a null pointer means there was
            // none.
            if (event && event->summary() == summary && !event->hasRecurrenceId()) {
                return event;
            }
        }
    }
    return {};
}

} // namespace

// The demo host with its sample calendars: an event dragged in the agenda
// to another day and time is stored there.
class TestAgendaDndDemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TalClock::setFixed(QDateTime(kWednesday, QTime(12, 0))); }

    // QTest runs this after a failed check too, so the fixed clock and the handlers do not leak
    // into another test.
    void cleanup()
    {
        TalClock::reset();
        TalModal::resetHandlers();
        TalMessageBox::setHandler({});
    }

    void draggedEventIsStored()
    {
        // Declared outside the inner scope because the directory is deleted with this object and
        // both stores need it.
        QTemporaryDir dir;
        QString error;
        {
            std::unique_ptr<Aurex::FolderStore> store(Aurex::FolderStore::open(dir.path(), nullptr, &error));
            QVERIFY2(store, qPrintable(error));
            QVERIFY2(writeSampleDataIfEmpty(store.get(), kWednesday, &error), qPrintable(error));
            settle(store.get());
            const auto before = storedEvent(store.get(), QStringLiteral("Dentist"));
            QVERIFY(before);
            QCOMPARE(before->dtStart().toLocalTime(), QDateTime(kWednesday, QTime(10, 0)));

            // Declared after the store, so it is destroyed first and does not outlive the store it
            // was given.
            MainWindow window(store.get(), kWednesday);
            window.resize(1400, 1000);
            QVERIFY(window.showView(QStringLiteral("agenda")));
            window.show();
            OrvaneTest::spinEventLoop();
            auto *view = qobject_cast<Orvane::AgendaView *>(window.view(QStringLiteral("agenda")));
            QVERIFY(view);
            Orvane::Agenda *grid = Orvane::AgendaViewInternal::of(view)->agenda();

            Orvane::AgendaItem *dentist = nullptr;
            for (Orvane::AgendaItem *item : grid->findChildren<Orvane::AgendaItem *>()) {
                if (item->isVisible() && item->incidence()
                    && item->incidence()->summary() == QLatin1String("Dentist")) {
                    dentist = item;
                }
            }
            QVERIFY(dentist);
            // Wednesday is the third column; 10:00 is row 40.
            QCOMPARE(dentist->cellXLeft(), 2);
            QCOMPARE(dentist->cellYTop(), 40);
            // Puts row 36, 09:00, at the top, so that the drag from row 41 to row 47 takes place
            // in view.
            grid->verticalScrollBar()->setValue(int(36 * grid->gridSpacingY()));
            OrvaneTest::spinEventLoop();

            // Press inside the item (away from its resize edges), move one
            // day right and 90 minutes down, release on the grid.
            const QPoint from = grid->gridToContents(QPoint(2, 41))
                + QPoint(int(grid->gridSpacingX() / 2), int(grid->gridSpacingY() / 2));
            const QPoint to = from + QPoint(int(grid->gridSpacingX()), int(6 * grid->gridSpacingY()));
            sendMouse(dentist, QEvent::MouseButtonPress, dentist->mapFromParent(from), Qt::LeftButton, Qt::LeftButton);
            // The points are kept in the parent's coordinates and converted afresh for each event,
            // which stays right even if the item moves during the drag. Step 6 lands exactly on
            // `to`, so the release adds no movement.
            for (int step = 1; step <= 6; ++step) {
                const QPoint at = from + (to - from) * step / 6;
                sendMouse(dentist, QEvent::MouseMove, dentist->mapFromParent(at), Qt::NoButton, Qt::LeftButton);
            }
            sendMouse(dentist, QEvent::MouseButtonRelease, dentist->mapFromParent(to), Qt::LeftButton, Qt::NoButton);
            settle(store.get());

            // The view shows it at the new place.
            bool shown = false;
            // Looks the item up again, since the view may have replaced its items after the change
            // and the old pointer could dangle.
            for (Orvane::AgendaItem *item : grid->findChildren<Orvane::AgendaItem *>()) {
                if (item->isVisible() && item->incidence()
                    && item->incidence()->summary() == QLatin1String("Dentist")) {
                    // Column 2 + 1 is Thursday, and row 40 + 6 is 11:30.
                    shown = item->cellXLeft() == 3 && item->cellYTop() == 46;
                }
            }
            QVERIFY(shown);
        }

        // A store opened anew reads it from the file.
        std::unique_ptr<Aurex::FolderStore> reopened(Aurex::FolderStore::open(dir.path(), nullptr, &error));
        QVERIFY2(reopened, qPrintable(error));
        const auto after = storedEvent(reopened.get(), QStringLiteral("Dentist"));
        QVERIFY(after);
        // Start and end have both moved by a day and 90 minutes, so the length of 45 minutes is
        // kept.
        QCOMPARE(after->dtStart().toLocalTime(), QDateTime(kWednesday.addDays(1), QTime(11, 30)));
        QCOMPARE(after->dtEnd().toLocalTime(), QDateTime(kWednesday.addDays(1), QTime(12, 15)));
    }
};

ORVANE_TEST_MAIN(TestAgendaDndDemo, "Europe/Berlin", "en_US")

#include "test_agendadnd_demo.moc"
