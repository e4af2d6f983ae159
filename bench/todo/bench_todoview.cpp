// The to-do view over large stores:
// - first show: a TodoView over 20,000 to-dos against 10,000 (in four
//   calendars each), from construction to the first sorted, painted tree;
// - one edit: an in-place priority edit, written through the changer and
//   shown, in a view of 20,000 to-dos against a view of 100. The to-dos lie
//   in calendars of 100 each, so the store writes one file of the same size
//   in both; what differs is the view's chain, which should only touch the
//   changed row.

#include "benchsupport.h"
#include "todobenchstore.h"

#include "prefs.h"
#include "sharedtodomodels_p.h"
#include "todoview.h"

#include "collectioncalendar.h"
#include "todomodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

struct View {
    QSharedPointer<Orvane::Prefs> prefs = QSharedPointer<Orvane::Prefs>::create();
    std::unique_ptr<Orvane::TodoView> view;
    QTreeView *tree = nullptr;

    explicit View(Store &store)
    {
        view = std::make_unique<Orvane::TodoView>(prefs, false, nullptr);
        view->setModel(store.model.get());
        view->setIncidenceChanger(store.changer.get());
        for (const Aurex::Collection &c : store.model->collections())
            view->addCalendar(Aurex::CollectionCalendar::Ptr::create(store.model.get(), c));
        view->resize(900, 600);
        tree = static_cast<QTreeView *>(view->treeWidget());
        view->grab();
    }
};

qint64 firstShow(Store &store)
{
    return OrvaneBench::bestOf(1, [&store] { View view(store); });
}

qint64 oneEdit(Store &store)
{
    View view(store);
    qint64 best = std::numeric_limits<qint64>::max();
    QAbstractItemModel *model = view.tree->model();
    for (int run = 0; run < 7; ++run) {
        const QModelIndex cell = model->index(0, Aurex::TodoModel::PriorityColumn);
        const int next = (cell.data(Qt::EditRole).toInt() + 1) % 10;
        QElapsedTimer timer;
        timer.start();
        model->setData(cell, next);
        store.settle();
        view.view->grab();
        best = std::min(best, timer.nsecsElapsed());
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Store small(10000, 2500);
    Store large(20000, 5000);
    Store spread(20000, 100);
    Store tiny(100, 100);
    firstShow(small);
    firstShow(large);
    const std::vector<qint64> shows =
        OrvaneBench::bestInTurns({[&] { return firstShow(small); }, [&] { return firstShow(large); }}, 5, 20);
    const qint64 show10 = shows[0];
    const qint64 show20 = shows[1];
    const std::vector<qint64> edits =
        OrvaneBench::bestInTurns({[&] { return oneEdit(tiny); }, [&] { return oneEdit(spread); }}, 3, 12);
    const qint64 edit100 = edits[0];
    const qint64 edit20k = edits[1];
    std::printf("first show: %.1f ms at 10k, %.1f ms at 20k; one edit: %.2f ms at 100, %.2f ms at 20k\n", show10 / 1e6,
                show20 / 1e6, edit100 / 1e6, edit20k / 1e6);
    bool ok = OrvaneBench::reportRatio(QStringLiteral("todo-view-first-show-20k-vs-10k"),
                                       double(show20) / double(show10), 2.2);
    ok = OrvaneBench::reportRatio(QStringLiteral("todo-edit-one-of-20k"), double(edit20k) / double(edit100), 3.0) && ok;
    return ok ? 0 : 1;
}
