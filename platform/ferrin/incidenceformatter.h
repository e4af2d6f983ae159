#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include "incidence.h"

// Texts that describe incidences to the user.
namespace Ferrin::IncidenceFormatter {

// A tool tip for the occurrence of incidence on date (the series' first
// occurrence when date is invalid or the incidence does not occur then),
// from the calendar named sourceName, as HTML ("<qt>...</qt>").
//
// Every text of the incidence is escaped: summary, location, calendar name,
// organizer, attendees, tags. A description stored as rich text is kept as
// (sanitised) rich text when richText is set and it really holds markup;
// otherwise it is shown as escaped plain text.
QString toolTipStr(const QString &sourceName, const Chronex::Incidence::Ptr &incidence, const QDate &date = QDate(),
                   bool richText = true);

// A date-time for display in the local zone; dateOnly gives the date
// alone, taken in the date-time's own zone so that an all-day date never
// moves. Empty for an invalid date-time.
QString dateTimeToString(const QDateTime &dateTime, bool dateOnly = false, bool shortFormat = true);

} // namespace Ferrin::IncidenceFormatter
