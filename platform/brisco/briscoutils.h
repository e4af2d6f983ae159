#pragma once

#include "item.h"

#include <QDate>
#include <QList>

namespace Brisco {

// Whether the item carries an incidence of that kind.
bool hasEvent(const Aurex::Item &item);
bool hasTodo(const Aurex::Item &item);
bool hasJournal(const Aurex::Item &item);

// The working days from start to end, both included, in order: the days of
// the locale's working week that no holiday of the user's holiday regions
// (Brisco::TalCalPrefs::instance()) makes a day off. Empty for invalid or
// reversed dates.
QList<QDate> workDays(const QDate &start, const QDate &end);

} // namespace Brisco
