/*
 * Builds the month grid from the calendars and holiday regions and answers questions about what it
 * shows. New dates, calendars, settings or stored incidences start a single-shot timer whose
 * timeout runs reloadIncidences. That saves the selection, clears the scene, makes the cells and
 * the incidence and holiday items, sorts them, assigns rows and last makes the segments. The order
 * matters: rows come from sorted items already entered in their cells. The busy-day and holiday
 * tables filled on the way serve isBusyDay and isHoliday until the next build. Navigation does not
 * move the grid itself; it emits the shifted dates through datesSelected.
 */
#include "monthview.h"

#include "holidaymonthitem.h"
#include "incidencemonthitem.h"
#include "monthgraphicsitem.h"
#include "monthgraphicsview.h"
#include "monthoccurrences.h"
#include "monthscene.h"
#include "monthview_p.h"

#include "holidayregion.h"
#include "orvane_debug.h"
#include "prefs.h"
#include "talcalprefs.h"
#include "talclock.h"
#include "tali18n.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace Orvane {

// --- private -----------------------------------------------------------------

MonthViewPrivate::MonthViewPrivate(MonthView *qq)
    : q(qq)
    , reloadTimer(qq)
{
    // The timer is a member and also a QObject child of the view. It is destroyed with the private
    // object, before the view's QObject base deletes its children, so it is not deleted twice.
    reloadTimer.setObjectName(QStringLiteral("monthReloadTimer"));
    reloadTimer.setSingleShot(true);
}

MonthViewPrivate::~MonthViewPrivate() = default;

// Starting a running timer begins its delay again, so a burst of calls, such as adding several
// calendars in a row, ends in one rebuild after the last of them.
void MonthViewPrivate::restartReload()
{
    reloadTimer.start(ReloadDelayMs);
}

// Unlike restartReload, this leaves a pending timeout where it is. A steady stream of calendar
// changes is gathered into one rebuild but cannot keep pushing it back.
void MonthViewPrivate::startReloadIfIdle()
{
    if (!reloadTimer.isActive()) {
        reloadTimer.start(ReloadDelayMs);
    }
}

void MonthViewPrivate::calendarIncidenceAdded(const Chronex::Incidence::Ptr &, Chronex::Calendar *)
{
    // The flag is or-ed in so that causes noted earlier survive. It also has to be set before the
    // timeout, because reloadIncidences returns at once when no change is noted.
    q->setChanges(q->changes() | EventView::IncidencesAddedFlag);
    startReloadIfIdle();
}

void MonthViewPrivate::calendarIncidenceChanged(const Chronex::Incidence::Ptr &, Chronex::Calendar *)
{
    q->setChanges(q->changes() | EventView::IncidencesEditedFlag);
    startReloadIfIdle();
}

void MonthViewPrivate::calendarIncidenceDeleted(const Chronex::Incidence::Ptr &incidence, Chronex::Calendar *)
{
    if (!incidence) {
        return;
    }
    // Its items leave the grid at once. Deleting one occurrence of a series
    // changes the series, which must come back without it: the grid is
    // rebuilt when idle.
    scene->removeItemsWithUid(incidence->uid());
    startReloadIfIdle();
}

// Copies what the sort in reloadIncidences compares into one flat record. The item pointer stays
// borrowed from the scene, so a key is valid only until the scene is next cleared.
MonthItemKey MonthItemKey::of(MonthItem *item)
{
    MonthItemKey k;
    k.item = item;
    k.span = item->daySpan();
    k.start = item->startDate();
    k.end = item->endDate();
    k.allDay = item->allDay();
    // The exact class is compared, which a qobject_cast would not do. A subclass therefore stays
    // outside both kinds and is sorted through its own greaterThanFallback, which it may have
    // overridden. The exact match is also what permits the static_cast below.
    if (item->metaObject() == &HolidayMonthItem::staticMetaObject) {
        k.kind = Kind::Holiday;
    } else if (item->metaObject() == &IncidenceMonthItem::staticMetaObject) {
        const auto *incidenceItem = static_cast<const IncidenceMonthItem *>(item);
        k.kind = Kind::Incidence;
        k.time = incidenceItem->startTime();
        if (const Chronex::Incidence::Ptr incidence = incidenceItem->incidence()) {
            k.uid = incidence->uid();
        }
    }
    return k;
}

