// Pointer, wheel, key and drop handling of the agenda grid: selecting time
// spans and items, moving and resizing items cell by cell (also across
// midnight, where an event is a chain of day parts), auto-scrolling, the
// recurring-move question with the exception it creates, and the hand-off
// of the moved item to the agenda view, which writes the new times.

#include "agenda.h"
#include "agenda_p.h"

#include "agendainteractionrules.h"
#include "agendaview.h"
#include "agendaviewinternal_p.h"

#include "eventview.h"
#include "orvane_debug.h"
#include "prefs.h"

#include "briscodnd.h"
#include "calendar.h"
#include "incidencechanger.h"

#include "tali18n.h"
#include "talmessagebox.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace Orvane {

namespace Rules = AgendaInteractionRules;

namespace {

bool isItemAction(Agenda::MouseAction action)
{
    return action == Agenda::Move || action == Agenda::ResizeTop || action == Agenda::ResizeBottom
        || action == Agenda::ResizeLeft || action == Agenda::ResizeRight;
}

bool isTodo(const Chronex::Incidence::Ptr &incidence)
{
    return incidence && incidence->type() == Chronex::Incidence::TypeTodo;
}

bool isReadOnly(const AgendaItem *item)
{
    return !item->incidence() || item->incidence()->isReadOnly();
}

// Calls f on every live part of item's chain, from its first part on.
template<typename F> void forEachPart(AgendaItem *item, F f)
{
    AgendaItem *part = item->firstMultiItem() ? item->firstMultiItem().data() : item;
    for (QSet<AgendaItem *> seen; part && !seen.contains(part); part = part->nextMultiItem()) {
        seen.insert(part);
        f(part);
    }
}

} // namespace

// --- helpers of the private part ---------------------------------------------------

QPoint AgendaPrivate::gridPosition(QObject *object, const QPointF &position) const
{
    const QPoint pos = position.toPoint();
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || widget == q) {
        return pos;
    }
    if (widget->parentWidget() == q) {
        return widget->mapToParent(pos);
    }
    return q->mapFromGlobal(widget->mapToGlobal(pos));
}

int AgendaPrivate::viewportHeight() const
{
    if (mScrollArea && mScrollArea->viewport()) {
        return mScrollArea->viewport()->height();
    }
    return q->height();
}

bool AgendaPrivate::isPointInSelection(const QPoint &cell) const
{
    return mHasSelection && !Rules::isBefore(cell, mSelectionStartCell) && !Rules::isBefore(mSelectionEndCell, cell);
}

Agenda::MouseAction AgendaPrivate::isInResizeArea(bool horizontal, const QPoint &pos,
                                                  const AgendaItem::QPtr &item) const
{
    if (!item) {
        return Agenda::NoAction;
    }
    return Rules::resizeZone(geometry(), horizontal, pos, cellsOf(item), !item->firstMultiItem(),
                             !item->lastMultiItem(), mResizeBorderWidth);
}

void AgendaPrivate::setActionCursor(Agenda::MouseAction action, bool acting)
{
    q->setCursor(Rules::actionCursor(action, acting));
}

void AgendaPrivate::setNoActionCursor(const AgendaItem::QPtr &item, const QPoint &pos)
{
    if (!item) {
        return;
    }
    const Agenda::MouseAction action =
        isTodo(item->incidence()) ? Agenda::Move : isInResizeArea(mAllDayMode, pos, item);
    setActionCursor(action, false);
}

void AgendaPrivate::autoScroll(const QPoint &pos, bool itemAction)
{
    const int t = pos.y() + q->y();
    switch (Rules::autoScroll(t, viewportHeight(), mScrollBorderWidth, itemAction, q->y() < 0)) {
    case Rules::AutoScroll::Up:
        mScrollDownTimer.stop();
        mScrollUpTimer.start();
        break;
    case Rules::AutoScroll::Down:
        mScrollUpTimer.stop();
        mScrollDownTimer.start();
        break;
    case Rules::AutoScroll::Stop:
        stopScrolling();
        break;
    }
}

void AgendaPrivate::stopScrolling()
{
    mScrollUpTimer.stop();
    mScrollDownTimer.stop();
}

void AgendaPrivate::resetAction()
{
    stopScrolling();
    mActionItem = nullptr;
    mActionType = Agenda::NoAction;
    mItemMoved = false;
    q->setCursor(Qt::ArrowCursor);
}

