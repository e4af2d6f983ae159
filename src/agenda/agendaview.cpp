#include "agendaview.h"

#include "occurrenceplan.h"
#include "agendaview_p.h"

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

const QString kViewsGroup = QStringLiteral("Views");
const QString kSeparatorKey = QStringLiteral("Separator AgendaView");

QTime defaultEventDuration()
{
    const QTime duration = Brisco::TalCalPrefs::instance()->defaultDuration();
    return duration.isValid() ? duration : QTime(0, 0);
}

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
    setPreferences(preferences);
    init(start, end);
}

AgendaView::~AgendaView()
{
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
    d->mSplitterAgenda = nullptr;
    d->mAllDayAgenda = nullptr;
    d->mTimedAgenda = nullptr;
    d->mTimedScrollArea = nullptr;
}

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
    d->mTimedScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->mTimedScrollBar = d->mTimedAgenda->verticalScrollBar();
    d->mTimedScrollBar->hide();
    d->mTimedScrollBar->installEventFilter(this);
    // The all-day row keeps its own height when the view grows.
    d->mSplitterAgenda->setStretchFactor(d->mSplitterAgenda->indexOf(timedPane), 1);

    d->mAllDayAgenda->setCalendar(d->mViewCalendar);
    d->mTimedAgenda->setCalendar(d->mViewCalendar);
    const auto busyDays = [this] {
        return busyDayMask();
    };
    d->mAllDayAgenda->setBusyDayMaskSource(busyDays);
    d->mTimedAgenda->setBusyDayMaskSource(busyDays);

    d->mEventIndicatorTop = new EventIndicator(EventIndicator::Top, d->mTimedScrollArea->viewport());
    d->mEventIndicatorBottom = new EventIndicator(EventIndicator::Bottom, d->mTimedScrollArea->viewport());

    d->mTimeLabelsZone = new TimeLabelsZone(this, preferences(), d->mTimedAgenda, false);
    d->mTimeLabelsZone->setAgendaView(this);
    d->mRightTimeLabelsZone = new TimeLabelsZone(this, preferences(), d->mTimedAgenda, true);
    d->mRightTimeLabelsZone->setAgendaView(this);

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
    QMetaObject::invokeMethod(this, &AgendaView::alignAgendas, Qt::QueuedConnection);
    createDayLabels(true);

    connect(d->mAllDayAgenda, &Agenda::newTimeSpanSignal, this, &AgendaView::newTimeSpanSelectedAllDay);
    connect(d->mTimedAgenda, &Agenda::newTimeSpanSignal, this, &AgendaView::newTimeSpanSelected);
    connectAgenda(d->mTimedAgenda, d->mAllDayAgenda);
    connectAgenda(d->mAllDayAgenda, d->mTimedAgenda);

    setTimeLabelVisibility(preferences()->useDualLabels());
}

void AgendaView::connectAgenda(Agenda *agenda, Agenda *otherAgenda)
{
    connect(agenda, &Agenda::showNewEventPopupSignal, this, &AgendaView::showNewEventPopupSignal);
    connect(agenda, &Agenda::showIncidencePopupSignal, this, &AgendaView::slotShowIncidencePopup);
    agenda->setCalendar(d->mViewCalendar);
    connect(agenda, &Agenda::newEventSignal, this, [this] {
        Q_EMIT newEventSignal();
    });
    connect(agenda, &Agenda::newStartSelectSignal, otherAgenda, &Agenda::clearSelection);
    connect(agenda, &Agenda::newStartSelectSignal, this, &AgendaView::timeSpanSelectionChanged);
    connect(agenda, &Agenda::editIncidenceSignal, this, &AgendaView::slotEditIncidence);
    connect(agenda, &Agenda::showIncidenceSignal, this, &AgendaView::slotShowIncidence);
    connect(agenda, &Agenda::deleteIncidenceSignal, this, &AgendaView::slotDeleteIncidence);
    connect(agenda, &Agenda::startDragSignal, this, qOverload<const Chronex::Incidence::Ptr &>(&AgendaView::startDrag));
    connect(agenda, &Agenda::incidenceSelected, otherAgenda, &Agenda::deselectItem);
    connect(agenda, &Agenda::incidenceSelected, this, &AgendaView::slotIncidenceSelected);
    connect(agenda, &Agenda::droppedIncidencesSignal, this, &AgendaView::slotIncidencesDropped);
    connect(agenda, &Agenda::droppedUrlsSignal, this, &AgendaView::slotUrlsDropped);
}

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

