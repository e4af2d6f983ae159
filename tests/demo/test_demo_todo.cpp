/*
 * Tests the to-do tab from both sides: changes made in its tree are looked for in the store, and
 * signals the view leaves to its host are followed by a check of what the main window did. Entries
 * are found by summary, in the tree with rowOf and in the store with stored. Each write must be
 * waited for before either is read. The steps of a test build on one another, so their order
 * matters. The last test fills a printed page directly, without a window.
 */
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTreeView>

#include "calendarutils.h"
#include "demotestsupport.h"
#include "event.h"
#include "folderstore.h"
#include "incidencechanger.h"
#include "incidencedialog.h"
#include "incidenceprinting.h"
#include "mainwindow.h"
#include "sampledata.h"
#include "storefixture.h"
#include "talclock.h"
#include "talmessagebox.h"
#include "talmodal.h"
#include "testmain.h"
#include "todomodel.h"
#include "todoview.h"
#include "todoviewquickaddline.h"

using namespace OrvaneDemo;
using Aurex::TodoModel;

namespace {

const QDate wednesday(2024, 3, 6);

// Searches at every depth, since to-dos nest, and gives an invalid index when nothing matches. It
// is called again after each change instead of keeping an index that may have gone stale.
QModelIndex rowOf(QTreeView *tree, const QString &summary)
{
    return tree->model()
        ->match(tree->model()->index(0, 0), Qt::DisplayRole, summary, 1, Qt::MatchExactly | Qt::MatchRecursive)
        .value(0);
}

// A new folder store at path holding the sample data.
std::unique_ptr<Aurex::FolderStore> sampleStore(const QString &path)
{
    QString error;
    std::unique_ptr<Aurex::FolderStore> store(Aurex::FolderStore::open(path, nullptr, &error));
    // A failure is logged and returned as null, because QVERIFY can't leave a function that
    // returns a value; the callers check the pointer.
    if (!store || !writeSampleDataIfEmpty(store.get(), wednesday, &error)) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    OrvaneTest::waitForStore(store.get());
    return store;
}

// Brings the tab to the front before fetching it. A view of another type gives null, which the
// callers check.
Orvane::TodoView *todoTabOf(MainWindow &window)
{
    window.showView(QStringLiteral("todo"));
    return qobject_cast<Orvane::TodoView *>(window.view(QStringLiteral("todo")));
}

// The stored entry of type T with that summary.
template<typename T> QSharedPointer<T> stored(Aurex::FolderStore *store, const QString &summary)
{
    for (const Aurex::Collection &c : store->collections()) {
        for (const Aurex::Item &item : store->items(c.id())) {
            // The type counts as well as the summary: a to-do and the event made from it share
            // their summary, and only the cast tells them apart.
            if (auto entry = item.payload().dynamicCast<T>(); entry && entry->summary() == summary)
                return entry;
        }
    }
    return {};
}

Chronex::Todo::Ptr storedTodo(Aurex::FolderStore *store, const QString &summary)
{
    return stored<Chronex::Todo>(store, summary);
}

// Completed on the Tuesday before, at 9:00. The uid equals the summary, so a sub-to-do can name
// this one as its parent; an empty parentUid leaves it at the top level.
Chronex::Todo::Ptr completedTodo(const QString &summary, const QString &parentUid = QString())
{
    auto todo = Chronex::Todo::Ptr::create();
    todo->setSummary(summary);
    todo->setUid(summary);
    todo->setRelatedTo(parentUid);
    todo->setCompleted(QDateTime(wednesday.addDays(-1), QTime(9, 0)));
    return todo;
}

} // namespace