void AgendaPrivate::undoMove(const AgendaItem::QPtr &item)
{
    if (item) {
        // resetMove shows every part again, which places each one.
        item->resetMove();
        if (item) {
            placeSubCells(item);
        }
    }
}

// --- pointer --------------------------------------------------------------------------

void AgendaPrivate::mousePress(AgendaItem *item, Qt::MouseButton button, const QPoint &pos)
{
    if (mActionItem && isItemAction(mActionType)) {
        // Another button during a move or resize: the action goes on.
        return;
    }
    if (!item) {
        if (button == Qt::RightButton) {
            const QPoint cell = q->contentsToGrid(pos);
            if (!isPointInSelection(cell)) {
                mSelectionStartCell = cell;
                mSelectionEndCell = cell;
                mHasSelection = true;
                Q_EMIT q->newStartSelectSignal();
                Q_EMIT q->newTimeSpanSignal(mSelectionStartCell, mSelectionEndCell);
                q->update();
            }
            Q_EMIT q->showNewEventPopupSignal();
            return;
        }
        q->selectItem(AgendaItem::QPtr());
        mActionItem = nullptr;
        q->setCursor(Qt::ArrowCursor);
        startSelectAction(pos);
        return;
    }

    const AgendaItem::QPtr guard(item);
    if (button == Qt::RightButton) {
        mClickedItem = guard;
        q->selectItem(guard);
        if (guard) {
            Q_EMIT q->showIncidencePopupSignal(guard->incidence(), guard->occurrenceDateTime().toLocalTime().date());
        }
        return;
    }
    if (isReadOnly(item)) {
        mActionItem = nullptr;
    } else {
        mActionItem = guard;
        startItemAction(pos);
    }
    if (guard) {
        q->selectItem(guard);
    }
}

void AgendaPrivate::mouseRelease(const QPoint &pos)
{
    // A move asks its question in a nested event loop, in which the host
    // may delete the view and this grid with it.
    const QPointer<Agenda> self(q);
    if (mActionItem) {
        endItemAction();
        if (!self) {
            return;
        }
    } else if (mActionType == Agenda::Select) {
        endSelectAction(pos);
    } else {
        // Also when the acted-on item went away during the action (the
        // store's answer replaced it): nothing to write, but nothing may
        // keep scrolling or acting either.
        resetAction();
    }
    Q_EMIT q->mousePosSignal(q->gridToContents(q->contentsToGrid(pos)));
}

void AgendaPrivate::mouseDoubleClick(AgendaItem *item)
{
    if (!item) {
        q->selectItem(AgendaItem::QPtr());
        Q_EMIT q->newEventSignal();
        return;
    }
    const AgendaItem::QPtr guard(item);
    q->selectItem(guard);
    if (guard) {
        Q_EMIT q->editIncidenceSignal(guard->incidence());
    }
}

void AgendaPrivate::mouseMove(AgendaItem *item, const QPoint &pos)
{
    if (!mIsInteractive) {
        return;
    }
    QPoint reported = q->gridToContents(q->contentsToGrid(pos));
    if (mActionType == Agenda::Select) {
        performSelectAction(pos);
        reported = Rules::isBefore(mStartCell, mEndCell) ? q->gridToContents(QPoint(mEndCell.x(), mEndCell.y() + 1))
                                                         : q->gridToContents(mEndCell);
    } else if (mActionItem && isItemAction(mActionType)) {
        // Moves reach the grid from whichever widget has the pointer: the
        // pressed item, the grid, or another item the pointer crosses.
        performItemAction(pos);
        if (const AgendaItem::QPtr acted = mActionItem) {
            if (mActionType == Agenda::ResizeBottom) {
                reported = q->gridToContents(QPoint(acted->cellXLeft(), acted->cellYBottom() + 1));
            } else if (mActionType == Agenda::Move) {
                const AgendaItem *first = acted->firstMultiItem() ? acted->firstMultiItem().data() : acted.data();
                reported = q->gridToContents(QPoint(first->cellXLeft(), first->cellYTop()));
            }
        }
    } else {
        if (isItemAction(mActionType)) {
            // The acted-on item went away under the pointer.
            resetAction();
        }
        if (item && !isReadOnly(item)) {
            setNoActionCursor(AgendaItem::QPtr(item), pos);
        }
    }
    Q_EMIT q->mousePosSignal(reported);
}

// --- selecting a time span ---------------------------------------------------------------

