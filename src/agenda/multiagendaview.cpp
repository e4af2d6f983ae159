/*
 * Presents a set of agenda views, the columns, as a single event view. Settings, dates and changes
 * are handed on to the columns through forEachColumn(), and questions about the selection are
 * answered by asking the columns in turn. A change of calendars or of the custom setup sets
 * mPendingChanges and then calls recreateViews(). The custom setup consists of a flag, a count,
 * and lists of check models and titles indexed by column; it comes from the dialog or from the
 * settings group, and doSaveConfig() writes it back.
 */
#include "multiagendaview.h"
#include "multiagendaview_p.h"

#include "agendaview.h"
#include "configdialoginterface.h"
#include "defaultcalendarfactory.h"
#include "multiagendarules.h"
#include "timelabelszone.h"

#include "orvane_debug.h"
#include "prefs.h"

#include "talcheckableproxymodel.h"
#include "talconfiggroup.h"
#include "tali18n.h"

#include <QResizeEvent>
#include <QSortFilterProxyModel>
#include <QTimer>

#include <utility>

namespace Orvane {

namespace {
constexpr const char *Domain = "liborvane6";
} // namespace

MultiAgendaView::CalendarFactory::~CalendarFactory() = default;

MultiAgendaView::MultiAgendaView(QWidget *parent)
    : MultiAgendaView(CalendarFactory::Ptr(), parent)
{
}

MultiAgendaView::MultiAgendaView(const CalendarFactory::Ptr &factory, QWidget *parent)
    : EventView(parent)
    , d(new MultiAgendaViewPrivate(this, factory))
{
    // The default factory needs a pointer to this view, so it can only be made here and not by the
    // delegating constructor, which passes a null one. It has to be set before buildLayout() runs.
    if (!d->mCalendarFactory) {
        d->mCalendarFactory = CalendarFactory::Ptr(new DefaultCalendarFactory(this));
    }
    d->buildLayout();
}

MultiAgendaView::~MultiAgendaView()
{
    // The columns go while the private part still answers what they send;
    // left to the widget's own clean-up they would outlive it.
    QObject::disconnect(d->mCollectionTreeConnection);
    // The time bar lets go of its agenda view before the columns are deleted.
    d->mTimeLabelsZone->setAgendaView(nullptr);
    // The lists are emptied before anything is deleted, so whatever runs during the deletion finds
    // no columns instead of dangling pointers. Retired widgets may already be gone, which is why
    // they are held as QPointer and null ones are skipped.
    QList<QWidget *> widgets = std::exchange(d->mAgendaWidgets, {});
    d->mAgendaViews.clear();
    for (const QPointer<QWidget> &widget : std::exchange(d->mRetired, {})) {
        if (widget) {
            widgets.append(widget);
        }
    }
    qDeleteAll(widgets);
}

void MultiAgendaView::addCalendar(const Aurex::CollectionCalendar::Ptr &calendar)
{
    // The base class takes the calendar in before the rebuild, so the columns are built against
    // the new set; removeCalendar() keeps the same order.
    EventView::addCalendar(calendar);
    d->mPendingChanges = true;
    d->recreateViews();
}

void MultiAgendaView::removeCalendar(const Aurex::CollectionCalendar::Ptr &calendar)
{
    EventView::removeCalendar(calendar);
    d->mPendingChanges = true;
    d->recreateViews();
}

void MultiAgendaView::setModel(QAbstractItemModel *model)
{
    EventView::setModel(model);
    // Custom columns restored before the host gave its model check their
    // calendars in it from now on; a restore still waiting for its rows
    // finds them there.
    for (TalCheckableProxyModel *checkable : std::as_const(d->mCollectionSelectionModels)) {
        // The filter is looked up as a direct child of the check model. A column may have no check
        // model, since the dialog can supply null.
        auto *filter =
            checkable ? checkable->findChild<QSortFilterProxyModel *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        // Setting the same source again would reset the filter for nothing.
        if (filter && filter->sourceModel() != EventView::model()) {
            filter->setSourceModel(EventView::model());
        }
    }
    d->forEachColumn([this](AgendaView *column) { column->setModel(EventView::model()); });
    d->connectCollectionTree();
}

void MultiAgendaView::setPreferences(const QSharedPointer<Prefs> &preferences)
{
    // The time bar is left alone here; updateConfig() notices that it holds other Prefs and moves
    // it over.
    d->forEachColumn([&preferences](AgendaView *column) { column->setPreferences(preferences); });
    EventView::setPreferences(preferences);
}

Aurex::Item::List MultiAgendaView::selectedIncidences() const
{
    // Joined in column order without removing duplicates, so an item selected in two columns is
    // listed twice.
    Aurex::Item::List items;
    for (AgendaView *column : std::as_const(d->mAgendaViews)) {
        items += column->selectedIncidences();
    }
    return items;
}

Chronex::DateList MultiAgendaView::selectedIncidenceDates() const
{
    Chronex::DateList dates;
    for (AgendaView *column : std::as_const(d->mAgendaViews)) {
        dates += column->selectedIncidenceDates();
    }
    return dates;
}

bool MultiAgendaView::eventDurationHint(QDateTime &start, QDateTime &end, bool &allDay) const
{
    // The first column that has an answer wins, and later ones are not asked. The caller's
    // variables go straight to the columns, so they mean something only when this returns true.
    for (AgendaView *column : std::as_const(d->mAgendaViews)) {
        if (column->eventDurationHint(start, end, allDay)) {
            return true;
        }
    }
    return false;
}

int MultiAgendaView::currentDateCount() const
{
    // showDates() gives the same range to all columns, so the first can speak for them; without
    // columns the count is 0.
    return d->mAgendaViews.isEmpty() ? 0 : d->mAgendaViews.first()->currentDateCount();
}

bool MultiAgendaView::hasConfigurationDialog() const
{
    return false;
}

void MultiAgendaView::setChanges(Changes changes)
{
    EventView::setChanges(changes);
    d->forEachColumn([changes](AgendaView *column) { column->setChanges(changes); });
}

int MultiAgendaView::maxDatesHint() const
{
    return 42;
}

bool MultiAgendaView::customColumnSetupUsed() const
{
    return d->mCustomColumnSetupUsed;
}

int MultiAgendaView::customNumberOfColumns() const
{
    return d->mCustomNumberOfColumns;
}

QList<TalCheckableProxyModel *> MultiAgendaView::collectionSelectionModels() const
{
    return d->mCollectionSelectionModels;
}

QStringList MultiAgendaView::customColumnTitles() const
{
    return d->mCustomColumnTitles;
}

void MultiAgendaView::customCollectionsChanged(ConfigDialogInterface *dlg)
{
    // Nothing to do when custom columns were not in use and still are not. Switching them off does
    // pass, because the columns must then be rebuilt without them.
    if (!dlg || (!d->mCustomColumnSetupUsed && !dlg->useCustomColumns())) {
        return;
    }
    d->mCustomColumnSetupUsed = dlg->useCustomColumns();
    const int requested = dlg->numberOfColumns();
    // A request for 40 is cut to 32, and the loop below then takes only models 0 to 31 from the
    // dialog.
    d->mCustomNumberOfColumns = MultiAgendaRules::boundedColumnCount(requested);
    if (d->mCustomNumberOfColumns != requested) {
        qCWarning(calendarViewLog) << "The column dialog asks for" << requested << "columns; building"
                                   << d->mCustomNumberOfColumns;
    }

    // The old models are set aside, not deleted yet: the present columns may use them until
    // recreateViews() has replaced those columns.
    const QList<TalCheckableProxyModel *> previous = std::exchange(d->mCollectionSelectionModels, {});
    d->mCustomColumnTitles.clear();
    for (int i = 0; i < d->mCustomNumberOfColumns; ++i) {
        TalCheckableProxyModel *model = dlg->takeSelectionModel(i);
        if (model) {
            model->setParent(this);
        }
        // A null model is stored too, which keeps models and titles at the same index.
        d->mCollectionSelectionModels.append(model);
        d->mCustomColumnTitles.append(dlg->columnTitle(i));
    }
    d->mPendingChanges = true;
    d->recreateViews();
    for (TalCheckableProxyModel *model : previous) {
        // The dialog may hand back a model that is already in use. With A and B before and A and C
        // now, only B is deleted. A model with another parent is left to that parent.
        if (model && model->parent() == this && !d->mCollectionSelectionModels.contains(model)) {
            model->deleteLater();
        }
    }
}

void MultiAgendaView::showDates(const QDate &start, const QDate &end, const QDate &preferredMonth)
{
    Q_UNUSED(preferredMonth)
    d->mStartDate = start;
    // The range is remembered so that showEvent() can show it again.
    d->mEndDate = end;
    d->resizeScrollView(size());
    d->mTimeLabelsZone->updateAllColumns();
    d->forEachColumn([&start, &end](AgendaView *column) { column->showDates(start, end, QDate()); });
}

void MultiAgendaView::showDates(const QDate &start, const QDate &end)
{
    showDates(start, end, QDate());
}

void MultiAgendaView::showIncidences(const Aurex::Item::List &incidenceList, const QDate &date)
{
    d->forEachColumn([&incidenceList, &date](AgendaView *column) { column->showIncidences(incidenceList, date); });
}

void MultiAgendaView::updateView()
{
    // The rebuild comes first, so the update reaches the columns that stay. Unlike
    // forceRecreateViews(), this does not mark changes as pending itself.
    d->recreateViews();
    d->forEachColumn([](AgendaView *column) { column->updateView(); });
}

void MultiAgendaView::updateConfig()
{
    EventView::updateConfig();
    const Prefs::Ptr prefs = preferences();
    // Compares the pointers, not the settings: values changed inside the same Prefs object skip
    // the rebuild and are picked up by the updates below.
    if (d->mTimeLabelsZone->preferences() != prefs) {
        // The time bar was built from Prefs of its own: its zones are
        // those of the view's Prefs now.
        d->mTimeLabelsZone->setPreferences(prefs);
        d->mTimeLabelsZone->rebuild();
        // The shared scroll bar is linked after the rebuild, so that the link is made to the time
        // bar as rebuilt.
        d->linkSharedScrollBar();
    }
    d->mTimeLabelsZone->updateAllColumns();
    d->forEachColumn([](AgendaView *column) { column->updateConfig(); });
}

void MultiAgendaView::setIncidenceChanger(Aurex::IncidenceChanger *changer)
{
    EventView::setIncidenceChanger(changer);
    d->forEachColumn([changer](AgendaView *column) { column->setIncidenceChanger(changer); });
}

void MultiAgendaView::forceRecreateViews()
{
    d->mPendingChanges = true;
    d->recreateViews();
}

void MultiAgendaView::collectionSelectionChanged()
{
    qCDebug(calendarViewLog) << "The calendar selection changed: the columns are built again";
    d->mPendingChanges = true;
    d->recreateViews();
}

void MultiAgendaView::resizeEvent(QResizeEvent *event)
{
    d->resizeScrollView(event->size());
    EventView::resizeEvent(event);
    // The scroll bar is set up last, when the scroll view and the base class have dealt with the
    // new size.
    d->setupScrollBar();
}

void MultiAgendaView::showEvent(QShowEvent *event)
{
    EventView::showEvent(event);
    // Runs once control is back in the event loop, after this show event has been handled. With
    // the view as context object, the call is dropped if the view is deleted first.
    QTimer::singleShot(0, this, [this] { d->alignSideSplitters(); });
    if (d->mUpdateOnShow) {
        // Cleared before the dates are shown, so one request leads to one repeat.
        d->mUpdateOnShow = false;
        d->mPendingChanges = true;
        // A view shown before it got any dates has nothing to show again.
        if (d->mStartDate.isValid() && d->mEndDate.isValid()) {
            showDates(d->mStartDate, d->mEndDate, QDate());
        }
    }
}

void MultiAgendaView::doRestoreConfig(const TalConfigGroup &configGroup)
{
    // A group without these entries gives no custom setup and a count of 2.
    d->mCustomColumnSetupUsed = configGroup.readEntry("UseCustomColumnSetup", false);
    const int stored = configGroup.readEntry("CustomNumberOfColumns", 2);
    d->mCustomNumberOfColumns = MultiAgendaRules::boundedColumnCount(stored);
    if (d->mCustomNumberOfColumns != stored) {
        qCWarning(calendarViewLog) << "\"CustomNumberOfColumns\" of group" << configGroup.name() << "is" << stored
                                   << "; using" << d->mCustomNumberOfColumns;
    }
    d->mCustomColumnTitles = configGroup.readEntry("ColumnTitles", QStringList());
    // Fills up missing titles only: with 3 columns and one stored title, the others become "Agenda
    // 2" and "Agenda 3". Surplus titles are kept.
    while (d->mCustomColumnTitles.size() < d->mCustomNumberOfColumns) {
        d->mCustomColumnTitles.append(
            tali18ndc(Domain, "@item:intable", "Agenda %1", int(d->mCustomColumnTitles.size()) + 1));
    }

    // As in customCollectionsChanged(), the old models have to last until the columns are rebuilt.
    const QList<TalCheckableProxyModel *> previous = std::exchange(d->mCollectionSelectionModels, {});
    // Without the custom setup the model list stays empty, while the count and titles are still
    // restored and so survive the next save.
    if (d->mCustomColumnSetupUsed) {
        for (int i = 0; i < d->mCustomNumberOfColumns; ++i) {
            TalCheckableProxyModel *checkable = d->createColumnModel();
            // The rows the group names may not be there yet: the saver
            // waits for them and checks them as they arrive.
            ColumnSelectionSaver *saver = d->selectionSaver(configGroup, i);
            // The saver must know the selection model before it restores, since that is where the
            // checks go.
            saver->setSelectionModel(checkable->selectionModel());
            saver->restoreState();
            d->mCollectionSelectionModels.append(checkable);
        }
    }
    d->mPendingChanges = true;
    d->recreateViews();
    for (TalCheckableProxyModel *model : previous) {
        if (model && !d->mCollectionSelectionModels.contains(model)) {
            model->deleteLater();
        }
    }
}

void MultiAgendaView::doSaveConfig(TalConfigGroup &configGroup)
{
    configGroup.writeEntry("UseCustomColumnSetup", d->mCustomColumnSetupUsed);
    // Writes the bounded count, so a stored 40 becomes 32 with the next save.
    configGroup.writeEntry("CustomNumberOfColumns", d->mCustomNumberOfColumns);
    configGroup.writeEntry("ColumnTitles", d->mCustomColumnTitles);
    for (int i = 0; i < d->mCollectionSelectionModels.size(); ++i) {
        TalCheckableProxyModel *model = d->mCollectionSelectionModels.at(i);
        // Skipping leaves i unchanged for the others, so each column keeps the group of its own
        // index.
        if (!model || !model->selectionModel()) {
            continue;
        }
        ColumnSelectionSaver *saver = d->selectionSaver(configGroup, i);
        if (saver->isRestoring(model->selectionModel())) {
            // Its calendars have not all arrived: what the group holds is
            // more than the column shows yet.
            qCDebug(calendarViewLog) << "Column" << i << "still restores its calendars; its group is kept";
            continue;
        }
        // The dialog may have replaced the column's model since the saver last saw it, so the
        // saver is given the present one before it writes.
        saver->setSelectionModel(model->selectionModel());
        saver->saveState();
    }
}

} // namespace Orvane
