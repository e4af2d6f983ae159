#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QAbstractItemModel;
class QAbstractItemView;
class QItemSelectionModel;
class QModelIndex;
class TalConfigGroup;

namespace Aurex {

// Saves and restores the state of a view over an entity tree model (through
// any chain of models that passes the storage roles on): selected,
// expanded and current rows, as the collections ("c<id>") and items
// ("i<id>") they show, and the scroll position; or, given only a selection
// model, its selection.
//
// Restoring applies what the model shows now and then waits for the rest
// to arrive in later rows; the saver deletes itself once everything is
// restored, the model or view goes away, or a minute passes.
class ETMViewStateSaver : public QObject
{
    Q_OBJECT
public:
    explicit ETMViewStateSaver(QObject *parent = nullptr);
    ~ETMViewStateSaver() override;

    void setView(QAbstractItemView *view);
    QAbstractItemView *view() const;
    void setSelectionModel(QItemSelectionModel *selectionModel);
    QItemSelectionModel *selectionModel() const;

    void saveState(TalConfigGroup &group) const;
    void restoreState(const TalConfigGroup &group);

    // Waiting for rows of a restore.
    bool isRestoring() const;

    // The key of a row ("c12", "i34"); empty for rows that are neither.
    static QString indexToKey(const QModelIndex &index);

private:
    QAbstractItemModel *model() const;
    void processPending();
    void schedule();
    void finishIfDone();

    QPointer<QAbstractItemView> mView;
    QPointer<QItemSelectionModel> mSelectionModel;
    QStringList mPendingSelection;
    QStringList mPendingExpansion;
    QString mPendingCurrent;
    int mPendingVerticalScroll = -1;
    int mPendingHorizontalScroll = -1;
    bool mRestoring = false;
    bool mScheduled = false;
    QTimer mGiveUp;
    QList<QMetaObject::Connection> mModelConnections;
};

} // namespace Aurex
