#include "todoview.h"
#include "todoview_p.h"

#include "calendarfiltermodel_p.h"
#include "coloredtodoproxymodel_p.h"
#include "orvane_debug.h"
#include "prefs.h"
#include "sharedtodomodels_p.h"
#include "todocategoriesdelegate.h"
#include "todocompletedelegate.h"
#include "tododuedatedelegate.h"
#include "todoitemedits_p.h"
#include "todoprioritydelegate.h"
#include "todorichtextdelegate.h"
#include "todoviewquickaddline.h"
#include "todoviewquicksearch.h"
#include "todoviewsortfilterproxymodel_p.h"
#include "todoviewstate_p.h"
#include "todoviewview.h"

#include "calendarutils.h"
#include "entitytreemodel.h"
#include "etmviewstatesaver.h"
#include "incidencechanger.h"
#include "incidencetreemodel.h"
#include "talcalprefs.h"
#include "talclock.h"
#include "talconfig.h"
#include "talconfiggroup.h"
#include "tali18n.h"
#include "talmessagebox.h"
#include "todomodel.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QToolButton>

using Aurex::TodoModel;

namespace Orvane {

TodoViewPrivate::TodoViewPrivate(TodoView *q)
    : q(q)
{
}

TodoViewPrivate::~TodoViewPrivate() = default;

QObject *TodoViewPrivate::context() const
{
    return q;
}

QTreeView *TodoViewPrivate::treeView() const
{
    return mView;
}

CalendarFilterModel *TodoViewPrivate::calendarModel() const
{
    return mCalendarModel.get();
}

void TodoViewPrivate::applyFlatView(bool flat)
{
    // Passing false keeps the switch from being sent back to the shared models, which reach the
    // views through this call.
    q->setFlatView(flat, false);
}

void TodoViewPrivate::setFlatViewButtonChecked(bool flat)
{
    // The toggled signal would call setFlatView with notification on and start another shared
    // switch.
    const QSignalBlocker blocker(mFlatViewButton);
    mFlatViewButton->setChecked(flat);
}

void TodoViewPrivate::saveViewState()
{
    q->saveViewState();
}

void TodoViewPrivate::restoreViewState()
{
    q->restoreViewState();
}

void TodoViewPrivate::expandIndex(const QModelIndex &treeIndex)
{
    q->expandIndex(treeIndex);
}

// Expects an index of mSortModel, the model mView shows. Going up to the invalid root opens the
// ancestors too, since an expanded row inside a collapsed one stays hidden.
void TodoViewPrivate::expandWithAncestors(const QModelIndex &index)
{
    for (QModelIndex i = index; i.isValid(); i = i.parent())
        mView->expand(i);
}

namespace {
// Without an icon theme a tool button would show nothing at all.
void setButtonLook(QToolButton *button, const char *iconName, const QString &fallbackText)
{
    const QIcon icon = QIcon::fromTheme(QLatin1String(iconName));
    button->setIcon(icon);
    // The text is cleared when an icon is there, so a button that changes its look keeps no label
    // from the state before.
    button->setText(icon.isNull() ? fallbackText : QString());
}
} // namespace

// The order of the steps matters: the calendar model exists before this view is registered and can
// be asked for it, the sort model needs the shared colored model, and the tree view needs the sort
// model. A sidebar view gets no quick search and no full view button, so code that uses
// mQuickSearch or mFullViewButton has to check mSidebarView first.
TodoView::TodoView(const QSharedPointer<Prefs> &preferences, bool sidebarView, QWidget *parent)
    : EventView(parent)
    , d(new TodoViewPrivate(this))
{
    d->mSidebarView = sidebarView;
    d->mCalendarModel = std::make_unique<CalendarFilterModel>();

    d->mResizeColumnsTimer = new QTimer(this);
    d->mResizeColumnsTimer->setInterval(100);
    d->mResizeColumnsTimer->setSingleShot(true);
    connect(d->mResizeColumnsTimer, &QTimer::timeout, this, &TodoView::resizeColumns);

    setPreferences(preferences);

    // Asked before instance(), after which shared models exist. The view that finds none connects
    // the message, so that one rejected drop does not open a box per view.
    const bool first = !SharedTodoModels::existing();
    d->mShared = SharedTodoModels::instance(this->preferences(), parent);
    if (first) {
        connect(d->mShared->todoModel(), &TodoModel::dropOnSelfRejected, this, [] {
            TalMessageBox::information(
                nullptr, tali18ndc("liborvane6", "@info", "Cannot move to-do to itself or a child of itself."),
                tali18ndc("liborvane6", "@title:window", "Drop To-do"), QStringLiteral("NoDropTodoOntoItself"));
        });
    }
    d->mShared->registerView(d.get());

    d->mSortModel = new TodoViewSortFilterProxyModel(this->preferences(), this);
    d->mSortModel->setObjectName(QStringLiteral("Sort Filter Proxy Model"));
    d->mSortModel->setSourceModel(d->mShared->coloredModel());
    d->mSortModel->setFilterKeyColumn(TodoModel::SummaryColumn);
    d->mSortModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    d->mSortModel->setSortRole(Qt::EditRole);
    connect(d->mSortModel, &QAbstractItemModel::rowsInserted, this, &TodoView::onRowsInserted);

    if (!sidebarView) {
        d->mQuickSearch = new TodoViewQuickSearch(this);
        d->mQuickSearch->setVisible(this->preferences()->enableTodoQuickSearch());
        // Slots run in the order they were connected, so the sort model filters first and
        // restoreViewState then works on the rows that came back. The category and priority
        // filters below follow the same pattern.
        connect(d->mQuickSearch, &TodoViewQuickSearch::searchTextChanged, d->mSortModel,
                qOverload<const QString &>(&TodoViewSortFilterProxyModel::setFilterRegularExpression));
        connect(d->mQuickSearch, &TodoViewQuickSearch::searchTextChanged, this, &TodoView::restoreViewState);
        connect(d->mQuickSearch, &TodoViewQuickSearch::filterCategoryChanged, d->mSortModel,
                &TodoViewSortFilterProxyModel::setCategoryFilter);
        connect(d->mQuickSearch, &TodoViewQuickSearch::filterCategoryChanged, this, &TodoView::restoreViewState);
        connect(d->mQuickSearch, &TodoViewQuickSearch::filterPriorityChanged, d->mSortModel,
                &TodoViewSortFilterProxyModel::setPriorityFilter);
        connect(d->mQuickSearch, &TodoViewQuickSearch::filterPriorityChanged, this, &TodoView::restoreViewState);
    }

    d->mView = new TodoViewView(this);
    d->mView->setModel(d->mSortModel);
    d->mView->setContextMenuPolicy(Qt::CustomContextMenu);
    d->mView->setSortingEnabled(true);
    d->mView->setAutoExpandDelay(250);
    d->mView->setDragDropMode(QAbstractItemView::DragDrop);
    // A double click is handled by itemDoubleClicked, which edits or shows the to-do; expanding
    // the row as well would get in its way.
    d->mView->setExpandsOnDoubleClick(false);
    d->mView->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Several rows may be chosen (quick add and new rows look at how many
    // are); the item actions act on exactly one.
    d->mView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    d->mView->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(d->mView->header(), &QHeaderView::geometriesChanged, this, &TodoView::scheduleResizeColumns);
    connect(d->mView, &TodoViewView::visibleColumnCountChanged, this, &TodoView::resizeColumns);

    auto *richText = new TodoRichTextDelegate(d->mView);
    d->mView->setItemDelegateForColumn(TodoModel::SummaryColumn, richText);
    d->mView->setItemDelegateForColumn(TodoModel::DescriptionColumn, richText);
    d->mView->setItemDelegateForColumn(TodoModel::PriorityColumn, new TodoPriorityDelegate(d->mView));
    d->mView->setItemDelegateForColumn(TodoModel::StartDateColumn, new TodoDueDateDelegate(d->mView));
    d->mView->setItemDelegateForColumn(TodoModel::DueDateColumn, new TodoDueDateDelegate(d->mView));
    d->mView->setItemDelegateForColumn(TodoModel::PercentColumn, new TodoCompleteDelegate(d->mView));
    d->mView->setItemDelegateForColumn(TodoModel::CategoriesColumn, new TodoCategoriesDelegate(d->mView));

    connect(d->mView, &QWidget::customContextMenuRequested, this, &TodoView::contextMenu);
    connect(d->mView, &QAbstractItemView::doubleClicked, this, &TodoView::itemDoubleClicked);
    // Connected after setModel, because a view gets a new selection model with its model.
    connect(d->mView->selectionModel(), &QItemSelectionModel::currentChanged, this, &TodoView::currentChanged);

    d->mQuickAdd = new TodoViewQuickAddLine(this);
    d->mQuickAdd->setClearButtonEnabled(true);
    d->mQuickAdd->setVisible(this->preferences()->enableQuickTodo());
    d->mQuickAdd->setToolTip(tali18ndc("liborvane6", "@info:tooltip", "Create an open-ended to-do"));
    d->mQuickAdd->setWhatsThis(
        tali18ndc("liborvane6", "@info:whatsthis",
                  "Enter the summary for a new to-do. <para><note>The new to-do will be open-ended "
                  "meaning that it has no start or end times nor will it have a reminder or "
                  "recurrence. Edit the newly created if you want to add more properties.</note></para>"));
    connect(d->mQuickAdd, &TodoViewQuickAddLine::returnPressedSignal, this, &TodoView::addQuickTodo);

    if (!sidebarView) {
        d->mFullViewButton = new QToolButton(this);
        d->mFullViewButton->setAutoRaise(true);
        d->mFullViewButton->setCheckable(true);
        d->mFullViewButton->setToolTip(
            tali18ndc("liborvane6", "@info:tooltip", "Display to-dos in a full window without the sidebar"));
        d->mFullViewButton->setWhatsThis(tali18ndc("liborvane6", "@info:whatsthis",
                                                   "Checking this button will cause the to-dos to be displayed in a "
                                                   "larger window by hiding the sidebar."));
        connect(d->mFullViewButton, &QToolButton::toggled, this, &TodoView::setFullView);
    }
    d->mFlatViewButton = new QToolButton(this);
    d->mFlatViewButton->setAutoRaise(true);
    d->mFlatViewButton->setCheckable(true);
    d->mFlatViewButton->setToolTip(tali18ndc("liborvane6", "@info:tooltip", "Display to-dos in a flat list or a tree"));
    d->mFlatViewButton->setWhatsThis(tali18ndc("liborvane6", "@info:whatsthis",
                                               "Checking this button will cause the to-dos to be displayed either as a "
                                               "flat list or a hierarchical tree where the parental relationships are "
                                               "removed."));
    connect(d->mFlatViewButton, &QToolButton::toggled, this, [this](bool checked) { setFlatView(checked, true); });

    // Row 0 holds the quick search and stays empty in the sidebar, row 1 the tree with the spare
    // height, row 2 the quick-add line and the buttons.
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!sidebarView)
        layout->addWidget(d->mQuickSearch, 0, 0, 1, 2);
    layout->addWidget(d->mView, 1, 0, 1, 2);
    layout->setRowStretch(1, 1);
    layout->addWidget(d->mQuickAdd, 2, 0);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, d->mView->frameWidth(), 0);
    if (!sidebarView) {
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        buttons->addWidget(line);
        buttons->addWidget(d->mFullViewButton);
    }
    buttons->addWidget(d->mFlatViewButton);
    layout->addLayout(buttons, 2, 1);

