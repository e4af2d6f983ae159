#include "graphicsitem.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include "graphicsview.h"
#include "itemdelegate.h"
#include "styleoptionganttitem.h"

namespace Skein {

GraphicsItem::GraphicsItem(GraphicsView *view, const QModelIndex &index)
    : mView(view)
    , mIndex(index)
{
    setFlag(QGraphicsItem::ItemIsSelectable, true);
}

GraphicsItem::~GraphicsItem() = default;

int GraphicsItem::type() const
{
    return Type;
}

QRectF GraphicsItem::boundingRect() const
{
    // Room for the pen around the bar.
    return QRectF(QPointF(0, 0), mRect.size()).adjusted(-1, -1, 1, 1);
}

void GraphicsItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    ItemDelegate *delegate = mView->itemDelegate();
    if (!delegate || !mIndex.isValid()) {
        return;
    }
    StyleOptionGanttItem opt;
    opt.initFrom(widget ? widget : mView);
    opt.state = option->state & ~QStyle::State_Selected;
    if (isSelected()) {
        opt.state |= QStyle::State_Selected;
    }
    opt.itemRect = QRectF(QPointF(0, 0), mRect.size());
    opt.boundingRect = opt.itemRect;
    opt.displayPosition = DisplayCenter;
    opt.grid = mView->grid();
    opt.font = mView->font();
    delegate->paintGanttItem(painter, opt, mIndex);
}

QModelIndex GraphicsItem::index() const
{
    return mIndex;
}

QRectF GraphicsItem::rect() const
{
    return mRect;
}

void GraphicsItem::setRect(const QRectF &rect)
{
    if (rect.size() != mRect.size()) {
        prepareGeometryChange();
    }
    mRect = rect;
    setPos(rect.topLeft());
    update();
}

} // namespace Skein
