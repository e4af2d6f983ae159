/*
 * Presents a source tree as a flat list by keeping one persistent column-0 index per source row in
 * mRows, in depth-first order. The position in mRows is the proxy row, so mapToSource() is a list
 * lookup, while mapFromSource() goes through a hash that flatRow() fills on demand. Row insertions
 * and removals are patched into mRows as one block. Moves and layout changes rebuild it between
 * layout signals, and resets and column changes rebuild it inside a model reset. Whatever changes
 * mRows must also call invalidatePositions().
 */
#include "taldescendantsproxymodel.h"

TalDescendantsProxyModel::TalDescendantsProxyModel(QObject *parent)
    : QAbstractProxyModel(parent)
{
}

TalDescendantsProxyModel::~TalDescendantsProxyModel() = default;

void TalDescendantsProxyModel::setSourceModel(QAbstractItemModel *model)
{
    if (model == sourceModel())
        return;
    beginResetModel();
    // The old source would otherwise go on driving this model's slots after the switch.
    for (const auto &c : std::as_const(mConnections))
        disconnect(c);
    mConnections.clear();
    QAbstractProxyModel::setSourceModel(model);
    if (model) {
        mConnections
            << connect(model, &QAbstractItemModel::rowsInserted, this, &TalDescendantsProxyModel::onRowsInserted)
            << connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                       &TalDescendantsProxyModel::onRowsAboutToBeRemoved)
            << connect(model, &QAbstractItemModel::rowsRemoved, this, &TalDescendantsProxyModel::onRowsRemoved)
            // A move reorders whole subtrees: simplest told as a new layout.
            << connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this,
                       &TalDescendantsProxyModel::onLayoutAboutToBeChanged)
            << connect(model, &QAbstractItemModel::rowsMoved, this, &TalDescendantsProxyModel::onLayoutChanged)
            << connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this,
                       &TalDescendantsProxyModel::onLayoutAboutToBeChanged)
            << connect(model, &QAbstractItemModel::layoutChanged, this, &TalDescendantsProxyModel::onLayoutChanged)
            << connect(model, &QAbstractItemModel::dataChanged, this, &TalDescendantsProxyModel::onDataChanged)
            << connect(model, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged)
            << connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); })
            << connect(model, &QAbstractItemModel::modelReset, this,
                       [this] {
                           // The source's old indexes are dead after its reset, so the list is
                           // collected anew before views are told to read again.
                           rebuild();
                           endResetModel();
                       })
            << connect(model, &QAbstractItemModel::columnsAboutToBeInserted, this, [this] { beginResetModel(); })
            << connect(model, &QAbstractItemModel::columnsInserted, this,
                       [this] {
                           rebuild();
                           endResetModel();
                       })
            << connect(model, &QAbstractItemModel::columnsAboutToBeMoved, this, [this] { beginResetModel(); })
            << connect(model, &QAbstractItemModel::columnsMoved, this,
                       [this] {
                           rebuild();
                           endResetModel();
                       })
            << connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this, [this] { beginResetModel(); })
            << connect(model, &QAbstractItemModel::columnsRemoved, this, [this] {
                   rebuild();
                   endResetModel();
               });
    }
    // Also runs for a null model, where it just leaves the list empty.
    rebuild();
    endResetModel();
}

void TalDescendantsProxyModel::setDisplayAncestorData(bool display)
{
    if (display == mDisplayAncestorData)
        return;
    mDisplayAncestorData = display;
    // Only column 0 shows the path, so the other columns need no repaint.
    if (!mRows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(mRows.size()) - 1, 0), {Qt::DisplayRole});
}

bool TalDescendantsProxyModel::displayAncestorData() const
{
    return mDisplayAncestorData;
}

void TalDescendantsProxyModel::setAncestorSeparator(const QString &separator)
{
    mSeparator = separator;
}

QString TalDescendantsProxyModel::ancestorSeparator() const
{
    return mSeparator;
}

