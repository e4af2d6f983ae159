#pragma once

#include "multiagendaview.h"

#include <QPointer>

namespace Orvane {

// The calendar factory a multi-agenda view uses unless the host gives one:
// a new collection calendar over the view's entity tree model.
class DefaultCalendarFactory : public MultiAgendaView::CalendarFactory
{
public:
    explicit DefaultCalendarFactory(MultiAgendaView *view);
    ~DefaultCalendarFactory() override;

    // Null once the view is gone.
    Aurex::CollectionCalendar::Ptr createCalendar(const Aurex::Collection &collection) override;

private:
    QPointer<MultiAgendaView> mView;
};

} // namespace Orvane