void AgendaView::enableAgendaUpdate(bool enable)
{
    d->mAllowAgendaUpdate = enable;
}

bool AgendaView::filterByCollectionSelection(const Chronex::Incidence::Ptr &)
{
    return true;
}

// --- header and time bar -------------------------------------------------------

void AgendaView::createDayLabels(bool force)
{
    if (!force && d->mLabelledDates == d->mShownDates) {
        return;
    }
    d->mLabelledDates = d->mShownDates;

    const Prefs::Ptr prefs = preferences();
    const QStringList plugins = prefs->selectedPlugins();
    const bool topDecorated =
        d->mTopDayLabelsFrame->createDayLabels(d->mShownDates, true, prefs->decorationsAtAgendaViewTop(), plugins);
    const bool bottomDecorated = d->mBottomDayLabelsFrame->createDayLabels(
        d->mShownDates, false, prefs->decorationsAtAgendaViewBottom(), plugins);

    // With decorations the header takes part in the splitter, so the user
    // can give it the room they need.
    if (topDecorated) {
        if (d->mSplitterAgenda->indexOf(d->mTopDayLabelsFrame) != 0) {
            d->mSplitterAgenda->insertWidget(0, d->mTopDayLabelsFrame);
        }
    } else if (d->mMainLayout->indexOf(d->mTopDayLabelsFrame) < 0) {
        d->mTopDayLabelsFrame->setParent(this);
        d->mMainLayout->insertWidget(0, d->mTopDayLabelsFrame);
    }
    d->mTopDayLabelsFrame->show();

    if (bottomDecorated) {
        if (d->mSplitterAgenda->indexOf(d->mBottomDayLabelsFrame) < 0) {
            d->mSplitterAgenda->addWidget(d->mBottomDayLabelsFrame);
        }
        d->mBottomDayLabelsFrame->show();
    } else {
        if (d->mBottomDayLabelsFrame->parentWidget() != this) {
            d->mBottomDayLabelsFrame->setParent(this);
        }
        d->mBottomDayLabelsFrame->hide();
    }
}

void AgendaView::createTimeBarHeaders()
{
    qDeleteAll(d->mTimeBarHeaders);
    d->mTimeBarHeaders.clear();
    qDeleteAll(d->mRightTimeBarHeaders);
    d->mRightTimeBarHeaders.clear();
    if (!d->mTimeBarHeaderFrame || !d->mRightTimeBarFrame) {
        return;
    }

    QFont font = preferences()->agendaTimeLabelsFont();
    if (font.pointSize() > 2) {
        font.setPointSize(font.pointSize() - 2);
    }
    const auto makeLabel = [&font](const TimeLabels *labels, QWidget *parent) {
        auto *label = new QLabel(labels->header().split(QLatin1Char('/')).join(QStringLiteral("/ ")), parent);
        label->setFont(font);
        label->setAlignment(Qt::AlignBottom | Qt::AlignRight);
        label->setContentsMargins(0, 0, 0, 0);
        label->setWordWrap(true);
        label->setToolTip(labels->headerToolTip());
        parent->layout()->addWidget(label);
        return label;
    };
    const TimeLabels *rightmost = nullptr;
    const QList<QScrollArea *> columns = d->mTimeLabelsZone->columns();
    for (const QScrollArea *column : columns) {
        if (const auto *labels = qobject_cast<const TimeLabels *>(column->widget())) {
            d->mTimeBarHeaders.append(makeLabel(labels, d->mTimeBarHeaderFrame));
            rightmost = labels;
        }
    }
    // The right side shows the zone of the rightmost left column.
    if (rightmost) {
        d->mRightTimeBarHeaders.append(makeLabel(rightmost, d->mRightTimeBarFrame));
    }
}

