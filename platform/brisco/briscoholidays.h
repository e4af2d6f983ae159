#pragma once

#include <QDate>
#include <QStringList>

namespace Brisco {

// The names of the holidays kept on date in the user's holiday regions
// (Brisco::TalCalPrefs::instance()), the equinoxes and solstices included,
// in region order and each name once. Only holidays of the given categories
// count; an empty list counts every category. Empty for an invalid date.
QStringList holidayNames(const QDate &date, const QStringList &categories);

} // namespace Brisco
