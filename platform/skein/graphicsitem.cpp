#include "graphicsitem.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include "graphicsview.h"
#include "itemdelegate.h"
#include "styleoptionganttitem.h"

namespace Skein {

GraphicsItem::GraphicsItem(GraphicsView *view, const QModelIndex &index)
    : m_view(view)
    , m_index(index)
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
    return QRectF(QPointF(0, 0), m_rect.size()).adjusted(-1, -1, 1, 1);
}

void GraphicsItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    ItemDelegate *delegate = m_view->itemDelegate();
    if (!delegate || !m_index.isValid()) {
        return;
    }
    StyleOptionGanttItem opt;
    opt.initFrom(widget ? widget : m_view);
    opt.state = option->state & ~QStyle::State_Selected;
    if (isSelected()) {
        opt.state |= QStyle::State_Selected;
    }
    opt.itemRect = QRectF(QPointF(0, 0), m_rect.size());
    opt.boundingRect = opt.itemRect;
    opt.displayPosition = DisplayCenter;
    opt.grid = m_view->grid();
    opt.font = m_view->font();
    delegate->paintGanttItem(painter, opt, m_index);
}

QModelIndex GraphicsItem::index() const
{
    return m_index;
}

QRectF GraphicsItem::rect() const
{
    return m_rect;
}

void GraphicsItem::setRect(const QRectF &rect)
{
    if (rect.size() != m_rect.size()) {
        prepareGeometryChange();
    }
    m_rect = rect;
    setPos(rect.topLeft());
    update();
}

} // namespace Skein
