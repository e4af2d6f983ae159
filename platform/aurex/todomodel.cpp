#include "todomodel.h"

#include "aurexdebug.h"
#include "incidencechanger.h"

#include "icalformat.h"
#include "talclock.h"

#include <QIcon>
#include <QLocale>
#include <QMimeData>

namespace Aurex {

namespace {

const QString kCalendarMimeType = QStringLiteral("text/calendar");

QString dateTimeText(const QDateTime &dt, bool allDay)
{
    if (!dt.isValid())
        return {};
    const QLocale locale;
    // Date and time each in the short form: some locales' short date-time
    // form carries seconds, which a to-do never has.
    const QString date = locale.toString(dt.date(), QLocale::ShortFormat);
    if (allDay)
        return date;
    return date + QLatin1Char(' ') + locale.toString(dt.time(), QLocale::ShortFormat);
}

// A date from an editor, on the to-do's own time of day unless all-day; an
// invalid value removes the date.
QDateTime editedDateTime(const QVariant &value, const QDateTime &current, bool allDay)
{
    QDateTime result;
    // A full date-time is taken as it is, its time included; only a plain date gets its time from
    // the current value.
    if (value.metaType().id() == QMetaType::QDateTime) {
        result = value.toDateTime();
    } else {
        const QDate date = value.toDate();
        if (!date.isValid())
            return {};
        if (allDay || !current.isValid()) {
            // The start of the day is not always 00:00, as a clock change can skip midnight.
            result = date.startOfDay();
        } else {
            // With a current value of 3 May 14:30 and an edited date of 5 May, the result is 5 May
            // 14:30.
            result = current;
            result.setDate(date);
        }
    }
    return result;
}

} // namespace

TodoModel::TodoModel(QObject *parent)
    : QIdentityProxyModel(parent)
{
}

TodoModel::~TodoModel() = default;

void TodoModel::setIncidenceChanger(IncidenceChanger *changer)
{
    mChanger = changer;
}

IncidenceChanger *TodoModel::incidenceChanger() const
{
    return mChanger;
}

void TodoModel::setSourceModel(QAbstractItemModel *model)
{
    if (model == sourceModel())
        return;
    // Without this the former source would go on reporting its changes through this model.
    disconnect(mDataChangedConnection);
    QIdentityProxyModel::setSourceModel(model);
    // Added to the base class's own handling, which covers only the source's single column.
    if (model)
        mDataChangedConnection = connect(model, &QAbstractItemModel::dataChanged, this, &TodoModel::forwardDataChanged);
}

// The source has one column: every column of a row maps to the source's
// column 0, and the row's source internal pointer is kept in each index.
QModelIndex TodoModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!sourceModel() || row < 0 || column < 0 || column >= ColumnCount)
        return {};
    // Only cells in column 0 have children, the usual rule for tree models; rowCount(),
    // columnCount() and hasChildren() keep to it too.
    if (parent.isValid() && parent.column() != 0)
        return {};
    const QModelIndex source = sourceModel()->index(row, 0, mapToSource(parent));
    if (!source.isValid())
        return {};
    // Storing the source's own pointer lets mapToSource() rebuild the source index without a
    // search.
    return createIndex(row, column, source.internalPointer());
}

QModelIndex TodoModel::parent(const QModelIndex &child) const
{
    const QModelIndex source = mapToSource(child);
    if (!source.isValid())
        return {};
    // The source answers for the tree's shape. A top-level row has no source parent, which maps to
    // an invalid index here as well; any other parent comes back in column 0.
    return mapFromSource(source.parent());
}

QModelIndex TodoModel::sibling(int row, int column, const QModelIndex &idx) const
{
    if (!idx.isValid())
        return {};
    // Cells of one row share the same pointer, so moving along a row needs no call to the source.
    if (row == idx.row())
        return column >= 0 && column < ColumnCount ? createIndex(row, column, idx.internalPointer()) : QModelIndex();
    return index(row, column, parent(idx));
}

int TodoModel::rowCount(const QModelIndex &parent) const
{
    if (!sourceModel() || (parent.isValid() && parent.column() != 0))
        return 0;
    return sourceModel()->rowCount(mapToSource(parent));
}

int TodoModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return ColumnCount;
}

bool TodoModel::hasChildren(const QModelIndex &parent) const
{
    if (!sourceModel() || (parent.isValid() && parent.column() != 0))
        return false;
    return sourceModel()->hasChildren(mapToSource(parent));
}

