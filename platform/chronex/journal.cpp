/*
 * Implements a journal entry as an incidence with a single moment: its start answers for each of
 * the date roles, and an occurrence ends where it starts.
 */
#include "journal.h"

#include "visitor.h"

namespace Chronex {

Journal::Journal() = default;
Journal::Journal(const Journal &other) = default;
Journal::~Journal() = default;

Incidence::Ptr Journal::clone() const
{
    return Incidence::Ptr(new Journal(*this));
}

bool Journal::accept(Visitor &visitor, const Incidence::Ptr &self)
{
    return visitor.visit(self.staticCast<Journal>());
}

bool Journal::assign(const Incidence &other)
{
    // The type is tested first, so an event or to-do is refused before the base class overwrites
    // any field.
    return other.type() == TypeJournal && Incidence::assign(other);
}

QDateTime Journal::dateTime(DateTimeRole role) const
{
    switch (role) {
    case RoleEnd:
    case RoleDisplayEnd:
    case RoleRecurrenceStart:
    case RoleDisplayStart:
        return dtStart();
    }
    return QDateTime();
}

QDateTime Journal::endDateForStart(const QDateTime &start) const
{
    return start;
}

QString Journal::iconName(const QDateTime &) const
{
    return QStringLiteral("view-pim-journal");
}

} // namespace Chronex