// Makes one month item for each shown occurrence, hands it to the scene and appends its key to
// keys. Returns the item that matches the saved selection, or null; if several in this calendar
// match, the last one wins.
IncidenceMonthItem *MonthViewPrivate::addCalendarOccurrences(const Aurex::CollectionCalendar::Ptr &calendar,
                                                             const QDateTime &first, const QDateTime &last,
                                                             QList<MonthItemKey> *keys)
{
    const QSharedPointer<Prefs> prefs = q->preferences();
    const bool colorBusyDays = prefs->colorMonthBusyDays();
    const bool showTodos = prefs->showTodosMonthView();
    const bool showJournals = prefs->showJournalsMonthView();
    IncidenceMonthItem *reselect = nullptr;

    const QList<MonthOccurrence> occurrences = monthOccurrences(*calendar, first, last);
    // The month item keeps only the stored item's id and reads the kind of
    // its payload, the incidence itself: the item is made here rather than
    // looked up again in the model's items, one look-up less per shown
    // occurrence in a large calendar. One item serves every occurrence (the
    // month items keep none of it), so a rebuild makes no stored item per
    // occurrence.
    Aurex::Item item;
    for (const MonthOccurrence &occurrence : occurrences) {
        const Chronex::Incidence::Ptr &incidence = occurrence.incidence;
        if (!incidence) {
            continue;
        }
        const auto type = incidence->type();
        if ((type == Chronex::Incidence::TypeTodo && !showTodos)
            || (type == Chronex::Incidence::TypeJournal && !showJournals)) {
            continue;
        }
        // This comes after the to-do and journal filter, so hidden kinds do not colour a day, but
        // before the id check, so an incidence without a stored item still does.
        if (colorBusyDays && q->makesWholeDayBusy(incidence)) {
            busyDays[occurrence.start.date()].append(incidence->uid());
        }
        const Aurex::Item::Id id = calendar->itemId(incidence);
        if (id < 0) {
            continue;
        }
        item.setId(id);
        item.setPayload(incidence);
        auto *monthItem = new IncidenceMonthItem(scene, calendar, item, incidence,
                                                 occurrence.start.toLocalTime().date(), occurrence.recurrenceId);
        scene->addMonthItem(monthItem);
        keys->append(MonthItemKey::of(monthItem));
        // The occurrences of a series share one stored id, so the id alone would match them all.
        // The date picks out the one that was selected.
        if (item.id() == selectedItemId && monthItem->realStartDate() == selectedItemDate) {
            reselect = monthItem;
        }
    }
    return reselect;
}

// Fills the set behind isHoliday and, if the setting asks for it, adds the holiday items. The set
// is filled even when the items are hidden, so isHoliday still knows the days.
void MonthViewPrivate::addHolidays(const QDate &first, const QDate &last, QList<MonthItemKey> *keys)
{
    holidayDates.clear();
    const QStringList categories = Brisco::TalCalPrefs::instance()->holidayCategories();
    const Merrow::Holiday::List holidays = q->holidays(first, last, categories);
    const bool showItems = q->preferences()->showHolidaysMonthView();
    for (const Merrow::Holiday &holiday : holidays) {
        // Only the days inside the grid enter the set: a three-day holiday that begins one day
        // before the first cell adds two dates. The item below gets the full dates, and
        // reloadIncidences limits it to the cells later.
        const QDate from = std::max(holiday.observedStartDate(), first);
        const QDate to = std::min(holiday.observedEndDate(), last);
        for (QDate d = from; d.isValid() && d <= to; d = d.addDays(1)) {
            holidayDates.insert(d);
        }
        if (showItems) {
            auto *item =
                new HolidayMonthItem(scene, holiday.observedStartDate(), holiday.observedEndDate(), holiday.name());
            scene->addMonthItem(item);
            keys->append(MonthItemKey::of(item));
        }
    }
}

