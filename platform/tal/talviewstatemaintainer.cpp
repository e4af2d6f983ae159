#include "talviewstatemaintainer.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

TalViewStateMaintainerBase::TalViewStateMaintainerBase(const TalConfigGroup &configGroup, QObject *parent)
    : QObject(parent)
    , m_configGroup(configGroup)
{
}

TalViewStateMaintainerBase::~TalViewStateMaintainerBase() = default;

TalConfigGroup TalViewStateMaintainerBase::configGroup() const
{
    return m_configGroup;
}

void TalViewStateMaintainerBase::setView(QAbstractItemView *view)
{
    m_view = view;
    m_selectionModel = view ? view->selectionModel() : nullptr;
}

QAbstractItemView *TalViewStateMaintainerBase::view() const
{
    return m_view;
}

void TalViewStateMaintainerBase::setSelectionModel(QItemSelectionModel *selectionModel)
{
    m_selectionModel = selectionModel;
}

QItemSelectionModel *TalViewStateMaintainerBase::selectionModel() const
{
    if (m_view && m_view->selectionModel())
        return m_view->selectionModel();
    return m_selectionModel;
}
