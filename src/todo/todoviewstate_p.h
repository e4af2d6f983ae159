// Not part of the Orvane interface: private to src/todo, not installed.
#pragma once

#include <QPointer>
#include <QString>

class QTreeView;
class TalConfig;
class TalConfigGroup;

namespace Aurex {
class ETMViewStateSaver;
}

// A to-do view's tree state (expanded rows, selection, current row) and its
// column layout in settings.
namespace TodoViewState {

// "TodoTreeViewState", with "S" appended for a sidebar view.
QString treeStateGroupName(bool sidebarView);

// Starts restoring the tree state of view from the application's default
// settings file; a restore of the same view still running (saver) is
// cancelled first. The new saver restores as rows arrive and removes
// itself when done.
void restoreTreeState(QPointer<Aurex::ETMViewStateSaver> &saver, QTreeView *view, bool sidebarView);
// Saves the tree state of view into config.
void saveTreeState(QTreeView *view, TalConfig *config, bool sidebarView);

// "ColumnVisibility", "ColumnOrder", "ColumnWidths", "SortAscending" (the
// Qt::SortOrder number) and "SortColumn" (-1 without a sort indicator).
void saveLayout(const QTreeView *view, TalConfigGroup &group);
// Applies a layout saved by saveLayout(); only the sections that all three
// lists cover are changed, and column 0 is never hidden. Without a saved
// layout, hides the columns a new view hides (with minimalDefaults all but
// summary, start and due) and answers true: the caller then fits the
// columns once the event loop runs.
bool restoreLayout(QTreeView *view, const TalConfigGroup &group, bool minimalDefaults);

} // namespace TodoViewState
