#include "cellitem.h"

#include <QVarLengthArray>

#include <algorithm>

namespace Brisco {

CellItem::~CellItem() = default;

void CellItem::setSubCells(int count)
{
    mSubCells = count;
}

int CellItem::subCells() const
{
    return mSubCells;
}

void CellItem::setSubCell(int index)
{
    mSubCell = index;
}

int CellItem::subCell() const
{
    return mSubCell;
}

QString CellItem::label() const
{
    return QString();
}

QList<CellItem *> CellItem::placeItem(const QList<CellItem *> &cells, CellItem *item)
{
    QList<CellItem *> group;
    if (!item) {
        return group;
    }
    group.reserve(cells.size() + 1);

    // One pass over cells: the neighbours of item, and which entries of
    // cells they are (needed again below without a second overlaps() call).
    QVarLengthArray<bool, 64> inGroup(cells.size());
    bool itemListed = false;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        CellItem *other = cells.at(i);
        inGroup[i] = false;
        if (other == item) {
            inGroup[i] = true;
            if (!itemListed) {
                group.append(item);
                itemListed = true;
            }
        } else if (other && item->overlaps(other)) {
            inGroup[i] = true;
            group.append(other);
        }
    }
    if (!itemListed) {
        group.append(item);
    }
    const qsizetype neighbours = group.size() - 1;
    if (neighbours == 0) {
        item->setSubCell(0);
        item->setSubCells(1);
        return {};
    }

    // With k neighbours one of the slots 0..k is free, so slots beyond k
    // never decide the answer and the marks stay linear in k.
    QVarLengthArray<bool, 32> used(neighbours + 1);
    std::fill(used.begin(), used.end(), false);
    for (CellItem *other : std::as_const(group)) {
        const int slot = other->subCell();
        if (other != item && slot >= 0 && slot <= neighbours) {
            used[slot] = true;
        }
    }
    int freeSlot = 0;
    while (used[freeSlot]) {
        ++freeSlot;
    }
    item->setSubCell(freeSlot);

    int count = 1;
    for (CellItem *member : std::as_const(group)) {
        count = std::max(count, member->subCell() + 1);
    }

    // A neighbour that had more slots than the group needs may owe them to
    // items of its own that item does not overlap; shrinking it below those
    // would draw it across them. Its old count is kept only as far as such
    // an item really needs it, so counts still shrink once the items that
    // needed them are gone. The search runs only while some neighbour has a
    // higher count, and looks only at items in higher slots.
    const auto hasHigherNeighbour = [&]() {
        for (CellItem *member : std::as_const(group)) {
            if (member != item && member->subCells() > count) {
                return true;
            }
        }
        return false;
    };
    if (hasHigherNeighbour()) {
        for (qsizetype i = 0; i < cells.size(); ++i) {
            CellItem *other = cells.at(i);
            if (inGroup[i] || !other || other->subCell() + 1 <= count) {
                continue;
            }
            for (CellItem *member : std::as_const(group)) {
                if (member != item && member->subCells() > count && member->overlaps(other)) {
                    count = other->subCell() + 1;
                    break;
                }
            }
            if (!hasHigherNeighbour()) {
                break;
            }
        }
    }

    for (CellItem *member : std::as_const(group)) {
        member->setSubCells(count);
    }
    return group;
}

} // namespace Brisco
