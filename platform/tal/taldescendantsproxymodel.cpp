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
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    QAbstractProxyModel::setSourceModel(model);
    if (model) {
        m_connections << connect(model, &QAbstractItemModel::rowsInserted, this, &TalDescendantsProxyModel::onRowsInserted)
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
                      << connect(model, &QAbstractItemModel::modelReset, this, [this] {
                             rebuild();
                             endResetModel();
                         })
                      << connect(model, &QAbstractItemModel::columnsAboutToBeInserted, this, [this] { beginResetModel(); })
                      << connect(model, &QAbstractItemModel::columnsInserted, this, [this] {
                             rebuild();
                             endResetModel();
                         })
                      << connect(model, &QAbstractItemModel::columnsAboutToBeMoved, this, [this] { beginResetModel(); })
                      << connect(model, &QAbstractItemModel::columnsMoved, this, [this] {
                             rebuild();
                             endResetModel();
                         })
                      << connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this, [this] { beginResetModel(); })
                      << connect(model, &QAbstractItemModel::columnsRemoved, this, [this] {
                             rebuild();
                             endResetModel();
                         });
    }
    rebuild();
    endResetModel();
}

void TalDescendantsProxyModel::setDisplayAncestorData(bool display)
{
    if (display == m_displayAncestorData)
        return;
    m_displayAncestorData = display;
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), {Qt::DisplayRole});
}

bool TalDescendantsProxyModel::displayAncestorData() const
{
    return m_displayAncestorData;
}

void TalDescendantsProxyModel::setAncestorSeparator(const QString &separator)
{
    m_separator = separator;
}

QString TalDescendantsProxyModel::ancestorSeparator() const
{
    return m_separator;
}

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
        const int children = m->rowCount(idx);
        for (int r = children - 1; r >= 0; --r)
            stack << m->index(r, 0, idx);
    }
    return out;
}

void TalDescendantsProxyModel::rebuild()
{
    m_rows.clear();
    invalidatePositions();
    if (sourceModel())
        m_rows = subtrees(QModelIndex(), 0, sourceModel()->rowCount() - 1);
}

void TalDescendantsProxyModel::invalidatePositions()
{
    m_positions.clear();
    m_positionsValid = false;
}

int TalDescendantsProxyModel::flatRow(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return -1;
    if (!m_positionsValid) {
        m_positions.clear();
        m_positions.reserve(m_rows.size());
        for (int i = 0; i < m_rows.size(); ++i)
            m_positions.insert(m_rows.at(i), i);
        m_positionsValid = true;
    }
    return m_positions.value(QPersistentModelIndex(sourceIndex.siblingAtColumn(0)), -1);
}

QModelIndex TalDescendantsProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0 || column >= columnCount())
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
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TalDescendantsProxyModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return sourceModel()->columnCount();
}

bool TalDescendantsProxyModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_rows.isEmpty();
}

QVariant TalDescendantsProxyModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    const QModelIndex source = mapToSource(index);
    if (!source.isValid())
        return {};
    if (m_displayAncestorData && role == Qt::DisplayRole && index.column() == 0) {
        QStringList path{source.data(role).toString()};
        for (QModelIndex p = source.parent(); p.isValid(); p = p.parent())
            path.prepend(p.data(role).toString());
        return path.join(m_separator);
    }
    return source.data(role);
}

QVariant TalDescendantsProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel() || orientation == Qt::Vertical)
        return {};
    return sourceModel()->headerData(section, orientation, role);
}

QModelIndex TalDescendantsProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this || proxyIndex.row() >= m_rows.size())
        return {};
    const QModelIndex first = m_rows.at(proxyIndex.row());
    return proxyIndex.column() == 0 ? first : first.siblingAtColumn(proxyIndex.column());
}

QModelIndex TalDescendantsProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel())
        return {};
    const int row = flatRow(sourceIndex);
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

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
        position = flatRow(before) + 1;
    } else if (parent.isValid()) {
        position = flatRow(parent) + 1;
    }
    if (position <= 0 && (first > 0 || parent.isValid()))
        return; // under a row this model does not know: nothing to show
    beginInsertRows(QModelIndex(), position, position + int(added.size()) - 1);
    for (int i = 0; i < added.size(); ++i)
        m_rows.insert(position + i, added.at(i));
    invalidatePositions();
    endInsertRows();
}

void TalDescendantsProxyModel::onRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    const QList<QPersistentModelIndex> gone = subtrees(parent, first, last);
    if (gone.isEmpty())
        return;
    const int start = flatRow(gone.first());
    if (start < 0)
        return;
    m_removing = true;
    beginRemoveRows(QModelIndex(), start, start + int(gone.size()) - 1);
    m_rows.remove(start, gone.size());
    invalidatePositions();
}

void TalDescendantsProxyModel::onRowsRemoved()
{
    if (!m_removing)
        return;
    m_removing = false;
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

void TalDescendantsProxyModel::onLayoutAboutToBeChanged()
{
    Q_EMIT layoutAboutToBeChanged();
    m_layoutProxyIndexes = persistentIndexList();
    m_layoutSourceIndexes.clear();
    for (const QModelIndex &proxy : std::as_const(m_layoutProxyIndexes))
        m_layoutSourceIndexes << QPersistentModelIndex(mapToSource(proxy));
}

void TalDescendantsProxyModel::onLayoutChanged()
{
    rebuild();
    QModelIndexList updated;
    for (const QPersistentModelIndex &source : std::as_const(m_layoutSourceIndexes))
        updated << mapFromSource(source);
    changePersistentIndexList(m_layoutProxyIndexes, updated);
    m_layoutProxyIndexes.clear();
    m_layoutSourceIndexes.clear();
    Q_EMIT layoutChanged();
}
