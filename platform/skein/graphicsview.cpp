#include "graphicsview.h"

#include <QAbstractItemModel>
#include <QGraphicsScene>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

#include "abstractrowcontroller.h"
#include "datetimegrid.h"
#include "graphicsheader_p.h"
#include "graphicsitem.h"
#include "itemdelegate.h"
#include "styleoptionganttitem.h"

namespace Skein {

GraphicsView::GraphicsView(QWidget *parent)
    : QGraphicsView(parent)
    , mOwnGrid(new DateTimeGrid(this))
    , mOwnDelegate(new ItemDelegate(this))
    , mHeader(new GraphicsHeader(this))
{
    setScene(new QGraphicsScene(this));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setGrid(nullptr);
    setItemDelegate(nullptr);
}

GraphicsView::~GraphicsView()
{
    // Nothing the view listens to may call back into it while it goes.
    for (const QMetaObject::Connection &connection : std::as_const(mModelConnections)) {
        disconnect(connection);
    }
    if (mGrid) {
        disconnect(mGrid, nullptr, this, nullptr);
    }
    // Items point back at the view: drop them while it is whole.
    mItems.clear();
    scene()->clear();
}

QAbstractItemModel *GraphicsView::model() const
{
    return mModel;
}

void GraphicsView::setModel(QAbstractItemModel *model)
{
    if (model == mModel && !mModelConnections.isEmpty() == bool(model)) {
        return;
    }
    for (const QMetaObject::Connection &connection : std::as_const(mModelConnections)) {
        disconnect(connection);
    }
    mModelConnections.clear();
    mModel = model;
    if (model) {
        auto invalidate = [this] { invalidateLayout(); };
        mModelConnections = {
            // The items go while their indexes are still valid: a persistent
            // index that the model has invalidated is slow to let go of.
            connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, invalidate),
            connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this, invalidate),
            connect(model, &QAbstractItemModel::modelAboutToBeReset, this, invalidate),
            connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, invalidate),
            connect(model, &QAbstractItemModel::rowsInserted, this, invalidate),
            connect(model, &QAbstractItemModel::rowsRemoved, this, invalidate),
            connect(model, &QAbstractItemModel::rowsMoved, this, invalidate),
            connect(model, &QAbstractItemModel::columnsInserted, this, invalidate),
            connect(model, &QAbstractItemModel::columnsRemoved, this, invalidate),
            connect(model, &QAbstractItemModel::columnsMoved, this, invalidate),
            connect(model, &QAbstractItemModel::modelReset, this, invalidate),
            connect(model, &QAbstractItemModel::layoutChanged, this, invalidate),
            connect(model, &QObject::destroyed, this, invalidate),
            connect(model, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                        if (mDirty) {
                            return;
                        }
                        for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                            for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
                                updateItem(topLeft.sibling(row, column));
                            }
                        }
                    }),
        };
    }
    invalidateLayout();
}

AbstractRowController *GraphicsView::rowController() const
{
    return mRowController;
}

void GraphicsView::setRowController(AbstractRowController *controller)
{
    mRowController = controller;
    invalidateLayout();
}

DateTimeGrid *GraphicsView::grid() const
{
    return mGrid;
}

void GraphicsView::setGrid(DateTimeGrid *grid)
{
    if (mGrid) {
        disconnect(mGrid, nullptr, this, nullptr);
    }
    mGrid = grid ? grid : mOwnGrid;
    connect(mGrid, &DateTimeGrid::gridChanged, this, &GraphicsView::invalidateLayout);
    if (mGrid != mOwnGrid) {
        // A host's grid that goes away leaves the chart on its own one.
        connect(mGrid, &QObject::destroyed, this, [this] { setGrid(nullptr); });
    }
    invalidateLayout();
}

ItemDelegate *GraphicsView::itemDelegate() const
{
    return mDelegate ? mDelegate.data() : mOwnDelegate;
}

void GraphicsView::setItemDelegate(ItemDelegate *delegate)
{
    mDelegate = delegate ? delegate : mOwnDelegate;
    viewport()->update();
}

