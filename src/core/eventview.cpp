/*
 * Implements what calendar views share, while subclasses do the drawing through showDates() and
 * updateView(). Changes gather as flags, and the first one set queues a redraw; changed
 * collections in the model also redraw at once. The calendar selection is rebuilt by setUpModels()
 * whenever the model or the custom proxy is replaced, and without such a proxy the process-wide
 * selection serves. Typed keys are buffered by processKeyEvent(), which asks the host for a new
 * event once, and are replayed when the type-ahead receiver gets the focus. Saved settings restore
 * the custom selection first and then the subclass's own part.
 */
#include "eventview.h"
#include "eventview_p.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QSet>
#include <QSortFilterProxyModel>

#include "calendarutils.h"
#include "collectionselection.h"
#include "entitydisplayattribute.h"
#include "entitytreemodel.h"
#include "etmviewstatesaver.h"
#include "event.h"
#include "holidayregion.h"
#include "incidencechanger.h"
#include "orvane_debug.h"
#include "prefs.h"
#include "recurrenceactions.h"
#include "talcalprefs.h"
#include "talcheckableproxymodel.h"
#include "talconfiggroup.h"
#include "tali18n.h"
#include "talrandom.h"
#include "talrearrangecolumnsproxymodel.h"
#include "talviewstatemaintainer.h"

using namespace Orvane;

namespace {

// Returns a reference so that the setter can assign through it. The pointer turns null by itself
// when the selection is deleted, so readers must expect null.
QPointer<Brisco::CollectionSelection> &globalSelection()
{
    static QPointer<Brisco::CollectionSelection> selection;
    return selection;
}

// Keys that move, edit or leave: they never start a new event.
bool isNonTextKey(int key)
{
    // The list is needed because several of these keys carry text: Return comes with a carriage
    // return and Escape with its control character, so a test for empty text would let them
    // through.
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
        return true;
    default:
        return false;
    }
}

// The top-level sibling group that holds the check states of the view's own
// calendar selection. Held through the shared file when there is one: a
// restore may wait for rows longer than the caller keeps its group.
TalConfigGroup selectionSetupGroup(const TalConfigGroup &group)
{
    // A group named "Month" gives "Month_selectionSetup". Saving and restoring both come through
    // here, so they agree on the name.
    const QString name = group.name() + QLatin1String("_selectionSetup");
    if (const TalSharedConfig::Ptr shared = group.sharedConfig()) {
        return TalConfigGroup(shared, name);
    }
    return TalConfigGroup(group.config(), name);
}

} // namespace

// Both preference objects exist from the start, and the setters replace null by a fresh object, so
// the view's code uses them without a null check.
EventViewPrivate::EventViewPrivate(EventView *qq)
    : q(qq)
    , prefs(QSharedPointer<Prefs>::create())
    , talCalPrefs(QSharedPointer<Brisco::TalCalPrefs>::create())
{
}

EventViewPrivate::~EventViewPrivate() = default;

// Run after the custom proxy or the model has changed. With no proxy the view's own selection
// stays null, which makes collectionSelection() fall back to the global one.
void EventViewPrivate::setUpModels()
{
    // Must come before the reset, while collectionSelection() still answers with the old
    // selection. It cuts every connection from that selection to the view, a subclass's own
    // included, so those have to be made again.
    if (Brisco::CollectionSelection *selection = q->collectionSelection()) {
        QObject::disconnect(selection, nullptr, q, nullptr);
    }
    customCollectionSelection.reset();
    if (customCollectionSelectionProxyModel) {
        customCollectionSelection =
            std::make_unique<Brisco::CollectionSelection>(customCollectionSelectionProxyModel->selectionModel());
    }
}

