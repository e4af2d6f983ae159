/*
 * Drags an appointment by mouse in the month tab and follows the change from the scene to the
 * calendar file. The first half runs in a block of its own, so window and store are gone before
 * the folder is opened again by a fresh store. The second half reads the entry through a model and
 * a calendar, so it sees what was written and not what the view remembers. Coordinates are taken
 * only once the window is exposed and the item is in the scene.
 */
#include <QGraphicsView>
#include <QTemporaryDir>
#include <QTest>

#include "folderstore.h"
#include "incidencemonthitem.h"
#include "mainwindow.h"
#include "monthgraphicsitem.h"
#include "monthscene.h"
#include "monthview.h"
#include "sampledata.h"
#include "talclock.h"
#include "talmodal.h"
#include "demotestsupport.h"
#include "testmain.h"

#include "collectioncalendar.h"
#include "entitytreemodel.h"

using namespace OrvaneDemo;

namespace {

const QDate wednesday(2024, 3, 6);

// Skips scene items of other kinds and those without an incidence; null when nothing matches.
// Looked up anew after the drag, as the scene may have replaced the item.
Orvane::IncidenceMonthItem *findItem(Orvane::MonthView *view, const QString &summary)
{
    for (Orvane::MonthItem *item : view->scene()->items()) {
        auto *i = qobject_cast<Orvane::IncidenceMonthItem *>(item);
        if (i && i->incidence() && i->incidence()->summary() == summary) {
            return i;
        }
    }
    return nullptr;
}

using OrvaneDemoTest::settle;

} // namespace

class TestDemoMonth : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { TalClock::setFixed(QDateTime(wednesday, QTime(12, 0))); }

    void cleanup()
    {
        TalClock::reset();
        TalModal::resetHandlers();
    }

    // The month tab shows the sample week inside March; a drag of the
    // dentist's appointment two days on reaches the calendar file.
    void dragInTheMonthTabReachesTheStore()
    {
        QTemporaryDir dir;
        QString error;
        {
            // Declared before the window, so the window is destroyed first at the end of the
            // block.
            std::unique_ptr<Aurex::FolderStore> store(Aurex::FolderStore::open(dir.path(), nullptr, &error));
            QVERIFY2(store, qPrintable(error));
            QVERIFY2(writeSampleDataIfEmpty(store.get(), wednesday, &error), qPrintable(error));
            settle(store.get());

            MainWindow window(store.get(), wednesday);
            QVERIFY(window.showView(QStringLiteral("month")));
            window.resize(1280, 760);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            auto *month = qobject_cast<Orvane::MonthView *>(window.view(QStringLiteral("month")));
            QVERIFY(month);
            // Items may reach the scene only after some turns of the event loop, so this polls
            // instead of checking once.
            QTRY_VERIFY(findItem(month, QStringLiteral("Dentist")));
            // 1 March 2024 is a Friday; the first row begins on the Monday before it, 26 February.
            QCOMPARE(month->scene()->firstShownDate(), QDate(2024, 2, 26));
            Orvane::IncidenceMonthItem *dentist = findItem(month, QStringLiteral("Dentist"));
            QCOMPARE(dentist->realStartDate(), wednesday);

            auto *graphicsView = qobject_cast<QGraphicsView *>(month->graphicsView());
            QVERIFY(graphicsView);
            // A point inside the bar, 40 to the right of and 9 below its origin in scene units.
            const QPointF grab = dentist->monthGraphicsItems().first()->scenePos() + QPointF(40, 9);
            // One column is one day, and the height stays the same: Wednesday the 6th plus two
            // columns is Friday the 8th in the same week row.
            const QPointF drop = grab + QPointF(2 * month->scene()->columnWidth(), 0);
            QWidget *viewport = graphicsView->viewport();
            QTest::mousePress(viewport, Qt::LeftButton, {}, graphicsView->mapFromScene(grab));
            // Stops over Thursday first, so the drag arrives as a series of moves and not as one
            // jump.
            QTest::mouseMove(viewport, graphicsView->mapFromScene(grab + QPointF(month->scene()->columnWidth(), 0)));
            QTest::mouseMove(viewport, graphicsView->mapFromScene(drop));
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, graphicsView->mapFromScene(drop));
            settle(store.get());
            // The lookup is repeated on each try and guarded against null, since the item may be
            // missing while the view takes in the change.
            QTRY_VERIFY(findItem(month, QStringLiteral("Dentist"))
                        && findItem(month, QStringLiteral("Dentist"))->realStartDate() == wednesday.addDays(2));
        }

        // Opened afresh, the file has the appointment on Friday.
        std::unique_ptr<Aurex::FolderStore> reopened(Aurex::FolderStore::open(dir.path(), nullptr, &error));
        QVERIFY2(reopened, qPrintable(error));
        Aurex::EntityTreeModel model(reopened.get());
        bool found = false;
        for (const Aurex::Collection &collection : reopened->collections()) {
            Aurex::CollectionCalendar calendar(&model, collection);
            for (const Chronex::Incidence::Ptr &incidence : calendar.rawIncidences()) {
                if (incidence->summary() == QLatin1String("Dentist")) {
                    QCOMPARE(incidence->dtStart().date(), wednesday.addDays(2));
                    // A drag in the month moves the day only; the time of day has to survive it.
                    QCOMPARE(incidence->dtStart().time(), QTime(10, 0));
                    found = true;
                }
            }
        }
        // Without this the loops would pass even if the entry had vanished from the file.
        QVERIFY(found);
    }
};

// Weeks start on Monday in en_GB, which the expected first shown date relies on.
ORVANE_TEST_MAIN(TestDemoMonth, "Europe/Berlin", "en_GB")

#include "test_demo_month.moc"
