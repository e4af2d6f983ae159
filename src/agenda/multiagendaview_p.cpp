/*
 * Builds a row of agenda columns between a time bar on the left and a shared scroll bar on the
 * right, and keeps them in step. A rebuild runs through recreateViews, which does nothing unless
 * mPendingChanges is set: it drops the old columns, creates new ones from custom selections or
 * from the view's calendars, then wires their signals and aligns the side boxes. Signals from a
 * column pass through forward, which counts running calls in mForwarding so that widgets dropped
 * meanwhile are deleted only after the outermost call returns. Splitter sizes and scroll values
 * are copied between the columns and the side boxes, partly from zero timers because there are no
 * usable sizes before the first layout.
 */
#include "multiagendaview_p.h"

#include "agenda.h"
#include "agendainteractionrules.h"
#include "agendaview.h"
#include "agendaviewinternal_p.h"
#include "multiagendarules.h"
#include "timelabels.h"
#include "timelabelszone.h"

#include "orvane_debug.h"
#include "prefs.h"

#include "calendarutils.h"
#include "entitytreemodel.h"

#include "talcheckableproxymodel.h"
#include "talconfiggroup.h"
#include "tali18n.h"
#include "talrearrangecolumnsproxymodel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <numeric>
#include <optional>
#include <utility>

namespace Orvane {

namespace {

constexpr const char *Domain = "liborvane6";

// Calls back when a widget is added to the watched one.
class ChildWidgetWatcher : public QObject
{
public:
    ChildWidgetWatcher(QObject *parent, std::function<void()> added)
        : QObject(parent)
        , mAdded(std::move(added))
    {
    }

    // Reacts to child widgets only, not to layouts or other plain objects. Qt sends ChildAdded
    // while the child may still be under construction, so the callback must not use the child
    // directly. The event is passed on to the base class and never swallowed here.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            const QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child && child->isWidgetType()) {
                mAdded();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> mAdded;
};

// Sizes worth copying: all zeros would collapse every pane that takes them.
bool hasLayoutSizes(const QList<int> &sizes)
{
    // A pane may be collapsed on its own: {0, 300} counts as a layout, {0, 0} and an empty list
    // don't.
    return std::accumulate(sizes.cbegin(), sizes.cend(), 0) > 0;
}

// A request from a column is under way while one of these lives. The view
// may die in the host's reaction; then there is nothing left to release.
class ForwardGuard
{
public:
    ForwardGuard(MultiAgendaViewPrivate *d, MultiAgendaView *view)
        : mD(d)
        , mView(view)
    {
        // Guards nest when one forwarded signal sets off another: the count goes 1, 2, 1, 0, and
        // only the step to 0 releases the retired widgets.
        ++mD->mForwarding;
    }
    ~ForwardGuard()
    {
        // mView has to be tested before mD is touched, because the private object is owned by the
        // view and dies with it.
        if (!mView) {
            return;
        }
        if (--mD->mForwarding == 0) {
            mD->releaseRetired();
        }
    }
    ForwardGuard(const ForwardGuard &) = delete;
    ForwardGuard &operator=(const ForwardGuard &) = delete;

private:
    MultiAgendaViewPrivate *mD;
    QPointer<MultiAgendaView> mView;
};

} // namespace

// True only while a restore is running on exactly this selection model. The cast gives null when
// mRestoring is empty or holds another kind of object, and the answer is then false.
bool ColumnSelectionSaver::isRestoring(const QItemSelectionModel *selectionModel) const
{
    const auto *saver = qobject_cast<const Aurex::ETMViewStateSaver *>(mRestoring.data());
    return saver && saver->isRestoring() && saver->selectionModel() == selectionModel;
}

MultiAgendaViewPrivate::MultiAgendaViewPrivate(MultiAgendaView *view,
                                               const MultiAgendaView::CalendarFactory::Ptr &factory)
    : q(view)
    , mCalendarFactory(factory)
{
}

MultiAgendaViewPrivate::~MultiAgendaViewPrivate()
{
    // The savers in this map are owned here; selectionSaver creates them and deletes the ones it
    // replaces.
    qDeleteAll(mSelectionSavers);
}

// Connects with q as the context object, which lets deleteViews cut all of a column's forwarded
// signals with one disconnect from q. The guard lives until function has returned, so a rebuild
// started inside it can't delete the sender under its own signal. Nothing may use this object
// after function returns except the guard, which checks for the view first.
template<typename Sender, typename Object, typename... Args, typename Function>
void MultiAgendaViewPrivate::forward(Sender *sender, void (Object::*signal)(Args...), Function function)
{
    QObject::connect(sender, signal, q, [this, function](Args... args) {
        ForwardGuard guard(this, q);
        function(args...);
    });
}

// Emits the signal of the same signature on the view, with the column's arguments unchanged.
// Overloaded signals need qOverload at the call to pick one.
template<typename... Args> void MultiAgendaViewPrivate::relay(AgendaView *column, void (EventView::*signal)(Args...))
{
    forward(column, signal, [this, signal](Args... args) { (q->*signal)(args...); });
}

void MultiAgendaViewPrivate::buildLayout()
{
    auto *topLayout = new QHBoxLayout(q);
    topLayout->setSpacing(0);
    topLayout->setContentsMargins(0, 0, 0, 0);

    // The side boxes start below the columns' titles and day labels.
    const int spacing = std::max(0, q->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, q));
    // Room for two lines of text with their spacing: with a spacing of 6 and a font height of 16
    // it is 44 pixels. A style may report a negative spacing, which counts as 0. The zone header
    // box and the right box both use this height, so their splitters start level.
    const int topMargin = 2 * (spacing + q->fontMetrics().height());

