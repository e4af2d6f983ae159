/*
 * Holds a config group and the view or selection model that goes with it; a view's own selection
 * model takes precedence over a stored one.
 */
#include "talviewstatemaintainer.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

TalViewStateMaintainerBase::TalViewStateMaintainerBase(const TalConfigGroup &configGroup, QObject *parent)
    : QObject(parent)
    , mConfigGroup(configGroup)
{
}

TalViewStateMaintainerBase::~TalViewStateMaintainerBase() = default;

TalConfigGroup TalViewStateMaintainerBase::configGroup() const
{
    return mConfigGroup;
}

void TalViewStateMaintainerBase::setView(QAbstractItemView *view)
{
    mView = view;
    mSelectionModel = view ? view->selectionModel() : nullptr;
}

QAbstractItemView *TalViewStateMaintainerBase::view() const
{
    return mView;
}

void TalViewStateMaintainerBase::setSelectionModel(QItemSelectionModel *selectionModel)
{
    mSelectionModel = selectionModel;
}

QItemSelectionModel *TalViewStateMaintainerBase::selectionModel() const
{
    // Asked anew on each call, since a view gets a new selection model along with a new model.
    if (mView && mView->selectionModel())
        return mView->selectionModel();
    return mSelectionModel;
}
