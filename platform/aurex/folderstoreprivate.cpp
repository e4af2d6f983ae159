#include "folderstore_p.h"

#include "atomicfile_p.h"
#include "aurexdebug.h"
#include "collectioncolorattribute.h"
#include "entitydisplayattribute.h"

#include "icalformat.h"

#include <QDir>
#include <QFileInfo>

namespace Aurex {

namespace {

constexpr qint64 kIdMask = 0x3fffffffffffffffLL;
const QString kSettingsFileName = QStringLiteral(".aurex-store.json");

// Ids stable across runs and platforms (qHash is seeded per process): FNV-1a
// over the UTF-16 code units of a text, given in pieces, then mixed.
class StableId
{
public:
    StableId &add(QStringView text)
    {
        for (QChar c : text) {
            mHash ^= c.unicode();
            mHash *= 0x100000001b3ULL;
        }
        return *this;
    }
    qint64 id() const
    {
        quint64 h = mHash;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        const qint64 id = qint64(h) & kIdMask;
        return id > 0 ? id : 1;
    }

private:
    quint64 mHash = 0xcbf29ce484222325ULL;
};

} // namespace

void setError(QString *errorString, const QString &text)
{
    if (errorString)
        *errorString = text;
}

QHash<Collection::Id, QPointer<FolderStore>> &collectionRegistry()
{
    static QHash<Collection::Id, QPointer<FolderStore>> registry;
    return registry;
}

QList<QPointer<FolderStore>> &storeRegistry()
{
    static QList<QPointer<FolderStore>> stores;
    return stores;
}

FolderStorePrivate::FolderStorePrivate(FolderStore *q)
    : q(q)
{
}

StoredCollection *FolderStorePrivate::find(Collection::Id id) const
{
    return byId.value(id, nullptr);
}

QString FolderStorePrivate::filePath(const StoredCollection &c) const
{
    return QDir(path).filePath(c.fileName);
}

QString FolderStorePrivate::settingsPath() const
{
    return QDir(path).filePath(kSettingsFileName);
}

Collection::Rights FolderStorePrivate::effectiveRights(const StoredCollection &c) const
{
    Collection::Rights r = c.fileRights & c.mask & kItemRights;
    if (folderWritable)
        r |= Collection::CanChangeCollection;
    return r;
}

Collection FolderStorePrivate::makeCollection(const StoredCollection &c) const
{
    Collection col(c.id);
    col.setName(c.calendarName);
    col.setParentCollection(Collection::root());
    col.setRights(effectiveRights(c));
    col.setContentMimeTypes({QStringLiteral("text/calendar"), QStringLiteral("application/x-vnd.aurex.calendar.event"),
                             QStringLiteral("application/x-vnd.aurex.calendar.todo"),
                             QStringLiteral("application/x-vnd.aurex.calendar.journal")});
    if (c.color.isValid())
        col.addAttribute(new CollectionColorAttribute(c.color));
    if (!c.iconName.isEmpty() || !c.displayName.isEmpty()) {
        auto *display = new EntityDisplayAttribute;
        display->setIconName(c.iconName);
        display->setDisplayName(c.displayName);
        col.addAttribute(display);
    }
    return col;
}

Collection::Id FolderStorePrivate::allocateCollectionId(const QString &fileName) const
{
    qint64 id = StableId().add(u"collection\n").add(fileName).id();
    const auto &registry = collectionRegistry();
    while (registry.contains(id) && registry.value(id))
        id = (id + 1) & kIdMask ? (id + 1) & kIdMask : 1;
    return id;
}

Item::Id FolderStorePrivate::allocateItemId(const StoredCollection &c, const QString &identifier) const
{
    qint64 id = StableId().add(QString::number(c.id)).add(u"\n").add(identifier).id();
    while (itemCollection.contains(id))
        id = (id + 1) & kIdMask ? (id + 1) & kIdMask : 1;
    return id;
}

void FolderStorePrivate::useCategories(const Chronex::Incidence::Ptr &incidence, int delta)
{
    if (!incidence)
        return;
    const QStringList cats = incidence->categories();
    for (const QString &cat : cats) {
        if (cat.isEmpty())
            continue;
        int &n = categoryUse[cat];
        const bool wasUsed = n > 0;
        n += delta;
        if (n <= 0) {
            categoryUse.remove(cat);
            if (wasUsed && !tagColors.contains(cat))
                tagsDirty();
        } else if (!wasUsed && !tagColors.contains(cat)) {
            tagsDirty();
        }
    }
}

void FolderStorePrivate::tagsDirty()
{
    if (loadingTags)
        return;
    if (transactionDepth > 0)
        transactionTagsChanged = true;
    else
        notify({Notification::TagsChanged});
}

StoreSettings FolderStorePrivate::loadSettings()
{
    StoreSettings settings = StoreSettingsFile::read(settingsPath());
    tagColors = settings.tagColors;
    settingsCorrupt = settings.damaged;
    return settings;
}

void FolderStorePrivate::applySettings(StoredCollection &c, const StoreSettings &settings) const
{
    const auto it = settings.collections.constFind(c.fileName);
    if (it == settings.collections.cend())
        return;
    c.color = it->color;
    c.iconName = it->iconName;
    c.displayName = it->displayName;
    c.mask = it->mask;
}

void FolderStorePrivate::loadCollection(const QString &fileName, const StoreSettings &settings)
{
    auto c = std::make_unique<StoredCollection>();
    c->fileName = fileName;
    c->id = allocateCollectionId(fileName);
    c->calendar = std::make_unique<Chronex::Calendar>();
    const QString fullPath = filePath(*c);
    const QFileInfo fi(fullPath);

    QStringList warnings;
    const bool broken = !CalendarFile::read(fullPath, c->calendar.get(), &c->error, &warnings);
    if (broken)
        qCWarning(aurexLog) << "Opening" << fileName << "read-only:" << c->error;
    else if (!warnings.isEmpty())
        qCInfo(aurexLog) << fileName << "read with warnings:" << warnings;

    const bool fileWritable = fi.isWritable() && (fi.permissions() & QFileDevice::WriteOwner) && folderWritable;
    c->fileRights = (!broken && fileWritable) ? kItemRights : Collection::ReadOnly;

    QString name = c->calendar->nonKWordCustomProperty("X-WR-CALNAME").trimmed();
    if (name.isEmpty())
        name = c->calendar->name().trimmed();
    if (name.isEmpty())
        name = fi.completeBaseName();
    c->calendarName = name;
    applySettings(*c, settings);

    const Chronex::Incidence::List incidences = c->calendar->rawIncidences();
    c->order.reserve(incidences.size());
    c->items.reserve(incidences.size());
    c->byIdentifier.reserve(incidences.size());
    itemCollection.reserve(itemCollection.size() + incidences.size());
    loadingTags = true;
    for (const Chronex::Incidence::Ptr &inc : incidences)
        insertRecord(*c, inc, -1);
    loadingTags = false;
    c->disk = DiskState::of(fullPath);

    byId.insert(c->id, c.get());
    collectionRegistry().insert(c->id, q);
    collections.push_back(std::move(c));
}

Item::Id FolderStorePrivate::insertRecord(StoredCollection &c, const Chronex::Incidence::Ptr &incidence, int position)
{
    const QString identifier = incidence->instanceIdentifier();
    const Item::Id id = allocateItemId(c, identifier);
    if (position < 0 || position > c.order.size())
        c.order.append(id);
    else
        c.order.insert(position, id);
    c.items.insert(id, incidence);
    c.byIdentifier.insert(identifier, id);
    itemCollection.insert(id, c.id);
    useCategories(incidence, +1);
    return id;
}

void FolderStorePrivate::insertRecordWithId(StoredCollection &c, Item::Id id, const Chronex::Incidence::Ptr &incidence, int position)
{
    if (position < 0 || position > c.order.size())
        c.order.append(id);
    else
        c.order.insert(position, id);
    c.items.insert(id, incidence);
    c.byIdentifier.insert(incidence->instanceIdentifier(), id);
    itemCollection.insert(id, c.id);
    useCategories(incidence, +1);
}

int FolderStorePrivate::removeRecord(StoredCollection &c, Item::Id id)
{
    const Chronex::Incidence::Ptr incidence = c.items.take(id);
    const int position = int(c.order.indexOf(id));
    if (position >= 0)
        c.order.removeAt(position);
    if (incidence)
        c.byIdentifier.remove(incidence->instanceIdentifier());
    itemCollection.remove(id);
    useCategories(incidence, -1);
    return position;
}

bool FolderStorePrivate::saveCollection(StoredCollection &c, QString *errorString)
{
    const QString fullPath = filePath(c);
    if (DiskState::of(fullPath) != c.disk) {
        setError(errorString, QStringLiteral("%1 was changed by another program; reopen the store before changing it")
                                  .arg(c.fileName));
        return false;
    }
    QString why;
    const QByteArray bytes = CalendarFile::serialize(c.calendar.get(), &why);
    if (bytes.isEmpty() || !AtomicFile::write(fullPath, bytes, &why)) {
        setError(errorString, QStringLiteral("Cannot write %1: %2").arg(c.fileName, why));
        return false;
    }
    c.disk = DiskState::of(fullPath);
    return true;
}

bool FolderStorePrivate::saveSettings(QString *errorString)
{
    const QString file = settingsPath();
    QString why;
    if (settingsCorrupt && QFile::exists(file) && !StoreSettingsFile::keepDamagedCopy(file, &why)) {
        setError(errorString, why);
        return false;
    }
    StoreSettings settings;
    settings.tagColors = tagColors;
    for (const auto &c : collections)
        settings.collections.insert(c->fileName, {c->color, c->iconName, c->displayName, c->mask});
    if (!AtomicFile::write(file, StoreSettingsFile::serialize(settings), &why)) {
        setError(errorString, QStringLiteral("Cannot write the store settings: %1").arg(why));
        return false;
    }
    settingsCorrupt = false;
    return true;
}

void FolderStorePrivate::undo(const QList<UndoStep> &steps)
{
    for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
        StoredCollection *c = find(it->collection);
        if (!c)
            continue;
        switch (it->kind) {
        case UndoStep::Added: {
            const Chronex::Incidence::Ptr incidence = c->items.value(it->item);
            removeRecord(*c, it->item);
            if (incidence)
                c->calendar->deleteIncidence(incidence);
            break;
        }
        case UndoStep::Changed: {
            const Chronex::Incidence::Ptr stored = c->items.value(it->item);
            if (stored) {
                useCategories(stored, -1);
                stored->assign(*it->before);
                c->calendar->updateIncidence(stored);
                useCategories(stored, +1);
            }
            break;
        }
        case UndoStep::Removed:
            c->calendar->addIncidence(it->before);
            insertRecordWithId(*c, it->item, it->before, it->position);
            break;
        }
    }
}