// Stacks model, sort, column and checkable proxies in that order. The checkable proxy is a child
// of the view and the parent of the rest, so deleting it frees the whole chain. The sort proxy is
// handed out because it is where setModel() later plugs in another model.
TalCheckableProxyModel *EventViewPrivate::createCustomProxyChain(QSortFilterProxyModel **sortProxy)
{
    auto *checkable = new TalCheckableProxyModel(q);
    auto *sort = new QSortFilterProxyModel(checkable);
    sort->setSortCaseSensitivity(Qt::CaseInsensitive);
    sort->setSourceModel(model);
    // A sort proxy keeps the source order until sort() names a column.
    sort->sort(0, Qt::AscendingOrder);
    auto *columns = new TalRearrangeColumnsProxyModel(checkable);
    columns->setSourceColumns({0});
    columns->setSourceModel(sort);
    checkable->setSourceModel(columns);
    // The selection model is built over the column proxy, which is also the checkable proxy's
    // source, so both speak of the same indexes.
    checkable->setSelectionModel(new QItemSelectionModel(columns, checkable));
    *sortProxy = sort;
    return checkable;
}

// The one place where the custom proxy changes, so that the two pointers, the destroyed watch and
// the selection stay in step. A null sortProxy marks a proxy the view did not build. With
// deleteOld false the old proxy is left to the caller.
void EventViewPrivate::replaceCustomProxy(TalCheckableProxyModel *proxy, bool deleteOld,
                                          QSortFilterProxyModel *sortProxy)
{
    TalCheckableProxyModel *old = customCollectionSelectionProxyModel;
    // Without this, deleting the old proxy below would fire its watch and clear the pointers to
    // the new one.
    QObject::disconnect(proxyConnection);
    customCollectionSelectionProxyModel = proxy;
    customSortProxy = sortProxy;
    if (proxy) {
        // A proxy deleted behind the view's back must not leave a selection
        // over its dead selection model.
        proxyConnection = QObject::connect(proxy, &QObject::destroyed, q, [this] {
            customCollectionSelectionProxyModel.clear();
            // QObject emits destroyed before it deletes its children, so the sort proxy still
            // exists at this point and its pointer would not be null yet.
            customSortProxy.clear();
            setUpModels();
        });
    }
    // Comes before the delete: the old selection has to go while the selection model it was built
    // on is still alive.
    setUpModels();
    if (deleteOld && old && old != proxy) {
        delete old;
    }
}

// Climbs from parent to parent until the next one is invalid or the root, taking each parent from
// known(). For root > A > B > C, starting at C, it moves to B, then to A, and returns A because
// A's parent is the root. A start directly below the root is returned as it is, without a lookup.
Aurex::Collection
EventViewPrivate::topLevelAncestor(const Aurex::Collection &start,
                                   const std::function<Aurex::Collection(const Aurex::Collection &)> &known)
{
    Aurex::Collection current = start;
    // A stored tree never loops, but a broken one must not hang the view.
    QSet<Aurex::Collection::Id> seen{current.id()};
    while (current.parentCollection().isValid() && current.parentCollection() != Aurex::Collection::root()) {
        Aurex::Collection parent = known(current.parentCollection());
        // With 5 below 7 and 7 below 5, a climb from 5 moves to 7, meets 5 again and stops,
        // returning 7.
        if (seen.contains(parent.id())) {
            qCWarning(calendarViewLog) << "The collection tree loops at collection" << parent.id();
            break;
        }
        seen.insert(parent.id());
        current = std::move(parent);
    }
    return current;
}