// Shifts the selected range, not the wider one the grid shows, and only announces the result
// through datesSelected. Negative numbers go back in time.
void MonthViewPrivate::shiftRange(int weeks, int months)
{
    const QDate start = q->startDateTime().date();
    const QDate end = q->endDateTime().date();
    if (!start.isValid() || !end.isValid() || end < start) {
        qCWarning(calendarViewLog) << "MonthView: no valid dates to shift from";
        return;
    }
    // Both ends move separately, and addMonths falls back to the last day of a shorter month, so
    // the number of days can change. From 1 to 31 March, one month forward gives 1 to 30 April: 31
    // days become 30.
    const QDate newStart = start.addDays(7 * weeks).addMonths(months);
    const QDate newEnd = end.addDays(7 * weeks).addMonths(months);
    if (!newStart.isValid() || !newEnd.isValid() || newEnd < newStart) {
        qCWarning(calendarViewLog) << "MonthView: shifting the dates leaves the calendar";
        return;
    }
    Chronex::DateList dates;
    dates.reserve(int(newStart.daysTo(newEnd)) + 1);
    for (QDate d = newStart; d <= newEnd; d = d.addDays(1)) {
        dates.append(d);
    }
    Q_EMIT q->datesSelected(dates);
}

// --- the view ------------------------------------------------------------------

MonthView::MonthView(NavButtonsVisibility visibility, QWidget *parent)
    : EventView(parent)
    , d(std::make_unique<MonthViewPrivate>(this))
{
    d->scene = new MonthScene(this);
    d->view = new MonthGraphicsView(this);
    d->view->setScene(d->scene);

    auto *topLayout = new QHBoxLayout(this);
    topLayout->addWidget(d->view);
    topLayout->setContentsMargins(0, 0, 0, 0);

    // The full view button exists only in this branch, which is why the methods that use it check
    // the pointer first.
    if (visibility == NavButtonsVisible) {
        auto *rightLayout = new QVBoxLayout();
        rightLayout->setSpacing(0);
        rightLayout->setContentsMargins(0, 0, 0, 0);
        rightLayout->addStretch(1);

        const auto addButton = [this, rightLayout](const char *icon, const QString &toolTip, const QString &whatsThis) {
            auto *button = new QToolButton(this);
            button->setIcon(QIcon::fromTheme(QLatin1String(icon)));
            button->setAutoRaise(true);
            button->setToolTip(toolTip);
            button->setWhatsThis(whatsThis);
            rightLayout->addWidget(button);
            return button;
        };

        d->fullView = addButton("view-fullscreen",
                                preferences()->fullViewMonth()
                                    ? tali18ndc("liborvane6", "@info:tooltip", "Display calendar in a normal size")
                                    : tali18ndc("liborvane6", "@info:tooltip", "Display calendar in a full window"),
                                tali18ndc("liborvane6", "@info:whatsthis",
                                          "Click this button and the month view will be enlarged to fill the "
                                          "maximum available window space / or shrunk back to its normal size."));
        d->fullView->setCheckable(true);
        d->fullView->setChecked(preferences()->fullViewMonth());
        connect(d->fullView, &QToolButton::clicked, this, &MonthView::changeFullView);

        QToolButton *button =
            addButton("arrow-up-double", tali18ndc("liborvane6", "@info:tooltip", "Go back one month"),
                      tali18ndc("liborvane6", "@info:whatsthis",
                                "Click this button and the view will be scrolled back in time by 1 month."));
        connect(button, &QToolButton::clicked, this, &MonthView::moveBackMonth);
        button = addButton("arrow-up", tali18ndc("liborvane6", "@info:tooltip", "Go back one week"),
                           tali18ndc("liborvane6", "@info:whatsthis",
                                     "Click this button and the view will be scrolled back in time by 1 week."));
        connect(button, &QToolButton::clicked, this, &MonthView::moveBackWeek);
        button = addButton("arrow-down", tali18ndc("liborvane6", "@info:tooltip", "Go forward one week"),
                           tali18ndc("liborvane6", "@info:whatsthis",
                                     "Click this button and the view will be scrolled forward in time by 1 week."));
        connect(button, &QToolButton::clicked, this, &MonthView::moveFwdWeek);
        button = addButton("arrow-down-double", tali18ndc("liborvane6", "@info:tooltip", "Go forward one month"),
                           tali18ndc("liborvane6", "@info:whatsthis",
                                     "Click this button and the view will be scrolled forward in time by 1 month."));
        connect(button, &QToolButton::clicked, this, &MonthView::moveFwdMonth);

        topLayout->addLayout(rightLayout);
    } else {
        d->view->setFrameStyle(QFrame::NoFrame);
    }

    connect(d->scene, &MonthScene::showIncidencePopupSignal, this, &MonthView::showIncidencePopupSignal);
    connect(d->scene, &MonthScene::incidenceSelected, this, &EventView::incidenceSelected);
    // The signal has two overloads, one without arguments and one with a date. Each is connected
    // by itself, and qOverload picks the one that is meant.
    connect(d->scene, qOverload<>(&MonthScene::newEventSignal), this, qOverload<>(&EventView::newEventSignal));
    connect(d->scene, qOverload<const QDate &>(&MonthScene::newEventSignal), this,
            qOverload<const QDate &>(&EventView::newEventSignal));
    connect(d->scene, &MonthScene::showNewEventPopupSignal, this, &MonthView::showNewEventPopupSignal);
    connect(&d->reloadTimer, &QTimer::timeout, this, &MonthView::reloadIncidences);

    // Besides starting the timer this notes a configuration change, which lets the first timeout
    // get past the check for changes in reloadIncidences. It uses the scene, so the scene has to
    // exist by now.
    updateConfig();
    d->reloadTimer.start(MonthViewPrivate::ReloadDelayMs);
}

