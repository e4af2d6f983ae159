#pragma once

#include "calendar.h"

#include <memory>

namespace Chronex {

class OccurrenceIteratorPrivate;

// Every occurrence that starts from start to end (both included), in time
// order: non-recurring incidences once, recurring ones once per occurrence,
// with exceptions standing in for the occurrences they replace. The
// calendar's filter applies. Occurrences are computed when the iterator is
// made; later changes to the calendar do not affect it.
//
//   OccurrenceIterator it(calendar, start, end);
//   while (it.hasNext()) {
//       it.next();
//       use(it.incidence(), it.occurrenceStartDate());
//   }
class OccurrenceIterator
{
public:
    OccurrenceIterator(const Calendar &calendar, const QDateTime &start, const QDateTime &end);
    // Only the occurrences of incidence (a series with its exceptions, or an
    // exception alone).
    OccurrenceIterator(const Calendar &calendar, const Incidence::Ptr &incidence, const QDateTime &start,
                       const QDateTime &end);
    OccurrenceIterator(const OccurrenceIterator &) = delete;
    OccurrenceIterator &operator=(const OccurrenceIterator &) = delete;
    ~OccurrenceIterator();

    bool hasNext() const;
    void next();

    // The current occurrence's incidence (the series, or the exception).
    Incidence::Ptr incidence() const;
    // The current occurrence's start, in the incidence's own zone.
    QDateTime occurrenceStartDate() const;
    // The start of the occurrence in the series (the exception's recurrence
    // id for an exception).
    QDateTime recurrenceId() const;

private:
    std::unique_ptr<OccurrenceIteratorPrivate> d;
};

} // namespace Chronex
