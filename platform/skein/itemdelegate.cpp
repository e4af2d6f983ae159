#include "itemdelegate.h"

#include <QPainter>
#include <QPainterPath>

#include "skeingeometry.h"
#include "styleoptionganttitem.h"

namespace Skein {

ItemDelegate::ItemDelegate(QObject *parent)
    : QItemDelegate(parent)
{
}

ItemDelegate::~ItemDelegate() = default;

QPen ItemDelegate::defaultPen(ItemType type) const
{
    Q_UNUSED(type)
    return QPen(Qt::black, 1);
}

QBrush ItemDelegate::defaultBrush(ItemType type) const
{
    switch (type) {
    case TypeTask:
        return QBrush(QColor(70, 130, 200));
    case TypeEvent:
        return QBrush(QColor(60, 60, 60));
    case TypeNone:
        break;
    }
    return QBrush();
}

void ItemDelegate::paintGanttItem(QPainter *painter, const StyleOptionGanttItem &option, const QModelIndex &index)
{
    if (!index.isValid()) {
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const ItemType type = ItemType(index.data(ItemTypeRole).toInt());
    const bool selected = option.state & QStyle::State_Selected;
    QBrush brush = defaultBrush(type);
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (decoration.canConvert<QColor>() && decoration.value<QColor>().isValid()) {
        brush = QBrush(decoration.value<QColor>());
    }
    if (selected) {
        brush = option.palette.highlight();
    }
    painter->setPen(defaultPen(type));
    painter->setBrush(brush);
    const QRectF r = option.itemRect;
    if (type == TypeTask) {
        if (r.width() > 0 && r.height() > 0) {
            painter->drawRect(r);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (!text.isEmpty() && option.displayPosition != DisplayHidden) {
                painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                                         : option.palette.color(QPalette::Text));
                Qt::Alignment align = Qt::AlignVCenter;
                align |= option.displayPosition == DisplayLeft ? Qt::AlignLeft
                    : option.displayPosition == DisplayRight   ? Qt::AlignRight
                                                               : Qt::AlignHCenter;
                painter->drawText(option.boundingRect, int(align), text);
            }
        }
    } else if (type == TypeEvent) {
        const QPointF c = r.center();
        const qreal h = r.height() / 2;
        QPainterPath diamond;
        diamond.moveTo(c.x(), c.y() - h);
        diamond.lineTo(c.x() + h, c.y());
        diamond.lineTo(c.x(), c.y() + h);
        diamond.lineTo(c.x() - h, c.y());
        diamond.closeSubpath();
        painter->drawPath(diamond);
    }
    painter->restore();
}

InteractionState ItemDelegate::interactionStateFor(const QPointF &pos, const StyleOptionGanttItem &option,
                                                   const QModelIndex &index) const
{
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEditable)) {
        return StateNone;
    }
    if (pos.y() < option.itemRect.top() || pos.y() > option.itemRect.bottom()) {
        return StateNone;
    }
    const ItemType type = ItemType(index.data(ItemTypeRole).toInt());
    const InteractionState state =
        Geometry::interactionStateAt(pos.x(), option.itemRect.left(), option.itemRect.right(), handleWidth);
    // An event is a moment: it can only move.
    if (type == TypeEvent && state != StateNone) {
        return StateMove;
    }
    return state;
}

} // namespace Skein