    d->buildMenus();

    setMinimumHeight(50);
    // Set before updateConfig below, which returns at once while this is false.
    d->mConstructed = true;

    setFlatView(this->preferences()->flatListTodo(), true);
    setFullView(this->preferences()->fullViewTodo());
    updateConfig();
}

TodoView::~TodoView()
{
    saveViewState();
    SharedTodoModels *shared = d->mShared;
    // The changer this view handed the shared to-do model may go with it:
    // the newest remaining view's takes its place.
    const bool handedChanger = shared->todoModel()->incidenceChanger() == changer();
    // Unregistering may end the shared models, so handedChanger is read before it, and existing()
    // is asked again after it instead of using shared.
    shared->unregisterView(d.get());
    if (SharedTodoModels::existing() && handedChanger) {
        const QList<TodoModelsClient *> views = SharedTodoModels::existing()->views();
        auto *last = static_cast<TodoViewPrivate *>(views.constLast());
        SharedTodoModels::existing()->todoModel()->setIncidenceChanger(last->q->changer());
    }
    // Released after unregistering, since the shared models can ask a registered view for it.
    d->mCalendarModel.reset();
}

bool TodoView::isSidebarView() const
{
    return d->mSidebarView;
}

QWidget *TodoView::treeWidget() const
{
    return d->mView;
}

