/*
 * Holds one chain of to-do models for all registered views and rebuilds its middle when they
 * switch between tree and list. Rows run from mCalendarModel through either mTreeModel or
 * mFlatModel into mTodoModel and on to mColoredModel. Neither middle model exists before the first
 * setFlatView(), and registerView() has to come before it so that the new one gets a source. The
 * last unregisterView() deletes the record, so a pointer to it must not be used after that call.
 */
#include "sharedtodomodels_p.h"

#include "calendarfiltermodel_p.h"
#include "coloredtodoproxymodel_p.h"
#include "prefs.h"
#include "todomodelsclient_p.h"

#include "entitymimetypefiltermodel.h"
#include "incidencetreemodel.h"
#include "todomodel.h"

#include <QTreeView>

namespace Orvane {

namespace {
SharedTodoModels *sShared = nullptr;
}

SharedTodoModels *SharedTodoModels::instance(const QSharedPointer<Prefs> &preferences, QWidget *parentWidget)
{
    // The arguments count only for the call that makes the record; later calls get the same record
    // and theirs are ignored.
    if (!sShared)
        sShared = new SharedTodoModels(preferences, parentWidget);
    return sShared;
}

SharedTodoModels *SharedTodoModels::existing()
{
    return sShared;
}

QString SharedTodoModels::todoMimeType()
{
    return QStringLiteral("application/x-vnd.aurex.calendar.todo");
}

SharedTodoModels::SharedTodoModels(const QSharedPointer<Prefs> &preferences, QWidget *parentWidget)
    : mTodoModel(new Aurex::TodoModel)
    , mColoredModel(new ColoredTodoProxyModel(preferences))
    , mParentWidget(parentWidget)
    , mPreferences(preferences)
{
    mColoredModel->setSourceModel(mTodoModel);
}

SharedTodoModels::~SharedTodoModels()
{
    // From the top down, so that each proxy goes before its source. A middle model already deleted
    // by its parent widget reads as null here, and deleting null does nothing.
    delete mColoredModel;
    delete mTodoModel;
    delete mTreeModel.data();
    delete mFlatModel.data();
    if (sShared == this)
        sShared = nullptr;
}

bool SharedTodoModels::canRestoreViewState() const
{
    // Also true before the first setFlatView(), when there is neither model. It is false while
    // setFlatView(false) has made the tree model but not yet given it a source.
    return !mFlatModel && !(mTreeModel && !mTreeModel->sourceModel());
}

bool SharedTodoModels::canSaveViewState() const
{
    return !mFlatModel;
}

void SharedTodoModels::registerView(TodoModelsClient *view)
{
    if (!view || mViews.contains(view))
        return;
    mViews << view;
    setCalendarModel(view->calendarModel());
}

void SharedTodoModels::unregisterView(TodoModelsClient *view)
{
    // The view must still be alive, as its calendar model is asked for below. If A, B and C each
    // have their own and C registered last, removing C hands over to B, while removing A leaves
    // the source alone.
    mViews.removeAll(view);
    if (mViews.isEmpty()) {
        // No member may be touched after this, hence the return.
        delete this;
        return;
    }
    // Its calendar model goes with it: the newest remaining view's takes
    // its place.
    if (view && view->calendarModel() == mCalendarModel)
        setCalendarModel(mViews.constLast()->calendarModel());
}

void SharedTodoModels::setCalendarModel(CalendarFilterModel *model)
{
    // Kept even without a middle model, because setFlatView() reads it when it makes one.
    mCalendarModel = model;
    if (mTreeModel)
        mTreeModel->setSourceModel(model);
    if (mFlatModel)
        mFlatModel->setSourceModel(model);
}

void SharedTodoModels::setFlatView(bool flat)
{
    if (flat) {
        for (TodoModelsClient *view : std::as_const(mViews)) {
            view->treeView()->setDragDropMode(QAbstractItemView::DragOnly);
            view->applyFlatView(true);
            // The tree state has to be saved before the flat model exists, since
            // canSaveViewState() is false from then on.
            if (mTreeModel)
                view->saveViewState();
        }
        delete mFlatModel.data();
        mFlatModel = new Aurex::EntityMimeTypeFilterModel(mParentWidget);
        mFlatModel->addMimeTypeInclusionFilter(todoMimeType());
        mFlatModel->setSourceModel(mCalendarModel);
        // The to-do model moves to its new source before the old one is deleted.
        mTodoModel->setSourceModel(mFlatModel);
        delete mTreeModel.data();
        mTreeModel = nullptr;
    } else {
        delete mTreeModel.data();
        mTreeModel = new Aurex::IncidenceTreeModel(QStringList{todoMimeType()}, mParentWidget);
        for (TodoModelsClient *view : std::as_const(mViews)) {
            // Connected before the source is set, so that the views also hear what the first
            // filling reports. The connections end with view->context(), which therefore must not
            // outlive the view.
            QObject::connect(mTreeModel, &Aurex::IncidenceTreeModel::indexChangedParent, view->context(),
                             [view](const QModelIndex &index) { view->expandIndex(index); });
            QObject::connect(mTreeModel, &Aurex::IncidenceTreeModel::batchInsertionFinished, view->context(),
                             [view] { view->restoreViewState(); });
            view->treeView()->setDragDropMode(QAbstractItemView::DragDrop);
            view->applyFlatView(false);
        }
        mTreeModel->setSourceModel(mCalendarModel);
        mTodoModel->setSourceModel(mTreeModel);
        // Gone before the loop below restores the views, as canRestoreViewState() is false while a
        // flat model exists.
        delete mFlatModel.data();
        mFlatModel = nullptr;
    }
    for (TodoModelsClient *view : std::as_const(mViews)) {
        view->setFlatViewButtonChecked(flat);
        // A flat list has no expansion arrows.
        view->treeView()->setRootIsDecorated(!flat);
        view->restoreViewState();
    }
    if (mPreferences) {
        mPreferences->setFlatListTodo(flat);
        mPreferences->writeConfig();
    }
}

} // namespace Orvane
