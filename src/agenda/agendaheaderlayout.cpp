/*
 * Places its items in one row of equally wide columns. Both size queries go through updateSizes,
 * which caches its results until invalidate marks them stale; adding or taking an item or changing
 * the reserve does that. setGeometry then applies the rectangles from columnRects, which depends
 * on its arguments alone. The layout owns its items until takeAt hands one out.
 */
#include "agendaheaderlayout.h"

#include <algorithm>

namespace Orvane {

AgendaHeaderLayout::AgendaHeaderLayout(bool reserveRight, QWidget *parent)
    : QLayout(parent)
    , mReserveRight(reserveRight)
{
}

AgendaHeaderLayout::~AgendaHeaderLayout()
{
    // takeAt returns null once the list is empty, which ends the loop. Only the layout items are
    // deleted here; their widgets belong to the parent widget.
    while (QLayoutItem *item = takeAt(0)) {
        delete item;
    }
}

bool AgendaHeaderLayout::reservesRight() const
{
    return mReserveRight;
}

void AgendaHeaderLayout::setReserveRight(bool reserve)
{
    if (mReserveRight != reserve) {
        mReserveRight = reserve;
        invalidate();
    }
}

int AgendaHeaderLayout::rightWidth() const
{
    return mRightWidth;
}

void AgendaHeaderLayout::setRightWidth(int width)
{
    // An unchanged width must not invalidate, as that would request another layout pass for
    // nothing.
    if (mRightWidth != width) {
        mRightWidth = width;
        invalidate();
    }
}

void AgendaHeaderLayout::invalidate()
{
    QLayout::invalidate();
    // The base class requests the new layout pass, while this flag makes updateSizes measure the
    // items again.
    mDirty = true;
}

void AgendaHeaderLayout::addItem(QLayoutItem *item)
{
    mItems.append(item);
    invalidate();
}

QSize AgendaHeaderLayout::minimumSize() const
{
    updateSizes();
    return mMinimumSize;
}

QSize AgendaHeaderLayout::sizeHint() const
{
    updateSizes();
    return mSizeHint;
}

void AgendaHeaderLayout::updateSizes() const
{
    // mDirty starts out false, so it is the invalid initial hint that forces the first
    // calculation.
    if (!mDirty && mSizeHint.isValid()) {
        return;
    }
    int hintWidth = 0;
    int hintHeight = 0;
    int minWidth = 0;
    int minHeight = 0;
    for (const QLayoutItem *item : mItems) {
        const QSize hint = item->sizeHint();
        const QSize minimum = item->minimumSize();
        hintWidth = std::max(hintWidth, hint.width());
        hintHeight = std::max(hintHeight, hint.height());
        minWidth = std::max(minWidth, minimum.width());
        minHeight = std::max(minHeight, minimum.height());
    }
    const QMargins m = contentsMargins();
    const int n = int(mItems.size());
    // Columns are equally wide, so the widest item sets the width of all: three items of at most
    // 80 with margins 2 and 16 give 258. The right reserve is not included.
    mSizeHint = QSize(m.left() + m.right() + n * hintWidth, m.top() + m.bottom() + hintHeight);
    mMinimumSize = QSize(m.left() + m.right() + n * minWidth, m.top() + m.bottom() + minHeight);
    mDirty = false;
}

QList<QRect> AgendaHeaderLayout::columnRects(const QRect &rect, const QMargins &margins, int count, int reservedRight)
{
    QList<QRect> rects;
    if (count <= 0) {
        return rects;
    }
    // A reserve wider than the header leaves the columns no room, not a
    // negative width.
    const int available = std::max(0, rect.width() - margins.left() - margins.right() - reservedRight);
    const double column = double(available) / count;
    const int top = rect.top() + margins.top();
    const int bottom = rect.bottom() - margins.bottom();
    rects.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int left = margins.left() + int(i * column);
        // QRect includes its right edge, so a column ends one pixel before the next begins. A
        // width of 100 in three columns gives 0 to 32, 33 to 65 and 66 to 99; the last takes the
        // spare pixel. With no room left, right is left - 1, an empty width.
        const int right = margins.left() + int((i + 1) * column) - 1;
        rects.append(QRect(QPoint(left, top), QPoint(right, bottom)));
    }
    return rects;
}

void AgendaHeaderLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    if (mItems.isEmpty()) {
        return;
    }
    const QList<QRect> rects =
        columnRects(rect, contentsMargins(), int(mItems.size()), mReserveRight ? mRightWidth : 0);
    for (int i = 0; i < mItems.size(); ++i) {
        mItems.at(i)->setGeometry(rects.at(i));
    }
}

QLayoutItem *AgendaHeaderLayout::itemAt(int index) const
{
    return index >= 0 && index < mItems.size() ? mItems.at(index) : nullptr;
}

QLayoutItem *AgendaHeaderLayout::takeAt(int index)
{
    if (index < 0 || index >= mItems.size()) {
        return nullptr;
    }
    // Ownership passes to the caller, who has to delete the item.
    QLayoutItem *item = mItems.takeAt(index);
    invalidate();
    return item;
}

int AgendaHeaderLayout::count() const
{
    return int(mItems.size());
}

} // namespace Orvane