void TodoView::addCalendar(const Aurex::CollectionCalendar::Ptr &calendar)
{
    // Both addCalendar and removeCalendar turn such calendars away before the base class sees
    // them, which keeps its list and mCalendarModel in step.
    if (!calendar || !calendar->collection().isValid())
        return;
    EventView::addCalendar(calendar);
    d->mCalendarModel->addCalendar(calendar);
    // The sort model has one calendar filter: the first calendar sets it and later ones leave it
    // alone.
    if (calendars().size() == 1)
        d->mSortModel->setCalFilter(calendar->filter());
}

void TodoView::removeCalendar(const Aurex::CollectionCalendar::Ptr &calendar)
{
    if (!calendar || !calendar->collection().isValid())
        return;
    d->mCalendarModel->removeCalendar(calendar);
    EventView::removeCalendar(calendar);
    // The filter belongs to the calendar: once it is gone the sort model
    // takes the filter of the first calendar left, or none.
    if (d->mSortModel->calFilter() == calendar->filter()) {
        // The base class has dropped the calendar by now, so first() is one that stays.
        const QList<Aurex::CollectionCalendar::Ptr> left = calendars();
        d->mSortModel->setCalFilter(left.isEmpty() ? nullptr : left.first()->filter());
    }
}

void TodoView::setModel(QAbstractItemModel *model)
{
    EventView::setModel(model);
    d->mCalendarModel->setSourceModel(model);
    restoreViewState();
}

