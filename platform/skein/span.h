#pragma once

#include <QtGlobal>

namespace Skein {

// A stretch along one axis of the chart: a start and a length in pixels.
class Span
{
public:
    Span() = default;
    Span(qreal start, qreal length);

    qreal start() const { return m_start; }
    qreal length() const { return m_length; }
    qreal end() const { return m_start + m_length; }
    void setStart(qreal start) { m_start = start; }
    void setLength(qreal length) { m_length = length; }
    // A span with a negative length is not valid.
    bool isValid() const { return m_length >= 0; }

    bool operator==(const Span &other) const;
    bool operator!=(const Span &other) const { return !(*this == other); }

private:
    qreal m_start = -1;
    qreal m_length = -1;
};

} // namespace Skein
