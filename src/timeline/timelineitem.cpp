#include "timelineitem.h"

#include <QStandardItemModel>

#include "calendarutils.h"
#include "skeinglobal.h"
#include "timelinesubitem.h"

namespace Orvane {

TimelineItem::TimelineItem(const Aurex::CollectionCalendar::Ptr &calendar, int index, QStandardItemModel *model,
                           QObject *parent)
    : QObject(parent)
    , m_calendar(calendar)
    , m_model(model)
{
    if (!m_model || index < 0) {
        return;
    }
    index = std::min(index, m_model->rowCount());
    if (index < m_model->rowCount()) {
        m_model->removeRow(index);
    }
    m_header = new QStandardItem;
    m_header->setData(int(Skein::TypeTask), Skein::ItemTypeRole);
    m_model->insertRow(index, m_header);
}

TimelineItem::~TimelineItem()
{
    takeFromModel();
}

void TimelineItem::takeFromModel()
{
    if (m_model && m_header) {
        // Deleting the row deletes its bars.
        m_model->removeRow(m_header->row());
    }
    m_header = nullptr;
    m_bars.clear();
}

int TimelineItem::row() const
{
    return m_model && m_header ? m_header->row() : -1;
}

void TimelineItem::insertIncidence(const Aurex::Item &item, const QDateTime &startIn, const QDateTime &endIn)
{
    const Chronex::Incidence::Ptr incidence = Aurex::CalendarUtils::incidence(item);
    if (!incidence || !m_model || !m_header) {
        return;
    }
    QDateTime start = startIn.isValid() ? startIn : incidence->dtStart().toLocalTime();
    QDateTime end = endIn.isValid() ? endIn : incidence->dateTime(Chronex::Incidence::RoleEnd).toLocalTime();
    if (incidence->allDay()) {
        end = end.addDays(1);
    }
    QList<TimelineSubItem *> &bars = m_bars[item.id()];
    for (const TimelineSubItem *bar : std::as_const(bars)) {
        if (bar->startTime() == start && bar->endTime() == end) {
            return;
        }
    }
    auto *bar = new TimelineSubItem(item, this);
    bar->setData(start, Skein::StartTimeRole);
    bar->setOriginalStart(start);
    bar->setData(end, Skein::EndTimeRole);
    bar->setOriginalEnd(end);
    bar->setData(m_color, Qt::DecorationRole);
    if (m_calendar && !m_calendar->hasRight(Aurex::Collection::CanChangeItem)) {
        // The store would refuse the move.
        bar->setFlags(Qt::ItemIsSelectable);
    }
    bars.append(bar);
    // Each bar gets a cell of its own at the end of the row; cells of
    // removed bars stay empty.
    m_model->setItem(m_header->row(), m_nextColumn++, bar);
}

void TimelineItem::removeIncidence(const Aurex::Item &item)
{
    const QList<TimelineSubItem *> bars = m_bars.take(item.id());
    if (!m_model) {
        return;
    }
    for (TimelineSubItem *bar : bars) {
        delete m_model->takeItem(bar->row(), bar->column());
    }
}

void TimelineItem::moveItems(const Aurex::Item &item, qint64 delta, qint64 duration)
{
    const QList<TimelineSubItem *> bars = m_bars.value(item.id());
    for (TimelineSubItem *bar : bars) {
        const QDateTime start = bar->originalStart().addSecs(delta);
        bar->setData(start, Skein::StartTimeRole);
        bar->setOriginalStart(start);
        bar->setData(start.addSecs(duration), Skein::EndTimeRole);
        bar->setOriginalEnd(start.addSecs(duration));
    }
}

void TimelineItem::replaceIncidence(const Aurex::Item &item)
{
    const QList<TimelineSubItem *> bars = m_bars.value(item.id());
    for (TimelineSubItem *bar : bars) {
        bar->setIncidence(item);
    }
}

void TimelineItem::setColor(const QColor &color)
{
    m_color = color;
}

Aurex::CollectionCalendar::Ptr TimelineItem::calendar() const
{
    return m_calendar;
}

QList<TimelineSubItem *> TimelineItem::subItems(const Aurex::Item &item) const
{
    return m_bars.value(item.id());
}

} // namespace Orvane
