// A small host: a list and an agenda over one calendar of a store folder.
#include <orvane/agendaview.h>
#include <orvane/collectioncalendar.h>
#include <orvane/entitytreemodel.h>
#include <orvane/event.h>
#include <orvane/folderstore.h>
#include <orvane/incidencechanger.h>
#include <orvane/listview.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTreeWidget>

#include <cstdio>

namespace {

// Returns 1 so that main() can report a problem and end with a failing exit status in one
// statement.
int fail(const char *what)
{
    std::fprintf(stderr, "consumer: %s\n", what);
    return 1;
}

// Lets the store report its changes to the calendars.
void settle(const Aurex::FolderStore *store)
{
    QElapsedTimer timer;
    timer.start();
    // The body runs before the condition is tested, so events already queued are delivered even
    // when the store reports no pending notification. The 5000 ms limit ends the wait if
    // notifications keep coming.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    } while (store->hasPendingNotifications() && timer.elapsed() < 5000);
    // One more pass delivers what the last notifications queued themselves.
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The macro must be a string literal, since the compiler joins it with the path that follows.
    if (!QDir(QStringLiteral(ORVANE_PLUGIN_DIR "/pim6/daybrook")).exists()) {
        return fail("the decoration plug-in folder is not installed");
    }

    QTemporaryDir folder;
    QString error;
    Aurex::FolderStore *store = Aurex::FolderStore::open(folder.path(), &app, &error);
    if (!store) {
        return fail("the store folder does not open");
    }
    const Aurex::Collection collection = store->createCollection(QStringLiteral("Work"), Qt::blue);
    const QDate monday(2026, 3, 2);
    auto event = Chronex::Event::Ptr::create();
    event->setUid(QStringLiteral("consumer-planning"));
    event->setSummary(QStringLiteral("Planning"));
    event->setDtStart(QDateTime(monday.addDays(1), QTime(10, 0), QTimeZone("Europe/Berlin")));
    event->setDtEnd(QDateTime(monday.addDays(1), QTime(11, 0), QTimeZone("Europe/Berlin")));
    // A negative result means failure, with the reason in error.
    if (store->createItem(event, collection.id(), &error) < 0) {
        std::fprintf(stderr, "consumer: %s\n", qPrintable(error));
        return fail("the event is not stored");
    }

    Aurex::EntityTreeModel model(store);
    Aurex::IncidenceChanger changer(&model);
    settle(store);
    const auto calendar = Aurex::CollectionCalendar::Ptr::create(&model, store->collection(collection.id()));

    QWidget window;
    auto *list = new Orvane::ListView(&window);
    auto *agenda = new Orvane::AgendaView(monday, monday.addDays(6), true, false, &window);
    // The casts give both elements the same type, without which the braced list has no type the
    // loop could deduce.
    for (Orvane::EventView *view : {static_cast<Orvane::EventView *>(list), static_cast<Orvane::EventView *>(agenda)}) {
        view->setModel(&model);
        view->setIncidenceChanger(&changer);
        view->addCalendar(calendar);
        // The dates come after the model, the changer and the calendar, so the view has its data
        // when it is asked to show them.
        view->showDates(monday, monday.addDays(6));
    }
    window.resize(900, 700);
    window.show();
    settle(store);

    // The tree is an inner child of the list view, so it is looked up by type. One stored event
    // must give one top-level row.
    const auto *tree = list->findChild<QTreeWidget *>();
    if (!tree || tree->topLevelItemCount() != 1) {
        return fail("the list does not show the stored event");
    }
    // Monday to Monday plus six days, both ends counted, makes seven.
    if (agenda->currentDateCount() != 7) {
        return fail("the agenda does not show the week");
    }
    std::printf("consumer: list and agenda show the store\n");
    return 0;
}
