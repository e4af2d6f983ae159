// Not part of the library's interface: the view base class's inner state.
#pragma once

#include <QAbstractItemModel>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "eventview.h"

class QKeyEvent;
class QSortFilterProxyModel;
class TalCheckableProxyModel;

namespace Merrow {
class HolidayRegion;
}

namespace Orvane {

class EventViewPrivate
{
public:
    explicit EventViewPrivate(EventView *qq);
    ~EventViewPrivate();

    // Drops the selection's links to the view and rebuilds the custom
    // selection over the custom proxy, if there is one; without one the
    // process-wide selection serves.
    void setUpModels();
    // Builds the sorting and column proxies with the check-box proxy on
    // top; the proxies below it are its children, so they go with it.
    TalCheckableProxyModel *createCustomProxyChain(QSortFilterProxyModel **sortProxy);
    // Replaces the custom proxy; the old one is deleted only after the
    // selection over it is gone. sortProxy: the bottom of the chain when the
    // view made the proxy itself.
    void replaceCustomProxy(TalCheckableProxyModel *proxy, bool deleteOld, QSortFilterProxyModel *sortProxy);
    // Walks up from start while the parent is a collection below the root;
    // known gives a parent as the storage model knows it. Stops at a
    // collection already passed.
    static Aurex::Collection topLevelAncestor(const Aurex::Collection &start,
                                              const std::function<Aurex::Collection(const Aurex::Collection &)> &known);
    void onModelDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void finishTypeAhead();
    void clearTypeAhead();

    EventView *const q;
    QPointer<QAbstractItemModel> model;
    QPointer<Aurex::EntityTreeModel> etm;
    std::unique_ptr<Brisco::CollectionSelection> customCollectionSelection;
    QPointer<TalCheckableProxyModel> customCollectionSelectionProxyModel;
    // The bottom of the chain the view made for its own proxy; null when the
    // proxy came from elsewhere. A new storage model is put under it.
    QPointer<QSortFilterProxyModel> customSortProxy;
    // Restores the saved check states, possibly after the rows arrived.
    QPointer<QObject> selectionRestorer;
    QByteArray identifier;
    QDateTime startDateTime;
    QDateTime endDateTime;
    QDateTime actualStartDateTime;
    QDateTime actualEndDateTime;
    bool returnPressed = false;
    bool dateRangeSelectionEnabled = true;
    bool typeAhead = false;
    QPointer<QObject> typeAheadReceiver;
    std::vector<std::unique_ptr<QKeyEvent>> typeAheadEvents;
    QList<Aurex::CollectionCalendar::Ptr> calendars;
    std::vector<std::unique_ptr<Merrow::HolidayRegion>> holidayRegions;
    QStringList holidayCategories;
    QSharedPointer<Prefs> prefs;
    QSharedPointer<Brisco::TalCalPrefs> talCalPrefs;
    QPointer<Aurex::IncidenceChanger> changer;
    EventView::Changes changes = EventView::DatesChangedFlag;

    QMetaObject::Connection modelConnection;
    QMetaObject::Connection focusConnection;
    QMetaObject::Connection receiverConnection;
    QMetaObject::Connection proxyConnection;
};

} // namespace Orvane
