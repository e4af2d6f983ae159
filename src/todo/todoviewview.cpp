/*
 * Extends Qt's tree view with a column menu on the header, expansion by holding the mouse button,
 * and Tab movement between editable cells. A left press on a row starts a one-second timer, which
 * a move or release stops; if it runs out over a row, the current row is expanded and the next
 * release swallowed. The header's context menu request comes in through an event filter, and a
 * choice in the menu shows or hides a column and is announced by a signal.
 */
#include "todoviewview.h"

#include "talclock.h"
#include "taldatepickerpopup.h"
#include "tali18n.h"
#include "todotabnavigation_p.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

TodoViewView::TodoViewView(QWidget *parent)
    : QTreeView(parent)
{
    header()->installEventFilter(this);
    setAlternatingRowColors(true);
    mExpandTimer.setInterval(1000);
    connect(&mExpandTimer, &QTimer::timeout, this, &TodoViewView::expandParent);
    mStartPopup =
        new TalDatePickerPopup(TalDatePickerPopup::DatePicker | TalDatePickerPopup::Words | TalDatePickerPopup::NoDate,
                               TalClock::today(), this);
    // Otherwise the last column would stretch to fill the view and not keep a width of its own.
    header()->setStretchLastSection(false);
}

TodoViewView::~TodoViewView() = default;

bool TodoViewView::isEditing(const QModelIndex &index) const
{
    return state() == QAbstractItemView::EditingState && currentIndex() == index;
}

TalDatePickerPopup *TodoViewView::startDatePopup() const
{
    return mStartPopup;
}

QMenu *TodoViewView::headerMenu() const
{
    return mHeaderMenu;
}

bool TodoViewView::isHoldTimerActive() const
{
    return mExpandTimer.isActive();
}

bool TodoViewView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != header() || event->type() != QEvent::ContextMenu || !model())
        return QTreeView::eventFilter(watched, event);
    // Built at the first request that finds a model and kept from then on, so the entries follow
    // the columns the model had at that time.
    if (!mHeaderMenu) {
        mHeaderMenu = new QMenu(this);
        mHeaderMenu->setTitle(tali18nd("liborvane6", "View Columns"));
        // The summary is always shown, so it has no entry.
        for (int column = 1; column < model()->columnCount(); ++column) {
            QAction *action = mHeaderMenu->addAction(model()->headerData(column, Qt::Horizontal).toString());
            action->setData(column);
            action->setCheckable(true);
            mColumnActions << action;
        }
        connect(mHeaderMenu, &QMenu::triggered, this, &TodoViewView::toggleColumn);
    }
    // Columns can also be hidden from elsewhere, so the check marks are refreshed at each opening.
    // setChecked() does not emit triggered, so toggleColumn() is not called.
    for (QAction *action : std::as_const(mColumnActions))
        action->setChecked(!isColumnHidden(action->data().toInt()));
    const auto *menuEvent = static_cast<QContextMenuEvent *>(event);
    mHeaderMenu->popup(header()->mapToGlobal(menuEvent->pos()));
    return true;
}

void TodoViewView::toggleColumn(QAction *action)
{
    if (!action)
        return;
    const int column = action->data().toInt();
    // The action has already flipped its check mark when triggered arrives, so the mark is the
    // state wanted.
    if (action->isChecked())
        showColumn(column);
    else
        hideColumn(column);
    Q_EMIT visibleColumnCountChanged();
}

void TodoViewView::mousePressEvent(QMouseEvent *event)
{
    mExpandTimer.stop();
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        mExpandTimer.start();
    QTreeView::mousePressEvent(event);
}

void TodoViewView::mouseReleaseEvent(QMouseEvent *event)
{
    mExpandTimer.stop();
    // This release ends a hold that expanded the row and must not count as a click too.
    if (mIgnoreNextMouseRelease) {
        mIgnoreNextMouseRelease = false;
        return;
    }
    if (indexAt(event->position().toPoint()).isValid()) {
        QTreeView::mouseReleaseEvent(event);
        return;
    }
    // A release on the empty area clears the selection and does not reach the base class.
    clearSelection();
}

void TodoViewView::mouseMoveEvent(QMouseEvent *event)
{
    mExpandTimer.stop();
    QTreeView::mouseMoveEvent(event);
}

void TodoViewView::expandParent()
{
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(QCursor::pos()));
    if (!index.isValid())
        return;
    mIgnoreNextMouseRelease = true;
    // Qt's tree view answers the asterisk key by expanding the current row with everything below
    // it. sendEvent() delivers at once, so the event can live on the stack.
    QKeyEvent keyEvent(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
    QCoreApplication::sendEvent(this, &keyEvent);
}

QModelIndex TodoViewView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    // Tab and Shift+Tab arrive as MoveNext and MovePrevious; other moves, and a view without a
    // current cell, keep Qt's behaviour.
    if (!current.isValid() || (cursorAction != MoveNext && cursorAction != MovePrevious))
        return QTreeView::moveCursor(cursorAction, modifiers);
    const auto isEditable = [this](const QModelIndex &cell) {
        // A hidden column counts as not editable, so Tab does not land on a cell the user can't
        // see.
        return (cell.flags() & Qt::ItemIsEditable) && !isColumnHidden(cell.column());
    };
    const auto expanded = [this](const QModelIndex &row) { return isExpanded(row); };
    return cursorAction == MoveNext ? TodoTabNavigation::next(current, isEditable, expanded)
                                    : TodoTabNavigation::previous(current, isEditable, expanded);
}
