/*
 * Gathers the tag names of the open stores into one sorted list and reports it through result(),
 * with both the start and the report queued on the event loop.
 */
#include "tagfetchjob.h"

#include "folderstore.h"

#include <QSet>

#include <algorithm>

namespace Aurex {

TagFetchJob::TagFetchJob(QObject *parent)
    : TalJob(parent)
{
    // Queued, so the creator can connect to result() first.
    QMetaObject::invokeMethod(this, &TagFetchJob::start, Qt::QueuedConnection);
}

TagFetchJob::~TagFetchJob() = default;

Tag::List TagFetchJob::tags() const
{
    return mTags;
}

void TagFetchJob::start()
{
    // An explicit start() may come before the queued one; the later call does nothing.
    if (mStarted)
        return;
    mStarted = true;
    QSet<QString> seen;
    QStringList names;
    const QList<FolderStore *> stores = FolderStore::openStores();
    for (FolderStore *store : stores) {
        const QStringList storeNames = store->tagNames();
        for (const QString &n : storeNames) {
            if (!seen.contains(n)) {
                seen.insert(n);
                names << n;
            }
        }
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names differing only in case, such as Home and home, fall back to an exact comparison,
        // which keeps their order fixed.
        return c != 0 ? c < 0 : a < b;
    });
    mTags.clear();
    for (const QString &n : std::as_const(names))
        mTags << Tag(n);
    QMetaObject::invokeMethod(this, &TagFetchJob::emitResult, Qt::QueuedConnection);
}

} // namespace Aurex