void AgendaPrivate::startSelectAction(const QPoint &pos)
{
    Q_EMIT q->newStartSelectSignal();
    mActionType = Agenda::Select;
    mSelectionStartPoint = pos;
    mHasSelection = true;
    const QPoint cell = q->contentsToGrid(pos);
    mStartCell = cell;
    mEndCell = cell;
    mSelectionStartCell = cell;
    mSelectionEndCell = cell;
    q->update();
}

void AgendaPrivate::performSelectAction(const QPoint &pos)
{
    autoScroll(pos, false);
    // A pointer beyond the edges selects up to the edge.
    QPoint cell = q->contentsToGrid(pos);
    cell.setX(std::clamp(cell.x(), 0, std::max(0, mColumns - 1)));
    cell.setY(std::clamp(cell.y(), 0, std::max(0, mRows - 1)));
    if (cell == mEndCell) {
        return;
    }
    mEndCell = cell;
    if (Rules::isBefore(mEndCell, mStartCell)) {
        mSelectionStartCell = mEndCell;
        mSelectionEndCell = mStartCell;
    } else {
        mSelectionStartCell = mStartCell;
        mSelectionEndCell = mEndCell;
    }
    q->update();
}

void AgendaPrivate::endSelectAction(const QPoint &pos)
{
    stopScrolling();
    mActionType = Agenda::NoAction;
    Q_EMIT q->newTimeSpanSignal(mSelectionStartCell, mSelectionEndCell);
    if (prefs()->selectionStartsEditor()) {
        const QPoint moved = mSelectionStartPoint - pos;
        if (std::abs(moved.x()) + std::abs(moved.y()) > QApplication::startDragDistance()) {
            Q_EMIT q->newEventSignal();
        }
    }
}

// --- moving and resizing -------------------------------------------------------------

void AgendaPrivate::startItemAction(const QPoint &pos)
{
    mStartCell = q->contentsToGrid(pos);
    mEndCell = mStartCell;
    mItemMoved = false;
    const AgendaItem::QPtr item = mActionItem;
    if (!item) {
        return;
    }
    mActionType = isTodo(item->incidence()) ? Agenda::Move : isInResizeArea(mAllDayMode, pos, item);
    if (mActionType == Agenda::ResizeTop || mActionType == Agenda::ResizeBottom) {
        mEndBoundary = mActionType == Agenda::ResizeTop ? item->cellYTop() : item->cellYBottom() + 1;
        mGrabOffset = pos.y() - mEndBoundary * mGridSpacingY;
    }
    item->startMove();
    setActionCursor(mActionType, true);
}

void AgendaPrivate::performItemAction(const QPoint &pos)
{
    const QPoint cell = q->contentsToGrid(pos);
    const bool inside = pos.x() >= 0 && pos.y() >= 0 && pos.x() < q->width() && pos.y() < viewportHeight() - q->y();
    if (inside) {
        setActionCursor(mActionType, true);
    } else if (mActionType == Agenda::Move) {
        // Leaving the grid turns the move into an ordinary drag. The grid
        // is idle before the drag runs its own event loop.
        const AgendaItem::QPtr item = mActionItem;
        resetAction();
        undoMove(item);
        if (item) {
            const Chronex::Incidence::Ptr incidence = item->incidence();
            Q_EMIT q->startDragSignal(incidence);
        }
        return;
    }

    autoScroll(pos, true);
    const bool verticalResize = mActionType == Agenda::ResizeTop || mActionType == Agenda::ResizeBottom;
    const int boundary = verticalResize ? Rules::resizedEdgeBoundary(pos.y(), mGrabOffset, mGridSpacingY, mRows) : 0;
    if (verticalResize ? boundary == mEndBoundary : cell == mEndCell) {
        return;
    }

    if (!mItemMoved) {
        if (!mChanger) {
            // The box may run an event loop: the grid is idle first, and
            // the item is looked at again afterwards.
            const AgendaItem::QPtr item = mActionItem;
            resetAction();
            TalMessageBox::information(
                q,
                tali18ndc("liborvane6", "@info", "Unable to lock item for modification. You cannot make any changes."),
                tali18ndc("liborvane6", "@title:window", "Locking Failed"), QStringLiteral("AgendaLockingFailed"));
            undoMove(item);
            return;
        }
        mItemMoved = true;
    }

    AgendaItem *item = mActionItem;
    if (!item) {
        return;
    }
    item->raise();

    const int cx = cell.x();
    const int cy = cell.y();
    const int ex = mEndCell.x();
    const int ey = mEndCell.y();
    switch (mActionType) {
    case Agenda::ResizeTop:
        item->setCellY(std::clamp(boundary, 0, item->cellYBottom()), item->cellYBottom());
        adjustItemPosition(item);
        break;
    case Agenda::ResizeBottom:
        item->setCellY(item->cellYTop(),
                       std::clamp(boundary - 1, item->cellYTop(), std::max(item->cellYTop(), mRows - 1)));
        adjustItemPosition(item);
        break;
    case Agenda::ResizeLeft:
        if (ex <= item->cellXRight()) {
            const int left = std::min(item->cellXLeft() + cx - ex, item->cellXRight());
            item->setCellX(std::max(0, left), item->cellXRight());
        }
        adjustItemPosition(item);
        break;
    case Agenda::ResizeRight:
        if (item->cellXLeft() <= ex) {
            const int right = std::max(item->cellXRight() + cx - ex, item->cellXLeft());
            item->setCellX(item->cellXLeft(), std::min(right, std::max(item->cellXLeft(), mColumns - 1)));
        }
        adjustItemPosition(item);
        break;
    case Agenda::Move:
        moveAction(cx - ex, cy - ey);
        break;
    default:
        break;
    }
    mEndCell = cell;
    mEndBoundary = boundary;
}

