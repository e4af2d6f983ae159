// The to-do view's model chain over 20,000 to-dos against 10,000, in sub-to-do
// chains of five:
// - building the chain (calendar filter, tree, to-do model, coloured and
//   sort/filter models) and sorting the top level by summary;
// - one keystroke in the quick search ("T1" becoming "T12"), which
//   re-filters every row and walks the sub-to-dos of each that fails.
// Both should grow linearly (the sort by n log n); a sort or filter that
// read its keys through the whole chain for every comparison, or a tree
// that searched its rows for each parent, would show as a larger ratio.

#include "benchsupport.h"
#include "todobenchstore.h"

#include "calendarfiltermodel_p.h"
#include "coloredtodoproxymodel_p.h"
#include "prefs.h"
#include "todoviewsortfilterproxymodel_p.h"

#include "collectioncalendar.h"
#include "incidencetreemodel.h"
#include "todomodel.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

struct Chain {
    QSharedPointer<Orvane::Prefs> prefs = QSharedPointer<Orvane::Prefs>::create();
    Orvane::CalendarFilterModel calendar;
    Aurex::IncidenceTreeModel tree{QStringList{QStringLiteral("application/x-vnd.aurex.calendar.todo")}};
    Aurex::TodoModel todo;
    ColoredTodoProxyModel colored{prefs};
    TodoViewSortFilterProxyModel sort{prefs};

    explicit Chain(Store &store)
    {
        calendar.setSourceModel(store.model.get());
        calendar.addCalendar(
            Aurex::CollectionCalendar::Ptr::create(store.model.get(), store.model->collections().value(0)));
        tree.setSourceModel(&calendar);
        todo.setSourceModel(&tree);
        colored.setSourceModel(&todo);
        sort.setFilterKeyColumn(0);
        sort.setFilterCaseSensitivity(Qt::CaseInsensitive);
        sort.setSortRole(Qt::EditRole);
        sort.setSourceModel(&colored);
        sort.sort(0);
        sort.rowCount();
    }
};

qint64 buildCost(Store &store)
{
    return OrvaneBench::bestOf(1, [&store] { Chain chain(store); });
}

// One keystroke in a chain that shows every row; the filter of "T1" is set
// first, so only the step to "T12" is timed.
qint64 keystroke(Chain &chain)
{
    chain.sort.setFilterRegularExpression(QStringLiteral("T1"));
    chain.sort.rowCount();
    QElapsedTimer timer;
    timer.start();
    chain.sort.setFilterRegularExpression(QStringLiteral("T12"));
    chain.sort.rowCount();
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Store small(10000, 10000);
    Store large(20000, 20000);
    if (small.model->collections().isEmpty() || large.model->collections().isEmpty()) {
        std::fprintf(stderr, "could not make the stores\n");
        return 1;
    }
    // Once each before measuring: allocators, hashes and fonts warm up.
    // Then the two sizes take turns, so both meet the same machine load.
    buildCost(small);
    buildCost(large);
    const std::vector<qint64> builds =
        OrvaneBench::bestInTurns({[&] { return buildCost(small); }, [&] { return buildCost(large); }}, 7, 28);
    const qint64 build10 = builds[0];
    const qint64 build20 = builds[1];
    qint64 key10 = std::numeric_limits<qint64>::max();
    qint64 key20 = std::numeric_limits<qint64>::max();
    {
        Chain chain10(small);
        Chain chain20(large);
        const std::vector<qint64> keys =
            OrvaneBench::bestInTurns({[&] { return keystroke(chain10); }, [&] { return keystroke(chain20); }}, 7, 28);
        key10 = keys[0];
        key20 = keys[1];
    }
    std::printf("chain: %.1f ms at 10k, %.1f ms at 20k; keystroke: %.1f ms at 10k, %.1f ms at 20k\n", build10 / 1e6,
                build20 / 1e6, key10 / 1e6, key20 / 1e6);
    bool ok = OrvaneBench::reportRatio(QStringLiteral("todo-chain-20k-vs-10k"), double(build20) / double(build10), 2.2);
    ok =
        OrvaneBench::reportRatio(QStringLiteral("todo-search-keystroke-20k-vs-10k"), double(key20) / double(key10), 2.2)
        && ok;
    return ok ? 0 : 1;
}
