#pragma once

#include "incidence.h"

namespace Chronex {

// An event: a start, an end and whether it blocks time (transparency).
//
// The end of an all-day event is its last day (inclusive); the iCalendar
// text form's exclusive end date is converted when reading and writing.
// Without an end, an event with a duration ends at start + duration, and
// one with neither ends where it starts.
class Event : public Incidence
{
public:
    using Ptr = QSharedPointer<Event>;
    using List = QList<Ptr>;

    enum Transparency { Opaque, Transparent };

    Event();
    Event(const Event &other);
    ~Event() override;

    IncidenceType type() const override { return TypeEvent; }
    Incidence::Ptr clone() const override;
    bool accept(Visitor &visitor, const Incidence::Ptr &self) override;
    bool assign(const Incidence &other) override;
    bool equals(const Incidence &other) const override;

    QDateTime dtEnd() const;
    void setDtEnd(const QDateTime &end);
    bool hasEndDate() const;

    Transparency transparency() const;
    void setTransparency(Transparency transparency);

    // Whether start and end fall on different days in zone (the start's own
    // zone when invalid). An end at exactly midnight belongs to the day before.
    bool isMultiDay(const QTimeZone &zone = QTimeZone()) const;

    QDateTime dateTime(DateTimeRole role) const override;
    QDateTime endDateForStart(const QDateTime &start) const override;
    QString iconName(const QDateTime &recurrenceId = QDateTime()) const override;

private:
    QDateTime mDtEnd;
    Transparency mTransparency = Opaque;
};

} // namespace Chronex
