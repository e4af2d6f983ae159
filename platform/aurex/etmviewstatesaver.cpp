/*
 * Turns the selected, expanded and current rows of a view into string keys and finds the rows
 * again by those keys. saveState reads the state off the view and selection model; restoreState
 * loads it into pending lists, which processPending works off now and again after model changes
 * reported through schedule. A key leaves its list once its row is found, and empty lists let
 * finishIfDone set the scroll position and delete the saver. A view or selection model has to be
 * set before either call, because the model is reached through them.
 */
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
    // Stops as soon as all wanted keys are found, so a large model is walked in full only while
    // some key is still missing.
    while (!stack.isEmpty() && found.size() < wanted.size()) {
        const QModelIndex parent = stack.takeLast();
        const int rows = model->rowCount(parent);
        // Counting down leaves the first child on top of the stack, so subtrees are walked from
        // the top. Of siblings with the same key the lowest one on screen is met first and kept.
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
    mGiveUp.setSingleShot(true);
    mGiveUp.setInterval(kGiveUpMs);
    // Dropping the keys that never turned up lets finishIfDone pass its check, so the scroll
    // position is still applied and the saver deleted.
    connect(&mGiveUp, &QTimer::timeout, this, [this] {
        qCDebug(aurexLog) << "Giving up restoring" << mPendingSelection << mPendingExpansion << mPendingCurrent;
        mPendingSelection.clear();
        mPendingExpansion.clear();
        mPendingCurrent.clear();
        finishIfDone();
    });
}

ETMViewStateSaver::~ETMViewStateSaver() = default;

void ETMViewStateSaver::setView(QAbstractItemView *view)
{
    mView = view;
    // Replaces a selection model set earlier, also with null when view is null.
    mSelectionModel = view ? view->selectionModel() : nullptr;
}

QAbstractItemView *ETMViewStateSaver::view() const
{
    return mView;
}

void ETMViewStateSaver::setSelectionModel(QItemSelectionModel *selectionModel)
{
    mSelectionModel = selectionModel;
}

QItemSelectionModel *ETMViewStateSaver::selectionModel() const
{
    // The view is asked each time, so a selection model it was given after setView is used, and it
    // wins over one passed to setSelectionModel.
    if (mView && mView->selectionModel())
        return mView->selectionModel();
    return mSelectionModel;
}

QAbstractItemModel *ETMViewStateSaver::model() const
{
    if (QItemSelectionModel *sm = selectionModel())
        return const_cast<QAbstractItemModel *>(sm->model());
    return mView ? mView->model() : nullptr;
}

QString ETMViewStateSaver::indexToKey(const QModelIndex &index)
{
    if (!index.isValid())
        return {};
    // Item rows give an invalid collection here and fall through to the item check. The letter
    // keeps the two kinds apart: collection 7 is "c7", item 7 is "i7".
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
            // A row selected across three columns yields three indexes; moving each to column 0
            // gives one key, which seen lets through once.
            const QString key = indexToKey(idx.siblingAtColumn(0));
            if (!key.isEmpty() && !seen.contains(key)) {
                seen.insert(key);
                selection << key;
            }
        }
    }
    group.writeEntry(kSelectionKey, selection);

    if (auto *tree = qobject_cast<QTreeView *>(mView.data())) {
        QStringList expansion;
        const QAbstractItemModel *m = tree->model();
        QList<QModelIndex> stack{QModelIndex()};
        while (m && !stack.isEmpty()) {
            const QModelIndex parent = stack.takeLast();
            const int rows = m->rowCount(parent);
            for (int r = 0; r < rows; ++r) {
                const QModelIndex idx = m->index(r, 0, parent);
                // Only expanded rows are descended into, so a row left expanded inside a collapsed
                // parent is not saved.
                if (!m->hasChildren(idx) || !tree->isExpanded(idx))
                    continue;
                const QString key = indexToKey(idx);
                // A row without a key is still walked, so expanded rows below it are kept.
                if (!key.isEmpty())
                    expansion << key;
                stack << idx;
            }
        }
        group.writeEntry(kExpansionKey, expansion);
    }
    if (QItemSelectionModel *sm = selectionModel())
        group.writeEntry(kCurrentKey, indexToKey(sm->currentIndex().siblingAtColumn(0)));
    if (mView) {
        // Vertical first, then horizontal; restoreState reads them by position.
        const QList<int> scroll{mView->verticalScrollBar()->value(), mView->horizontalScrollBar()->value()};
        group.writeEntry(kScrollKey, scroll);
    }
}

