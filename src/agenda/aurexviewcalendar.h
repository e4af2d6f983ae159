#pragma once

#include "viewcalendar.h"

#include <QPointer>

namespace Aurex {
class CollectionCalendar;
class Item;
} // namespace Aurex

namespace Orvane {

class EventView;

// The view calendar of one storage collection. Every answer is computed
// anew from the collection calendar, the view's storage model and the
// view's preferences.
class AurexViewCalendar : public ViewCalendar
{
public:
    using Ptr = QSharedPointer<AurexViewCalendar>;

    // view: the agenda view that made it; not owned. The view calendar may
    // outlive it (items hold it), and then answers as if it had no model.
    AurexViewCalendar(const QSharedPointer<Aurex::CollectionCalendar> &calendar, EventView *view);
    ~AurexViewCalendar() override;

    bool contains(const Chronex::Incidence::Ptr &incidence) const override;
    bool contains(const QString &identifier) const override;
    QString displayName(const Chronex::Incidence::Ptr &incidence) const override;
    QColor resourceColor(const Chronex::Incidence::Ptr &incidence) const override;
    QString iconForIncidence(const Chronex::Incidence::Ptr &incidence) const override;
    QSharedPointer<Chronex::Calendar> calendar() const override;

    QSharedPointer<Aurex::CollectionCalendar> collectionCalendar() const;
    EventView *view() const;

    // The stored item of the incidence: by its "AUREX-ID" mark when that
    // is a number other than -1, else by the incidence itself.
    Aurex::Item item(const Chronex::Incidence::Ptr &incidence) const;

private:
    QSharedPointer<Aurex::CollectionCalendar> mCalendar;
    QPointer<EventView> mAgendaView;
};

} // namespace Orvane
