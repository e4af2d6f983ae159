#pragma once

#include <QColor>
#include <QDate>
#include <QLocale>
#include <QString>
#include <Qt>

namespace Orvane {

// Colour and layout decisions of the month grid's painting, kept apart
// from the painter so that tests (and printing) can share them.
namespace MonthPainting {

// What a day cell is, for its background.
struct CellState {
    bool workDay = false;
    bool holiday = false;
    bool busy = false;
};

// The settings and palette colours that decide a cell's background.
struct CellColors {
    bool useSystemColor = false;
    QColor paletteBase;
    QColor paletteAlternateBase;
    QColor workHoursColor;
    QColor gridColor;
    QColor holidayColor;
    QColor busyColor;
    bool showHolidaysBackground = true;
};

// A cell is drawn with the fill, then with the tint over it when the tint
// is valid; the border is the grid pen.
struct CellBackground {
    QColor fill;
    QColor tint;
    QColor border;
    bool operator==(const CellBackground &other) const = default;
};

CellBackground cellBackground(const CellState &state, const CellColors &colors);
// The selection tint: the colour itself for the pen, 70 of 255 for the fill.
QColor selectionFill(const QColor &selection);
// The pen of day numbers outside the month shown.
QColor otherMonthPen(const QColor &gridColor);

// The day number of a cell; the first and the last day of a month name the
// month as well.
QString dayNumberText(const QDate &date, const QLocale &locale);

// The arrows of a cell: up when rows are scrolled out above and one of them
// holds an item; down when rows below the visible ones hold items.
bool upArrowShown(int rowScrollOffset, bool hasHiddenItemAbove);
bool downArrowShown(int firstFreeRow, int rowScrollOffset, int visibleRows);

// The box, border and text colours of an item's segment. The text colour
// follows the opaque box; a moving item's box is then made translucent.
struct ItemColors {
    QColor fill;
    QColor frame;
    QColor text;
    bool operator==(const ItemColors &other) const = default;
};
ItemColors itemColors(const QColor &bgColor, const QColor &frameColor, bool selected, bool moving);

// First segment left, a later last segment right, middle ones centred.
Qt::Alignment segmentAlignment(bool firstSegment, bool lastSegment);

// Where a segment's icons and text go inside its text rectangle, from
// rectLeft, rectWidth wide.
struct ItemTextLayout {
    int iconsX = 0;
    int textX = 0;
    // The width the text may take; below the text's own width it is elided.
    int textWidth = 0;
    bool elide = false;
    bool operator==(const ItemTextLayout &other) const = default;
};
// iconsWidth is the sum of the icons' widths (0 without icons).
ItemTextLayout itemTextLayout(int rectLeft, int rectWidth, int iconsWidth, int textWidth, Qt::Alignment alignment);

} // namespace MonthPainting

} // namespace Orvane
