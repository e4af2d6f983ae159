#pragma once

#include <QDate>
#include <QList>

#include <span>

#include "holiday.h"

namespace Merrow {

// How a holiday that falls on a weekend is kept on a working day as well.
enum class WeekendShift {
    None,
    // Saturday to the Friday before, Sunday to the Monday after.
    NearestWeekday,
    // To the next Monday to Friday that is not already a holiday (a
    // substitute day).
    NextFreeWeekday,
};

// One holiday of a region, defined by a rule in code. Region data is never
// read from files, so a region code cannot lead anywhere but to this table.
struct HolidayRule {
    enum Kind {
        Fixed, // month and day
        Easter, // days from Gregorian Easter Sunday
        NthWeekday, // n-th (negative: from the end) weekday of month
    };

    const char *name; // source text, translated when a holiday is made
    const char *category;
    Kind kind;
    int month = 0;
    int day = 0; // Fixed: day of month; Easter: offset in days
    int weekday = 0; // NthWeekday: Qt::DayOfWeek
    int nth = 0; // NthWeekday: 1..5 or -1..-5
    Holiday::DayType dayType = Holiday::NonWorkday;
    WeekendShift shift = WeekendShift::None;
    int firstYear = 0; // 0: no bound
    int lastYear = 0;

    // The nominal first day of the holiday in a year; invalid when the rule
    // does not apply in that year.
    QDate dateIn(int year) const;
};

struct RegionDefinition {
    const char *code;
    const char *timeZone; // where the equinoxes and solstices are dated
    std::span<const std::span<const HolidayRule>> ruleSets;
};

// The region with this exact code, or null.
const RegionDefinition *findRegion(const QString &code);

} // namespace Merrow
