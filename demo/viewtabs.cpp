/*
 * Describes the tabs of the demo window as a table of plain data and callbacks, so that code
 * holding a tab can build and drive its view through the common base type alone. One function per
 * tab fills in a name, a title and the lambdas that make the view, wire its signals to the host,
 * pass on changes and read or write its layout. A callback that a view has no use for stays unset,
 * and which ones are set differs from tab to tab. The lambdas cast the base pointer back to the
 * concrete view without a check, so a tab's callbacks may be given only the view that the same tab
 * created. viewTabs() gathers the descriptions and viewTabNames() derives the names from them.
 */
#include "viewtabs.h"

#include "agendaview.h"
#include "incidenceprinting.h"
#include "journalview.h"
#include "listview.h"
#include "monthview.h"
#include "multiagendaview.h"
#include "timelineview.h"
#include "todoview.h"
#include "whatsnextview.h"

#include "calendarutils.h"
#include "talconfiggroup.h"

#include <QTimer>
#include <QTreeView>

namespace OrvaneDemo {

namespace {

// Sets every callback except createWithPreferences, since this view is built from its parent
// alone.
ViewTab listTab()
{
    ViewTab tab;
    tab.name = QStringLiteral("list");
    tab.title = QStringLiteral("List");
    tab.create = [](QWidget *parent) { return new Orvane::ListView(parent); };
    // Runs once per view: a second call would connect the signals again, and one request would
    // then reach the host twice.
    tab.connectToHost = [](Orvane::EventView *view, ViewHost *host) {
        auto *list = static_cast<Orvane::ListView *>(view);
        // The view is the context object, so the connection ends when the view is destroyed. The
        // host is captured as a bare pointer and must stay alive for as long as the view can emit.
        QObject::connect(list, &Orvane::ListView::showIncidencePopupSignal, list,
                         [host](const Aurex::CollectionCalendar::Ptr &calendar, const Aurex::Item &item,
                                const QDate &date) { host->showIncidencePopup(calendar, item, date); });
        QObject::connect(list, &Orvane::ListView::showNewEventPopupSignal, list, [host] { host->showNewEventPopup(); });
    };
    // changeType is handed on untouched, so the caller must use the values this view's
    // changeIncidenceDisplay() expects.
    tab.changeDisplay = [](Orvane::EventView *view, const Aurex::Item &item, int changeType) {
        static_cast<Orvane::ListView *>(view)->changeIncidenceDisplay(item, changeType);
    };
    // The view picks its own place in the configuration here and in writeLayout; no group name is
    // given from outside.
    tab.readLayout = [](Orvane::EventView *view, TalConfig *config) {
        static_cast<Orvane::ListView *>(view)->readSettings(config);
    };
    tab.writeLayout = [](Orvane::EventView *view, TalConfig *config) {
        static_cast<Orvane::ListView *>(view)->writeSettings(config);
    };
    return tab;
}

// changeDisplay stays unset: this tab offers no way to report a single changed item, so a caller
// has to allow for that.
ViewTab agendaTab()
{
    ViewTab tab;
    tab.name = QStringLiteral("agenda");
    tab.title = QStringLiteral("Agenda");
    // The window gives the dates; until then the view shows today.
    tab.create = [](QWidget *parent) { return new Orvane::AgendaView(QDate(), QDate(), true, false, parent); };
    tab.connectToHost = [](Orvane::EventView *view, ViewHost *host) {
        auto *agenda = static_cast<Orvane::AgendaView *>(view);
        QObject::connect(agenda, &Orvane::AgendaView::showIncidencePopupSignal, agenda,
                         [host](const Aurex::CollectionCalendar::Ptr &calendar, const Aurex::Item &item,
                                const QDate &date) { host->showIncidencePopup(calendar, item, date); });
        QObject::connect(agenda, &Orvane::AgendaView::showNewEventPopupSignal, agenda,
                         [host] { host->showNewEventPopup(); });
    };
    tab.readLayout = [](Orvane::EventView *view, TalConfig *config) {
        static_cast<Orvane::AgendaView *>(view)->readSettings(config);
    };
    tab.writeLayout = [](Orvane::EventView *view, TalConfig *config) {
        static_cast<Orvane::AgendaView *>(view)->writeSettings(config);
    };
    return tab;
}

// Like the agenda tab it leaves changeDisplay unset, but its layout goes through the base class's
// restoreConfig() and saveConfig(), so those two lambdas need no cast.
ViewTab multiAgendaTab()
{
    ViewTab tab;
    tab.name = QStringLiteral("multiagenda");
    tab.title = QStringLiteral("Multi-Agenda");
    tab.create = [](QWidget *parent) { return new Orvane::MultiAgendaView(parent); };
    tab.connectToHost = [](Orvane::EventView *view, ViewHost *host) {
        auto *multi = static_cast<Orvane::MultiAgendaView *>(view);
        QObject::connect(multi, &Orvane::MultiAgendaView::showIncidencePopupSignal, multi,
                         [host](const Aurex::CollectionCalendar::Ptr &calendar, const Aurex::Item &item,
                                const QDate &date) { host->showIncidencePopup(calendar, item, date); });
        QObject::connect(multi, &Orvane::MultiAgendaView::showNewEventPopupSignal, multi,
                         [host] { host->showNewEventPopup(); });
    };
    // The column setup (custom columns and their calendars) in its own group.
    tab.readLayout = [](Orvane::EventView *view, TalConfig *config) {
        view->restoreConfig(TalConfigGroup(config, QStringLiteral("MultiAgendaView")));
    };
    tab.writeLayout = [](Orvane::EventView *view, TalConfig *config) {
        // The group name must equal the one used for reading, or the saved columns would not be
        // found on the next start.
        TalConfigGroup group(config, QStringLiteral("MultiAgendaView"));
        view->saveConfig(group);
    };
    return tab;
}

// No layout callbacks are set, so nothing about this view is kept in the configuration through its
// tab.
ViewTab journalTab()
{
    ViewTab tab;
    tab.name = QStringLiteral("journal");
    tab.title = QStringLiteral("Journal");
    tab.create = [](QWidget *parent) { return new Orvane::JournalView(parent); };
    tab.connectToHost = [](Orvane::EventView *view, ViewHost *) {
        auto *journal = static_cast<Orvane::JournalView *>(view);
        // Printing needs nothing from the host, which is why that parameter is unnamed. The window
        // is asked for when the signal arrives, not when connecting, so a view that has been moved
        // to another parent still prints from the right one.
        QObject::connect(journal, &Orvane::JournalView::printJournal, journal,
                         [journal](const Chronex::Journal::Ptr &entry, bool preview) {
                             printJournal(journal->window(), entry, preview);
                         });
    };
    tab.changeDisplay = [](Orvane::EventView *view, const Aurex::Item &item, int changeType) {
        static_cast<Orvane::JournalView *>(view)->changeIncidenceDisplay(item, changeType);
    };
    return tab;
}

// The view is created with its navigation buttons shown. Layout callbacks stay unset.
ViewTab monthTab()
{
    ViewTab tab;
    tab.name = QStringLiteral("month");
    tab.title = QStringLiteral("Month");
    tab.create = [](QWidget *parent) { return new Orvane::MonthView(Orvane::MonthView::NavButtonsVisible, parent); };
    tab.connectToHost = [](Orvane::EventView *view, ViewHost *host) {
        auto *month = static_cast<Orvane::MonthView *>(view);
        QObject::connect(month, &Orvane::MonthView::showIncidencePopupSignal, month,
                         [host](const Aurex::CollectionCalendar::Ptr &calendar, const Aurex::Item &item,
                                const QDate &date) { host->showIncidencePopup(calendar, item, date); });
        QObject::connect(month, &Orvane::MonthView::showNewEventPopupSignal, month,
                         [host] { host->showNewEventPopup(); });
    };
    tab.changeDisplay = [](Orvane::EventView *view, const Aurex::Item &item, int changeType) {
        static_cast<Orvane::MonthView *>(view)->changeIncidenceDisplay(item, changeType);
    };
    return tab;
}

// The one tab that sets createWithPreferences instead of create, because its view takes the shared
// preferences in the constructor. Code that builds views must therefore look at which of the two
// is set.
ViewTab todoTab()
{
    ViewTab tab;
    tab.name = QStringLiteral("todo");
    tab.title = QStringLiteral("To-do");
    tab.createWithPreferences = [](QWidget *parent, const QSharedPointer<Orvane::Prefs> &prefs) {
        return new Orvane::TodoView(prefs, false, parent);
    };
    // The demo opens with every sub-to-do in sight; a saved tree state
    // takes over once there is one.
    tab.connectToHost = [](Orvane::EventView *view, ViewHost *host) {
        auto *todo = static_cast<Orvane::TodoView *>(view);
        auto *tree = qobject_cast<QTreeView *>(todo->treeWidget());
        // A zero timer fires only when control is back in the event loop, after the code that is
        // setting up the view has returned. Expanding right here would miss rows added later in
        // that setup. With the tree as context, the call is dropped if the tree is destroyed
        // first.
        QTimer::singleShot(0, tree, [tree] { tree->expandAll(); });
        // Shared by print and preview, which differ only in the flag. The connections below copy
        // this lambda, since the local one is gone once connectToHost returns; the selection is
        // read at the time of the signal.
        const auto print = [todo](bool preview) {
            Chronex::Todo::List todos;
            for (const Aurex::Item &item : todo->selectedIncidences()) {
                // Items that hold no to-do give a null pointer and are skipped. With nothing
                // selected the list stays empty and is still passed to printTodos().
                if (auto selected = Aurex::CalendarUtils::todo(item)) {
                    todos.append(selected);
                }
            }
            printTodos(todo->window(), todos, preview);
        };
        QObject::connect(todo, &Orvane::TodoView::printTodo, todo, [print] { print(false); });
        QObject::connect(todo, &Orvane::TodoView::printPreviewTodo, todo, [print] { print(true); });
        // qOverload picks the createEvent signal that carries an item; the plain member name would
        // be ambiguous between overloads.
        QObject::connect(todo, qOverload<const Aurex::Item &>(&Orvane::TodoView::createEvent), todo,
                         [host](const Aurex::Item &item) { host->createEventFromTodo(item); });
        // Serves both signals below: false for the selected to-do itself, true for its sub-to-dos.
        const auto independent = [todo, host](bool subTodos) {
            const Aurex::Item::List selected = todo->selectedIncidences();
            // Acts on exactly one selected item. With none or with two selected, the size is 0 or
            // 2 and the request is silently ignored.
            if (selected.size() == 1) {
                host->makeTodosIndependent(selected.first(), subTodos);
            }
        };
        QObject::connect(todo, &Orvane::TodoView::unSubTodoSignal, todo, [independent] { independent(false); });
        QObject::connect(todo, &Orvane::TodoView::unAllSubTodoSignal, todo, [independent] { independent(true); });
        QObject::connect(todo, &Orvane::TodoView::purgeCompletedSignal, todo, [host] { host->purgeCompletedTodos(); });
    };
    tab.changeDisplay = [](Orvane::EventView *view, const Aurex::Item &item, int changeType) {
        static_cast<Orvane::TodoView *>(view)->changeIncidenceDisplay(item, changeType);
    };
    tab.readLayout = [](Orvane::EventView *view, TalConfig *config) {
        // The group name is shared with writeLayout below; changing one without the other would
        // lose the saved tree state.
        static_cast<Orvane::TodoView *>(view)->restoreLayout(config, QStringLiteral("Todo View"), false);
    };
    tab.writeLayout = [](Orvane::EventView *view, TalConfig *config) {
        static_cast<Orvane::TodoView *>(view)->saveLayout(config, QStringLiteral("Todo View"));
    };
    return tab;
}

// Reports single changes but keeps no layout, the same set of callbacks as the month tab.
ViewTab timelineTab()
{
    ViewTab tab;
    tab.name = QStringLiteral("timeline");
    tab.title = QStringLiteral("Timeline");
    tab.create = [](QWidget *parent) { return new Orvane::TimelineView(parent); };
    tab.connectToHost = [](Orvane::EventView *view, ViewHost *host) {
        auto *timeline = static_cast<Orvane::TimelineView *>(view);
        QObject::connect(timeline, &Orvane::TimelineView::showIncidencePopupSignal, timeline,
                         [host](const Aurex::CollectionCalendar::Ptr &calendar, const Aurex::Item &item,
                                const QDate &date) { host->showIncidencePopup(calendar, item, date); });
        QObject::connect(timeline, &Orvane::TimelineView::showNewEventPopupSignal, timeline,
                         [host] { host->showNewEventPopup(); });
    };
    tab.changeDisplay = [](Orvane::EventView *view, const Aurex::Item &item, int changeType) {
        static_cast<Orvane::TimelineView *>(view)->changeIncidenceDisplay(item, changeType);
    };
    return tab;
}

// Leaves connectToHost unset as well as the layout callbacks: this view is only created and told
// about changes, so a caller must not invoke connectToHost blindly.
ViewTab whatsNextTab()
{
    ViewTab tab;
    tab.name = QStringLiteral("whatsnext");
    tab.title = QStringLiteral("What's Next");
    tab.create = [](QWidget *parent) { return new Orvane::WhatsNextView(parent); };
    tab.changeDisplay = [](Orvane::EventView *view, const Aurex::Item &item, int changeType) {
        static_cast<Orvane::WhatsNextView *>(view)->changeIncidenceDisplay(item, changeType);
    };
    return tab;
}

} // namespace

// Builds fresh descriptions on each call and creates no view; that happens only when a create
// callback is run. The order here is also the order of viewTabNames(), from "list" to "whatsnext".
QList<ViewTab> viewTabs()
{
    // Add a view here (and its library to demo/CMakeLists.txt).
    return {listTab(),  agendaTab(), multiAgendaTab(), journalTab(),
            monthTab(), todoTab(),   timelineTab(),    whatsNextTab()};
}

// Derived from the descriptions rather than kept as a second list, so a newly added tab shows up
// here by itself.
QStringList viewTabNames()
{
    QStringList names;
    // The temporary list lives until the loop ends, and append() copies each name, so the result
    // does not depend on it.
    for (const ViewTab &tab : viewTabs()) {
        names.append(tab.name);
    }
    return names;
}

} // namespace OrvaneDemo
