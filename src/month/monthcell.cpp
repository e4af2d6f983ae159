/*
 * Keeps a day's item rows in a list that grows on demand, where null marks a free row.
 * firstFreeRow enters a row but does not fill it, so it returns the same row until setRowItem puts
 * an item there. Both keep the free hint at or below the lowest free row.
 */
#include "monthcell.h"

#include "scrollindicator.h"

#include <QGraphicsScene>

namespace Orvane {

MonthCell::MonthCell(int id, QDate date, QGraphicsScene *scene)
    : mId(id)
    , mDate(date)
    , mScene(scene)
    , mUpArrow(new ScrollIndicator(ScrollIndicator::UpArrow))
    , mDownArrow(new ScrollIndicator(ScrollIndicator::DownArrow))
{
    if (mScene) {
        mScene->addItem(mUpArrow);
        mScene->addItem(mDownArrow);
    }
}

MonthCell::~MonthCell()
{
    // removeItem hands the arrows back to the cell, which then deletes them; the scene must still
    // exist here.
    if (mScene) {
        mScene->removeItem(mUpArrow);
        mScene->removeItem(mDownArrow);
    }
    delete mUpArrow;
    delete mDownArrow;
}

int MonthCell::id() const
{
    return mId;
}

QDate MonthCell::date() const
{
    return mDate;
}

QGraphicsScene *MonthCell::scene() const
{
    return mScene;
}

QList<MonthItem *> MonthCell::items() const
{
    return mItems;
}

void MonthCell::addItem(MonthItem *item)
{
    mItems.append(item);
}

bool MonthCell::hasHiddenItemAbove(int row) const
{
    const int n = std::min<int>(row, mRows.size());
    for (int i = 0; i < n; ++i) {
        if (mRows.at(i)) {
            return true;
        }
    }
    return false;
}

void MonthCell::setRowItem(int row, MonthItem *item)
{
    if (row < 0) {
        return;
    }
    // Skipped rows stay null: row 3 in an empty cell gives four rows, with 0 to 2 free.
    if (row >= mRows.size()) {
        mRows.resize(row + 1, nullptr);
    }
    mRows[row] = item;
    // Clearing row 1 while the hint is 4 moves it back to 1; otherwise the next search would miss
    // the gap.
    if (!item && row < mFreeHint) {
        mFreeHint = row;
    }
}

MonthItem *MonthCell::rowItem(int row) const
{
    return row >= 0 && row < mRows.size() ? mRows.at(row) : nullptr;
}

int MonthCell::firstFreeRow()
{
    int r = mFreeHint;
    while (r < mRows.size() && mRows.at(r)) {
        ++r;
    }
    if (r >= mRows.size()) {
        mRows.resize(r + 1, nullptr);
    }
    mFreeHint = r;
    return r;
}

int MonthCell::rowCount() const
{
    return int(mRows.size());
}

ScrollIndicator *MonthCell::upArrow() const
{
    return mUpArrow;
}

ScrollIndicator *MonthCell::downArrow() const
{
    return mDownArrow;
}

} // namespace Orvane
