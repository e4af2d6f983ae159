#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// vCalendar 1.0 text, as older programs and phones still drag and paste it,
// turned into iCalendar text that the calendar data layer reads.
namespace Brisco::VCalendarText {

// The iCalendar form of a vCalendar text, given as bytes because values may
// name their own character set (UTF-8 otherwise). Lines are unfolded, quoted-
// printable values and character sets decoded, text values escaped, and
// the properties that differ between the two formats translated:
// DCREATED, TRANSP, STATUS, list separators of CATEGORIES, RESOURCES,
// EXDATE and RDATE, attendees ("Name <address>" with ROLE, STATUS and RSVP)
// and the basic recurrence rules (D, W, MD, MP, YM, YD with a count or an
// end). What has no iCalendar form (alarms, nested or minutely rules,
// binary values, unknown properties other than X- ones) is left out and
// named in warnings. Floating times are moved to UTC by the calendar's TZ
// offset when it has one. An empty text comes back when no VCALENDAR is
// found.
QString toICalendar(const QByteArray &vCalendar, QStringList *warnings = nullptr);

// The iCalendar RRULE value of a vCalendar rule ("W1 MO TH #10" gives
// "FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,TH;COUNT=10"); empty when the rule has
// no iCalendar form.
QString recurrenceRule(const QString &vCalendarRule);

} // namespace Brisco::VCalendarText
