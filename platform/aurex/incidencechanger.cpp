/*
 * Turns requests to create, modify and delete incidences into store calls, and reports accepted
 * changes later by finished signals. A request the store accepts gets a change id from accept(),
 * while a refused one returns -1, leaves its reason in lastError and sends no signal. Inside an
 * atomic operation the accepted changes are collected, and a single refusal dooms them all. The
 * outermost endAtomicOperation() then commits or rolls back the store's transaction, and each
 * collected change is reported with that outcome.
 */
#include "incidencechanger.h"

#include "aurexdebug.h"
#include "entitytreemodel.h"
#include "folderstore.h"

#include "calformat.h"

#include <QPointer>
#include <QSet>

#include <deque>

namespace Aurex {

namespace {
// Bounds the memory used: remembering a 1001st id forgets the oldest.
constexpr size_t kRecentlyDeletedKept = 1000;
}

struct ChangeRecord {
    int id = -1;
    IncidenceChanger::ChangeType type = IncidenceChanger::ChangeTypeCreate;
    Item::Id item = -1;
    QList<Item::Id> deleted;
    // What the caller handed in, for the report of a change that was undone.
    Chronex::Incidence::Ptr incidence;
    // Starts as success, because a record is made only once the store took the change;
    // finishAtomic() alters it if the operation is undone.
    IncidenceChanger::ResultCode result = IncidenceChanger::ResultCodeSuccess;
    QString error;
};

class IncidenceChangerPrivate
{
public:
    explicit IncidenceChangerPrivate(IncidenceChanger *q)
        : q(q)
    {
    }

    IncidenceChanger *q;
    // Turns null when the model is destroyed; store() then returns null and requests are refused
    // instead of reaching a dead object.
    QPointer<EntityTreeModel> model;
    Collection defaultCollection;
    QString lastError;
    int nextChangeId = 0;

    // Counts nested operations. Only the step from 0 to 1 and the one back to 0 touch the store.
    int atomicDepth = 0;
    QString atomicDescription;
    // The first refusal inside the operation; as long as it is empty the operation may be
    // committed.
    QString atomicFailure;
    QList<ChangeRecord> atomicChanges;
    // The store the transaction was begun on, so that the end goes to the same one even if the
    // model is gone by then.
    QPointer<FolderStore> atomicStore;

    QList<ChangeRecord> results;
    bool resultsQueued = false;

    // The queue knows the age of the ids and the set answers lookups; both must hold the same ids.
    std::deque<Item::Id> recentOrder;
    QSet<Item::Id> recent;

    FolderStore *store() const { return model ? model->store() : nullptr; }

    // Returns -1 so that callers can return its result directly.
    int refuse(const QString &why)
    {
        lastError = why;
        qCDebug(aurexLog) << "Write refused:" << why;
        // Later refusals often follow from the first, so the first reason is the one kept for the
        // final report.
        if (atomicDepth > 0 && atomicFailure.isEmpty())
            atomicFailure = why;
        return -1;
    }

    int accept(ChangeRecord record)
    {
        record.id = nextChangeId++;
        if (nextChangeId < 0)
            nextChangeId = 0;
        const int id = record.id;
        // Deletions inside an operation are not remembered yet, as they may still be undone;
        // finishAtomic() does it after the commit.
        if (atomicDepth > 0) {
            atomicChanges << record;
        } else {
            if (record.type == IncidenceChanger::ChangeTypeDelete)
                rememberDeleted(record.deleted);
            queueResult(record);
        }
        return id;
    }

    void rememberDeleted(const QList<Item::Id> &ids)
    {
        for (Item::Id id : ids) {
            // Queueing an id twice would let the older entry drop it from the set while the newer
            // one is still queued.
            if (recent.contains(id))
                continue;
            recent.insert(id);
            recentOrder.push_back(id);
            while (recentOrder.size() > kRecentlyDeletedKept) {
                recent.remove(recentOrder.front());
                recentOrder.pop_front();
            }
        }
    }

    void queueResult(const ChangeRecord &record)
    {
        results << record;
        // One posted call delivers everything that gathers until it runs.
        if (resultsQueued)
            return;
        resultsQueued = true;
        // Posted after the store's own report, so observers hear of the
        // change before the finished signal does.
        QMetaObject::invokeMethod(
            q, [this] { emitResults(); }, Qt::QueuedConnection);
    }

    // The stored item as the model has it by now; for a change that did not
    // stand, what the caller handed in (no id for a creation).
    Item reportedItem(const ChangeRecord &record) const
    {
        const bool stood = record.result == IncidenceChanger::ResultCodeSuccess;
        if (stood && model) {
            // The model may have dropped the item again since the change; the item is then built
            // from the record below.
            const Item known = model->item(record.item);
            if (known.isValid())
                return known;
        }
        Item item(!stood && record.type == IncidenceChanger::ChangeTypeCreate ? Item::Id(-1) : record.item);
        item.setPayload(record.incidence);
        return item;
    }

