#pragma once

#include <QRectF>
#include <QStyleOptionViewItem>

#include "skeinglobal.h"

namespace Skein {

class DateTimeGrid;

// What a delegate gets to paint one chart item: the bar's rectangle
// (itemRect, in the item's own coordinates), the stretch its text may use
// (boundingRect), where that text goes, the grid, and in state whether the
// item is selected.
class StyleOptionGanttItem : public QStyleOptionViewItem
{
public:
    enum StyleOptionType { Type = SO_CustomBase + 41 };
    enum StyleOptionVersion { Version = 1 };

    StyleOptionGanttItem();

    QRectF boundingRect;
    QRectF itemRect;
    DisplayPosition displayPosition = DisplayCenter;
    const DateTimeGrid *grid = nullptr;
};

} // namespace Skein
