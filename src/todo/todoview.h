#pragma once

#include "orvane_views_export.h"

#include "eventview.h"

#include <memory>

class QAction;
class TalConfig;
class TalJob;

namespace Orvane {

class TodoViewPrivate;

// Every to-do of its calendars as a sortable, filterable tree or flat list,
// with a quick search above, a quick-add line below and buttons for the
// flat list and the full window. Dates do not matter to it: whatever the
// host shows, it shows all to-dos. In-place edits and drops are written by
// the storage client's to-do model with the changer the view hands it; the
// view writes its menus' edits itself. A host usually makes a main view and
// a compact sidebar one (no quick search, no full-window button).
class ORVANE_VIEWS_EXPORT TodoView : public EventView
{
    Q_OBJECT
public:
    // preferences must not be null.
    TodoView(const QSharedPointer<Prefs> &preferences, bool sidebarView, QWidget *parent);
    ~TodoView() override;

    void addCalendar(const Aurex::CollectionCalendar::Ptr &calendar) override;
    void removeCalendar(const Aurex::CollectionCalendar::Ptr &calendar) override;
    void setModel(QAbstractItemModel *model) override;
    Aurex::Item::List selectedIncidences() const override;
    Chronex::DateList selectedIncidenceDates() const override;
    int currentDateCount() const override;

    // Highlights to-dos (or else events) as the preferences say; never
    // journals. Returns highlightEvents.
    bool getHighlightMode(bool &highlightEvents, bool &highlightTodos, bool &highlightJournals);
    // A new open-ended to-do with the summary (trimmed), under parentItem's
    // to-do when given, carrying the tags; nothing without a changer or a
    // summary.
    void addTodo(const QString &summary, const Aurex::Item &parentItem, const QStringList &categories);

    bool usesFullWindow();
    void showFullWindowButton(bool show);
    void saveLayout(TalConfig *config, const QString &group) const;
    void restoreLayout(TalConfig *config, const QString &group, bool minimalDefaults);

    bool isSidebarView() const;
    // The tree widget (for hosts that add actions, and tests).
    QWidget *treeWidget() const;

public Q_SLOTS:
    void setIncidenceChanger(Aurex::IncidenceChanger *changer) override;
    void showDates(const QDate &start, const QDate &end, const QDate &preferredMonth = QDate()) override;
    void showIncidences(const Aurex::Item::List &incidenceList, const QDate &date) override;
    void updateView() override;
    // Nothing: the to-do model follows the store by itself.
    virtual void changeIncidenceDisplay(const Aurex::Item &item, int changeType);
    void updateConfig() override;
    void clearSelection() override;
    // An index of the shared tree model moved under another parent.
    void expandIndex(const QModelIndex &index);
    void restoreViewState();
    void saveViewState();
    void createEvent();

Q_SIGNALS:
    void purgeCompletedSignal();
    void unSubTodoSignal();
    void unAllSubTodoSignal();
    void configChanged();
    void fullViewChanged(bool fullView);
    void printPreviewTodo();
    void printTodo();
    void createEvent(const Aurex::Item &item);

protected Q_SLOTS:
    void resizeEvent(QResizeEvent *event) override;
    void addQuickTodo(Qt::KeyboardModifiers modifiers);
    void contextMenu(const QPoint &pos);
    void currentChanged(const QModelIndex &current, const QModelIndex &previous);
    void showTodo();
    void editTodo();
    void deleteTodo();
    void newTodo();
    void newSubTodo();
    void copyTodoToDate(const QDate &date);
    void toggleTodoCompleted();
    void toggleTodoAlarm();

private Q_SLOTS:
    void scheduleResizeColumns();
    void resizeColumns();
    void itemDoubleClicked(const QModelIndex &index);
    void setNewDate(const QDate &date);
    void setStartDate(const QDate &date);
    void setNewPercentage(QAction *action);
    void setNewPriority(QAction *action);
    void changedCategories(QAction *action);
    void setFullView(bool fullView);
    void setFlatView(bool flatView, bool notifyOtherViews);
    void setFlatView(bool flatView);
    void onRowsInserted(const QModelIndex &parent, int first, int last);
    void onTagsFetched(TalJob *job);

private:
    QMenu *createCategoryPopupMenu();

    friend class TodoViewPrivate;
    std::unique_ptr<TodoViewPrivate> d;
};

} // namespace Orvane
