#pragma once

#include <QList>
#include <QString>

namespace Brisco {

// An item that shares a cell with others and stands side by side with the
// ones it overlaps: it takes one of subCells() equally wide slots, the one
// numbered subCell(). What "overlap" means is the subclass's business.
class CellItem
{
public:
    CellItem() = default;
    virtual ~CellItem();

    CellItem(const CellItem &) = delete;
    CellItem &operator=(const CellItem &) = delete;

    void setSubCells(int count);
    int subCells() const;

    void setSubCell(int index);
    int subCell() const;

    // Whether this item and other need different slots. A null other
    // overlaps nothing.
    virtual bool overlaps(CellItem *other) const = 0;

    // A human-readable name for messages.
    virtual QString label() const;

    // Gives item the lowest slot that none of the items of cells it
    // overlaps uses, and gives it and all of those one common slot count,
    // larger than every slot among them. Returns that group (the items of
    // cells that overlap item, in their order, and item itself), or an empty
    // list when item overlaps nothing; item then has slot 0 of 1.
    // The count also covers the slots of items that overlap a member of the
    // group (not item) as far as that member's old count reached, so a
    // member is never made wider than its other neighbours allow, while
    // counts shrink again once the items that needed them are gone.
    // Asks item->overlaps() once for every other item of cells; members are
    // asked about further items only while one of them had a higher count.
    static QList<CellItem *> placeItem(const QList<CellItem *> &cells, CellItem *item);

private:
    int mSubCell = 0;
    int mSubCells = 1;
};

} // namespace Brisco