// Pushes siblings last to first so that they come off the stack first to last. For A with children
// a1 and a2, followed by B, the stack starts as B, A; taking A pushes a2, a1, and the result is A,
// a1, a2, B. An empty range, such as 0 to -1, gives an empty list.
QList<QPersistentModelIndex> TalDescendantsProxyModel::subtrees(const QModelIndex &parent, int first, int last) const
{
    QList<QPersistentModelIndex> out;
    const QAbstractItemModel *m = sourceModel();
    if (!m)
        return out;
    // Depth first with an explicit stack, so a deep tree cannot exhaust the
    // call stack.
    QList<QModelIndex> stack;
    for (int r = last; r >= first; --r)
        stack << m->index(r, 0, parent);
    while (!stack.isEmpty()) {
        const QModelIndex idx = stack.takeLast();
        if (!idx.isValid())
            continue;
        out << QPersistentModelIndex(idx);
        // Children are looked for under column 0 only.
        const int children = m->rowCount(idx);
        for (int r = children - 1; r >= 0; --r)
            stack << m->index(r, 0, idx);
    }
    return out;
}

void TalDescendantsProxyModel::rebuild()
{
    mRows.clear();
    invalidatePositions();
    if (sourceModel())
        mRows = subtrees(QModelIndex(), 0, sourceModel()->rowCount() - 1);
}

void TalDescendantsProxyModel::invalidatePositions()
{
    mPositions.clear();
    mPositionsValid = false;
}

// The hash is filled at the first lookup after a change, so a run of changes without lookups costs
// no refill. Asking for a cell in any column finds its row, because the key is always the column-0
// sibling.
int TalDescendantsProxyModel::flatRow(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return -1;
    if (!mPositionsValid) {
        mPositions.clear();
        mPositions.reserve(mRows.size());
        for (int i = 0; i < mRows.size(); ++i)
            mPositions.insert(mRows.at(i), i);
        mPositionsValid = true;
    }
    return mPositions.value(QPersistentModelIndex(sourceIndex.siblingAtColumn(0)), -1);
}

QModelIndex TalDescendantsProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    // A valid parent gives no index: the flat rows have no children.
    if (parent.isValid() || row < 0 || row >= mRows.size() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex TalDescendantsProxyModel::parent(const QModelIndex &child) const
{
    Q_UNUSED(child)
    return {};
}

QModelIndex TalDescendantsProxyModel::sibling(int row, int column, const QModelIndex &idx) const
{
    return idx.isValid() ? index(row, column) : QModelIndex();
}

int TalDescendantsProxyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(mRows.size());
}

int TalDescendantsProxyModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return sourceModel()->columnCount();
}

// The base class would ask the source, where a row can have children, and views would then offer
// to expand flat rows.
bool TalDescendantsProxyModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && !mRows.isEmpty();
}

QVariant TalDescendantsProxyModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    const QModelIndex source = mapToSource(index);
    if (!source.isValid())
        return {};
    // Climbs from the row to the top and puts each ancestor in front: C, then B C, then A B C,
    // joined as "A / B / C" with the default separator. Other roles and columns pass through
    // unchanged.
    if (mDisplayAncestorData && role == Qt::DisplayRole && index.column() == 0) {
        QStringList path{source.data(role).toString()};
        for (QModelIndex p = source.parent(); p.isValid(); p = p.parent())
            path.prepend(p.data(role).toString());
        return path.join(mSeparator);
    }
    return source.data(role);
}

QVariant TalDescendantsProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Source row numbers count within one parent and do not match flat rows, so vertical headers
    // stay empty.
    if (!sourceModel() || orientation == Qt::Vertical)
        return {};
    return sourceModel()->headerData(section, orientation, role);
}

QModelIndex TalDescendantsProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    // The row is checked against mRows because an index taken before rows were removed may point
    // past the end.
    if (!proxyIndex.isValid() || proxyIndex.model() != this || proxyIndex.row() >= mRows.size())
        return {};
    const QModelIndex first = mRows.at(proxyIndex.row());
    return proxyIndex.column() == 0 ? first : first.siblingAtColumn(proxyIndex.column());
}

