/*
 * Computes the edits behind the to-do view's menus and the widths of its stretching columns,
 * without touching a widget. moveDue and moveStart are mirror images: both build the new moment
 * with onDate and pull the opposite end along when the two would cross. The edit functions change
 * the to-do passed in, while copiedToDate works on a clone and toggledTag on a copy of the list.
 * Saving the result is left to the caller.
 */
#include "todoitemedits_p.h"

#include "todomodel.h"

#include "calformat.h"
#include "talclock.h"

#include <algorithm>

namespace TodoItemEdits {

Menu menuForColumn(int column)
{
    switch (column) {
    case Aurex::TodoModel::PriorityColumn:
        return Menu::Priority;
    case Aurex::TodoModel::PercentColumn:
        return Menu::Percentage;
    case Aurex::TodoModel::StartDateColumn:
        return Menu::StartDate;
    case Aurex::TodoModel::DueDateColumn:
        return Menu::MoveTo;
    case Aurex::TodoModel::CategoriesColumn:
        return Menu::Tags;
    default:
        return Menu::Item;
    }
}

namespace {
// The start of the date in local time, at the current time of day unless
// the to-do is all-day.
QDateTime onDate(const QDate &date, const QDateTime &current, bool allDay)
{
    QDateTime result = date.startOfDay();
    // An invalid current time, as for a to-do without that date yet, leaves the start of the day.
    if (!allDay && current.isValid())
        result.setTime(current.time());
    return result;
}
} // namespace

void moveDue(Chronex::Todo &todo, const QDate &date)
{
    if (!date.isValid()) {
        // An invalid date-time would also count as earlier than the start.
        todo.setDtDue(QDateTime());
        return;
    }
    // A to-do from Wednesday 09:00 to Friday 17:00 moved to Tuesday is due Tuesday 17:00; its
    // start lies after that and becomes Tuesday 17:00 too.
    const QDateTime due = onDate(date, todo.dtDue(), todo.allDay());
    if (todo.hasStartDate() && todo.dtStart() > due)
        todo.setDtStart(due);
    todo.setDtDue(due);
}

void moveStart(Chronex::Todo &todo, const QDate &date)
{
    if (!date.isValid()) {
        todo.setDtStart(QDateTime());
        return;
    }
    const QDateTime start = onDate(date, todo.dtStart(), todo.allDay());
    if (todo.hasDueDate() && todo.dtDue() < start)
        todo.setDtDue(start);
    todo.setDtStart(start);
}

void setPercentage(Chronex::Todo &todo, int percent)
{
    if (percent == 100)
        todo.setCompleted(TalClock::now());
    todo.setPercentComplete(percent);
}

QStringList toggledTag(const QStringList &tags, const QString &name)
{
    QStringList result = tags;
    // removeAll also takes out repeats: toggling b in b, a, b leaves just a.
    if (result.contains(name))
        result.removeAll(name);
    else
        result.append(name);
    std::sort(result.begin(), result.end());
    return result;
}

Chronex::Todo::Ptr copiedToDate(const Chronex::Todo::Ptr &todo, const QDate &date)
{
    if (!todo)
        return {};
    auto copy = todo->clone().staticCast<Chronex::Todo>();
    copy->setUid(Chronex::CalFormat::createUniqueId());
    // A copy of one occurrence is a to-do of its own, not an exception of
    // a series under a uid that has none.
    copy->setRecurrenceId(QDateTime());
    copy->setThisAndFuture(false);
    copy->removeVolatileProperties();
    // An existing due moment keeps its time: Monday 14:30 copied to Friday is due Friday 14:30.
    if (copy->hasDueDate() && date.isValid()) {
        QDateTime due = copy->dtDue();
        due.setDate(date);
        copy->setDtDue(due);
    } else if (date.isValid()) {
        copy->setDtDue(date.startOfDay());
    }
    return copy;
}

SummaryWidths summaryWidths(int headerWidth, int used, bool tagsShown, bool descriptionShown)
{
    SummaryWidths result;
    int free = headerWidth - used;
    if (tagsShown) {
        result.tags = 100;
        free -= 100;
    }
    // A header of 800 with 300 used and both extra columns shown leaves 400, so 200 each. A
    // negative rest also ends here, with tags already set to 100.
    if (free < (descriptionShown ? 200 : 100)) {
        result.fitToContents = true;
        return result;
    }
    if (descriptionShown) {
        result.summary = free / 2;
        result.description = free / 2;
    } else {
        result.summary = free;
    }
    return result;
}

} // namespace TodoItemEdits
