/*
 * Decides whether an incidence passes the filter's criteria and strips from lists those that do
 * not. filterIncidence() checks to-do state, then recurrence, then categories, and the first
 * failed check rejects. The apply() overloads share applyTo(), which puts each element through
 * filterIncidence() and edits the caller's list in place.
 */
#include "calfilter.h"

#include "talclock.h"

namespace Chronex {

CalFilter::CalFilter(const QString &name)
    : mName(name)
{
}

bool CalFilter::filterIncidence(const Incidence::Ptr &incidence) const
{
    if (!incidence)
        return false;
    if (!mEnabled)
        return true;

    if (incidence->type() == Incidence::TypeTodo) {
        const auto todo = incidence.staticCast<Todo>();
        if ((mCriteria & HideCompletedTodos) && todo->isCompleted()) {
            // A span of zero or less hides completed to-dos at once. With 7, one completed on the
            // 1st at noon stays until noon on the 8th; without a valid completion date it is
            // hidden straight away.
            if (mCompletedTimeSpan <= 0)
                return false;
            const QDateTime done = todo->hasCompletedDate() ? todo->completed() : QDateTime();
            if (!done.isValid() || done.addDays(mCompletedTimeSpan) < TalClock::now())
                return false;
        }
        if ((mCriteria & HideInactiveTodos) && todo->hasStartDate() && TalClock::now() < todo->dtStart(false))
            return false;
        if (mCriteria & HideNoMatchingAttendeeTodos) {
            // A to-do without attendees counts as a match.
            bool match = todo->attendees().isEmpty();
            if (!match) {
                for (const QString &email : mEmails) {
                    if (!todo->attendeeByMail(email).isNull()) {
                        match = true;
                        break;
                    }
                }
            }
            if (!match)
                return false;
        }
    }

    if ((mCriteria & HideRecurring) && incidence->recurs())
        return false;

    const QStringList categories = incidence->categories();
    // The same category list works both ways: here one shared category is enough to pass and an
    // incidence without categories is hidden; below, one shared category hides it.
    if (mCriteria & ShowCategories) {
        for (const QString &c : categories) {
            if (mCategories.contains(c))
                return true;
        }
        return false;
    }
    for (const QString &c : categories) {
        if (mCategories.contains(c))
            return false;
    }
    return true;
}

namespace {
template<typename List> void applyTo(const CalFilter &filter, List *list)
{
    // A disabled filter leaves the list untouched, null entries included, though filterIncidence()
    // rejects null even then.
    if (!list || !filter.isEnabled())
        return;
    list->removeIf([&](const typename List::value_type &i) { return !filter.filterIncidence(i); });
}
} // namespace

void CalFilter::apply(Event::List *events) const
{
    applyTo(*this, events);
}

void CalFilter::apply(Todo::List *todos) const
{
    applyTo(*this, todos);
}

void CalFilter::apply(Journal::List *journals) const
{
    applyTo(*this, journals);
}

bool CalFilter::operator==(const CalFilter &other) const
{
    return mName == other.mName && mCategories == other.mCategories && mEmails == other.mEmails
        && mCriteria == other.mCriteria && mCompletedTimeSpan == other.mCompletedTimeSpan && mEnabled == other.mEnabled;
}

} // namespace Chronex