void AgendaView::updateTimeBarWidth()
{
    if (d->mIsSideBySide) {
        return;
    }
    createTimeBarHeaders();

    QFont font = preferences()->agendaTimeLabelsFont();
    if (font.pointSize() > 2) {
        font.setPointSize(font.pointSize() - 2);
    }
    const QFontMetrics metrics(font);
    int width = d->mTimeLabelsZone->preferredWidth();
    // Qt takes any text of letters for a zone rule, so a settings value can
    // name a "zone" as long as a book; its header must not widen the time bar
    // past what Qt can paint.
    const int widestWord = metrics.averageCharWidth() * 24;
    for (const QLabel *label : std::as_const(d->mTimeBarHeaders)) {
        const QStringList words = label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &word : words) {
            width = std::max(width, std::min(widestWord, metrics.boundingRect(word).width()));
        }
    }
    width += metrics.boundingRect(QStringLiteral("/")).width();

    const int columns = std::max<int>(1, int(d->mTimeBarHeaders.size()));
    const int total = columns * width;
    d->mTopDayLabelsFrame->labelsLayout()->setRightWidth(width);
    d->mTimeBarHeaderFrame->setFixedWidth(std::max(0, total - 2));
    d->mRightTimeBarFrame->setFixedWidth(std::max(0, width - 2));
    d->mTimeLabelsZone->setFixedWidth(total);
    d->mRightTimeLabelsZone->setFixedWidth(width);
    d->mDummyAllDayLeft->setFixedWidth(0);
    for (AgendaHeader *header : {d->mTopDayLabelsFrame, d->mBottomDayLabelsFrame}) {
        if (QWidget *spacer = header->timeBarSpacer()) {
            spacer->setFixedWidth(total);
        }
    }
}

void AgendaView::alignAgendas()
{
    if (d->mDummyAllDayLeft) {
        d->mDummyAllDayLeft->setFixedWidth(
            std::max(0, d->mTimeLabelsZone->width() - d->mTimeBarHeaderFrame->width() - 2));
    }
    createDayLabels(true);
}

void AgendaView::showEvent(QShowEvent *event)
{
    EventView::showEvent(event);
    d->updateHeaderMargins();
    d->updateAllDayRightSpacer();
}

bool AgendaView::eventFilter(QObject *object, QEvent *event)
{
    if (object && object == d->mTimedScrollBar && d->mTimedAgenda
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        d->updateHeaderMargins();
    }
    return EventView::eventFilter(object, event);
}

void AgendaView::updateConfig()
{
    if (!d->mTimedAgenda || !d->mAllDayAgenda) {
        return;
    }
    d->mTimedAgenda->updateConfig();
    d->mAllDayAgenda->updateConfig();
    for (TimeLabelsZone *zone : {d->mTimeLabelsZone, d->mRightTimeLabelsZone}) {
        zone->setPreferences(preferences());
        zone->updateAllColumns();
    }
    updateTimeBarWidth();
    setHolidayMasks();
    createDayLabels(true);
    setChanges(changes() | ConfigChangedFlag);
    updateView();
}

// --- settings ----------------------------------------------------------------

void AgendaView::readSettings()
{
    const TalSharedConfig::Ptr config = TalSharedConfig::openConfig();
    readSettings(config.data());
}

void AgendaView::readSettings(const TalConfig *config)
{
    if (!config) {
        return;
    }
    const TalConfigGroup group = config->group(kViewsGroup);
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
    group.writeEntry(kSeparatorKey, d->mSplitterAgenda->sizes(), TalConfig::Persistent);
}

// --- calendars -----------------------------------------------------------------

void AgendaView::addCalendar(const Aurex::CollectionCalendar::Ptr &calendar)
{
    if (!calendar) {
        return;
    }
    EventView::addCalendar(calendar);
    if (d->mViewCalendar->calendarForCollection(calendar->collection())) {
        return;
    }
    addCalendar(ViewCalendar::Ptr(AurexViewCalendar::Ptr::create(calendar, this)));
}

void AgendaView::addCalendar(const ViewCalendar::Ptr &calendar)
{
    if (!calendar) {
        return;
    }
    const int before = d->mViewCalendar->calendarCount();
    const bool known = d->mViewCalendar->calendars().contains(calendar);
    d->mViewCalendar->addCalendar(calendar);
    if (!known) {
        if (const QSharedPointer<Chronex::Calendar> data = calendar->calendar()) {
            data->registerObserver(d.get());
        }
    }
    setChanges(before > 0 ? Changes(ResourcesChangedFlag) : Changes(ResourcesChangedFlag | DatesChangedFlag));
    updateView();
}

void AgendaView::removeCalendar(const Aurex::CollectionCalendar::Ptr &calendar)
{
    if (!calendar || !calendar->collection().isValid()) {
        return;
    }
    EventView::removeCalendar(calendar);
    const QList<ViewCalendar::Ptr> members = d->mViewCalendar->calendars();
    for (const ViewCalendar::Ptr &member : members) {
        const QSharedPointer<Chronex::Calendar> data = member->calendar();
        if (data && data.data() == calendar.data()) {
            data->unregisterObserver(d.get());
            d->mViewCalendar->removeCalendar(member);
            setChanges(ResourcesChangedFlag);
            updateView();
            return;
        }
    }
}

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