// Returns an invalid index for a row that mRows does not hold.
QModelIndex TalDescendantsProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel())
        return {};
    const int row = flatRow(sourceIndex);
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

// Runs when the source already has the new rows but mRows does not, so the place is worked out
// from a neighbour that was there before. With A (a1, a2) and B, a row inserted at top level
// between them has A as its previous sibling; A's last descendant a2 is flat row 2, so the new
// block starts at 3.
void TalDescendantsProxyModel::onRowsInserted(const QModelIndex &parent, int first, int last)
{
    const QList<QPersistentModelIndex> added = subtrees(parent, first, last);
    if (added.isEmpty())
        return;
    // After the parent's subtree up to the row before first.
    int position = 0;
    const QAbstractItemModel *m = sourceModel();
    if (first > 0) {
        QModelIndex before = m->index(first - 1, 0, parent);
        // The last descendant of the previous sibling.
        while (m->rowCount(before) > 0)
            before = m->index(m->rowCount(before) - 1, 0, before);
        // An unknown row gives -1 and so position 0, which the check below tells apart from a real
        // insertion at the very top.
        position = flatRow(before) + 1;
    } else if (parent.isValid()) {
        position = flatRow(parent) + 1;
    }
    if (position <= 0 && (first > 0 || parent.isValid()))
        return; // under a row this model does not know: nothing to show
    beginInsertRows(QModelIndex(), position, position + int(added.size()) - 1);
    for (int i = 0; i < added.size(); ++i)
        mRows.insert(position + i, added.at(i));
    // Must come before endInsertRows(), whose listeners may map indexes at once and would get the
    // old positions.
    invalidatePositions();
    endInsertRows();
}

// Works before the removal, while the source can still list the doomed subtrees. Sibling subtrees
// lie side by side in depth-first order, so the first flat row and the count describe them all.
void TalDescendantsProxyModel::onRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    const QList<QPersistentModelIndex> gone = subtrees(parent, first, last);
    if (gone.isEmpty())
        return;
    const int start = flatRow(gone.first());
    if (start < 0)
        return;
    // Records that beginRemoveRows() was called, so that onRowsRemoved() calls endRemoveRows()
    // only as its partner.
    mRemoving = true;
    beginRemoveRows(QModelIndex(), start, start + int(gone.size()) - 1);
    mRows.remove(start, gone.size());
    invalidatePositions();
}

void TalDescendantsProxyModel::onRowsRemoved()
{
    if (!mRemoving)
        return;
    mRemoving = false;
    endRemoveRows();
}

void TalDescendantsProxyModel::onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                             const QList<int> &roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    const QModelIndex parent = topLeft.parent();
    // Rows of one source parent are not next to each other once their
    // children sit between them: one report per row.
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
        const int row = flatRow(sourceModel()->index(r, 0, parent));
        if (row >= 0)
            Q_EMIT dataChanged(index(row, topLeft.column()), index(row, bottomRight.column()), roles);
    }
}

// Notes the source index behind each persistent proxy index while mRows still has the old order.
// The source indexes follow their rows through the change, and onLayoutChanged() turns them back
// into proxy indexes.
void TalDescendantsProxyModel::onLayoutAboutToBeChanged()
{
    Q_EMIT layoutAboutToBeChanged();
    mLayoutProxyIndexes = persistentIndexList();
    mLayoutSourceIndexes.clear();
    for (const QModelIndex &proxy : std::as_const(mLayoutProxyIndexes))
        mLayoutSourceIndexes << QPersistentModelIndex(mapToSource(proxy));
}

void TalDescendantsProxyModel::onLayoutChanged()
{
    // The new order must be in place before mapFromSource() is asked for the new rows.
    rebuild();
    QModelIndexList updated;
    for (const QPersistentModelIndex &source : std::as_const(mLayoutSourceIndexes))
        updated << mapFromSource(source);
    // Both lists pair up by position, so an index that no longer maps gets an invalid entry
    // instead of being left out.
    changePersistentIndexList(mLayoutProxyIndexes, updated);
    mLayoutProxyIndexes.clear();
    mLayoutSourceIndexes.clear();
    Q_EMIT layoutChanged();
}