Aurex::Item::List TodoView::selectedIncidences() const
{
    Aurex::Item::List items;
    // selectedRows() gives one index per selected row, so a to-do is listed once and not once per
    // column.
    const QModelIndexList rows = d->mView->selectionModel()->selectedRows();
    for (const QModelIndex &row : rows)
        items << row.data(TodoModel::TodoItemRole).value<Aurex::Item>();
    return items;
}

Chronex::DateList TodoView::selectedIncidenceDates() const
{
    return {};
}

int TodoView::currentDateCount() const
{
    return 0;
}

bool TodoView::getHighlightMode(bool &highlightEvents, bool &highlightTodos, bool &highlightJournals)
{
    // Events and to-dos exclude each other here: with highlightTodos set, highlightEvents and the
    // return value are false.
    highlightTodos = preferences()->highlightTodos();
    highlightEvents = !highlightTodos;
    highlightJournals = false;
    return highlightEvents;
}

void TodoView::setIncidenceChanger(Aurex::IncidenceChanger *changer)
{
    EventView::setIncidenceChanger(changer);
    // The shared model holds one changer, so the view that came last decides it; the destructor
    // compares against it to know whether a replacement is needed.
    d->mShared->todoModel()->setIncidenceChanger(changer);
}

void TodoView::showDates(const QDate &, const QDate &, const QDate &)
{
}

void TodoView::showIncidences(const Aurex::Item::List &, const QDate &)
{
}

void TodoView::updateView()
{
    const QList<Aurex::CollectionCalendar::Ptr> cals = calendars();
    if (!cals.isEmpty())
        d->mSortModel->setCalFilter(cals.first()->filter());
}

void TodoView::changeIncidenceDisplay(const Aurex::Item &, int)
{
}

void TodoView::updateConfig()
{
    // setPreferences() in the base class's construction path runs this
    // before the widgets exist.
    if (!d || !d->mConstructed)
        return;
    if (!d->mSidebarView && d->mQuickSearch)
        d->mQuickSearch->setVisible(preferences()->enableTodoQuickSearch());
    d->mQuickAdd->setVisible(preferences()->enableQuickTodo());
    // Sorting and filtering run again, so preferences that the sort model reads take effect on
    // rows already shown.
    d->mSortModel->invalidate();
    updateView();
}

