#pragma once

#include "orvane_views_export.h"

#include "eventview.h"

#include "collection.h"
#include "collectioncalendar.h"
#include "item.h"

#include <QDate>
#include <QList>
#include <QSharedPointer>
#include <QStringList>

#include <memory>

class TalCheckableProxyModel;

namespace Orvane {

class ConfigDialogInterface;
class MultiAgendaViewPrivate;

// Several agenda views side by side: one column per calendar, or, when the
// user has set up custom columns, one per group of calendars with a title
// of its own. The columns share one time bar and one vertical scroll bar;
// their all-day/timed splitters, scroll positions, selections and zoom are
// kept in step. The host contract goes to every column, and the columns'
// requests come back to the host as this view's signals.
class ORVANE_VIEWS_EXPORT MultiAgendaView : public EventView
{
    Q_OBJECT
public:
    // Makes the calendars of custom columns.
    class CalendarFactory
    {
    public:
        using Ptr = QSharedPointer<CalendarFactory>;
        virtual ~CalendarFactory();
        virtual Aurex::CollectionCalendar::Ptr createCalendar(const Aurex::Collection &collection) = 0;
    };

    // Custom columns get calendars over the view's storage model.
    explicit MultiAgendaView(QWidget *parent = nullptr);
    // A null factory stands for the default one.
    explicit MultiAgendaView(const CalendarFactory::Ptr &factory, QWidget *parent = nullptr);
    ~MultiAgendaView() override;

    void addCalendar(const Aurex::CollectionCalendar::Ptr &calendar) override;
    void removeCalendar(const Aurex::CollectionCalendar::Ptr &calendar) override;
    void setModel(QAbstractItemModel *model) override;
    void setPreferences(const QSharedPointer<Prefs> &preferences) override;

    Aurex::Item::List selectedIncidences() const override;
    Chronex::DateList selectedIncidenceDates() const override;
    bool eventDurationHint(QDateTime &start, QDateTime &end, bool &allDay) const override;
    int currentDateCount() const override;
    bool hasConfigurationDialog() const override;
    void setChanges(Changes changes) override;
    int maxDatesHint() const;

    bool customColumnSetupUsed() const;
    int customNumberOfColumns() const;
    QList<TalCheckableProxyModel *> collectionSelectionModels() const;
    QStringList customColumnTitles() const;

public Q_SLOTS:
    // Takes over the dialog's column setup when custom columns are used now
    // or were used before.
    void customCollectionsChanged(Orvane::ConfigDialogInterface *dlg);
    void showDates(const QDate &start, const QDate &end, const QDate &preferredMonth) override;
    void showDates(const QDate &start, const QDate &end);
    void showIncidences(const Aurex::Item::List &incidenceList, const QDate &date) override;
    void updateView() override;
    void updateConfig() override;
    void setIncidenceChanger(Aurex::IncidenceChanger *changer) override;
    // Builds all columns again.
    void forceRecreateViews();

Q_SIGNALS:
    void showNewEventPopupSignal();
    void showIncidencePopupSignal(const Aurex::CollectionCalendar::Ptr &calendar, const Aurex::Item &item,
                                  const QDate &date);
    // Without custom columns: the first calendar of the column in which the
    // user just selected a time span.
    void activeCalendarChanged(const Aurex::CollectionCalendar::Ptr &calendar);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void doRestoreConfig(const TalConfigGroup &configGroup) override;
    void doSaveConfig(TalConfigGroup &configGroup) override;

protected Q_SLOTS:
    void collectionSelectionChanged();

private:
    friend class MultiAgendaViewPrivate;
    std::unique_ptr<MultiAgendaViewPrivate> const d;
};

} // namespace Orvane
