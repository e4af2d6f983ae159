#include "incidencetreemodel.h"

#include "aurexdebug.h"
#include "entitytreemodel.h"
#include "item.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QSet>

#include <algorithm>

namespace Aurex {

namespace {

struct Node {
    Item::Id id = -1;
    QString uid;
    QString parentUid;
    bool exception = false;
    QPersistentModelIndex source;
    Node *parent = nullptr;
    QList<Node *> children;
    int row = -1;
    // While a batch of new rows is placed: the parent it will get. Kept in
    // the node, not in tables beside it, so placing a row reads the row.
    Node *planned = nullptr;
    bool isNew = false;
};

// The rows of a uid: the series (not an exception), else the first row
// seen, and how many rows carry it (a series and its exceptions share
// one). One table, so registering a row looks its uid up once.
struct UidRows {
    Node *node = nullptr;
    int count = 0;
};

} // namespace

class IncidenceTreeModelPrivate
{
public:
    explicit IncidenceTreeModelPrivate(IncidenceTreeModel *q)
        : q(q)
    {
    }
    ~IncidenceTreeModelPrivate() { clear(); }

    IncidenceTreeModel *const q;
    QStringList mimeTypes;
    QList<Node *> roots;
    QHash<Item::Id, Node *> byId;
    QHash<QString, UidRows> byUid;
    // Top-level rows whose parent uid names no row (yet), by that uid.
    QMultiHash<QString, Node *> waiting;
    QList<QMetaObject::Connection> connections;
    // Building from scratch inside a reset: no row signals.
    bool silent = false;

    void clear()
    {
        qDeleteAll(byId);
        byId.clear();
        byUid.clear();
        waiting.clear();
        roots.clear();
    }

    QList<Node *> &siblings(Node *node) { return node->parent ? node->parent->children : roots; }

    QModelIndex indexOf(const Node *node, int column = 0) const
    {
        return node ? q->createIndex(node->row, column, const_cast<Node *>(node)) : QModelIndex();
    }

    static void renumber(QList<Node *> &list, int from)
    {
        for (int i = std::max(0, from); i < list.size(); ++i)
            list[i]->row = i;
    }

    // The item's own type answers for the row: asking the source for the
    // row's type as well would walk the proxies above the store once more
    // for every row.
    bool accepts(const QModelIndex &source, const Item &item) const
    {
        if (mimeTypes.isEmpty())
            return true;
        const QString type = item.mimeType();
        return mimeTypes.contains(type.isEmpty() ? source.data(EntityTreeModel::MimeTypeRole).toString() : type);
    }

    // A node for a source row that shows an item of the wanted types.
    Node *makeNode(const QModelIndex &source) const
    {
        const Item item = source.data(EntityTreeModel::ItemRole).value<Item>();
        if (!item.isValid() || !accepts(source, item) || byId.contains(item.id()))
            return nullptr;
        auto *node = new Node;
        node->id = item.id();
        node->source = QPersistentModelIndex(source);
        if (const Chronex::Incidence::Ptr incidence = item.payload()) {
            node->uid = incidence->uid();
            node->parentUid = incidence->relatedTo();
            node->exception = incidence->hasRecurrenceId();
        }
        return node;
    }

    void registerUid(Node *node)
    {
        if (node->uid.isEmpty())
            return;
        UidRows &rows = byUid[node->uid];
        ++rows.count;
        if (!rows.node || (rows.node->exception && !node->exception))
            rows.node = node;
    }

    void unregisterUid(Node *node)
    {
        if (node->uid.isEmpty())
            return;
        const auto it = byUid.find(node->uid);
        if (it == byUid.end())
            return;
        const int left = --it->count;
        if (left <= 0) {
            byUid.erase(it);
            return;
        }
        if (it->node != node)
            return;
        it->node = nullptr;
        // Another item with the uid (a series and its exceptions) takes over.
        for (Node *other : std::as_const(byId)) {
            if (other != node && other->uid == node->uid && (!it->node || (it->node->exception && !other->exception)))
                it->node = other;
        }
    }

    void unregisterWaiting(Node *node)
    {
        for (auto it = waiting.find(node->parentUid); it != waiting.end() && it.key() == node->parentUid;) {
            if (it.value() == node)
                it = waiting.erase(it);
            else
                ++it;
        }
    }

