#pragma once

#include "orvane_views_export.h"

#include <QDate>
#include <QSharedPointer>

#include <memory>

#include "eventview.h"

namespace Orvane {

class Prefs;
class TimelineViewPrivate;

// The events of the shown dates as a Gantt chart: a column with one line
// per calendar and a chart with one row per calendar and one bar per event
// occurrence on an hour scale. It registers no calendar observer: the host
// reports stored changes through changeIncidenceDisplay. A bar the user
// drags or stretches is written through the incidence changer; a refused
// write puts the bar back.
class ORVANE_VIEWS_EXPORT TimelineView : public EventView
{
    Q_OBJECT
public:
    explicit TimelineView(QWidget *parent = nullptr);
    explicit TimelineView(const QSharedPointer<Prefs> &preferences, QWidget *parent = nullptr);
    ~TimelineView() override;

    bool eventFilter(QObject *object, QEvent *event) override;

    // The item of the last bar right-clicked; empty after a right click on
    // empty space.
    Aurex::Item::List selectedIncidences() const override;
    Chronex::DateList selectedIncidenceDates() const override;
    // A new event lasts two hours when no end is given, and is never all-day.
    bool eventDurationHint(QDateTime &start, QDateTime &end, bool &allDay) const override;
    int currentDateCount() const override;

    QDate startDate() const;
    QDate endDate() const;

public Q_SLOTS:
    // Rebuilds all rows and bars (none for invalid dates or an end before
    // the start). preferredMonth is not used.
    void showDates(const QDate &start, const QDate &end, const QDate &preferredMonth = QDate()) override;
    void showIncidences(const Aurex::Item::List &incidenceList, const QDate &date) override;
    // showDates again with the stored dates, when there are any.
    void updateView() override;
    // The host's report after the changer created (0), modified (1) or
    // deleted (2) the item; anything else rebuilds the chart.
    virtual void changeIncidenceDisplay(const Aurex::Item &item, int changeType);

Q_SIGNALS:
    void showNewEventPopupSignal();
    void showIncidencePopupSignal(const Aurex::CollectionCalendar::Ptr &calendar, const Aurex::Item &item,
                                  const QDate &date);

private:
    friend class TimelineViewPrivate;
    std::unique_ptr<TimelineViewPrivate> const d;
};

} // namespace Orvane
