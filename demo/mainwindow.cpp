/*
 * Runs the demo's main window: a date navigator and calendar list beside tabs of views that share
 * one model, one changer and one set of preferences. A new date goes through the navigator, which
 * sets the week in all tabs. Requests from views, toolbar and popups end in calls to the changer,
 * whose finished signals come back to handlers that tell the tabs or report a failure. Existing
 * entries are changed on clones, so the original can be handed over as the old state. Calendars
 * must be built before views, and views before their layouts are read.
 */
#include "mainwindow.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimeZone>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "calendar.h"
#include "calendarcolors.h"
#include "calendarutils.h"
#include "entitytreemodel.h"
#include "event.h"
#include "eventview.h"
#include "folderstore.h"
#include "incidencechanger.h"
#include "incidencedialog.h"
#include "prefs.h"
#include "recurrenceactions.h"
#include "sampledata.h"
#include "talcalprefs.h"
#include "talclock.h"
#include "talmessagebox.h"
#include "talmodal.h"
#include "talsharedconfig.h"
#include "todo.h"

namespace OrvaneDemo {

namespace {

// Holds the entry's index in mCalendars, so the order of that list must stay as it was built.
constexpr int CalendarIndexRole = Qt::UserRole + 1;

QIcon colorSwatch(const QColor &color)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(color.isValid() ? color.darker(130) : QColor(Qt::gray));
    painter.setBrush(color.isValid() ? color : QColor(Qt::transparent));
    // A one-pixel pen is centred on its path, so the half-pixel inset puts the outline on whole
    // pixels, 0 and 13 of the 14.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 13, 13), 3, 3);
    return QIcon(pixmap);
}

QDate mondayOf(const QDate &date)
{
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday: a Wednesday moves by 1 - 3 = -2 days, a
    // Sunday by -6, a Monday by 0.
    return date.addDays(1 - date.dayOfWeek());
}

// The user's default length of a new event; an hour when none is set.
qint64 defaultEventSeconds()
{
    const QTime duration = Brisco::TalCalPrefs::instance()->defaultDuration();
    // A duration of 1:30 gives 5400 seconds. An invalid one, or 0:00, gives 0 and so the 3600
    // below.
    const qint64 seconds = duration.isValid() ? QTime(0, 0).secsTo(duration) : 0;
    return seconds > 0 ? seconds : 3600;
}

QTime defaultStartTime()
{
    const QTime start = Brisco::TalCalPrefs::instance()->startTime();
    // An unset start time becomes 9:00, so callers can build a valid date and time from it.
    return start.isValid() ? start : QTime(9, 0);
}

// New entries are in the user's zone, not floating: the views hand over
// times on the local clock.
QDateTime inUserZone(const QDateTime &dt)
{
    // Date and clock time stay as they are and just the zone is attached. UTC times, times that
    // carry a zone and invalid ones pass unchanged.
    return dt.isValid() && dt.timeSpec() == Qt::LocalTime ? QDateTime(dt.date(), dt.time(), QTimeZone::systemTimeZone())
                                                          : dt;
}

QDateTime atDefaultStart(const QDate &date)
{
    return QDateTime(date, defaultStartTime(), QTimeZone::systemTimeZone());
}

// A copy of the series showing one of its occurrences: the same length,
// starting at occurrence.
Chronex::Incidence::Ptr occurrenceCopy(const Chronex::Incidence::Ptr &incidence, const QDateTime &occurrence)
{
    // Works on a clone, so the series keeps its own start and end.
    const Chronex::Incidence::Ptr copy = incidence->clone();
    const QDateTime start = incidence->dtStart();
    if (!occurrence.isValid() || !start.isValid() || occurrence == start) {
        return copy;
    }
    // Start and end move by the same number of seconds. With no clock change between, a series
    // from Monday 10:00 to 11:30 shown for Thursday shifts by 259200 and ends on Thursday at
    // 11:30. Adding to the old start, instead of taking over occurrence, keeps the zone of that
    // start.
    const qint64 shift = start.secsTo(occurrence);
    copy->startUpdates();
    copy->setDtStart(start.addSecs(shift));
    if (auto event = copy.dynamicCast<Chronex::Event>(); event && event->dtEnd().isValid()) {
        event->setDtEnd(event->dtEnd().addSecs(shift));
    } else if (auto todo = copy.dynamicCast<Chronex::Todo>(); todo && todo->hasDueDate()) {
        todo->setDtDue(todo->dtDue().addSecs(shift));
    }
    copy->endUpdates();
    return copy;
}

// What the dialog changed in the occurrence copy, carried into target: the
// texts, and the times shifted by as much as the occurrence's were.
void carryEdits(const Chronex::Incidence::Ptr &target, const Chronex::Incidence &edited,
                const Chronex::Incidence &shown)
{
    target->startUpdates();
    // Compared with what was shown, not with target, so a field the user left alone keeps target's
    // own value.
    if (edited.summary() != shown.summary()) {
        target->setSummary(edited.summary());
    }
    if (edited.allDay() != shown.allDay()) {
        target->setAllDay(edited.allDay());
    }
    // An occurrence moved from Thursday 10:00 to 11:00 gives 3600, which moves a series begun on
    // Monday at 10:00 to Monday 11:00 and not to Thursday. A missing start gives 0.
    const qint64 startShift = shown.dtStart().secsTo(edited.dtStart());
    if (startShift != 0 || edited.allDay() != shown.allDay()) {
        // For an all-day entry the shifted start is cut to its date at midnight.
        target->setDtStart(edited.allDay() ? QDateTime(target->dtStart().addSecs(startShift).date(), QTime(0, 0))
                                           : target->dtStart().addSecs(startShift));
    }
    const QDateTime shownEnd = shown.dateTime(Chronex::Incidence::RoleEnd);
    const QDateTime editedEnd = edited.dateTime(Chronex::Incidence::RoleEnd);
    // The end has a shift of its own, so moving just the end changes the length. Without an end on
    // both sides the shift is 0.
    const qint64 endShift = shownEnd.isValid() && editedEnd.isValid() ? shownEnd.secsTo(editedEnd) : 0;
    if (endShift != 0 || edited.allDay() != shown.allDay()) {
        if (auto event = target.dynamicCast<Chronex::Event>(); event && event->dtEnd().isValid()) {
            const QDateTime end = event->dtEnd().addSecs(endShift);
            event->setDtEnd(edited.allDay() ? QDateTime(end.date(), QTime(0, 0)) : end);
        } else if (auto todo = target.dynamicCast<Chronex::Todo>(); todo && todo->hasDueDate()) {
            todo->setDtDue(todo->dtDue().addSecs(endShift));
        }
    }
    target->endUpdates();
}

// Asks which occurrences a change reaches; AllOccurrences when only the
// whole series can be meant, NoOccurrence when cancelled.
int askScope(QWidget *parent, const Chronex::Incidence::Ptr &incidence, const QDateTime &occurrence,
             const QString &message, const QString &caption)
{
    using namespace Ferrin::RecurrenceActions;
    const int available = availableOccurrences(incidence, occurrence);
    // There is nothing to ask: either this occurrence cannot be singled out, or it is the sole
    // choice on offer.
    if (!(available & SelectedOccurrence) || available == SelectedOccurrence) {
        return AllOccurrences;
    }
    if (available & FutureOccurrences) {
        return questionSelectedFutureAllCancel(message, caption, QStringLiteral("Only &This Occurrence"),
                                               QStringLiteral("This and &Future Occurrences"),
                                               QStringLiteral("&All Occurrences"), parent);
    }
    return questionSelectedAllCancel(message, caption, QStringLiteral("Only &This Occurrence"),
                                     QStringLiteral("&All Occurrences"), parent);
}

} // namespace

