#include "graphicsheader_p.h"

#include <QPainter>
#include <QScrollBar>

#include "datetimegrid.h"
#include "graphicsview.h"

namespace Skein {

GraphicsHeader::GraphicsHeader(GraphicsView *view)
    : QWidget(view)
    , mView(view)
{
}

void GraphicsHeader::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    DateTimeGrid *grid = mView->grid();
    if (!grid) {
        return;
    }
    QPainter painter(this);
    const qreal offset = mView->mapToScene(QPoint(0, 0)).x();
    grid->paintHeader(&painter, QRectF(rect()), offset, mView->mChartWidth, this);
}

} // namespace Skein
