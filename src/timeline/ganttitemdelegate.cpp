/*
 * Draws a task as one filled rectangle with a label: text and colour come from the model index,
 * geometry, selection and label position from the style option. Other item types go to the base
 * delegate, and an invalid index draws nothing.
 */
#include "ganttitemdelegate.h"

#include <QLinearGradient>
#include <QPainter>

#include "skeinglobal.h"
#include "styleoptionganttitem.h"

namespace Orvane {

GanttItemDelegate::GanttItemDelegate(QObject *parent)
    : Skein::ItemDelegate(parent)
{
}

GanttItemDelegate::~GanttItemDelegate() = default;

void GanttItemDelegate::paintGanttItem(QPainter *painter, const Skein::StyleOptionGanttItem &option,
                                       const QModelIndex &index)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (!index.isValid()) {
        return;
    }
    const auto type = Skein::ItemType(index.data(Skein::ItemTypeRole).toInt());
    if (type != Skein::TypeTask) {
        Skein::ItemDelegate::paintGanttItem(painter, option, index);
        return;
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRectF itemRect = option.itemRect;
    // The label keeps this rectangle's horizontal extent but takes the bar's top and height, which
    // centres it vertically on the bar.
    QRectF boundingRect = option.boundingRect;
    boundingRect.setY(itemRect.y());
    boundingRect.setHeight(itemRect.height());

    QBrush brush;
    if (option.state & QStyle::State_Selected) {
        // The gradient spans one line of text, not the bar's height; a taller bar stays dark red
        // below that.
        QLinearGradient gradient(0., 0., 0., QFontMetricsF(painter->font()).height());
        gradient.setColorAt(0., Qt::red);
        gradient.setColorAt(1., Qt::darkRed);
        brush = QBrush(gradient);
    } else {
        brush = QBrush(index.data(Qt::DecorationRole).value<QColor>());
    }

    painter->save();
    painter->setPen(defaultPen(type));
    painter->setBrush(brush);
    // The gradient starts at y = 0, so the origin moves to the bar's top; otherwise its colours
    // would depend on where the row lies.
    painter->setBrushOrigin(itemRect.topLeft());
    // A rectangle without positive width and height gets neither bar nor label.
    if (itemRect.isValid()) {
        painter->drawRect(itemRect);
        Qt::Alignment align = Qt::AlignVCenter;
        bool hidden = false;
        switch (option.displayPosition) {
        case Skein::DisplayLeft:
            align |= Qt::AlignLeft;
            break;
        case Skein::DisplayRight:
            align |= Qt::AlignRight;
            break;
        case Skein::DisplayCenter:
            align |= Qt::AlignHCenter;
            break;
        case Skein::DisplayHidden:
            hidden = true;
            break;
        }
        if (!hidden) {
            painter->drawText(boundingRect, int(align), text);
        }
    }
    painter->restore();
}

} // namespace Orvane
