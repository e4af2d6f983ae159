#pragma once

#include <QDateTime>
#include <QPointer>
#include <QStandardItem>

#include "item.h"

namespace Orvane {

class TimelineItem;

// One bar of the timeline: one occurrence of a stored event in its
// calendar's row. The placed start is where the view last put the bar; a
// start-time role that differs from it is the user's move.
class TimelineSubItem : public QStandardItem
{
public:
    TimelineSubItem(const Aurex::Item &item, TimelineItem *parent);
    ~TimelineSubItem() override;

    Aurex::Item incidence() const;
    // After the incidence was written anew: the bar carries the new version.
    void setIncidence(const Aurex::Item &item);
    QDateTime originalStart() const;
    void setOriginalStart(const QDateTime &start);
    // Where the bar ended when placed: a refused move puts it back there.
    QDateTime originalEnd() const;
    void setOriginalEnd(const QDateTime &end);
    // Null once the row is gone.
    TimelineItem *parent() const;

    QDateTime startTime() const;
    QDateTime endTime() const;
    // Computes the tool tip the first time it is asked for.
    void updateToolTip();

private:
    Aurex::Item mItem;
    QDateTime mStart;
    QDateTime mEnd;
    QPointer<TimelineItem> mParent;
    bool mToolTipNeedsUpdate = true;
};

} // namespace Orvane
