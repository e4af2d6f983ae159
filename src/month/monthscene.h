#pragma once

#include "collectioncalendar.h"
#include "item.h"
#include "monthcell.h"
#include "monthgeometry.h"

#include <QBasicTimer>
#include <QDate>
#include <QGraphicsScene>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointer>

namespace Orvane {

class MonthGraphicsItem;
class MonthItem;
class MonthView;
class ScrollIndicator;

// The month grid: the 42 day cells and the items of one build, their
// geometry, the selection, and the moving and resizing of items by mouse.
class MonthScene : public QGraphicsScene
{
    Q_OBJECT
public:
    enum ActionType {
        None = 0,
        Move = 1,
        Resize = 2,
    };
    enum ResizeType {
        ResizeStart = 0,
        ResizeEnd = 1,
    };

    explicit MonthScene(MonthView *parent);
    ~MonthScene() override;

    // Deletes every cell and item and ends a pending action; keeps the row
    // scroll offset and the selected cell date.
    void clearAll();
    // Re-places every segment of every item.
    void updateGeometry();

    MonthView *monthView() const;

    // The scene takes the item.
    void addMonthItem(MonthItem *item);
    QList<MonthItem *> items() const;
    // Reorders the items (after a sort); the list holds the same items.
    void setItemOrder(const QList<MonthItem *> &items);

    // The cell takes its place in date order (ids 0 to 41).
    void addCell(MonthCell *cell);
    MonthCell *cell(const QDate &date) const;
    QList<MonthCell *> cells() const;
    QDate firstShownDate() const;
    QDate lastShownDate() const;

    bool initialized() const;
    void setInitialized(bool initialized);

    MonthGridGeometry geometry() const;
    int headerHeight() const;
    int availableWidth() const;
    int availableHeight() const;
    int columnWidth() const;
    int rowHeight() const;
    int cellX(const MonthCell *cell) const;
    int cellY(const MonthCell *cell) const;
    int itemHeight() const;
    int itemPitch() const;
    int visibleRowCount() const;
    int daysFromWeekStart(const QDate &date) const;
    int daysToWeekEnd(const QDate &date) const;
    bool allRowsVisible(MonthCell *cell) const;
    MonthCell *cellAt(const QPointF &pos) const;

    void selectItem(MonthItem *item);
    MonthItem *selectedItem() const;
    QDate selectedCellDate() const;
    void setSelectedCellDate(const QDate &date);
    MonthCell *selectedCell() const;

    MonthItem *actionItem() const;
    ActionType actionType() const;
    int resizeType() const;
    bool isScrollTimerActive() const;

    int rowScrollOffset() const;
    // The offset stays from 0 to the last row that holds an item.
    void setRowScrollOffset(int offset);
    int maxRowScrollOffset() const;

    // Takes the segments of every item of that incidence out of the scene
    // until the next build; ends an action on them and drops them from the
    // selection.
    void removeItemsWithUid(const QString &uid);

    QPixmap anniversaryPixmap() const;
    QPixmap reminderPixmap() const;
    QPixmap recurringPixmap() const;
    QPixmap readonlyPixmap() const;
    QPixmap holidayPixmap() const;

    static void setActionCursor(QWidget *widget, ActionType actionType);

public Q_SLOTS:
    virtual void scrollRowsUp();
    virtual void scrollRowsDown();
    virtual void activateScrollArrow(ScrollIndicator *arrow);

Q_SIGNALS:
    void incidenceSelected(const Aurex::Item &item, QDate date);
    void showIncidencePopupSignal(const Aurex::CollectionCalendar::Ptr &calendar, const Aurex::Item &item,
                                  const QDate &date);
    void newEventSignal();
    void newEventSignal(const QDate &date);
    void showNewEventPopupSignal();

protected:
    void timerEvent(QTimerEvent *event) override;
    void helpEvent(QGraphicsSceneHelpEvent *helpEvent) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *mouseEvent) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *mouseEvent) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *mouseEvent) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *mouseEvent) override;
    void wheelEvent(QGraphicsSceneWheelEvent *wheelEvent) override;

private:
    MonthGraphicsItem *segmentAt(const QPointF &scenePos) const;
    bool nearStartEdge(const MonthGraphicsItem *segment, const QPointF &scenePos) const;
    bool nearEndEdge(const MonthGraphicsItem *segment, const QPointF &scenePos) const;
    void endAction();
    QWidget *firstView() const;

    QList<MonthItem *> mItems;
    QPointer<MonthView> mMonthView;
    QMap<QDate, MonthCell *> mCells;
    bool mInitialized = false;
    // Guarded: a nested event loop (a question box, the reload timer) may
    // rebuild the grid while a handler still holds them.
    QPointer<MonthItem> mClickedItem;
    QPointer<MonthItem> mActionItem;
    bool mActionStarted = false;
    QPointer<MonthItem> mSelectedItem;
    QDate mSelectedCellDate;
    MonthCell *mStartCell = nullptr;
    MonthCell *mPreviousCell = nullptr;
    ActionType mActionType = None;
    ResizeType mResizeType = ResizeStart;
    int mRowScrollOffset = 0;
    QPixmap mAnniversaryPixmap;
    QPixmap mReminderPixmap;
    QPixmap mRecurPixmap;
    QPixmap mReadonlyPixmap;
    QPixmap mHolidayPixmap;
    QBasicTimer mScrollTimer;
    ScrollIndicator *mCurrentIndicator = nullptr;
};

} // namespace Orvane
