/*
 * Shows one occurrence of an event, to-do or journal in the month grid and writes moves and
 * resizes back. The constructor works out the occurrence's distance from the series start and from
 * it the dates the item covers. Two pointers matter throughout: mIncidence is what is displayed
 * and may be an altered copy, while mStoredIncidence is used for look-ups and writes. Text, icons
 * and colours are computed on first use and kept. A finished drag becomes day offsets, which
 * applyDayOffsets checks, asks about for a series, and hands to the changer.
 */
#include "incidencemonthitem.h"

#include "monthitemrules.h"
#include "monthscene.h"
#include "monthview.h"

#include "briscodnd.h"
#include "briscoutils.h"
#include "calendarcolors.h"
#include "calendarutils.h"
#include "event.h"
#include "incidencechanger.h"
#include "incidenceformatter.h"
#include "orvane_debug.h"
#include "prefs.h"
#include "recurrence.h"
#include "tagcache.h"
#include "talcalprefs.h"
#include "talclock.h"
#include "tali18n.h"
#include "talmessagebox.h"
#include "talmodal.h"
#include "todo.h"
#include "viewhelpers.h"

#include <QDrag>
#include <QLocale>
#include <QPointer>

namespace Orvane {

namespace {

// Literal names: no allocation per call, and each shown occurrence asks
// twice.
bool isYes(const Chronex::Incidence::Ptr &incidence, const QByteArray &key)
{
    return incidence->customProperty(QByteArrayLiteral("ZADR"), key) == QLatin1String("YES");
}

QString shortTime(const QDateTime &dt)
{
    return QLocale().toString(dt.toLocalTime().time(), QLocale::ShortFormat);
}

// The local date a timed item ends on: an end at exactly midnight belongs
// to the day before. Only an end in the first hours of its day can have
// its last millisecond on the day before (where a zone's clocks change at
// midnight), so only those are worked out a millisecond back: each local
// time converted costs a look at the zone file's status where TZ is unset.
QDate endDay(bool allDay, const QDateTime &start, const QDateTime &end)
{
    const QDateTime local = end.toLocalTime();
    // An event from 22:00 on 4 May to 00:00 on 5 May is taken a millisecond back, to 23:59:59.999,
    // and so ends on 4 May. An end at 10:00 keeps its date without the second conversion. An end
    // that is not after its start also keeps its date, or a zero-length entry at midnight would
    // end the day before it starts.
    if (allDay || local.time() >= QTime(3, 0) || !(end > start)) {
        return local.date();
    }
    return end.addMSecs(-1).toLocalTime().date();
}

} // namespace

// recurStartDate is the day this occurrence stands on, which for a single entry is its own day.
// recurrenceId may be invalid; for a series it is then derived below. A null incidence leaves the
// dates unset, and the other methods allow for that.
IncidenceMonthItem::IncidenceMonthItem(MonthScene *monthScene, const Aurex::CollectionCalendar::Ptr &calendar,
                                       const Aurex::Item &item, const Chronex::Incidence::Ptr &incidence,
                                       const QDate &recurStartDate, const QDateTime &recurrenceId)
    : MonthItem(monthScene)
    , mCalendar(calendar)
    , mIncidence(incidence)
    , mStoredIncidence(incidence)
    , mAurexItemId(item.id())
    , mRecurrenceId(recurrenceId)
{
    mIsEvent = Brisco::hasEvent(item);
    mIsJournal = Brisco::hasJournal(item);
    mIsTodo = Brisco::hasTodo(item);

    if (mIncidence) {
        const bool birthday = isYes(mIncidence, QByteArrayLiteral("BIRTHDAY"));
        if (birthday || isYes(mIncidence, QByteArrayLiteral("ANNIVERSARY"))) {
            // The age is counted up to the day of this occurrence, not up to today, so the same
            // birthday shows a different age in each year of the grid.
            const int years = yearsBetween(mIncidence->dtStart().date(), recurStartDate);
            // Without a full year the shown and the stored incidence remain one and the same
            // object.
            if (years > 0) {
                // The age is for showing only: the copy never reaches the
                // store, every write starts from the stored incidence.
                mIncidence = mIncidence->clone();
                mIncidence->setReadOnly(false);
                if (birthday) {
                    mIncidence->setDescription(
                        tali18ndcp("liborvane6", "@info/plain a person's age", "1 year old", "%1 years old", years));
                } else {
                    mIncidence->setDescription(tali18ndcp("liborvane6", "@info/plain number of years of marriage",
                                                          "1 year", "%1 years", years));
                }
                mIncidence->setReadOnly(true);
            }
        }

        // The item stands on the day the occurrence iterator placed it.
        const QDate start = mIncidence->dateTime(Chronex::Incidence::RoleRecurrenceStart).toLocalTime().date();
        // The stored dates belong to the first occurrence, so later ones are reached by whole
        // days: a series begun on 1 March has an offset of 14 for its occurrence on 15 March.
        mRecurDayOffset = MonthItemRules::dayOffset(start, recurStartDate);
        // Moving the start by whole days keeps the series' clock time. An entry that does not
        // recur keeps an invalid id.
        if (!mRecurrenceId.isValid() && mIncidence->recurs()) {
            mRecurrenceId = mIncidence->dtStart().addDays(mRecurDayOffset);
        }

        const QDateTime displayStart = mIncidence->dateTime(Chronex::Incidence::RoleDisplayStart);
        const QDateTime displayEnd = mIncidence->dateTime(Chronex::Incidence::RoleDisplayEnd);
        if (displayStart.isValid()) {
            mRealStart = displayStart.toLocalTime().date().addDays(mRecurDayOffset);
        }
        if (displayEnd.isValid()) {
            // The end day is settled on the stored times first and moved afterwards, so each
            // occurrence covers the same number of days.
            mRealEnd = endDay(mIncidence->allDay(), displayStart, displayEnd).addDays(mRecurDayOffset);
        }
        // An end before the start is shown as a day at the start.
        if (mRealStart.isValid() && (!mRealEnd.isValid() || mRealEnd < mRealStart)) {
            mRealEnd = mRealStart;
        }
        mStartTime = mIncidence->dtStart().time();
    }

    // The scene hands every selection to its items itself (selectItem)
    // rather than through a connection per item: a grid of a thousand
    // items would otherwise make, and at each rebuild unlink, a thousand
    // connections scattered over the heap.
}

IncidenceMonthItem::~IncidenceMonthItem() = default;

// May return the copy with the age in its description, so code that looks up or writes an entry
// needs storedIncidence() instead.
Chronex::Incidence::Ptr IncidenceMonthItem::incidence() const
{
    return mIncidence;
}

Chronex::Incidence::Ptr IncidenceMonthItem::storedIncidence() const
{
    return mStoredIncidence;
}

Aurex::CollectionCalendar::Ptr IncidenceMonthItem::calendar() const
{
    return mCalendar;
}

// The item is looked up at each call, as only its id is kept here. The look-up has to use the
// stored incidence, because the shown one may be a copy made in the constructor.
Aurex::Item IncidenceMonthItem::aurexItem() const
{
    if (!mStoredIncidence || !mCalendar) {
        return Aurex::Item();
    }
    return mCalendar->item(mStoredIncidence);
}

Aurex::Item::Id IncidenceMonthItem::aurexItemId() const
{
    return mAurexItemId;
}

QDateTime IncidenceMonthItem::recurrenceId() const
{
    return mRecurrenceId;
}

// Null without a scene, a view or a changer in the view, so callers must test the result before
// writing.
Aurex::IncidenceChanger *IncidenceMonthItem::changer() const
{
    MonthView *view = monthScene() ? monthScene()->monthView() : nullptr;
    return view ? view->changer() : nullptr;
}

void IncidenceMonthItem::updateSelection(const Aurex::Item &incidence, QDate)
{
    // The date plays no part, so all occurrences of a selected series are highlighted together.
    setSelected(aurexItem() == incidence);
}

QDate IncidenceMonthItem::realStartDate() const
{
    return mRealStart;
}

QDate IncidenceMonthItem::realEndDate() const
{
    return mRealEnd;
}

bool IncidenceMonthItem::allDay() const
{
    return mIncidence && mIncidence->allDay();
}

bool IncidenceMonthItem::isMoveable() const
{
    // The calendar's right to change items decides for both moving and resizing; an item without a
    // calendar is fixed.
    return mCalendar && mCalendar->hasRight(Aurex::Collection::CanChangeItem);
}

bool IncidenceMonthItem::isResizable() const
{
    return isMoveable();
}

QTime IncidenceMonthItem::startTime() const
{
    return mStartTime;
}

// All-day items rank above timed ones, then the earlier start wins: 09:00 is "greater" than 10:00.
// The smaller uid settles equal times, so that different entries keep a steady order. Two
// occurrences of one series with the same start time count as equal.
bool IncidenceMonthItem::greaterThanFallback(const MonthItem *other) const
{
    const auto *o = qobject_cast<const IncidenceMonthItem *>(other);
    if (!o) {
        return MonthItem::greaterThanFallback(other);
    }
    if (allDay() != o->allDay()) {
        return allDay();
    }
    if (mStartTime == o->mStartTime) {
        const QString uid = mIncidence ? mIncidence->uid() : QString();
        const QString otherUid = o->mIncidence ? o->mIncidence->uid() : QString();
        return uid < otherUid;
    }
    return mStartTime < o->mStartTime;
}

// The label is built once and kept in mText. A missing incidence returns before that and leaves
// the cache unset.
QString IncidenceMonthItem::text() const
{
    if (mText) {
        return *mText;
    }
    if (!mIncidence) {
        return QString();
    }
    MonthView *view = monthScene() ? monthScene()->monthView() : nullptr;
    const QString summary = mIncidence->summary();
    const bool showEnd = view && view->preferences()->showEndTimeInMonthView();
    // Asking for end times switches the start times on as well, since an end alone would be read
    // as a start.
    const bool times = view && (view->preferences()->showTimeInMonthView() || showEnd);
    QString startText;
    QString endText;
    if (times && !mIncidence->allDay() && !mIsJournal) {
        if (mIsTodo) {
            // A to-do is labelled with its due time in the place of a start and gets no end text.
            if (const auto todo = mIncidence.dynamicCast<Chronex::Todo>()) {
                startText = shortTime(todo->dtDue(false));
            }
        } else {
            QDateTime start = mIncidence->dtStart();
            // The search begins one second before the expected time so that the occurrence itself
            // can be the answer: for one at 09:00:00 it starts from 08:59:59. If there is none,
            // the start text stays empty.
            if (mIncidence->recurs()) {
                // The occurrence's own time: a later occurrence of a series
                // may start at another time than the first.
                start = mRecurrenceId.isValid()
                    ? mIncidence->recurrence()->getNextDateTime(mRecurrenceId.addSecs(-1))
                    : mIncidence->recurrence()->getNextDateTime(start.addDays(mRecurDayOffset).addSecs(-1));
            }
            if (start.isValid()) {
                startText = shortTime(start);
            }
            if (showEnd) {
                // An event over several days gets no end time, because it would belong to another
                // day than the start beside it.
                if (const auto event = mIncidence.dynamicCast<Chronex::Event>(); event && !event->isMultiDay()) {
                    endText = shortTime(event->dtEnd());
                }
            }
        }
    }
    mText = MonthItemRules::itemText(summary, startText, endText);
    return *mText;
}

QString IncidenceMonthItem::toolTipText(const QDate &date) const
{
    const Aurex::Item item = aurexItem();
    const QString name =
        Aurex::CalendarUtils::displayName(mCalendar ? mCalendar->model() : nullptr, item.parentCollection());
    // Takes the shown incidence rather than the stored one, so that the age of a birthday appears
    // in the tip.
    return Ferrin::IncidenceFormatter::toolTipStr(name, mIncidence, date, true);
}

QColor IncidenceMonthItem::resourceColor() const
{
    MonthView *view = monthScene() ? monthScene()->monthView() : nullptr;
    if (!view || !mCalendar) {
        return QColor();
    }
    // The qualifier is needed: the plain name would find this member function instead of the free
    // one.
    return Orvane::resourceColor(mCalendar->collection(), view->preferences());
}

// Only the first tag is asked for a colour; a second one is not tried when the first has none. In
// the category-only mode the colour for unset categories follows, and in the other modes the
// calendar's own colour.
QColor IncidenceMonthItem::catColor() const
{
    if (mIncidence) {
        const QStringList categories = mIncidence->categories();
        if (!categories.isEmpty()) {
            const QColor tagColor = Aurex::TagCache::instance()->tagColor(categories.first());
            if (tagColor.isValid()) {
                return tagColor;
            }
        }
    }
    MonthView *view = monthScene() ? monthScene()->monthView() : nullptr;
    if (view && view->preferences()->monthViewColors() == MonthItemRules::CategoryOnly) {
        return Brisco::TalCalPrefs::instance()->unsetCategoryColor();
    }
    return resourceColor();
}

// For a to-do the overdue and due-today colours come before the colour mode, unless the
// preferences give to-dos their category colours. A to-do with neither state falls through to the
// mode's fill, as events and journals do.
QColor IncidenceMonthItem::computeBgColor() const
{
    MonthView *view = monthScene() ? monthScene()->monthView() : nullptr;
    if (!view) {
        return QColor();
    }
    const QSharedPointer<Prefs> prefs = view->preferences();
    if (!prefs->todosUseCategoryColors() && mIsTodo) {
        if (const auto todo = mIncidence.dynamicCast<Chronex::Todo>()) {
            const QDate rec = todo->dtRecurrence().toLocalTime().date();
            switch (
                MonthItemRules::todoTint(startDate(), rec, TalClock::today(), todo->isOverdue(), todo->isCompleted())) {
            case MonthItemRules::TodoTint::Overdue:
                return prefs->todoOverdueColor();
            case MonthItemRules::TodoTint::DueToday:
                return prefs->todoDueTodayColor();
            case MonthItemRules::TodoTint::None:
                break;
            }
        }
    }
    return MonthItemRules::modeColors(prefs->monthViewColors(), resourceColor(), catColor()).fill;
}

QColor IncidenceMonthItem::bgColor() const
{
    // While moving, the day under the pointer decides a to-do's tint.
    if (isMoving() || isResizing()) {
        return computeBgColor();
    }
    if (!mBgColor) {
        // The value is kept only while the item is at rest. A drag neither reads nor overwrites
        // it, so a cancelled move shows the former colour again.
        mBgColor = computeBgColor();
    }
    return *mBgColor;
}

QColor IncidenceMonthItem::frameColor() const
{
    if (!mFrameBase) {
        MonthView *view = monthScene() ? monthScene()->monthView() : nullptr;
        const int mode = view ? view->preferences()->monthViewColors() : MonthItemRules::ResourceOnly;
        mFrameBase = MonthItemRules::modeColors(mode, resourceColor(), catColor()).frame;
    }
    // Just the base colour is cached; the selection is applied at each call, because it changes
    // during the item's life.
    return EventView::itemFrameColor(*mFrameBase, selected());
}

// The order of the list is the order of the icons: calendar, then kind, then read-only, reminder
// and recurrence. An empty result is cached too, so a missing view at the first call is
// remembered.
QList<QPixmap> IncidenceMonthItem::icons() const
{
    if (mIcons) {
        return *mIcons;
    }
    QList<QPixmap> result;
    MonthScene *scene = monthScene();
    MonthView *view = scene ? scene->monthView() : nullptr;
    if (!mIncidence || !view) {
        mIcons = result;
        return result;
    }
    const ItemIconSet &set = view->preferences()->monthViewIcons();
    QString lastIconName;
    if (set.contains(EventView::CalendarIcon)) {
        const QString name = view->iconForItem(aurexItem());
        // These two general calendar icons are left out, as they would say nothing about the item.
        // lastIconName then stays empty, so it cannot suppress the icon of the kind below.
        if (!name.isEmpty() && name != QLatin1String("office-calendar") && name != QLatin1String("view-calendar")) {
            result.append(smallThemedIcon(name));
            lastIconName = name;
        }
    }
    // Both flags end in skipping the state icons below: special for birthdays and anniversaries,
    // stop for to-dos and journals when no icons are chosen at all.
    bool special = false;
    bool stop = false;
    if (mIsEvent) {
        if (isYes(mIncidence, QByteArrayLiteral("ANNIVERSARY"))) {
            result.append(scene->anniversaryPixmap());
            special = true;
        } else {
            special = isYes(mIncidence, QByteArrayLiteral("BIRTHDAY"));
        }
    } else if (mIsTodo || mIsJournal) {
        if (set.isEmpty()) {
            stop = true;
        } else if (set.contains(mIsTodo ? EventView::TodoIcon : EventView::JournalIcon)) {
            // The icon is asked for this occurrence, not for the first of the series, since its
            // name may depend on the date.
            const QDateTime occurrence =
                mIncidence->dateTime(Chronex::Incidence::RoleRecurrenceStart).addDays(mRecurDayOffset);
            const QString name = mIncidence->iconName(occurrence);
            // A calendar that uses the same icon has already put it in the list, so it is not
            // shown twice.
            if (name != lastIconName) {
                result.append(smallThemedIcon(name));
            }
        }
    }
    if (!stop && !special) {
        if (set.contains(EventView::ReadOnlyIcon) && mCalendar
            && !mCalendar->hasRight(Aurex::Collection::CanChangeItem)) {
            result.append(scene->readonlyPixmap());
        }
        if (set.contains(EventView::ReminderIcon) && mIncidence->hasEnabledAlarms()) {
            result.append(scene->reminderPixmap());
        }
        if (set.contains(EventView::RecurringIcon) && mIncidence->recurs()) {
            result.append(scene->recurringPixmap());
        }
    }
    mIcons = result;
    return result;
}

void IncidenceMonthItem::finalizeMove(const QDate &newStartDate)
{
    const QDate start = startDate();
    if (!start.isValid()) {
        return;
    }
    // An invalid date means that the item has no new day in the grid. The call then starts a drag
    // carrying the item instead of writing anything.
    if (!newStartDate.isValid()) {
        const Aurex::Item item = aurexItem();
        if (QDrag *drag = Brisco::createDrag(item, this)) {
            TalModal::execDrag(drag, Qt::MoveAction, Qt::MoveAction);
        }
        return;
    }
    // Both ends move by the same number of days, which keeps the length: from 4 May to 7 May is 3
    // for the start and 3 for the end.
    const int offset = int(start.daysTo(newStartDate));
    applyDayOffsets(offset, offset);
}

void IncidenceMonthItem::finalizeResize(const QDate &newStartDate, const QDate &newEndDate)
{
    const QDate start = startDate();
    const QDate end = endDate();
    if (!start.isValid() || !end.isValid() || !newStartDate.isValid() || !newEndDate.isValid()) {
        return;
    }
    // The ends are measured separately. An item from 4 to 6 May stretched to 8 May gives 0 and 2,
    // so the start is left alone.
    applyDayOffsets(int(start.daysTo(newStartDate)), int(end.daysTo(newEndDate)));
}

// Expects a changer and a stored incidence, both of which applyDayOffsets has tested. The changer
// gets the stored incidence as the state before the change, so that one must not be altered.
void IncidenceMonthItem::writeModified(const Aurex::Item &item, int startOffset, int endOffset)
{
    Aurex::IncidenceChanger *incidenceChanger = changer();
    // The shown item keeps what is stored: a refused write changes nothing
    // in the grid, an accepted one comes back through the calendar.
    const Chronex::Incidence::Ptr changed = mStoredIncidence->clone();
    shiftIncidenceDates(changed, startOffset, endOffset);
    Aurex::Item changedItem = item;
    changedItem.setPayload(changed);
    if (incidenceChanger->modifyIncidence(changedItem, mStoredIncidence, nullptr) < 0) {
        qCWarning(calendarViewLog) << "MonthView: the store refused to move" << mStoredIncidence->uid() << ":"
                                   << incidenceChanger->lastErrorString();
    }
}

// Writes nothing when both offsets are 0 or the changer, the incidence or the stored item is
// missing. An entry that does not recur is written at once; for a series the user is asked which
// part to move.
void IncidenceMonthItem::applyDayOffsets(int startOffset, int endOffset)
{
    Aurex::IncidenceChanger *incidenceChanger = changer();
    if ((startOffset == 0 && endOffset == 0) || !incidenceChanger || !mStoredIncidence) {
        qCDebug(calendarViewLog) << "MonthView: nothing to write; changer" << incidenceChanger << "offsets"
                                 << startOffset << endOffset;
        return;
    }
    const Aurex::Item item = aurexItem();
    if (!item.isValid()) {
        qCWarning(calendarViewLog) << "MonthView: no stored item for" << mStoredIncidence->uid() << "- nothing written";
        return;
    }
    if (!mStoredIncidence->recurs()) {
        writeModified(item, startOffset, endOffset);
        return;
    }

    // These pointers become null when their object is destroyed. As that can happen to this item
    // during the question, no member may be touched after it until both have been tested.
    const QPointer<IncidenceMonthItem> guard(this);
    const QPointer<MonthView> view = monthScene() ? monthScene()->monthView() : nullptr;
    if (!view) {
        return;
    }
    const int answer = view->showMoveRecurDialog(mStoredIncidence, startDate());
    // The question ran an event loop in which the grid may have been
    // rebuilt from a newer stored state: this move no longer applies.
    if (!guard || !view || !view->changer()) {
        qCWarning(calendarViewLog) << "MonthView: the item was removed while the question was open; nothing written";
        return;
    }
    // Fetched again because the view may have been given another changer while the question was
    // open.
    incidenceChanger = view->changer();
    // Answers 1 and 4 split off an exception, and 4 also passes true to createException. Answer 7
    // moves the stored series as a whole, and any other answer writes nothing.
    if (answer == 1 || answer == 4) {
        const Chronex::Incidence::Ptr exception =
            Chronex::Calendar::createException(mStoredIncidence, mRecurrenceId, answer == 4);
        if (!exception) {
            TalMessageBox::error(view,
                                 tali18ndc("liborvane6", "@info",
                                           "Unable to add the exception item to the calendar. No change will be done."),
                                 tali18ndc("liborvane6", "@title:window", "Error Occurred"));
            return;
        }
        // The exception is a new entry; the series' storage mark is not its own.
        exception->removeCustomProperty("VOLATILE", "AUREX-ID");
        const Aurex::Collection collection = item.parentCollection();
        // The start and end calls must stay paired, so nothing between them may return early.
        incidenceChanger->startAtomicOperation(tali18ndc("liborvane6", "@info/plain", "Move occurrence(s)"));
        shiftIncidenceDates(exception, startOffset, endOffset);
        incidenceChanger->createIncidence(exception, collection, view);
        incidenceChanger->endAtomicOperation();
    } else if (answer == 7) {
        writeModified(item, startOffset, endOffset);
    }
}

// Changes the incidence in place, so it has to be given a clone or a new exception, not the stored
// one. The clock times stay, as only whole days are added.
void IncidenceMonthItem::shiftIncidenceDates(const Chronex::Incidence::Ptr &incidence, int startOffset,
                                             int endOffset) const
{
    if (!incidence) {
        return;
    }
    if (mIsTodo) {
        const auto todo = incidence.dynamicCast<Chronex::Todo>();
        if (!todo) {
            return;
        }
        // A to-do moves by startOffset alone. Its due date moves and its start stays, unless the
        // start would fall after the due date: due 10 May and start 9 May moved by -3 give 7 May
        // for both.
        QDateTime due = todo->dtDue(false);
        QDateTime start = todo->dtStart();
        if (due.isValid()) {
            due = due.addDays(startOffset);
            todo->setDtDue(due, false);
            if (start.isValid() && start > due) {
                todo->setDtStart(due);
            }
        } else if (start.isValid()) {
            // Without a due date the start is what places the to-do, so it moves instead.
            todo->setDtStart(start.addDays(startOffset));
        } else {
            qCWarning(calendarViewLog) << "Move what? uid:" << todo->uid() << "; summary=" << todo->summary();
        }
        return;
    }
    // Events and journals move their start, and events also their end by its own offset. Offsets
    // of 0 and 2 therefore lengthen an event by two days.
    incidence->setDtStart(incidence->dtStart().addDays(startOffset));
    if (mIsEvent) {
        if (const auto event = incidence.dynamicCast<Chronex::Event>()) {
            event->setDtEnd(event->dtEnd().addDays(endOffset));
        }
    }
}

} // namespace Orvane
