#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "folderstore.h"
#include "mainwindow.h"
#include "sampledata.h"
#include "storefixture.h"
#include "talclock.h"
#include "testmain.h"
#include "todomodel.h"
#include "todoview.h"
#include "todoviewquickaddline.h"

using namespace OrvaneDemo;
using Aurex::TodoModel;

namespace {

const QDate wednesday(2024, 3, 6);

QModelIndex rowOf(QTreeView *tree, const QString &summary)
{
    return tree->model()
        ->match(tree->model()->index(0, 0), Qt::DisplayRole, summary, 1, Qt::MatchExactly | Qt::MatchRecursive)
        .value(0);
}

Chronex::Todo::Ptr storedTodo(Aurex::FolderStore *store, const QString &summary)
{
    for (const Aurex::Collection &c : store->collections()) {
        for (const Aurex::Item &item : store->items(c.id())) {
            if (item.payload()->summary() == summary)
                return item.payload().dynamicCast<Chronex::Todo>();
        }
    }
    return {};
}

} // namespace

class TestDemoTodo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { TalClock::setFixed(QDateTime(wednesday, QTime(12, 0))); }
    void cleanup() { TalClock::reset(); }

    void todoTab()
    {
        QTemporaryDir dir;
        QString error;
        {
            std::unique_ptr<Aurex::FolderStore> store(Aurex::FolderStore::open(dir.path(), nullptr, &error));
            QVERIFY2(store, qPrintable(error));
            QVERIFY(writeSampleDataIfEmpty(store.get(), wednesday, &error));
            OrvaneTest::waitForStore(store.get());
            MainWindow window(store.get(), wednesday);
            QVERIFY(window.showView(QStringLiteral("todo")));
            auto *todo = qobject_cast<Orvane::TodoView *>(window.view(QStringLiteral("todo")));
            QVERIFY(todo);
            auto *tree = qobject_cast<QTreeView *>(todo->treeWidget());
            OrvaneTest::spinEventLoop();

            // The sample to-dos as a tree, whatever dates the window shows.
            const QModelIndex hotel = rowOf(tree, QStringLiteral("Book the hotel"));
            QVERIFY(hotel.isValid());
            QCOMPARE(hotel.parent().data().toString(), QStringLiteral("Plan the trip"));
            QVERIFY(tree->isExpanded(hotel.parent()));
            QCOMPARE(rowOf(tree, QStringLiteral("Collect the figures")).parent().data().toString(),
                     QStringLiteral("Write the quarterly report"));

            // Quick add, then tick the new to-do complete in the tree.
            auto *line = todo->findChild<TodoViewQuickAddLine *>();
            QVERIFY(line);
            line->setText(QStringLiteral("Water the plants"));
            QTest::keyClick(line, Qt::Key_Return);
            OrvaneTest::waitForStore(store.get());
            const QModelIndex added = rowOf(tree, QStringLiteral("Water the plants"));
            QVERIFY(added.isValid());
            QVERIFY(tree->model()->setData(added, Qt::Checked, Qt::CheckStateRole));
            OrvaneTest::waitForStore(store.get());
            QCOMPARE(rowOf(tree, QStringLiteral("Water the plants"))
                         .siblingAtColumn(TodoModel::PercentColumn)
                         .data()
                         .toInt(),
                     100);

            // An in-place priority edit through the delegate's role.
            QVERIFY(tree->model()->setData(
                rowOf(tree, QStringLiteral("Plan the trip")).siblingAtColumn(TodoModel::PriorityColumn), 8));
            OrvaneTest::waitForStore(store.get());
        }
        // Opened again, the store has both changes.
        std::unique_ptr<Aurex::FolderStore> again(Aurex::FolderStore::open(dir.path(), nullptr, &error));
        QVERIFY(again);
        const auto water = storedTodo(again.get(), QStringLiteral("Water the plants"));
        QVERIFY(water);
        QVERIFY(water->isCompleted());
        QCOMPARE(water->completed(), QDateTime(wednesday, QTime(12, 0)));
        QCOMPARE(storedTodo(again.get(), QStringLiteral("Plan the trip"))->priority(), 8);
    }
};

ORVANE_TEST_MAIN(TestDemoTodo, "Europe/Berlin", "en_US")

#include "test_demo_todo.moc"
