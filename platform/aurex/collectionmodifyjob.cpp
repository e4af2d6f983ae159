#include "collectionmodifyjob.h"

#include "folderstore.h"

namespace Aurex {

CollectionModifyJob::CollectionModifyJob(const Collection &collection, QObject *parent)
    : TalJob(parent)
    , m_collection(collection)
{
    QMetaObject::invokeMethod(this, &CollectionModifyJob::start, Qt::QueuedConnection);
}

CollectionModifyJob::~CollectionModifyJob() = default;

Collection CollectionModifyJob::collection() const
{
    return m_collection;
}

void CollectionModifyJob::start()
{
    if (m_started)
        return;
    m_started = true;
    FolderStore *store = m_collection.isValid() ? FolderStore::storeOfCollection(m_collection.id()) : nullptr;
    if (!store) {
        setError(UserDefinedError);
        setErrorText(QStringLiteral("No open store holds the calendar with id %1").arg(m_collection.id()));
    } else {
        QString error;
        if (!store->modifyCollection(m_collection, &error)) {
            setError(UserDefinedError);
            setErrorText(error);
        }
    }
    // After the store's report, so the models know the change by then.
    QMetaObject::invokeMethod(this, &CollectionModifyJob::emitResult, Qt::QueuedConnection);
}

} // namespace Aurex
