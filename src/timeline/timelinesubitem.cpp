/*
 * A bar holds its times twice: the current ones in the item's start and end roles, the placed ones
 * in members that a change to the roles leaves alone. The view compares the two to recognise a
 * move, and copies the members back into the roles to undo one.
 */
#include "timelinesubitem.h"

#include "calendarutils.h"
#include "incidenceformatter.h"
#include "skeinglobal.h"
#include "timelineitem.h"

namespace Orvane {

TimelineSubItem::TimelineSubItem(const Aurex::Item &item, TimelineItem *parent)
    : mItem(item)
    , mParent(parent)
{
    setData(int(Skein::TypeTask), Skein::ItemTypeRole);
    const Chronex::Incidence::Ptr incidence = Aurex::CalendarUtils::incidence(item);
    // Selectable alone replaces the default flags, so a bar whose incidence is missing or
    // read-only loses the editable and drag flags.
    if (!incidence || incidence->isReadOnly()) {
        setFlags(Qt::ItemIsSelectable);
    }
}

TimelineSubItem::~TimelineSubItem() = default;

Aurex::Item TimelineSubItem::incidence() const
{
    return mItem;
}

void TimelineSubItem::setIncidence(const Aurex::Item &item)
{
    mItem = item;
    // The cached text describes the previous version; the next request builds it anew.
    mToolTipNeedsUpdate = true;
}

QDateTime TimelineSubItem::originalStart() const
{
    return mStart;
}

void TimelineSubItem::setOriginalStart(const QDateTime &start)
{
    mStart = start;
}

QDateTime TimelineSubItem::originalEnd() const
{
    return mEnd;
}

void TimelineSubItem::setOriginalEnd(const QDateTime &end)
{
    mEnd = end;
}

TimelineItem *TimelineSubItem::parent() const
{
    return mParent;
}

QDateTime TimelineSubItem::startTime() const
{
    return data(Skein::StartTimeRole).toDateTime();
}

QDateTime TimelineSubItem::endTime() const
{
    return data(Skein::EndTimeRole).toDateTime();
}

void TimelineSubItem::updateToolTip()
{
    if (!mToolTipNeedsUpdate) {
        return;
    }
    // The setData below makes the model report a change, so callers set changingBars first, as the
    // view's event filter does.
    mToolTipNeedsUpdate = false;
    QString calendarName;
    if (mParent && mParent->calendar()) {
        calendarName = Aurex::CalendarUtils::displayName(mParent->calendar()->model(), mItem.parentCollection());
    }
    // The formatter escapes the incidence's texts: a summary with markup
    // shows as the characters it holds.
    setData(Ferrin::IncidenceFormatter::toolTipStr(calendarName, Aurex::CalendarUtils::incidence(mItem), mStart.date(),
                                                   true),
            Qt::ToolTipRole);
}

} // namespace Orvane