QModelIndex TodoModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!sourceModel() || !proxyIndex.isValid() || proxyIndex.model() != this)
        return {};
    // The column is dropped, so each cell of a row leads to the same source item. The pointer must
    // be one the source made, which holds for indexes from index() and mapFromSource().
    return createSourceIndex(proxyIndex.row(), 0, proxyIndex.internalPointer());
}

QModelIndex TodoModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    // The answer is the column 0 cell; callers that need another column take its sibling.
    if (!sourceModel() || !sourceIndex.isValid() || sourceIndex.model() != sourceModel() || sourceIndex.column() != 0)
        return {};
    return createIndex(sourceIndex.row(), 0, sourceIndex.internalPointer());
}

void TodoModel::forwardDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // The base class reports column 0; every other column shows the same
    // to-do.
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    const QModelIndex first = mapFromSource(topLeft.siblingAtColumn(0));
    const QModelIndex last = mapFromSource(bottomRight.siblingAtColumn(0));
    if (!first.isValid() || !last.isValid())
        return;
    // Starts at column 1, because column 0 has its own report and would otherwise be announced
    // twice.
    Q_EMIT dataChanged(first.siblingAtColumn(1), last.siblingAtColumn(ColumnCount - 1), roles);
}

Item TodoModel::itemAt(const QModelIndex &index) const
{
    const QModelIndex source = mapToSource(index);
    // Gives an invalid item when the index does not map or the source has no item there, so
    // callers need only test the item or its payload.
    return source.isValid() ? source.data(StorageItemRole).value<Item>() : Item();
}

Chronex::Todo::Ptr TodoModel::todoAt(const QModelIndex &index) const
{
    return itemAt(index).payload<Chronex::Todo::Ptr>();
}

QVariant TodoModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    // Passed on before the to-do is looked at, so it also works for rows that hold something else.
    if (role == StorageItemRole) {
        const QModelIndex source = mapToSource(index);
        return source.isValid() ? source.data(role) : QVariant();
    }
    const Item item = itemAt(index);
    const Chronex::Todo::Ptr todo = item.payload<Chronex::Todo::Ptr>();
    switch (role) {
    case TodoItemRole:
        return todo ? QVariant::fromValue(item) : QVariant();
    case TodoPointerRole:
        // For a row without a to-do this is still a valid variant holding a null pointer, so
        // callers must test the pointer and not the variant.
        return QVariant::fromValue(todo);
    case RichTextFlagRole:
        if (!todo)
            return false;
        if (index.column() == SummaryColumn)
            return todo->summaryIsRich();
        if (index.column() == DescriptionColumn)
            return todo->descriptionIsRich();
        return false;
    default:
        break;
    }
    // A row without a to-do shows the source's own text in the summary column and nothing
    // elsewhere.
    if (!todo)
        return role == Qt::DisplayRole && index.column() == SummaryColumn ? mapToSource(index).data(role) : QVariant();

    if (role == Qt::CheckStateRole)
        return index.column() == SummaryColumn ? QVariant(todo->isCompleted() ? Qt::Checked : Qt::Unchecked)
                                               : QVariant();
    if (role == Qt::DecorationRole && index.column() == SummaryColumn)
        return QIcon::fromTheme(todo->iconName());
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};

    const bool edit = role == Qt::EditRole;
    switch (index.column()) {
    case SummaryColumn:
        return todo->summary();
    case RecurColumn:
        return todo->recurs() ? tr("Yes") : tr("No");
    case PriorityColumn:
        if (edit)
            return todo->priority();
        // Priority 0 means none and is shown as an empty cell, while an editor still receives the
        // number 0.
        return todo->priority() == 0 ? QString() : QString::number(todo->priority());
    case PercentColumn:
        return todo->percentComplete();
    case StartDateColumn:
        // The editor gets the date alone. When it comes back through setData(), editedDateTime()
        // restores the time of day.
        if (edit)
            return todo->hasStartDate() ? QVariant(todo->dtStart().date()) : QVariant();
        return todo->hasStartDate() ? dateTimeText(todo->dtStart(), todo->allDay()) : QString();
    case DueDateColumn:
        if (edit)
            return todo->hasDueDate() ? QVariant(todo->dtDue().date()) : QVariant();
        return todo->hasDueDate() ? dateTimeText(todo->dtDue(), todo->allDay()) : QString();
    case CategoriesColumn:
        if (edit)
            return todo->categories();
        return todo->categories().join(QStringLiteral(", "));
    case DescriptionColumn:
        return todo->description();
    case CalendarColumn: {
        const Collection collection = EntityTreeModel::updatedCollection(this, item.storageCollectionId());
        // A calendar the model does not know leaves the cell empty.
        return collection.isValid() ? collection.displayName() : QString();
    }
    case CompletedDateColumn:
        if (edit)
            return todo->hasCompletedDate() ? QVariant(todo->completed()) : QVariant();
        // Completion is a moment, so its time is shown even for an all-day to-do.
        return todo->hasCompletedDate() ? dateTimeText(todo->completed(), false) : QString();
    default:
        return {};
    }
}