void GraphicsView::invalidateLayout()
{
    // The items hold indexes of a model that is changing: drop them now,
    // place them anew once the changes are through.
    mItems.clear();
    scene()->clear();
    mDrag = Drag();
    mDirty = true;
    mHeader->update();
    viewport()->update();
    if (!mLayoutQueued) {
        mLayoutQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                mLayoutQueued = false;
                updateLayout();
            },
            Qt::QueuedConnection);
    }
}

void GraphicsView::updateLayout() const
{
    if (mDirty) {
        const_cast<GraphicsView *>(this)->doLayout();
    }
}

void GraphicsView::doLayout()
{
    mDirty = false;
    mItems.clear();
    scene()->clear();
    DateTimeGrid *grid = this->grid();
    const int headerHeight = mRowController ? std::max(0, mRowController->headerHeight()) : 0;
    setViewportMargins(0, headerHeight, 0, 0);

    struct Entry {
        QModelIndex index;
        Span x;
        Span y;
    };
    QList<Entry> entries;
    qreal right = 0;
    int height = 0;
    if (mModel && mRowController && grid) {
        height = std::max(0, mRowController->totalHeight());
        const int itemHeight = mRowController->maximumItemHeight();
        const int rows = mModel->rowCount();
        const int columns = mModel->columnCount();
        for (int row = 0; row < rows; ++row) {
            const QModelIndex first = mModel->index(row, 0);
            if (!mRowController->isRowVisible(first)) {
                continue;
            }
            const Span vertical = Geometry::itemVerticalSpan(mRowController->rowGeometry(first), itemHeight);
            for (int column = 0; column < columns; ++column) {
                const QModelIndex index = mModel->index(row, column);
                const QDateTime start = index.data(StartTimeRole).toDateTime();
                const QDateTime end = index.data(EndTimeRole).toDateTime();
                if (!start.isValid() || !end.isValid() || index.data(ItemTypeRole).toInt() == TypeNone) {
                    continue;
                }
                const Span x = grid->mapToChart(start, end);
                right = std::max(right, x.end());
                entries.append({index, x, vertical});
            }
        }
    }
    // As wide as the grid's stretch when it has an end, else as the items
    // reach, and never narrower than the viewport.
    qreal width = right;
    if (grid && grid->endDateTime().isValid()) {
        width = grid->mapToChart(grid->endDateTime());
    }
    mChartWidth = std::max<qreal>(width, viewport()->width());
    mPlacingScroll = true;
    scene()->setSceneRect(0, 0, mChartWidth, height);
    // A right-to-left scroll bar counts from the right end.
    QScrollBar *bar = horizontalScrollBar();
    if (layoutDirection() == Qt::RightToLeft) {
        const qreal left = mChartWidth - mLogicalScroll - viewport()->width();
        bar->setValue(bar->maximum() - qRound(left));
    } else {
        bar->setValue(qRound(mLogicalScroll));
    }
    // The view caches its scroll offset and misses a change of direction
    // that left the bar's value as it was.
    QGraphicsView::scrollContentsBy(0, 0);
    mPlacingScroll = false;

    for (const Entry &entry : std::as_const(entries)) {
        auto *item = new GraphicsItem(this, entry.index);
        item->setRect(visualRect(entry.x, entry.y));
        scene()->addItem(item);
        mItems.insert(itemKey(entry.index), item);
    }
    placeHeader();
    mHeader->update();
}

void GraphicsView::updateItem(const QModelIndex &index)
{
    GraphicsItem *item = graphicsItem(index);
    const QDateTime start = index.data(StartTimeRole).toDateTime();
    const QDateTime end = index.data(EndTimeRole).toDateTime();
    DateTimeGrid *grid = this->grid();
    if (!item) {
        // A cell that gained times becomes an item.
        if (start.isValid() && end.isValid()) {
            invalidateLayout();
        }
        return;
    }
    if (!start.isValid() || !end.isValid() || !grid) {
        invalidateLayout();
        return;
    }
    const Span x = grid->mapToChart(start, end);
    if (!(grid->endDateTime().isValid()) && x.end() > mChartWidth) {
        // The chart must grow to scroll to it.
        invalidateLayout();
        return;
    }
    const QRectF old = item->rect();
    item->setRect(visualRect(x, Span(old.top(), old.height())));
}