// Creates the model, changer and preferences, then the widgets, and sets the views' dates last.
// The store is kept as a pointer and not deleted by the destructor, so it must stay valid as long
// as the window does.
MainWindow::MainWindow(Aurex::FolderStore *store, const QDate &date, QWidget *parent)
    : QMainWindow(parent)
    , mStore(store)
{
    setWindowTitle(QStringLiteral("Orvane Demo"));
    mModel = new Aurex::EntityTreeModel(store, this);
    mChanger = new Aurex::IncidenceChanger(mModel, this);
    mPrefs = QSharedPointer<Orvane::Prefs>::create();
    // The library never loads settings itself: that is the host's part.
    mPrefs->readConfig();
    // Nothing in the demo asks who the user is: without an address of the
    // user's own, the sample invitation's addressee stands in (for this run
    // only), so invitations awaiting a reply can be seen.
    if (Brisco::TalCalPrefs::instance()->allEmails().isEmpty()) {
        Brisco::TalCalPrefs::instance()->setEmail(sampleUserEmail());
    }

    // The changer answers in two stages: a negative return value is a refusal on the spot, handled
    // by the calling method, while the outcome of an accepted change arrives in the three handlers
    // connected here.
    connect(mChanger, &Aurex::IncidenceChanger::createFinished, this,
            [this](int, const Aurex::Item &item, Aurex::IncidenceChanger::ResultCode result, const QString &error) {
                if (result == Aurex::IncidenceChanger::ResultCodeSuccess) {
                    reportChange(item, Aurex::IncidenceChanger::ChangeTypeCreate);
                } else {
                    reportFailure(QStringLiteral("The new entry was not stored."), error);
                }
            });
    connect(mChanger, &Aurex::IncidenceChanger::modifyFinished, this,
            [this](int, const Aurex::Item &item, Aurex::IncidenceChanger::ResultCode result, const QString &error) {
                if (result == Aurex::IncidenceChanger::ResultCodeSuccess) {
                    reportChange(item, Aurex::IncidenceChanger::ChangeTypeModify);
                } else {
                    reportFailure(QStringLiteral("The change was not stored."), error);
                }
            });
    connect(mChanger, &Aurex::IncidenceChanger::deleteFinished, this,
            [this](int changeId, const QList<Aurex::Item::Id> &ids, Aurex::IncidenceChanger::ResultCode result,
                   const QString &error) {
                // Taken out before the result is looked at, so a failed deletion leaves no entry
                // behind in mDeleting.
                const Aurex::Item::List deleting = mDeleting.take(changeId);
                if (result != Aurex::IncidenceChanger::ResultCodeSuccess) {
                    reportFailure(QStringLiteral("The entry was not deleted."), error);
                    return;
                }
                // A series takes its exceptions along, listed right after it:
                // each gets its report, in the series' calendar.
                Aurex::Item deleted;
                // deleted carries over from one id to the next. With ids 7, 8 and 9 and just item
                // 7 in the list, 8 and 9 are not found and are reported as bare items placed in
                // the calendar of 7.
                for (const Aurex::Item::Id id : ids) {
                    const auto listed = std::find_if(deleting.cbegin(), deleting.cend(),
                                                     [id](const Aurex::Item &item) { return item.id() == id; });
                    if (listed != deleting.cend()) {
                        deleted = *listed;
                    }
                    Aurex::Item gone = id == deleted.id() ? deleted : Aurex::Item(id);
                    gone.setStorageCollectionId(deleted.storageCollectionId());
                    gone.setParentCollection(deleted.parentCollection());
                    reportChange(gone, Aurex::IncidenceChanger::ChangeTypeDelete);
                    // Clears the selection, or Edit and Delete would stay enabled for an entry
                    // that is gone.
                    if (id == mSelected.id()) {
                        selectionChanged(Aurex::Item());
                    }
                }
            });

    mNavigator = new QCalendarWidget;
    mNavigator->setFirstDayOfWeek(Qt::Monday);
    mNavigator->setGridVisible(false);
    mNavigator->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    mNavigator->setSelectedDate(date.isValid() ? date : TalClock::today());
    mCalendarList = new QListWidget;
    mCalendarList->setObjectName(QStringLiteral("calendarList"));
    mTabWidget = new QTabWidget;
    mTabWidget->setDocumentMode(true);

    auto *side = new QWidget;
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(6, 6, 6, 6);
    sideLayout->addWidget(mNavigator);
    sideLayout->addWidget(new QLabel(QStringLiteral("<b>Calendars</b>")));
    sideLayout->addWidget(mCalendarList, 1);
    auto *splitter = new QSplitter;
    splitter->addWidget(side);
    splitter->addWidget(mTabWidget);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);

    // The order matters: buildViews hands mCalendars to the views, and readLayouts goes through
    // the tabs that buildViews made.
    buildCalendars();
    buildViews();
    buildActions();
    readLayouts();

    // Connected after building, so the first date and the first check marks do not call these
    // slots while the tabs are incomplete. The direct call below does the first fill instead.
    connect(mNavigator, &QCalendarWidget::selectionChanged, this, &MainWindow::showDatesInViews);
    connect(mCalendarList, &QListWidget::itemChanged, this, &MainWindow::calendarToggled);
    showDatesInViews();
}