void TodoView::clearSelection()
{
    d->mView->selectionModel()->clearSelection();
}

// The index belongs to the model below the shared to-do model and is mapped up layer by layer:
// to-do model, colored model, sort model. A row the filter hides has no sort index and is passed
// over.
void TodoView::expandIndex(const QModelIndex &index)
{
    const QModelIndex todoIndex = d->mShared->todoModel()->mapFromSource(index);
    const QModelIndex coloredIndex = d->mShared->coloredModel()->mapFromSource(todoIndex);
    const QModelIndex sortIndex = d->mSortModel->mapFromSource(coloredIndex);
    if (sortIndex.isValid())
        d->expandWithAncestors(sortIndex);
}

void TodoView::restoreViewState()
{
    // The shared models can refuse, in which case the tree is left as it is; saveViewState has the
    // same gate.
    if (!d->mShared || !d->mShared->canRestoreViewState())
        return;
    TodoViewState::restoreTreeState(d->mTreeStateRestorer, d->mView, d->mSidebarView);
}

void TodoView::saveViewState()
{
    if (!d->mShared || !d->mShared->canSaveViewState())
        return;
    TodoViewState::saveTreeState(d->mView, preferences()->config(), d->mSidebarView);
}

void TodoView::resizeEvent(QResizeEvent *event)
{
    EventView::resizeEvent(event);
    scheduleResizeColumns();
}

void TodoView::scheduleResizeColumns()
{
    // start() restarts a running timer: resize events at 0, 40 and 80 ms lead to one resizeColumns
    // at about 180 ms.
    d->mResizeColumnsTimer->start();
}

// Works in two passes: columns are fitted to their contents first and section sizes are summed
// after that, because summaryWidths divides what is left of the header. Hidden columns take no
// room and are left out of the sum.
void TodoView::resizeColumns()
{
    QHeaderView *header = d->mView->header();
    for (int column :
         {TodoModel::StartDateColumn, TodoModel::DueDateColumn, TodoModel::CompletedDateColumn,
          TodoModel::PriorityColumn, TodoModel::CalendarColumn, TodoModel::RecurColumn, TodoModel::PercentColumn})
        d->mView->resizeColumnToContents(column);
    int used = 0;
    for (int column : {1, 2, 3, 4, 5, 8, 9}) {
        if (!d->mView->isColumnHidden(column))
            used += header->sectionSize(column);
    }
    const bool description = !d->mView->isColumnHidden(TodoModel::DescriptionColumn);
    const TodoItemEdits::SummaryWidths widths = TodoItemEdits::summaryWidths(
        header->width(), used, !d->mView->isColumnHidden(TodoModel::CategoriesColumn), description);
    // Applied before the early return below, as the tags width is fixed even when the other two
    // fit their contents.
    if (widths.tags > 0)
        header->resizeSection(TodoModel::CategoriesColumn, widths.tags);
    if (widths.fitToContents) {
        d->mView->resizeColumnToContents(TodoModel::SummaryColumn);
        d->mView->resizeColumnToContents(TodoModel::DescriptionColumn);
        return;
    }
    header->resizeSection(TodoModel::SummaryColumn, widths.summary);
    if (description)
        header->resizeSection(TodoModel::DescriptionColumn, widths.description);
}

