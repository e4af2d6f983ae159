/*
 * Declares the journal kind of incidence. It adds no fields of its own, so copying rests entirely
 * on the base class, while the overrides supply the answers that depend on the type, such as dates
 * and icon.
 */
#pragma once

#include "incidence.h"

namespace Chronex {

// A journal entry: a text for a date (or a date-time).
class Journal : public Incidence
{
public:
    using Ptr = QSharedPointer<Journal>;
    using List = QList<Ptr>;

    Journal();
    Journal(const Journal &other);
    ~Journal() override;

    IncidenceType type() const override { return TypeJournal; }
    Incidence::Ptr clone() const override;
    bool accept(Visitor &visitor, const Incidence::Ptr &self) override;
    bool assign(const Incidence &other) override;

    QDateTime dateTime(DateTimeRole role) const override;
    QDateTime endDateForStart(const QDateTime &start) const override;
    QString iconName(const QDateTime &recurrenceId = QDateTime()) const override;
};

} // namespace Chronex