    auto *leftBox = new QWidget(q);
    auto *leftLayout = new QVBoxLayout(leftBox);
    leftLayout->setSpacing(0);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    // Above the time columns, beside the columns' titles and day labels:
    // which zone each column shows.
    mZoneHeaderBox = new QWidget(leftBox);
    mZoneHeaderBox->setObjectName(QStringLiteral("multiAgendaZoneHeaders"));
    mZoneHeaderBox->setFixedHeight(topMargin);
    auto *zoneHeaderLayout = new QHBoxLayout(mZoneHeaderBox);
    zoneHeaderLayout->setContentsMargins(0, 0, 0, 0);
    zoneHeaderLayout->setSpacing(6);
    leftLayout->addWidget(mZoneHeaderBox);
    mLeftSplitter = new QSplitter(Qt::Vertical, leftBox);
    leftLayout->addWidget(mLeftSplitter, 1);

    mLabel = new QLabel(tali18ndc(Domain, "@label:textbox", "All Day"), mLeftSplitter);
    mLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mLabel->setWordWrap(true);
    mLeftSplitter->addWidget(mLabel);

    auto *timeLabelsBox = new QWidget(mLeftSplitter);
    auto *timeLabelsLayout = new QVBoxLayout(timeLabelsBox);
    timeLabelsLayout->setSpacing(0);
    timeLabelsLayout->setContentsMargins(0, 0, 0, 0);
    // Until the first updateConfig the time bar has Prefs of its own.
    mTimeLabelsZone = new TimeLabelsZone(timeLabelsBox, Prefs::Ptr::create(), nullptr, false);
    timeLabelsLayout->addWidget(mTimeLabelsZone);
    // The time bar's own menu rebuilds its zone columns: the shared scroll
    // bar follows the new first column then.
    mTimeLabelsZone->installEventFilter(new ChildWidgetWatcher(q, [this] {
        // Queued, because the event arrives while the new child is still being added. By the time
        // the call runs the time bar has finished the change, and its columns can be read. Several
        // added children cause several calls, which is harmless since both functions start by
        // clearing their earlier results.
        QMetaObject::invokeMethod(
            q,
            [this] {
                linkSharedScrollBar();
                updateZoneHeaders();
            },
            Qt::QueuedConnection);
    }));
    // Gets its height in resizeScrollView, as does the spacer on the right: both make up for a
    // horizontal scroll bar under the columns.
    mLeftBottomSpacer = new QWidget(timeLabelsBox);
    timeLabelsLayout->addWidget(mLeftBottomSpacer);
    mLeftSplitter->addWidget(timeLabelsBox);
    topLayout->addWidget(leftBox);