// May call deleteLater before it returns, when everything is found at once or there is no model.
// The saver must therefore be created with new, and not be used once the event loop has run.
void ETMViewStateSaver::restoreState(const TalConfigGroup &group)
{
    mPendingSelection = group.readEntry(kSelectionKey, QStringList());
    mPendingExpansion = group.readEntry(kExpansionKey, QStringList());
    mPendingCurrent = group.readEntry(kCurrentKey, QString());
    const QList<int> scroll = group.readEntry(kScrollKey, QList<int>());
    // -1 means there is nothing to scroll to: the entry does not hold exactly two numbers, or no
    // view is set.
    mPendingVerticalScroll = scroll.size() == 2 && mView ? scroll.at(0) : -1;
    mPendingHorizontalScroll = scroll.size() == 2 && mView ? scroll.at(1) : -1;
    // findKeys skips empty keys, so an empty string would stay pending until the timer ran out.
    mPendingSelection.removeAll(QString());
    mPendingExpansion.removeAll(QString());

    // A second restore on the same saver must not leave it connected to the former model.
    for (const auto &c : std::as_const(mModelConnections))
        disconnect(c);
    mModelConnections.clear();
    QAbstractItemModel *m = model();
    if (!m) {
        mPendingSelection.clear();
        mPendingExpansion.clear();
        mPendingCurrent.clear();
        // finishIfDone returns early unless a restore is running, so the flag is set even though
        // nothing can be restored.
        mRestoring = true;
        finishIfDone();
        return;
    }
    mRestoring = true;
    mModelConnections << connect(m, &QAbstractItemModel::rowsInserted, this, &ETMViewStateSaver::schedule)
                      << connect(m, &QAbstractItemModel::modelReset, this, &ETMViewStateSaver::schedule)
                      << connect(m, &QAbstractItemModel::layoutChanged, this, &ETMViewStateSaver::schedule)
                      << connect(m, &QObject::destroyed, this, &QObject::deleteLater);
    if (mView)
        mModelConnections << connect(mView, &QObject::destroyed, this, &QObject::deleteLater);
    processPending();
    if (mRestoring)
        mGiveUp.start();
}

bool ETMViewStateSaver::isRestoring() const
{
    return mRestoring;
}

void ETMViewStateSaver::schedule()
{
    if (mScheduled || !mRestoring)
        return;
    mScheduled = true;
    // Rows arrive in bursts; look once per burst.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the pass, so rows that arrive while it expands others can schedule
            // another one.
            mScheduled = false;
            processPending();
        },
        Qt::QueuedConnection);
}

void ETMViewStateSaver::processPending()
{
    QAbstractItemModel *m = model();
    QItemSelectionModel *sm = selectionModel();
    if (!m) {
        deleteLater();
        return;
    }
    // The three kinds of keys are joined so that one walk of the model serves them all.
    QSet<QString> wanted(mPendingSelection.cbegin(), mPendingSelection.cend());
    wanted.unite(QSet<QString>(mPendingExpansion.cbegin(), mPendingExpansion.cend()));
    if (!mPendingCurrent.isEmpty())
        wanted.insert(mPendingCurrent);
    const QHash<QString, QModelIndex> found = findKeys(m, wanted);

    auto *tree = qobject_cast<QTreeView *>(mView.data());
    // With "c1" and "c5" pending and only "c1" in the model, "c1" is expanded and erased while
    // "c5" waits for the next pass.
    for (auto it = mPendingExpansion.begin(); it != mPendingExpansion.end();) {
        const QModelIndex idx = found.value(*it);
        if (!idx.isValid()) {
            ++it;
            continue;
        }
        if (tree)
            tree->expand(idx);
        it = mPendingExpansion.erase(it);
    }
    if (sm) {
        QItemSelection selection;
        for (auto it = mPendingSelection.begin(); it != mPendingSelection.end();) {
            const QModelIndex idx = found.value(*it);
            if (!idx.isValid()) {
                ++it;
                continue;
            }
            selection.select(idx, idx);
            it = mPendingSelection.erase(it);
        }
        // Select without Clear adds to what earlier passes selected, and Rows widens each column 0
        // index to its whole row.
        if (!selection.isEmpty())
            sm->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QModelIndex current = found.value(mPendingCurrent);
        if (current.isValid()) {
            // NoUpdate moves the current row without touching the selection just restored.
            sm->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
            mPendingCurrent.clear();
        }
    } else {
        // With no selection model these keys could never be applied and would hold the restore
        // open.
        mPendingSelection.clear();
        mPendingCurrent.clear();
    }
    if (!tree)
        mPendingExpansion.clear();
    finishIfDone();
}

void ETMViewStateSaver::finishIfDone()
{
    if (!mRestoring || !mPendingSelection.isEmpty() || !mPendingExpansion.isEmpty() || !mPendingCurrent.isEmpty())
        return;
    mRestoring = false;
    mGiveUp.stop();
    if (mView) {
        // Scroll once the rows are there, so the position means something.
        if (mPendingVerticalScroll >= 0)
            mView->verticalScrollBar()->setValue(mPendingVerticalScroll);
        if (mPendingHorizontalScroll >= 0)
            mView->horizontalScrollBar()->setValue(mPendingHorizontalScroll);
    }
    // deleteLater acts only when control returns to the event loop, so the model's signals are cut
    // off here already.
    for (const auto &c : std::as_const(mModelConnections))
        disconnect(c);
    mModelConnections.clear();
    deleteLater();
}

} // namespace Aurex
