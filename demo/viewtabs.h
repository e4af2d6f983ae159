#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

#include "collectioncalendar.h"
#include "item.h"

class TalConfig;

#include <QSharedPointer>

namespace Orvane {
class EventView;
class Prefs;
} // namespace Orvane

namespace OrvaneDemo {

// What a view needs of the host beyond the signals every view has: the
// popup menus that some views ask for.
class ViewHost
{
public:
    virtual ~ViewHost() = default;
    virtual void showIncidencePopup(const Aurex::CollectionCalendar::Ptr &calendar, const Aurex::Item &item,
                                    const QDate &date) = 0;
    virtual void showNewEventPopup() = 0;
    // What the to-do view's menu leaves to its host: a new event made from
    // a to-do; a to-do that leaves its parent, or (subTodos) whose
    // sub-to-dos leave it; the completed to-dos deleted.
    virtual void createEventFromTodo(const Aurex::Item &item) = 0;
    virtual void makeTodosIndependent(const Aurex::Item &item, bool subTodos) = 0;
    virtual void purgeCompletedTodos() = 0;
};

// One tab of the demo window. A new view joins the window with one entry in
// viewTabs(); only name, title and create are required.
struct ViewTab {
    // The name --view accepts.
    QString name;
    QString title;
    std::function<Orvane::EventView *(QWidget *parent)> create;
    // For views that need the host's preferences at construction; used
    // instead of create when set.
    std::function<Orvane::EventView *(QWidget *parent, const QSharedPointer<Orvane::Prefs> &prefs)>
        createWithPreferences;
    // Connects the view's own signals (popups) to the host.
    std::function<void(Orvane::EventView *view, ViewHost *host)> connectToHost;
    // The host's report of a stored change (0 created, 1 modified,
    // 2 deleted), for views without calendar observers.
    std::function<void(Orvane::EventView *view, const Aurex::Item &item, int changeType)> changeDisplay;
    // The view's own layout settings in the demo's settings file.
    std::function<void(Orvane::EventView *view, TalConfig *config)> readLayout;
    std::function<void(Orvane::EventView *view, TalConfig *config)> writeLayout;
};

// The views of the demo window, in tab order.
QList<ViewTab> viewTabs();
QStringList viewTabNames();

} // namespace OrvaneDemo