QRectF GraphicsView::visualRect(const Span &logical, const Span &vertical) const
{
    const qreal a = Geometry::mirroredX(logical.start(), mChartWidth, layoutDirection());
    const qreal b = Geometry::mirroredX(logical.end(), mChartWidth, layoutDirection());
    return QRectF(std::min(a, b), vertical.start(), std::abs(b - a), vertical.length());
}

qreal GraphicsView::logicalX(qreal sceneX) const
{
    return Geometry::mirroredX(sceneX, mChartWidth, layoutDirection());
}

void GraphicsView::placeHeader()
{
    const QRect area = viewport()->geometry();
    const int height = mRowController ? std::max(0, mRowController->headerHeight()) : 0;
    mHeader->setGeometry(area.left(), area.top() - height, area.width(), height);
    mHeader->setVisible(height > 0);
}

GraphicsItem *GraphicsView::itemAtViewport(const QPoint &pos) const
{
    updateLayout();
    const QList<QGraphicsItem *> hits = items(pos);
    for (QGraphicsItem *hit : hits) {
        if (hit->type() == GraphicsItem::Type) {
            return static_cast<GraphicsItem *>(hit);
        }
    }
    return nullptr;
}

QModelIndex GraphicsView::indexAt(const QPoint &pos) const
{
    const GraphicsItem *item = itemAtViewport(pos);
    return item ? item->index() : QModelIndex();
}

quint64 GraphicsView::itemKey(const QModelIndex &index)
{
    return (quint64(quint32(index.row())) << 32) | quint32(index.column());
}

GraphicsItem *GraphicsView::graphicsItem(const QModelIndex &index) const
{
    updateLayout();
    GraphicsItem *item = mItems.value(itemKey(index));
    return item && item->index() == index ? item : nullptr;
}

bool GraphicsView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
        updateLayout();
        break;
    case QEvent::ToolTip: {
        // Read when asked for: the model may compute tool tips lazily.
        auto *help = static_cast<QHelpEvent *>(event);
        const GraphicsItem *item = itemAtViewport(help->pos());
        const QString text = item ? item->index().data(Qt::ToolTipRole).toString() : QString();
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            const QRect area = mapFromScene(item->rect()).boundingRect();
            QToolTip::showText(help->globalPos(), text, viewport(), area);
        }
        return true;
    }
    default:
        break;
    }
    return QGraphicsView::viewportEvent(event);
}

namespace {

StyleOptionGanttItem optionFor(const GraphicsItem *item)
{
    StyleOptionGanttItem option;
    option.itemRect = QRectF(QPointF(0, 0), item->rect().size());
    option.boundingRect = option.itemRect;
    return option;
}

} // namespace

void GraphicsView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    GraphicsItem *item = itemAtViewport(event->position().toPoint());
    scene()->clearSelection();
    mPressed = QPersistentModelIndex();
    if (!item) {
        event->accept();
        return;
    }
    item->setSelected(true);
    mPressed = QPersistentModelIndex(item->index());
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QPointF scenePos = mapToScene(event->position().toPoint());
    const InteractionState state =
        itemDelegate()->interactionStateFor(item->mapFromScene(scenePos), optionFor(item), item->index());
    if (state != StateNone) {
        mDrag.index = QPersistentModelIndex(item->index());
        mDrag.state = state;
        mDrag.pressLogicalX = logicalX(scenePos.x());
        mDrag.original = {item->index().data(StartTimeRole).toDateTime(), item->index().data(EndTimeRole).toDateTime()};
        mDrag.current = mDrag.original;
        mDrag.originalRect = item->rect();
    }
    event->accept();
}

