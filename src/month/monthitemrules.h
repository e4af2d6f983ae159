#pragma once

#include <QColor>
#include <QDate>
#include <QString>

namespace Orvane {

// Decisions of the incidence items that need no incidence: tested by
// tables, used by IncidenceMonthItem.
namespace MonthItemRules {

enum ColorMode {
    CategoryInsideResourceOutside = 0,
    ResourceInsideCategoryOutside = 1,
    CategoryOnly = 2,
    ResourceOnly = 3,
};

struct ModeColors {
    QColor fill;
    QColor frame;
    bool operator==(const ModeColors &other) const = default;
};
// Unknown modes colour as the calendar only.
ModeColors modeColors(int mode, const QColor &resourceColor, const QColor &categoryColor);

enum class TodoTint {
    None,
    Overdue,
    DueToday,
};
// The to-do colours for the occurrence shown on shownDate; recurrenceDate
// is the date of the occurrence currently open.
TodoTint todoTint(const QDate &shownDate, const QDate &recurrenceDate, const QDate &today, bool overdue,
                  bool completed);

// "10:00-11:30 Summary", "10:00 Summary" or the summary alone.
QString itemText(const QString &summary, const QString &startText, const QString &endText);

// The days from the first date to the second; 0 when either is invalid.
int dayOffset(const QDate &from, const QDate &to);

} // namespace MonthItemRules

} // namespace Orvane
