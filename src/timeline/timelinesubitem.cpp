#include "timelinesubitem.h"

#include "calendarutils.h"
#include "incidenceformatter.h"
#include "skeinglobal.h"
#include "timelineitem.h"

namespace Orvane {

TimelineSubItem::TimelineSubItem(const Aurex::Item &item, TimelineItem *parent)
    : m_item(item)
    , m_parent(parent)
{
    setData(int(Skein::TypeTask), Skein::ItemTypeRole);
    const Chronex::Incidence::Ptr incidence = Aurex::CalendarUtils::incidence(item);
    if (!incidence || incidence->isReadOnly()) {
        setFlags(Qt::ItemIsSelectable);
    }
}

TimelineSubItem::~TimelineSubItem() = default;

Aurex::Item TimelineSubItem::incidence() const
{
    return m_item;
}

void TimelineSubItem::setIncidence(const Aurex::Item &item)
{
    m_item = item;
    m_toolTipNeedsUpdate = true;
}

QDateTime TimelineSubItem::originalStart() const
{
    return m_start;
}

void TimelineSubItem::setOriginalStart(const QDateTime &start)
{
    m_start = start;
}

QDateTime TimelineSubItem::originalEnd() const
{
    return m_end;
}

void TimelineSubItem::setOriginalEnd(const QDateTime &end)
{
    m_end = end;
}

TimelineItem *TimelineSubItem::parent() const
{
    return m_parent;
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
    if (!m_toolTipNeedsUpdate) {
        return;
    }
    m_toolTipNeedsUpdate = false;
    QString calendarName;
    if (m_parent && m_parent->calendar()) {
        calendarName = Aurex::CalendarUtils::displayName(m_parent->calendar()->model(), m_item.parentCollection());
    }
    // The formatter escapes the incidence's texts: a summary with markup
    // shows as the characters it holds.
    setData(Ferrin::IncidenceFormatter::toolTipStr(calendarName, Aurex::CalendarUtils::incidence(m_item),
                                                    m_start.date(), true),
            Qt::ToolTipRole);
}

} // namespace Orvane