void GraphicsView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF scenePos = mapToScene(event->position().toPoint());
    DateTimeGrid *grid = this->grid();
    if (mDrag.state == StateNone || !mDrag.index.isValid()) {
        // Show what a press would do.
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (GraphicsItem *item = itemAtViewport(event->position().toPoint())) {
            switch (itemDelegate()->interactionStateFor(item->mapFromScene(scenePos), optionFor(item), item->index())) {
            case StateMove:
                shape = Qt::SizeAllCursor;
                break;
            case StateResizeLeft:
            case StateResizeRight:
                shape = Qt::SizeHorCursor;
                break;
            case StateNone:
                break;
            }
        }
        viewport()->setCursor(shape);
        return;
    }
    GraphicsItem *item = graphicsItem(mDrag.index);
    if (!item || !grid) {
        mDrag = Drag();
        return;
    }
    const qreal dx = logicalX(scenePos.x()) - mDrag.pressLogicalX;
    const qint64 seconds = Geometry::snappedSeconds(qRound64(dx / grid->dayWidth() * 86400.0), grid->snapSeconds());
    mDrag.current =
        Geometry::draggedRange(mDrag.original, mDrag.state, seconds, grid->snapSeconds(), layoutDirection());
    const Span x = grid->mapToChart(mDrag.current.start, mDrag.current.end);
    item->setRect(visualRect(x, Span(mDrag.originalRect.top(), mDrag.originalRect.height())));
    ensureVisible(QRectF(scenePos, QSizeF(1, 1)), 20, 0);
}

void GraphicsView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const QPersistentModelIndex pressed = mPressed;
    mPressed = QPersistentModelIndex();
    if (mDrag.state != StateNone && mDrag.index.isValid()) {
        const bool changed = mDrag.current.start != mDrag.original.start || mDrag.current.end != mDrag.original.end;
        if (changed) {
            endDrag(true);
            return;
        }
        endDrag(false);
    }
    if (pressed.isValid() && event->button() == Qt::LeftButton
        && pressed == QPersistentModelIndex(indexAt(event->position().toPoint()))) {
        Q_EMIT clicked(pressed);
    }
}

void GraphicsView::endDrag(bool commit)
{
    // Take what the write needs first: the model's answer may rebuild the
    // scene (and a host may rebuild the model) before setItemData returns.
    const Drag drag = mDrag;
    mDrag = Drag();
    if (GraphicsItem *item = graphicsItem(drag.index)) {
        item->setRect(drag.originalRect);
    }
    if (!commit || !mModel || !drag.index.isValid()) {
        return;
    }
    const QPointer<GraphicsView> self(this);
    const bool written =
        mModel->setItemData(drag.index, {{StartTimeRole, drag.current.start}, {EndTimeRole, drag.current.end}});
    if (self && !written) {
        updateItem(drag.index);
    }
}

void GraphicsView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    mDrag = Drag();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) {
        Q_EMIT activated(index);
    }
}

void GraphicsView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && mDrag.state != StateNone) {
        endDrag(false);
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void GraphicsView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    // The chart is never narrower than its viewport.
    invalidateLayout();
    placeHeader();
}

void GraphicsView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    if (dx) {
        if (!mPlacingScroll) {
            const qreal left = mapToScene(QPoint(0, 0)).x();
            mLogicalScroll = layoutDirection() == Qt::RightToLeft ? mChartWidth - left - viewport()->width() : left;
        }
        mHeader->update();
    }
}

void GraphicsView::changeEvent(QEvent *event)
{
    QGraphicsView::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange) {
        invalidateLayout();
    }
}

void GraphicsView::drawBackground(QPainter *painter, const QRectF &rect)
{
    QGraphicsView::drawBackground(painter, rect);
    if (DateTimeGrid *grid = this->grid()) {
        grid->paintGrid(painter, rect.intersected(sceneRect()), mChartWidth, mRowController, layoutDirection());
    }
}

} // namespace Skein