    void emitResults()
    {
        resultsQueued = false;
        // Emptied before the signals go out, so changes made by a slot wait for the next batch.
        const QList<ChangeRecord> batch = std::exchange(results, {});
        QPointer<IncidenceChanger> guard(q);
        for (const ChangeRecord &r : batch) {
            // A slot may have deleted the changer, and q must not be used after that.
            if (!guard)
                return;
            switch (r.type) {
            case IncidenceChanger::ChangeTypeCreate:
                Q_EMIT q->createFinished(r.id, reportedItem(r), r.result, r.error);
                break;
            case IncidenceChanger::ChangeTypeModify:
                Q_EMIT q->modifyFinished(r.id, reportedItem(r), r.result, r.error);
                break;
            case IncidenceChanger::ChangeTypeDelete:
                Q_EMIT q->deleteFinished(r.id, r.deleted, r.result, r.error);
                break;
            }
        }
    }

    // The collection a new incidence goes to; invalid when none takes it.
    Collection chooseCollection(FolderStore *s, const Collection &wanted, QString *why) const
    {
        // A calendar the caller names is never swapped for another. Its rights are not looked at
        // here; the store's createItem() has the last word.
        if (wanted.isValid()) {
            const Collection known = s->collection(wanted.id());
            if (!known.isValid())
                *why = QStringLiteral("There is no calendar with id %1").arg(wanted.id());
            return known;
        }
        // A default that has gone or takes no new entries is passed over without an error, and the
        // first calendar that does take them is used.
        if (defaultCollection.isValid()) {
            const Collection known = s->collection(defaultCollection.id());
            if (known.isValid() && (known.rights() & Collection::CanCreateItem))
                return known;
        }
        const Collection::List all = s->collections();
        for (const Collection &c : all) {
            if (c.rights() & Collection::CanCreateItem)
                return c;
        }
        *why = QStringLiteral("No calendar takes new entries");
        return {};
    }

