#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

#include "holiday.h"

namespace Merrow {

class HolidayRegionPrivate;

// The holidays of one region. Regions are defined in code; a code that names
// none of them gives an invalid region that has no holidays.
class HolidayRegion
{
public:
    explicit HolidayRegion(const QString &regionCode = QString());
    HolidayRegion(const HolidayRegion &other);
    HolidayRegion &operator=(const HolidayRegion &other);
    ~HolidayRegion();

    bool isValid() const;
    // The code this region was made from (also when it is invalid).
    QString regionCode() const;

    // The categories the region's holidays belong to, in a fixed order.
    QStringList categories() const;
    // Only holidays of these categories are reported; an empty list reports
    // every category. Names that isHolidayCategoryValid() rejects match no
    // holiday, so a list of unknown names reports none.
    void setCategories(const QStringList &categories);

    // Holidays that are kept on at least one day from start to end (both
    // included), ordered by their first day. Empty for invalid or reversed
    // dates.
    Holiday::List rawHolidays(const QDate &start, const QDate &end) const;
    // The same with the equinoxes and solstices (category "seasonal"), dated
    // in the region's own time zone.
    Holiday::List rawHolidaysWithAstroSeasons(const QDate &start, const QDate &end) const;

private:
    std::unique_ptr<HolidayRegionPrivate> d;
};

// True for the names of the holiday categories regions use: "public",
// "religious", "cultural", "seasonal" (compared without regard to case).
bool isHolidayCategoryValid(const QString &category);

} // namespace Merrow