MonthView::~MonthView()
{
    // The calendars hold the private object as their observer through a plain pointer. It is
    // destroyed right after this body, so they have to let go of it here.
    for (const Aurex::CollectionCalendar::Ptr &calendar : calendars()) {
        calendar->unregisterObserver(d.get());
    }
    d->reloadTimer.stop();
    // The items ask the view for their geometry while they leave the
    // scene: they go while the view is still whole.
    delete d->scene;
    // Deleting the scene has already taken it off the view's list of children, so QObject does not
    // delete it a second time. The pointer is cleared because the private object outlives the
    // scene for a moment.
    d->scene = nullptr;
}

MonthScene *MonthView::scene() const
{
    return d->scene;
}

QWidget *MonthView::graphicsView() const
{
    return d->view;
}

int MonthView::currentDateCount() const
{
    return int(actualStartDateTime().date().daysTo(actualEndDateTime().date()));
}

// Holds one item at most. A selected holiday gives an empty list, since it is not an incidence
// item, and so does an incidence whose stored item is not valid.
Aurex::Item::List MonthView::selectedIncidences() const
{
    Aurex::Item::List selected;
    if (auto *item = qobject_cast<IncidenceMonthItem *>(d->scene->selectedItem())) {
        const Aurex::Item stored = item->aurexItem();
        if (stored.isValid()) {
            selected.append(stored);
        }
    }
    return selected;
}

Chronex::DateList MonthView::selectedIncidenceDates() const
{
    Chronex::DateList dates;
    // A selected item takes precedence over a selected cell. If that item is a holiday the list
    // stays empty, even when a cell is selected too.
    if (MonthItem *item = d->scene->selectedItem()) {
        auto *incidenceItem = qobject_cast<IncidenceMonthItem *>(item);
        if (incidenceItem && incidenceItem->realStartDate().isValid()) {
            dates.append(incidenceItem->realStartDate());
        }
    } else if (d->scene->selectedCell()) {
        dates.append(d->scene->selectedCellDate());
    }
    return dates;
}

// The start of the selected day, or an invalid time when the selected date has no cell.
// selectionEnd returns the same moment, so a selected cell counts as a point and not as a whole
// day.
QDateTime MonthView::selectionStart() const
{
    if (d->scene->selectedCell()) {
        return d->scene->selectedCellDate().startOfDay();
    }
    return QDateTime();
}

QDateTime MonthView::selectionEnd() const
{
    return selectionStart();
}