// --- change flags and refill ---------------------------------------------------

void AgendaView::setChanges(Changes changes)
{
    // Anything beyond added and edited incidences invalidates both grids.
    if (changes.toInt() > 7) {
        d->mUpdateAllDayAgenda = true;
        d->mUpdateTimedAgenda = true;
    }
    EventView::setChanges(changes);
}

void AgendaView::updateView()
{
    fillAgenda(true);
}

void AgendaView::fillAgenda(bool force)
{
    createDayLabels(force);
    if (changes() == 0) {
        return;
    }

    const QString selectedTimed = d->mTimedAgenda->lastSelectedItemUid();
    const QString selectedAllDay = d->mAllDayAgenda->lastSelectedItemUid();

    d->mAllowAgendaUpdate = false;
    if (d->mUpdateAllDayAgenda) {
        d->mAllDayAgenda->clear();
    }
    if (d->mUpdateTimedAgenda) {
        d->mTimedAgenda->clear();
    }
    d->mBusyDays.clear();

    if (changes().testFlag(DatesChangedFlag)) {
        const int n = int(d->mShownDates.size());
        d->mAllDayAgenda->changeColumns(n);
        d->mTimedAgenda->changeColumns(n);
        d->mMinY.resize(n);
        d->mMaxY.resize(n);
        d->mEventIndicatorTop->changeColumns(n);
        d->mEventIndicatorBottom->changeColumns(n);
        d->mEventIndicatorTop->update();
        d->mEventIndicatorBottom->update();
        createDayLabels(false);
        setHolidayMasks();
        d->mTimedAgenda->setDateList(d->mShownDates);
        d->mTimedAgenda->updateCurrentTimeLine();
    }

    setChanges(Changes());

    bool selectionFound = false;
    const Chronex::Incidence::List incidences = d->mViewCalendar->incidences();
    for (const Chronex::Incidence::Ptr &incidence : incidences) {
        const QString uid = incidence->uid();
        const bool wasSelected = !uid.isEmpty() && (uid == selectedTimed || uid == selectedAllDay);
        selectionFound = selectionFound || wasSelected;
        const bool allDay = incidence->allDay();
        if ((allDay && d->mUpdateAllDayAgenda) || (!allDay && d->mUpdateTimedAgenda)) {
            displayIncidence(incidence, wasSelected);
        }
    }

    d->mTimedAgenda->checkScrollBoundaries();
    updateEventIndicators();

    d->mTimeSpanBegin.setDate(QDate());
    d->mTimeSpanEnd.setDate(QDate());
    d->mTimeSpanInAllDay = false;
    d->mUpdateAllDayAgenda = false;
    d->mUpdateTimedAgenda = false;
    d->mAllowAgendaUpdate = true;

    if (!selectionFound) {
        Q_EMIT incidenceSelected(Aurex::Item(), QDate());
    }
}

// --- dates ---------------------------------------------------------------------

void AgendaView::showDates(const QDate &start, const QDate &end, const QDate &)
{
    if (!d->mShownDates.isEmpty() && d->mShownDates.first() == start && d->mShownDates.last() == end) {
        return;
    }
    if (!AgendaViewRules::isValidDateRange(start, end)) {
        qCWarning(calendarViewLog) << "got bizarre parameters: " << start << end << " - aborting here";
        return;
    }
    d->mShownDates = AgendaViewRules::dateList(start, end, TalClock::today());
    setChanges(changes() | DatesChangedFlag);
    fillAgenda(false);
    d->mTimeLabelsZone->update();
    d->mRightTimeLabelsZone->update();
}

QDate AgendaView::startDate() const
{
    return d->mShownDates.isEmpty() ? QDate() : d->mShownDates.first();
}

QDate AgendaView::endDate() const
{
    return d->mShownDates.isEmpty() ? QDate() : d->mShownDates.last();
}

int AgendaView::currentDateCount() const
{
    return int(d->mShownDates.size());
}

