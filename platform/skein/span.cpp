#include "span.h"

namespace Skein {

Span::Span(qreal start, qreal length)
    : m_start(start)
    , m_length(length)
{
}

bool Span::operator==(const Span &other) const
{
    return qFuzzyCompare(1 + m_start, 1 + other.m_start) && qFuzzyCompare(1 + m_length, 1 + other.m_length);
}

} // namespace Skein