// Completes the times for a new event. A valid start from the caller is kept and only the end may
// be filled in; otherwise the selected cell gives the day. Returns false, with both times
// untouched, when there is neither.
bool MonthView::eventDurationHint(QDateTime &startDt, QDateTime &endDt, bool &) const
{
    Brisco::TalCalPrefs *calPrefs = Brisco::TalCalPrefs::instance();
    const QTime duration = calPrefs->defaultDuration();
    // Seconds in the setting are dropped, and an invalid setting counts as no length: 1:30 gives
    // 5400, an invalid time gives 0.
    const int durationSecs = duration.isValid() ? duration.hour() * 3600 + duration.minute() * 60 : 0;
    if (startDt.isValid()) {
        if (endDt.isValid()) {
            if (startDt >= endDt) {
                endDt.setTime(startDt.time().addSecs(durationSecs));
            }
        } else {
            endDt.setDate(startDt.date());
            endDt.setTime(startDt.time().addSecs(durationSecs));
        }
        return true;
    }
    if (!d->scene->selectedCell()) {
        return false;
    }
    const QDate date = d->scene->selectedCellDate();
    startDt.setDate(date);
    QTime t = calPrefs->startTime();
    if (date == TalClock::today()) {
        const QTime now = TalClock::now().time();
        // For today, a default start that has already passed is replaced by a time still to come.
        // From 23:45 on there is no later quarter hour in the day, so a valid default is then kept
        // although it has passed.
        if (!t.isValid() || (t < now && now < QTime(23, 45))) {
            // The next quarter hour from now.
            const int secs = now.msecsSinceStartOfDay() / 1000 + (now.msec() > 0 ? 1 : 0);
            const int quarter = 15 * 60;
            // Rounds up to a multiple of 900 seconds. At 10:07:30, secs is 36450 and rounded is
            // 36900, which is 10:15. Exactly 10:15 stays as it is, while one millisecond later
            // counts as a further second and gives 10:30.
            const int rounded = (secs + quarter - 1) / quarter * quarter;
            // After 23:45 rounding reaches 24:00, which QTime cannot hold, so 23:45 is used. This
            // happens only when the default start is invalid, since the condition above excludes
            // that hour for a valid one.
            t = rounded >= 24 * 3600 ? QTime(23, 45) : QTime(0, 0).addSecs(rounded);
        }
    }
    startDt.setTime(t.isValid() ? t : QTime(0, 0));
    endDt.setDate(date);
    endDt.setTime(startDt.time().addSecs(durationSecs));
    return true;
}

void MonthView::addCalendar(const Aurex::CollectionCalendar::Ptr &calendar)
{
    // A null calendar or one without a valid collection is ignored, here and in removeCalendar, so
    // it is neither observed nor the cause of a rebuild.
    if (!calendar || !calendar->collection().isValid()) {
        return;
    }
    EventView::addCalendar(calendar);
    calendar->registerObserver(d.get());
    setChanges(changes() | ResourcesChangedFlag);
    d->restartReload();
}

void MonthView::removeCalendar(const Aurex::CollectionCalendar::Ptr &calendar)
{
    if (!calendar || !calendar->collection().isValid()) {
        return;
    }
    EventView::removeCalendar(calendar);
    // The destructor unregisters only from the calendars still in the list, so one that leaves it
    // has to be unregistered here.
    calendar->unregisterObserver(d.get());
    setChanges(changes() | ResourcesChangedFlag);
    d->restartReload();
}

void MonthView::setDateRange(const QDateTime &start, const QDateTime &end, const QDate &preferredMonth)
{
    EventView::setDateRange(start, end, preferredMonth);
    setChanges(changes() | DatesChangedFlag);
    d->restartReload();
}

// The dates passed in are not used: a rebuild reads the range that setDateRange stored. This only
// requests that rebuild.
void MonthView::showDates(const QDate &, const QDate &, const QDate &)
{
    setChanges(changes() | DatesChangedFlag);
    d->startReloadIfIdle();
}