void AgendaView::showIncidences(const Aurex::Item::List &incidenceList, const QDate &)
{
    // Items that carry no incidence cannot be shown; the first one that
    // does leads.
    Aurex::Item first;
    Chronex::Incidence::Ptr firstIncidence;
    for (const Aurex::Item &item : incidenceList) {
        if ((firstIncidence = Aurex::CalendarUtils::incidence(item))) {
            first = item;
            break;
        }
    }
    if (!firstIncidence) {
        qCDebug(calendarViewLog) << "showIncidences: nothing to show";
        return;
    }

    QDateTime start = firstIncidence->dtStart().toLocalTime();
    QDateTime end = firstIncidence->dateTime(Chronex::Incidence::RoleEnd).toLocalTime();
    Aurex::Item toSelect = first;
    for (const Aurex::Item &item : incidenceList) {
        const Chronex::Incidence::Ptr incidence = Aurex::CalendarUtils::incidence(item);
        if (!incidence) {
            continue;
        }
        if (const Aurex::CollectionCalendar::Ptr calendar =
                d->mViewCalendar->calendarForCollection(item.storageCollectionId())) {
            // The incidence is to be seen even when the calendar's filter
            // hides it.
            if (Chronex::CalFilter *filter = calendar->filter(); filter && !filter->filterIncidence(incidence)) {
                calendar->setFilter(nullptr);
            }
        }
        const QDateTime itemStart = incidence->dtStart().toLocalTime();
        if (itemStart.isValid() && (!start.isValid() || itemStart < start)) {
            toSelect = item;
            start = itemStart;
        }
        const QDateTime itemEnd = incidence->dateTime(Chronex::Incidence::RoleEnd).toLocalTime();
        if (itemEnd.isValid() && (!end.isValid() || itemEnd > end)) {
            end = itemEnd;
        }
    }
    if (!start.isValid()) {
        start = end;
    }
    if (!start.isValid()) {
        qCDebug(calendarViewLog) << "showIncidences: the incidences have no dates";
        return;
    }
    if (!end.isValid()) {
        end = start;
    }

    end = end.toTimeZone(start.timeZone());
    const qint64 days = start.date().daysTo(end.date());
    if (days < currentDateCount()) {
        showDates(start.date(), end.date(), QDate());
    } else {
        showDates(start.date(), start.date().addDays(currentDateCount() - 1), QDate());
    }
    d->mTimedAgenda->selectItem(toSelect);
}

// --- holidays and busy days ------------------------------------------------------

void AgendaView::setHolidayMasks()
{
    if (d->mShownDates.isEmpty() || !d->mShownDates.first().isValid()) {
        return;
    }
    const int n = int(d->mShownDates.size());
    const QDate dayBefore = d->mShownDates.first().addDays(-1);
    const QList<QDate> workDays = Brisco::workDays(dayBefore, d->mShownDates.last());
    d->mHolidayFlags.resize(n + 1);
    for (int i = 0; i < n; ++i) {
        d->mHolidayFlags[i] = !workDays.contains(d->mShownDates.at(i));
    }
    d->mHolidayFlags[n] = !workDays.contains(dayBefore);
    d->mAllDayAgenda->setHolidayMask(&d->mHolidayFlags);
    d->mTimedAgenda->setHolidayMask(&d->mHolidayFlags);
}

const QList<bool> &AgendaView::holidayMask() const
{
    return d->mHolidayFlags;
}

QList<bool> AgendaView::busyDayMask() const
{
    QList<bool> mask;
    if (d->mShownDates.isEmpty() || !d->mShownDates.first().isValid()) {
        return mask;
    }
    mask.reserve(d->mShownDates.size());
    for (const QDate &date : std::as_const(d->mShownDates)) {
        mask.append(!d->mBusyDays.value(date).isEmpty());
    }
    return mask;
}

// --- displaying incidences -------------------------------------------------------

