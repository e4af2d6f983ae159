#pragma once

#include <Qt>

namespace Skein {

// Item data roles the chart reads from (and, for a moved or resized item,
// writes to) the model. The numbers are fixed: models store them.
enum ItemDataRole {
    StartTimeRole = 1431,
    EndTimeRole = 1432,
    ItemTypeRole = 1434,
};

// What kind of chart item a model cell is (its ItemTypeRole).
enum ItemType {
    TypeNone = 0,
    TypeEvent = 1,
    TypeTask = 2,
};

// Where an item's text stands relative to its bar.
enum DisplayPosition {
    DisplayLeft,
    DisplayRight,
    DisplayCenter,
    DisplayHidden,
};

} // namespace Skein

namespace Skein {

// What pressing at a point of an item would do.
enum InteractionState {
    StateNone,
    StateMove,
    StateResizeLeft,
    StateResizeRight,
};

// The unit of the chart's lower header row.
enum Scale {
    ScaleHour,
    ScaleDay,
};

} // namespace Skein
