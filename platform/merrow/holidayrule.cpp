/*
 * Turns built-in holiday tables into dates. A rule holds no date itself: dateIn() works out the
 * day for a year from a fixed month and day, a distance from Easter Sunday or a counted weekday.
 * Rules are grouped into sets, sets are joined into regions, and findRegion() looks a region up by
 * its code. The tables are constexpr and refer to each other through views, so they must keep
 * static storage.
 */
#include "holidayrule.h"

#include <array>

#include "calendarmath.h"

namespace Merrow {

// The result is the nominal day only: shift and dayType are not consulted here, so a caller that
// wants the substitute day has to apply shift itself. Christmas Day 2021 in the "gb" rules gives
// Saturday 25 December.
QDate HolidayRule::dateIn(int year) const
{
    // Both bounds are inclusive and zero switches a bound off. With firstYear 1990, the year 1989
    // gives an invalid date and 1990 gives 3 October.
    if ((firstYear && year < firstYear) || (lastYear && year > lastYear)) {
        return {};
    }
    switch (kind) {
    case Fixed:
        return QDate(year, month, day);
    case Easter: {
        const QDate easter = CalendarMath::easterSunday(year);
        // Here day is a signed offset. Easter 2024 is 31 March, so -2 gives Good Friday on 29
        // March and 39 gives Ascension Day on 9 May. A failed Easter computation is passed on as
        // an invalid date.
        return easter.isValid() ? easter.addDays(day) : QDate();
    }
    case NthWeekday:
        // The second Sunday of May 2024 is the 12th; an nth of -1 takes the last such weekday, as
        // for Memorial Day on 27 May 2024.
        return CalendarMath::nthWeekdayOfMonth(year, month, weekday, nth);
    }
    return {};
}

namespace {

using R = HolidayRule;
constexpr auto Work = Holiday::Workday;
// This is also the default day type; rows spell it out only to reach shift and firstYear, which
// come after it in the positional initialisers.
constexpr auto Off = Holiday::NonWorkday;

// Nation-wide public holidays of Germany.
constexpr std::array<HolidayRule, 11> kGermany{{
    {"New Year's Day", "public", R::Fixed, 1, 1},
    {"Good Friday", "public", R::Easter, 0, -2},
    {"Easter Sunday", "religious", R::Easter, 0, 0},
    {"Easter Monday", "public", R::Easter, 0, 1},
    {"Labour Day", "public", R::Fixed, 5, 1},
    {"Ascension Day", "public", R::Easter, 0, 39},
    {"Whit Sunday", "religious", R::Easter, 0, 49},
    {"Whit Monday", "public", R::Easter, 0, 50},
    {"German Unity Day", "public", R::Fixed, 10, 3, 0, 0, Off, WeekendShift::None, 1990},
    {"Christmas Day", "public", R::Fixed, 12, 25},
    {"Boxing Day", "public", R::Fixed, 12, 26},
}};

// The array size has to match the row count: an extra row does not compile, and a missing one
// leaves a rule with a null name and category.
constexpr std::array<HolidayRule, 4> kGermanyCultural{{
    {"Valentine's Day", "cultural", R::Fixed, 2, 14, 0, 0, Work},
    {"Mother's Day", "cultural", R::NthWeekday, 5, 0, Qt::Sunday, 2, Work},
    {"Christmas Eve", "cultural", R::Fixed, 12, 24, 0, 0, Work},
    {"New Year's Eve", "cultural", R::Fixed, 12, 31, 0, 0, Work},
}};

// Bavaria adds these to the nation-wide days.
constexpr std::array<HolidayRule, 4> kBavaria{{
    {"Epiphany", "public", R::Fixed, 1, 6},
    {"Corpus Christi", "public", R::Easter, 0, 60},
    // Kept only in the Catholic communities of the state.
    {"Assumption Day", "religious", R::Fixed, 8, 15},
    {"All Saints' Day", "public", R::Fixed, 11, 1},
}};

// Bank holidays of England and Wales; weekend days move to the next free
// weekday.
constexpr std::array<HolidayRule, 10> kEnglandWales{{
    {"New Year's Day", "public", R::Fixed, 1, 1, 0, 0, Off, WeekendShift::NextFreeWeekday, 1974},
    {"Good Friday", "public", R::Easter, 0, -2},
    {"Easter Monday", "public", R::Easter, 0, 1},
    {"Early May Bank Holiday", "public", R::NthWeekday, 5, 0, Qt::Monday, 1, Off, WeekendShift::None, 1978},
    {"Spring Bank Holiday", "public", R::NthWeekday, 5, 0, Qt::Monday, -1, Off, WeekendShift::None, 1971},
    {"Summer Bank Holiday", "public", R::NthWeekday, 8, 0, Qt::Monday, -1, Off, WeekendShift::None, 1971},
    {"Christmas Day", "public", R::Fixed, 12, 25, 0, 0, Off, WeekendShift::NextFreeWeekday},
    {"Boxing Day", "public", R::Fixed, 12, 26, 0, 0, Off, WeekendShift::NextFreeWeekday},
    {"Mother's Day", "cultural", R::Easter, 0, -21, 0, 0, Work},
    {"Remembrance Sunday", "cultural", R::NthWeekday, 11, 0, Qt::Sunday, 2, Work},
}};

// Federal holidays of the United States; weekend days move to the nearest
// weekday.
constexpr std::array<HolidayRule, 16> kUnitedStates{{
    {"New Year's Day", "public", R::Fixed, 1, 1, 0, 0, Off, WeekendShift::NearestWeekday},
    {"Martin Luther King Jr. Day", "public", R::NthWeekday, 1, 0, Qt::Monday, 3, Off, WeekendShift::None, 1986},
    {"Washington's Birthday", "public", R::NthWeekday, 2, 0, Qt::Monday, 3, Off, WeekendShift::None, 1971},
    {"Memorial Day", "public", R::NthWeekday, 5, 0, Qt::Monday, -1, Off, WeekendShift::None, 1971},
    {"Juneteenth", "public", R::Fixed, 6, 19, 0, 0, Off, WeekendShift::NearestWeekday, 2021},
    {"Independence Day", "public", R::Fixed, 7, 4, 0, 0, Off, WeekendShift::NearestWeekday},
    {"Labor Day", "public", R::NthWeekday, 9, 0, Qt::Monday, 1},
    {"Columbus Day", "public", R::NthWeekday, 10, 0, Qt::Monday, 2, Off, WeekendShift::None, 1971},
    {"Veterans Day", "public", R::Fixed, 11, 11, 0, 0, Off, WeekendShift::NearestWeekday},
    {"Thanksgiving Day", "public", R::NthWeekday, 11, 0, Qt::Thursday, 4},
    {"Christmas Day", "public", R::Fixed, 12, 25, 0, 0, Off, WeekendShift::NearestWeekday},
    {"Easter Sunday", "religious", R::Easter, 0, 0, 0, 0, Work},
    {"Valentine's Day", "cultural", R::Fixed, 2, 14, 0, 0, Work},
    {"Mother's Day", "cultural", R::NthWeekday, 5, 0, Qt::Sunday, 2, Work},
    {"Father's Day", "cultural", R::NthWeekday, 6, 0, Qt::Sunday, 3, Work},
    {"Halloween", "cultural", R::Fixed, 10, 31, 0, 0, Work},
}};

constexpr std::array<std::span<const HolidayRule>, 2> kGermanySets{{kGermany, kGermanyCultural}};
// Sets can be shared between regions, so a change to kGermany reaches both "de" and "de-by".
constexpr std::array<std::span<const HolidayRule>, 3> kBavariaSets{{kGermany, kBavaria, kGermanyCultural}};
constexpr std::array<std::span<const HolidayRule>, 1> kEnglandWalesSets{{kEnglandWales}};
constexpr std::array<std::span<const HolidayRule>, 1> kUnitedStatesSets{{kUnitedStates}};

constexpr std::array<RegionDefinition, 4> kRegions{{
    {"de", "Europe/Berlin", kGermanySets},
    {"de-by", "Europe/Berlin", kBavariaSets},
    {"gb", "Europe/London", kEnglandWalesSets},
    {"us", "America/New_York", kUnitedStatesSets},
}};

} // namespace

// The comparison is case-sensitive, so "DE" finds nothing, and neither does an empty code. The
// pointer leads into the static table; callers must not delete it.
const RegionDefinition *findRegion(const QString &code)
{
    for (const RegionDefinition &region : kRegions) {
        if (code == QLatin1String(region.code)) {
            return &region;
        }
    }
    return nullptr;
}

} // namespace Merrow