bool AgendaView::displayIncidence(const Chronex::Incidence::Ptr &incidence, bool createSelected)
{
    if (!incidence || d->mShownDates.isEmpty()) {
        return false;
    }
    const QSharedPointer<Chronex::Calendar> calendar = calendar2(incidence);
    if (!calendar) {
        return false;
    }
    const auto todo = incidence.dynamicCast<Chronex::Todo>();
    const auto event = incidence.dynamicCast<Chronex::Event>();
    if ((todo && !preferences()->showTodosAgendaView()) || !d->mightBeVisible(incidence)) {
        return false;
    }

    const OccurrencePlan plan = OccurrencePlan::make(*calendar, incidence, d->mShownDates.first(),
                                                     d->mShownDates.last(), TalClock::today(),
                                                     {AgendaViewRules::MaxOccurrencesReachingIn,
                                                      AgendaViewRules::MaxOverdueOccurrencesPerDay});
    if (plan.droppedReachingIn > 0) {
        qCWarning(calendarViewLog) << "AgendaView: not showing" << plan.droppedReachingIn
                                   << "earlier occurrences that still last into the shown dates of"
                                   << incidence->uid();
    }
    if (plan.droppedOverdue > 0) {
        qCWarning(calendarViewLog) << "AgendaView: not showing" << plan.droppedOverdue
                                   << "further overdue occurrences on their days of" << incidence->uid();
    }

    const bool colorBusyDays = preferences()->colorAgendaBusyDays();
    for (const PlannedOccurrence &o : plan.occurrences) {
        if (colorBusyDays && makesWholeDayBusy(o.incidence)) {
            if (const auto busyEvent = o.incidence.dynamicCast<Chronex::Event>()) {
                d->mBusyDays[o.start.date()].append(busyEvent);
            }
        }
        d->insertIncidence(o.incidence, o.recurrenceId, o.start, createSelected);
    }

    const bool busy = colorBusyDays && makesWholeDayBusy(incidence);
    if (busy && event && event->isMultiDay()) {
        // Dates before the first shown one are never asked for.
        const QDate lastShown = d->mShownDates.last();
        QDate date = std::max(event->dtStart().date(), d->mShownDates.first());
        const QDate lastBusy = std::min(event->dtEnd().date(), lastShown);
        for (; date.isValid() && date <= lastBusy; date = date.addDays(1)) {
            d->mBusyDays[date].append(event);
        }
    }

    return plan.hasSinglePlace();
}

void AgendaView::removeIncidence(const Chronex::Incidence::Ptr &incidence)
{
    if (!incidence) {
        return;
    }
    d->mAllDayAgenda->removeIncidence(incidence);
    d->mTimedAgenda->removeIncidence(incidence);

    if (incidence->hasRecurrenceId()) {
        return;
    }
    // The exceptions of a series go with it. They are found among the
    // grids' items as well, since a deleted series' exceptions may have
    // left the calendar before the view hears of it.
    Chronex::Incidence::List exceptions;
    if (d->mViewCalendar->contains(incidence->uid())) {
        if (const QSharedPointer<Chronex::Calendar> calendar = calendar2(incidence->uid())) {
            exceptions = calendar->instances(incidence);
        }
    }
    for (Agenda *grid : {d->mAllDayAgenda, d->mTimedAgenda}) {
        const AgendaItem::List items = grid->agendaItems(incidence->uid());
        for (const AgendaItem::QPtr &item : items) {
            if (item && item->incidence() && item->incidence()->hasRecurrenceId()) {
                exceptions.append(item->incidence());
            }
        }
    }
    for (const Chronex::Incidence::Ptr &exception : std::as_const(exceptions)) {
        if (exception->allDay()) {
            d->mAllDayAgenda->removeIncidence(exception);
        } else {
            d->mTimedAgenda->removeIncidence(exception);
        }
    }
}

// --- event indicators ------------------------------------------------------------

void AgendaView::updateEventIndicators()
{
    d->mUpdateEventIndicatorsScheduled = false;
    d->mMinY = d->mTimedAgenda->minContentsY();
    d->mMaxY = d->mTimedAgenda->maxContentsY();
    d->mTimedAgenda->checkScrollBoundaries();
    const double rowHeight = d->mTimedAgenda->gridSpacingY();
    if (rowHeight <= 0) {
        return;
    }
    const int value = d->mTimedAgenda->verticalScrollBar()->value();
    updateEventIndicatorTop(int(value / rowHeight));
    updateEventIndicatorBottom(int((value + d->mTimedScrollArea->height()) / rowHeight));
}

void AgendaView::scheduleUpdateEventIndicators()
{
    if (d->mUpdateEventIndicatorsScheduled) {
        return;
    }
    d->mUpdateEventIndicatorsScheduled = true;
    QTimer::singleShot(0, this, &AgendaView::updateEventIndicators);
}

void AgendaView::updateEventIndicatorTop(int newY)
{
    for (int i = 0; i < d->mMinY.size(); ++i) {
        d->mEventIndicatorTop->enableColumn(i, d->mMinY.at(i) < newY);
    }
    d->mEventIndicatorTop->update();
}

