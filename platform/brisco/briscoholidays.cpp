/*
 * Collects the holiday names of one day across the regions set in the preferences, in region order
 * and without repeats.
 */
#include "briscoholidays.h"

#include "holidayregion.h"
#include "talcalprefs.h"

namespace Brisco {

QStringList holidayNames(const QDate &date, const QStringList &categories)
{
    QStringList names;
    if (!date.isValid()) {
        return names;
    }
    const QStringList regions = TalCalPrefs::instance()->holidayRegions();
    for (const QString &code : regions) {
        Merrow::HolidayRegion region(code);
        // An unknown region code is skipped, and the others still count.
        if (!region.isValid()) {
            continue;
        }
        region.setCategories(categories);
        // The same date as start and end asks for a single day.
        const Merrow::Holiday::List holidays = region.rawHolidaysWithAstroSeasons(date, date);
        for (const Merrow::Holiday &holiday : holidays) {
            // Neighbouring regions share most of their holidays.
            if (!names.contains(holiday.name())) {
                names.append(holiday.name());
            }
        }
    }
    return names;
}

} // namespace Brisco
