#pragma once

#include "orvane_views_export.h"

#include <QDate>
#include <QSize>

#include <memory>

#include "eventview.h"

class QModelIndex;
class QPoint;
class TalConfig;
class TalConfigGroup;

namespace Orvane {

class ListViewPrivate;

// The event list: a sortable table with one row per stored item (event,
// to-do or journal entry) found on the dates the host asks for, with the
// columns summary, start, end and tags. It registers no calendar observer
// and writes nothing to the store: the host drives it through showDates,
// showIncidences and changeIncidenceDisplay, and selection, activation and
// context-menu requests leave it as signals.
//
// A non-interactive list shows the same rows but raises no selection or
// activation signals; its context-menu request is always the new-event one.
class ORVANE_VIEWS_EXPORT ListView : public EventView
{
    Q_OBJECT
public:
    explicit ListView(QWidget *parent = nullptr, bool nonInteractive = false);
    ~ListView() override;

    QSize sizeHint() const override;

    // The item of the first selected row, or nothing.
    Aurex::Item::List selectedIncidences() const override;
    // Every shown date, whatever is selected.
    Chronex::DateList selectedIncidenceDates() const override;
    int currentDateCount() const override;

    // Adds every incidence of every calendar, without clearing.
    void showAll();
    // Removes all rows and forgets the shown dates; the header keeps its text.
    void clear();

    // The table layout: header state and sort column and order, in the group
    // "ListView Layout" when a settings file is given.
    void readSettings(TalConfig *config);
    void readSettings(const TalConfigGroup &group);
    void writeSettings(TalConfig *config);
    void writeSettings(TalConfigGroup &group);

public Q_SLOTS:
    // Rebuilds all rows for the dates from start to end (none when end is
    // before start or either date is invalid). preferredMonth is not used.
    void showDates(const QDate &start, const QDate &end, const QDate &preferredMonth = QDate()) override;
    // Rebuilds all rows from the items of calendars the view holds.
    void showIncidences(const Aurex::Item::List &incidenceList, const QDate &date) override;
    // Column widths, then sorting.
    void updateView() override;
    void clearSelection() override;

    // The host's report after the changer created (0), modified (1) or
    // deleted (2) the item.
    void changeIncidenceDisplay(const Aurex::Item &item, int changeType);

    void defaultItemAction(const QModelIndex &index);
    void defaultItemAction(const Aurex::Item::Id id);

    void popupMenu(const QPoint &point);

Q_SIGNALS:
    void showNewEventPopupSignal();
    void showIncidencePopupSignal(const Aurex::CollectionCalendar::Ptr &calendar, const Aurex::Item &item,
                                  const QDate &date);

protected Q_SLOTS:
    void processSelectionChange();

private:
    friend class ListViewPrivate;
    std::unique_ptr<ListViewPrivate> const d;
};

} // namespace Orvane