AgendaItem::QPtr AgendaPrivate::dayPart(const AgendaItem::QPtr &reuse, AgendaItem *like, int column, int top,
                                        int bottom)
{
    AgendaItem::QPtr part = reuse;
    if (part && !isQueuedForDeletion(part)) {
        part->setCellX(column, column);
        part->setCellY(top, bottom);
        if (part->parentWidget() != q) {
            part->setParent(q);
        }
        if (!isOnGrid(part)) {
            appendItem(part);
        }
    } else {
        // insertItem ends any action; this one goes on.
        const Agenda::MouseAction action = mActionType;
        part = q->insertItem(like->incidence(), like->occurrenceDateTime(), column, top, bottom, like->itemPos(),
                             like->itemCount(), like->isSelected());
        mActionType = action;
        if (!part) {
            return {};
        }
        // insertItem keeps a row inside the day; a part may also start at the top.
        part->setCellY(top, bottom);
    }
    adjustItemPosition(part);
    part->show();
    return part;
}

bool AgendaPrivate::startsTheIncidence(const AgendaItem *part)
{
    const MultiItemInfo *saved = part->moveInfo();
    const AgendaItem *first = saved && saved->mFirstMultiItem ? saved->mFirstMultiItem.data() : part;
    return first->itemPos() <= 1;
}

void AgendaPrivate::takeOffGrid(AgendaItem *part)
{
    part->hide();
    takeItem(part);
}

AgendaItem::QPtr AgendaPrivate::appendNextDayPart(AgendaItem *last, int bottom)
{
    const AgendaItem::QPtr reuse = last->moveInfo() ? last->moveInfo()->mNextMultiItem : AgendaItem::QPtr();
    const AgendaItem::QPtr part = dayPart(reuse, last, last->cellXLeft() + 1, 0, bottom);
    if (part && mActionItem) {
        mActionItem->appendMoveItem(part);
    }
    return part;
}

AgendaItem::QPtr AgendaPrivate::prependPreviousDayPart(AgendaItem *first, int top)
{
    const AgendaItem::QPtr reuse = first->moveInfo() ? first->moveInfo()->mPrevMultiItem : AgendaItem::QPtr();
    const AgendaItem::QPtr part = dayPart(reuse, first, first->cellXLeft() - 1, top, mRows - 1);
    if (part && mActionItem) {
        mActionItem->prependMoveItem(part);
    }
    return part;
}