// Plain Return adds a top-level to-do, Ctrl+Return a child of the selected one; other modifiers do
// nothing. In both cases a missing changer is reported before the line is cleared, so the typed
// text is kept.
void TodoView::addQuickTodo(Qt::KeyboardModifiers modifiers)
{
    if (modifiers == Qt::NoModifier) {
        if (!changer()) {
            d->mQuickAdd->showNotCreated(
                tali18ndc("liborvane6", "@info:tooltip", "No calendar can take new to-dos yet."));
            return;
        }
        // The categories being filtered by are given to the new to-do, so that it matches the
        // category filter in force.
        addTodo(d->mQuickAdd->text(), Aurex::Item(), d->mSortModel->categoryFilter());
        d->mQuickAdd->setText(QString());
    } else if (modifiers == Qt::ControlModifier) {
        const QModelIndexList selected = d->mView->selectionModel()->selectedRows();
        // A child needs one clear parent, so with none or several rows selected the method ends
        // here and the typed text is kept.
        if (selected.count() != 1) {
            qCWarning(calendarViewLog) << "No to-do selected" << selected;
            return;
        }
        if (!changer()) {
            d->mQuickAdd->showNotCreated(
                tali18ndc("liborvane6", "@info:tooltip", "No calendar can take new to-dos yet."));
            return;
        }
        const QModelIndex idx = d->mSortModel->mapToSource(selected.first());
        d->mView->expand(selected.first());
        const auto parent = idx.data(TodoModel::StorageItemRole).value<Aurex::Item>();
        addTodo(d->mQuickAdd->text(), parent, d->mSortModel->categoryFilter());
        d->mQuickAdd->setText(QString());
    }
}

void TodoView::addTodo(const QString &summary, const Aurex::Item &parentItem, const QStringList &categories)
{
    // Outer blanks are cut: a text of spaces alone creates nothing.
    const QString trimmed = summary.trimmed();
    if (!changer() || trimmed.isEmpty())
        return;
    const Chronex::Todo::Ptr parent = Aurex::CalendarUtils::todo(parentItem);
    auto todo = Chronex::Todo::Ptr::create();
    todo->setSummary(trimmed);
    Brisco::TalCalPrefs *personal = Brisco::TalCalPrefs::instance();
    todo->setOrganizer(Chronex::Person(personal->fullName(), personal->email()));
    todo->setCategories(categories);
    // An occurrence changed on its own shares its uid with the series, so a link to that uid would
    // name the whole series and is left out.
    if (parent && !parent->hasRecurrenceId())
        todo->setRelatedTo(parent->uid());
    Aurex::Collection collection;
    // A child goes to its parent's collection, looked up afresh in the entity model; a top-level
    // to-do goes to the default calendar.
    if (parentItem.isValid())
        collection = Aurex::EntityTreeModel::updatedCollection(model(), parentItem.storageCollectionId());
    else
        collection = Aurex::Collection(personal->defaultTodoCalendarId());
    changer()->createIncidence(todo, collection, this);
}

// Reacts to a to-do added on its own, by opening its parents or selecting it. Batches of rows and
// collections not yet populated are ignored, so filling the view at start does not expand rows or
// move the selection.
void TodoView::onRowsInserted(const QModelIndex &parent, int first, int last)
{
    if (first != last || !entityTreeModel())
        return;
    const QModelIndex idx = d->mSortModel->index(first, 0, parent);
    const auto item = idx.data(TodoModel::StorageItemRole).value<Aurex::Item>();
    if (!item.isValid() || !entityTreeModel()->isCollectionPopulated(item.storageCollectionId()))
        return;
    if (parent.isValid()) {
        if (!d->mShared->flatModel())
            d->expandWithAncestors(parent);
        return;
    }
    // Two or more selected rows are a choice of the user's and stay; with none or one, the new row
    // takes over.
    if (d->mView->selectionModel()->selectedRows().count() < 2) {
        // Spans column 0 to the last one, since selectedRows() reports a row just when the whole
        // of it is selected.
        const QItemSelection row(d->mSortModel->index(first, 0),
                                 d->mSortModel->index(first, TodoModel::ColumnCount - 1));
        d->mView->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect);
    }
}

void TodoView::itemDoubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The summary cell speaks for the whole row, so a double click gives the same result in
    // whichever column it lands.
    const QModelIndex summary = index.siblingAtColumn(TodoModel::SummaryColumn);
    if (summary.flags() & Qt::ItemIsEditable)
        editTodo();
    else
        showTodo();
}

void TodoView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    Q_UNUSED(previous)
    const auto item = current.isValid() ? current.data(TodoModel::TodoItemRole).value<Aurex::Item>() : Aurex::Item();
    Q_EMIT incidenceSelected(item, QDate());
}

void TodoView::newTodo()
{
    Q_EMIT newTodoSignal(TalClock::today().addDays(7));
}