void EventViewPrivate::onModelDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!topLeft.isValid() || !bottomRight.isValid()) {
        return;
    }
    // updateView() runs for every row and may change or drop the model.
    const QPointer<const QAbstractItemModel> indexModel = topLeft.model();
    // Persistent, since a redraw that inserts or removes rows would leave a plain index stale.
    const QPersistentModelIndex parent = topLeft.parent();
    for (int row = topLeft.row(); row <= bottomRight.row() && indexModel; ++row) {
        // topLeft is used only for the first row, before any redraw has run; later rows are asked
        // from the model anew.
        const QModelIndex index = row == topLeft.row() ? topLeft : indexModel->index(row, topLeft.column(), parent);
        const auto collection = index.data(Aurex::EntityTreeModel::CollectionRole).value<Aurex::Collection>();
        if (collection.isValid()) {
            // Changed access rights of a calendar: the view may now allow or
            // refuse changes it did not before.
            q->setChanges(q->changes() | EventView::ResourcesChangedFlag);
            // Redraws at once, besides the redraw that setChanges() queues when no flag was
            // pending. The flags are combined above because setChanges() replaces them.
            q->updateView();
        }
    }
}

// Called by focusChanged() when the receiver has the focus. If "abc" was typed while the editor
// opened, the receiver gets a, b and c in that order, and the next printable key in the view
// starts another event.
void EventViewPrivate::finishTypeAhead()
{
    // Taken out first: a replayed key may move the focus again or reach
    // this view, and the receiver, or the view itself, may be gone after
    // any of them.
    std::vector<std::unique_ptr<QKeyEvent>> events;
    events.swap(typeAheadEvents);
    typeAhead = false;
    // A local copy, so that the loop reads no member of a view that a replayed key may have
    // deleted.
    const QPointer<QObject> receiver = typeAheadReceiver;
    for (const auto &event : events) {
        if (!receiver) {
            break;
        }
        // Delivery is synchronous and leaves the event with its owner, so the local vector can
        // free the keys afterwards.
        QCoreApplication::sendEvent(receiver.data(), event.get());
    }
}

// The flag must fall together with the buffer: while it is set, processKeyEvent() stores keys
// without asking for a new event.
void EventViewPrivate::clearTypeAhead()
{
    typeAheadEvents.clear();
    typeAhead = false;
}

EventView::EventView(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<EventViewPrivate>(this))
{
    // Names EventView itself, so subclasses get the same prefix: "Orvane::EventView" becomes
    // "Orvane__EventView_", and the random part tells the views apart.
    QByteArray className = EventView::staticMetaObject.className();
    className.replace(':', '_');
    d->identifier = className + '_' + TalRandom::randomString(8).toLatin1();

    // The signal reports every focus move in the application; the connection is kept so that the
    // destructor can cut it.
    d->focusConnection = connect(qApp, &QApplication::focusChanged, this, &EventView::focusChanged);

    d->setUpModels();
}

EventView::~EventView()
{
    // The widget's children die after this destructor, and focus moves while
    // they do: nothing may call back into the view's state from then on.
    disconnect(d->focusConnection);
    disconnect(d->modelConnection);
    disconnect(d->receiverConnection);
    disconnect(d->proxyConnection);
    // Freed while the custom proxy, often a child of this widget, still exists along with its
    // selection model.
    d->customCollectionSelection.reset();
}

// Duplicates are not filtered: a calendar added twice is listed twice, and removeCalendar() takes
// out one entry per call.
void EventView::addCalendar(const Aurex::CollectionCalendar::Ptr &calendar)
{
    d->calendars.append(calendar);
}

void EventView::removeCalendar(const Aurex::CollectionCalendar::Ptr &calendar)
{
    const qsizetype index = d->calendars.indexOf(calendar);
    if (index >= 0) {
        d->calendars.removeAt(index);
    }
}

// The order matters: the watch on the old model goes first, the proxies get the new source next,
// and only then is the selection rebuilt over them and the new model watched.
void EventView::setModel(QAbstractItemModel *model)
{
    if (d->model == model) {
        return;
    }
    disconnect(d->modelConnection);
    d->model = model;
    d->etm.clear();
    if (!model) {
        return;
    }

    if (d->customCollectionSelectionProxyModel) {
        // In a chain the view built, the model goes in at the bottom, which keeps the sorting and
        // column steps. A proxy set from outside takes the model directly.
        if (d->customSortProxy) {
            d->customSortProxy->setSourceModel(model);
        } else {
            d->customCollectionSelectionProxyModel->setSourceModel(model);
        }
    }

    d->etm = Aurex::EntityTreeModel::sourceEntityTreeModel(model);

    d->setUpModels();

    d->modelConnection = connect(model, &QAbstractItemModel::dataChanged, this,
                                 [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                                     d->onModelDataChanged(topLeft, bottomRight);
                                 });
}