void AgendaPrivate::moveAction(int dx, int dy)
{
    AgendaItem *acted = mActionItem;
    if (!acted) {
        return;
    }
    AgendaItem::QPtr part = acted->firstMultiItem() ? acted->firstMultiItem() : AgendaItem::QPtr(acted);

    if (mAllDayMode) {
        if (dx != 0) {
            forEachPart(part, [this, dx](AgendaItem *p) {
                p->moveRelative(dx, 0);
                adjustItemPosition(p);
            });
        }
        return;
    }

    const int rows = mRows;
    QSet<AgendaItem *> seen;
    while (part && !seen.contains(part)) {
        seen.insert(part);
        AgendaItem::QPtr current = part;
        bool changed = dx != 0;
        bool ended = false;
        if (dx != 0) {
            current->moveRelative(dx, 0);
        }

        // The start of the chain.
        if (!current->firstMultiItem()) {
            const int newTop = current->cellYTop() + dy;
            if (newTop < 0 && startsTheIncidence(current)) {
                // The start moved before midnight: the previous day gets
                // the part above it.
                const AgendaItem::QPtr before = prependPreviousDayPart(current, std::max(0, rows + newTop));
                if (before) {
                    current->setCellY(0, current->cellYBottom());
                } else {
                    current->setCellY(std::min(newTop, current->cellYBottom()), current->cellYBottom());
                }
                changed = true;
            } else if (newTop < rows) {
                // Also a negative top for a chain whose first day is not
                // shown: its stored start is kept when written.
                current->setCellY(newTop, current->cellYBottom());
                changed = true;
            } else {
                // The start moved past midnight: the next day's part takes
                // over. A part without one (a single item pushed past the
                // end in one step) gets it first, where the move puts it.
                AgendaItem::QPtr next = current->nextMultiItem();
                bool placedNext = false;
                if (!next && !current->lastMultiItem()) {
                    next = appendNextDayPart(current, std::max(0, current->cellYBottom() + dy - rows));
                    placedNext = true;
                }
                if (!next) {
                    // Nowhere to go: the part stays where it was.
                    adjustItemPosition(current);
                    break;
                }
                takeOffGrid(current);
                if (mActionItem) {
                    mActionItem->removeMoveItem(current);
                }
                if (mActionItem == current) {
                    // The pressed part left the grid; the move goes on with
                    // the part that took over.
                    mActionItem = next;
                }
                if (!placedNext) {
                    // It moves with the part it replaces; its top may pass
                    // its bottom until the end below has moved too.
                    if (dx != 0) {
                        next->moveRelative(dx, 0);
                    }
                    next->setCellY(next->cellYTop() + newTop - rows, next->cellYBottom());
                }
                current = next;
                changed = true;
                ended = placedNext;
            }
        }

        // The end of the chain.
        if (!ended && current && !current->lastMultiItem()) {
            const int newBottom = current->cellYBottom() + dy;
            if (newBottom < 0) {
                // The end moved before midnight: the previous day's part ends it.
                const AgendaItem::QPtr prev = current->prevMultiItem();
                if (prev) {
                    takeOffGrid(current);
                    current->removeMoveItem(current);
                    if (mActionItem == current) {
                        mActionItem = prev;
                    }
                    prev->setCellY(prev->cellYTop(), std::max(prev->cellYBottom() + newBottom + 1, prev->cellYTop()));
                    current = prev;
                } else {
                    current->setCellY(current->cellYTop(), current->cellYTop());
                }
            } else if (newBottom < rows) {
                current->setCellY(current->cellYTop(), std::max(newBottom, current->cellYTop()));
            } else {
                // The end moved past midnight: the next day gets the rest.
                current->setCellY(current->cellYTop(), std::max(rows - 1, current->cellYTop()));
                appendNextDayPart(current, newBottom - rows);
                ended = true;
            }
            changed = true;
        }

        if (current && current->cellYTop() > current->cellYBottom()) {
            current->setCellY(current->cellYBottom(), current->cellYBottom());
        }
        if (changed && current) {
            adjustItemPosition(current);
        }
        if (ended || !current) {
            break;
        }
        part = current->nextMultiItem();
    }
}