QPair<QDateTime, QDateTime> MonthView::actualDateRange(const QDateTime &start, const QDateTime &,
                                                       const QDate &preferredMonth) const
{
    // The setting counts from 0 (Monday) to 6 (Sunday); a value outside
    // that starts the week on Monday.
    int weekStart = preferences()->firstDayOfWeek();
    if (weekStart < 0 || weekStart > 6) {
        weekStart = 0;
    }
    // Adding one gives Qt's numbering of weekdays, from 1 for Monday to 7 for Sunday: a setting of
    // 6 becomes 7, and an invalid one, set to 0 above, becomes 1.
    return monthShownRange(start, preferredMonth, weekStart + 1);
}

QDate MonthView::averageDate() const
{
    const QDate first = actualStartDateTime().date();
    const QDate last = actualEndDateTime().date();
    if (!first.isValid() || !last.isValid()) {
        return QDate();
    }
    // The middle of the grid lies in the month it is about, while its first day often belongs to
    // the month before. A grid from 29 April to 9 June spans 41 days, 41 / 2 is 20, and the result
    // is 19 May.
    return first.addDays(first.daysTo(last) / 2);
}

int MonthView::currentMonth() const
{
    return averageDate().month();
}

bool MonthView::isBusyDay(const QDate &date) const
{
    // The table is filled only while the setting for colouring busy days is on, so with it off no
    // day is busy. value() gives an empty list for an unknown date and adds no entry.
    return !d->busyDays.value(date).isEmpty();
}

bool MonthView::isHoliday(const QDate &date) const
{
    return d->holidayDates.contains(date);
}

Merrow::Holiday::List MonthView::holidays(const QDate &startDate, const QDate &endDate,
                                          const QStringList &categories) const
{
    Merrow::Holiday::List collected;
    if (!startDate.isValid() || !endDate.isValid() || endDate < startDate) {
        return collected;
    }
    for (const QString &code : Brisco::TalCalPrefs::instance()->holidayRegions()) {
        Merrow::HolidayRegion region(code);
        if (!region.isValid()) {
            continue;
        }
        region.setCategories(categories);
        collected += region.rawHolidaysWithAstroSeasons(startDate, endDate);
    }
    // One per name and day: the same holiday of two regions once, a
    // holiday that falls twice in the range on both its days.
    Merrow::Holiday::List result;
    QSet<QPair<QString, QDate>> seen;
    for (const Merrow::Holiday &holiday : std::as_const(collected)) {
        // The first holiday of each pair of name and day is kept, so where regions overlap, the
        // one listed earlier in the settings supplies the entry.
        if (!seen.contains({holiday.name(), holiday.observedStartDate()})) {
            seen.insert({holiday.name(), holiday.observedStartDate()});
            result.append(holiday);
        }
    }
    return result;
}

bool MonthView::usesFullWindow()
{
    return preferences()->fullViewMonth();
}

void MonthView::showFullWindowButton(bool show)
{
    if (!d->fullView) {
        return;
    }
    d->fullView->setVisible(show);
    preferences()->setFullViewMonth(show);
    preferences()->writeConfig();
}

void MonthView::changeFullView()
{
    if (!d->fullView) {
        return;
    }
    // A checkable button has already changed its state when clicked is emitted, so this reads the
    // new state. Icon and tool tip then describe what the next click will do.
    const bool checked = d->fullView->isChecked();
    if (checked) {
        d->fullView->setIcon(QIcon::fromTheme(QStringLiteral("view-restore")));
        d->fullView->setToolTip(tali18ndc("liborvane6", "@info:tooltip", "Display calendar in a normal size"));
    } else {
        d->fullView->setIcon(QIcon::fromTheme(QStringLiteral("view-fullscreen")));
        d->fullView->setToolTip(tali18ndc("liborvane6", "@info:tooltip", "Display calendar in a full window"));
    }
    preferences()->setFullViewMonth(checked);
    preferences()->writeConfig();
    Q_EMIT fullViewChanged(checked);
}

void MonthView::enableMonthYearHeader(bool enable)
{
    d->showMonthYearHeader = enable;
}

bool MonthView::hasEnabledMonthYearHeader() const
{
    return d->showMonthYearHeader;
}

void MonthView::moveBackMonth()
{
    d->shiftRange(0, -1);
}

void MonthView::moveBackWeek()
{
    d->shiftRange(-1, 0);
}

void MonthView::moveFwdWeek()
{
    d->shiftRange(1, 0);
}