    mScrollArea = new QScrollArea(q);
    mScrollArea->setWidgetResizable(true);
    // The columns scroll vertically inside their own grids, driven by mScrollBar; this area only
    // scrolls sideways.
    mScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mScrollArea->setFrameShape(QFrame::NoFrame);
    mTopBox = new QWidget(mScrollArea->viewport());
    mTopBox->setObjectName(QStringLiteral("multiAgendaColumns"));
    auto *columnLayout = new QHBoxLayout(mTopBox);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    mScrollArea->setWidget(mTopBox);
    topLayout->addWidget(mScrollArea, 100);

    auto *rightBox = new QWidget(q);
    auto *rightLayout = new QVBoxLayout(rightBox);
    rightLayout->setSpacing(0);
    rightLayout->setContentsMargins(0, topMargin, 0, 0);
    mRightSplitter = new QSplitter(Qt::Vertical, rightBox);
    rightLayout->addWidget(mRightSplitter);
    mRightDummyWidget = new QWidget(mRightSplitter);
    mRightSplitter->addWidget(mRightDummyWidget);
    mScrollBar = new QScrollBar(Qt::Vertical, mRightSplitter);
    mRightSplitter->addWidget(mScrollBar);
    mRightBottomSpacer = new QWidget(rightBox);
    rightLayout->addWidget(mRightBottomSpacer);
    topLayout->addWidget(rightBox);

    const int frame = mScrollArea->frameWidth();
    mTimeLabelsZone->setContentsMargins(0, frame, 0, frame);

    // Dragging the handle of either side box resizes the columns and the opposite side box too.
    // The columns' own splitters are connected in createView.
    for (QSplitter *splitter : {mLeftSplitter, mRightSplitter}) {
        QObject::connect(splitter, &QSplitter::splitterMoved, q, [this, splitter] { resizeSplitters(splitter); });
    }
}

// Rebuilds all columns if a change is pending. Callers must set mPendingChanges first, otherwise
// the call returns at once.
void MultiAgendaViewPrivate::recreateViews()
{
    if (!mPendingChanges) {
        return;
    }
    if (mRecreating) {
        // Asked again by something the rebuild set off: once it is done.
        QMetaObject::invokeMethod(
            q, [this] { recreateViews(); }, Qt::QueuedConnection);
        return;
    }
    // Cleared before the work starts, so a change reported during the rebuild sets it again and
    // the queued call above finds it. Clearing it at the end would lose that change.
    mPendingChanges = false;
    mRecreating = true;

    deleteViews();

    if (mCustomColumnSetupUsed) {
        // value() gives a null model or an empty title when a list is shorter than the number of
        // columns; addView still makes a column then, without calendars.
        for (int i = 0; i < mCustomNumberOfColumns; ++i) {
            addView(mCollectionSelectionModels.value(i), mCustomColumnTitles.value(i));
        }
    } else {
        const QList<Aurex::CollectionCalendar::Ptr> calendars = q->calendars();
        for (const Aurex::CollectionCalendar::Ptr &calendar : calendars) {
            if (!calendar) {
                continue;
            }
            AgendaView *column =
                createView(Aurex::CalendarUtils::displayName(calendar->model(), calendar->collection()));
            column->addCalendar(calendar);
        }
    }

    // With no columns the steps below have nothing to work on, and setupViews would take the last
    // element of an empty list. The flag must be reset here too, or later rebuilds would only
    // queue themselves again.
    if (mAgendaViews.isEmpty()) {
        mRecreating = false;
        return;
    }

    setupViews();
    // Waits for the event loop, since the visibility of the horizontal scroll bar and the width of
    // the time bar are settled by the layout.
    QTimer::singleShot(0, q, [this] { resizeScrollView(q->size()); });
    mTimeLabelsZone->updateAllColumns();
    // Comes after updateAllColumns, because the links and the headers are taken from the time
    // bar's columns as they stand now.
    linkSharedScrollBar();
    updateZoneHeaders();

    alignSideSplitters();
    // Before the first layout the splitters have no sizes worth copying.
    QTimer::singleShot(0, q, [this] {
        alignSideSplitters();
        setupScrollBar();
    });
    mTimeLabelsZone->syncScrollPositions();
    mRecreating = false;
}