// Passing the same object again does nothing, so after changing values inside it, updateConfig()
// has to be called directly. Null stands for fresh preferences.
void EventView::setPreferences(const QSharedPointer<Prefs> &preferences)
{
    if (d->prefs == preferences) {
        return;
    }
    d->prefs = preferences ? preferences : QSharedPointer<Prefs>::create();
    updateConfig();
}

// Follows the rules of setPreferences(); makesWholeDayBusy() relies on the pointer being set.
void EventView::setTalCalPreferences(const QSharedPointer<Brisco::TalCalPrefs> &preferences)
{
    if (d->talCalPrefs == preferences) {
        return;
    }
    d->talCalPrefs = preferences ? preferences : QSharedPointer<Brisco::TalCalPrefs>::create();
    updateConfig();
}

// An invalid time tells the host that nothing is selected; a view with a time selection overrides
// this and selectionEnd().
QDateTime EventView::selectionStart() const
{
    return {};
}

QDateTime EventView::selectionEnd() const
{
    return {};
}

bool EventView::eventDurationHint(QDateTime &, QDateTime &, bool &) const
{
    return false;
}

bool EventView::supportsZoom() const
{
    return false;
}

bool EventView::hasConfigurationDialog() const
{
    return false;
}

void EventView::showConfigurationDialog(QWidget *)
{
}

// A plain view answers for every point; one made of several views can override this to name the
// part hit.
EventView *EventView::viewAt(const QPoint &)
{
    return this;
}

// The requested range is stored before showDates(), which may therefore read it. The actual range
// follows afterwards, so during showDates() it still holds the previous one.
void EventView::setDateRange(const QDateTime &start, const QDateTime &end, const QDate &preferredMonth)
{
    d->startDateTime = start;
    d->endDateTime = end;
    showDates(start.date(), end.date(), preferredMonth);
    const QPair<QDateTime, QDateTime> actual = actualDateRange(start, end, preferredMonth);
    d->actualStartDateTime = actual.first;
    d->actualEndDateTime = actual.second;
}

// From 0, setting 2 stores it and queues a redraw; adding 32 before the event loop runs stores 34
// and queues nothing more. The flags are not cleared here: until they are set back to 0, further
// calls queue no redraw.
void EventView::setChanges(Changes changes)
{
    if (d->changes == 0) {
        // Queued on the view itself, so a view deleted before the loop
        // gets there is never called.
        QMetaObject::invokeMethod(this, &EventView::updateView, Qt::QueuedConnection);
    }
    d->changes = changes;
}

QSharedPointer<Prefs> EventView::preferences() const
{
    return d->prefs;
}

QSharedPointer<Brisco::TalCalPrefs> EventView::talCalPreferences() const
{
    return d->talCalPrefs;
}

Aurex::IncidenceChanger *EventView::changer() const
{
    return d->changer;
}

QAbstractItemModel *EventView::model() const
{
    return d->model;
}

Aurex::EntityTreeModel *EventView::entityTreeModel() const
{
    return d->etm;
}

QList<Aurex::CollectionCalendar::Ptr> EventView::calendars() const
{
    return d->calendars;
}

QDateTime EventView::startDateTime() const
{
    return d->startDateTime;
}

QDateTime EventView::endDateTime() const
{
    return d->endDateTime;
}

// Differs from startDateTime() when a view overrides actualDateRange(), for instance to show more
// days than were asked for.
QDateTime EventView::actualStartDateTime() const
{
    return d->actualStartDateTime;
}

