/*
 * Builds the agenda view from an all-day grid above a timed grid and translates between grid cells
 * and incidences on one side and dates, items and view signals on the other. Both constructors end
 * in init(), which makes the widgets in dependency order and wires the two grids to each other and
 * to the view. Incidences reported by a grid are looked up in the shared mViewCalendar and sent on
 * as items, while cell selections are turned into date-times through mShownDates. Calendars added
 * here are observed by the private object, so adding, removing and destroying must keep that
 * registration in balance. Calendar changes set change flags first and then call updateView().
 */
#include "agendaview.h"
#include "agendaview_p.h"

#include "occurrenceplan.h"

#include "agenda.h"
#include "agendaheader.h"
#include "agendaheaderlayout.h"
#include "agendaitem.h"
#include "agendascrollarea.h"
#include "agendaviewrules.h"
#include "aurexviewcalendar.h"
#include "eventindicator.h"
#include "timelabels.h"
#include "timelabelszone.h"

#include "orvane_debug.h"
#include "prefs.h"

#include "briscoutils.h"
#include "calendarutils.h"
#include "collectioncalendar.h"
#include "entitytreemodel.h"
#include "incidencechanger.h"
#include "occurrenceiterator.h"
#include "talcalprefs.h"
#include "talclock.h"
#include "talconfig.h"
#include "talconfiggroup.h"
#include "tali18n.h"
#include "talsharedconfig.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace Orvane {

namespace {

// The group and key are shared by readSettings() and writeSettings(); changing either string makes
// pane sizes that were already stored unreadable.
const QString kViewsGroup = QStringLiteral("Views");
const QString kSeparatorKey = QStringLiteral("Separator AgendaView");

// An invalid duration in the preferences becomes 0:00, so callers can do arithmetic on the result
// without testing it.
QTime defaultEventDuration()
{
    const QTime duration = Brisco::TalCalPrefs::instance()->defaultDuration();
    return duration.isValid() ? duration : QTime(0, 0);
}

// Counts whole minutes only, so the seconds of the time are dropped: 1:30 gives 5400.
qint64 durationSeconds(const QTime &duration)
{
    return duration.hour() * 3600 + duration.minute() * 60;
}

} // namespace

// --- construction --------------------------------------------------------------

AgendaView::AgendaView(QDate start, QDate end, bool isInteractive, bool isSideBySide, QWidget *parent)
    : EventView(parent)
    , d(std::make_unique<AgendaViewPrivate>(this, isInteractive, isSideBySide))
{
    init(start, end);
}

AgendaView::AgendaView(const QSharedPointer<Prefs> &preferences, QDate start, QDate end, bool isInteractive,
                       bool isSideBySide, QWidget *parent)
    : EventView(parent)
    , d(std::make_unique<AgendaViewPrivate>(this, isInteractive, isSideBySide))
{
    // Must come before init(), which hands preferences() to the time label zones and reads
    // useDualLabels() from it.
    setPreferences(preferences);
    init(start, end);
}

AgendaView::~AgendaView()
{
    // The calendars are held by shared pointers and can outlive the view. Each is told to forget
    // the private object here, since a registration left behind would point to freed memory.
    const QList<ViewCalendar::Ptr> members = d->mViewCalendar->calendars();
    for (const ViewCalendar::Ptr &member : members) {
        if (const QSharedPointer<Chronex::Calendar> calendar = member->calendar()) {
            calendar->unregisterObserver(d.get());
        }
    }
    if (d->mTimedScrollBar) {
        d->mTimedScrollBar->removeEventFilter(this);
    }
    // The grids and their items may ask the view for its state while they
    // go, so they go while it still has one.
    delete d->mSplitterAgenda;
    // The grids and the timed scroll area were descendants of the splitter and went with it, so
    // the pointers to them are cleared too.
    d->mSplitterAgenda = nullptr;
    d->mAllDayAgenda = nullptr;
    d->mTimedAgenda = nullptr;
    d->mTimedScrollArea = nullptr;
}

