// Not part of the library's interface: the multi-agenda view's inner state.
#pragma once

#include "multiagendaview.h"

#include "etmviewstatesaver.h"
#include "talviewstatemaintainer.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QItemSelection;
class QItemSelectionModel;
class QLabel;
class QScrollArea;
class QScrollBar;
class QSplitter;
class QWidget;

namespace Aurex {
class EntityTreeModel;
}

namespace Orvane {

class AgendaView;
class TimeLabelsZone;

// Keeps the check states of one custom column in its settings group, and
// tells whether a restore still waits for rows that the model has not
// shown yet (saving then would store less than the group holds).
class ColumnSelectionSaver : public TalViewStateMaintainer<Aurex::ETMViewStateSaver>
{
public:
    using TalViewStateMaintainer::TalViewStateMaintainer;

    // A restore into that selection model still waits for rows.
    bool isRestoring(const QItemSelectionModel *selectionModel) const;
};

class MultiAgendaViewPrivate
{
public:
    MultiAgendaViewPrivate(MultiAgendaView *view, const MultiAgendaView::CalendarFactory::Ptr &factory);
    ~MultiAgendaViewPrivate();

    void buildLayout();

    void recreateViews();
    void deleteViews();
    void addView(TalCheckableProxyModel *model, const QString &title);
    AgendaView *createView(const QString &title);
    void setupViews();
    void onCollectionSelectionChanged(AgendaView *column, const QItemSelection &selected,
                                      const QItemSelection &deselected);

    void selectionChanged(AgendaView *source);
    void clearTimeSpanSelection(AgendaView *source);
    void reportActiveCalendar(AgendaView *column);
    void zoomView(int delta, const QPoint &pos, Qt::Orientation orientation);
    void alignSideSplitters();
    void resizeSplitters(QSplitter *source);
    void setupScrollBar();
    void resizeScrollView(const QSize &size);
    void linkSharedScrollBar();
    // Names each time column's zone above it, as the columns are now.
    void updateZoneHeaders();
    void connectCollectionTree();

    // Columns as a snapshot, without those dropped meanwhile, so that a
    // host reacting to a column's call cannot pull the list from under it.
    template<typename Function> void forEachColumn(Function function) const;

    // A column's request reaches the host through these; while one is under
    // way, columns that a rebuild drops are only hidden (see retire).
    template<typename Sender, typename Object, typename... Args, typename Function>
    void forward(Sender *sender, void (Object::*signal)(Args...), Function function);
    // The same signal of this view.
    template<typename... Args> void relay(AgendaView *column, void (EventView::*signal)(Args...));
    void retire(QWidget *widget);
    void releaseRetired();

    ColumnSelectionSaver *selectionSaver(const TalConfigGroup &group, int column);
    // The chain of models a restored custom column checks its calendars in.
    TalCheckableProxyModel *createColumnModel();

    MultiAgendaView *const q;
    QList<AgendaView *> mAgendaViews;
    QList<QWidget *> mAgendaWidgets;
    QWidget *mTopBox = nullptr;
    QScrollArea *mScrollArea = nullptr;
    TimeLabelsZone *mTimeLabelsZone = nullptr;
    QSplitter *mLeftSplitter = nullptr;
    QSplitter *mRightSplitter = nullptr;
    QScrollBar *mScrollBar = nullptr;
    QWidget *mLeftBottomSpacer = nullptr;
    QWidget *mRightBottomSpacer = nullptr;
    QDate mStartDate;
    QDate mEndDate;
    bool mUpdateOnShow = true;
    bool mPendingChanges = true;
    bool mCustomColumnSetupUsed = false;
    QList<TalCheckableProxyModel *> mCollectionSelectionModels;
    QStringList mCustomColumnTitles;
    int mCustomNumberOfColumns = 2;
    QLabel *mLabel = nullptr;
    // The zone names above the shared time columns, one per column.
    QWidget *mZoneHeaderBox = nullptr;
    QList<QLabel *> mZoneHeaders;
    QWidget *mRightDummyWidget = nullptr;
    QHash<QString, ColumnSelectionSaver *> mSelectionSavers;
    MultiAgendaView::CalendarFactory::Ptr mCalendarFactory;

    // Made once and replaced, never added again on a rebuild.
    QList<QMetaObject::Connection> mSharedScrollLinks;
    QMetaObject::Connection mCollectionTreeConnection;
    QPointer<Aurex::EntityTreeModel> mConnectedTreeModel;

    int mForwarding = 0;
    bool mRecreating = false;
    QList<QPointer<QWidget>> mRetired;
};

template<typename Function> void MultiAgendaViewPrivate::forEachColumn(Function function) const
{
    const QList<AgendaView *> snapshot = mAgendaViews;
    for (AgendaView *column : snapshot) {
        if (mAgendaViews.contains(column)) {
            function(column);
        }
    }
}

} // namespace Orvane
