#pragma once

#include <QDate>
#include <QDateTime>

// Date arithmetic behind the holiday rules. Years are Gregorian; every
// function answers an invalid value for a year it cannot handle instead of
// guessing.
namespace Merrow::CalendarMath {

// Gregorian Easter Sunday; invalid before 1583, when the Gregorian computus
// did not apply yet.
QDate easterSunday(int year);

// The n-th given weekday (Qt::Monday .. Qt::Sunday) of a month; n from 1 to
// 5 counts from the start, -1 to -5 from the end. Invalid when the month has
// no such day (a fifth Monday that does not exist) or n is 0.
QDate nthWeekdayOfMonth(int year, int month, int weekday, int n);

enum Season {
    MarchEquinox,
    JuneSolstice,
    SeptemberEquinox,
    DecemberSolstice,
};

// The moment of an equinox or solstice in UTC, to within a few minutes, for
// years 1 to 3000 (outside them the series loses its accuracy: invalid).
QDateTime seasonMoment(int year, Season season);

} // namespace Merrow::CalendarMath