    void finishAtomic()
    {
        FolderStore *s = atomicStore;
        // The operation's state is taken out before the store is called, so none of it is left
        // over for the next one.
        const QList<ChangeRecord> changes = std::exchange(atomicChanges, {});
        QString failure = std::exchange(atomicFailure, {});
        const QString description = std::exchange(atomicDescription, {});
        atomicStore = nullptr;

        bool stored = false;
        if (s) {
            // After a refusal the commit is not even tried: the changes that did succeed are taken
            // back as well.
            if (failure.isEmpty()) {
                QString error;
                stored = s->commitTransaction(&error);
                if (!stored)
                    failure = error;
            } else {
                s->rollbackTransaction();
            }
        } else if (failure.isEmpty() && !changes.isEmpty()) {
            failure = QStringLiteral("The store went away");
        }

        // With no changes collected nobody waits for a signal, and lastError keeps the text it
        // had, such as that of the refusal.
        if (!stored && !failure.isEmpty() && !changes.isEmpty()) {
            lastError = description.isEmpty()
                ? QStringLiteral("The operation was undone: %1").arg(failure)
                : QStringLiteral("The operation \"%1\" was undone: %2").arg(description, failure);
            qCWarning(aurexLog) << lastError;
        }
        for (ChangeRecord r : changes) {
            if (stored) {
                if (r.type == IncidenceChanger::ChangeTypeDelete)
                    rememberDeleted(r.deleted);
            } else {
                r.result = IncidenceChanger::ResultCodeRolledback;
                r.error = lastError;
                // Copies the caller changed in place go back to what is stored.
                if (s && r.type == IncidenceChanger::ChangeTypeModify)
                    s->requestRefresh(r.item);
            }
            queueResult(r);
        }
    }
};

IncidenceChanger::IncidenceChanger(EntityTreeModel *model, QObject *parent)
    : QObject(parent)
    , d(new IncidenceChangerPrivate(this))
{
    d->model = model;
}

IncidenceChanger::~IncidenceChanger()
{
    // An operation left open stores nothing.
    if (d->atomicDepth > 0 && d->atomicStore)
        d->atomicStore->rollbackTransaction();
}

EntityTreeModel *IncidenceChanger::model() const
{
    return d->model;
}

// The returned number comes back in createFinished(), which follows from the event loop and so
// after this call has returned.
int IncidenceChanger::createIncidence(const Chronex::Incidence::Ptr &incidence, const Collection &collection,
                                      QWidget *parent)
{
    Q_UNUSED(parent)
    FolderStore *s = d->store();
    if (!s)
        return d->refuse(QStringLiteral("The changer has no store"));
    if (!incidence)
        return d->refuse(QStringLiteral("No incidence to create"));
    QString why;
    const Collection target = d->chooseCollection(s, collection, &why);
    if (!target.isValid())
        return d->refuse(why);
    // Set on the caller's own object, so the caller sees the uid the entry was stored with.
    if (incidence->uid().isEmpty())
        incidence->setUid(Chronex::CalFormat::createUniqueId());
    const Item::Id id = s->createItem(incidence, target.id(), &why);
    if (id < 0)
        return d->refuse(why);
    ChangeRecord r;
    r.type = ChangeTypeCreate;
    r.item = id;
    r.incidence = incidence;
    return d->accept(r);
}

// The original payload is not used: the store gets the item's new payload alone.
int IncidenceChanger::modifyIncidence(const Item &item, const Chronex::Incidence::Ptr &originalPayload, QWidget *parent)
{
    Q_UNUSED(originalPayload)
    Q_UNUSED(parent)
    FolderStore *s = d->store();
    if (!s)
        return d->refuse(QStringLiteral("The changer has no store"));
    if (!item.isValid())
        return d->refuse(QStringLiteral("The item to modify is invalid"));
    if (!item.hasPayload())
        return d->refuse(QStringLiteral("The item to modify carries no incidence"));
    QString why;
    if (!s->modifyItem(item.id(), item.payload(), &why)) {
        // The caller may have changed the stored copy in place.
        if (s->contains(item.id()))
            s->requestRefresh(item.id());
        return d->refuse(why);
    }
    ChangeRecord r;
    r.type = ChangeTypeModify;
    r.item = item.id();
    r.incidence = item.payload();
    return d->accept(r);
}

int IncidenceChanger::deleteIncidence(const Item &item, QWidget *parent)
{
    return deleteIncidences({item}, parent);
}

// Gives one change id for the whole list. The ids reported as deleted can be more than those asked
// for, as the store names each item it removed.
int IncidenceChanger::deleteIncidences(const Item::List &items, QWidget *parent)
{
    Q_UNUSED(parent)
    FolderStore *s = d->store();
    if (!s)
        return d->refuse(QStringLiteral("The changer has no store"));
    if (items.isEmpty())
        return d->refuse(QStringLiteral("No item to delete"));
    // The whole list is checked before the first deletion, so an invalid item stops the call while
    // nothing has been changed.
    for (const Item &item : items) {
        if (!item.isValid())
            return d->refuse(QStringLiteral("An item to delete is invalid"));
    }

    // Several deletions stand or fall together.
    const bool own = d->atomicDepth == 0 && items.size() > 1;
    // Not needed for a single item, nor inside an atomic operation, whose transaction is open
    // already and is rolled back after a refusal.
    if (own)
        s->beginTransaction();
    QList<Item::Id> deleted;
    for (const Item &item : items) {
        // Deleting one item can take others along. If deleting 5 also removed 6, a 6 later in the
        // list is skipped instead of failing as unknown; a duplicate is skipped likewise.
        if (deleted.contains(item.id()))
            continue;
        QString why;
        QList<Item::Id> ids;
        if (!s->deleteItem(item.id(), &why, &ids)) {
            if (own)
                s->rollbackTransaction();
            return d->refuse(why);
        }
        deleted += ids;
    }
    if (own) {
        QString why;
        if (!s->commitTransaction(&why))
            return d->refuse(why);
    }
    ChangeRecord r;
    r.type = ChangeTypeDelete;
    r.item = items.first().id();
    r.deleted = deleted;
    return d->accept(r);
}

// Knows of deletions outside an operation at once, of those inside one only after its commit.
bool IncidenceChanger::deletedRecently(Item::Id id) const
{
    return d->recent.contains(id);
}

void IncidenceChanger::startAtomicOperation(const QString &operationDescription)
{
    // An inner operation joins the outer one, whose description stands.
    if (d->atomicDepth++ > 0)
        return;
    d->atomicDescription = operationDescription;
    d->atomicFailure.clear();
    d->atomicChanges.clear();
    d->atomicStore = d->store();
    if (d->atomicStore)
        d->atomicStore->beginTransaction();
}

void IncidenceChanger::endAtomicOperation()
{
    if (d->atomicDepth == 0) {
        qCWarning(aurexLog) << "endAtomicOperation() without startAtomicOperation()";
        return;
    }
    // Ending an inner operation stores nothing; the changes wait for the outermost end.
    if (--d->atomicDepth > 0)
        return;
    d->finishAtomic();
}

Collection IncidenceChanger::defaultCollection() const
{
    return d->defaultCollection;
}

// Taken as it is; chooseCollection() checks at each creation that it exists and takes entries.
void IncidenceChanger::setDefaultCollection(const Collection &collection)
{
    d->defaultCollection = collection;
}

// A success does not clear the text, so it means something only after a call has failed.
QString IncidenceChanger::lastErrorString() const
{
    return d->lastError;
}

// Both are reset before a batch is sent, so a slot may get false while later signals of its batch
// are still to come. Changes inside an open operation do not count.
bool IncidenceChanger::hasPendingResults() const
{
    return d->resultsQueued || !d->results.isEmpty();
}

} // namespace Aurex
