#pragma once

#include "orvane_views_export.h"

#include "incidence.h"

#include <QColor>
#include <QSharedPointer>
#include <QString>

namespace Chronex {
class Calendar;
}

namespace Orvane {

// What the agenda asks about the calendar of one incidence: whether it
// belongs here, the calendar's name, colour and icon, and which calendar
// data object holds it. A host may implement it to show incidences of a
// calendar that is not a storage collection.
class ORVANE_VIEWS_EXPORT ViewCalendar
{
public:
    using Ptr = QSharedPointer<ViewCalendar>;

    virtual ~ViewCalendar();

    virtual bool contains(const Chronex::Incidence::Ptr &incidence) const = 0;
    virtual bool contains(const QString &identifier) const = 0;
    virtual QString displayName(const Chronex::Incidence::Ptr &incidence) const = 0;
    // An invalid colour when the calendar has none.
    virtual QColor resourceColor(const Chronex::Incidence::Ptr &incidence) const = 0;
    virtual QString iconForIncidence(const Chronex::Incidence::Ptr &incidence) const = 0;
    // May be null.
    virtual QSharedPointer<Chronex::Calendar> calendar() const = 0;
};

} // namespace Orvane
