#include "graphicsheader_p.h"

#include <QPainter>
#include <QScrollBar>

#include "datetimegrid.h"
#include "graphicsview.h"

namespace Skein {

GraphicsHeader::GraphicsHeader(GraphicsView *view)
    : QWidget(view)
    , m_view(view)
{
}

void GraphicsHeader::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    DateTimeGrid *grid = m_view->grid();
    if (!grid) {
        return;
    }
    QPainter painter(this);
    const qreal offset = m_view->mapToScene(QPoint(0, 0)).x();
    grid->paintHeader(&painter, QRectF(rect()), offset, m_view->m_chartWidth, this);
}

} // namespace Skein