// Detaches the columns from everything that outlives them before they are retired. Deletion is
// deferred, so a column still exists for a while and could otherwise go on reacting and emitting.
void MultiAgendaViewPrivate::deleteViews()
{
    // The time bar lets go of its column first, so it doesn't keep one that is about to be
    // deleted.
    mTimeLabelsZone->setAgendaView(nullptr);
    for (AgendaView *column : std::as_const(mAgendaViews)) {
        if (TalCheckableProxyModel *proxy = column->takeCustomCollectionSelectionProxyModel()) {
            // Proxies in mCollectionSelectionModels belong to the column setup and are used again
            // by the next rebuild. Any other proxy taken from the column has no further use and is
            // deleted.
            if (!mCollectionSelectionModels.contains(proxy)) {
                proxy->deleteLater();
            }
        }
        // Nothing of a dropped column reaches this view or the host any more.
        QObject::disconnect(column, nullptr, q, nullptr);
        if (Agenda *grid = AgendaViewInternal::of(column)->agenda()) {
            QObject::disconnect(grid, nullptr, q, nullptr);
            if (QScrollBar *bar = grid->verticalScrollBar()) {
                QObject::disconnect(mScrollBar, nullptr, bar, nullptr);
            }
        }
        if (QSplitter *splitter = AgendaViewInternal::of(column)->splitter()) {
            QObject::disconnect(splitter, nullptr, q, nullptr);
        }
        // Cuts the connections made in addView. Without this, a change of the selection would
        // still add calendars to the dropped column.
        for (TalCheckableProxyModel *model : std::as_const(mCollectionSelectionModels)) {
            if (model && model->selectionModel()) {
                QObject::disconnect(model->selectionModel(), nullptr, column, nullptr);
            }
        }
        column->hide();
    }
    mAgendaViews.clear();
    // Each box holds its column as a child widget, so retiring the box takes the column along.
    for (QWidget *widget : std::as_const(mAgendaWidgets)) {
        mTopBox->layout()->removeWidget(widget);
        retire(widget);
    }
    mAgendaWidgets.clear();
}

void MultiAgendaViewPrivate::retire(QWidget *widget)
{
    widget->hide();
    if (mForwarding > 0) {
        // The column may be the one whose signal is being handled: it goes
        // once that call has returned.
        mRetired.append(widget);
    } else {
        widget->deleteLater();
    }
}

void MultiAgendaViewPrivate::releaseRetired()
{
    // The list is emptied before the loop, so each widget is handled once. The entries are
    // QPointers: a widget that was destroyed in the meantime, for example with its parent, reads
    // as null and is skipped.
    const QList<QPointer<QWidget>> retired = std::exchange(mRetired, {});
    for (const QPointer<QWidget> &widget : retired) {
        if (widget) {
            widget->deleteLater();
        }
    }
}

// Makes a custom column whose calendars follow the selection of the given model. Without a model
// or a selection model the column stays, with its title but no calendars.
void MultiAgendaViewPrivate::addView(TalCheckableProxyModel *model, const QString &title)
{
    AgendaView *column = createView(title);
    QItemSelectionModel *selection = model ? model->selectionModel() : nullptr;
    if (!selection) {
        return;
    }
    // The column is the context object, so the connection ends with it at the latest; deleteViews
    // cuts it earlier.
    QObject::connect(selection, &QItemSelectionModel::selectionChanged, column,
                     [this, column](const QItemSelection &selected, const QItemSelection &deselected) {
                         onCollectionSelectionChanged(column, selected, deselected);
                     });
    // The signal reports only later changes. What is already selected is passed in once by hand,
    // with nothing deselected.
    onCollectionSelectionChanged(column, selection->selection(), QItemSelection());
}

// Applies a change of selection to one column. When the selection moves from A to B, selected
// holds B and deselected holds A: B's calendar is added, then A's is removed. Indexes without a
// valid collection are ignored on both sides.
void MultiAgendaViewPrivate::onCollectionSelectionChanged(AgendaView *column, const QItemSelection &selected,
                                                          const QItemSelection &deselected)
{
    const QModelIndexList selectedIndexes = selected.indexes();
    for (const QModelIndex &index : selectedIndexes) {
        const auto collection = index.data(Aurex::EntityTreeModel::CollectionRole).value<Aurex::Collection>();
        // A collection already shown is skipped, so the same one reported twice doesn't get a
        // second calendar in the column.
        if (!collection.isValid() || column->calendarForCollection(collection)) {
            continue;
        }
        const Aurex::CollectionCalendar::Ptr calendar =
            mCalendarFactory ? mCalendarFactory->createCalendar(collection) : Aurex::CollectionCalendar::Ptr();
        if (calendar) {
            column->addCalendar(calendar);
        }
    }
    const QModelIndexList deselectedIndexes = deselected.indexes();
    for (const QModelIndex &index : deselectedIndexes) {
        const auto collection = index.data(Aurex::EntityTreeModel::CollectionRole).value<Aurex::Collection>();
        if (!collection.isValid()) {
            continue;
        }
        if (const Aurex::CollectionCalendar::Ptr calendar = column->calendarForCollection(collection)) {
            column->removeCalendar(calendar);
        }
    }
}