bool TodoModel::mayChange(const Item &item) const
{
    if (!item.isValid())
        return false;
    // The collection found through the model comes first; the one carried by the item is used only
    // when that lookup gives nothing. If neither is valid, the change is refused.
    Collection collection = EntityTreeModel::updatedCollection(this, item.storageCollectionId());
    if (!collection.isValid())
        collection = item.parentCollection();
    return collection.isValid() && (collection.rights() & Collection::CanChangeItem);
}

bool TodoModel::writeTodo(const Item &item, const Chronex::Todo::Ptr &changed, const Chronex::Todo::Ptr &original)
{
    if (!mChanger) {
        qCWarning(aurexLog) << "To-do not changed: the to-do model has no incidence changer";
        return false;
    }
    // An edit that changes nothing counts as a success without reaching the changer, for example
    // when an editor is closed with the same text.
    if (changed->equals(*original))
        return true;
    Item modified = item;
    // The item is a copy, so setting the payload here leaves the caller's item with the old one.
    modified.setPayload(changed);
    // The original goes along as the state before the change; a negative return means the change
    // was refused.
    return mChanger->modifyIncidence(modified, original) >= 0;
}

bool TodoModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.model() != this)
        return false;
    if (role != Qt::EditRole && !(role == Qt::CheckStateRole && index.column() == SummaryColumn))
        return false;
    const Item item = itemAt(index);
    const Chronex::Todo::Ptr todo = item.payload<Chronex::Todo::Ptr>();
    // Tests the flag that fits the role, so a direct call is bound by the same rights and columns
    // as a view that asks flags() first.
    if (!todo || !(flags(index) & (role == Qt::EditRole ? Qt::ItemIsEditable : Qt::ItemIsUserCheckable)))
        return false;

    // The payload is shared with the item it came from, so editing it in place would alter the
    // data before the changer has agreed. One clone keeps the old state, the other takes the edit.
    const Chronex::Todo::Ptr original = todo->clone().staticCast<Chronex::Todo>();
    const Chronex::Todo::Ptr changed = todo->clone().staticCast<Chronex::Todo>();
    if (role == Qt::CheckStateRole) {
        // Any other state, partly checked included, reopens the to-do.
        const bool done = value.toInt() == Qt::Checked;
        if (done)
            changed->setCompleted(TalClock::now());
        else
            changed->setCompleted(false);
        return writeTodo(item, changed, original);
    }

    switch (index.column()) {
    case SummaryColumn: {
        const QString summary = value.toString();
        // A summary of spaces alone is refused, but spaces around real text are stored as entered.
        if (summary.trimmed().isEmpty())
            return false;
        // The editor delivers only text, so the rich-text mark is carried over from the current
        // to-do; the description is treated the same way.
        changed->setSummary(summary, todo->summaryIsRich());
        break;
    }
    case PriorityColumn: {
        bool ok = false;
        const int priority = value.toInt(&ok);
        // A text that is no number is refused like a number out of range; 0 is allowed and removes
        // the priority.
        if (!ok || priority < 0 || priority > 9)
            return false;
        changed->setPriority(priority);
        break;
    }
    case PercentColumn: {
        bool ok = false;
        const int percent = value.toInt(&ok);
        if (!ok || percent < 0 || percent > 100)
            return false;
        // Reaching 100 completes the to-do with the current time, just as ticking its check box
        // does.
        if (percent == 100) {
            changed->setCompleted(TalClock::now());
        } else {
            // Entering 40 on a completed to-do first reopens it. The percentage is set last, so
            // the entered value is the one that stays.
            if (changed->isCompleted())
                changed->setCompleted(false);
            changed->setPercentComplete(percent);
        }
        break;
    }
    case StartDateColumn:
        // A to-do without a start borrows the time of day from its due date: due at 17:00, a newly
        // entered start date also gets 17:00. The due date below borrows from the start in the
        // same way.
        changed->setDtStart(
            editedDateTime(value, todo->hasStartDate() ? todo->dtStart() : todo->dtDue(), todo->allDay()));
        break;
    case DueDateColumn:
        changed->setDtDue(editedDateTime(value, todo->hasDueDate() ? todo->dtDue() : todo->dtStart(), todo->allDay()));
        break;
    case CategoriesColumn:
        changed->setCategories(value.toStringList());
        break;
    case DescriptionColumn:
        changed->setDescription(value.toString(), todo->descriptionIsRich());
        break;
    // The recurrence, calendar and completion columns are shown only; flags() does not offer them
    // for editing either.
    default:
        return false;
    }
    return writeTodo(item, changed, original);
}

