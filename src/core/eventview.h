#pragma once

#include "orvane_views_export.h"

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFlags>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "collection.h"
#include "collectioncalendar.h"
#include "datelist.h"
#include "incidence.h"
#include "item.h"
#include "itemicon.h"

class QAbstractItemModel;
class QKeyEvent;
class TalCheckableProxyModel;
class TalConfigGroup;

namespace Aurex {
class EntityTreeModel;
class IncidenceChanger;
} // namespace Aurex

namespace Brisco {
class CollectionSelection;
class TalCalPrefs;
} // namespace Brisco

namespace Orvane {

class EventViewPrivate;
class Prefs;

// The abstract base of every calendar view: the host contract (preferences,
// storage model, incidence changer, calendars, dates, settings), the signals
// through which a view asks the host to act, the pending change flags with
// their deferred redraw, type-ahead of keys that start a new event, the
// view's calendar selection, and helpers the views share.
class ORVANE_VIEWS_EXPORT EventView : public QWidget
{
    Q_OBJECT
public:
    enum Change {
        IncidencesAddedFlag = 1,
        IncidencesEditedFlag = 2,
        DatesChangedFlag = 8,
        ResourcesChangedFlag = 32,
        ZoomChangedFlag = 64,
        ConfigChangedFlag = 128,
    };
    Q_DECLARE_FLAGS(Changes, Change)

    using ItemIcon = Orvane::ItemIcon;
#ifndef Q_MOC_RUN
    using enum Orvane::ItemIcon;
#endif

    explicit EventView(QWidget *parent = nullptr);
    ~EventView() override;

    virtual void addCalendar(const Aurex::CollectionCalendar::Ptr &calendar);
    virtual void removeCalendar(const Aurex::CollectionCalendar::Ptr &calendar);
    virtual void setModel(QAbstractItemModel *model);
    virtual void setPreferences(const QSharedPointer<Prefs> &preferences);
    virtual void setTalCalPreferences(const QSharedPointer<Brisco::TalCalPrefs> &preferences);

    virtual Aurex::Item::List selectedIncidences() const = 0;
    virtual Chronex::DateList selectedIncidenceDates() const = 0;
    virtual QDateTime selectionStart() const;
    virtual QDateTime selectionEnd() const;
    // Proposes times for a new event; false leaves the arguments untouched.
    virtual bool eventDurationHint(QDateTime &start, QDateTime &end, bool &allDay) const;
    virtual int currentDateCount() const = 0;
    virtual bool supportsZoom() const;
    virtual bool hasConfigurationDialog() const;
    virtual void showConfigurationDialog(QWidget *parent);
    virtual EventView *viewAt(const QPoint &pos);
    virtual void setDateRange(const QDateTime &start, const QDateTime &end, const QDate &preferredMonth = QDate());
    // Replaces the pending flags; from 0 it queues one updateView().
    virtual void setChanges(Changes changes);
    virtual void showDates(const QDate &start, const QDate &end, const QDate &preferredMonth = QDate()) = 0;

    QSharedPointer<Prefs> preferences() const;
    QSharedPointer<Brisco::TalCalPrefs> talCalPreferences() const;
    Aurex::IncidenceChanger *changer() const;
    QAbstractItemModel *model() const;
    Aurex::EntityTreeModel *entityTreeModel() const;
    QList<Aurex::CollectionCalendar::Ptr> calendars() const;

    QDateTime startDateTime() const;
    QDateTime endDateTime() const;
    QDateTime actualStartDateTime() const;
    QDateTime actualEndDateTime() const;

    QByteArray identifier() const;
    void setIdentifier(const QByteArray &identifier);

    Changes changes() const;

    bool dateRangeSelectionEnabled() const;
    void setDateRangeSelectionEnabled(bool enable);

    // The object that gets the buffered keys once it has the focus (not owned).
    void setTypeAheadReceiver(QObject *receiver);
    // Return starts a new event; printable keys start one and are buffered
    // for the type-ahead receiver. True when the key was consumed.
    bool processKeyEvent(QKeyEvent *ke);