// Creates a column in a box of its own and links it to the shared scroll bar and the splitters. It
// is appended to mAgendaViews and mAgendaWidgets together, and deleteViews relies on both lists.
// The signals to the host are mostly connected later, in setupViews.
AgendaView *MultiAgendaViewPrivate::createView(const QString &title)
{
    auto *box = new QWidget(mTopBox);
    mTopBox->layout()->addWidget(box);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);

    // A column built by a rebuild shows what the view shows.
    const QDate start = mStartDate.isValid() ? mStartDate : q->startDateTime().date();
    const QDate end = mEndDate.isValid() ? mEndDate : q->endDateTime().date();
    auto *column = new AgendaView(q->preferences(), start, end, true, true, q);
    layout->addWidget(column);
    column->setModel(q->model());
    column->setIncidenceChanger(q->changer());
    column->setTitle(title);
    Agenda *grid = AgendaViewInternal::of(column)->agenda();
    // The column's own bar is hidden but still holds the scroll position; mScrollBar moves it
    // through the connection below.
    if (QScrollArea *area = grid ? grid->scrollArea() : nullptr) {
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    mAgendaViews.append(column);
    mAgendaWidgets.append(box);
    box->show();
    // Each new column replaces the one before, so after a rebuild the time bar is left with the
    // last column. setupViews steers the scrolling to that same column.
    mTimeLabelsZone->setAgendaView(column);

    if (QScrollBar *bar = grid ? grid->verticalScrollBar() : nullptr) {
        QObject::connect(mScrollBar, &QScrollBar::valueChanged, bar, &QScrollBar::setValue);
    }
    if (QSplitter *splitter = AgendaViewInternal::of(column)->splitter()) {
        // Moving the splitter changes the visible height of the grids and with it their scroll
        // range, so the shared bar is set up again after the sizes have been copied.
        QObject::connect(splitter, &QSplitter::splitterMoved, q, [this, splitter] {
            resizeSplitters(splitter);
            setupScrollBar();
        });
    }
    forward(column, &AgendaView::showIncidencePopupSignal,
            [this](const Aurex::CollectionCalendar::Ptr &calendar, const Aurex::Item &item, const QDate &date) {
                Q_EMIT q->showIncidencePopupSignal(calendar, item, date);
            });
    forward(column, &AgendaView::showNewEventPopupSignal, [this] { Q_EMIT q->showNewEventPopupSignal(); });

    if (Agenda *allDay = AgendaViewInternal::of(column)->allDayAgenda()) {
        if (QScrollArea *area = allDay->scrollArea()) {
            // Keeps the caption and the empty pane on the right from getting lower than the
            // all-day area can get, so the three splitters can take the same sizes. Every column
            // sets this anew, and the last one counts.
            const QSize hint = area->minimumSizeHint();
            if (hint.isValid()) {
                mLabel->setMinimumHeight(hint.height());
                mRightDummyWidget->setMinimumHeight(hint.height());
            }
        }
    }
    return column;
}

