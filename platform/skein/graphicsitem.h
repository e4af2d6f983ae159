#pragma once

#include <QGraphicsItem>
#include <QModelIndex>

namespace Skein {

class GraphicsView;

// One chart item on the scene: a model cell with times, drawn by the
// chart's delegate in its rectangle. The chart drops its items before the
// model's rows or columns change, so a plain index stays good for an
// item's life (thousands of persistent indexes would make every change of
// the model slow).
class GraphicsItem : public QGraphicsItem
{
public:
    enum { Type = QGraphicsItem::UserType + 42 };

    GraphicsItem(GraphicsView *view, const QModelIndex &index);
    ~GraphicsItem() override;

    int type() const override;
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QModelIndex index() const;
    // The bar in scene coordinates.
    QRectF rect() const;
    void setRect(const QRectF &rect);

private:
    GraphicsView *const mView;
    const QModelIndex mIndex;
    QRectF mRect;
};

} // namespace Skein