    // The parent the node's relation names, or null when it names no row
    // or when taking it would close a loop. parentOf gives the parent each
    // node has (or is about to get).
    template<typename ParentOf> Node *wantedParent(Node *node, ParentOf parentOf) const
    {
        if (node->parentUid.isEmpty() || node->parentUid == node->uid)
            return nullptr;
        Node *candidate = byUid.value(node->parentUid).node;
        if (!candidate || candidate == node)
            return nullptr;
        int depth = 0;
        for (Node *p = candidate; p; p = parentOf(p)) {
            if (p == node || ++depth > byId.size()) {
                qCDebug(aurexLog) << "Parent relation of" << node->uid << "closes a loop; shown at the top level";
                return nullptr;
            }
        }
        return candidate;
    }

    Node *currentParent(Node *node) const { return node->parent; }

    // Moves an existing row under newParent (null: the top level), at the end.
    void move(Node *node, Node *newParent)
    {
        if (node->parent == newParent)
            return;
        QList<Node *> &from = siblings(node);
        QList<Node *> &to = newParent ? newParent->children : roots;
        const int oldRow = node->row;
        const int newRow = int(to.size());
        if (!q->beginMoveRows(indexOf(node->parent), oldRow, oldRow, indexOf(newParent), newRow)) {
            qCWarning(aurexLog) << "Cannot move row of" << node->uid;
            return;
        }
        from.removeAt(oldRow);
        renumber(from, oldRow);
        node->parent = newParent;
        to.append(node);
        node->row = int(to.size()) - 1;
        q->endMoveRows();
        Q_EMIT q->indexChangedParent(indexOf(node));
    }

    // Puts a row where its relation says, waiting for its parent when the
    // parent is not there.
    void place(Node *node)
    {
        unregisterWaiting(node);
        Node *parent = wantedParent(node, [this](Node *n) { return currentParent(n); });
        if (!parent && !node->parentUid.isEmpty())
            waiting.insert(node->parentUid, node);
        move(node, parent);
    }

    // Rows that waited for a parent with this uid.
    void adoptWaiting(const QString &uid)
    {
        if (uid.isEmpty())
            return;
        const QList<Node *> orphans = waiting.values(uid);
        for (Node *orphan : orphans) {
            if (byId.contains(orphan->id))
                place(orphan);
        }
    }

    void insertRows(const QModelIndex &sourceParent, int first, int last)
    {
        const QAbstractItemModel *model = q->sourceModel();
        QList<QModelIndex> sources;
        // Rows of the source at any depth (a source that is a tree, as the
        // entity tree model itself, gives its items under collections).
        QList<QModelIndex> stack;
        for (int r = last; r >= first; --r)
            stack << model->index(r, 0, sourceParent);
        while (!stack.isEmpty()) {
            const QModelIndex source = stack.takeLast();
            if (!source.isValid())
                continue;
            sources << source;
            for (int r = model->rowCount(source) - 1; r >= 0; --r)
                stack << model->index(r, 0, source);
        }
        insertSources(sources);
    }

    void insertSources(const QList<QModelIndex> &sources)
    {
        QList<Node *> added;
        // A batch sizes the tables once instead of rehashing them as they
        // grow.
        if (sources.size() > 1) {
            added.reserve(sources.size());
            byId.reserve(byId.size() + sources.size());
            byUid.reserve(byUid.size() + sources.size());
        }
        for (const QModelIndex &source : sources) {
            if (Node *node = makeNode(source)) {
                added << node;
                byId.insert(node->id, node);
                registerUid(node);
            }
        }
        if (added.isEmpty())
            return;

        // Parents first without telling anyone: the new rows are not
        // reachable until they are inserted.
        for (Node *node : std::as_const(added))
            node->isNew = true;
        const auto plannedParent = [](Node *n) { return n->isNew ? n->planned : n->parent; };
        for (Node *node : std::as_const(added)) {
            Node *parent = wantedParent(node, plannedParent);
            node->planned = parent;
            if (!parent && !node->parentUid.isEmpty())
                waiting.insert(node->parentUid, node);
        }
        // New rows under new rows hang on their parents at once; the others
        // are inserted, grouped by parent, in one step per parent.
        QList<Node *> groupOrder;
        QHash<Node *, QList<Node *>> groups;
        for (Node *node : std::as_const(added)) {
            Node *parent = node->planned;
            if (parent && parent->isNew) {
                node->parent = parent;
                node->row = int(parent->children.size());
                parent->children.append(node);
                continue;
            }
            if (!groups.contains(parent))
                groupOrder << parent;
            groups[parent] << node;
        }
        for (Node *parent : std::as_const(groupOrder)) {
            const QList<Node *> &group = groups[parent];
            QList<Node *> &list = parent ? parent->children : roots;
            const int start = int(list.size());
            if (!silent)
                q->beginInsertRows(indexOf(parent), start, start + int(group.size()) - 1);
            for (Node *node : group) {
                node->parent = parent;
                node->row = int(list.size());
                list.append(node);
            }
            if (!silent)
                q->endInsertRows();
        }
        for (Node *node : std::as_const(added)) {
            node->isNew = false;
            node->planned = nullptr;
        }
        // Rows that were there before and waited for one of the new ones.
        for (Node *node : std::as_const(added))
            adoptWaiting(node->uid);
        if (added.size() > 1 && !silent)
            Q_EMIT q->batchInsertionFinished();
    }

