/*
 * Computes the colours, texts and positions that the month grid is painted with, without touching
 * a painter or keeping state. Cell backgrounds, the selection, scroll arrows and item labels each
 * get their answer from the arguments alone, so the same input gives the same picture on screen or
 * elsewhere.
 */
#include "monthpainting.h"

#include "tali18n.h"
#include "viewhelpers.h"

namespace Orvane {

namespace MonthPainting {

namespace {
constexpr int TintAlpha = 70;
constexpr int IconGap = 3;
} // namespace

CellBackground cellBackground(const CellState &state, const CellColors &colors)
{
    CellBackground result;
    result.border = colors.gridColor.darker(150);
    if (colors.useSystemColor) {
        result.fill = state.workDay ? colors.paletteBase : colors.paletteAlternateBase;
    } else {
        result.fill = state.workDay ? colors.workHoursColor : colors.gridColor;
    }
    QColor tint;
    // A holiday wins over a busy day, but only while holiday backgrounds are switched on;
    // otherwise a busy holiday still gets the busy tint. An invalid colour leaves the cell without
    // a tint.
    if (state.holiday && colors.showHolidaysBackground) {
        tint = colors.holidayColor;
    } else if (state.busy) {
        tint = colors.busyColor;
    }
    if (tint.isValid()) {
        tint.setAlpha(TintAlpha);
        result.tint = tint;
    }
    return result;
}

QColor selectionFill(const QColor &selection)
{
    QColor fill = selection;
    fill.setAlpha(TintAlpha);
    return fill;
}

QColor otherMonthPen(const QColor &gridColor)
{
    return gridColor.darker(200);
}

QString dayNumberText(const QDate &date, const QLocale &locale)
{
    if (!date.isValid()) {
        return QString();
    }
    // The day after the last of a month is a 1st, which finds the month's end without knowing its
    // length.
    if (date.day() == 1 || date.addDays(1).day() == 1) {
        return tali18ndc("liborvane6", "'Month day' for month view cells", "%1 %2",
                         locale.monthName(date.month(), QLocale::ShortFormat), date.day());
    }
    return QString::number(date.day());
}

bool upArrowShown(int rowScrollOffset, bool hasHiddenItemAbove)
{
    return rowScrollOffset > 0 && hasHiddenItemAbove;
}

bool downArrowShown(int firstFreeRow, int rowScrollOffset, int visibleRows)
{
    // With offset 1 and 4 visible rows, a first free row of 5 means that everything fits; 6 means
    // a row below holds an item.
    return firstFreeRow > rowScrollOffset + visibleRows;
}

ItemColors itemColors(const QColor &bgColor, const QColor &frameColor, bool selected, bool moving)
{
    ItemColors result;
    result.fill = selected ? bgColor.lighter(110) : bgColor;
    result.frame = selected ? frameColor.lighter(110) : frameColor;
    result.text = textColorForBackground(result.fill);
    if (moving) {
        result.fill.setAlphaF(0.75f);
    }
    return result;
}

Qt::Alignment segmentAlignment(bool firstSegment, bool lastSegment)
{
    // An item within one week row has a segment that is both first and last; testing first puts it
    // left.
    if (firstSegment) {
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
    if (lastSegment) {
        return Qt::AlignRight | Qt::AlignVCenter;
    }
    return Qt::AlignHCenter | Qt::AlignVCenter;
}

// Icons keep their full width and the text gives way. With rectLeft 10, width 100, icons 16 and
// text 90, the icons take 19 with their gap, so the text is elided to 81 and starts at 29 when
// left-aligned. A text of 40 fits: right-aligned, the icons start at 51 and the text at 70.
ItemTextLayout itemTextLayout(int rectLeft, int rectWidth, int iconsWidth, int textWidth, Qt::Alignment alignment)
{
    ItemTextLayout layout;
    const int icons = iconsWidth > 0 ? iconsWidth + IconGap : 0;
    layout.textWidth = textWidth;
    if (icons + textWidth > rectWidth) {
        layout.elide = true;
        layout.textWidth = std::max(0, rectWidth - icons);
    }
    if (alignment & Qt::AlignRight) {
        layout.iconsX = rectLeft + rectWidth - (icons + layout.textWidth);
    } else if (alignment & Qt::AlignHCenter) {
        layout.iconsX = rectLeft + (rectWidth - icons - layout.textWidth) / 2;
    } else {
        layout.iconsX = rectLeft;
    }
    layout.textX = layout.iconsX + icons;
    return layout;
}

} // namespace MonthPainting

} // namespace Orvane