QDateTime EventView::actualEndDateTime() const
{
    return d->actualEndDateTime;
}

QByteArray EventView::identifier() const
{
    return d->identifier;
}

void EventView::setIdentifier(const QByteArray &identifier)
{
    d->identifier = identifier;
}

EventView::Changes EventView::changes() const
{
    return d->changes;
}

bool EventView::dateRangeSelectionEnabled() const
{
    return d->dateRangeSelectionEnabled;
}

void EventView::setDateRangeSelectionEnabled(bool enable)
{
    d->dateRangeSelectionEnabled = enable;
}

void EventView::setTypeAheadReceiver(QObject *receiver)
{
    if (d->typeAheadReceiver == receiver) {
        return;
    }
    // Otherwise the death of the former receiver would throw away keys that now wait for the new
    // one.
    disconnect(d->receiverConnection);
    d->typeAheadReceiver = receiver;
    if (receiver) {
        // A receiver that dies before it got the focus would leave the view
        // swallowing every key: the buffered keys go with it. A null
        // receiver keeps the buffer, the host may still name one.
        d->receiverConnection = connect(receiver, &QObject::destroyed, this, [this] { d->clearTypeAhead(); });
    }
}

// Return acts on release and printable keys act on press. A press of Return is only remembered and
// reported as not consumed, because isNonTextKey() stops it further down.
bool EventView::processKeyEvent(QKeyEvent *ke)
{
    if (!ke) {
        return false;
    }
    if (ke->key() == Qt::Key_Return) {
        if (ke->type() == QEvent::KeyPress) {
            d->returnPressed = true;
        } else if (ke->type() == QEvent::KeyRelease) {
            // A release without a press seen here belongs to a Return that began elsewhere, such
            // as one that closed a dialog, and must not create an event.
            if (d->returnPressed) {
                d->returnPressed = false;
                if (d->startDateTime.isValid()) {
                    Q_EMIT newEventSignal(d->startDateTime);
                } else {
                    Q_EMIT newEventSignal();
                }
                return true;
            }
            d->returnPressed = false;
        }
    }

    // Shift alone has no text, and Ctrl+A may carry a control character, so both tests are needed.
    // Releases are passed on, as the press already did the work.
    if (ke->text().isEmpty() || (ke->modifiers() & Qt::ControlModifier) || ke->type() != QEvent::KeyPress
        || isNonTextKey(ke->key())) {
        return false;
    }

    // Copied because the caller's event does not outlive its handling, while the replay comes
    // later. The key is stored before the signal, so the first character is part of the replay.
    d->typeAheadEvents.push_back(std::make_unique<QKeyEvent>(ke->type(), ke->key(), ke->modifiers(), ke->text(),
                                                             ke->isAutoRepeat(), ke->count()));
    // An event has already been asked for, so this key only joins the buffer.
    if (d->typeAhead) {
        return true;
    }
    // Set before the signal: a slot may give the receiver the focus at once, and focusChanged()
    // replays only while this is true.
    d->typeAhead = true;
    if (d->startDateTime.isValid()) {
        Q_EMIT newEventSignal(d->startDateTime);
    } else {
        Q_EMIT newEventSignal();
    }
    return true;
}

// Views look the selection up on each call, so those without their own use the new one from then
// on. It is not owned, and null is allowed.
void EventView::setGlobalCollectionSelection(Brisco::CollectionSelection *selection)
{
    globalSelection() = selection;
}

Brisco::CollectionSelection *EventView::globalCollectionSelection()
{
    return globalSelection();
}

// The view's own selection wins over the global one; the result is null when neither exists.
Brisco::CollectionSelection *EventView::collectionSelection() const
{
    if (d->customCollectionSelection) {
        return d->customCollectionSelection.get();
    }
    return globalCollectionSelection();
}