    void collectSubtree(Node *node, QList<Node *> &out) const
    {
        QList<Node *> stack{node};
        while (!stack.isEmpty()) {
            Node *n = stack.takeLast();
            out << n;
            stack << n->children;
        }
    }

    void removeRows(const QModelIndex &sourceParent, int first, int last)
    {
        const QAbstractItemModel *model = q->sourceModel();
        QSet<Node *> gone;
        QList<Node *> goneInOrder;
        QList<QModelIndex> stack;
        for (int r = last; r >= first; --r)
            stack << model->index(r, 0, sourceParent);
        while (!stack.isEmpty()) {
            const QModelIndex source = stack.takeLast();
            if (!source.isValid())
                continue;
            Node *node = byId.value(source.data(EntityTreeModel::ItemIdRole).toLongLong());
            if (node && !gone.contains(node)) {
                gone.insert(node);
                goneInOrder << node;
            }
            for (int r = model->rowCount(source) - 1; r >= 0; --r)
                stack << model->index(r, 0, source);
        }
        if (gone.isEmpty())
            return;
        // Children that stay become top-level rows first.
        for (Node *node : std::as_const(goneInOrder)) {
            const QList<Node *> children = node->children;
            for (Node *child : children) {
                if (!gone.contains(child)) {
                    move(child, nullptr);
                    if (!child->parentUid.isEmpty())
                        waiting.insert(child->parentUid, child);
                }
            }
        }
        // The topmost gone rows, in runs of neighbours under one parent.
        QList<Node *> tops;
        for (Node *node : std::as_const(goneInOrder)) {
            if (!node->parent || !gone.contains(node->parent))
                tops << node;
        }
        std::sort(tops.begin(), tops.end(), [](const Node *a, const Node *b) {
            if (a->parent != b->parent)
                return std::less<const Node *>()(a->parent, b->parent);
            return a->row > b->row;
        });
        int i = 0;
        while (i < tops.size()) {
            Node *parent = tops.at(i)->parent;
            int high = tops.at(i)->row;
            int low = high;
            int j = i + 1;
            while (j < tops.size() && tops.at(j)->parent == parent && tops.at(j)->row == low - 1)
                low = tops.at(j++)->row;
            QList<Node *> &list = parent ? parent->children : roots;
            q->beginRemoveRows(indexOf(parent), low, high);
            QList<Node *> removed;
            for (int r = low; r <= high; ++r)
                collectSubtree(list.at(r), removed);
            list.remove(low, high - low + 1);
            renumber(list, low);
            for (Node *n : std::as_const(removed)) {
                byId.remove(n->id);
                unregisterWaiting(n);
            }
            for (Node *n : std::as_const(removed))
                unregisterUid(n);
            q->endRemoveRows();
            qDeleteAll(removed);
            i = j;
        }
    }

    void changeRows(const QModelIndex &topLeft, const QModelIndex &bottomRight)
    {
        const QAbstractItemModel *model = q->sourceModel();
        const QModelIndex sourceParent = topLeft.parent();
        for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
            const QModelIndex source = model->index(r, 0, sourceParent);
            const Item item = source.data(EntityTreeModel::ItemRole).value<Item>();
            Node *node = byId.value(item.id());
            if (!node) {
                // A row that shows a wanted item only now.
                insertSources({source});
                continue;
            }
            const Chronex::Incidence::Ptr incidence = item.payload();
            const QString uid = incidence ? incidence->uid() : QString();
            const QString parentUid = incidence ? incidence->relatedTo() : QString();
            if (uid != node->uid) {
                unregisterUid(node);
                node->uid = uid;
                registerUid(node);
                // Its children named the old uid: they wait for it now.
                const QList<Node *> children = node->children;
                for (Node *child : children)
                    place(child);
                adoptWaiting(uid);
            }
            if (parentUid != node->parentUid) {
                unregisterWaiting(node);
                node->parentUid = parentUid;
                place(node);
            }
            Q_EMIT q->dataChanged(indexOf(node, 0), indexOf(node, q->columnCount() - 1));
        }
    }