void MonthView::moveFwdMonth()
{
    d->shiftRange(0, 1);
}

void MonthView::wheelEvent(QWheelEvent *event)
{
    // One event moves by one week, however large its delta. A purely horizontal turn moves
    // nothing, yet the event is accepted all the same and does not go on to the parent widget.
    if (event->angleDelta().y() > 0) {
        d->shiftRange(-1, 0);
    } else if (event->angleDelta().y() < 0) {
        d->shiftRange(1, 0);
    }
    event->accept();
}

void MonthView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_PageUp) {
        d->shiftRange(0, -1);
        event->accept();
    } else if (event->key() == Qt::Key_PageDown) {
        d->shiftRange(0, 1);
        event->accept();
    } else {
        // The result decides whether the key counts as handled; a key that is not accepted is
        // passed on to the parent widget.
        event->setAccepted(processKeyEvent(event));
    }
}

void MonthView::keyReleaseEvent(QKeyEvent *event)
{
    event->setAccepted(processKeyEvent(event));
}

void MonthView::updateConfig()
{
    d->scene->update();
    setChanges(changes() | ConfigChangedFlag);
    d->restartReload();
}

void MonthView::updateView()
{
    d->view->update();
    d->scene->update();
}

void MonthView::clearSelection()
{
    // The saved id and date have to go too, or the next rebuild would find the item by them and
    // select it again.
    d->selectedItemId = -1;
    d->selectedItemDate = QDate();
    for (MonthItem *item : d->scene->items()) {
        item->setSelected(false);
    }
    d->scene->setSelectedCellDate(QDate());
    if (d->scene->selectedItem()) {
        d->scene->selectItem(nullptr);
    }
    d->scene->update();
}

void MonthView::showIncidences(const Aurex::Item::List &, const QDate &)
{
}

void MonthView::changeIncidenceDisplay(const Aurex::Item &, int)
{
    setChanges(changes() | IncidencesEditedFlag);
    d->restartReload();
}

void MonthView::calendarReset()
{
    qCDebug(calendarViewLog) << "MonthView: calendar reset";
    setChanges(changes() | ResourcesChangedFlag);
    d->startReloadIfIdle();
}

