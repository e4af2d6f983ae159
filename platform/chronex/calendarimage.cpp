#include "calendarimage_p.h"

namespace Chronex {

CalendarImage::Key CalendarImage::Key::of(const Incidence &incidence)
{
    Key key;
    key.order = incidence.sourceOrder();
    key.uid = incidence.uid();
    key.hasRecurrenceId = incidence.hasRecurrenceId();
    if (key.hasRecurrenceId)
        key.recurrenceId = incidence.recurrenceId();
    return key;
}

bool CalendarImage::Key::operator<(const Key &other) const
{
    if (order != other.order)
        return order < other.order;
    if (uid != other.uid)
        return uid < other.uid;
    if (hasRecurrenceId != other.hasRecurrenceId)
        return !hasRecurrenceId;
    return recurrenceId < other.recurrenceId;
}

bool CalendarImage::Key::operator==(const Key &other) const
{
    return !(*this < other) && !(other < *this);
}

bool CalendarImage::changedSince(const Slot &slot)
{
    return !slot.incidence->hasSource(slot.text, slot.zones, slot.key.order);
}

void CalendarImage::incidenceAdded(Incidence *incidence)
{
    added.insert(incidence);
}

void CalendarImage::incidenceRemoved(Incidence *incidence)
{
    // One added since and removed again never reached the image; one that
    // is in it is dropped from it even when it is added again (an undone
    // deletion), and then placed anew.
    if (!added.remove(incidence) && !removed.contains(incidence))
        removed.insert(incidence, Key::of(*incidence));
}

void CalendarImage::incidenceChanged(Incidence *incidence)
{
    touched.insert(incidence);
}

} // namespace Chronex
