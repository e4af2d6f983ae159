// Not part of the library's interface: how the list view turns an incidence into a row.
#pragma once

#include <QDate>

#include "listview_p.h"
#include "visitor.h"

namespace Orvane {

class ListViewItem;

// Fills one row from the incidence it visits: texts, icon and sort keys.
class ListViewPrivate::ListItemVisitor : public Chronex::Visitor
{
public:
    ListItemVisitor(ListViewItem *row, const QDate &viewStart);

    bool visit(const Chronex::Event::Ptr &event) override;
    bool visit(const Chronex::Todo::Ptr &todo) override;
    bool visit(const Chronex::Journal::Ptr &journal) override;
    // Free/busy objects are never incidences of a calendar: nothing to fill.
    bool visit(const Chronex::FreeBusy::Ptr &freebusy) override;

private:
    ListViewItem *const mRow;
    const QDate mViewStart;
};

} // namespace Orvane
