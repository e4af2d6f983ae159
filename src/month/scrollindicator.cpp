/*
 * Draws a translucent triangle centred on the item's origin, pointing the way given at
 * construction; the bounding rectangle and the corner points derive from the same width and
 * height.
 */
#include "scrollindicator.h"

#include <QPainter>
#include <QPalette>

namespace Orvane {

ScrollIndicator::ScrollIndicator(ArrowDirection direction)
    : mDirection(direction)
{
    // Stacks above siblings with a lower z value, and stays hidden until shown explicitly.
    setZValue(200);
    hide();
}

QRectF ScrollIndicator::boundingRect() const
{
    return QRectF(-Width / 2, -Height / 2, Width, Height);
}

void ScrollIndicator::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    QPolygon arrow(3);
    // At 30 by 10 the up arrow has its tip at (0, -5) and its base at y = 5.
    if (mDirection == UpArrow) {
        arrow.setPoint(0, 0, -Height / 2);
        arrow.setPoint(1, Width / 2, Height / 2);
        arrow.setPoint(2, -Width / 2, Height / 2);
    } else {
        arrow.setPoint(0, Width / 2, -Height / 2);
        arrow.setPoint(1, -Width / 2, -Height / 2);
        arrow.setPoint(2, 0, Height / 2);
    }
    QColor color(QPalette().color(QPalette::WindowText));
    color.setAlpha(155);
    painter->setBrush(color);
    painter->setPen(color);
    painter->drawPolygon(arrow, Qt::OddEvenFill);
}

ScrollIndicator::ArrowDirection ScrollIndicator::direction() const
{
    return mDirection;
}

} // namespace Orvane
