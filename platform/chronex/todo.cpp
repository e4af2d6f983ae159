/*
 * Keeps a to-do's due time, open occurrence, completion time and percentage on top of what
 * Incidence stores, and answers questions about its state from them. In a recurring to-do the
 * stored start and due time describe the first occurrence; completing one moves mDtRecurrence on,
 * and dtStart() and dtDue() derive the open occurrence from it. Completion shows in the
 * percentage, the completion time and the status, so the setters change several of these inside
 * one startUpdates() and endUpdates() pair.
 */
#include "todo.h"

#include "talclock.h"
#include "visitor.h"

namespace Chronex {

Todo::Todo() = default;
Todo::Todo(const Todo &other) = default;
Todo::~Todo() = default;

Incidence::Ptr Todo::clone() const
{
    return Incidence::Ptr(new Todo(*this));
}

bool Todo::accept(Visitor &visitor, const Incidence::Ptr &self)
{
    return visitor.visit(self.staticCast<Todo>());
}

bool Todo::assign(const Incidence &other)
{
    // Tested before the cast below; another kind of incidence leaves this to-do unchanged.
    if (other.type() != TypeTodo)
        return false;
    const auto &t = static_cast<const Todo &>(other);
    // The pair also encloses the base's assignment, so the fields of both classes change within
    // one update.
    startUpdates();
    mDtDue = t.mDtDue;
    mDtRecurrence = t.mDtRecurrence;
    mCompleted = t.mCompleted;
    mPercent = t.mPercent;
    const bool ok = Incidence::assign(other);
    endUpdates();
    return ok;
}

bool Todo::equals(const Incidence &other) const
{
    if (!Incidence::equals(other))
        return false;
    const auto &t = static_cast<const Todo &>(other);
    return mDtDue == t.mDtDue && mDtRecurrence == t.mDtRecurrence && mCompleted == t.mCompleted
        && mPercent == t.mPercent;
}

QDateTime Todo::dtStart(bool first) const
{
    const QDateTime start = Incidence::dtStart();
    if (first || !recurs() || !mDtRecurrence.isValid() || !start.isValid())
        return start;
    // Without a due time, mDtRecurrence holds the occurrence's start itself, as setCompleted()
    // stores it.
    if (!mDtDue.isValid())
        return mDtRecurrence;
    // The start keeps its distance to the due time in every occurrence.
    if (allDay())
        return start.addDays(mDtDue.date().daysTo(mDtRecurrence.date()));
    // In UTC, with a start at 09:00 and a due time at 17:00 on the 1st and mDtRecurrence at 17:00
    // on the 3rd, 172800 seconds are added and the start is 09:00 on the 3rd.
    return start.addSecs(mDtDue.secsTo(mDtRecurrence));
}

bool Todo::hasStartDate() const
{
    return Incidence::dtStart().isValid();
}

void Todo::setDtStart(const QDateTime &start)
{
    Incidence::setDtStart(start);
}

QDateTime Todo::dtDue(bool first) const
{
    if (!first && recurs() && mDtRecurrence.isValid() && mDtDue.isValid())
        return mDtRecurrence;
    return mDtDue;
}

void Todo::setDtDue(const QDateTime &due, bool first)
{
    const QDateTime d = normalized(due);
    startUpdates();
    if (!first && recurs() && mDtRecurrence.isValid() && mDtDue.isValid() && d.isValid()) {
        mDtRecurrence = d;
    } else {
        mDtDue = d;
        // mDtRecurrence is kept as a due time, so it goes when the due time is cleared.
        if (!d.isValid())
            mDtRecurrence = QDateTime();
        // Without a start the due time is the recurrence's anchor, so the recurrence has to follow
        // the change.
        if (!hasStartDate())
            updateRecurrenceStart();
    }
    updated();
    endUpdates();
}

bool Todo::hasDueDate() const
{
    return mDtDue.isValid();
}

QDateTime Todo::dtRecurrence() const
{
    if (mDtRecurrence.isValid())
        return mDtRecurrence;
    return mDtDue.isValid() ? mDtDue : Incidence::dtStart();
}

void Todo::setDtRecurrence(const QDateTime &dt)
{
    const QDateTime r = normalized(dt);
    if (mDtRecurrence == r)
        return;
    mDtRecurrence = r;
    updated();
}

bool Todo::isOverdue() const
{
    if (isCompleted())
        return false;
    // This is the open occurrence's due time, so a recurring to-do is not judged by its first
    // occurrence.
    const QDateTime due = dtDue();
    if (!due.isValid())
        return false;
    if (allDay())
        return due.date() < TalClock::today();
    return due < TalClock::now();
}

bool Todo::isCompleted() const
{
    // One of the three signs is enough, so reopening has to clear them all, as setCompleted(false)
    // does.
    return mPercent == 100 || mCompleted.isValid() || status() == StatusCompleted;
}

void Todo::setCompleted(bool completed)
{
    if (completed) {
        setCompleted(TalClock::now());
        return;
    }
    startUpdates();
    mCompleted = QDateTime();
    mPercent = 0;
    if (status() == StatusCompleted)
        setStatus(StatusNeedsAction);
    updated();
    endUpdates();
}

void Todo::setCompleted(const QDateTime &completed)
{
    startUpdates();
    if (recurs()) {
        // The recurrence is anchored at the start when there is one; step the
        // current occurrence on in those terms and express it as a due time.
        const QDateTime base = hasStartDate() ? dtStart(false) : dtRecurrence();
        // An invalid result, with no later occurrence, falls through to the real completion below.
        const QDateTime next = recurrence()->getNextDateTime(base);
        if (next.isValid()) {
            if (mDtDue.isValid()) {
                const QDateTime first = Incidence::dtStart();
                // The distance is taken from the first start because mDtDue is the first due time.
                // With a start on the 1st, a due time on the 2nd and the next start on the 8th,
                // the due time moves 7 days to the 9th.
                mDtRecurrence = hasStartDate()
                    ? (allDay() ? mDtDue.addDays(first.date().daysTo(next.date())) : mDtDue.addSecs(first.secsTo(next)))
                    : next;
            } else {
                mDtRecurrence = next;
            }
            // The newly opened occurrence begins with no progress and no completion time.
            mPercent = 0;
            mCompleted = QDateTime();
            updated();
            endUpdates();
            return;
        }
    }
    // An invalid time counts as now; the stored value is in UTC.
    mCompleted = completed.isValid() ? completed.toUTC() : TalClock::now().toUTC();
    mPercent = 100;
    setStatus(StatusCompleted);
    updated();
    endUpdates();
}

QDateTime Todo::completed() const
{
    return mCompleted;
}

bool Todo::hasCompletedDate() const
{
    return mCompleted.isValid();
}

int Todo::percentComplete() const
{
    return mPercent;
}

void Todo::setPercentComplete(int percent)
{
    // Values outside the range are clamped: 150 is stored as 100 and -5 as 0.
    percent = qBound(0, percent, 100);
    if (mPercent == percent)
        return;
    startUpdates();
    mPercent = percent;
    // At 100 the completion time and status stay as they were; isCompleted() is then true by the
    // percentage alone, perhaps with no completion time.
    if (percent < 100) {
        mCompleted = QDateTime();
        if (status() == StatusCompleted)
            setStatus(percent > 0 ? StatusInProcess : StatusNeedsAction);
    }
    updated();
    endUpdates();
}

bool Todo::isInProgress(bool first) const
{
    if (isOverdue() || isCompleted())
        return false;
    if (mPercent > 0)
        return true;
    const QDateTime start = dtStart(first);
    return start.isValid() && hasDueDate() && start < TalClock::now();
}

bool Todo::isNotStarted(bool first) const
{
    if (mPercent > 0 || isCompleted())
        return false;
    const QDateTime start = dtStart(first);
    // A to-do without a start counts as not started until it has progress or is completed.
    return !start.isValid() || start > TalClock::now();
}

QDateTime Todo::dateTime(DateTimeRole role) const
{
    // These are the stored values of the first occurrence; mDtRecurrence plays no part here.
    switch (role) {
    case RoleEnd:
        return mDtDue;
    case RoleDisplayEnd:
    case RoleDisplayStart:
        return mDtDue.isValid() ? mDtDue : Incidence::dtStart();
    case RoleRecurrenceStart:
        return hasStartDate() ? Incidence::dtStart() : mDtDue;
    }
    return QDateTime();
}

QDateTime Todo::endDateForStart(const QDateTime &start) const
{
    if (!start.isValid())
        return QDateTime();
    const QDateTime s = Incidence::dtStart();
    // With only a start or only a due time there is no length to apply, so the occurrence ends
    // where it starts.
    if (!s.isValid() || !mDtDue.isValid())
        return start;
    // With a start on the 1st and a due date on the 3rd, an occurrence starting on the 8th ends on
    // the 10th.
    if (allDay())
        return start.addDays(s.date().daysTo(mDtDue.date()));
    return start.addSecs(s.secsTo(mDtDue));
}

QString Todo::iconName(const QDateTime &recurrenceId) const
{
    bool done = isCompleted();
    if (!done && recurs() && recurrenceId.isValid()) {
        // Occurrences before the open one have been completed already.
        const QDateTime current = hasStartDate() ? dtStart(false) : dtRecurrence();
        done = recurrenceId < current;
    }
    return done ? QStringLiteral("task-complete") : QStringLiteral("view-calendar-tasks");
}

} // namespace Chronex