MainWindow::~MainWindow()
{
    // The layouts are taken from the views, so this comes before the views are deleted. It does
    // nothing when closeEvent has already written them.
    writeLayouts();
    // The views hold the calendars, and the calendars the model: take them
    // down in that order.
    delete takeCentralWidget();
    mCalendars.clear();
    // The changer was given the model, so it goes first.
    delete mChanger;
    delete mModel;
}

void MainWindow::buildCalendars()
{
    const Aurex::Collection::List collections = mModel->collections();
    for (const Aurex::Collection &collection : collections) {
        const auto calendar = Aurex::CollectionCalendar::Ptr::create(mModel, collection);
        // The constructor puts the item into the list widget, so rows and mCalendars get the same
        // order.
        auto *entry = new QListWidgetItem(colorSwatch(Orvane::resourceColor(collection, mPrefs)),
                                          collection.displayName(), mCalendarList);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        entry->setCheckState(Qt::Checked);
        // Read before the append below, so the size is the index this calendar is about to get: 0
        // for the first.
        entry->setData(CalendarIndexRole, int(mCalendars.size()));
        // A read error is tested before the rights, so its text is not lost behind the plain tool
        // tip.
        const QString error = mModel->collectionError(collection.id());
        if (!error.isEmpty()) {
            // The reader's complaint quotes the file: a tool tip would take
            // markup in it for its own.
            entry->setToolTip(Qt::convertFromPlainText(QStringLiteral("Read-only: ") + error));
            entry->setForeground(Qt::darkRed);
        } else if (!(collection.rights() & Aurex::Collection::CanChangeItem)) {
            entry->setToolTip(QStringLiteral("Read-only"));
        }
        mCalendars.append(calendar);
    }
}

void MainWindow::buildViews()
{
    const QList<ViewTab> tabs = viewTabs();
    for (const ViewTab &description : tabs) {
        // A factory that takes preferences is preferred when the tab has one, so the view has them
        // during construction. setPreferences() below is called for both kinds.
        Orvane::EventView *view = description.createWithPreferences
            ? description.createWithPreferences(mTabWidget, mPrefs)
            : description.create(mTabWidget);
        view->setObjectName(description.name);
        view->setPreferences(mPrefs);
        view->setModel(mModel);
        view->setIncidenceChanger(mChanger);
        for (const auto &calendar : std::as_const(mCalendars)) {
            view->addCalendar(calendar);
        }
        connectView(view);
        if (description.connectToHost) {
            description.connectToHost(view, this);
        }
        mTabWidget->addTab(view, description.title);
        // The description is kept beside its view because its hooks are used later, for reported
        // changes and for layouts.
        mTabs.append({description, view});
    }
}

