/*
 * Builds spans and compares them with tolerance for rounding.
 */
#include "span.h"

namespace Skein {

Span::Span(qreal start, qreal length)
    : mStart(start)
    , mLength(length)
{
}

bool Span::operator==(const Span &other) const
{
    // qFuzzyCompare does not work against 0, hence the added 1.
    return qFuzzyCompare(1 + mStart, 1 + other.mStart) && qFuzzyCompare(1 + mLength, 1 + other.mLength);
}

} // namespace Skein
