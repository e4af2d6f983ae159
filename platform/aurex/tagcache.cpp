/*
 * Looks up a tag's colour by asking the open stores in order on each call; it keeps no colours
 * itself, so a changed colour needs no refresh here.
 */
#include "tagcache.h"

#include "folderstore.h"

namespace Aurex {

TagCache::TagCache(QObject *parent)
    : QObject(parent)
{
}

TagCache *TagCache::instance()
{
    static TagCache cache;
    return &cache;
}

QColor TagCache::tagColor(const QString &name) const
{
    if (name.isEmpty())
        return {};
    const QList<FolderStore *> stores = FolderStore::openStores();
    for (FolderStore *store : stores) {
        const QColor c = store->tagColor(name);
        if (c.isValid())
            return c;
    }
    return {};
}

} // namespace Aurex