QVariant TodoModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (section) {
    case SummaryColumn:
        return tr("Summary");
    case RecurColumn:
        return tr("Recurs");
    case PriorityColumn:
        // The narrow column gets a short title, and its tooltip the full word.
        return role == Qt::DisplayRole ? tr("Prio") : tr("Priority");
    case PercentColumn:
        return tr("Complete");
    case StartDateColumn:
        return tr("Start Date");
    case DueDateColumn:
        return tr("Due Date");
    case CategoriesColumn:
        return tr("Tags");
    case DescriptionColumn:
        return tr("Description");
    case CalendarColumn:
        return tr("Calendar");
    case CompletedDateColumn:
        return tr("Completed");
    default:
        return {};
    }
}

Qt::ItemFlags TodoModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the empty area of a view; a drop there puts a to-do at the top
    // level.
    if (!index.isValid() || index.model() != this)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Item item = itemAt(index);
    if (!item.hasPayload<Chronex::Todo::Ptr>())
        return result;
    // Set before the rights are checked, so to-dos of a read-only calendar can still be dragged
    // out. Being dropped on or edited needs the right to change the item.
    result |= Qt::ItemIsDragEnabled;
    if (!mayChange(item))
        return result;
    result |= Qt::ItemIsDropEnabled;
    switch (index.column()) {
    case SummaryColumn:
        result |= Qt::ItemIsEditable | Qt::ItemIsUserCheckable;
        break;
    case PriorityColumn:
    case PercentColumn:
    case StartDateColumn:
    case DueDateColumn:
    case CategoriesColumn:
    case DescriptionColumn:
        result |= Qt::ItemIsEditable;
        break;
    default:
        break;
    }
    return result;
}

QStringList TodoModel::mimeTypes() const
{
    return {kCalendarMimeType};
}

QMimeData *TodoModel::mimeData(const QModelIndexList &indexes) const
{
    Chronex::Incidence::List todos;
    QList<Item::Id> seen;
    for (const QModelIndex &index : indexes) {
        const Item item = itemAt(index);
        const Chronex::Todo::Ptr todo = item.payload<Chronex::Todo::Ptr>();
        // A selected row arrives as one index per column, so the item's id keeps each to-do from
        // being written more than once.
        if (!todo || seen.contains(item.id()))
            continue;
        seen << item.id();
        todos << todo;
    }
    // Without a to-do there is nothing to drag. Otherwise the caller takes ownership of the
    // returned object.
    if (todos.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    Chronex::ICalFormat format;
    data->setData(kCalendarMimeType, format.toString(todos).toUtf8());
    // Targets that take only plain text get the first to-do's summary.
    data->setText(todos.first()->summary());
    return data;
}

bool TodoModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                const QModelIndex &parent) const
{
    Q_UNUSED(row)
    Q_UNUSED(column)
    if (!data || !data->hasFormat(kCalendarMimeType) || (action != Qt::MoveAction && action != Qt::CopyAction))
        return false;
    // Row and column play no part, since a drop sets the parent and not a place among its
    // children. Under a parent, the parent item itself must be changeable.
    return !parent.isValid() || mayChange(itemAt(parent));
}