Brisco::CollectionSelection *EventView::customCollectionSelection() const
{
    return d->customCollectionSelection.get();
}

// Deletes the proxy set before, even one that came from outside;
// takeCustomCollectionSelectionProxyModel() gets it out alive. Null puts the view back on the
// global selection.
void EventView::setCustomCollectionSelectionProxyModel(TalCheckableProxyModel *proxy)
{
    if (d->customCollectionSelectionProxyModel == proxy) {
        return;
    }
    d->replaceCustomProxy(proxy, true, nullptr);
}

TalCheckableProxyModel *EventView::customCollectionSelectionProxyModel() const
{
    return d->customCollectionSelectionProxyModel;
}

TalCheckableProxyModel *EventView::takeCustomCollectionSelectionProxyModel()
{
    TalCheckableProxyModel *proxy = d->customCollectionSelectionProxyModel;
    // Also drops the view's own selection, so nothing here uses the proxy's selection model once
    // the caller has it.
    d->replaceCustomProxy(nullptr, false, nullptr);
    // A proxy the view made is its child: the caller owns it now, and it
    // must not die with the view.
    if (proxy && proxy->parent() == this) {
        proxy->setParent(nullptr);
    }
    return proxy;
}

void EventView::restoreConfig(const TalConfigGroup &group)
{
    // A missing entry reads as false, so restoring from a group that was never saved removes a
    // custom selection.
    const bool useCustom = group.readEntry("UseCustomCollectionSelection", false);
    if (!useCustom && d->customCollectionSelectionProxyModel) {
        d->replaceCustomProxy(nullptr, true, nullptr);
    } else if (useCustom) {
        // An existing proxy is kept and only gets its check states anew, so pointers held to it
        // stay good.
        if (!d->customCollectionSelectionProxyModel) {
            QSortFilterProxyModel *sort = nullptr;
            TalCheckableProxyModel *proxy = d->createCustomProxyChain(&sort);
            d->replaceCustomProxy(proxy, true, sort);
        }
        // The check states may name calendars whose rows the model has not
        // fetched yet: the restorer waits for them, as long as the proxy it
        // serves lives, and a later restore replaces it.
        delete d->selectionRestorer.data();
        TalCheckableProxyModel *proxy = d->customCollectionSelectionProxyModel;
        if (proxy->selectionModel()) {
            auto *restorer = new TalViewStateMaintainer<Aurex::ETMViewStateSaver>(selectionSetupGroup(group), proxy);
            // Has to precede restoreState(), which needs to know where the check states go.
            restorer->setSelectionModel(proxy->selectionModel());
            restorer->restoreState();
            d->selectionRestorer = restorer;
        }
    }
    // Comes last, so a subclass finds the calendar selection already set up.
    doRestoreConfig(group);
}

// The flag goes into the given group and the check states into its sibling. Without a custom
// selection the sibling is left as it was, and a restore ignores it because the flag is false.
void EventView::saveConfig(TalConfigGroup &group)
{
    group.writeEntry("UseCustomCollectionSelection", d->customCollectionSelectionProxyModel != nullptr);
    if (d->customCollectionSelectionProxyModel && d->customCollectionSelectionProxyModel->selectionModel()) {
        // Saving finishes within this call, so a local object is enough; the restorer lives on
        // because it may have to wait for rows.
        TalViewStateMaintainer<Aurex::ETMViewStateSaver> maintainer(selectionSetupGroup(group));
        maintainer.setSelectionModel(d->customCollectionSelectionProxyModel->selectionModel());
        maintainer.saveState();
    }
    doSaveConfig(group);
}

