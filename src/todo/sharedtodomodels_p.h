// Not part of the Orvane interface: private to src/todo, not installed.
#pragma once

#include "calendarfiltermodel_p.h"

#include "entitymimetypefiltermodel.h"
#include "incidencetreemodel.h"

#include <QList>
#include <QPointer>
#include <QSharedPointer>

class ColoredTodoProxyModel;
class QWidget;

namespace Aurex {
class TodoModel;
} // namespace Aurex

namespace Orvane {

class Prefs;
class TodoModelsClient;

// The part of the to-do model chain that all to-do views of the process
// share: the to-do model, the coloured model on it and, below them, either
// the tree model or the flat model over the calendar model of a view. Made
// by the first to-do view, deleted with the last.
class SharedTodoModels
{
public:
    // The record, made on first use with the first view's preferences and
    // parent widget.
    static SharedTodoModels *instance(const QSharedPointer<Prefs> &preferences, QWidget *parentWidget);
    // The record, or null while no to-do view exists.
    static SharedTodoModels *existing();

    static QString todoMimeType();

    Aurex::TodoModel *todoModel() const { return mTodoModel; }
    ColoredTodoProxyModel *coloredModel() const { return mColoredModel; }
    Aurex::IncidenceTreeModel *treeModel() const { return mTreeModel; }
    Aurex::EntityMimeTypeFilterModel *flatModel() const { return mFlatModel; }
    CalendarFilterModel *calendarModel() const { return mCalendarModel; }
    QList<TodoModelsClient *> views() const { return mViews; }
    bool isFlat() const { return mFlatModel; }
    // A view's tree state is restored only in tree mode, and only once the
    // tree model has its source.
    bool canRestoreViewState() const;
    // Nor saved in flat mode: a flat list has no expanded rows, and saving
    // them would wipe the tree's state saved at the switch.
    bool canSaveViewState() const;

    // A new view: its calendar model feeds the shared models from now on.
    // The view then switches all views with setFlatView().
    void registerView(TodoModelsClient *view);
    // A view goes: when it was the last, the record is deleted (and
    // existing() answers null).
    void unregisterView(TodoModelsClient *view);

    // Switches every registered view between a flat list and a tree, and
    // stores the choice in the preferences.
    void setFlatView(bool flat);

private:
    SharedTodoModels(const QSharedPointer<Prefs> &preferences, QWidget *parentWidget);
    ~SharedTodoModels();
    SharedTodoModels(const SharedTodoModels &) = delete;
    SharedTodoModels &operator=(const SharedTodoModels &) = delete;

    // The chain's bottom model, when the one held goes with its view.
    void setCalendarModel(CalendarFilterModel *model);

    Aurex::TodoModel *mTodoModel = nullptr;
    ColoredTodoProxyModel *mColoredModel = nullptr;
    QList<TodoModelsClient *> mViews;
    // The tree and flat models are children of the first view's parent
    // widget, which the host may delete before the record: guarded.
    QPointer<QWidget> mParentWidget;
    QPointer<CalendarFilterModel> mCalendarModel;
    QPointer<Aurex::IncidenceTreeModel> mTreeModel;
    QPointer<Aurex::EntityMimeTypeFilterModel> mFlatModel;
    QSharedPointer<Prefs> mPreferences;
};

} // namespace Orvane
