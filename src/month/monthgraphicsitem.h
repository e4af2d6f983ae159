#pragma once

#include <QDate>
#include <QGraphicsItem>
#include <QObject>

namespace Orvane {

class MonthItem;

// The piece of a month item in one week row. The item owns it.
class MonthGraphicsItem : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)
public:
    explicit MonthGraphicsItem(MonthItem *manager);
    ~MonthGraphicsItem() override;

    QDate startDate() const;
    void setStartDate(const QDate &date);
    int daySpan() const;
    void setDaySpan(int span);
    QDate endDate() const;

    bool isMoving() const;
    bool isFirstSegment() const;
    bool isLastSegment() const;
    QString toolTip() const;
    MonthItem *monthItem() const;

    void updateGeometry();
    // Outline in its fill form (border false) or border form.
    QPainterPath segmentOutlinePath(bool border) const;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QPainterPath shape() const override;

private:
    QDate mStartDate;
    int mDaySpan = 0;
    MonthItem *mMonthItem;
};

} // namespace Orvane
