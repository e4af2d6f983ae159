#pragma once

#include "talconfiggroup.h"

#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QItemSelectionModel;

// Keeps the state of a view, or of a selection model alone, in a settings
// group: saveState() writes it, restoreState() brings it back. The work is
// done by a state saver type (see TalViewStateMaintainer).
class TalViewStateMaintainerBase : public QObject
{
    Q_OBJECT
public:
    explicit TalViewStateMaintainerBase(const TalConfigGroup &configGroup, QObject *parent = nullptr);
    ~TalViewStateMaintainerBase() override;

    TalConfigGroup configGroup() const;

    // Not owned. A view brings its selection model, expansion and scrolling;
    // a selection model alone only its selection.
    void setView(QAbstractItemView *view);
    QAbstractItemView *view() const;
    void setSelectionModel(QItemSelectionModel *selectionModel);
    QItemSelectionModel *selectionModel() const;

    virtual void saveState() = 0;
    virtual void restoreState() = 0;

protected:
    // The saver of a restore that may still be waiting for rows.
    QPointer<QObject> mRestoring;

private:
    TalConfigGroup mConfigGroup;
    QPointer<QAbstractItemView> mView;
    QPointer<QItemSelectionModel> mSelectionModel;
};

// StateSaver is a QObject with a (QObject *parent) constructor, setView,
// setSelectionModel, saveState(TalConfigGroup &) and
// restoreState(const TalConfigGroup &); a restoring saver may wait for rows
// to arrive and deletes itself when it is done.
template<typename StateSaver> class TalViewStateMaintainer : public TalViewStateMaintainerBase
{
public:
    explicit TalViewStateMaintainer(const TalConfigGroup &configGroup, QObject *parent = nullptr)
        : TalViewStateMaintainerBase(configGroup, parent)
    {
    }

    void saveState() override
    {
        StateSaver saver;
        attach(&saver);
        TalConfigGroup group = configGroup();
        saver.saveState(group);
    }

    void restoreState() override
    {
        // A new restore replaces one still waiting for its rows.
        delete mRestoring.data();
        auto *saver = new StateSaver(this);
        attach(saver);
        mRestoring = saver;
        saver->restoreState(configGroup());
    }

private:
    void attach(StateSaver *saver) const
    {
        if (view())
            saver->setView(view());
        else
            saver->setSelectionModel(selectionModel());
    }
};