void MonthView::reloadIncidences()
{
    // The timer may fire with nothing noted as changed; the present grid is then kept.
    if (changes() == 0) {
        return;
    }
    // This has to happen before clearAll, which deletes the items. Only the id and date can
    // outlast them, and addCalendarOccurrences looks for the new item by these.
    if (auto *selected = qobject_cast<IncidenceMonthItem *>(d->scene->selectedItem())) {
        d->selectedItemId = selected->aurexItem().id();
        d->selectedItemDate = selected->realStartDate();
        if (!d->selectedItemDate.isValid()) {
            // A selection without a date cannot be found again; it must not
            // keep the grid from showing what is stored.
            qCWarning(calendarViewLog) << "MonthView: dropping a selected item without a start date";
            d->selectedItemId = -1;
        }
    }

    d->scene->clearAll();
    d->busyDays.clear();

    const QDateTime first = actualStartDateTime();
    const QDateTime last = actualEndDateTime();
    const QDate firstDate = first.date();
    const QDate lastDate = last.date();
    // The grid holds at most 42 cells, with ids 0 to 41, so the last day may be at most 41 days
    // after the first. Otherwise the scene stays empty, and the holiday dates are cleared as well
    // so that isHoliday does not answer for the previous grid.
    if (!firstDate.isValid() || !lastDate.isValid() || lastDate < firstDate || firstDate.daysTo(lastDate) > 41) {
        qCDebug(calendarViewLog) << "MonthView: no valid dates to show";
        d->holidayDates.clear();
        d->scene->setInitialized(true);
        updateView();
        return;
    }

    int id = 0;
    for (QDate date = firstDate; date <= lastDate; date = date.addDays(1)) {
        d->scene->addCell(new MonthCell(id++, date, d->scene));
    }

    IncidenceMonthItem *reselect = nullptr;
    QList<MonthItemKey> keyed;
    for (const Aurex::CollectionCalendar::Ptr &calendar : calendars()) {
        IncidenceMonthItem *found = d->addCalendarOccurrences(calendar, first, last, &keyed);
        // The first calendar with a match supplies the selection; matches in later calendars do
        // not replace it.
        if (!reselect) {
            reselect = found;
        }
    }
    if (reselect) {
        d->scene->selectItem(reselect);
    }

    d->addHolidays(firstDate, lastDate, &keyed);

    // The order is computed once per item, not at every comparison: the
    // items' own tie-break (holidays first, then by time of day and uid)
    // is read into the key for the two kinds the view makes, so a crowded
    // grid's many ties compare keys instead of calling into scattered items.
    const QList<MonthItem *> items = d->scene->items();
    // The keys are collected while the items are made. Should their number differ from the scene's
    // list, they are made anew from it, because setItemOrder expects exactly the items the scene
    // holds.
    if (keyed.size() != items.size()) {
        keyed.clear();
        keyed.reserve(items.size());
        for (MonthItem *item : items) {
            keyed.append(MonthItemKey::of(item));
        }
    }
    using Kind = MonthItemKey::Kind;
    // The same order as MonthItem::greaterThanFallback for the view's own
    // kinds; any other kind of item asks the items.
    const auto fallback = [](const MonthItemKey &a, const MonthItemKey &b) {
        if (a.kind == Kind::Other || b.kind == Kind::Other) {
            return a.item->greaterThanFallback(b.item);
        }
        if (a.kind == Kind::Incidence && b.kind == Kind::Incidence) {
            if (a.time == b.time) {
                return a.uid < b.uid;
            }
            return a.time < b.time;
        }
        // At least one of the two is a holiday here. The answer is true only for a holiday before
        // an incidence; two holidays give false both ways and so count as equal, as a strict order
        // requires.
        return b.kind != Kind::Holiday;
    };
    // Items without a start never go before another; kept apart, the rest
    // has a strict order to sort by.
    const auto undated =
        std::stable_partition(keyed.begin(), keyed.end(), [](const MonthItemKey &k) { return k.start.isValid(); });
    // Longer items come first, then those that start later, then all-day ones. A three-day item
    // precedes a one-day item, and of two one-day items on the 5th and 6th, the one on the 6th
    // comes first. Rows are given out in this order, so long items get theirs before short ones.
    std::sort(keyed.begin(), undated, [&fallback](const MonthItemKey &a, const MonthItemKey &b) {
        if (a.span != b.span) {
            return a.span > b.span;
        }
        if (a.start != b.start) {
            return a.start > b.start;
        }
        if (a.allDay != b.allDay) {
            return a.allDay;
        }
        return fallback(a, b);
    });
    QList<MonthItem *> sorted;
    sorted.reserve(keyed.size());
    for (const MonthItemKey &k : std::as_const(keyed)) {
        sorted.append(k.item);
    }
    d->scene->setItemOrder(sorted);

    for (const MonthItemKey &k : std::as_const(keyed)) {
        // Only the days inside the grid have cells, so an item that began two days before the
        // first cell and ends on the third is entered in the first three. An invalid end compares
        // below each valid date, so such an item is entered nowhere.
        const QDate from = std::max(k.start, firstDate);
        const QDate to = std::min(k.end, lastDate);
        for (QDate date = from; date.isValid() && date <= to; date = date.addDays(1)) {
            if (MonthCell *cell = d->scene->cell(date)) {
                cell->addItem(k.item);
            }
        }
    }
    // Rows first (a row depends on the items placed before, not on their
    // segments), so that each item's segments can be made and placed in
    // one go while the item is at hand.
    for (MonthItem *item : std::as_const(sorted)) {
        item->updatePosition();
    }
    // A rebuild with fewer rows must not leave the grid scrolled past them.
    d->scene->setRowScrollOffset(d->scene->rowScrollOffset());
    // This runs as a second pass because by now each item has its row and the scroll offset has
    // been brought within the new limit.
    for (MonthItem *item : std::as_const(sorted)) {
        item->updateMonthGraphicsItems();
        item->updateGeometry();
    }
    d->scene->setInitialized(true);
    updateView();
}

} // namespace Orvane