// Wires the finished columns to the view and to each other. It needs at least one column and runs
// once per rebuild; a second run on the same columns would deliver each signal twice.
void MultiAgendaViewPrivate::setupViews()
{
    for (AgendaView *column : std::as_const(mAgendaViews)) {
        relay(column, qOverload<>(&EventView::newEventSignal));
        relay(column, qOverload<const QDate &>(&EventView::newEventSignal));
        relay(column, qOverload<const QDateTime &>(&EventView::newEventSignal));
        relay(column, qOverload<const QDateTime &, const QDateTime &>(&EventView::newEventSignal));
        relay(column, &EventView::editIncidenceSignal);
        relay(column, &EventView::showIncidenceSignal);
        relay(column, &EventView::deleteIncidenceSignal);
        relay(column, &EventView::incidenceSelected);
        relay(column, &EventView::cutIncidenceSignal);
        relay(column, &EventView::copyIncidenceSignal);
        relay(column, &EventView::pasteIncidenceSignal);
        relay(column, &EventView::toggleAlarmSignal);
        relay(column, &EventView::dissociateOccurrencesSignal);
        relay(column, &EventView::newTodoSignal);

        // Connected after the relay of the same signal, so the host hears of the selection before
        // the other columns are cleared.
        forward(column, &EventView::incidenceSelected,
                [this, column](const Aurex::Item &, QDate) { selectionChanged(column); });
        forward(column, &AgendaView::timeSpanSelectionChanged, [this, column] { clearTimeSpanSelection(column); });

        if (Agenda *grid = AgendaViewInternal::of(column)->agenda()) {
            // The row height is the view's to change, for all columns at once.
            QObject::disconnect(grid, &Agenda::zoomView, column, &AgendaView::zoomView);
            forward(grid, &Agenda::zoomView, [this](int delta, const QPoint &pos, Qt::Orientation orientation) {
                zoomView(delta, pos, orientation);
            });
        }
    }

    // Scrolling in any other column moves the last one, which is the column the time bar was given
    // in createView. From the time bar the position reaches mScrollBar and, through it, all
    // columns. The circle ends because a scroll bar emits valueChanged only when its value really
    // changes.
    AgendaView *last = mAgendaViews.last();
    QScrollBar *lastBar =
        AgendaViewInternal::of(last)->agenda() ? AgendaViewInternal::of(last)->agenda()->verticalScrollBar() : nullptr;
    for (AgendaView *column : std::as_const(mAgendaViews)) {
        QScrollBar *bar = AgendaViewInternal::of(column)->agenda()
            ? AgendaViewInternal::of(column)->agenda()->verticalScrollBar()
            : nullptr;
        if (column != last && bar && lastBar) {
            QObject::connect(bar, &QScrollBar::valueChanged, lastBar, &QScrollBar::setValue);
        }
    }
    for (AgendaView *column : std::as_const(mAgendaViews)) {
        column->readSettings();
    }
}

void MultiAgendaViewPrivate::selectionChanged(AgendaView *source)
{
    // Ignores a column that a rebuild has already dropped.
    if (!mAgendaViews.contains(source)) {
        return;
    }
    forEachColumn([source](AgendaView *column) {
        if (column != source) {
            column->clearSelection();
        }
    });
}

void MultiAgendaViewPrivate::clearTimeSpanSelection(AgendaView *source)
{
    if (!mAgendaViews.contains(source)) {
        return;
    }
    forEachColumn([source](AgendaView *column) {
        if (column != source) {
            column->clearTimeSpanSelection();
        }
    });
    // Tested again, in case the columns were replaced while the others were being cleared. With
    // custom columns no active calendar is reported.
    if (!mCustomColumnSetupUsed && mAgendaViews.contains(source)) {
        reportActiveCalendar(source);
    }
}

void MultiAgendaViewPrivate::reportActiveCalendar(AgendaView *column)
{
    const QList<Aurex::CollectionCalendar::Ptr> calendars = column->calendars();
    if (!calendars.isEmpty()) {
        Q_EMIT q->activeCalendarChanged(calendars.first());
    }
}

void MultiAgendaViewPrivate::zoomView(int delta, const QPoint &pos, Qt::Orientation orientation)
{
    // The new row height is stored before the columns are told, so they all work from the same
    // value. An empty result leaves the height as it is. Horizontal zoom doesn't touch it and is
    // only passed on.
    if (orientation == Qt::Vertical) {
        // The columns are side by side: the row height is set here, for all.
        const Prefs::Ptr prefs = q->preferences();
        if (const std::optional<int> hourSize = AgendaInteractionRules::zoomedHourSize(prefs->hourSize(), delta <= 0)) {
            prefs->setHourSize(*hourSize);
        }
    }
    forEachColumn([&](AgendaView *column) { column->zoomView(delta, pos, orientation); });
    mTimeLabelsZone->updateAllColumns();
}

