/*
 * Hands a collection to the open store that holds it and turns a refusal into the job's error. The
 * store is changed within start() itself; only the start and the result are queued.
 */
#include "collectionmodifyjob.h"

#include "folderstore.h"

namespace Aurex {

CollectionModifyJob::CollectionModifyJob(const Collection &collection, QObject *parent)
    : TalJob(parent)
    , mCollection(collection)
{
    // Queued, so the creator can connect to the job before it runs.
    QMetaObject::invokeMethod(this, &CollectionModifyJob::start, Qt::QueuedConnection);
}

CollectionModifyJob::~CollectionModifyJob() = default;

Collection CollectionModifyJob::collection() const
{
    return mCollection;
}

void CollectionModifyJob::start()
{
    // The constructor has already queued a call, so an explicit start() must not store the change
    // twice.
    if (mStarted)
        return;
    mStarted = true;
    FolderStore *store = mCollection.isValid() ? FolderStore::storeOfCollection(mCollection.id()) : nullptr;
    if (!store) {
        setError(UserDefinedError);
        setErrorText(QStringLiteral("No open store holds the calendar with id %1").arg(mCollection.id()));
    } else {
        QString error;
        if (!store->modifyCollection(mCollection, &error)) {
            setError(UserDefinedError);
            setErrorText(error);
        }
    }
    // After the store's report, so the models know the change by then.
    QMetaObject::invokeMethod(this, &CollectionModifyJob::emitResult, Qt::QueuedConnection);
}

} // namespace Aurex
