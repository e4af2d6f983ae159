/*
 * Makes the agenda grid of one pane and installs it as this scroll area's own widget, giving timed
 * panes a fixed number of rows and an hour size that all-day panes do without.
 */
#include "agendascrollarea.h"

#include "agenda.h"
#include "agendageometry.h"

#include "eventview.h"
#include "prefs.h"

namespace Orvane {

AgendaScrollArea::AgendaScrollArea(bool isAllDay, EventView *view, bool interactive, QWidget *parent)
    : QScrollArea(parent)
{
    if (isAllDay) {
        mAgenda = new Agenda(view, this, 1, interactive);
        // Items side by side need a line each: beyond what the row shows,
        // it scrolls.
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        // Without a view, or with a view that has no preferences, the hour size falls back to 10.
        const int hourSize = view && view->preferences() ? view->preferences()->hourSize() : 10;
        mAgenda = new Agenda(view, this, 1, AgendaGeometry::TimedRows, hourSize, interactive);
    }
    setWidgetResizable(true);
    setWidget(mAgenda);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mAgenda->setStartTime(mAgenda->preferences()->dayBegins().time());
}

AgendaScrollArea::~AgendaScrollArea() = default;

Agenda *AgendaScrollArea::agenda() const
{
    return mAgenda;
}

} // namespace Orvane
