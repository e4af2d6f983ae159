/*
 * Makes a new calendar per call over the entity tree model the view has at that moment; the
 * guarded pointer lets the factory outlive the view.
 */
#include "defaultcalendarfactory.h"

#include "entitytreemodel.h"

namespace Orvane {

DefaultCalendarFactory::DefaultCalendarFactory(MultiAgendaView *view)
    : mView(view)
{
}

DefaultCalendarFactory::~DefaultCalendarFactory() = default;

Aurex::CollectionCalendar::Ptr DefaultCalendarFactory::createCalendar(const Aurex::Collection &collection)
{
    if (!mView) {
        return {};
    }
    return Aurex::CollectionCalendar::Ptr::create(mView->entityTreeModel(), collection);
}

} // namespace Orvane
