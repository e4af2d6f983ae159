#pragma once

#include <QSet>

namespace Orvane {

// The icon kinds an item may show; the view base class offers them as
// EventView::ItemIcon. The values are stored in the settings file (one byte
// per kind, in value order), so they never change.
enum ItemIcon {
    CalendarIcon = 0,
    TodoIcon = 1,
    JournalIcon = 2,
    RecurringIcon = 3,
    ReminderIcon = 4,
    ReadOnlyIcon = 5,
    ReplyIcon = 6,
    AttendingIcon = 7,
    TentativeIcon = 8,
    OrganizerIcon = 9,
};

using ItemIconSet = QSet<ItemIcon>;

} // namespace Orvane