bool TodoModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                             const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    if (!mChanger) {
        qCWarning(aurexLog) << "Drop ignored: the to-do model has no incidence changer";
        return false;
    }
    // Dropped text comes from anywhere: parse it defensively, keep only
    // to-dos and never the storage marks of another store.
    Chronex::ICalFormat format;
    const Chronex::Incidence::List dropped =
        format.fromStringToIncidences(QString::fromUtf8(data->data(kCalendarMimeType)));
    if (dropped.isEmpty()) {
        qCWarning(aurexLog) << "Drop ignored: no calendar data could be read" << format.errorString();
        return false;
    }

    const Item targetItem = parent.isValid() ? itemAt(parent) : Item();
    const Chronex::Todo::Ptr target = targetItem.payload<Chronex::Todo::Ptr>();
    // A row that holds no to-do cannot become a parent.
    if (parent.isValid() && !target)
        return false;

    // The known to-dos by uid, and each row's ancestors, to refuse a drop
    // on itself or on its own sub-to-dos.
    QList<QModelIndex> known;
    QList<Chronex::Todo::Ptr> todos;
    for (const Chronex::Incidence::Ptr &incidence : dropped) {
        const Chronex::Todo::Ptr todo = incidence.dynamicCast<Chronex::Todo>();
        if (!todo)
            continue;
        todo->removeVolatileProperties();
        QModelIndex existing;
        // Walk the rows for the uid: drops are rare and one walk is linear.
        QList<QModelIndex> stack;
        // Pushed in reverse, so taking from the end visits the rows from top to bottom, each
        // followed by its sub-to-dos.
        for (int r = rowCount() - 1; r >= 0; --r)
            stack << index(r, 0);
        while (!stack.isEmpty() && !existing.isValid()) {
            const QModelIndex idx = stack.takeLast();
            const Chronex::Todo::Ptr t = todoAt(idx);
            // A changed occurrence of a recurring to-do carries the same uid, so the recurrence id
            // is checked to find the main to-do.
            if (t && t->uid() == todo->uid() && !t->hasRecurrenceId()) {
                existing = idx;
                break;
            }
            for (int r = rowCount(idx) - 1; r >= 0; --r)
                stack << index(r, 0, idx);
        }
        if (existing.isValid() && parent.isValid()) {
            // Climbs from the target to the top level. With A above B above C, dropping A on C
            // compares C, B and then A, finds the dragged row and refuses. Column 0 is needed
            // because the rows found above are in that column. Nothing has been written yet at
            // this point, so one bad to-do rejects the whole drop cleanly.
            for (QModelIndex p = parent.siblingAtColumn(0); p.isValid(); p = p.parent()) {
                if (p == existing) {
                    Q_EMIT dropOnSelfRejected();
                    return false;
                }
            }
        }
        // Both lists grow together, so the same position in each belongs to one to-do; an invalid
        // index marks one that is new to this model.
        known << existing;
        todos << todo;
    }
    if (todos.isEmpty())
        return false;

    // An empty uid for a drop at the top level removes the parent relation.
    const QString parentUid = target ? target->uid() : QString();
    bool ok = true;
    const bool atomic = todos.size() > 1;
    // Groups several changes into one operation of the changer; each start needs the matching end
    // after the loop, which is why the loop never returns early.
    if (atomic)
        mChanger->startAtomicOperation(tr("Move to-dos"));
    for (int i = 0; i < todos.size(); ++i) {
        if (known.at(i).isValid()) {
            const Item item = itemAt(known.at(i));
            const Chronex::Todo::Ptr current = item.payload<Chronex::Todo::Ptr>();
            if (!mayChange(item)) {
                // One refused to-do does not stop the others, but the drop as a whole then reports
                // failure.
                ok = false;
                continue;
            }
            // Only the relation is taken from the drop: the clone comes from the to-do in the
            // model, so other differences in the dropped text are ignored.
            const Chronex::Todo::Ptr changed = current->clone().staticCast<Chronex::Todo>();
            changed->setRelatedTo(parentUid);
            // The write stands before the test of ok, so it still runs after an earlier failure.
            ok = writeTodo(item, changed, current) && ok;
        } else {
            // A to-do from elsewhere becomes a new one under the target.
            const Chronex::Todo::Ptr todo = todos.at(i);
            todo->setRelatedTo(parentUid);
            Collection collection;
            // Under a target the new to-do goes to the target's calendar. At the top level a
            // default collection is passed to the changer.
            if (targetItem.isValid())
                collection = EntityTreeModel::updatedCollection(this, targetItem.storageCollectionId());
            ok = mChanger->createIncidence(todo, collection) >= 0 && ok;
        }
    }
    if (atomic)
        mChanger->endAtomicOperation();
    return ok;
}

Qt::DropActions TodoModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions TodoModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

} // namespace Aurex
