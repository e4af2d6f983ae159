#pragma once

#include <QGraphicsItem>

namespace Orvane {

// The arrow in a cell that scrolls the item rows of every cell together.
class ScrollIndicator : public QGraphicsItem
{
public:
    enum ArrowDirection {
        UpArrow = 0,
        DownArrow = 1,
    };

    explicit ScrollIndicator(ArrowDirection direction);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    ArrowDirection direction() const;

private:
    ArrowDirection mDirection;
    static constexpr int Width = 30;
    static constexpr int Height = 10;
};

} // namespace Orvane