int EventView::showMoveRecurDialog(const Chronex::Incidence::Ptr &incidence, QDate date)
{
    namespace RA = Ferrin::RecurrenceActions;
    const int available = RA::availableOccurrences(incidence, date.startOfDay());

    const QString futureItems = tali18nd("liborvane6", "Also &Future Items");
    const QString onlyThisItem = tali18nd("liborvane6", "Only &This Item");
    const QString allOccurrences = tali18nd("liborvane6", "&All Occurrences");
    const QString caption = tali18ndc("liborvane6", "@title:window", "Changing Recurring Item");

    // Leaves no choice to offer, so no dialog appears: 1 goes back as "this occurrence" and 0 as a
    // cancel.
    if (available < 2) {
        return available;
    }
    // The button for future items is offered only when every kind of occurrence is available;
    // otherwise the choice is between this one and all.
    if (available == RA::AllOccurrences) {
        return RA::questionSelectedFutureAllCancel(
            tali18nd("liborvane6",
                     "The item you are trying to change is a recurring item. Should the changes be applied only to "
                     "this single occurrence, also to future items, or to all items in the recurrence?"),
            caption, onlyThisItem, futureItems, allOccurrences, this);
    }
    return RA::questionSelectedAllCancel(
        tali18nd("liborvane6",
                 "The item you are trying to change is a recurring item. Should the changes be applied only to "
                 "this single occurrence or to all items in the recurrence?"),
        caption, onlyThisItem, allOccurrences, this);
}

bool EventView::makesWholeDayBusy(const Chronex::Incidence::Ptr &incidence) const
{
    if (!incidence || incidence->type() != Chronex::Incidence::TypeEvent || !incidence->allDay()) {
        return false;
    }
    // The static cast relies on the type test above.
    const auto event = incidence.staticCast<Chronex::Event>();
    if (event->transparency() != Chronex::Event::Opaque) {
        return false;
    }
    if (d->talCalPrefs->thatIsMe(event->organizer().email())) {
        return true;
    }
    // Being listed is enough; whether the attendee accepted is not looked at.
    const auto attendees = event->attendees();
    for (const auto &attendee : attendees) {
        if (d->talCalPrefs->thatIsMe(attendee.email())) {
            return true;
        }
    }
    return false;
}

// An invalid colour gives a black frame, so the result is a valid colour in every case.
QColor EventView::itemFrameColor(const QColor &color, bool selected)
{
    if (!color.isValid()) {
        return Qt::black;
    }
    if (selected) {
        // Mixes two thirds of the channel with one third of white: 0 becomes 85, 150 becomes 185
        // and 255 stays 255, so the sum never leaves the channel's range.
        const auto lift = [](int c) { return static_cast<int>(2.0 * c / 3.0 + 85.0); };
        return QColor(lift(color.red()), lift(color.green()), lift(color.blue()));
    }
    // Divides the brightness by 1.15, for example from 230 to 200.
    return color.darker(115);
}

// Tries the calendar's own icon first and the top-level collection's when that is empty or
// generic. The second step overwrites the name only if the top collection has a display attribute,
// so a generic name can remain.
QString EventView::iconForItem(const Aurex::Item &item)
{
    QString iconName;
    const Aurex::Collection collection =
        Aurex::EntityTreeModel::updatedCollection(d->model, item.storageCollectionId());
    if (collection.isValid()) {
        if (const auto *attribute = collection.attribute<Aurex::EntityDisplayAttribute>()) {
            iconName = attribute->iconName();
        }
    }

    // A generic calendar icon says nothing: the account the calendar belongs
    // to shows better which calendar an item is in.
    if (iconName.isEmpty() || iconName.startsWith(QLatin1String("view-calendar"))
        || iconName.startsWith(QLatin1String("office-calendar")) || iconName.startsWith(QLatin1String("view-pim"))) {
        const Aurex::Collection top =
            EventViewPrivate::topLevelAncestor(item.parentCollection(), [this](const Aurex::Collection &parent) {
                // Each parent is looked up in the model, so the climb continues from the model's
                // copy.
                return Aurex::EntityTreeModel::updatedCollection(d->model, parent);
            });
        if (top.isValid()) {
            if (const auto *attribute = top.attribute<Aurex::EntityDisplayAttribute>()) {
                iconName = attribute->iconName();
            }
        }
    }
    return iconName;
}