// Actions that appear in both the toolbar and a menu are the same objects, so a shortcut is set
// once for both. The lambdas read the current view, the date and mSelected when triggered, not
// when built.
void MainWindow::buildActions()
{
    auto *toolBar = addToolBar(QStringLiteral("Main"));
    toolBar->setObjectName(QStringLiteral("mainToolBar"));
    toolBar->setMovable(false);

    QAction *today = toolBar->addAction(QStringLiteral("Today"), this, [this] { setDate(TalClock::today()); });
    QAction *previous =
        toolBar->addAction(QStringLiteral("Previous Week"), this, [this] { setDate(date().addDays(-7)); });
    QAction *next = toolBar->addAction(QStringLiteral("Next Week"), this, [this] { setDate(date().addDays(7)); });
    toolBar->addSeparator();
    QAction *newEventAction =
        toolBar->addAction(QStringLiteral("New Event"), this, [this] { newEventAtSelection(currentView()); });
    newEventAction->setShortcut(QKeySequence::New);
    QAction *newTodoAction = toolBar->addAction(QStringLiteral("New To-do"), this, [this] { newTodo(); });
    mEditAction = toolBar->addAction(QStringLiteral("Edit"), this, [this] { editIncidence(mSelected); });
    mDeleteAction = toolBar->addAction(QStringLiteral("Delete"), this, [this] { deleteIncidence(mSelected); });
    mDeleteAction->setShortcut(QKeySequence::Delete);
    // Nothing is selected at the start; selectionChanged() enables both for a valid item.
    mEditAction->setEnabled(false);
    mDeleteAction->setEnabled(false);

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(newEventAction);
    file->addAction(newTodoAction);
    file->addSeparator();
    QAction *reloadAction = file->addAction(QStringLiteral("&Reload"), this, &MainWindow::reload);
    reloadAction->setShortcut(QKeySequence::Refresh);
    file->addSeparator();
    // Quitting goes through close(), so closeEvent gets to write the layouts.
    QAction *quit = file->addAction(QStringLiteral("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);
    QMenu *go = menuBar()->addMenu(QStringLiteral("&Go"));
    go->addActions({today, previous, next});
}

// Ties a view's requests to the host's methods, so dialogs and changes are handled in one place
// whichever tab asks.
void MainWindow::connectView(Orvane::EventView *view)
{
    using Orvane::EventView;
    connect(view, &EventView::incidenceSelected, this, [this](const Aurex::Item &item, const QDate &date) {
        // The date tells which occurrence of a series was picked. It belongs to mSelected, so both
        // are set together; selectedDateOf() relies on that.
        mSelectedDate = item.isValid() ? date : QDate();
        selectionChanged(item);
    });
    connect(view, &EventView::showIncidenceSignal, this, &MainWindow::showIncidence);
    connect(view, &EventView::editIncidenceSignal, this, &MainWindow::editIncidence);
    connect(view, &EventView::deleteIncidenceSignal, this, &MainWindow::deleteIncidence);
    // The asking view goes along because createIncidence() directs its type-ahead into the dialog.
    // In the overloads below, an invalid end makes newEvent() use the default length.
    connect(view, qOverload<>(&EventView::newEventSignal), this, [this, view] { newEventAtSelection(view); });
    connect(view, qOverload<const QDate &>(&EventView::newEventSignal), this,
            [this, view](const QDate &day) { newEvent(atDefaultStart(day), QDateTime(), false, view); });
    connect(view, qOverload<const QDateTime &>(&EventView::newEventSignal), this,
            [this, view](const QDateTime &start) { newEvent(start, QDateTime(), false, view); });
    connect(view, qOverload<const QDateTime &, const QDateTime &>(&EventView::newEventSignal), this,
            [this, view](const QDateTime &start, const QDateTime &end) { newEvent(start, end, false, view); });
    connect(view, &EventView::newTodoSignal, this, [this](const QDate &due) { newTodo(due); });
    // A view that pages through dates (the month view's buttons, wheel and
    // page keys) asks the host to show others.
    connect(view, &EventView::datesSelected, this, [this](const Chronex::DateList &dates) {
        if (!dates.isEmpty()) {
            // The first date decides: a span that starts on a Wednesday shows the week from the
            // Monday before it.
            setDate(dates.first());
        }
    });
}

void MainWindow::setDate(const QDate &date)
{
    if (date.isValid()) {
        // The navigator holds the current date. Its selectionChanged signal comes when the date
        // differs and leads to showDatesInViews(), so asking for the date already shown ends here
        // without another round.
        mNavigator->setSelectedDate(date);
    }
}

QDate MainWindow::date() const
{
    return mNavigator->selectedDate();
}

bool MainWindow::showView(const QString &name)
{
    // An unknown name gives null and leaves the current tab as it is.
    if (Orvane::EventView *wanted = view(name)) {
        mTabWidget->setCurrentWidget(wanted);
        return true;
    }
    return false;
}

Orvane::EventView *MainWindow::view(const QString &name) const
{
    for (const Tab &tab : mTabs) {
        if (tab.description.name == name) {
            return tab.view;
        }
    }
    return nullptr;
}

Orvane::EventView *MainWindow::currentView() const
{
    // Null when there is no current tab; newEventAtSelection() and createIncidence() both test for
    // it.
    return qobject_cast<Orvane::EventView *>(mTabWidget->currentWidget());
}

void MainWindow::showDatesInViews()
{
    const QDate monday = mondayOf(date());
    const QDate sunday = monday.addDays(6);
    for (const Tab &tab : std::as_const(mTabs)) {
        // For a Thursday this is Monday 0:00 to Sunday 23:59:59. Hidden tabs get the range too, so
        // switching tabs needs no update. Reloading and toggling a calendar also come through here
        // to have the views filled again.
        tab.view->setDateRange(QDateTime(monday, QTime(0, 0)), QDateTime(sunday, QTime(23, 59, 59)));
    }
    const QLocale locale;
    statusBar()->showMessage(
        QStringLiteral("%1 to %2")
            .arg(locale.toString(monday, QLocale::LongFormat), locale.toString(sunday, QLocale::LongFormat)));
}

void MainWindow::calendarToggled(QListWidgetItem *entry)
{
    // value() gives a null pointer for an index outside the list, which the test below catches.
    const Aurex::CollectionCalendar::Ptr calendar = mCalendars.value(entry->data(CalendarIndexRole).toInt());
    if (!calendar) {
        return;
    }
    const bool show = entry->checkState() == Qt::Checked;
    for (const Tab &tab : std::as_const(mTabs)) {
        // itemChanged comes for other changes of the entry too, not just for its check mark.
        // Looking at what the view already holds keeps a calendar from being added twice.
        const bool shown = tab.view->calendars().contains(calendar);
        if (show && !shown) {
            tab.view->addCalendar(calendar);
        } else if (!show && shown) {
            tab.view->removeCalendar(calendar);
        }
    }
    showDatesInViews();
}

void MainWindow::selectionChanged(const Aurex::Item &item)
{
    // An invalid item stands for no selection and disables both actions.
    mSelected = item;
    mEditAction->setEnabled(item.isValid());
    mDeleteAction->setEnabled(item.isValid());
}

void MainWindow::reportChange(const Aurex::Item &item, int changeType)
{
    for (const Tab &tab : std::as_const(mTabs)) {
        if (tab.description.changeDisplay) {
            tab.description.changeDisplay(tab.view, item, changeType);
        }
    }
    if (changeType == Aurex::IncidenceChanger::ChangeTypeModify && item.id() == mSelected.id()) {
        // Takes over the item as reported, or a second edit of the same selection would start from
        // the old one.
        mSelected = item;
    }
}

void MainWindow::reload()
{
    QString error;
    const bool ok = mStore->reload(&error);
    // The store reports what changed on a later turn of the event loop; the
    // views that learn of changes only from the host fill again after it.
    QMetaObject::invokeMethod(
        this,
        [this, ok] {
            // The views are filled again after a failure too, since some calendars may have been
            // read. ok is captured by value because this can run after reload() has returned.
            showDatesInViews();
            if (ok)
                statusBar()->showMessage(QStringLiteral("The calendars were read again"), 10000);
        },
        Qt::QueuedConnection);
    if (!ok)
        reportFailure(QStringLiteral("Not every calendar could be read again."), error);
}

void MainWindow::reportFailure(const QString &what, const QString &errorString)
{
    const QString text = errorString.isEmpty() ? what : QStringLiteral("%1\n%2").arg(what, errorString);
    // The status bar has one line, so simplified() turns the line break into a space; the message
    // box keeps it. The status text goes away after ten seconds.
    statusBar()->showMessage(text.simplified(), 10000);
    TalMessageBox::sorry(this, text, QStringLiteral("Orvane Demo"));
}

QDate MainWindow::selectedDateOf(const Aurex::Item &item) const
{
    // An item other than the selected one gets a null date, which occurrenceStart() answers with
    // the entry's own start.
    return item.isValid() && item.id() == mSelected.id() ? mSelectedDate : QDate();
}

QDateTime MainWindow::occurrenceStart(const Chronex::Incidence::Ptr &incidence, const QDate &date) const
{
    if (!incidence || !incidence->recurs() || !date.isValid()) {
        return incidence ? incidence->dtStart() : QDateTime();
    }
    // The latest occurrence that began by the end of that day: an
    // occurrence of several days is found on each of them.
    const QDateTime dayEnd(date.addDays(1), QTime(0, 0), QTimeZone::systemTimeZone());
    // For an occurrence from Monday to Wednesday and the date of that Wednesday, the search goes
    // back from Thursday 0:00 and finds the Monday start. When nothing is found the start of the
    // series is used.
    const QDateTime found = incidence->recurrence()->getPreviousDateTime(dayEnd);
    return found.isValid() ? found : incidence->dtStart();
}

void MainWindow::showIncidence(const Aurex::Item &item)
{
    const Chronex::Incidence::Ptr incidence = Aurex::CalendarUtils::incidence(item);
    if (!incidence) {
        return;
    }
    // The dialog gets a copy and apply() is not called, so showing an entry changes nothing.
    IncidenceDialog dialog(IncidenceDialog::Show,
                           occurrenceCopy(incidence, occurrenceStart(incidence, selectedDateOf(item))), this);
    TalModal::execDialog(&dialog);
}

// Lets the user edit the picked occurrence, then carries the difference between the shown and the
// edited copy into an exception or into the whole series.
void MainWindow::editIncidence(const Aurex::Item &item)
{
    const Chronex::Incidence::Ptr incidence = Aurex::CalendarUtils::incidence(item);
    if (!incidence) {
        return;
    }
    const Aurex::Collection collection = Aurex::EntityTreeModel::updatedCollection(mModel, item.storageCollectionId());
    if (incidence->isReadOnly() || !(collection.rights() & Aurex::Collection::CanChangeItem)) {
        // An entry that may not be changed is shown instead, so the request still has an effect.
        showIncidence(item);
        return;
    }
    const QDateTime occurrence = occurrenceStart(incidence, selectedDateOf(item));
    const Chronex::Incidence::Ptr shown = occurrenceCopy(incidence, occurrence);
    // shown stays untouched as the baseline, while edited is the object the dialog writes to;
    // carryEdits() needs both.
    const Chronex::Incidence::Ptr edited = shown->clone();
    IncidenceDialog dialog(IncidenceDialog::Edit, edited, this);
    if (TalModal::execDialog(&dialog) != QDialog::Accepted) {
        return;
    }
    // Has to come before carryEdits(): until the fields are written, edited still equals shown.
    dialog.apply();

    int scope = Ferrin::RecurrenceActions::AllOccurrences;
    if (incidence->recurs()) {
        scope = askScope(
            this, incidence, occurrence,
            QStringLiteral("\"%1\" recurs. Which occurrences does the change apply to?").arg(incidence->summary()),
            QStringLiteral("Change Recurring Entry"));
    }
    if (scope == Ferrin::RecurrenceActions::SelectedOccurrence
        || scope == Ferrin::RecurrenceActions::FutureOccurrences) {
        // The occurrence leaves the series as an exception of its own.
        const Chronex::Incidence::Ptr exception = Chronex::Calendar::createException(
            incidence, occurrence, scope == Ferrin::RecurrenceActions::FutureOccurrences);
        if (!exception) {
            reportFailure(QStringLiteral("The occurrence could not be split from its series."), QString());
            return;
        }
        exception->removeCustomProperty("VOLATILE", "AUREX-ID");
        carryEdits(exception, *edited, *shown);
        const Aurex::Collection target = mModel->collection(item.storageCollectionId());
        // The exception is stored as a new entry in the calendar of its series, and nothing else
        // goes to the changer in this branch. A refusal is reported here, a later failure by the
        // createFinished handler.
        if (mChanger->createIncidence(exception, target, this) < 0) {
            reportFailure(QStringLiteral("The change was not stored."), mChanger->lastErrorString());
        }
        return;
    }
    // A cancelled question ends here, and the edits are dropped with the copy.
    if (scope != Ferrin::RecurrenceActions::AllOccurrences) {
        return;
    }
    // The series is cloned so that incidence can be passed along unchanged as the state before the
    // edit.
    const Chronex::Incidence::Ptr copy = incidence->clone();
    carryEdits(copy, *edited, *shown);
    Aurex::Item changed = item;
    changed.setPayload(copy);
    if (mChanger->modifyIncidence(changed, incidence, this) < 0) {
        reportFailure(QStringLiteral("The change was not stored."), mChanger->lastErrorString());
    }
}

// A whole entry is really deleted, but occurrences are taken out by modifying their series, so
// their outcome arrives through modifyFinished instead of deleteFinished.
void MainWindow::deleteIncidence(const Aurex::Item &item)
{
    const Chronex::Incidence::Ptr incidence = Aurex::CalendarUtils::incidence(item);
    if (!incidence) {
        return;
    }
    using namespace Ferrin::RecurrenceActions;
    int scope = AllOccurrences;
    const QDateTime occurrence = occurrenceStart(incidence, selectedDateOf(item));
    if (incidence->recurs()) {
        scope = askScope(
            this, incidence, occurrence,
            QStringLiteral("\"%1\" recurs. Which occurrences do you want to delete?").arg(incidence->summary()),
            QStringLiteral("Delete Recurring Entry"));
        if (scope == NoOccurrence) {
            return;
        }
    }
    if (scope == AllOccurrences) {
        const QString question = incidence->recurs()
            ? QStringLiteral("Delete \"%1\" with all its occurrences?").arg(incidence->summary())
            : QStringLiteral("Delete \"%1\"?").arg(incidence->summary());
        // For a series this is asked even after the scope question, since it removes the entry as
        // a whole.
        if (TalMessageBox::warningContinueCancel(this, question, QStringLiteral("Delete")) != TalMessageBox::Continue) {
            return;
        }
        const int changeId = mChanger->deleteIncidence(item, this);
        if (changeId < 0) {
            reportFailure(QStringLiteral("The entry was not deleted."), mChanger->lastErrorString());
            return;
        }
        // The change id leads the deleteFinished handler back to this item, whose calendar it
        // needs for its reports.
        mDeleting.insert(changeId, {item});
        return;
    }

    // One occurrence, or this and the later ones, leave the series; the
    // series itself stays.
    const Chronex::Incidence::Ptr copy = incidence->clone();
    if (scope == SelectedOccurrence) {
        // An all-day series excludes a date, a timed one an exact start.
        if (incidence->allDay()) {
            copy->recurrence()->addExDate(occurrence.date());
        } else {
            copy->recurrence()->addExDateTime(occurrence);
        }
    } else {
        // Ending one second earlier cuts the series just before this occurrence: for 10:00:00 the
        // end is 9:59:59, so the one at 10:00 goes and those before it stay.
        copy->recurrence()->setEndDateTime(occurrence.addSecs(-1));
    }
    Aurex::Item changed = item;
    changed.setPayload(copy);
    if (mChanger->modifyIncidence(changed, incidence, this) < 0) {
        reportFailure(QStringLiteral("The entry was not deleted."), mChanger->lastErrorString());
    }
}

void MainWindow::newEventAtSelection(Orvane::EventView *view)
{
    QDateTime start;
    QDateTime end;
    bool allDay = false;
    // No view, no hint or an invalid start all lead to the default start with the default length.
    if (view && view->eventDurationHint(start, end, allDay) && start.isValid()) {
        newEvent(start, end, allDay, view);
    } else {
        newEvent(QDateTime(), QDateTime(), false, view);
    }
}

// Fills a new event from what is known and opens the dialog for it. An invalid start becomes the
// default time on the navigator's date.
void MainWindow::newEvent(const QDateTime &start, const QDateTime &end, bool allDay, Orvane::EventView *askingView)
{
    auto event = Chronex::Event::Ptr::create();
    const QDateTime from = start.isValid() ? inUserZone(start) : atDefaultStart(date());
    if (allDay) {
        // A span that ends at the midnight after its last day ends on that day.
        QDate last = end.isValid() ? end.date() : from.date();
        // Monday 0:00 to Wednesday 0:00 covers two days, so last goes back from Wednesday to
        // Tuesday. With both on Monday nothing is taken off, and one day remains.
        if (end.isValid() && end.time() == QTime(0, 0) && last > from.date()) {
            last = last.addDays(-1);
        }
        event->setAllDay(true);
        event->setDtStart(QDateTime(from.date(), QTime(0, 0)));
        // max() keeps an end given before the start from making a negative span.
        event->setDtEnd(QDateTime(std::max(last, from.date()), QTime(0, 0)));
    } else {
        event->setDtStart(from);
        // The end is treated like the start before the two are compared. An end equal to the start
        // is accepted; an earlier or invalid one gives way to the default length.
        event->setDtEnd(end.isValid() && inUserZone(end) >= from ? inUserZone(end)
                                                                 : from.addSecs(defaultEventSeconds()));
    }
    createIncidence(event, askingView);
}

void MainWindow::newTodo(const QDate &due)
{
    auto todo = Chronex::Todo::Ptr::create();
    // Due at 17:00 in the user's zone, on the navigator's date when no valid date is given.
    todo->setDtDue(QDateTime(due.isValid() ? due : date(), QTime(17, 0), QTimeZone::systemTimeZone()));
    createIncidence(todo);
}

// Opens the dialog for a new event made from the to-do's texts and times; the to-do itself is just
// read.
void MainWindow::createEventFromTodo(const Aurex::Item &item)
{
    const Chronex::Todo::Ptr todo = Aurex::CalendarUtils::todo(item);
    if (!todo) {
        return;
    }
    auto event = Chronex::Event::Ptr::create();
    event->setSummary(todo->summary());
    event->setDescription(todo->description(), todo->descriptionIsRich());
    event->setLocation(todo->location(), todo->locationIsRich());
    event->setCategories(todo->categories());
    const bool hasStart = todo->hasStartDate();
    const bool hasDue = todo->hasDueDate();
    if (todo->allDay() && (hasStart || hasDue)) {
        // One of the two dates is enough. With a due date alone the event covers that day, and a
        // due date before the start is raised to the start.
        const QDate first = hasStart ? todo->dtStart().date() : todo->dtDue().date();
        const QDate last = hasDue ? std::max(todo->dtDue().date(), first) : first;
        event->setAllDay(true);
        event->setDtStart(QDateTime(first, QTime(0, 0)));
        event->setDtEnd(QDateTime(last, QTime(0, 0)));
    } else if (hasStart && hasDue && todo->dtDue() > todo->dtStart()) {
        // Both times are taken as they are when due is later than start; equal or reversed times
        // fall through to the next case.
        event->setDtStart(todo->dtStart());
        event->setDtEnd(todo->dtDue());
    } else if (hasDue) {
        // The time to do it, ending when it is due.
        event->setDtStart(todo->dtDue().addSecs(-defaultEventSeconds()));
        // With a due time of 17:00 and a default length of one hour the event runs from 16:00 to
        // 17:00.
        event->setDtEnd(todo->dtDue());
    } else {
        // Reached without a due date: the event begins at the to-do's start or, lacking that, at
        // the default time on the navigator's date.
        const QDateTime start = hasStart ? todo->dtStart() : atDefaultStart(date());
        event->setDtStart(start);
        event->setDtEnd(start.addSecs(defaultEventSeconds()));
    }
    createIncidence(event);
}

// Clears the parent link of the to-do itself or, with subTodos, of its direct children.
void MainWindow::makeTodosIndependent(const Aurex::Item &item, bool subTodos)
{
    const Chronex::Todo::Ptr todo = Aurex::CalendarUtils::todo(item);
    if (!todo) {
        return;
    }
    Aurex::Item::List leaving;
    if (!subTodos) {
        // A to-do without a parent is already independent, so no change is made for it.
        if (!todo->relatedTo().isEmpty()) {
            leaving.append(item);
        }
    } else {
        // Searches the whole store, including calendars switched off in the list, since a child
        // may be in another calendar than its parent.
        for (const Aurex::Collection &collection : mStore->collections()) {
            for (const Aurex::Item &stored : mStore->items(collection.id())) {
                const Chronex::Todo::Ptr child = Aurex::CalendarUtils::todo(stored);
                // A grandchild names its own parent here, so it does not match and stays below
                // that parent.
                if (child && child->relatedTo() == todo->uid()) {
                    leaving.append(stored);
                }
            }
        }
    }
    if (leaving.isEmpty()) {
        return;
    }
    // Started after the test for an empty list, so there is no operation without a change in it.
    mChanger->startAtomicOperation(subTodos ? QStringLiteral("Make all sub-to-dos independent")
                                            : QStringLiteral("Make the to-do independent"));
    for (const Aurex::Item &child : std::as_const(leaving)) {
        const Chronex::Incidence::Ptr original = Aurex::CalendarUtils::incidence(child);
        const Chronex::Incidence::Ptr copy = original->clone();
        copy->setRelatedTo(QString());
        Aurex::Item changed = child;
        changed.setPayload(copy);
        if (mChanger->modifyIncidence(changed, original, this) < 0) {
            reportFailure(QStringLiteral("The change was not stored."), mChanger->lastErrorString());
            // break and not return, so that endAtomicOperation() still closes what was started.
            // Changes already accepted are not taken back here.
            break;
        }
    }
    mChanger->endAtomicOperation();
}

// Goes through the store once to collect to-dos and their children, decides which may go, then
// asks and deletes those in one change.
void MainWindow::purgeCompletedTodos()
{
    QHash<QString, Chronex::Todo::List> children;
    QList<QPair<Aurex::Item, Chronex::Todo::Ptr>> candidates;
    QHash<const Chronex::Todo *, bool> deletable;
    for (const Aurex::Collection &collection : mStore->collections()) {
        const bool canDelete = collection.rights() & Aurex::Collection::CanDeleteItem;
        for (const Aurex::Item &stored : mStore->items(collection.id())) {
            const Chronex::Todo::Ptr todo = Aurex::CalendarUtils::todo(stored);
            if (!todo) {
                continue;
            }
            if (!todo->relatedTo().isEmpty()) {
                // Filed under the parent's uid, because the parent may come later in the loop or
                // be in another calendar.
                children[todo->relatedTo()].append(todo);
            }
            deletable.insert(todo.data(), canDelete && !todo->isReadOnly() && todo->isCompleted());
            // The shared pointers in this list also keep the to-dos alive while the maps use their
            // raw addresses as keys.
            candidates.append({stored, todo});
        }
    }
    // A completed to-do goes only with all its sub-to-dos: an open one
    // keeps its parent. A cycle of parents keeps them all.
    QHash<const Chronex::Todo *, bool> purged;
    QSet<const Chronex::Todo *> visiting;
    // Say A is completed and has the children B, completed, and C, open. goes(C) is false, so A
    // stays; B has no open child and goes by itself. Answers are kept in purged, so a to-do
    // reached again through its parent is not worked out twice.
    std::function<bool(const Chronex::Todo::Ptr &)> goes = [&](const Chronex::Todo::Ptr &todo) {
        const auto known = purged.constFind(todo.data());
        if (known != purged.cend()) {
            return *known;
        }
        // A to-do met again while still being visited closes a cycle. Without this test the
        // recursion would not end; the false runs back through the members of the cycle.
        if (!deletable.value(todo.data()) || visiting.contains(todo.data())) {
            return false;
        }
        visiting.insert(todo.data());
        bool all = true;
        for (const Chronex::Todo::Ptr &child : children.value(todo->uid())) {
            // goes(child) stands first, so it is called for each child even when all is already
            // false.
            all = goes(child) && all;
        }
        visiting.remove(todo.data());
        purged.insert(todo.data(), all);
        return all;
    };
    Aurex::Item::List items;
    for (const auto &[stored, todo] : std::as_const(candidates)) {
        if (goes(todo)) {
            items.append(stored);
        }
    }
    if (items.isEmpty()) {
        TalMessageBox::information(this, QStringLiteral("There are no completed to-dos to purge."),
                                   QStringLiteral("Purge Completed"));
        return;
    }
    const QString question = items.size() == 1 ? QStringLiteral("Delete the completed to-do \"%1\"?")
                                                     .arg(Aurex::CalendarUtils::incidence(items.first())->summary())
                                               : QStringLiteral("Delete the %1 completed to-dos?").arg(items.size());
    if (TalMessageBox::warningContinueCancel(this, question, QStringLiteral("Purge Completed"))
        != TalMessageBox::Continue) {
        return;
    }
    // One call for the whole list gives one change id, under which the handler finds all the items
    // again.
    const int changeId = mChanger->deleteIncidences(items, this);
    if (changeId < 0) {
        reportFailure(QStringLiteral("The completed to-dos were not deleted."), mChanger->lastErrorString());
        return;
    }
    mDeleting.insert(changeId, items);
}

// Lets the user complete a prepared entry and choose its calendar, then stores it. The caller's
// object is filled in directly, so it should be a fresh one.
void MainWindow::createIncidence(const Chronex::Incidence::Ptr &incidence, Orvane::EventView *askingView)
{
    // Only the shown calendars that take new entries are offered.
    QList<QPair<QString, Aurex::Collection::Id>> choices;
    for (int i = 0; i < mCalendarList->count(); ++i) {
        const QListWidgetItem *entry = mCalendarList->item(i);
        const Aurex::CollectionCalendar::Ptr calendar = mCalendars.value(entry->data(CalendarIndexRole).toInt());
        // The index stored in the entry leads from the list row to its calendar.
        if (calendar && entry->checkState() == Qt::Checked && calendar->hasRight(Aurex::Collection::CanCreateItem)) {
            choices.append({calendar->collection().displayName(), calendar->collection().id()});
        }
    }
    IncidenceDialog dialog(IncidenceDialog::Create, incidence, this);
    dialog.setCalendars(choices, mChanger->defaultCollection().id());
    // Keys typed over the view before the dialog came up go into its
    // summary; the dialog's end ends the view's type-ahead with it.
    if (askingView) {
        // Has to be set before the dialog runs, since execDialog() returns when the dialog has
        // ended.
        askingView->setTypeAheadReceiver(dialog.summaryEdit());
    }
    if (TalModal::execDialog(&dialog) != QDialog::Accepted) {
        return;
    }
    // Writes the fields into incidence itself, so this must come before it goes to the changer. A
    // cancelled dialog has returned above, and nothing is stored.
    dialog.apply();
    const Aurex::Collection collection = mModel->collection(dialog.collectionId());
    if (mChanger->createIncidence(incidence, collection, this) < 0) {
        reportFailure(QStringLiteral("The new entry was not stored."), mChanger->lastErrorString());
    }
}

void MainWindow::showIncidencePopup(const Aurex::CollectionCalendar::Ptr &calendar, const Aurex::Item &item,
                                    const QDate &date)
{
    QMenu menu(this);
    QAction *show = menu.addAction(QStringLiteral("&Show"));
    QAction *edit = menu.addAction(QStringLiteral("&Edit..."));
    QAction *remove = menu.addAction(QStringLiteral("&Delete"));
    menu.addSeparator();
    QAction *newEventAction = menu.addAction(QStringLiteral("New E&vent..."));
    QAction *newTodoAction = menu.addAction(QStringLiteral("New &To-do..."));
    // Without a calendar both actions are disabled. editIncidence() tests the rights again, as it
    // is also reached from the toolbar and the views.
    edit->setEnabled(calendar && calendar->hasRight(Aurex::Collection::CanChangeItem));
    remove->setEnabled(calendar && calendar->hasRight(Aurex::Collection::CanDeleteItem));

    // When none of the five actions comes back, nothing is done.
    QAction *chosen = TalModal::execMenu(&menu, QCursor::pos());
    if (chosen == show) {
        showIncidence(item);
    } else if (chosen == edit) {
        editIncidence(item);
    } else if (chosen == remove) {
        deleteIncidence(item);
    } else if (chosen == newEventAction) {
        // The parameter hides the method date(), hence this->date() for the fallback.
        newEvent(atDefaultStart(date.isValid() ? date : this->date()), QDateTime(), false, currentView());
    } else if (chosen == newTodoAction) {
        // An invalid date can be passed on, because newTodo() has its own fallback.
        newTodo(date);
    }
}

void MainWindow::showNewEventPopup()
{
    QMenu menu(this);
    QAction *newEventAction = menu.addAction(QStringLiteral("New E&vent..."));
    QAction *newTodoAction = menu.addAction(QStringLiteral("New &To-do..."));
    QAction *chosen = TalModal::execMenu(&menu, QCursor::pos());
    if (chosen == newEventAction) {
        newEventAtSelection(currentView());
    } else if (chosen == newTodoAction) {
        newTodo();
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The tabs are complete at this point, and the later call from the destructor then finds the
    // work done.
    writeLayouts();
    event->accept();
}

void MainWindow::readLayouts()
{
    const TalSharedConfig::Ptr config = TalSharedConfig::openConfig();
    for (const Tab &tab : std::as_const(mTabs)) {
        // The hook is optional; a tab without it keeps the layout it was built with.
        if (tab.description.readLayout) {
            tab.description.readLayout(tab.view, config.data());
        }
    }
}

void MainWindow::writeLayouts()
{
    if (mLayoutsWritten) {
        return;
    }
    // This is reached from closeEvent and again from the destructor, and the flag lets the first
    // call do the writing. The second covers a window destroyed without being closed.
    mLayoutsWritten = true;
    const TalSharedConfig::Ptr config = TalSharedConfig::openConfig();
    for (const Tab &tab : std::as_const(mTabs)) {
        if (tab.description.writeLayout) {
            tab.description.writeLayout(tab.view, config.data());
        }
    }
    // One sync after the loop, when the tabs have put their layouts into the shared config.
    config->sync();
}

} // namespace OrvaneDemo
