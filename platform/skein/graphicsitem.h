#pragma once

#include <QGraphicsItem>
#include <QPersistentModelIndex>

namespace Skein {

class GraphicsView;

// One chart item on the scene: a model cell with times, drawn by the
// chart's delegate in its rectangle.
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
    GraphicsView *const m_view;
    const QPersistentModelIndex m_index;
    QRectF m_rect;
};

} // namespace Skein