class TestDemoTodo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { TalClock::setFixed(QDateTime(wednesday, QTime(12, 0))); }
    // Only the clock is put back here; the test that installs handlers clears them itself.
    void cleanup() { TalClock::reset(); }

    void todoTab()
    {
        QTemporaryDir dir;
        {
            // Store and window share this block, so both are gone when the folder is opened a
            // second time.
            const std::unique_ptr<Aurex::FolderStore> store = sampleStore(dir.path());
            QVERIFY(store);
            MainWindow window(store.get(), wednesday);
            auto *todo = todoTabOf(window);
            QVERIFY(todo);
            auto *tree = qobject_cast<QTreeView *>(todo->treeWidget());
            // Gives the tree a chance to fill and expand before its rows are looked up.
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
            // Return submits the line. The new row is searched for only after the store has taken
            // the to-do.
            QTest::keyClick(line, Qt::Key_Return);
            OrvaneTest::waitForStore(store.get());
            const QModelIndex added = rowOf(tree, QStringLiteral("Water the plants"));
            QVERIFY(added.isValid());
            // Ticks the box through the model, with the check state role a click in the tree would
            // use. The percentage must follow to 100 by itself.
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
            // The priority has to be written before the block ends, or the reopened store could
            // not show it.
            OrvaneTest::waitForStore(store.get());
        }
        // Opened again, the store has both changes.
        QString error;
        std::unique_ptr<Aurex::FolderStore> again(Aurex::FolderStore::open(dir.path(), nullptr, &error));
        QVERIFY(again);
        const auto water = storedTodo(again.get(), QStringLiteral("Water the plants"));
        QVERIFY(water);
        QVERIFY(water->isCompleted());
        // The completion time comes from the fixed clock, so it can be compared exactly.
        QCOMPARE(water->completed(), QDateTime(wednesday, QTime(12, 0)));
        QCOMPARE(storedTodo(again.get(), QStringLiteral("Plan the trip"))->priority(), 8);
    }

    // What the to-do view's menu leaves to its host: print, purge, make
    // independent, create an event.
    void menuActionsReachTheHost()
    {
        QTemporaryDir dir;
        const std::unique_ptr<Aurex::FolderStore> store = sampleStore(dir.path());
        QVERIFY(store);
        MainWindow window(store.get(), wednesday);
        auto *todo = todoTabOf(window);
        QVERIFY(todo);
        auto *tree = qobject_cast<QTreeView *>(todo->treeWidget());
        // Makes the whole row both current and selected, since several of the signals below carry
        // no to-do and the host has to go by the selection. Returns false for an unknown summary,
        // so a misspelt one fails right at the QVERIFY.
        const auto select = [tree](const QString &summary) {
            const QModelIndex row = rowOf(tree, summary);
            tree->selectionModel()->setCurrentIndex(row,
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return row.isValid();
        };

        // A completed to-do with an open sub-to-do stays, and so does its
        // open child; a completed leaf goes, even under an open parent.
        auto moving = completedTodo(QStringLiteral("Move house"));
        auto packing = Chronex::Todo::Ptr::create();
        packing->setSummary(QStringLiteral("Pack the books"));
        packing->setRelatedTo(moving->uid());
        for (const auto &entry :
             {Chronex::Todo::Ptr(completedTodo(QStringLiteral("File the taxes"))), moving, packing}) {
            // Checks only that the change was accepted; the wait after the loop covers all three
            // writes.
            QVERIFY(window.changer()->createIncidence(entry) >= 0);
        }
        OrvaneTest::waitForStore(store.get());
        QStringList asked;
        // Keeps each question's text and agrees to it, so the purge goes through and its wording
        // can be compared.
        TalMessageBox::setHandler([&asked](const TalMessageBox::Request &request) {
            asked.append(request.text);
            return TalMessageBox::Continue;
        });
        Q_EMIT todo->purgeCompletedSignal();
        OrvaneDemoTest::settle(store.get());
        // The two are "File the taxes" and "Buy train tickets". "Move house" is completed as well
        // but has an open child, so it is not counted.
        QCOMPARE(asked, QStringList{QStringLiteral("Delete the 2 completed to-dos?")});
        QVERIFY(!storedTodo(store.get(), QStringLiteral("File the taxes")));
        QVERIFY(!storedTodo(store.get(), QStringLiteral("Buy train tickets")));
        QVERIFY(storedTodo(store.get(), QStringLiteral("Plan the trip")));
        QVERIFY(storedTodo(store.get(), QStringLiteral("Move house")));
        QVERIFY(storedTodo(store.get(), QStringLiteral("Pack the books")));
        QVERIFY(!rowOf(tree, QStringLiteral("File the taxes")).isValid());
        // Emptied so the second purge is judged alone. "Move house" is still there and completed,
        // yet its open child keeps it, so nothing is left to purge.
        asked.clear();
        Q_EMIT todo->purgeCompletedSignal();
        QCOMPARE(asked, QStringList{QStringLiteral("There are no completed to-dos to purge.")});
        TalMessageBox::setHandler({});

        // One to-do leaves its parent; then all sub-to-dos of another leave it.
        QVERIFY(select(QStringLiteral("Book the hotel")));
        Q_EMIT todo->unSubTodoSignal();
        OrvaneDemoTest::settle(store.get());
        QVERIFY(storedTodo(store.get(), QStringLiteral("Book the hotel"))->relatedTo().isEmpty());
        // An invalid parent index means the row now stands at the top level of the tree.
        QVERIFY(!rowOf(tree, QStringLiteral("Book the hotel")).parent().isValid());
        // Relies on the purge above having spared this to-do and its child.
        QVERIFY(select(QStringLiteral("Move house")));
        Q_EMIT todo->unAllSubTodoSignal();
        OrvaneDemoTest::settle(store.get());
        QVERIFY(storedTodo(store.get(), QStringLiteral("Pack the books"))->relatedTo().isEmpty());
        // The counterpart: a sub-to-do of another parent must keep its link.
        QVERIFY(!storedTodo(store.get(), QStringLiteral("Collect the figures"))->relatedTo().isEmpty());

        // An event from a to-do with start and due: the dialog opens on
        // its times and summary, and what it accepts is stored.
        TalModal::setDialogHandler([](QDialog *dialog) {
            // Accepts the incidence dialog untouched, so the stored event shows exactly what the
            // dialog was filled with. Other dialogs are rejected.
            return int(qobject_cast<IncidenceDialog *>(dialog) ? QDialog::Accepted : QDialog::Rejected);
        });
        QVERIFY(select(QStringLiteral("Write the quarterly report")));
        Q_EMIT todo->createEvent(todo->selectedIncidences().value(0));
        OrvaneDemoTest::settle(store.get());
        const auto report = storedTodo(store.get(), QStringLiteral("Write the quarterly report"));
        const auto event = stored<Chronex::Event>(store.get(), QStringLiteral("Write the quarterly report"));
        QVERIFY(event);
        QCOMPARE(event->dtStart(), report->dtStart());
        // The to-do's due time becomes the end of the event.
        QCOMPARE(event->dtEnd(), report->dtDue());

        // Print preview of the selected to-do, through Qt's preview dialog.
        bool previewed = false;
        TalModal::setDialogHandler([&previewed](QDialog *dialog) {
            // Once true it stays true, even if another dialog follows the preview.
            previewed = previewed || qobject_cast<QPrintPreviewDialog *>(dialog);
            return int(QDialog::Rejected);
        });
        Q_EMIT todo->printPreviewTodo();
        QVERIFY(previewed);
        // Removes the handler before previewed, which it refers to, goes out of scope.
        TalModal::setDialogHandler({});
    }

    void printedTodoPage()
    {
        auto todo = Chronex::Todo::Ptr::create();
        todo->setSummary(QStringLiteral("Call the bank"));
        todo->setDtDue(QDateTime(wednesday, QTime(17, 0)));
        todo->setPercentComplete(30);
        todo->setDescription(QStringLiteral("<p>About <img src=\"/etc/hostname\"> the loan</p>"), true);
        QTextDocument document;
        // Two to-dos in one document: an open one with due time and percentage, and a completed
        // one, which prints "Completed" under its summary.
        fillTodoDocument(&document, {todo, completedTodo(QStringLiteral("Pay the rent"))});
        const QString text = document.toPlainText();
        // Stops after the label, so the check does not depend on how the date is written.
        QVERIFY2(text.startsWith(QStringLiteral("Call the bank\nDue: ")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("30% completed")));
        QVERIFY(text.contains(QStringLiteral("About")));
        QVERIFY(text.contains(QStringLiteral("Pay the rent\nCompleted")));
        // The description is rich text and its words are kept, but the image's source must not
        // reach the document.
        QVERIFY(!document.toHtml().contains(QStringLiteral("hostname")));
        QCOMPARE(printTodos(nullptr, {}, true), -1);
    }
};

ORVANE_TEST_MAIN(TestDemoTodo, "Europe/Berlin", "en_US")

#include "test_demo_todo.moc"