    // The process-wide selection serves every view without one of its own.
    static void setGlobalCollectionSelection(Brisco::CollectionSelection *selection);
    static Brisco::CollectionSelection *globalCollectionSelection();
    Brisco::CollectionSelection *collectionSelection() const;
    Brisco::CollectionSelection *customCollectionSelection() const;
    void setCustomCollectionSelectionProxyModel(TalCheckableProxyModel *proxy);
    TalCheckableProxyModel *customCollectionSelectionProxyModel() const;
    // Gives up the proxy (and the models behind it that the view made).
    TalCheckableProxyModel *takeCustomCollectionSelectionProxyModel();

    void restoreConfig(const TalConfigGroup &group);
    void saveConfig(TalConfigGroup &group);

    // How far a move or resize of a recurring incidence reaches: 1 this
    // occurrence, 4 this and future ones, 7 all; anything else cancels.
    int showMoveRecurDialog(const Chronex::Incidence::Ptr &incidence, QDate date);
    // An all-day, opaque event that the user organises or attends.
    bool makesWholeDayBusy(const Chronex::Incidence::Ptr &incidence) const;
    static QColor itemFrameColor(const QColor &color, bool selected);
    // The icon name of the item's calendar; empty when there is none.
    QString iconForItem(const Aurex::Item &item);

    Aurex::CollectionCalendar::Ptr calendar3(const Aurex::Item &item) const;
    Aurex::CollectionCalendar::Ptr calendar3(const Chronex::Incidence::Ptr &incidence) const;
    Aurex::CollectionCalendar::Ptr calendarForCollection(Aurex::Collection::Id collectionId) const;
    Aurex::CollectionCalendar::Ptr calendarForCollection(const Aurex::Collection &collection) const;

    virtual QPair<QDateTime, QDateTime> actualDateRange(const QDateTime &start, const QDateTime &end,
                                                        const QDate &preferredMonth = QDate()) const;
    virtual void handleBackendError(const QString &errorString);

public Q_SLOTS:
    virtual void showIncidences(const Aurex::Item::List &incidenceList, const QDate &date) = 0;
    virtual void updateView() = 0;
    virtual void dayPassed(const QDate &date);
    virtual void setIncidenceChanger(Aurex::IncidenceChanger *changer);
    virtual void flushView();
    virtual void updateConfig();
    virtual void clearSelection();
    void focusChanged(QWidget *oldWidget, QWidget *nowWidget);
    void defaultAction(const Aurex::Item &item);
    void setHolidayRegions(const QStringList &regions);
    void setHolidayCategories(const QStringList &categories);

Q_SIGNALS:
    void datesSelected(const Chronex::DateList &dates);
    void shiftedEvent(const QDate &oldDate, const QDate &newDate);
    void incidenceSelected(const Aurex::Item &item, QDate date);
    void showIncidenceSignal(const Aurex::Item &item);
    void editIncidenceSignal(const Aurex::Item &item);
    void deleteIncidenceSignal(const Aurex::Item &item);
    void cutIncidenceSignal(const Aurex::Item &item);
    void copyIncidenceSignal(const Aurex::Item &item);
    void pasteIncidenceSignal();
    void toggleAlarmSignal(const Aurex::Item &item);
    void toggleTodoCompletedSignal(const Aurex::Item &item);
    void copyIncidenceToResourceSignal(const Aurex::Item &item, const Aurex::Collection &collection);
    void moveIncidenceToResourceSignal(const Aurex::Item &item, const Aurex::Collection &collection);
    void dissociateOccurrencesSignal(const Aurex::Item &item, const QDate &date);
    void newEventSignal();
    void newEventSignal(const QDate &date);
    void newEventSignal(const QDateTime &start);
    void newEventSignal(const QDateTime &start, const QDateTime &end);
    void newTodoSignal(const QDate &date);
    void newSubTodoSignal(const Aurex::Item &parent);
    void newJournalSignal(const QDate &date);

protected Q_SLOTS:
    virtual void calendarReset();

protected:
    virtual void doRestoreConfig(const TalConfigGroup &configGroup);
    virtual void doSaveConfig(TalConfigGroup &configGroup);

private:
    friend class EventViewPrivate;
    std::unique_ptr<EventViewPrivate> const d;
};

} // namespace Orvane

Q_DECLARE_OPERATORS_FOR_FLAGS(Orvane::EventView::Changes)
