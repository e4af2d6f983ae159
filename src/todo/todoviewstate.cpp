/*
 * Keeps two separate things about a tree view in settings: its tree state, handed to an
 * ETMViewStateSaver, and its column layout, written as plain lists. The lists are indexed by
 * logical column, so entry i of each describes the same column wherever it is shown. Restoring a
 * layout sets widths and visibility first, then the order, then the sort. Sidebar and full views
 * keep their tree states in different groups, while for the layout the caller picks the group.
 */
#include "todoviewstate_p.h"

#include "etmviewstatesaver.h"
#include "talconfig.h"
#include "talconfiggroup.h"
#include "talsharedconfig.h"

#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

namespace TodoViewState {

namespace {
const QString kVisibility = QStringLiteral("ColumnVisibility");
const QString kOrder = QStringLiteral("ColumnOrder");
const QString kWidths = QStringLiteral("ColumnWidths");
const QString kSortAscending = QStringLiteral("SortAscending");
const QString kSortColumn = QStringLiteral("SortColumn");
} // namespace

QString treeStateGroupName(bool sidebarView)
{
    QString name = QStringLiteral("TodoTreeViewState");
    if (sidebarView)
        name += QLatin1Char('S');
    return name;
}

void restoreTreeState(QPointer<Aurex::ETMViewStateSaver> &saver, QTreeView *view, bool sidebarView)
{
    if (!view)
        return;
    // The QPointer turns null once a saver has deleted itself, so a finished restore is not
    // deleted twice.
    delete saver.data();
    saver = new Aurex::ETMViewStateSaver;
    const TalSharedConfig::Ptr config = TalSharedConfig::openConfig();
    const TalConfigGroup group(config, treeStateGroupName(sidebarView));
    saver->setView(view);
    saver->restoreState(group);
}

void saveTreeState(QTreeView *view, TalConfig *config, bool sidebarView)
{
    if (!view || !config)
        return;
    Aurex::ETMViewStateSaver saver;
    saver.setView(view);
    TalConfigGroup group(config, treeStateGroupName(sidebarView));
    saver.saveState(group);
}

void saveLayout(const QTreeView *view, TalConfigGroup &group)
{
    const QHeaderView *header = view->header();
    QList<bool> visibility;
    QList<int> order;
    QList<int> widths;
    for (int i = 0; i < header->count(); ++i) {
        visibility << !view->isColumnHidden(i);
        widths << header->sectionSize(i);
        order << header->visualIndex(i);
    }
    group.writeEntry(kVisibility, visibility);
    group.writeEntry(kOrder, order);
    group.writeEntry(kWidths, widths);
    group.writeEntry(kSortAscending, int(header->sortIndicatorOrder()));
    // The -1 makes restoreLayout() leave the sorting of the view as it is.
    group.writeEntry(kSortColumn, header->isSortIndicatorShown() ? header->sortIndicatorSection() : -1);
}

bool restoreLayout(QTreeView *view, const TalConfigGroup &group, bool minimalDefaults)
{
    QHeaderView *header = view->header();
    const QList<bool> visibility = group.readEntry(kVisibility, QList<bool>());
    const QList<int> order = group.readEntry(kOrder, QList<int>());
    const QList<int> widths = group.readEntry(kWidths, QList<int>());
    bool defaults = false;
    if (!visibility.isEmpty()) {
        // With 10 columns but only 8 saved widths, columns 0 to 7 are restored. The header needs
        // its columns by now: with a count of 0, no column is touched.
        const int n = int(std::min({qsizetype(header->count()), visibility.size(), order.size(), widths.size()}));
        QList<int> moving;
        for (int i = 0; i < n; ++i) {
            header->resizeSection(i, widths.at(i));
            if (i != 0 && !visibility.at(i))
                view->hideColumn(i);
            else
                view->showColumn(i);
            if (order.at(i) >= 0 && order.at(i) < header->count())
                moving << i;
        }
        // Placing the sections in increasing target position leaves every
        // placed one where it belongs; in logical order a later move could
        // push an earlier one away again.
        std::sort(moving.begin(), moving.end(), [&order](int a, int b) { return order.at(a) < order.at(b); });
        // For the saved order 2, 0, 1 the columns move as 1, 2, 0, which gives the visual rows 1 0
        // 2, then 1 2 0. The current position is asked anew each time because earlier moves shift
        // it.
        for (int logical : std::as_const(moving))
            header->moveSection(header->visualIndex(logical), order.at(logical));
    } else {
        for (int column : {1, 7, 8, 9})
            view->hideColumn(column);
        if (minimalDefaults) {
            for (int column : {2, 3, 7, 6})
                view->hideColumn(column);
        }
        defaults = true;
    }
    const int sortOrder = group.readEntry(kSortAscending, 0);
    const int sortColumn = group.readEntry(kSortColumn, -1);
    // Runs with or without saved lists, since the sort has entries of its own. The stored 1 is
    // descending, 0 ascending.
    if (sortColumn >= 0)
        view->sortByColumn(sortColumn, sortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    return defaults;
}

} // namespace TodoViewState