void AgendaPrivate::endItemAction()
{
    mActionType = Agenda::NoAction;
    stopScrolling();
    q->setCursor(Qt::ArrowCursor);
    const AgendaItem::QPtr acted = mActionItem;

    if (!mChanger) {
        qCCritical(calendarViewLog) << "No IncidenceChanger set";
        mActionItem = nullptr;
        mItemMoved = false;
        undoMove(acted);
        return;
    }
    if (!acted) {
        mItemMoved = false;
        return;
    }

    Chronex::Incidence::Ptr incidence = acted->incidence();
    const QDateTime occurrence = acted->occurrenceDateTime();
    const bool moved = mItemMoved;
    // Nothing to write, and so nothing to ask, when the item has its cells
    // of before, wherever the pointer went.
    mItemMoved = mItemMoved && !Rules::chainUnchanged(acted);

    bool atomic = false;
    auto finish = [this, &atomic]() {
        mActionItem = nullptr;
        mItemMoved = false;
        if (atomic && mChanger) {
            mChanger->endAtomicOperation();
        }
    };

    if (!mItemMoved || !incidence) {
        if (moved) {
            // Back on its start cell: its cells, parts and width as before.
            undoMove(acted);
        } else {
            acted->endMove();
        }
        finish();
        return;
    }

    // Every modal step below runs a nested event loop, in which the host
    // may delete the view (and this grid with it) or take the changer
    // away: after each, nothing of the grid is touched once it is gone.
    const QPointer<Agenda> self(q);
    // False when the grid went away while the error was shown.
    auto failed = [this, &acted, &self]() {
        TalMessageBox::error(q,
                             tali18ndc("liborvane6", "@info",
                                       "Unable to add the exception item to the calendar. No change will be done."),
                             tali18ndc("liborvane6", "@title:window", "Error Occurred"));
        if (!self) {
            return false;
        }
        undoMove(acted);
        return true;
    };

    if (incidence->hasRecurrenceId() && !incidence->recurs()) {
        // A moved exception: the question is about its series.
        Chronex::Incidence::Ptr series;
        if (mCalendar) {
            if (const ViewCalendar::Ptr calendar = mCalendar->findCalendar(incidence)) {
                if (const QSharedPointer<Chronex::Calendar> data = calendar->calendar()) {
                    if (incidence->type() == Chronex::Incidence::TypeEvent) {
                        series = data->event(incidence->uid());
                    } else if (incidence->type() == Chronex::Incidence::TypeTodo) {
                        series = data->todo(incidence->uid());
                    }
                }
            }
        }
        if (!series) {
            qCWarning(calendarViewLog) << "No series found for the exception" << incidence->instanceIdentifier();
            if (failed()) {
                finish();
            }
            return;
        }
        incidence = series;
    }

    Aurex::Item item = mCalendar ? mCalendar->item(incidence) : Aurex::Item();
    if (!item.isValid()) {
        // Nothing stored to change: the item goes back to what is stored.
        qCWarning(calendarViewLog) << "No stored item for" << incidence->instanceIdentifier() << "- the move is undone";
        undoMove(acted);
        finish();
        return;
    }

    bool addIncidence = false;
    if (incidence->recurs()) {
        const int scope = mView ? mView->showMoveRecurDialog(incidence, occurrence.toLocalTime().date()) : 0;
        if (!self) {
            qCWarning(calendarViewLog) << "The agenda was deleted while the 'move' dialog was active";
            return;
        }
        if (!mView || !mChanger) {
            qCWarning(calendarViewLog) << "The view or its changer went away while the 'move' dialog was active";
            mItemMoved = false;
            mActionItem = nullptr;
            undoMove(acted);
            return;
        }
        if (!acted || !mActionItem) {
            qCWarning(calendarViewLog) << "mActionItem was reset while the 'move' dialog was active";
            mItemMoved = false;
            mActionItem = nullptr;
            undoMove(acted);
            return;
        }
        if (scope == 1 || scope == 4) {
            mChanger->startAtomicOperation(tali18ndc("liborvane6", "@info/plain", "Dissociate event from recurrence"));
            atomic = true;
            const Chronex::Incidence::Ptr exception =
                Chronex::Calendar::createException(incidence, occurrence, scope == 4);
            if (!exception) {
                if (failed()) {
                    finish();
                }
                return;
            }
            exception->removeCustomProperty("VOLATILE", "AUREX-ID");
            addIncidence = true;
            const Aurex::Item exceptionItem = mCalendar->item(exception);
            if (exceptionItem.isValid() && exceptionItem.id() != item.id()) {
                item = exceptionItem;
                exception->setCustomProperty("VOLATILE", "AUREX-ID", QString::number(item.id()));
                addIncidence = false;
            }
            // Every part of the moved chain stands for the one occurrence,
            // so all of them show the exception and it is written from the
            // whole chain (a part alone would lose the day parts the move
            // gave it past midnight).
            forEachPart(acted, [&exception](AgendaItem *part) { part->setIncidence(exception); });
        } else if (scope != 7) {
            // Cancelled: a write of the restored cells could still round
            // the stored times to the rows, so nothing is written.
            undoMove(acted);
            finish();
            return;
        }
    }

    const AgendaItem::QPtr placeItem = acted->firstMultiItem() ? acted->firstMultiItem() : acted;
    const Aurex::Collection::Id collectionId = Rules::exceptionCollectionId(item);

    // The view reads from the parts where the move began, so it writes
    // before the move is ended; what it does with the store comes later.
    auto *agendaView = qobject_cast<AgendaView *>(mView.data());
    if (!agendaView) {
        qCWarning(calendarViewLog) << "The grid has no agenda view to write the move";
        undoMove(acted);
        finish();
        return;
    }
    const bool written =
        placeItem && AgendaViewInternal::of(agendaView)->updateEventDates(placeItem, addIncidence, collectionId);

    if (acted) {
        acted->endMove();
    }
    if (placeItem) {
        QList<AgendaItem *> neighbours;
        for (const AgendaItem::QPtr &conflict : AgendaItem::List(placeItem->conflictItems())) {
            if (conflict && conflict != placeItem) {
                neighbours.append(conflict);
            }
        }
        repack(neighbours);
        forEachPart(placeItem, [this](AgendaItem *part) { placeSubCells(part); });
    }

    if (addIncidence && written && placeItem) {
        // The store's report brings the new exception's items; these go
        // on a later turn of the event loop, not inside the release that
        // is being handled for one of them.
        AgendaItem::List parts;
        forEachPart(placeItem, [&parts](AgendaItem *part) { parts.append(AgendaItem::QPtr(part)); });
        for (const AgendaItem::QPtr &part : std::as_const(parts)) {
            q->removeAgendaItem(part);
        }
    }
    finish();
}

