/*
 * Picks colours, to-do tints and label texts for month items from plain values alone, with no
 * state, so the results depend only on the arguments.
 */
#include "monthitemrules.h"

namespace Orvane {

namespace MonthItemRules {

ModeColors modeColors(int mode, const QColor &resourceColor, const QColor &categoryColor)
{
    switch (mode) {
    case CategoryInsideResourceOutside:
        return {categoryColor, resourceColor};
    case ResourceInsideCategoryOutside:
        return {resourceColor, categoryColor};
    case CategoryOnly:
        return {categoryColor, categoryColor};
    case ResourceOnly:
    default:
        return {resourceColor, resourceColor};
    }
}

TodoTint todoTint(const QDate &shownDate, const QDate &recurrenceDate, const QDate &today, bool overdue, bool completed)
{
    if (!shownDate.isValid() || shownDate < recurrenceDate) {
        return TodoTint::None;
    }
    // The overdue test comes first and needs a day already past. With today the 10th, an overdue
    // to-do open since the 8th is tinted Overdue on the 8th and 9th, and DueToday on the 10th
    // unless completed.
    if (overdue && shownDate < today) {
        return TodoTint::Overdue;
    }
    if (shownDate == today && !completed) {
        return TodoTint::DueToday;
    }
    return TodoTint::None;
}

QString itemText(const QString &summary, const QString &startText, const QString &endText)
{
    if (startText.isEmpty()) {
        return summary;
    }
    if (!endText.isEmpty()) {
        return startText + QLatin1Char('-') + endText + QLatin1Char(' ') + summary;
    }
    return startText + QLatin1Char(' ') + summary;
}

int dayOffset(const QDate &from, const QDate &to)
{
    // The result is signed: it is negative when the second date is the earlier one.
    return from.isValid() && to.isValid() ? int(from.daysTo(to)) : 0;
}

} // namespace MonthItemRules

} // namespace Orvane