void AgendaView::updateEventIndicatorBottom(int newY)
{
    for (int i = 0; i < d->mMaxY.size(); ++i) {
        d->mEventIndicatorBottom->enableColumn(i, d->mMaxY.at(i) >= newY);
    }
    d->mEventIndicatorBottom->update();
}

// --- writing moved items back ----------------------------------------------------

bool AgendaView::updateEventDates(AgendaItem *item, bool addIncidence, Aurex::Collection::Id collectionId)
{
    if (!item) {
        return false;
    }
    qCDebug(calendarViewLog) << item->label() << "; item->cellXLeft(): " << item->cellXLeft()
                             << "; item->cellYTop(): " << item->cellYTop()
                             << "; item->lastMultiItem(): " << item->lastMultiItem().data()
                             << "; item->itemPos(): " << item->itemPos() << "; item->itemCount(): "
                             << item->itemCount();

    const Chronex::Incidence::Ptr incidence = item->incidence();
    const Aurex::Item storedItem = d->mViewCalendar->item(incidence);
    if (!(storedItem.isValid() || addIncidence) || !incidence || !changer()) {
        qCWarning(calendarViewLog) << "changer is " << changer() << " and incidence is " << incidence.data();
        // The item was moved on screen only: show what is stored.
        d->scheduleFullRefill();
        return false;
    }

    // Where the chain of day parts this item heads begins and ends. Whether
    // it reaches the incidence's first and last day is told by the parts
    // that stood at its ends when the move began: parts the move added or
    // dropped at midnight carry numbers that no longer fit the chain.
    const AgendaItem::QPtr lastPart = item->lastMultiItem();
    const AgendaItem *tail = lastPart ? lastPart.data() : item;
    const AgendaItem *firstAtStart = item;
    const AgendaItem *lastAtStart = tail;
    if (const MultiItemInfo *saved = item->moveInfo(); saved && saved->mFirstMultiItem) {
        firstAtStart = saved->mFirstMultiItem.data();
    }
    if (const MultiItemInfo *saved = tail->moveInfo(); saved && saved->mLastMultiItem) {
        lastAtStart = saved->mLastMultiItem.data();
    }
    const AgendaViewRules::ChainPart head{item->cellXLeft(), item->cellYTop(), item->cellYBottom(),
                                          firstAtStart->itemPos(), firstAtStart->itemCount()};
    const AgendaViewRules::ChainPart tailPart{tail->cellXLeft(), tail->cellYTop(), tail->cellYBottom(),
                                              lastAtStart->itemPos(), lastAtStart->itemCount()};

    // Columns count from the first shown date, also a part moved in front
    // of it or past the last one.
    qint64 dayOffset = 0;
    if (!d->mShownDates.isEmpty()) {
        const QDate newDate = d->mShownDates.first().addDays(item->cellXLeft());
        dayOffset = item->occurrenceDate().daysTo(newDate) - (incidence->allDay() ? 0 : head.pos - 1);
    }

    const int rows = d->mTimedAgenda->rows();
    QTime startTime;
    QTime endTime;
    qint64 daysLength = 0;
    if (incidence->allDay()) {
        daysLength = item->cellXRight() - item->cellXLeft();
    } else {
        const AgendaViewRules::ChainTimes times = AgendaViewRules::chainTimes(head, tailPart, rows);
        startTime = times.keepsStart ? incidence->dtStart().time() : times.start;
        endTime = times.keepsEnd ? incidence->dateTime(Chronex::Incidence::RoleEnd).time() : times.end;
        daysLength = times.days;
    }

    QDateTime newStart;
    if (const auto event = incidence.dynamicCast<Chronex::Event>()) {
        const QDateTime oldStart = event->dtStart().toLocalTime();
        const QDateTime oldEnd = event->dtEnd().toLocalTime();
        newStart = oldStart.addDays(dayOffset);
        if (!event->allDay()) {
            newStart.setTime(startTime);
        }
        QDateTime newEnd = newStart.addDays(daysLength);
        if (!event->allDay()) {
            newEnd.setTime(endTime);
        }
        if (oldStart == newStart && oldEnd == newEnd) {
            QTimer::singleShot(0, this, &AgendaView::updateView);
            return false;
        }
        event->setDtEnd(AgendaViewRules::toTimeSpecOf(newEnd, event->dtEnd()));
        event->setDtStart(AgendaViewRules::toTimeSpecOf(newStart, event->dtStart()));
    } else if (const auto todo = incidence.dynamicCast<Chronex::Todo>()) {
        const QDateTime oldDue = todo->dtDue(true).toLocalTime();
        QDateTime newDue;
        if (todo->allDay()) {
            newDue = QDateTime(oldDue.date().addDays(dayOffset), QTime(0, 0));
        } else if (!todo->recurs() && oldDue.time() == QTime(0, 0)) {
            // Shown at the end of the day before its due date: the bottom of
            // that day stands for the next midnight.
            newDue = endTime == QTime(23, 59, 59) ? QDateTime(oldDue.date().addDays(dayOffset), QTime(0, 0))
                                                    : QDateTime(oldDue.date().addDays(dayOffset - 1), endTime);
        } else {
            newDue = QDateTime(oldDue.date().addDays(dayOffset), endTime);
        }
        if (newDue == oldDue) {
            QMetaObject::invokeMethod(this, &AgendaView::updateView, Qt::QueuedConnection);
            return false;
        }
        const qint64 diff = oldDue.secsTo(newDue);
        newStart = todo->dtStart(true).addSecs(diff);
        if (todo->hasStartDate()) {
            todo->setDtStart(AgendaViewRules::toTimeSpecOf(newStart, todo->dtStart(true)));
        }
        if (todo->recurs()) {
            todo->setDtRecurrence(todo->dtRecurrence().addSecs(diff));
        }
        todo->setDtDue(AgendaViewRules::toTimeSpecOf(newDue, todo->dtDue(true)), true);
        if (!newStart.isValid()) {
            newStart = newDue;
        }
    } else {
        return false;
    }

    if (!incidence->hasRecurrenceId()) {
        item->setOccurrenceDateTime(newStart);
    }

    int result = -1;
    if (addIncidence) {
        const Aurex::Collection collection = Aurex::EntityTreeModel::updatedCollection(model(), collectionId);
        result = changer()->createIncidence(incidence, collection, this);
    } else {
        const Chronex::Incidence::Ptr old = storedItem.payload();
        Aurex::Item changed = storedItem;
        changed.setPayload(incidence);
        result = changer()->modifyIncidence(changed, old, this);
    }

    if (result == -1) {
        // The store keeps what it had; the grids must show that again,
        // not the refused times.
        d->scheduleFullRefill();
        return false;
    }
    if (incidence->recurs() || incidence->hasRecurrenceId()) {
        QMetaObject::invokeMethod(this, &AgendaView::updateView, Qt::QueuedConnection);
    }
    return true;
}

