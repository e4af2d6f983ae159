#pragma once

// Not part of the library's interface: writes incidences as iCalendar text
// through libical.

#include "icalsupport_p.h"

#include <QList>
#include <QSet>
#include <QStringList>

namespace Chronex {

class Calendar;
class CustomProperties;

class ICalWriter
{
public:
    IcalSupport::ComponentPtr calendar(const Calendar *source, const Incidence::List &incidences);
    QString finish(icalcomponent *root);

private:
    icalcomponent *writeIncidence(const Incidence::Ptr &incidence);
    icalcomponent *writeAlarm(const Alarm::Ptr &alarm);
    void writeCustom(icalcomponent *c, const CustomProperties &props);
    void splice(icalcomponent *c, const QStringList &lines);
    icaltimetype timeValue(const QDateTime &dt, bool allDay, QString *tzid);
    icalproperty *withTime(icalproperty *p, const QDateTime &dt, bool allDay);

    QSet<QString> mZones;
    QList<QStringList> mSplices;
};

} // namespace Chronex
