#pragma once

#include "orvane_views_export.h"

#include <QDate>
#include <QUrl>

#include <memory>

#include "eventview.h"
#include "todo.h"

namespace Orvane {

class WhatsNextViewPrivate;

// A read-only page that sums up what lies ahead: the events of the shown
// dates with their occurrences, the open to-dos that are due or most
// urgent, and the events and to-dos whose invitation awaits the user's
// reply. Each entry is a link that asks the host to show the incidence
// (showIncidenceSignal). The page is rebuilt as a whole on every
// updateView; the view registers no calendar observer and writes nothing.
//
// Everything taken from an incidence is escaped: no summary, uid or name
// can add markup, a script or a link of its own, and the page loads no
// file but the icons it embeds.
class ORVANE_VIEWS_EXPORT WhatsNextView : public EventView
{
    Q_OBJECT
public:
    explicit WhatsNextView(QWidget *parent = nullptr);
    ~WhatsNextView() override;

    Aurex::Item::List selectedIncidences() const override;
    Chronex::DateList selectedIncidenceDates() const override;
    // start.daysTo(end): 0 for a one-day range.
    int currentDateCount() const override;

    // The HTML of the page as last built.
    QString text() const;

public Q_SLOTS:
    void showDates(const QDate &start, const QDate &end, const QDate &preferredMonth = QDate()) override;
    // Does nothing: the page follows the dates.
    void showIncidences(const Aurex::Item::List &incidenceList, const QDate &date) override;
    void updateView() override;
    // Rebuilds the page, whatever the item and change.
    void changeIncidenceDisplay(const Aurex::Item &item, int changeType);

protected:
    // One row of an event or to-do table; invalid times take the event's.
    void appendEvent(const Aurex::CollectionCalendar::Ptr &calendar, const Chronex::Incidence::Ptr &incidence,
                     const QDateTime &start = QDateTime(), const QDateTime &end = QDateTime());
    // One entry of the to-do list, once per stored item.
    void appendTodo(const Aurex::CollectionCalendar::Ptr &calendar, const Chronex::Incidence::Ptr &incidence);

private Q_SLOTS:
    void showIncidence(const QUrl &url);

private:
    // The to-dos of each calendar of the view that invite someone, in the
    // view's order.
    void appendReplies(const QList<Chronex::Todo::List> &invitingTodos);

    friend class WhatsNextViewPrivate;
    std::unique_ptr<WhatsNextViewPrivate> const d;
};

} // namespace Orvane
