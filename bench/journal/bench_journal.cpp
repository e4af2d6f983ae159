// Showing a range of journal entries, one a day: the cost of showDates for
// 400 days over the cost for 200. Each entry is a widget with a text page
// and four buttons, so the fill can only be linear in the entries; a block
// or entry that looked at every other one would approach 4.

#include "journalview.h"

#include "benchsupport.h"

#include "calformat.h"
#include "collectioncalendar.h"
#include "entitytreemodel.h"
#include "folderstore.h"
#include "journal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace {

const QDate firstDay(2024, 1, 1);

void settle(const Aurex::FolderStore *store)
{
    for (int i = 0; i < 10000 && store->hasPendingNotifications(); ++i) {
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

// One process per size: the first fill warms fonts and styles up, and the
// next ones are timed; the deleted widgets go before each fill.
int runChild(int days)
{
    QTemporaryDir dir;
    QString error;
    std::unique_ptr<Aurex::FolderStore> store(Aurex::FolderStore::open(dir.path(), nullptr, &error));
    if (!store) {
        std::fprintf(stderr, "no store: %s\n", qPrintable(error));
        return 1;
    }
    const Aurex::Collection collection =
        store->createCollection(QStringLiteral("Diary"), QColor(Qt::blue), Aurex::Collection::AllRights, &error);
    for (int i = 0; i < days; ++i) {
        auto journal = Chronex::Journal::Ptr::create();
        journal->setUid(Chronex::CalFormat::createUniqueId());
        journal->setSummary(QStringLiteral("Day %1").arg(i));
        journal->setDescription(QStringLiteral("What happened on day %1.\nAnd what came of it.").arg(i));
        journal->setDtStart(QDateTime(firstDay.addDays(i), QTime(20, 0)));
        if (store->createItem(journal, collection.id(), &error) < 0) {
            std::fprintf(stderr, "not stored: %s\n", qPrintable(error));
            return 1;
        }
    }
    settle(store.get());
    Aurex::EntityTreeModel model(store.get());
    settle(store.get());
    const auto calendar = Aurex::CollectionCalendar::Ptr::create(&model, model.collection(collection.id()));

    // The median of the runs after the first (see OrvaneBench::mediansInTurns).
    std::vector<qint64> figures;
    for (int run = 0; run < 12; ++run) {
        auto view = std::make_unique<Orvane::JournalView>();
        view->resize(1000, 800);
        view->addCalendar(calendar);
        const qint64 elapsed = OrvaneBench::bestOf(1, [&] { view->showDates(firstDay, firstDay.addDays(days - 1)); });
        if (view->currentDateCount() != days) {
            std::fprintf(stderr, "%d blocks instead of %d\n", view->currentDateCount(), days);
            return 1;
        }
        if (run > 0) {
            figures.push_back(elapsed);
        }
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    std::printf("%lld\n", static_cast<long long>(OrvaneBench::median(std::move(figures))));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return OrvaneBench::compareSizes(QStringLiteral("journal-fill-400-vs-200"), QStringLiteral("entries"), 200, 400,
                                     2.2, 3, runChild);
}
