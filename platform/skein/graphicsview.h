#pragma once

#include <QGraphicsView>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>

#include "skeingeometry.h"
#include "skeinglobal.h"

class QAbstractItemModel;

namespace Skein {

class AbstractRowController;
class DateTimeGrid;
class GraphicsHeader;
class GraphicsItem;
class ItemDelegate;

// A Gantt chart: the cells of an item model that carry a start and an end
// time (StartTimeRole, EndTimeRole) drawn as items on a time axis (the
// grid), in the rows the row controller places, by the item delegate.
//
// The user moves an editable item by dragging its middle and stretches it
// by its ends; on release the new times are written into the model with
// one setItemData holding both roles. The chart scrolls over the grid's
// whole stretch (to its end date-time, or as far as the items reach).
//
// The model, the grid and the delegate are not owned and may be replaced
// or deleted at any time; without a grid or delegate the chart uses its
// own. A null model shows an empty chart.
class GraphicsView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit GraphicsView(QWidget *parent = nullptr);
    ~GraphicsView() override;

    QAbstractItemModel *model() const;
    void setModel(QAbstractItemModel *model);
    // Not owned; must outlive its use as the chart's controller.
    AbstractRowController *rowController() const;
    void setRowController(AbstractRowController *controller);
    DateTimeGrid *grid() const;
    void setGrid(DateTimeGrid *grid);
    ItemDelegate *itemDelegate() const;
    void setItemDelegate(ItemDelegate *delegate);

    // The model cell of the item at pos (viewport coordinates); invalid
    // over empty space.
    QModelIndex indexAt(const QPoint &pos) const;
    // The scene item of a cell; null when the cell has none.
    GraphicsItem *graphicsItem(const QModelIndex &index) const;
    // Places the items now instead of on the next turn of the event loop.
    void updateLayout() const;

Q_SIGNALS:
    // A press and release on an item that did not change it.
    void clicked(const QModelIndex &index);
    // A double click on an item.
    void activated(const QModelIndex &index);

protected:
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    friend class GraphicsHeader;

    void invalidateLayout();
    void doLayout();
    void updateItem(const QModelIndex &index);
    void placeHeader();
    GraphicsItem *itemAtViewport(const QPoint &pos) const;
    qreal logicalX(qreal sceneX) const;
    QRectF visualRect(const Span &logical, const Span &vertical) const;
    void endDrag(bool commit);

    QPointer<QAbstractItemModel> mModel;
    QList<QMetaObject::Connection> mModelConnections;
    AbstractRowController *mRowController = nullptr;
    QPointer<DateTimeGrid> mGrid;
    QPointer<ItemDelegate> mDelegate;
    DateTimeGrid *const mOwnGrid;
    ItemDelegate *const mOwnDelegate;
    GraphicsHeader *const mHeader;

    // Scene state, rebuilt lazily after the model or the geometry changed.
    mutable bool mDirty = true;
    bool mLayoutQueued = false;
    // By row and column (the items are cells of the top level).
    mutable QHash<quint64, GraphicsItem *> mItems;
    static quint64 itemKey(const QModelIndex &index);
    mutable qreal mChartWidth = 0;
    // Where the viewport's start-side edge is, in logical chart positions:
    // kept over a layout, so that a right-to-left chart opens at its start.
    qreal mLogicalScroll = 0;
    bool mPlacingScroll = false;

    struct Drag {
        QPersistentModelIndex index;
        InteractionState state = StateNone;
        qreal pressLogicalX = 0;
        Geometry::TimeRange original;
        Geometry::TimeRange current;
        QRectF originalRect;
    };
    Drag mDrag;
    QPersistentModelIndex mPressed;
};

} // namespace Skein
