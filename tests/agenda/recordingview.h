#pragma once

#include "agendaview.h"

#include <QList>

namespace AgendaTest {

// Records every change-flag value the view stores.
class RecordingView : public Orvane::AgendaView
{
public:
    using Orvane::AgendaView::AgendaView;
    void setChanges(Changes changes) override
    {
        recorded.append(changes.toInt());
        Orvane::AgendaView::setChanges(changes);
    }
    QList<int> recorded;
};

} // namespace AgendaTest
