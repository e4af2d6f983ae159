#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QSharedPointer>

#include "collectioncalendar.h"
#include "incidence.h"
#include "item.h"
#include "viewtabs.h"

class QAction;
class QCalendarWidget;
class QListWidget;
class QListWidgetItem;
class QTabWidget;

namespace Aurex {
class EntityTreeModel;
class FolderStore;
class IncidenceChanger;
} // namespace Aurex

namespace Orvane {
class EventView;
class Prefs;
} // namespace Orvane

namespace OrvaneDemo {

// The demo host: a date navigator, the calendars with check boxes and
// colours, and one tab per view. It carries out what the views ask for:
// show and edit open the incidence dialog, delete and the dialogs' results
// go through the incidence changer, and stored changes are reported back to
// the views that take reports.
class MainWindow : public QMainWindow, public ViewHost
{
    Q_OBJECT
public:
    // The store is not owned; it must outlive the window.
    MainWindow(Aurex::FolderStore *store, const QDate &date, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The first day of the shown week is the Monday on or before date.
    void setDate(const QDate &date);
    QDate date() const;

    // Selects the tab of that view; false for an unknown name.
    bool showView(const QString &name);
    Orvane::EventView *view(const QString &name) const;
    Orvane::EventView *currentView() const;

    Aurex::IncidenceChanger *changer() const { return mChanger; }
    QList<Aurex::CollectionCalendar::Ptr> calendars() const { return mCalendars; }

    void showIncidencePopup(const Aurex::CollectionCalendar::Ptr &calendar, const Aurex::Item &item,
                            const QDate &date) override;
    void showNewEventPopup() override;
    void createEventFromTodo(const Aurex::Item &item) override;
    void makeTodosIndependent(const Aurex::Item &item, bool subTodos) override;
    void purgeCompletedTodos() override;

public Q_SLOTS:
    void showIncidence(const Aurex::Item &item);
    void editIncidence(const Aurex::Item &item);
    void deleteIncidence(const Aurex::Item &item);
    // Invalid times: the navigator's date at the user's default start time.
    // The view that asked, if any, hands the keys typed over it to the
    // dialog's summary.
    void newEvent(const QDateTime &start = QDateTime(), const QDateTime &end = QDateTime(), bool allDay = false,
                  Orvane::EventView *askingView = nullptr);
    // A new event at what the view has selected (its time span or cell),
    // else as newEvent() without times.
    void newEventAtSelection(Orvane::EventView *view);
    void newTodo(const QDate &due = QDate());
    // Reads again what other programs changed in the store's files.
    void reload();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Tab {
        ViewTab description;
        Orvane::EventView *view = nullptr;
    };

    void buildCalendars();
    void buildViews();
    void buildActions();
    void connectView(Orvane::EventView *view);
    void showDatesInViews();
    void calendarToggled(QListWidgetItem *item);
    void reportChange(const Aurex::Item &item, int changeType);
    void reportFailure(const QString &what, const QString &errorString);
    void createIncidence(const Chronex::Incidence::Ptr &incidence, Orvane::EventView *askingView = nullptr);
    // The start of the occurrence of a series the user picked on date (the
    // incidence's own start when it does not recur or date is invalid).
    QDateTime occurrenceStart(const Chronex::Incidence::Ptr &incidence, const QDate &date) const;
    QDate selectedDateOf(const Aurex::Item &item) const;
    void selectionChanged(const Aurex::Item &item);
    void readLayouts();
    void writeLayouts();

    Aurex::FolderStore *const mStore;
    Aurex::EntityTreeModel *mModel = nullptr;
    Aurex::IncidenceChanger *mChanger = nullptr;
    QSharedPointer<Orvane::Prefs> mPrefs;
    QList<Aurex::CollectionCalendar::Ptr> mCalendars;
    QList<Tab> mTabs;
    // Items being deleted, by change id: the changer reports ids only.
    QHash<int, Aurex::Item::List> mDeleting;
    Aurex::Item mSelected;
    // The date the selected item was picked on (an occurrence of a series).
    QDate mSelectedDate;

    QCalendarWidget *mNavigator = nullptr;
    QListWidget *mCalendarList = nullptr;
    QTabWidget *mTabWidget = nullptr;
    QAction *mEditAction = nullptr;
    QAction *mDeleteAction = nullptr;
    bool mLayoutsWritten = false;
};

} // namespace OrvaneDemo
