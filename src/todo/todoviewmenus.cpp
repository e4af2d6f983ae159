// The to-do view's context menus and the item actions behind them.

#include "todoview.h"
#include "todoview_p.h"

#include "orvane_debug.h"
#include "todoitemedits_p.h"
#include "todoviewsortfilterproxymodel_p.h"
#include "todoviewview.h"

#include "calendarutils.h"
#include "entitytreemodel.h"
#include "incidencechanger.h"
#include "tagfetchjob.h"
#include "talclock.h"
#include "taldatepickerpopup.h"
#include "tali18n.h"
#include "todomodel.h"

#include <QIcon>
#include <QMenu>
#include <QPointer>

using Aurex::TodoModel;

namespace Orvane {

namespace {
// Keys of the dynamic properties that carry state from createCategoryPopupMenu() to
// onTagsFetched() on the fetch job. Both methods must use the same key, since a mismatch would
// only yield an empty value at run time.
const char *const kMenuProperty = "menu";
const char *const kCheckedCategoriesProperty = "checkedCategories";
} // namespace

// Needs mView to exist already, because the start date popup connected below belongs to it. Meant
// to run once per view: a second call would build a second set of menus and connect the start date
// popup twice, so one picked date would be written twice. The menus are children of q and are
// deleted with it.
void TodoViewPrivate::buildMenus()
{
    const auto menuText = [](const char *context, const char *text) { return tali18ndc("liborvane6", context, text); };

    mItemPopupMenu = new QMenu(q);
    QAction *a = mItemPopupMenu->addAction(QIcon::fromTheme(QStringLiteral("document-preview")),
                                           menuText("@action:inmenu show the to-do", "&Show"), q, &TodoView::showTodo);
    // Entries in this list are greyed out by contextMenu() unless the click hits a row and
    // something is selected. Those also put in the read-write list need the right to change items
    // in the to-do's calendar as well, so an entry belongs in the second list only if it is in
    // this one too.
    mItemPopupMenuItemOnlyEntries << a;
    a = mItemPopupMenu->addAction(QIcon::fromTheme(QStringLiteral("document-edit")),
                                  menuText("@action:inmenu edit the to-do", "&Edit…"), q, &TodoView::editTodo);
    mItemPopupMenuItemOnlyEntries << a;
    mItemPopupMenuReadWriteEntries << a;
    a = mItemPopupMenu->addAction(QIcon::fromTheme(QStringLiteral("edit-delete")),
                                  menuText("@action:inmenu delete the to-do", "&Delete"), q, &TodoView::deleteTodo);
    mItemPopupMenuItemOnlyEntries << a;
    mItemPopupMenuReadWriteEntries << a;
    mItemPopupMenu->addSeparator();
    // Connected straight to a signal of the view, with no slot between: printing is left to
    // whoever listens.
    a = mItemPopupMenu->addAction(QIcon::fromTheme(QStringLiteral("document-print")),
                                  menuText("@action:inmenu print the to-do", "&Print…"), q, &TodoView::printTodo);
    mItemPopupMenuItemOnlyEntries << a;
    a = mItemPopupMenu->addAction(QIcon::fromTheme(QStringLiteral("document-print-preview")),
                                  menuText("@action:inmenu print preview the to-do", "Print Previe&w…"), q,
                                  &TodoView::printPreviewTodo);
    mItemPopupMenuItemOnlyEntries << a;
    mItemPopupMenu->addSeparator();
    // In neither list, so it stays usable when the click lands on empty space.
    mItemPopupMenu->addAction(QIcon::fromTheme(QStringLiteral("view-calendar-tasks")),
                              menuText("@action:inmenu create a new to-do", "New &To-do…"), q, &TodoView::newTodo);
    a = mItemPopupMenu->addAction(menuText("@action:inmenu create a new sub-to-do", "New Su&b-to-do…"), q,
                                  &TodoView::newSubTodo);
    mItemPopupMenuItemOnlyEntries << a;
    mItemPopupMenuReadWriteEntries << a;
    // Kept in members because contextMenu() sets these two again after the general pass, from the
    // to-do's parent and children.
    mMakeTodoIndependent = mItemPopupMenu->addAction(menuText("@action:inmenu", "&Make this To-do Independent"), q,
                                                     &TodoView::unSubTodoSignal);
    mMakeSubtodosIndependent = mItemPopupMenu->addAction(menuText("@action:inmenu", "Make all Sub-to-dos &Independent"),
                                                         q, &TodoView::unAllSubTodoSignal);
    mItemPopupMenuItemOnlyEntries << mMakeTodoIndependent << mMakeSubtodosIndependent;
    mItemPopupMenuReadWriteEntries << mMakeTodoIndependent << mMakeSubtodosIndependent;
    mItemPopupMenu->addSeparator();
    // createEvent is both a slot without arguments and a signal taking an item. The empty
    // qOverload picks the slot, which looks up the selected item and then emits the signal.
    a = mItemPopupMenu->addAction(QIcon::fromTheme(QStringLiteral("appointment-new")),
                                  menuText("@action:inmenu", "Create Event from To-do"), q,
                                  qOverload<>(&TodoView::createEvent));
    a->setObjectName(QStringLiteral("createevent"));
    mItemPopupMenuItemOnlyEntries << a;
    mItemPopupMenuReadWriteEntries << a;
    mItemPopupMenu->addAction(QIcon::fromTheme(QStringLiteral("task-complete")),
                              menuText("@action:inmenu set or unset to-do is completed", "Togg&le To-do Completed"), q,
                              &TodoView::toggleTodoCompleted);
    // This label is only a start value: contextMenu() replaces it with the On or Off wording just
    // before the menu opens on a to-do.
    mPopupMenuToggleReminder = mItemPopupMenu->addAction(
        QIcon::fromTheme(QStringLiteral("task-reminder")),
        menuText("@action:inmenu enable or disable reminder", "&Toggle Reminder"), q, &TodoView::toggleTodoAlarm);
    mItemPopupMenu->addSeparator();

    const TalDatePickerPopup::Modes modes =
        TalDatePickerPopup::NoDate | TalDatePickerPopup::DatePicker | TalDatePickerPopup::Words;
    mCopyPopupMenu = new TalDatePickerPopup(modes, TalClock::today(), q);
    mCopyPopupMenu->setTitle(menuText("@title:menu", "&Copy To"));
    QObject::connect(mCopyPopupMenu, &TalDatePickerPopup::dateChanged, q, &TodoView::copyTodoToDate);
    // Picking a date in the submenu has to close the item menu explicitly, as the choice arrives
    // through dateChanged and not as a triggered entry of that menu.
    QObject::connect(mCopyPopupMenu, &TalDatePickerPopup::dateChanged, mItemPopupMenu, &QMenu::hide);
    // Used in two places: as a submenu of the item menu, and on its own when contextMenu() is
    // called on a column that maps to MoveTo. In the second case the item menu is not open and
    // hiding it does nothing.
    mMovePopupMenu = new TalDatePickerPopup(modes, TalClock::today(), q);
    mMovePopupMenu->setTitle(menuText("@title:menu", "&Move To"));
    QObject::connect(mMovePopupMenu, &TalDatePickerPopup::dateChanged, q, &TodoView::setNewDate);
    QObject::connect(mView->startDatePopup(), &TalDatePickerPopup::dateChanged, q, &TodoView::setStartDate);
    QObject::connect(mMovePopupMenu, &TalDatePickerPopup::dateChanged, mItemPopupMenu, &QMenu::hide);
    mItemPopupMenu->addMenu(mCopyPopupMenu);
    mItemPopupMenu->addMenu(mMovePopupMenu);
    mItemPopupMenu->addSeparator();
    mItemPopupMenu->addAction(menuText("@action:inmenu delete completed to-dos", "Pur&ge Completed"), q,
                              &TodoView::purgeCompletedSignal);

    mPriorityPopupMenu = new QMenu(q);
    // The map ties each action to its number, so setNewPriority() never has to parse the
    // translated text. For example, the action labelled "5 (medium)" is stored with 5.
    const auto addPriority = [this](int priority, const QString &text) {
        mPriority.insert(mPriorityPopupMenu->addAction(text), priority);
    };
    addPriority(0, menuText("@action:inmenu unspecified priority", "unspecified"));
    addPriority(1, menuText("@action:inmenu highest priority", "1 (highest)"));
    addPriority(2, menuText("@action:inmenu priority value=2", "2"));
    addPriority(3, menuText("@action:inmenu priority value=3", "3"));
    addPriority(4, menuText("@action:inmenu priority value=4", "4"));
    addPriority(5, menuText("@action:inmenu medium priority", "5 (medium)"));
    addPriority(6, menuText("@action:inmenu priority value=6", "6"));
    addPriority(7, menuText("@action:inmenu priority value=7", "7"));
    addPriority(8, menuText("@action:inmenu priority value=8", "8"));
    addPriority(9, menuText("@action:inmenu lowest priority", "9 (lowest)"));
    QObject::connect(mPriorityPopupMenu, &QMenu::triggered, q, &TodoView::setNewPriority);

    mPercentageCompletedPopupMenu = new QMenu(q);
    // Eleven entries from 0 to 100 in steps of ten, each mapped to its number for
    // setNewPercentage(). With i = 30 the text is "30 %"; the last percent sign has no digit after
    // it, so arg() leaves it alone.
    for (int i = 0; i <= 100; i += 10)
        mPercentage.insert(mPercentageCompletedPopupMenu->addAction(QStringLiteral("%1 %").arg(i)), i);
    QObject::connect(mPercentageCompletedPopupMenu, &QMenu::triggered, q, &TodoView::setNewPercentage);
}

Aurex::Item TodoViewPrivate::singleSelectedItem() const
{
    // selectedRows() gives one index per selected row, so several selected cells of a single row
    // still count as one.
    const QModelIndexList selected = mView->selectionModel()->selectedRows();
    if (selected.count() != 1)
        return {};
    return selected.first().data(TodoModel::TodoItemRole).value<Aurex::Item>();
}

void TodoViewPrivate::modifySelectedTodo(const std::function<void(Chronex::Todo &)> &change, const char *refusedMessage)
{
    Aurex::Item item = singleSelectedItem();
    // An invalid item, from no selection or from several rows, gives no to-do here and ends the
    // call before anything is written.
    const Chronex::Todo::Ptr todo = Aurex::CalendarUtils::todo(item);
    if (!todo)
        return;
    if (!q->changer()) {
        qCDebug(calendarViewLog) << "To-do not changed: no incidence changer";
        return;
    }
    // Rights are read from the model's current collection, looked up by id, so a change of rights
    // since the item was loaded is respected.
    const Aurex::Collection collection =
        Aurex::EntityTreeModel::updatedCollection(q->model(), item.storageCollectionId());
    if (!(collection.rights() & Aurex::Collection::CanChangeItem)) {
        if (refusedMessage)
            qCDebug(calendarViewLog) << refusedMessage;
        return;
    }
    // State before the edit, handed to the changer next to the new one. It must be a separate
    // clone, otherwise both arguments would describe the same to-do.
    const auto original = todo->clone().staticCast<Chronex::Todo>();
    // The item's own to-do is the model's copy: the change goes to a copy
    // so that a refused write leaves the row as stored.
    const auto changed = todo->clone().staticCast<Chronex::Todo>();
    // The callback runs here, before the method returns, which is why callers may capture their
    // arguments by reference.
    change(*changed);
    item.setPayload(changed);
    q->changer()->modifyIncidence(item, original, q);
}

// pos is in viewport coordinates, as indexAt() expects; it is mapped to the screen through the
// viewport too, so that the header does not shift the menu. The entries follow the selection,
// while the column under the pointer decides which menu opens.
void TodoView::contextMenu(const QPoint &pos)
{
    const QModelIndex index = d->mView->indexAt(pos);
    const bool onItem = index.isValid();
    // Filled inside the loop below and left null when the click misses every row or nothing is
    // selected, so later uses must test it.
    Chronex::Incidence::Ptr incidence;
    const Aurex::Item::List selected = selectedIncidences();
    for (QAction *entry : std::as_const(d->mItemPopupMenuItemOnlyEntries)) {
        bool enable = false;
        if (onItem && !selected.isEmpty()) {
            const Aurex::Item item = selected.first();
            incidence = Aurex::CalendarUtils::incidence(item);
            const Aurex::Collection collection =
                Aurex::EntityTreeModel::updatedCollection(model(), item.storageCollectionId());
            enable = !d->mItemPopupMenuReadWriteEntries.contains(entry)
                || (collection.rights() & Aurex::Collection::CanChangeItem);
        }
        entry->setEnabled(enable);
    }
    // Depends only on the row, not on the calendar's rights: copying leaves the source to-do
    // alone, and a move is checked in modifySelectedTodo() before it is written.
    d->mCopyPopupMenu->setEnabled(onItem);
    d->mMovePopupMenu->setEnabled(onItem);
    const QPoint global = d->mView->viewport()->mapToGlobal(pos);
    if (!onItem) {
        d->mItemPopupMenu->popup(global);
        return;
    }
    if (incidence) {
        const bool exception = incidence->hasRecurrenceId();
        // Children in the tree hang on column 0, so a click in another column must first be moved
        // to that sibling or hasChildren() would report none. A to-do with a recurrence id, a
        // single exception of a recurring one, gets neither action.
        d->mMakeSubtodosIndependent->setEnabled(d->mView->model()->hasChildren(index.siblingAtColumn(0)) && !exception);
        d->mMakeTodoIndependent->setEnabled(!exception && !incidence->relatedTo().isEmpty());
    }
    // Columns with a value of their own open the matching short menu, and the Item case opens the
    // full one. A click on a column mapped to Percentage, for instance, offers just the eleven
    // percentages.
    switch (TodoItemEdits::menuForColumn(index.column())) {
    case TodoItemEdits::Menu::Priority:
        d->mPriorityPopupMenu->popup(global);
        break;
    case TodoItemEdits::Menu::Percentage:
        d->mPercentageCompletedPopupMenu->popup(global);
        break;
    case TodoItemEdits::Menu::StartDate:
        d->mView->startDatePopup()->popup(global);
        break;
    case TodoItemEdits::Menu::MoveTo:
        d->mMovePopupMenu->popup(global);
        break;
    case TodoItemEdits::Menu::Tags:
        createCategoryPopupMenu()->popup(global);
        break;
    case TodoItemEdits::Menu::Item:
        if (incidence) {
            d->mPopupMenuToggleReminder->setText(
                incidence->hasEnabledAlarms() ? tali18ndc("liborvane6", "@action:inmenu", "&Toggle Reminder Off")
                                              : tali18ndc("liborvane6", "@action:inmenu", "&Toggle Reminder On"));
        }
        d->mItemPopupMenu->popup(global);
        break;
    }
}

// The view opens no window itself: it emits a signal with the item. With no row or several rows
// selected the item is invalid and nothing is emitted. The edit, create event and toggle slots
// below work the same way.
void TodoView::showTodo()
{
    const Aurex::Item item = d->singleSelectedItem();
    if (item.isValid())
        Q_EMIT showIncidenceSignal(item);
}

void TodoView::editTodo()
{
    const Aurex::Item item = d->singleSelectedItem();
    if (item.isValid())
        Q_EMIT editIncidenceSignal(item);
}

void TodoView::deleteTodo()
{
    const Aurex::Item item = d->singleSelectedItem();
    if (!item.isValid())
        return;
    // The row can still be in the view after a deletion has been sent off, so a repeated Delete is
    // dropped here. Without a changer this check is skipped and the signal goes out.
    if (changer() && changer()->deletedRecently(item.id()))
        return;
    Q_EMIT deleteIncidenceSignal(item);
}

void TodoView::createEvent()
{
    const Aurex::Item item = d->singleSelectedItem();
    if (item.isValid())
        Q_EMIT createEvent(item);
}

void TodoView::toggleTodoCompleted()
{
    const Aurex::Item item = d->singleSelectedItem();
    if (item.isValid())
        Q_EMIT toggleTodoCompletedSignal(item);
}

void TodoView::toggleTodoAlarm()
{
    const Aurex::Item item = d->singleSelectedItem();
    if (item.isValid())
        Q_EMIT toggleAlarmSignal(item);
}

void TodoView::copyTodoToDate(const QDate &date)
{
    // Does not go through modifySelectedTodo(), since it creates a new to-do instead of changing
    // the selected one, and so asks for no right to change items.
    if (!changer())
        return;
    const QModelIndexList selected = d->mView->selectionModel()->selectedRows();
    if (selected.count() != 1)
        return;
    // The selection holds indexes of the sort proxy; they must be mapped before the source model
    // can be asked for its item.
    const QModelIndex source = d->mSortModel->mapToSource(selected.first());
    const auto item = source.data(TodoModel::StorageItemRole).value<Aurex::Item>();
    const Chronex::Todo::Ptr copy = TodoItemEdits::copiedToDate(Aurex::CalendarUtils::todo(item), date);
    // The default-constructed collection names no target calendar. A null copy writes nothing.
    if (copy)
        changer()->createIncidence(copy, Aurex::Collection(), this);
}

void TodoView::setNewDate(const QDate &date)
{
    d->modifySelectedTodo([&date](Chronex::Todo &todo) { TodoItemEdits::moveDue(todo, date); }, "Item is readOnly");
}

void TodoView::setStartDate(const QDate &date)
{
    d->modifySelectedTodo([&date](Chronex::Todo &todo) { TodoItemEdits::moveStart(todo, date); }, "Item is readOnly");
}

void TodoView::setNewPriority(QAction *action)
{
    // An action missing from the map counts as 0, the unspecified priority.
    const int priority = d->mPriority.value(action, 0);
    // No message is passed, so a calendar that refuses changes is skipped without a log line.
    d->modifySelectedTodo([priority](Chronex::Todo &todo) { todo.setPriority(priority); }, nullptr);
}

void TodoView::setNewPercentage(QAction *action)
{
    const int percent = d->mPercentage.value(action, 0);
    d->modifySelectedTodo([percent](Chronex::Todo &todo) { TodoItemEdits::setPercentage(todo, percent); },
                          "Item is read only");
}

void TodoView::changedCategories(QAction *action)
{
    const QString name = action ? action->data().toString() : QString();
    d->modifySelectedTodo(
        [&name](Chronex::Todo &todo) { todo.setCategories(TodoItemEdits::toggledTag(todo.categories(), name)); },
        "No active item, active item is read-only, or locking failed");
}

// Returns at once with an empty menu, which onTagsFetched() fills when the job is done. Without
// exactly one selected to-do no job is started and the menu stays empty.
QMenu *TodoView::createCategoryPopupMenu()
{
    auto *menu = new QMenu(this);
    // Made for one popup: gone once it closes, whether a row was chosen or not.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    const Aurex::Item item = d->singleSelectedItem();
    const Chronex::Todo::Ptr todo = Aurex::CalendarUtils::todo(item);
    if (!todo)
        return menu;
    auto *job = new Aurex::TagFetchJob(this);
    connect(job, &TalJob::result, this, &TodoView::onTagsFetched);
    // A guarded pointer, because the menu may close and delete itself while the fetch is still
    // running. Both properties must be set before start(), as the result handler relies on them.
    job->setProperty(kMenuProperty, QVariant::fromValue(QPointer<QMenu>(menu)));
    job->setProperty(kCheckedCategoriesProperty, todo->categories());
    // Connected on the menu and not on its actions, so it also covers the rows added later.
    connect(menu, &QMenu::triggered, this, &TodoView::changedCategories);
    job->start();
    return menu;
}

void TodoView::onTagsFetched(TalJob *job)
{
    if (job->error()) {
        qCWarning(calendarViewLog) << "Failed to fetch tags " << job->errorString();
        return;
    }
    auto *fetch = qobject_cast<Aurex::TagFetchJob *>(job);
    const auto menu = job->property(kMenuProperty).value<QPointer<QMenu>>();
    // The menu was closed before the tags arrived, so there is nothing left to fill.
    if (!fetch || !menu)
        return;
    // The to-do's tags as they were when the menu opened, used for the check marks only;
    // changedCategories() works on the tags the to-do has when a row is picked.
    const QStringList checked = job->property(kCheckedCategoriesProperty).toStringList();
    for (const Aurex::Tag &tag : fetch->tags()) {
        QAction *action = menu->addAction(tag.name());
        action->setCheckable(true);
        // changedCategories() reads the name from here and not from the label, where an ampersand
        // would be taken as a shortcut marker.
        action->setData(tag.name());
        // With the to-do's tags A and B and fetched tags A and C, A is shown checked and C
        // unchecked; B gets no row, since rows come from the fetched tags alone.
        action->setChecked(checked.contains(tag.name()));
    }
}

} // namespace Orvane
