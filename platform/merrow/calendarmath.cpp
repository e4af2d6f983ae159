/*
 * Computes dates that have no fixed day in the calendar: Easter, the n-th weekday of a month and
 * the equinoxes and solstices. The three functions are independent of each other, keep no state
 * and reject arguments out of range with an invalid result. seasonMoment takes a mean moment from
 * a polynomial, corrects it with the periodic terms and converts the resulting Julian day to UTC.
 */
#include "calendarmath.h"

#include <QTimeZone>

#include <array>
#include <cmath>

namespace Merrow::CalendarMath {

QDate easterSunday(int year)
{
    if (year < 1583 || year > 9999) {
        return {};
    }
    // Anonymous Gregorian algorithm (Meeus/Jones/Butcher).
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // Quotient and remainder of the same sum give the month and the zero-based day. For 2024, h is
    // 4, l is 5 and m is 0, so the sum is 123: month 3, day 30 + 1, which is 31 March.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

QDate nthWeekdayOfMonth(int year, int month, int weekday, int n)
{
    if (n == 0 || n < -5 || n > 5 || weekday < Qt::Monday || weekday > Qt::Sunday) {
        return {};
    }
    const QDate first(year, month, 1);
    if (!first.isValid()) {
        return {};
    }
    QDate result;
    if (n > 0) {
        // Days from the 1st to the first wanted weekday, 0 to 6. The second Tuesday of May 2024:
        // the 1st is a Wednesday, so the shift is 6, plus 7 gives 14 May.
        const int shift = (weekday - first.dayOfWeek() + 7) % 7;
        result = first.addDays(shift + 7 * (n - 1));
    } else {
        const QDate last(year, month, first.daysInMonth());
        const int shift = (last.dayOfWeek() - weekday + 7) % 7;
        // For n = -1 no whole weeks are taken off. The last Monday of May 2024: the 31st is a
        // Friday, so the shift is 4 and the result 27 May.
        result = last.addDays(-shift - 7 * (-n - 1));
    }
    // A fifth weekday the month lacks lands in the neighbouring month and is rejected here.
    return result.month() == month ? result : QDate();
}

namespace {

// One term adds a * cos(b + c * t), with b in degrees, c in degrees per Julian century and t in
// those centuries.
struct Term {
    double a, b, c;
};

// Periodic terms of the equinox and solstice series (Meeus, Astronomical
// Algorithms, chapter 27).
constexpr std::array<Term, 24> kTerms{{
    {485, 324.96, 1934.136}, {203, 337.23, 32964.467}, {199, 342.08, 20.186},   {182, 27.85, 445267.112},
    {156, 73.14, 45036.886}, {136, 171.52, 22518.443}, {77, 222.54, 65928.934}, {74, 296.72, 3034.906},
    {70, 243.58, 9037.513},  {58, 119.81, 33718.147},  {52, 297.17, 150.678},   {50, 21.02, 2281.226},
    {45, 247.54, 29929.562}, {44, 325.15, 31555.956},  {29, 60.93, 4443.417},   {18, 155.12, 67555.328},
    {17, 288.79, 4562.452},  {16, 198.04, 62894.029},  {14, 199.76, 31436.921}, {12, 95.39, 14577.848},
    {12, 287.11, 31931.756}, {12, 320.81, 34777.259},  {9, 227.73, 1222.114},   {8, 15.45, 16859.074},
}};

// Mean moments as polynomials in millennia, before and after the year 1000.
constexpr double kEarly[4][5] = {
    {1721139.29189, 365242.13740, 0.06134, 0.00111, -0.00071},
    {1721233.25401, 365241.72562, -0.05323, 0.00907, 0.00025},
    {1721325.70455, 365242.49558, -0.11677, -0.00297, 0.00074},
    {1721414.39987, 365242.88257, -0.00769, -0.00933, -0.00006},
};
// The Season value picks the row here and in kEarly, so the rows must keep the order of that enum.
constexpr double kLate[4][5] = {
    {2451623.80984, 365242.37404, 0.05169, -0.00411, -0.00057},
    {2451716.56767, 365241.62603, 0.00325, 0.00888, -0.00030},
    {2451810.21715, 365242.01767, -0.11575, 0.00337, 0.00078},
    {2451900.05952, 365242.74049, -0.06223, -0.00823, 0.00032},
};

constexpr double kPi = 3.14159265358979323846;

double radians(double degrees)
{
    return degrees * kPi / 180.0;
}

// Terrestrial time runs ahead of UTC by this many seconds (rough long-term
// fit, with the modern polynomial where it applies).
double deltaTSeconds(int year)
{
    if (year >= 2005 && year <= 2050) {
        const double t = year - 2000;
        return 62.92 + 0.32217 * t + 0.005589 * t * t;
    }
    const double u = (year - 1820) / 100.0;
    return -20 + 32 * u * u;
}

} // namespace

QDateTime seasonMoment(int year, Season season)
{
    if (year < 1 || year > 3000 || season < MarchEquinox || season > DecemberSolstice) {
        return {};
    }
    const bool early = year < 1000;
    // Each table has its own origin: the early one counts from year 0, the late one from 2000, so
    // 2024 gives 0.024.
    const double y = early ? year / 1000.0 : (year - 2000) / 1000.0;
    const double *c = early ? kEarly[season] : kLate[season];
    const double jde0 = c[0] + y * (c[1] + y * (c[2] + y * (c[3] + y * c[4])));

    const double t = (jde0 - 2451545.0) / 36525.0;
    const double w = radians(35999.373 * t - 2.47);
    const double dl = 1 + 0.0334 * std::cos(w) + 0.0007 * std::cos(2 * w);
    double s = 0;
    for (const Term &term : kTerms) {
        s += term.a * std::cos(radians(term.b + term.c * t));
    }
    const double jde = jde0 + 0.00001 * s / dl;

    constexpr double unixEpochJd = 2440587.5;
    // The series yields terrestrial time, so its lead over UTC is taken off, about 74 seconds for
    // 2024.
    const double secs = (jde - unixEpochJd) * 86400.0 - deltaTSeconds(year);
    return QDateTime::fromSecsSinceEpoch(qint64(std::llround(secs)), QTimeZone::utc());
}

} // namespace Merrow::CalendarMath
