// Not part of the Orvane interface: private to src/todo, not installed.
#pragma once

#include "todomodelsclient_p.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <functional>

class QAction;
class QMenu;
class QToolButton;
class TalDatePickerPopup;
class TodoViewQuickAddLine;
class TodoViewQuickSearch;
class TodoViewSortFilterProxyModel;
class TodoViewView;

namespace Aurex {
class ETMViewStateSaver;
class IncidenceChanger;
class Item;
} // namespace Aurex
namespace Chronex {
class Todo;
}

namespace Orvane {

class CalendarFilterModel;
class SharedTodoModels;
class TodoView;

class TodoViewPrivate : public TodoModelsClient
{
public:
    explicit TodoViewPrivate(TodoView *q);
    ~TodoViewPrivate() override;

    QObject *context() const override;
    QTreeView *treeView() const override;
    CalendarFilterModel *calendarModel() const override;
    void applyFlatView(bool flat) override;
    void setFlatViewButtonChecked(bool flat) override;
    void saveViewState() override;
    void restoreViewState() override;
    void expandIndex(const QModelIndex &treeIndex) override;

    void buildMenus();
    // The to-do item of the one selected row; invalid unless exactly one.
    Aurex::Item singleSelectedItem() const;
    // Clones the to-do of the one selected row, changes the item's own
    // to-do and writes it, when its calendar allows changing items;
    // otherwise logs refusedMessage (when given) and writes nothing.
    void modifySelectedTodo(const std::function<void(Chronex::Todo &)> &change, const char *refusedMessage);
    void expandWithAncestors(const QModelIndex &index);

    TodoView *const q;
    TodoViewView *mView = nullptr;
    TodoViewSortFilterProxyModel *mSortModel = nullptr;
    std::unique_ptr<CalendarFilterModel> mCalendarModel;
    TodoViewQuickSearch *mQuickSearch = nullptr;
    TodoViewQuickAddLine *mQuickAdd = nullptr;
    QToolButton *mFullViewButton = nullptr;
    QToolButton *mFlatViewButton = nullptr;
    QMenu *mItemPopupMenu = nullptr;
    TalDatePickerPopup *mCopyPopupMenu = nullptr;
    TalDatePickerPopup *mMovePopupMenu = nullptr;
    QMenu *mPriorityPopupMenu = nullptr;
    QMenu *mPercentageCompletedPopupMenu = nullptr;
    QList<QAction *> mItemPopupMenuItemOnlyEntries;
    QList<QAction *> mItemPopupMenuReadWriteEntries;
    QAction *mPopupMenuToggleReminder = nullptr;
    QAction *mMakeTodoIndependent = nullptr;
    QAction *mMakeSubtodosIndependent = nullptr;
    QPointer<Aurex::ETMViewStateSaver> mTreeStateRestorer;
    QHash<QAction *, int> mPercentage;
    QHash<QAction *, int> mPriority;
    bool mSidebarView = false;
    QTimer *mResizeColumnsTimer = nullptr;
    // The widgets exist: updateConfig() may touch them.
    bool mConstructed = false;
    SharedTodoModels *mShared = nullptr;
};

} // namespace Orvane
