// Not part of the library's interface: what the agenda's own parts ask of an agenda view.
#pragma once

#include "collection.h"
#include "incidence.h"

class QSplitter;

namespace Orvane {

class Agenda;
class AgendaItem;
class AgendaView;

// The time-label columns and the multi-agenda view re-measure and re-label
// the view through this.
class AgendaTimeBarHost
{
public:
    virtual ~AgendaTimeBarHost() = default;

    // Without force the day labels are kept when the dates did not change.
    virtual void createDayLabels(bool force) = 0;
    virtual void createTimeBarHeaders() = 0;
    virtual void updateTimeBarWidth() = 0;
};

// Where a grid writes a finished move or resize.
class AgendaWriteBackSink
{
public:
    virtual ~AgendaWriteBackSink() = default;

    // Writes an item's new times back while the item still knows where its
    // move began. addIncidence: the item shows an exception that is not
    // stored yet; it is created in collectionId. True when the changer took
    // a write.
    virtual bool updateEventDates(AgendaItem *item, bool addIncidence, Aurex::Collection::Id collectionId) = 0;
};

// Everything the library's own collaborators (grids, time labels, the
// multi-agenda view, tests) reach in an agenda view besides the host
// contract. The view's private class implements it.
class AgendaViewInternal : public AgendaTimeBarHost, public AgendaWriteBackSink
{
public:
    // Null for a null view.
    static AgendaViewInternal *of(const AgendaView *view);

    // The timed and the all-day grid, and the splitter between them.
    virtual Agenda *agenda() const = 0;
    virtual Agenda *allDayAgenda() const = 0;
    virtual QSplitter *splitter() const = 0;

    // The refill; without force the day labels are kept when the dates did
    // not change.
    virtual void fillAgenda(bool force) = 0;
    // Inserts the occurrences of one incidence that touch the shown dates.
    // True when a non-recurring incidence got a place.
    virtual bool displayIncidence(const Chronex::Incidence::Ptr &incidence, bool createSelected) = 0;
    virtual void setHolidayMasks() = 0;
};

} // namespace Orvane