// The order of steps matters: the grids exist before the time label zones and headers that refer
// to them, and the right-hand frame exists before setTimeLabelVisibility() shows or hides it at
// the end.
void AgendaView::init(QDate start, QDate end)
{
    d->mShownDates = AgendaViewRules::dateList(start, end, TalClock::today());

    d->mMainLayout = new QVBoxLayout(this);
    d->mMainLayout->setContentsMargins(0, 0, 0, 0);

    d->mTopDayLabelsFrame = new AgendaHeader(d->mIsSideBySide, d->mRightLabelsVisible, this);
    d->mMainLayout->addWidget(d->mTopDayLabelsFrame);

    d->mSplitterAgenda = new QSplitter(Qt::Vertical, this);
    d->mMainLayout->addWidget(d->mSplitterAgenda, 1);

    d->mAllDayFrame = new QWidget(d->mSplitterAgenda);
    d->mSplitterAgenda->addWidget(d->mAllDayFrame);
    auto *allDayLayout = new QHBoxLayout(d->mAllDayFrame);
    allDayLayout->setContentsMargins(0, 0, 0, 0);
    allDayLayout->setSpacing(2);

    // The frames beside the all-day grid are made only when the view is not side by side. Code
    // that touches them has to check mIsSideBySide first, as setTimeLabelVisibility() does.
    if (!d->mIsSideBySide) {
        d->mTimeBarHeaderFrame = new QWidget(d->mAllDayFrame);
        auto *headerLayout = new QHBoxLayout(d->mTimeBarHeaderFrame);
        headerLayout->setContentsMargins(0, 0, 0, 0);
        headerLayout->setSpacing(0);
        allDayLayout->insertWidget(0, d->mTimeBarHeaderFrame);
        d->mDummyAllDayLeft = new QWidget(d->mAllDayFrame);
        allDayLayout->insertWidget(1, d->mDummyAllDayLeft);
    }

    auto *allDayScrollArea = new AgendaScrollArea(true, this, d->mInteractive, d->mAllDayFrame);
    // Index 2 puts the grid after the header frame and the left filler inserted above; side by
    // side neither exists, so it goes first.
    allDayLayout->insertWidget(d->mIsSideBySide ? 0 : 2, allDayScrollArea);
    d->mAllDayAgenda = allDayScrollArea->agenda();

    if (!d->mIsSideBySide) {
        d->mRightTimeBarFrame = new QWidget(d->mAllDayFrame);
        auto *rightLayout = new QHBoxLayout(d->mRightTimeBarFrame);
        rightLayout->setContentsMargins(0, 0, 0, 0);
        rightLayout->setSpacing(0);
        allDayLayout->addWidget(d->mRightTimeBarFrame);
    }

    auto *timedPane = new QWidget(d->mSplitterAgenda);
    d->mSplitterAgenda->addWidget(timedPane);
    auto *timedLayout = new QHBoxLayout(timedPane);
    timedLayout->setContentsMargins(0, 0, 0, 0);
    timedLayout->setSpacing(2);
    d->mTimedScrollArea = new AgendaScrollArea(false, this, d->mInteractive, timedPane);
    d->mTimedAgenda = d->mTimedScrollArea->agenda();
    // This policy is only a starting state, because setTimeLabelVisibility() chooses the final one
    // at the end of init().
    d->mTimedScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->mTimedScrollBar = d->mTimedAgenda->verticalScrollBar();
    d->mTimedScrollBar->hide();
    // Paired with removeEventFilter() in the destructor.
    d->mTimedScrollBar->installEventFilter(this);
    // The all-day row keeps its own height when the view grows.
    d->mSplitterAgenda->setStretchFactor(d->mSplitterAgenda->indexOf(timedPane), 1);

    d->mAllDayAgenda->setCalendar(d->mViewCalendar);
    d->mTimedAgenda->setCalendar(d->mViewCalendar);
    // The lambda captures the view, so the grids must not outlive it; the destructor deletes them
    // before the private state goes.
    const auto busyDays = [this] { return busyDayMask(); };
    d->mAllDayAgenda->setBusyDayMaskSource(busyDays);
    d->mTimedAgenda->setBusyDayMaskSource(busyDays);

    // As children of the viewport, not of the grid, the indicators stay in place while the grid
    // scrolls beneath them.
    d->mEventIndicatorTop = new EventIndicator(EventIndicator::Top, d->mTimedScrollArea->viewport());
    d->mEventIndicatorBottom = new EventIndicator(EventIndicator::Bottom, d->mTimedScrollArea->viewport());

    d->mTimeLabelsZone = new TimeLabelsZone(this, preferences(), d->mTimedAgenda, false);
    d->mTimeLabelsZone->setAgendaView(this);
    d->mRightTimeLabelsZone = new TimeLabelsZone(this, preferences(), d->mTimedAgenda, true);
    d->mRightTimeLabelsZone->setAgendaView(this);

    // The scroll area's frame moves its rows down by frameWidth(). The same spacing above and
    // below the label zones keeps the labels level with the rows.
    const int frame = d->mTimedScrollArea->frameWidth();
    auto *leftBox = new QVBoxLayout;
    leftBox->addSpacing(frame);
    leftBox->addWidget(d->mTimeLabelsZone);
    leftBox->addSpacing(frame);
    timedLayout->addLayout(leftBox);
    timedLayout->addWidget(d->mTimedScrollArea);
    auto *rightBox = new QVBoxLayout;
    rightBox->addSpacing(frame);
    rightBox->addWidget(d->mRightTimeLabelsZone);
    rightBox->addSpacing(frame);
    timedLayout->addLayout(rightBox);

    connect(d->mTimedAgenda, &Agenda::zoomView, this, &AgendaView::zoomView);
    connect(d->mTimedAgenda, &Agenda::lowerYChanged, this, &AgendaView::updateEventIndicatorTop);
    connect(d->mTimedAgenda, &Agenda::upperYChanged, this, &AgendaView::updateEventIndicatorBottom);

    // The zones are made in this mode as well and merely hidden, so their pointers can be used
    // without a null test.
    if (d->mIsSideBySide) {
        d->mTimeLabelsZone->hide();
        d->mRightTimeLabelsZone->hide();
    }

    d->mBottomDayLabelsFrame = new AgendaHeader(d->mIsSideBySide, d->mRightLabelsVisible, this);
    d->mBottomDayLabelsFrame->hide();
    d->mTopDayLabelsFrame->setAgenda(d->mTimedAgenda);
    d->mBottomDayLabelsFrame->setAgenda(d->mTimedAgenda);

    if (!d->mIsSideBySide) {
        d->mAllDayRightSpacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        allDayLayout->addSpacerItem(d->mAllDayRightSpacer);
    }

    updateTimeBarWidth();
    // Queued, so the alignment runs from the event loop after construction instead of on widgets
    // that are still being put together.
    QMetaObject::invokeMethod(this, &AgendaView::alignAgendas, Qt::QueuedConnection);
    createDayLabels(true);

    // The time span signal is connected per grid and not in connectAgenda(), because the all-day
    // slot must also mark the selection as all-day.
    connect(d->mAllDayAgenda, &Agenda::newTimeSpanSignal, this, &AgendaView::newTimeSpanSelectedAllDay);
    connect(d->mTimedAgenda, &Agenda::newTimeSpanSignal, this, &AgendaView::newTimeSpanSelected);
    connectAgenda(d->mTimedAgenda, d->mAllDayAgenda);
    connectAgenda(d->mAllDayAgenda, d->mTimedAgenda);

    setTimeLabelVisibility(preferences()->useDualLabels());
}

