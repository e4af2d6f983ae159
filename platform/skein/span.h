#pragma once

#include <QtGlobal>

namespace Skein {

// A stretch along one axis of the chart: a start and a length in pixels.
class Span
{
public:
    Span() = default;
    Span(qreal start, qreal length);

    qreal start() const { return mStart; }
    qreal length() const { return mLength; }
    qreal end() const { return mStart + mLength; }
    void setStart(qreal start) { mStart = start; }
    void setLength(qreal length) { mLength = length; }
    // A span with a negative length is not valid.
    bool isValid() const { return mLength >= 0; }

    bool operator==(const Span &other) const;
    bool operator!=(const Span &other) const { return !(*this == other); }

private:
    qreal mStart = -1;
    qreal mLength = -1;
};

} // namespace Skein
