#include "etmviewstatesaver.h"

#include "aurexdebug.h"
#include "entitytreemodel.h"

#include "talconfiggroup.h"

#include <QAbstractItemView>
#include <QHash>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSet>
#include <QTreeView>

namespace Aurex {

namespace {

const QString kSelectionKey = QStringLiteral("Selection");
const QString kExpansionKey = QStringLiteral("Expansion");
const QString kCurrentKey = QStringLiteral("CurrentIndex");
const QString kScrollKey = QStringLiteral("ScrollState");
constexpr int kGiveUpMs = 60 * 1000;

// Every row of the model, depth first, to find the given keys. Bounded by
// the model's size; the key of each row is read once.
QHash<QString, QModelIndex> findKeys(const QAbstractItemModel *model, const QSet<QString> &wanted)
{
    QHash<QString, QModelIndex> found;
    if (!model || wanted.isEmpty())
        return found;
    QList<QModelIndex> stack{QModelIndex()};
    while (!stack.isEmpty() && found.size() < wanted.size()) {
        const QModelIndex parent = stack.takeLast();
        const int rows = model->rowCount(parent);
        for (int r = rows - 1; r >= 0; --r) {
            const QModelIndex idx = model->index(r, 0, parent);
            const QString key = ETMViewStateSaver::indexToKey(idx);
            if (!key.isEmpty() && wanted.contains(key) && !found.contains(key))
                found.insert(key, idx);
            if (model->hasChildren(idx))
                stack << idx;
        }
    }
    return found;
}

} // namespace

ETMViewStateSaver::ETMViewStateSaver(QObject *parent)
    : QObject(parent)
{
    m_giveUp.setSingleShot(true);
    m_giveUp.setInterval(kGiveUpMs);
    connect(&m_giveUp, &QTimer::timeout, this, [this] {
        qCDebug(aurexLog) << "Giving up restoring" << m_pendingSelection << m_pendingExpansion << m_pendingCurrent;
        m_pendingSelection.clear();
        m_pendingExpansion.clear();
        m_pendingCurrent.clear();
        finishIfDone();
    });
}

ETMViewStateSaver::~ETMViewStateSaver() = default;

void ETMViewStateSaver::setView(QAbstractItemView *view)
{
    m_view = view;
    m_selectionModel = view ? view->selectionModel() : nullptr;
}

QAbstractItemView *ETMViewStateSaver::view() const
{
    return m_view;
}

void ETMViewStateSaver::setSelectionModel(QItemSelectionModel *selectionModel)
{
    m_selectionModel = selectionModel;
}

QItemSelectionModel *ETMViewStateSaver::selectionModel() const
{
    if (m_view && m_view->selectionModel())
        return m_view->selectionModel();
    return m_selectionModel;
}

QAbstractItemModel *ETMViewStateSaver::model() const
{
    if (QItemSelectionModel *sm = selectionModel())
        return const_cast<QAbstractItemModel *>(sm->model());
    return m_view ? m_view->model() : nullptr;
}

QString ETMViewStateSaver::indexToKey(const QModelIndex &index)
{
    if (!index.isValid())
        return {};
    const auto collection = index.data(EntityTreeModel::CollectionRole).value<Collection>();
    if (collection.isValid())
        return QStringLiteral("c%1").arg(collection.id());
    const auto item = index.data(EntityTreeModel::ItemRole).value<Item>();
    if (item.isValid())
        return QStringLiteral("i%1").arg(item.id());
    return {};
}

void ETMViewStateSaver::saveState(TalConfigGroup &group) const
{
    QStringList selection;
    if (QItemSelectionModel *sm = selectionModel()) {
        QSet<QString> seen;
        const QModelIndexList selected = sm->selection().indexes();
        for (const QModelIndex &idx : selected) {
            const QString key = indexToKey(idx.siblingAtColumn(0));
            if (!key.isEmpty() && !seen.contains(key)) {
                seen.insert(key);
                selection << key;
            }
        }
    }
    group.writeEntry(kSelectionKey, selection);

    if (auto *tree = qobject_cast<QTreeView *>(m_view.data())) {
        QStringList expansion;
        const QAbstractItemModel *m = tree->model();
        QList<QModelIndex> stack{QModelIndex()};
        while (m && !stack.isEmpty()) {
            const QModelIndex parent = stack.takeLast();
            const int rows = m->rowCount(parent);
            for (int r = 0; r < rows; ++r) {
                const QModelIndex idx = m->index(r, 0, parent);
                if (!m->hasChildren(idx) || !tree->isExpanded(idx))
                    continue;
                const QString key = indexToKey(idx);
                if (!key.isEmpty())
                    expansion << key;
                stack << idx;
            }
        }
        group.writeEntry(kExpansionKey, expansion);
    }
    if (QItemSelectionModel *sm = selectionModel())
        group.writeEntry(kCurrentKey, indexToKey(sm->currentIndex().siblingAtColumn(0)));
    if (m_view) {
        const QList<int> scroll{m_view->verticalScrollBar()->value(), m_view->horizontalScrollBar()->value()};
        group.writeEntry(kScrollKey, scroll);
    }
}

void ETMViewStateSaver::restoreState(const TalConfigGroup &group)
{
    m_pendingSelection = group.readEntry(kSelectionKey, QStringList());
    m_pendingExpansion = group.readEntry(kExpansionKey, QStringList());
    m_pendingCurrent = group.readEntry(kCurrentKey, QString());
    const QList<int> scroll = group.readEntry(kScrollKey, QList<int>());
    m_pendingVerticalScroll = scroll.size() == 2 && m_view ? scroll.at(0) : -1;
    m_pendingHorizontalScroll = scroll.size() == 2 && m_view ? scroll.at(1) : -1;
    m_pendingSelection.removeAll(QString());
    m_pendingExpansion.removeAll(QString());

    for (const auto &c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    QAbstractItemModel *m = model();
    if (!m) {
        m_pendingSelection.clear();
        m_pendingExpansion.clear();
        m_pendingCurrent.clear();
        m_restoring = true;
        finishIfDone();
        return;
    }
    m_restoring = true;
    m_modelConnections << connect(m, &QAbstractItemModel::rowsInserted, this, &ETMViewStateSaver::schedule)
                       << connect(m, &QAbstractItemModel::modelReset, this, &ETMViewStateSaver::schedule)
                       << connect(m, &QAbstractItemModel::layoutChanged, this, &ETMViewStateSaver::schedule)
                       << connect(m, &QObject::destroyed, this, &QObject::deleteLater);
    if (m_view)
        m_modelConnections << connect(m_view, &QObject::destroyed, this, &QObject::deleteLater);
    processPending();
    if (m_restoring)
        m_giveUp.start();
}

bool ETMViewStateSaver::isRestoring() const
{
    return m_restoring;
}

void ETMViewStateSaver::schedule()
{
    if (m_scheduled || !m_restoring)
        return;
    m_scheduled = true;
    // Rows arrive in bursts; look once per burst.
    QMetaObject::invokeMethod(this, [this] {
        m_scheduled = false;
        processPending();
    }, Qt::QueuedConnection);
}

void ETMViewStateSaver::processPending()
{
    QAbstractItemModel *m = model();
    QItemSelectionModel *sm = selectionModel();
    if (!m) {
        deleteLater();
        return;
    }
    QSet<QString> wanted(m_pendingSelection.cbegin(), m_pendingSelection.cend());
    wanted.unite(QSet<QString>(m_pendingExpansion.cbegin(), m_pendingExpansion.cend()));
    if (!m_pendingCurrent.isEmpty())
        wanted.insert(m_pendingCurrent);
    const QHash<QString, QModelIndex> found = findKeys(m, wanted);

    auto *tree = qobject_cast<QTreeView *>(m_view.data());
    for (auto it = m_pendingExpansion.begin(); it != m_pendingExpansion.end();) {
        const QModelIndex idx = found.value(*it);
        if (!idx.isValid()) {
            ++it;
            continue;
        }
        if (tree)
            tree->expand(idx);
        it = m_pendingExpansion.erase(it);
    }
    if (sm) {
        QItemSelection selection;
        for (auto it = m_pendingSelection.begin(); it != m_pendingSelection.end();) {
            const QModelIndex idx = found.value(*it);
            if (!idx.isValid()) {
                ++it;
                continue;
            }
            selection.select(idx, idx);
            it = m_pendingSelection.erase(it);
        }
        if (!selection.isEmpty())
            sm->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QModelIndex current = found.value(m_pendingCurrent);
        if (current.isValid()) {
            sm->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
            m_pendingCurrent.clear();
        }
    } else {
        m_pendingSelection.clear();
        m_pendingCurrent.clear();
    }
    if (!tree)
        m_pendingExpansion.clear();
    finishIfDone();
}

void ETMViewStateSaver::finishIfDone()
{
    if (!m_restoring || !m_pendingSelection.isEmpty() || !m_pendingExpansion.isEmpty() || !m_pendingCurrent.isEmpty())
        return;
    m_restoring = false;
    m_giveUp.stop();
    if (m_view) {
        // Scroll once the rows are there, so the position means something.
        if (m_pendingVerticalScroll >= 0)
            m_view->verticalScrollBar()->setValue(m_pendingVerticalScroll);
        if (m_pendingHorizontalScroll >= 0)
            m_view->horizontalScrollBar()->setValue(m_pendingHorizontalScroll);
    }
    for (const auto &c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    deleteLater();
}

} // namespace Aurex