void MultiAgendaViewPrivate::alignSideSplitters()
{
    if (mAgendaViews.isEmpty()) {
        return;
    }
    // The columns' splitters hold the stored or the agenda's own sizes;
    // the side boxes follow them, so the caption, the time bar and the
    // shared scroll bar start where the columns' grids start.
    QSplitter *first = AgendaViewInternal::of(mAgendaViews.first())->splitter();
    // Sizes are copied only from a visible splitter that has been laid out; before that the side
    // boxes keep their own.
    const QList<int> sizes = first ? first->sizes() : QList<int>();
    if (first && first->isVisible() && hasLayoutSizes(sizes)) {
        mLeftSplitter->setSizes(sizes);
        mRightSplitter->setSizes(sizes);
    }
    // Spreads the result from the left box, so that columns whose sizes differ from the first
    // one's are brought in line as well.
    resizeSplitters(mLeftSplitter);
}

// Copies the sizes of one splitter to all the others: if source stands at {80, 400}, every column
// and both side boxes get {80, 400}. A null source means the left one. setSizes doesn't emit
// splitterMoved, so the copies don't call back into this function.
void MultiAgendaViewPrivate::resizeSplitters(QSplitter *source)
{
    if (mAgendaViews.isEmpty()) {
        return;
    }
    if (!source) {
        source = mLeftSplitter;
    }
    const QList<int> sizes = source->sizes();
    if (!source->isVisible() || !hasLayoutSizes(sizes)) {
        return;
    }
    for (AgendaView *column : std::as_const(mAgendaViews)) {
        QSplitter *splitter = AgendaViewInternal::of(column)->splitter();
        if (splitter && splitter != source) {
            splitter->setSizes(sizes);
        }
    }
    if (mLeftSplitter != source) {
        mLeftSplitter->setSizes(sizes);
    }
    if (mRightSplitter != source) {
        mRightSplitter->setSizes(sizes);
    }
}

// Takes range, steps and position from the first column's bar, which stands for all of them. The
// range has to be set before the value, because setValue clamps to the range in force.
void MultiAgendaViewPrivate::setupScrollBar()
{
    if (mAgendaViews.isEmpty()) {
        return;
    }
    Agenda *grid = AgendaViewInternal::of(mAgendaViews.first())->agenda();
    QScrollBar *bar = grid ? grid->verticalScrollBar() : nullptr;
    if (!bar) {
        return;
    }
    mScrollBar->setMinimum(bar->minimum());
    mScrollBar->setMaximum(bar->maximum());
    mScrollBar->setSingleStep(bar->singleStep());
    mScrollBar->setPageStep(bar->pageStep());
    mScrollBar->setValue(bar->value());
}

// Gives the columns the room left beside the time bar and the scroll bar. For a view of 1000 by
// 600 with a time bar of 60, a scroll bar of 16 and a visible horizontal bar of 16, that is 924 by
// 584. The spacers take the same 16, so the time bar and the shared scroll bar end where the
// columns end. Negative results become 0.
void MultiAgendaViewPrivate::resizeScrollView(const QSize &size)
{
    QScrollBar *horizontal = mScrollArea->horizontalScrollBar();
    const int height = horizontal && horizontal->isVisible() ? horizontal->height() : 0;
    mLeftBottomSpacer->setFixedHeight(height);
    mRightBottomSpacer->setFixedHeight(height);
    mTopBox->resize(std::max(0, size.width() - mTimeLabelsZone->width() - mScrollBar->width()),
                    std::max(0, size.height() - height));
}

// Ties the shared bar to the first column of the time bar in both directions. The old links are
// cut first, since repeated calls would pile them up and a former first column would still be
// connected. If the time bar has no columns, there are no links.
void MultiAgendaViewPrivate::linkSharedScrollBar()
{
    for (const QMetaObject::Connection &connection : std::as_const(mSharedScrollLinks)) {
        QObject::disconnect(connection);
    }
    mSharedScrollLinks.clear();
    const QList<QScrollArea *> columns = mTimeLabelsZone->columns();
    QScrollBar *labelsBar = columns.isEmpty() ? nullptr : columns.first()->verticalScrollBar();
    if (!labelsBar) {
        return;
    }
    mSharedScrollLinks << QObject::connect(labelsBar, &QScrollBar::valueChanged, mScrollBar, &QScrollBar::setValue)
                       << QObject::connect(mScrollBar, &QScrollBar::valueChanged, labelsBar, &QScrollBar::setValue);
}

