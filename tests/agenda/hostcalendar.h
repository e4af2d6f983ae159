/*
 * Answers the view calendar interface from one shared calendar object: lookups go straight to it,
 * so later changes to its contents count at once, while name, colour and icon are the same for
 * every incidence.
 */
#pragma once

#include "viewcalendar.h"

#include "calendar.h"

#include <QColor>

namespace AgendaTest {

// A calendar a host shows itself, without storage: it holds what its
// calendar data object holds.
class HostCalendar : public Orvane::ViewCalendar
{
public:
    explicit HostCalendar(const Chronex::Calendar::Ptr &calendar)
        : mCalendar(calendar)
    {
    }
    bool contains(const Chronex::Incidence::Ptr &incidence) const override
    {
        // A null incidence is not contained. Otherwise the instance identifier decides, so another
        // object describing the same instance also counts.
        return incidence && mCalendar->instance(incidence->instanceIdentifier());
    }
    bool contains(const QString &identifier) const override { return !mCalendar->incidence(identifier).isNull(); }
    QString displayName(const Chronex::Incidence::Ptr &) const override { return QStringLiteral("host"); }
    QColor resourceColor(const Chronex::Incidence::Ptr &) const override { return QColor(Qt::darkCyan); }
    QString iconForIncidence(const Chronex::Incidence::Ptr &) const override { return QString(); }
    QSharedPointer<Chronex::Calendar> calendar() const override { return mCalendar; }

private:
    Chronex::Calendar::Ptr mCalendar;
};

} // namespace AgendaTest