Aurex::CollectionCalendar::Ptr EventView::calendar3(const Aurex::Item &item) const
{
    return calendarForCollection(item.storageCollectionId());
}

Aurex::CollectionCalendar::Ptr EventView::calendar3(const Chronex::Incidence::Ptr &incidence) const
{
    if (!incidence) {
        return {};
    }
    // Missing or non-numeric text converts to 0, and the search then runs for that id.
    const QString text = incidence->customProperty("VOLATILE", "COLLECTION-ID");
    return calendarForCollection(text.toLongLong());
}

// Returns the first match and skips null entries. No match gives a null pointer, which callers
// have to check.
Aurex::CollectionCalendar::Ptr EventView::calendarForCollection(Aurex::Collection::Id collectionId) const
{
    for (const auto &calendar : std::as_const(d->calendars)) {
        if (calendar && calendar->collection().id() == collectionId) {
            return calendar;
        }
    }
    return {};
}

Aurex::CollectionCalendar::Ptr EventView::calendarForCollection(const Aurex::Collection &collection) const
{
    return calendarForCollection(collection.id());
}

QPair<QDateTime, QDateTime> EventView::actualDateRange(const QDateTime &start, const QDateTime &end,
                                                       const QDate &) const
{
    return {start, end};
}

void EventView::handleBackendError(const QString &errorString)
{
    qCCritical(calendarViewLog) << errorString;
}

void EventView::dayPassed(const QDate &)
{
    updateView();
}

void EventView::setIncidenceChanger(Aurex::IncidenceChanger *changer)
{
    d->changer = changer;
}

void EventView::flushView()
{
}

void EventView::updateConfig()
{
}

void EventView::clearSelection()
{
}

void EventView::focusChanged(QWidget *, QWidget *nowWidget)
{
    // The receiver itself must get the focus; a child widget of it does not count. nowWidget is
    // null when the application loses the focus.
    if (nowWidget && d->typeAhead && d->typeAheadReceiver && nowWidget == d->typeAheadReceiver) {
        d->finishTypeAhead();
    }
}

void EventView::defaultAction(const Aurex::Item &item)
{
    const Chronex::Incidence::Ptr incidence = Aurex::CalendarUtils::incidence(item);
    if (!incidence) {
        qCDebug(calendarViewLog) << "defaultAction: item without incidence" << item.id();
        return;
    }
    qCDebug(calendarViewLog) << "defaultAction on" << incidence->typeStr();
    // The incidence's own read-only flag decides here, not the access rights of its calendar.
    if (incidence->isReadOnly()) {
        Q_EMIT showIncidenceSignal(item);
    } else {
        Q_EMIT editIncidenceSignal(item);
    }
}

// Replaces the whole list and drops unknown codes silently, so it may end up shorter than the
// input, or empty. No redraw is started.
void EventView::setHolidayRegions(const QStringList &regions)
{
    d->holidayRegions.clear();
    for (const QString &code : regions) {
        auto region = std::make_unique<Merrow::HolidayRegion>(code);
        if (region->isValid()) {
            d->holidayRegions.push_back(std::move(region));
        }
    }
}

// Works like setHolidayRegions(): the accepted names keep their order, and duplicates stay.
void EventView::setHolidayCategories(const QStringList &categories)
{
    d->holidayCategories.clear();
    for (const QString &category : categories) {
        if (Merrow::isHolidayCategoryValid(category)) {
            d->holidayCategories.append(category);
        }
    }
}

void EventView::calendarReset()
{
}

// Hook for a subclass's own settings, called at the end of restoreConfig(); doSaveConfig() is its
// counterpart in saveConfig().
void EventView::doRestoreConfig(const TalConfigGroup &)
{
}

void EventView::doSaveConfig(TalConfigGroup &)
{
}
