#pragma once

#include <QDate>
#include <QPointer>

class QTimer;

namespace Orvane {

// The date around which horizontal zoom steps centre, shared by every
// agenda view of the process. Successive wheel steps within the anchor's
// time (1000 ms) keep zooming around the same date, although the columns
// move under the pointer; after a pause the date under the pointer is
// taken anew. The timer is made on first use and belongs to the
// application, not to a view, so that it outlives every view.
class AgendaZoomAnchor
{
public:
    static constexpr int DefaultInterval = 1000;

    // The anchor for a step made over the date under the pointer: the kept
    // date while the timer runs, else that date. Restarts the timer.
    static QDate anchorFor(const QDate &underPointer);
    // Whether a kept date is still in force.
    static bool isKept();
    static QDate date();

    // For tests: how long a date is kept, in milliseconds, and forgetting
    // the kept one.
    static void setInterval(int milliseconds);
    static int interval();
    static void reset();

private:
    static QTimer *timer();
};

} // namespace Orvane