bool Agenda::isAutoScrolling() const
{
    return d->mScrollUpTimer.isActive() || d->mScrollDownTimer.isActive();
}

// --- the virtual filters ---------------------------------------------------------------

bool Agenda::filterMouseEvent(QObject *object, QMouseEvent *event)
{
    auto *item = object == this ? nullptr : qobject_cast<AgendaItem *>(object);
    if (object != this && !item) {
        return false;
    }
    const QPoint pos = d->gridPosition(object, event->position());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        d->mousePress(item, event->button(), pos);
        return true;
    case QEvent::MouseButtonRelease:
        d->mouseRelease(pos);
        return true;
    case QEvent::MouseButtonDblClick:
        d->mouseDoubleClick(item);
        return true;
    case QEvent::MouseMove:
        d->mouseMove(item, pos);
        return true;
    default:
        return false;
    }
}

bool Agenda::filterWheelEvent(QObject *object, QWheelEvent *event)
{
    const QPoint cell = contentsToGrid(d->gridPosition(object, event->position()));
    int delta = event->angleDelta().y();
    if (delta == 0) {
        // Some systems turn a wheel with Shift held into a sideways one.
        delta = event->angleDelta().x();
    }
    const Rules::WheelResponse response = Rules::wheelResponse(event->modifiers());
    if (response.zoomHorizontally) {
        Q_EMIT zoomView(-delta, cell, Qt::Horizontal);
    }
    if (response.zoomVertically) {
        Q_EMIT zoomView(-delta, cell, Qt::Vertical);
        Q_EMIT mousePosSignal(gridToContents(cell));
    }
    if (response.consumed) {
        event->accept();
    }
    return response.consumed;
}

bool Agenda::filterKeyEvent(QObject *, QKeyEvent *event)
{
    return d->mView && d->mView->processKeyEvent(event);
}

bool Agenda::filterDragEvent(QObject *object, QDropEvent *event)
{
    const QMimeData *mimeData = event->mimeData();
    if (!Brisco::canDecode(mimeData)) {
        return false;
    }
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (Brisco::mimeDataHasIncidence(mimeData)) {
            event->acceptProposedAction();
        } else {
            event->ignore();
        }
        return true;
    case QEvent::Drop: {
        const QList<QUrl> urls = Brisco::incidenceItemUrls(mimeData);
        const Chronex::Incidence::List incidences =
            urls.isEmpty() ? Brisco::incidences(mimeData) : Chronex::Incidence::List();
        event->setDropAction(Qt::MoveAction);
        event->accept();
        const QPoint cell = contentsToGrid(d->gridPosition(object, event->position()));
        if (!urls.isEmpty()) {
            Q_EMIT droppedUrlsSignal(urls, cell, d->mAllDayMode);
        } else if (!incidences.isEmpty()) {
            Q_EMIT droppedIncidencesSignal(incidences, cell, d->mAllDayMode);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace Orvane
