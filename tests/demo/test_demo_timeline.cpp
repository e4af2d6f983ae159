// The demo's timeline tab: the sample week as rows of bars, and a bar
// dragged by mouse is in the store when it is opened again.

#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "folderstore.h"
#include "graphicsitem.h"
#include "graphicsview.h"
#include "mainwindow.h"
#include "sampledata.h"
#include "storefixture.h"
#include "testmain.h"
#include "timelinesubitem.h"
#include "timelineview.h"

using namespace OrvaneDemo;

namespace {

const QDate wednesday(2024, 3, 6);

// The bar of the entry with that summary in the timeline's chart.
Orvane::TimelineSubItem *barOf(Skein::GraphicsView *chart, const QString &summary)
{
    // Another kind of model gives null here; the loop condition then ends the search at once and
    // the result is null.
    auto *model = qobject_cast<QStandardItemModel *>(chart->model());
    for (int row = 0; model && row < model->rowCount(); ++row) {
        for (int column = 1; column < model->columnCount(); ++column) {
            // A dynamic_cast because QStandardItem is not a QObject. An empty cell gives null and
            // is passed over like an item of another type.
            auto *bar = dynamic_cast<Orvane::TimelineSubItem *>(model->item(row, column));
            if (bar && bar->incidence().payload()->summary() == summary) {
                return bar;
            }
        }
    }
    return nullptr;
}

// Asks the store directly, past the view, and takes the first match in any calendar. The pointer
// is null when there is none.
Chronex::Incidence::Ptr storedEntry(Aurex::FolderStore *store, const QString &summary)
{
    for (const Aurex::Collection &collection : store->collections()) {
        for (const Aurex::Item &item : store->items(collection.id())) {
            if (item.payload()->summary() == summary) {
                return item.payload();
            }
        }
    }
    return {};
}

} // namespace

class TestDemoTimeline : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Moves a bar by one hour and checks the new time twice: in the chart while the window is
    // open, then in a store opened afresh on the same folder.
    void dragInTheTimelineTabIsStored()
    {
        QTemporaryDir dir;
        QString error;
        Aurex::FolderStore *store = Aurex::FolderStore::open(dir.path(), this, &error);
        QVERIFY2(store, qPrintable(error));
        QVERIFY2(writeSampleDataIfEmpty(store, wednesday, &error), qPrintable(error));
        OrvaneTest::waitForStore(store);
        const Chronex::Incidence::Ptr before = storedEntry(store, QStringLiteral("Dentist"));
        QVERIFY(before);
        // A copy, so the expected time does not depend on what the edit does to the entry that
        // before points at.
        const QDateTime start = before->dtStart();

        {
            // Lives in an inner block so that it is gone before the store it uses is deleted.
            MainWindow window(store, wednesday);
            window.resize(1200, 700);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(window.showView(QStringLiteral("timeline")));
            auto *timeline = qobject_cast<Orvane::TimelineView *>(window.view(QStringLiteral("timeline")));
            QVERIFY(timeline);
            OrvaneTest::spinEventLoop();

            // One row per sample calendar.
            auto *column = timeline->findChild<QTreeWidget *>();
            QCOMPARE(column->topLevelItemCount(), store->collections().size());
            auto *chart = timeline->findChild<Skein::GraphicsView *>();
            // Brings the bar's geometry up to date before its rectangle is read.
            chart->updateLayout();
            Orvane::TimelineSubItem *bar = barOf(chart, QStringLiteral("Dentist"));
            QVERIFY(bar);

            const Skein::GraphicsItem *item = chart->graphicsItem(bar->index());
            QVERIFY(item);
            // Scrolls before mapping: viewport positions taken earlier would be off once the view
            // has moved.
            chart->ensureVisible(item->rect(), 50, 0);
            // The middle of the bar, away from both ends, so that the whole bar is grabbed.
            const QPoint from = chart->mapFromScene(item->rect().center());
            // Integer division gives 33 pixels, and the checks below expect this distance to move
            // the start by 3600 seconds.
            const QPoint to = from + QPoint(800 / 24, 0);
            QTest::mousePress(chart->viewport(), Qt::LeftButton, {}, from);
            QTest::mouseMove(chart->viewport(), to);
            QTest::mouseRelease(chart->viewport(), Qt::LeftButton, {}, to);
            // The store has to finish first; the event loop then gets its turn so the view can
            // show the result.
            QVERIFY(OrvaneTest::waitForStore(store));
            OrvaneTest::spinEventLoop();

            // The host told the view; the bar stands at the new time.
            bar = barOf(chart, QStringLiteral("Dentist"));
            QVERIFY(bar);
            QCOMPARE(bar->startTime(), start.addSecs(3600).toLocalTime());
        }
        // Deleted by hand although it has a parent, so the folder is released before the second
        // store opens it.
        delete store;

        std::unique_ptr<Aurex::FolderStore> reopened(Aurex::FolderStore::open(dir.path(), nullptr, &error));
        QVERIFY2(reopened, qPrintable(error));
        const Chronex::Incidence::Ptr after = storedEntry(reopened.get(), QStringLiteral("Dentist"));
        QVERIFY(after);
        QCOMPARE(after->dtStart(), start.addSecs(3600));
        // Checked apart from the time, because QDateTime compares equal for the same instant in
        // different zones.
        QCOMPARE(after->dtStart().timeZone(), start.timeZone());
    }
};

ORVANE_TEST_MAIN(TestDemoTimeline, "Europe/Berlin", "en_US")

#include "test_demo_timeline.moc"
