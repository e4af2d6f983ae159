#pragma once

#include <QDate>
#include <QList>

class QGraphicsScene;

namespace Orvane {

class MonthItem;
class ScrollIndicator;

// One day of the grid: the items that include it and which item holds each
// item row there. Owned by the scene; owns its two scroll arrows.
class MonthCell
{
public:
    MonthCell(int id, QDate date, QGraphicsScene *scene);
    ~MonthCell();
    MonthCell(const MonthCell &) = delete;
    MonthCell &operator=(const MonthCell &) = delete;

    int id() const;
    QDate date() const;
    QGraphicsScene *scene() const;

    QList<MonthItem *> items() const;
    void addItem(MonthItem *item);

    // Whether a row before the given one holds an item.
    bool hasHiddenItemAbove(int row) const;
    void setRowItem(int row, MonthItem *item);
    MonthItem *rowItem(int row) const;
    // The lowest row that holds no item; that row is entered (empty) if it
    // was not yet.
    int firstFreeRow();
    // The number of rows entered so far.
    int rowCount() const;

    ScrollIndicator *upArrow() const;
    ScrollIndicator *downArrow() const;

private:
    QList<MonthItem *> mItems;
    // Rows never empty again during one build of the grid, so the search
    // for a free row resumes where it last stopped: placing the items of a
    // crowded day stays linear in their number.
    QList<MonthItem *> mRows;
    int mFreeHint = 0;
    int mId;
    QDate mDate;
    QGraphicsScene *mScene;
    ScrollIndicator *mUpArrow;
    ScrollIndicator *mDownArrow;
};

} // namespace Orvane