// --- selection -------------------------------------------------------------------

Aurex::Item::List AgendaView::selectedIncidences() const
{
    Aurex::Item::List selected;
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

bool AgendaView::eventDurationHint(QDateTime &start, QDateTime &end, bool &allDay) const
{
    const qint64 duration = durationSeconds(defaultEventDuration());
    if (selectionStart().isValid()) {
        start = selectionStart();
        end = selectionEnd();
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
    if (d->mShownDates.isEmpty()) {
        return;
    }
    d->mTimeSpanInAllDay = false;
    const int last = int(d->mShownDates.size()) - 1;
    const QDate startDate = d->mShownDates.at(std::clamp(start.x(), 0, last));
    const QDate endDate = d->mShownDates.at(std::clamp(end.x(), 0, last));
    const int rows = d->mTimedAgenda->rows();
    d->mTimeSpanBegin = QDateTime(startDate, AgendaViewRules::rowToTime(start.y(), rows));
    d->mTimeSpanEnd = QDateTime(endDate, AgendaViewRules::rowToTime(end.y() + 1, rows));
}

void AgendaView::newTimeSpanSelectedAllDay(const QPoint &start, const QPoint &end)
{
    newTimeSpanSelected(start, end);
    d->mTimeSpanInAllDay = true;
}

void AgendaView::clearTimeSpanSelection()
{
    d->mAllDayAgenda->clearSelection();
    d->mTimedAgenda->clearSelection();
    deleteSelectedDateTime();
}

void AgendaView::deleteSelectedDateTime()
{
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
    if (!item.isValid()) {
        return;
    }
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

void AgendaView::slotIncidenceSelected(const Chronex::Incidence::Ptr &incidence, const QDate &date)
{
    const Aurex::Item item = d->mViewCalendar->item(incidence);
    if (item.isValid()) {
        Q_EMIT incidenceSelected(item, date);
    }
}

} // namespace Orvane