void TodoView::newSubTodo()
{
    const QModelIndexList selected = d->mView->selectionModel()->selectedRows();
    if (selected.count() == 1)
        Q_EMIT newSubTodoSignal(selected.first().data(TodoModel::TodoItemRole).value<Aurex::Item>());
}

bool TodoView::usesFullWindow()
{
    return preferences()->fullViewTodo();
}

void TodoView::showFullWindowButton(bool show)
{
    if (d->mSidebarView)
        return;
    d->mFullViewButton->setVisible(show);
    preferences()->setFullViewTodo(show);
    preferences()->writeConfig();
}

void TodoView::setFullView(bool fullView)
{
    if (d->mSidebarView)
        return;
    d->mFullViewButton->setChecked(fullView);
    // Icon, label and tooltip describe what the next click does, not the present state: in full
    // view the button offers the sidebar.
    if (fullView) {
        setButtonLook(d->mFullViewButton, "view-restore", tali18ndc("liborvane6", "@action:button", "Sidebar"));
        d->mFullViewButton->setToolTip(tali18ndc("liborvane6", "@info:tooltip", "Display the sidebar"));
    } else {
        setButtonLook(d->mFullViewButton, "view-fullscreen", tali18ndc("liborvane6", "@action:button", "Full"));
        d->mFullViewButton->setToolTip(tali18ndc("liborvane6", "@info:tooltip", "Hide the sidebar"));
    }
    {
        const QSignalBlocker blocker(d->mFullViewButton);
        d->mFullViewButton->setChecked(fullView);
    }
    preferences()->setFullViewTodo(fullView);
    preferences()->writeConfig();
    Q_EMIT fullViewChanged(fullView);
}

// With notifyOtherViews false just the look of this view's button changes; with true the shared
// models are told to switch as well. As in setFullView, the button names the mode a click leads
// to.
void TodoView::setFlatView(bool flatView, bool notifyOtherViews)
{
    if (flatView) {
        setButtonLook(d->mFlatViewButton, "view-list-tree", tali18ndc("liborvane6", "@action:button", "Tree"));
        d->mFlatViewButton->setToolTip(tali18ndc("liborvane6", "@info::tooltip", "Switch to the tree list display"));
    } else {
        setButtonLook(d->mFlatViewButton, "view-list-details", tali18ndc("liborvane6", "@action:button", "Flat"));
        d->mFlatViewButton->setToolTip(tali18ndc("liborvane6", "@info::tooltip", "Switch to the flat list display"));
    }
    if (notifyOtherViews)
        d->mShared->setFlatView(flatView);
}

void TodoView::setFlatView(bool flatView)
{
    setFlatView(flatView, true);
}

void TodoView::saveLayout(TalConfig *config, const QString &group) const
{
    TalConfigGroup cfgGroup(config, group);
    TodoViewState::saveLayout(d->mView, cfgGroup);
    // The sidebar view has no full view button, so it writes no FullView entry and leaves that
    // preference untouched.
    if (!d->mSidebarView) {
        preferences()->setFullViewTodo(d->mFullViewButton->isChecked());
        cfgGroup.writeEntry("FullView", d->mFullViewButton->isChecked());
    }
    preferences()->setFlatListTodo(d->mFlatViewButton->isChecked());
    cfgGroup.writeEntry("FlatView", d->mFlatViewButton->isChecked());
}

void TodoView::restoreLayout(TalConfig *config, const QString &group, bool minimalDefaults)
{
    const TalConfigGroup cfgGroup(config, group);
    // The resize is deferred to the next turn of the event loop, so the restored columns have
    // settled before they are measured.
    if (TodoViewState::restoreLayout(d->mView, cfgGroup, minimalDefaults))
        QTimer::singleShot(0, this, &TodoView::resizeColumns);
    // Signals are not blocked here: a changed value fires toggled, and through it setFlatView
    // passes the switch to the shared models. An unchanged value fires nothing.
    d->mFlatViewButton->setChecked(cfgGroup.readEntry("FlatView", false));
    if (!d->mSidebarView)
        d->mFullViewButton->setChecked(cfgGroup.readEntry("FullView", false));
}

} // namespace Orvane
