/*
 * Turns a region's rule tables into the dated holidays of a range. HolidayRegion is a copyable
 * front for HolidayRegionPrivate, which joins the region definition found by code with the
 * category filter. A query runs addYear, and addSeasons when asked, for the years that may touch
 * the range, then sorts what they appended by date. Both helpers work on whole years and apply
 * range and filter only to what they append. Without a region definition the holiday and category
 * lists are empty.
 */
#include "holidayregion.h"

#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <vector>

#include "calendarmath.h"
#include "holidayrule.h"
#include "tali18n.h"

namespace Merrow {

namespace {

constexpr const char *kDomain = "liborvane6";
constexpr const char *kSeasonal = "seasonal";

// The category names every region draws from, in the order categories() lists them.
constexpr const char *kCategories[] = {"public", "religious", "cultural", kSeasonal};

// Maps a name in any letter case to its spelling in kCategories, so later comparisons can be
// exact: "PUBLIC" becomes "public", an unknown name an empty string.
QString canonicalCategory(const QString &category)
{
    for (const char *known : kCategories) {
        if (category.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) {
            return QString::fromLatin1(known);
        }
    }
    return {};
}

QString holidayName(const char *sourceText)
{
    return tali18ndc(kDomain, "holiday name", sourceText);
}

// Returns the substitute day, or an invalid date when the holiday stays put, that is, without a
// shift rule or on a weekday. NearestWeekday moves Saturday to Friday and Sunday to Monday; only
// the forward search below consults taken.
QDate shiftedOffWeekend(const QDate &date, WeekendShift shift, const QSet<QDate> &taken)
{
    const int dow = date.dayOfWeek();
    if (shift == WeekendShift::None || dow < Qt::Saturday) {
        return {};
    }
    if (shift == WeekendShift::NearestWeekday) {
        return date.addDays(dow == Qt::Saturday ? -1 : 1);
    }
    // With Christmas 2021 on a Saturday and Boxing Day on the Sunday, both days off, Christmas
    // moves to Monday the 27th. Once that day is in taken, Boxing Day goes on to Tuesday the 28th.
    QDate day = date.addDays(1);
    while (day.dayOfWeek() >= Qt::Saturday || taken.contains(day)) {
        day = day.addDays(1);
    }
    return day;
}

} // namespace

class HolidayRegionPrivate
{
public:
    QString code;
    // Not owned; copies of a region point to the same definition.
    const RegionDefinition *region = nullptr;
    QStringList categories; // canonical names
    // Kept apart from an empty list: a filter made only of unknown names leaves categories empty
    // but must still let nothing through.
    bool filtered = false;

    bool accepts(const char *category) const { return !filtered || categories.contains(QLatin1String(category)); }