// Called once for each grid with the arguments swapped. This makes the links symmetrical: starting
// a cell selection or selecting an item in one grid clears the corresponding selection in the
// other.
void AgendaView::connectAgenda(Agenda *agenda, Agenda *otherAgenda)
{
    connect(agenda, &Agenda::showNewEventPopupSignal, this, &AgendaView::showNewEventPopupSignal);
    connect(agenda, &Agenda::showIncidencePopupSignal, this, &AgendaView::slotShowIncidencePopup);
    agenda->setCalendar(d->mViewCalendar);
    connect(agenda, &Agenda::newEventSignal, this, [this] { Q_EMIT newEventSignal(); });
    connect(agenda, &Agenda::newStartSelectSignal, otherAgenda, &Agenda::clearSelection);
    connect(agenda, &Agenda::newStartSelectSignal, this, &AgendaView::timeSpanSelectionChanged);
    connect(agenda, &Agenda::editIncidenceSignal, this, &AgendaView::slotEditIncidence);
    connect(agenda, &Agenda::showIncidenceSignal, this, &AgendaView::slotShowIncidence);
    connect(agenda, &Agenda::deleteIncidenceSignal, this, &AgendaView::slotDeleteIncidence);
    // startDrag() is overloaded, so the overload taking a single incidence has to be named for the
    // connection to compile.
    connect(agenda, &Agenda::startDragSignal, this, qOverload<const Chronex::Incidence::Ptr &>(&AgendaView::startDrag));
    connect(agenda, &Agenda::incidenceSelected, otherAgenda, &Agenda::deselectItem);
    connect(agenda, &Agenda::incidenceSelected, this, &AgendaView::slotIncidenceSelected);
    connect(agenda, &Agenda::droppedIncidencesSignal, this, &AgendaView::slotIncidencesDropped);
    connect(agenda, &Agenda::droppedUrlsSignal, this, &AgendaView::slotUrlsDropped);
}

