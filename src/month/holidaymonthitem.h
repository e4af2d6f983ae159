/*
 * Declares a month item whose range and name are set at construction and have no setters. The
 * overrides answer from these fields or from the scene, so nothing here depends on a calendar.
 */
#pragma once

#include "orvane_views_export.h"

#include "monthitem.h"

namespace Orvane {

// A holiday shown in the grid: all-day, never moved or resized.
class ORVANE_VIEWS_EXPORT HolidayMonthItem : public MonthItem
{
    Q_OBJECT
public:
    HolidayMonthItem(MonthScene *monthScene, const QDate &date, const QString &name);
    HolidayMonthItem(MonthScene *monthScene, const QDate &startDate, const QDate &endDate, const QString &name);
    ~HolidayMonthItem() override;

    bool greaterThanFallback(const MonthItem *other) const override;
    QDate realStartDate() const override;
    QDate realEndDate() const override;
    bool allDay() const override;
    bool isMoveable() const override;
    bool isResizable() const override;
    QString text() const override;
    // The date is ignored: a holiday of several days has the same tip on each of them.
    QString toolTipText(const QDate &date) const override;
    QColor bgColor() const override;
    QColor frameColor() const override;
    QList<QPixmap> icons() const override;
    void finalizeMove(const QDate &newStartDate) override;
    void finalizeResize(const QDate &newStartDate, const QDate &newEndDate) override;

private:
    // Equal to mEndDate when the item is made from a single date.
    QDate mStartDate;
    QDate mEndDate;
    // Plain text, shown as it is in the grid and escaped for the tool tip.
    QString mName;
};

} // namespace Orvane