// Replaces the zone labels with one for each time column, in the same order.
void MultiAgendaViewPrivate::updateZoneHeaders()
{
    qDeleteAll(mZoneHeaders);
    mZoneHeaders.clear();
    if (!mZoneHeaderBox) {
        return;
    }
    QFont font = mTimeLabelsZone->preferences()->agendaTimeLabelsFont();
    // Two points smaller than the time labels, for example 8 instead of 10. Sizes of 2 or less
    // stay as they are; this includes the -1 that Qt reports for fonts set in pixels.
    if (font.pointSize() > 2) {
        font.setPointSize(font.pointSize() - 2);
    }
    const QList<QScrollArea *> columns = mTimeLabelsZone->columns();
    for (const QScrollArea *column : columns) {
        const auto *labels = qobject_cast<const TimeLabels *>(column->widget());
        if (!labels) {
            continue;
        }
        // The space after each slash gives the word wrap a place to break: "Europe/Berlin" becomes
        // "Europe/ Berlin" and can run over two lines.
        auto *label = new QLabel(labels->header().split(QLatin1Char('/')).join(QStringLiteral("/ ")), mZoneHeaderBox);
        label->setFont(font);
        label->setAlignment(Qt::AlignBottom | Qt::AlignRight);
        label->setWordWrap(true);
        label->setToolTip(labels->headerToolTip());
        mZoneHeaderBox->layout()->addWidget(label);
        label->show();
        mZoneHeaders.append(label);
    }
}

void MultiAgendaViewPrivate::connectCollectionTree()
{
    Aurex::EntityTreeModel *model = q->entityTreeModel();
    // The connection is tested as well as the pointer. It turns false once its sender is
    // destroyed, so a new model that happens to get the same address is still connected.
    if (model == mConnectedTreeModel && mCollectionTreeConnection) {
        return;
    }
    QObject::disconnect(mCollectionTreeConnection);
    mConnectedTreeModel = model;
    if (!model) {
        return;
    }
    mCollectionTreeConnection = QObject::connect(
        model, &Aurex::EntityTreeModel::collectionTreeFetched, q,
        [this] {
            // The flag must be set before the call, or recreateViews would return without
            // rebuilding. Being queued, the rebuild runs after the model has finished emitting.
            mPendingChanges = true;
            recreateViews();
        },
        Qt::QueuedConnection);
}

// Returns the saver for one column's settings group, made on first use and kept under the group's
// name. It stays owned by mSelectionSavers, so callers must not delete it, nor keep it beyond a
// call with another settings file.
ColumnSelectionSaver *MultiAgendaViewPrivate::selectionSaver(const TalConfigGroup &group, int column)
{
    const QString name = MultiAgendaRules::subViewGroupName(group.name(), column);
    ColumnSelectionSaver *saver = mSelectionSavers.value(name);
    // A saver made for another settings file would write to that one.
    if (saver && saver->configGroup().config() != group.config()) {
        mSelectionSavers.remove(name);
        delete saver;
        saver = nullptr;
    }
    if (!saver) {
        const TalSharedConfig::Ptr shared = group.sharedConfig();
        saver = new ColumnSelectionSaver(shared ? TalConfigGroup(shared, name) : TalConfigGroup(group.config(), name));
        mSelectionSavers.insert(name, saver);
    }
    return saver;
}

// Builds the chain from the view's model through a filter and a proxy that keeps only column 0 to
// the checkable model. The view is the parent of the result.
TalCheckableProxyModel *MultiAgendaViewPrivate::createColumnModel()
{
    // The whole chain dies with the checkable model, so replacing the
    // columns leaves nothing behind.
    auto *checkable = new TalCheckableProxyModel(q);
    auto *filter = new QSortFilterProxyModel(checkable);
    filter->setSourceModel(q->model());
    auto *columnFilter = new TalRearrangeColumnsProxyModel(checkable);
    columnFilter->setSourceColumns({0});
    columnFilter->setSourceModel(filter);
    // Built on the same model that the checkable proxy gets as its source, so the indexes of the
    // selection and of the proxy's source match. This is the selection that addView listens to.
    auto *selection = new QItemSelectionModel(columnFilter, checkable);
    checkable->setSelectionModel(selection);
    checkable->setSourceModel(columnFilter);
    return checkable;
}

} // namespace Orvane
