#pragma once

#include <QFrame>

#include <memory>

namespace Orvane {

class Agenda;
class BrindlePrivate;
class EventView;

// The current-time line of a timed agenda grid: a horizontal line across
// today's column at the height of the current time, with a label showing
// the time, kept up to date by a single-shot timer. "Now" comes from the
// clock seam (TalClock), so tests can set the time.
class Brindle : public QFrame
{
    Q_OBJECT
public:
    // The line is a child of the grid; its label too, beside it.
    Brindle(EventView *view, Agenda *agenda);
    ~Brindle() override;

    // recalculate also looks up today's column again and resizes the line
    // to the column width; passing midnight always recalculates.
    void updateLocationRecalc(bool recalculate = false);

public Q_SLOTS:
    void updateLocation();

private:
    std::unique_ptr<BrindlePrivate> const d;
};

} // namespace Orvane