bool FolderStorePrivate::finishWrite(StoredCollection &c, const QList<UndoStep> &steps, const QList<Notification> &reports,
                 QString *errorString)
{
    if (transactionDepth > 0) {
        transactionUndo += steps;
        transactionNotifications += reports;
        transactionDirty.insert(c.id);
        return true;
    }
    if (!saveCollection(c, errorString)) {
        undo(steps);
        return false;
    }
    for (const Notification &n : reports)
        notify(n);
    return true;
}

void FolderStorePrivate::notify(const Notification &n)
{
    pending.append(n);
    if (!flushQueued) {
        flushQueued = true;
        QMetaObject::invokeMethod(q, [this] { flush(); }, Qt::QueuedConnection);
    }
}

void FolderStorePrivate::flush()
{
    flushQueued = false;
    const QList<Notification> batch = std::exchange(pending, {});
    QPointer<FolderStore> guard(q);
    for (const Notification &n : batch) {
        if (!guard)
            return;
        switch (n.kind) {
        case Notification::CollectionAdded:
        case Notification::CollectionChanged: {
            const StoredCollection *c = find(n.collection);
            if (!c)
                break;
            const Collection col = makeCollection(*c);
            if (n.kind == Notification::CollectionAdded)
                Q_EMIT q->collectionAdded(col);
            else
                Q_EMIT q->collectionChanged(col);
            break;
        }
        case Notification::ItemAdded:
            Q_EMIT q->itemAdded(n.item, n.collection, n.incidence);
            break;
        case Notification::ItemChanged:
            Q_EMIT q->itemChanged(n.item, n.collection, n.incidence);
            break;
        case Notification::ItemRemoved:
            Q_EMIT q->itemRemoved(n.item, n.collection);
            break;
        case Notification::ItemRefreshed:
            Q_EMIT q->itemRefreshed(n.item, n.collection, n.incidence);
            break;
        case Notification::TagsChanged:
            Q_EMIT q->tagsChanged();
            break;
        }
    }
}

bool FolderStorePrivate::readsBack(const Chronex::Incidence::Ptr &incidence, QString *errorString)
{
    Chronex::ICalFormat writer;
    const QString text = writer.toICalString(incidence);
    Chronex::ICalFormat reader;
    const Chronex::Incidence::Ptr back = text.isEmpty() ? Chronex::Incidence::Ptr() : reader.readIncidence(text);
    if (back && reader.errorString().isEmpty())
        return true;
    const QString why = text.isEmpty() ? writer.errorString() : reader.errorString();
    setError(errorString, QStringLiteral("The entry cannot be stored as iCalendar: %1").arg(why));
    return false;
}

Chronex::Incidence::Ptr FolderStorePrivate::storedCopy(const Chronex::Incidence::Ptr &incidence)
{
    Chronex::Incidence::Ptr copy = incidence->clone();
    copy->removeVolatileProperties();
    return copy;
}

Chronex::Incidence::Ptr FolderStorePrivate::reportCopy(const Chronex::Incidence::Ptr &stored)
{
    return stored ? stored->clone() : Chronex::Incidence::Ptr();
}

} // namespace Aurex
