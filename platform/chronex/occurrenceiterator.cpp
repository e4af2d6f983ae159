#include "occurrenceiterator.h"

namespace Chronex {

class OccurrenceIteratorPrivate
{
};

OccurrenceIterator::OccurrenceIterator(const Calendar &, const QDateTime &, const QDateTime &)
    : d(std::make_unique<OccurrenceIteratorPrivate>())
{
}
OccurrenceIterator::OccurrenceIterator(const Calendar &, const Incidence::Ptr &, const QDateTime &,
                                       const QDateTime &)
    : d(std::make_unique<OccurrenceIteratorPrivate>())
{
}
OccurrenceIterator::~OccurrenceIterator() = default;
bool OccurrenceIterator::hasNext() const { return false; }
void OccurrenceIterator::next() {}
Incidence::Ptr OccurrenceIterator::incidence() const { return {}; }
QDateTime OccurrenceIterator::occurrenceStartDate() const { return {}; }
QDateTime OccurrenceIterator::recurrenceId() const { return {}; }

} // namespace Chronex
