#pragma once

#include "orvane_views_export.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>

class QWidget;

namespace Orvane {

class MonthGraphicsItem;
class MonthScene;

// One thing shown in the month grid (an occurrence of an incidence, a
// holiday): it keeps one item row over all its days and is drawn as one
// segment per week row it touches. While it is moved or resized it shows
// override dates; only the end of the action commits them.
class ORVANE_VIEWS_EXPORT MonthItem : public QObject
{
    Q_OBJECT
public:
    explicit MonthItem(MonthScene *monthScene);
    ~MonthItem() override;

    // Whether e1 goes before e2 in the grid: longer first, then later start,
    // then all-day, then the kinds' own order.
    static bool greaterThan(const MonthItem *e1, const MonthItem *e2);

    virtual bool greaterThanFallback(const MonthItem *other) const;
    virtual QDate realStartDate() const = 0;
    virtual QDate realEndDate() const = 0;
    virtual bool allDay() const = 0;
    virtual bool isMoveable() const = 0;
    virtual bool isResizable() const = 0;
    virtual QString text() const = 0;
    virtual QString toolTipText(const QDate &date) const = 0;
    virtual QColor bgColor() const = 0;
    virtual QColor frameColor() const = 0;
    virtual QList<QPixmap> icons() const = 0;
    virtual void finalizeMove(const QDate &newStartDate) = 0;
    virtual void finalizeResize(const QDate &newStartDate, const QDate &newEndDate) = 0;

    QDate startDate() const;
    QDate endDate() const;
    int daySpan() const;

    void beginMove();
    void beginResize();
    void endMove();
    void endResize();
    // Leaves a move or resize without committing it: the item shows its
    // real dates again.
    void cancelAction();
    void moveBy(int days);
    void moveTo(const QDate &date);
    bool resizeBy(int days);

    bool isMoving() const;
    bool isResizing() const;
    bool selected() const;
    void setSelected(bool selected);
    int position() const;

    void updateMonthGraphicsItems();
    void updatePosition();
    void updateGeometry();
    void setZValue(qreal z);
    QList<MonthGraphicsItem *> monthGraphicsItems() const;
    void deleteAll();

    MonthScene *monthScene() const;
    QWidget *parentWidget() const;

private:
    QList<MonthGraphicsItem *> mMonthGraphicsItemList;
    MonthScene *mMonthScene;
    bool mSelected = false;
    bool mMoving = false;
    bool mResizing = false;
    QDate mOverrideStartDate;
    int mOverrideDaySpan = 0;
    int mPosition = 0;
};

} // namespace Orvane
