/*
 * Collects busy periods in the order they are added and passes itself to visitors.
 */
#include "freebusy.h"

#include "visitor.h"

namespace Chronex {

FreeBusy::FreeBusy(const QDateTime &start, const QDateTime &end)
    : mStart(start)
    , mEnd(end)
{
}

void FreeBusy::addPeriod(const QDateTime &start, const QDateTime &end)
{
    // Invalid or reversed periods are dropped silently; empty ones are kept.
    if (start.isValid() && end.isValid() && start <= end)
        mBusy.append(Period(start, end));
}

bool FreeBusy::accept(Visitor &visitor, const Ptr &self)
{
    return visitor.visit(self);
}

} // namespace Chronex