    void addYear(int year, const QDate &start, const QDate &end, Holiday::List &out) const;
    void addSeasons(int year, const QDate &start, const QDate &end, Holiday::List &out) const;
    Holiday::List holidays(const QDate &start, const QDate &end, bool withSeasons) const;
};

// Works in two passes. The first gathers the year's dates and days off, so that the second can
// keep a substitute day clear of holidays that come later in the year.
void HolidayRegionPrivate::addYear(int year, const QDate &start, const QDate &end, Holiday::List &out) const
{
    struct Nominal {
        const HolidayRule *rule;
        QDate date;
    };
    std::vector<Nominal> nominal;
    QSet<QDate> taken; // days off already, which a substitute day must avoid
    for (const auto &set : region->ruleSets) {
        for (const HolidayRule &rule : set) {
            const QDate date = rule.dateIn(year);
            if (!date.isValid()) {
                continue;
            }
            nominal.push_back({&rule, date});
            // Only days off block a substitute; a holiday on a working day leaves its date free.
            if (rule.dayType == Holiday::NonWorkday) {
                taken.insert(date);
            }
        }
    }
    // Substitute days are handed out in date order, so Christmas takes the
    // first free weekday before Boxing Day looks for one.
    std::stable_sort(nominal.begin(), nominal.end(),
                     [](const Nominal &a, const Nominal &b) { return a.date < b.date; });

    // Every rule describes a one-day holiday.
    auto add = [&](const QString &name, const QDate &day, const HolidayRule &rule) {
        // Range and filter apply only here, after the substitute days are settled, so neither can
        // change which day a holiday moves to.
        if (day < start || day > end || !accepts(rule.category)) {
            return;
        }
        out.append(Holiday(name, day, day, QString::fromLatin1(rule.category), rule.dayType));
    };
    for (const Nominal &n : nominal) {
        const QString name = holidayName(n.rule->name);
        // The original day stays listed; a substitute is a second entry with the same category and
        // day type.
        add(name, n.date, *n.rule);
        const QDate moved = shiftedOffWeekend(n.date, n.rule->shift, taken);
        if (moved.isValid()) {
            taken.insert(moved);
            add(tali18ndc(kDomain, "holiday kept on another day, %1 its name", "%1 (observed)", name), moved, *n.rule);
        }
    }
}

void HolidayRegionPrivate::addSeasons(int year, const QDate &start, const QDate &end, Holiday::List &out) const
{
    if (!accepts(kSeasonal)) {
        return;
    }
    // Indexed by Season, so the names must follow the order of that enum.
    static const char *const names[] = {"March Equinox", "June Solstice", "September Equinox", "December Solstice"};
    const QTimeZone zone(region->timeZone);
    for (int s = CalendarMath::MarchEquinox; s <= CalendarMath::DecemberSolstice; ++s) {
        const QDateTime moment = CalendarMath::seasonMoment(year, CalendarMath::Season(s));
        if (!moment.isValid()) {
            continue;
        }
        // The day depends on the region's clock: 20 March 23:30 UTC is already 21 March in a zone
        // one hour ahead. Without a valid zone the UTC date is used.
        const QDate date = (zone.isValid() ? moment.toTimeZone(zone) : moment).date();
        if (date >= start && date <= end) {
            out.append(Holiday(holidayName(names[s]), date, date, QString::fromLatin1(kSeasonal), Holiday::Workday));
        }
    }
}

Holiday::List HolidayRegionPrivate::holidays(const QDate &start, const QDate &end, bool withSeasons) const
{
    Holiday::List out;
    if (!region || !start.isValid() || !end.isValid() || end < start) {
        return out;
    }
    // A holiday of the neighbouring year can be kept inside the range (New
    // Year's Day on a Saturday is kept on the last day of December).
    const int firstYear = std::max(start.year() - 1, 1);
    // A range inside 2024 visits 2023, 2024 and 2025; the limits keep the years between 1 and
    // 9999.
    const int lastYear = std::min(end.year() + 1, 9999);
    for (int year = firstYear; year <= lastYear; ++year) {
        addYear(year, start, end, out);
        if (withSeasons) {
            addSeasons(year, start, end, out);
        }
    }
    // The stable sort keeps entries of one day in the order they were appended, so a year's rule
    // holidays come before its seasons.
    std::stable_sort(out.begin(), out.end(),
                     [](const Holiday &a, const Holiday &b) { return a.observedStartDate() < b.observedStartDate(); });
    return out;
}

HolidayRegion::HolidayRegion(const QString &regionCode)
    : d(std::make_unique<HolidayRegionPrivate>())
{
    d->code = regionCode;
    // The code is kept even when no definition is found, so regionCode still returns what was
    // asked for while isValid is false.
    d->region = findRegion(regionCode);
}

// Each copy gets a private object of its own, so setting categories on one region leaves the other
// as it was.
HolidayRegion::HolidayRegion(const HolidayRegion &other)
    : d(std::make_unique<HolidayRegionPrivate>(*other.d))
{
}

HolidayRegion &HolidayRegion::operator=(const HolidayRegion &other)
{
    if (this != &other) {
        *d = *other.d;
    }
    return *this;
}

HolidayRegion::~HolidayRegion() = default;

bool HolidayRegion::isValid() const
{
    return d->region != nullptr;
}

QString HolidayRegion::regionCode() const
{
    return d->code;
}

QStringList HolidayRegion::categories() const
{
    QStringList result;
    if (!d->region) {
        return result;
    }
    // Seasons are computed and need no rule, so their category is offered for every region that
    // has a definition.
    QSet<QString> used{QString::fromLatin1(kSeasonal)};
    for (const auto &set : d->region->ruleSets) {
        for (const HolidayRule &rule : set) {
            used.insert(QString::fromLatin1(rule.category));
        }
    }
    // Walking the known names instead of the set gives a fixed order, since a QSet has none.
    for (const char *known : kCategories) {
        if (used.contains(QLatin1String(known))) {
            result.append(QString::fromLatin1(known));
        }
    }
    return result;
}

void HolidayRegion::setCategories(const QStringList &categories)
{
    d->categories.clear();
    // An empty list lifts the filter and lets every category through. Names that are unknown or
    // repeated are dropped below, but they still switch the filter on.
    d->filtered = !categories.isEmpty();
    for (const QString &category : categories) {
        const QString canonical = canonicalCategory(category);
        if (!canonical.isEmpty() && !d->categories.contains(canonical)) {
            d->categories.append(canonical);
        }
    }
}

Holiday::List HolidayRegion::rawHolidays(const QDate &start, const QDate &end) const
{
    return d->holidays(start, end, false);
}

Holiday::List HolidayRegion::rawHolidaysWithAstroSeasons(const QDate &start, const QDate &end) const
{
    return d->holidays(start, end, true);
}

bool isHolidayCategoryValid(const QString &category)
{
    return !canonicalCategory(category).isEmpty();
}

} // namespace Merrow