    void rebuild()
    {
        clear();
        const QAbstractItemModel *model = q->sourceModel();
        if (!model || model->rowCount() == 0)
            return;
        // As one batch, without row signals: the caller resets the model.
        silent = true;
        insertRows(QModelIndex(), 0, model->rowCount() - 1);
        silent = false;
    }
};

IncidenceTreeModel::IncidenceTreeModel(const QStringList &mimeTypes, QObject *parent)
    : QAbstractProxyModel(parent)
    , d(new IncidenceTreeModelPrivate(this))
{
    d->mimeTypes = mimeTypes;
}

IncidenceTreeModel::IncidenceTreeModel(QObject *parent)
    : IncidenceTreeModel(QStringList(), parent)
{
}

IncidenceTreeModel::~IncidenceTreeModel() = default;

void IncidenceTreeModel::setSourceModel(QAbstractItemModel *model)
{
    if (model == sourceModel())
        return;
    beginResetModel();
    for (const auto &c : std::as_const(d->connections))
        disconnect(c);
    d->connections.clear();
    QAbstractProxyModel::setSourceModel(model);
    if (model) {
        d->connections
            << connect(model, &QAbstractItemModel::rowsInserted, this,
                       [this](const QModelIndex &parent, int first, int last) { d->insertRows(parent, first, last); })
            << connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                       [this](const QModelIndex &parent, int first, int last) { d->removeRows(parent, first, last); })
            << connect(model, &QAbstractItemModel::dataChanged, this,
                       [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                           if (topLeft.isValid() && bottomRight.isValid())
                               d->changeRows(topLeft, bottomRight);
                       })
            << connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); })
            << connect(model, &QAbstractItemModel::modelReset, this,
                       [this] {
                           d->rebuild();
                           endResetModel();
                       })
            << connect(model, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
        // Moves and new layouts of the source change no parent relation:
        // the rows keep their places here, and the persistent source
        // indexes follow by themselves.
    }
    d->rebuild();
    endResetModel();
}

QModelIndex IncidenceTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= columnCount())
        return {};
    if (parent.isValid() && (parent.model() != this || parent.column() != 0))
        return {};
    const QList<Node *> &list = parent.isValid() ? static_cast<Node *>(parent.internalPointer())->children : d->roots;
    if (row >= list.size())
        return {};
    return createIndex(row, column, list.at(row));
}

QModelIndex IncidenceTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.model() != this)
        return {};
    return d->indexOf(static_cast<Node *>(child.internalPointer())->parent);
}

int IncidenceTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(d->roots.size());
    if (parent.model() != this || parent.column() != 0)
        return 0;
    return int(static_cast<Node *>(parent.internalPointer())->children.size());
}

int IncidenceTreeModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return sourceModel() ? std::max(1, sourceModel()->columnCount()) : 1;
}

bool IncidenceTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant IncidenceTreeModel::data(const QModelIndex &index, int role) const
{
    const QModelIndex source = mapToSource(index);
    return source.isValid() ? source.data(role) : QVariant();
}

QVariant IncidenceTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return sourceModel() ? sourceModel()->headerData(section, orientation, role) : QVariant();
}

Qt::ItemFlags IncidenceTreeModel::flags(const QModelIndex &index) const
{
    const QModelIndex source = mapToSource(index);
    return source.isValid() ? source.flags() : Qt::NoItemFlags;
}

QModelIndex IncidenceTreeModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this)
        return {};
    const Node *node = static_cast<Node *>(proxyIndex.internalPointer());
    const QModelIndex source = node->source;
    return proxyIndex.column() == 0 ? source : source.siblingAtColumn(proxyIndex.column());
}

QModelIndex IncidenceTreeModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel())
        return {};
    const Node *node = d->byId.value(sourceIndex.data(EntityTreeModel::ItemIdRole).toLongLong());
    return node ? d->indexOf(node, sourceIndex.column()) : QModelIndex();
}

} // namespace Aurex