// The right-hand time labels and the vertical scroll bar exclude each other: showing the labels
// turns the bar off, and hiding them turns it on. Side by side the right-hand widgets are left
// alone, but the scroll bar still follows the argument.
void AgendaView::setTimeLabelVisibility(bool visible)
{
    d->mRightLabelsVisible = visible;
    d->mTopDayLabelsFrame->labelsLayout()->setReserveRight(visible);
    if (!d->mIsSideBySide) {
        d->mRightTimeLabelsZone->setVisible(visible);
        d->mRightTimeBarFrame->setVisible(visible);
    }
    d->mTimedScrollArea->setVerticalScrollBarPolicy(visible ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    d->mTimedAgenda->verticalScrollBar()->setVisible(!visible);
}

Agenda *AgendaView::agenda() const
{
    return d->mTimedAgenda;
}

Agenda *AgendaView::allDayAgenda() const
{
    return d->mAllDayAgenda;
}

QSplitter *AgendaView::splitter() const
{
    return d->mSplitterAgenda;
}

void AgendaView::setTitle(const QString &title)
{
    d->mTopDayLabelsFrame->setTitle(title);
}

// Accepts whatever incidence it is given; the argument is not looked at.
bool AgendaView::filterByCollectionSelection(const Chronex::Incidence::Ptr &)
{
    return true;
}

// Gives code that only holds the public view access to its private state; a null view yields null.
AgendaViewInternal *AgendaViewInternal::of(const AgendaView *view)
{
    return view ? view->d.get() : nullptr;
}

// --- settings ----------------------------------------------------------------

void AgendaView::readSettings()
{
    const TalSharedConfig::Ptr config = TalSharedConfig::openConfig();
    readSettings(config.data());
}

// A null config leaves the splitter as it is.
void AgendaView::readSettings(const TalConfig *config)
{
    if (!config) {
        return;
    }
    const TalConfigGroup group = config->group(kViewsGroup);
    // A missing entry reads as an empty list, which fails the size test below, so the splitter
    // keeps its current sizes. A stored 80, 400 is applied, while 0, 400 is ignored.
    const QList<int> sizes = group.readEntry(kSeparatorKey, QList<int>());
    // A list without room for both panes would hide one of them for good.
    if (sizes.size() >= 2 && !sizes.contains(0)) {
        d->mSplitterAgenda->setSizes(sizes);
        updateConfig();
    }
}

void AgendaView::writeSettings(TalConfig *config)
{
    if (!config) {
        return;
    }
    TalConfigGroup group = config->group(kViewsGroup);
    // A collapsed pane is stored with size 0, and readSettings() then skips the whole list.
    group.writeEntry(kSeparatorKey, d->mSplitterAgenda->sizes(), TalConfig::Persistent);
}

// --- calendars -----------------------------------------------------------------

void AgendaView::addCalendar(const Aurex::CollectionCalendar::Ptr &calendar)
{
    if (!calendar) {
        return;
    }
    // The base class is told even when the collection already has a wrapper here; the test below
    // only prevents a second wrapper for the same collection.
    EventView::addCalendar(calendar);
    if (d->mViewCalendar->calendarForCollection(calendar->collection())) {
        return;
    }
    // The other overload does the rest: it registers the observer, sets the change flags and
    // refreshes the view.
    addCalendar(ViewCalendar::Ptr(AurexViewCalendar::Ptr::create(calendar, this)));
}

void AgendaView::addCalendar(const ViewCalendar::Ptr &calendar)
{
    if (!calendar) {
        return;
    }
    // The count and the membership are both read before the calendar is added, since adding it
    // would alter the answers.
    const int before = d->mViewCalendar->calendarCount();
    const bool known = d->mViewCalendar->calendars().contains(calendar);
    d->mViewCalendar->addCalendar(calendar);
    // Registers the observer only for a calendar that is new here, so that one
    // unregisterObserver() call on removal matches it.
    if (!known) {
        if (const QSharedPointer<Chronex::Calendar> data = calendar->calendar()) {
            data->registerObserver(d.get());
        }
    }
    // The first calendar also marks the dates as changed; with one or more already present, only
    // the resources flag is set. The flags have to be set before updateView() runs.
    setChanges(before > 0 ? Changes(ResourcesChangedFlag) : Changes(ResourcesChangedFlag | DatesChangedFlag));
    updateView();
}

void AgendaView::removeCalendar(const Aurex::CollectionCalendar::Ptr &calendar)
{
    if (!calendar || !calendar->collection().isValid()) {
        return;
    }
    EventView::removeCalendar(calendar);
    // The loop walks its own copy of the list, so removing a member from mViewCalendar does not
    // disturb the iteration.
    const QList<ViewCalendar::Ptr> members = d->mViewCalendar->calendars();
    for (const ViewCalendar::Ptr &member : members) {
        const QSharedPointer<Chronex::Calendar> data = member->calendar();
        // Members are matched by the identity of the calendar object behind them, not by
        // collection. When none matches, no flags are set and the view is not refreshed.
        if (data && data.data() == calendar.data()) {
            data->unregisterObserver(d.get());
            d->mViewCalendar->removeCalendar(member);
            setChanges(ResourcesChangedFlag);
            updateView();
            return;
        }
    }
}

// Both overloads return a null pointer when no member calendar is found, so callers have to test
// the result.
QSharedPointer<Chronex::Calendar> AgendaView::calendar2(const Chronex::Incidence::Ptr &incidence) const
{
    const ViewCalendar::Ptr member = d->mViewCalendar->findCalendar(incidence);
    return member ? member->calendar() : QSharedPointer<Chronex::Calendar>();
}

QSharedPointer<Chronex::Calendar> AgendaView::calendar2(const QString &incidenceIdentifier) const
{
    const ViewCalendar::Ptr member = d->mViewCalendar->findCalendar(incidenceIdentifier);
    return member ? member->calendar() : QSharedPointer<Chronex::Calendar>();
}

void AgendaView::setIncidenceChanger(Aurex::IncidenceChanger *changer)
{
    EventView::setIncidenceChanger(changer);
    d->mTimedAgenda->setIncidenceChanger(changer);
    d->mAllDayAgenda->setIncidenceChanger(changer);
}

// --- event indicators ------------------------------------------------------------

void AgendaView::updateEventIndicators()
{
    // Lowered before the work starts, so a request that arrives during the update can schedule
    // another run.
    d->mUpdateEventIndicatorsScheduled = false;
    // Both indicator slots compare against these lists, so they are refreshed before the slots are
    // called below.
    d->mMinY = d->mTimedAgenda->minContentsY();
    d->mMaxY = d->mTimedAgenda->maxContentsY();
    d->mTimedAgenda->checkScrollBoundaries();
    const double rowHeight = d->mTimedAgenda->gridSpacingY();
    // Guards the divisions below against a grid that has no row height yet.
    if (rowHeight <= 0) {
        return;
    }
    // Pixels become row numbers by dividing by the row height. With a scroll value of 200, a
    // height of 300 and rows of 10 pixels, the top slot gets row 20 and the bottom slot row 50.
    const int value = d->mTimedAgenda->verticalScrollBar()->value();
    updateEventIndicatorTop(int(value / rowHeight));
    updateEventIndicatorBottom(int((value + d->mTimedScrollArea->height()) / rowHeight));
}

// Merges repeated requests: the first one starts a zero timer, and later ones return early until
// updateEventIndicators() has lowered the flag.
void AgendaView::scheduleUpdateEventIndicators()
{
    if (d->mUpdateEventIndicatorsScheduled) {
        return;
    }
    d->mUpdateEventIndicatorsScheduled = true;
    QTimer::singleShot(0, this, &AgendaView::updateEventIndicators);
}

// A column is marked when its entry in mMinY lies strictly above row newY: with newY 20, an entry
// of 10 marks it and an entry of 20 does not.
void AgendaView::updateEventIndicatorTop(int newY)
{
    for (int i = 0; i < d->mMinY.size(); ++i) {
        d->mEventIndicatorTop->enableColumn(i, d->mMinY.at(i) < newY);
    }
    d->mEventIndicatorTop->update();
}

// Unlike at the top, equality counts here: with newY 50, an entry of 50 marks the column and 49
// does not.
void AgendaView::updateEventIndicatorBottom(int newY)
{
    for (int i = 0; i < d->mMaxY.size(); ++i) {
        d->mEventIndicatorBottom->enableColumn(i, d->mMaxY.at(i) >= newY);
    }
    d->mEventIndicatorBottom->update();
}

// --- selection -------------------------------------------------------------------

Aurex::Item::List AgendaView::selectedIncidences() const
{
    Aurex::Item::List selected;
    // The timed grid comes first, so its incidence precedes the all-day one if both grids have a
    // selection.
    for (const Agenda *grid : {d->mTimedAgenda, d->mAllDayAgenda}) {
        if (const Chronex::Incidence::Ptr incidence = grid->selectedIncidence()) {
            selected.append(d->mViewCalendar->item(incidence));
        }
    }
    return selected;
}

Chronex::DateList AgendaView::selectedIncidenceDates() const
{
    Chronex::DateList dates;
    for (const Agenda *grid : {d->mTimedAgenda, d->mAllDayAgenda}) {
        // The date is tested on its own, without asking whether the grid also reports a selected
        // incidence.
        const QDate date = grid->selectedIncidenceDate();
        if (date.isValid()) {
            dates.append(date);
        }
    }
    return dates;
}

QDateTime AgendaView::selectionStart() const
{
    return d->mTimeSpanBegin;
}

QDateTime AgendaView::selectionEnd() const
{
    return d->mTimeSpanEnd;
}

bool AgendaView::selectedIsAllDay() const
{
    return d->mTimeSpanInAllDay;
}

// An all-day selection is a single cell when it begins and ends on the same date. A timed one may
// last at most one row: with 96 rows that is 86400 / 96 = 900 seconds.
bool AgendaView::selectedIsSingleCell() const
{
    if (!d->mTimeSpanBegin.isValid() || !d->mTimeSpanEnd.isValid()) {
        return false;
    }
    if (d->mTimeSpanInAllDay) {
        return d->mTimeSpanBegin.daysTo(d->mTimeSpanEnd) < 1;
    }
    return d->mTimeSpanBegin.secsTo(d->mTimeSpanEnd) <= 86400 / d->mTimedAgenda->rows();
}

// Proposes times for a new event and returns whether it supplied them. A cell selection takes
// precedence over what the caller passed in. Without one, only an empty span (start equal to end)
// is lengthened by the default duration, and allDay stays untouched; a span that already has a
// length is left alone and gives false.
bool AgendaView::eventDurationHint(QDateTime &start, QDateTime &end, bool &allDay) const
{
    const qint64 duration = durationSeconds(defaultEventDuration());
    if (selectionStart().isValid()) {
        start = selectionStart();
        end = selectionEnd();
        // A selection of exactly 15 minutes is stretched to the default duration: with a default
        // of 1:00, 09:00 to 09:15 becomes 09:00 to 10:00. Longer selections are kept as drawn.
        if (start.secsTo(end) == 900) {
            end = start.addSecs(duration);
        }
        allDay = d->mTimeSpanInAllDay;
        return true;
    }
    if (start != end) {
        return false;
    }
    end = end.addSecs(duration);
    return true;
}

void AgendaView::newTimeSpanSelected(const QPoint &start, const QPoint &end)
{
    // Without dates, last would be -1 and std::clamp would be called with its bounds reversed,
    // which is undefined.
    if (d->mShownDates.isEmpty()) {
        return;
    }
    d->mTimeSpanInAllDay = false;
    const int last = int(d->mShownDates.size()) - 1;
    // The x coordinate is a column that indexes mShownDates. Clamping maps a column beyond either
    // edge to the nearest shown date: with seven dates, column 9 becomes 6.
    const QDate startDate = d->mShownDates.at(std::clamp(start.x(), 0, last));
    const QDate endDate = d->mShownDates.at(std::clamp(end.x(), 0, last));
    const int rows = d->mTimedAgenda->rows();
    d->mTimeSpanBegin = QDateTime(startDate, AgendaViewRules::rowToTime(start.y(), rows));
    // The end uses the row after the last selected one, so that row lies inside the span: a single
    // cell at row 36 goes from the time of row 36 to that of row 37.
    d->mTimeSpanEnd = QDateTime(endDate, AgendaViewRules::rowToTime(end.y() + 1, rows));
}

void AgendaView::newTimeSpanSelectedAllDay(const QPoint &start, const QPoint &end)
{
    newTimeSpanSelected(start, end);
    // Has to follow the call above, which resets the flag to false.
    d->mTimeSpanInAllDay = true;
}

// Drops the selected cells in both grids and the stored time span; clearSelection() deals with
// selected items instead.
void AgendaView::clearTimeSpanSelection()
{
    d->mAllDayAgenda->clearSelection();
    d->mTimedAgenda->clearSelection();
    deleteSelectedDateTime();
}

void AgendaView::deleteSelectedDateTime()
{
    // A null date makes a QDateTime invalid even though its time part remains. That invalid state
    // is what eventDurationHint() and selectedIsSingleCell() take to mean that nothing is
    // selected.
    d->mTimeSpanBegin.setDate(QDate());
    d->mTimeSpanEnd.setDate(QDate());
    d->mTimeSpanInAllDay = false;
}

void AgendaView::clearSelection()
{
    d->mTimedAgenda->deselectItem();
    d->mAllDayAgenda->deselectItem();
}

// --- the grids' item signals -------------------------------------------------------

void AgendaView::slotShowIncidencePopup(const Chronex::Incidence::Ptr &incidence, const QDate &date)
{
    const Aurex::Item item = d->mViewCalendar->item(incidence);
    // An incidence without a valid item in the view calendar is dropped silently, as in the other
    // item slots below.
    if (!item.isValid()) {
        return;
    }
    // The popup signal also carries the calendar, so nothing is emitted when the item's collection
    // has none in this view.
    if (const Aurex::CollectionCalendar::Ptr calendar = calendarForCollection(item.storageCollectionId())) {
        Q_EMIT showIncidencePopupSignal(calendar, item, date);
    }
}

void AgendaView::slotEditIncidence(const Chronex::Incidence::Ptr &incidence)
{
    const Aurex::Item item = d->mViewCalendar->item(incidence);
    if (item.isValid()) {
        Q_EMIT editIncidenceSignal(item);
    }
}

void AgendaView::slotShowIncidence(const Chronex::Incidence::Ptr &incidence)
{
    const Aurex::Item item = d->mViewCalendar->item(incidence);
    if (item.isValid()) {
        Q_EMIT showIncidenceSignal(item);
    }
}

void AgendaView::slotDeleteIncidence(const Chronex::Incidence::Ptr &incidence)
{
    const Aurex::Item item = d->mViewCalendar->item(incidence);
    if (item.isValid()) {
        Q_EMIT deleteIncidenceSignal(item);
    }
}

// Runs alongside the other grid's deselectItem(), which connectAgenda() ties to the same signal;
// this slot only passes the selection on as an item with its date.
void AgendaView::slotIncidenceSelected(const Chronex::Incidence::Ptr &incidence, const QDate &date)
{
    const Aurex::Item item = d->mViewCalendar->item(incidence);
    if (item.isValid()) {
        Q_EMIT incidenceSelected(item, date);
    }
}

} // namespace Orvane
