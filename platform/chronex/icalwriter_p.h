// Not part of the Orvane interface: private to platform/chronex, not installed.
#pragma once

// Not part of the library's interface: writes incidences as iCalendar text
// through libical.

#include "icalsupport_p.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

namespace Chronex {

class Calendar;
class CustomProperties;

// Writes incidences as iCalendar text: an incidence that has not changed
// since it was read as its source text, one that has from the object model
// merged with its source (see mergeComponent()), a new one from the model.
class ICalWriter
{
public:
    // A VCALENDAR with the calendar's own properties (merged with
    // sourceHeader, the calendar's lines as read, and headerAsRead, what
    // headerText() gave right after the read), the VTIMEZONEs the incidences
    // use, the incidences and the calendar's components kept as text.
    QByteArray calendarText(const Calendar *calendar, const Incidence::List &incidences,
                            const QByteArray &sourceHeader = QByteArray(),
                            const QByteArray &headerAsRead = QByteArray());
    // The calendar's own properties as a VCALENDAR without components.
    QByteArray headerText(const Calendar *calendar);
    // The component the object model of an incidence gives, whatever its source.
    QByteArray modelText(const Incidence::Ptr &incidence);

private:
    QByteArray incidenceText(const Incidence::Ptr &incidence);
    // The TZIDs the VTIMEZONEs of zones define, each definition learnt.
    const QList<QByteArray> &learnDefinitions(const QByteArray &zones);
    QByteArray finish(icalcomponent *component);
    // The VTIMEZONE of a TZID: the one it was read with, else libical's;
    // empty when there is none.
    QByteArray zoneText(const QByteArray &tzid);
    icalcomponent *writeIncidence(const Incidence::Ptr &incidence);
    icalcomponent *writeAlarm(const Alarm::Ptr &alarm);
    void writeCustom(icalcomponent *c, const CustomProperties &props);
    void splice(icalcomponent *c, const QStringList &lines);
    icaltimetype timeValue(const QDateTime &dt, bool allDay, QString *tzid);
    icalproperty *withTime(icalproperty *p, const QDateTime &dt, bool allDay);

    QSet<QString> mZones; // TZIDs the model wrote
    QSet<QByteArray> mUsedZones; // TZIDs the texts name
    QHash<QByteArray, QByteArray> mDefinitions; // VTIMEZONEs read, by TZID
    QHash<const char *, QList<QByteArray>> mDefinitionSources;
    QList<QStringList> mSplices;
};

} // namespace Chronex
