#include "folderstore.h"

#include "aurexdebug.h"
#include "collectioncolorattribute.h"
#include "entitydisplayattribute.h"

#include "calendar.h"
#include "icalformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace Aurex {

namespace {

const QString kSettingsFileName = QStringLiteral(".aurex-store.json");
constexpr Collection::Rights kItemRights = Collection::CanChangeItem | Collection::CanCreateItem | Collection::CanDeleteItem;
constexpr qint64 kIdMask = 0x3fffffffffffffffLL;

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

// The number of events, to-dos and journal entries the text holds: what a
// complete read must deliver. Component lines cannot be folded values, so
// counting line starts is exact.
int countIncidenceComponents(const QString &text)
{
    int count = 0;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), pos);
        if (end < 0)
            end = n;
        const QStringView line = QStringView(text).mid(pos, end - pos).trimmed();
        // Only B and b fold to b.
        if (!line.isEmpty() && (line.front() == u'B' || line.front() == u'b')
            && line.startsWith(QLatin1String("BEGIN:"), Qt::CaseInsensitive)) {
            const QStringView what = line.mid(6);
            if (what.compare(QLatin1String("VEVENT"), Qt::CaseInsensitive) == 0
                || what.compare(QLatin1String("VTODO"), Qt::CaseInsensitive) == 0
                || what.compare(QLatin1String("VJOURNAL"), Qt::CaseInsensitive) == 0)
                ++count;
        }
        pos = end + 1;
    }
    return count;
}

// A file name made only of safe characters, so a calendar name can never
// reach outside the folder.
QString fileStemFor(const QString &name)
{
    QString stem;
    for (QChar c : name.trimmed().toLower()) {
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            stem += c;
        else if ((c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char('_')) && !stem.endsWith(QLatin1Char('-')))
            stem += QLatin1Char('-');
    }
    while (stem.endsWith(QLatin1Char('-')))
        stem.chop(1);
    while (stem.startsWith(QLatin1Char('-')))
        stem.remove(0, 1);
    if (stem.isEmpty())
        stem = QStringLiteral("calendar");
    return stem.left(64);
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

void setError(QString *errorString, const QString &text)
{
    if (errorString)
        *errorString = text;
}

} // namespace

struct StoredCollection {
    Collection::Id id = -1;
    QString fileName;
    QString calendarName;
    // What the file allows for items, and what the settings restrict it to.
    Collection::Rights fileRights = Collection::ReadOnly;
    Collection::Rights mask = kItemRights;
    QColor color;
    QString iconName;
    QString displayName;
    QString error;
    std::unique_ptr<Chronex::Calendar> calendar;
    QList<Item::Id> order;
    QHash<Item::Id, Chronex::Incidence::Ptr> items;
    QHash<QString, Item::Id> byIdentifier;
    // The file as it was last read or written, to notice other writers.
    bool diskExists = false;
    QDateTime diskModified;
    qint64 diskSize = -1;
};

struct Notification {
    enum Kind { CollectionAdded, CollectionChanged, ItemAdded, ItemChanged, ItemRemoved, ItemRefreshed, TagsChanged };
    Notification(Kind kind, Collection::Id collection = -1, Item::Id item = -1,
                 const Chronex::Incidence::Ptr &incidence = Chronex::Incidence::Ptr())
        : kind(kind)
        , collection(collection)
        , item(item)
        , incidence(incidence)
    {
    }

    Kind kind;
    Collection::Id collection;
    Item::Id item;
    Chronex::Incidence::Ptr incidence;
};

struct UndoStep {
    enum Kind { Added, Changed, Removed };
    Kind kind;
    Collection::Id collection;
    Item::Id item;
    // Changed: the stored contents before; Removed: the removed incidence.
    Chronex::Incidence::Ptr before;
    int position = -1;
};

class FolderStorePrivate
{
public:
    explicit FolderStorePrivate(FolderStore *q)
        : q(q)
    {
    }

    FolderStore *q;
    QString path;
    bool folderWritable = false;
    std::vector<std::unique_ptr<StoredCollection>> collections;
    QHash<Collection::Id, StoredCollection *> byId;
    QHash<Item::Id, Collection::Id> itemCollection;

    // Settings file state.
    QHash<QString, QColor> tagColors;
    QHash<QString, int> categoryUse;
    bool settingsCorrupt = false;

    // Reports waiting for the event loop, and those held by a transaction.
    QList<Notification> pending;
    bool flushQueued = false;
    int transactionDepth = 0;
    QList<UndoStep> transactionUndo;
    QList<Notification> transactionNotifications;
    QSet<Collection::Id> transactionDirty;
    bool transactionTagsChanged = false;

    StoredCollection *find(Collection::Id id) const
    {
        return byId.value(id, nullptr);
    }

    QString filePath(const StoredCollection &c) const
    {
        return QDir(path).filePath(c.fileName);
    }

    Collection::Rights effectiveRights(const StoredCollection &c) const
    {
        Collection::Rights r = c.fileRights & c.mask & kItemRights;
        if (folderWritable)
            r |= Collection::CanChangeCollection;
        return r;
    }

    Collection makeCollection(const StoredCollection &c) const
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

    Collection::Id allocateCollectionId(const QString &fileName) const
    {
        qint64 id = StableId().add(u"collection\n").add(fileName).id();
        const auto &registry = collectionRegistry();
        while (registry.contains(id) && registry.value(id))
            id = (id + 1) & kIdMask ? (id + 1) & kIdMask : 1;
        return id;
    }

    Item::Id allocateItemId(const StoredCollection &c, const QString &identifier) const
    {
        qint64 id = StableId().add(QString::number(c.id)).add(u"\n").add(identifier).id();
        while (itemCollection.contains(id))
            id = (id + 1) & kIdMask ? (id + 1) & kIdMask : 1;
        return id;
    }

    void rememberDiskState(StoredCollection &c) const
    {
        const QFileInfo fi(filePath(c));
        c.diskExists = fi.exists();
        c.diskModified = fi.exists() ? fi.lastModified() : QDateTime();
        c.diskSize = fi.exists() ? fi.size() : -1;
    }

    void useCategories(const Chronex::Incidence::Ptr &incidence, int delta)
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

    bool loadingTags = false;
    void tagsDirty()
    {
        if (loadingTags)
            return;
        if (transactionDepth > 0)
            transactionTagsChanged = true;
        else
            notify({Notification::TagsChanged});
    }

    // --- loading ----------------------------------------------------------

    void loadSettings(QJsonObject *collectionsOut)
    {
        QFile f(QDir(path).filePath(kSettingsFileName));
        if (!f.exists())
            return;
        if (!f.open(QIODevice::ReadOnly)) {
            qCWarning(aurexLog) << "Cannot read the store settings" << f.fileName() << ":" << f.errorString();
            settingsCorrupt = true;
            return;
        }
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
        if (err.error != QJsonParseError::NoError || !doc.isObject()) {
            qCWarning(aurexLog) << "The store settings" << f.fileName() << "are damaged (" << err.errorString()
                                << "); colours and icons fall back to their defaults, the damaged file is kept aside on the next save";
            settingsCorrupt = true;
            return;
        }
        const QJsonObject root = doc.object();
        *collectionsOut = root.value(QStringLiteral("collections")).toObject();
        const QJsonObject tags = root.value(QStringLiteral("tags")).toObject();
        for (auto it = tags.begin(); it != tags.end(); ++it) {
            const QColor c = QColor::fromString(it.value().toString());
            if (c.isValid())
                tagColors.insert(it.key(), c);
            else
                qCWarning(aurexLog) << "Ignoring the colour" << it.value().toString() << "of tag" << it.key();
        }
    }

    void applySettings(StoredCollection &c, const QJsonObject &o)
    {
        if (o.isEmpty())
            return;
        const QString color = o.value(QStringLiteral("color")).toString();
        if (!color.isEmpty()) {
            const QColor parsed = QColor::fromString(color);
            if (parsed.isValid())
                c.color = parsed;
            else
                qCWarning(aurexLog) << "Ignoring the colour" << color << "of" << c.fileName;
        }
        c.iconName = o.value(QStringLiteral("icon")).toString();
        c.displayName = o.value(QStringLiteral("displayName")).toString();
        const QJsonValue rights = o.value(QStringLiteral("rights"));
        if (rights.isDouble()) {
            const int r = rights.toInt(-1);
            if (r >= 0 && r <= int(Collection::AllRights))
                c.mask = Collection::Rights(r) & kItemRights;
            else
                qCWarning(aurexLog) << "Ignoring the rights" << rights.toDouble() << "of" << c.fileName;
        }
    }

    void loadCollection(const QString &fileName, const QJsonObject &settings)
    {
        auto c = std::make_unique<StoredCollection>();
        c->fileName = fileName;
        c->id = allocateCollectionId(fileName);
        c->calendar = std::make_unique<Chronex::Calendar>();
        const QString fullPath = filePath(*c);
        const QFileInfo fi(fullPath);
        bool broken = false;

        QFile f(fullPath);
        if (!f.open(QIODevice::ReadOnly)) {
            c->error = QStringLiteral("Cannot read %1: %2").arg(fileName, f.errorString());
            broken = true;
        } else {
            const QByteArray data = f.readAll();
            f.close();
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString text = decoder.decode(data);
            if (decoder.hasError()) {
                // Writing it back would replace the bytes that are not UTF-8.
                c->error = QStringLiteral("%1 is not UTF-8 text").arg(fileName);
                broken = true;
            } else if (!text.trimmed().isEmpty()) {
                Chronex::ICalFormat format;
                const bool ok = format.fromString(c->calendar.get(), text);
                const int expected = countIncidenceComponents(text);
                if (!ok) {
                    c->error = format.errorString();
                    if (c->error.isEmpty())
                        c->error = QStringLiteral("%1 is not a readable calendar").arg(fileName);
                    broken = true;
                } else if (c->calendar->incidenceCount() < expected) {
                    // Something was skipped (a repeated uid, say); a rewrite would lose it.
                    QStringList why = format.warnings();
                    c->error = QStringLiteral("Only %1 of the %2 entries of %3 could be read")
                                   .arg(c->calendar->incidenceCount())
                                   .arg(expected)
                                   .arg(fileName);
                    if (!why.isEmpty())
                        c->error += QStringLiteral(": ") + why.join(QStringLiteral("; "));
                    broken = true;
                }
                if (c->error.isEmpty() && !format.warnings().isEmpty())
                    qCInfo(aurexLog) << fileName << "read with warnings:" << format.warnings();
            }
        }
        if (broken)
            qCWarning(aurexLog) << "Opening" << fileName << "read-only:" << c->error;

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
        rememberDiskState(*c);

        byId.insert(c->id, c.get());
        collectionRegistry().insert(c->id, q);
        collections.push_back(std::move(c));
    }

    // --- records ------------------------------------------------------------

    Item::Id insertRecord(StoredCollection &c, const Chronex::Incidence::Ptr &incidence, int position)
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

    void insertRecordWithId(StoredCollection &c, Item::Id id, const Chronex::Incidence::Ptr &incidence, int position)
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

    int removeRecord(StoredCollection &c, Item::Id id)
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

    // --- saving -------------------------------------------------------------

    bool saveCollection(StoredCollection &c, QString *errorString)
    {
        const QString fullPath = filePath(c);
        const QFileInfo fi(fullPath);
        if (fi.exists() != c.diskExists
            || (fi.exists() && (fi.lastModified() != c.diskModified || fi.size() != c.diskSize))) {
            setError(errorString, QStringLiteral("%1 was changed by another program; reopen the store before changing it")
                                      .arg(c.fileName));
            return false;
        }
        Chronex::ICalFormat format;
        const QByteArray bytes = format.toString(c.calendar.get()).toUtf8();
        if (bytes.isEmpty()) {
            setError(errorString, QStringLiteral("Cannot write %1: %2").arg(c.fileName, format.errorString()));
            return false;
        }
        QSaveFile out(fullPath);
        out.setDirectWriteFallback(false);
        if (!out.open(QIODevice::WriteOnly)) {
            setError(errorString, QStringLiteral("Cannot write %1: %2").arg(c.fileName, out.errorString()));
            return false;
        }
        if (out.write(bytes) != bytes.size()) {
            setError(errorString, QStringLiteral("Cannot write %1: %2").arg(c.fileName, out.errorString()));
            out.cancelWriting();
            return false;
        }
        if (!out.commit()) {
            setError(errorString, QStringLiteral("Cannot write %1: %2").arg(c.fileName, out.errorString()));
            return false;
        }
        rememberDiskState(c);
        return true;
    }

    bool saveSettings(QString *errorString)
    {
        const QString settingsPath = QDir(path).filePath(kSettingsFileName);
        if (settingsCorrupt && QFile::exists(settingsPath)) {
            // Keep what could not be read; it may still be worth something.
            QString aside = settingsPath + QStringLiteral(".damaged");
            for (int i = 2; QFile::exists(aside); ++i)
                aside = settingsPath + QStringLiteral(".damaged-%1").arg(i);
            if (!QFile::copy(settingsPath, aside)) {
                setError(errorString, QStringLiteral("Cannot keep the damaged settings file aside"));
                return false;
            }
            qCWarning(aurexLog) << "Kept the damaged store settings as" << aside;
        }
        QJsonObject collectionsJson;
        for (const auto &c : collections) {
            QJsonObject o;
            if (c->color.isValid())
                o.insert(QStringLiteral("color"), c->color.name(c->color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb));
            if (!c->iconName.isEmpty())
                o.insert(QStringLiteral("icon"), c->iconName);
            if (!c->displayName.isEmpty())
                o.insert(QStringLiteral("displayName"), c->displayName);
            if ((c->mask & kItemRights) != kItemRights)
                o.insert(QStringLiteral("rights"), int(c->mask & kItemRights));
            if (!o.isEmpty())
                collectionsJson.insert(c->fileName, o);
        }
        QJsonObject tags;
        for (auto it = tagColors.cbegin(); it != tagColors.cend(); ++it)
            tags.insert(it.key(), it.value().name(it.value().alpha() == 255 ? QColor::HexRgb : QColor::HexArgb));
        QJsonObject root;
        root.insert(QStringLiteral("collections"), collectionsJson);
        root.insert(QStringLiteral("tags"), tags);
        const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);

        QSaveFile out(settingsPath);
        out.setDirectWriteFallback(false);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            setError(errorString, QStringLiteral("Cannot write the store settings: %1").arg(out.errorString()));
            out.cancelWriting();
            return false;
        }
        settingsCorrupt = false;
        return true;
    }

    // --- undo ---------------------------------------------------------------

    void undo(const QList<UndoStep> &steps)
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

    // Stores the collection now, or leaves it to the transaction. On failure
    // the steps are undone.
    bool finishWrite(StoredCollection &c, const QList<UndoStep> &steps, const QList<Notification> &reports,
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

    // --- reports ------------------------------------------------------------

    void notify(const Notification &n)
    {
        pending.append(n);
        if (!flushQueued) {
            flushQueued = true;
            QMetaObject::invokeMethod(q, [this] { flush(); }, Qt::QueuedConnection);
        }
    }

    void flush()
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

    // Whether the incidence, written as iCalendar, reads back: what cannot
    // would make its whole file unreadable at the next opening.
    static bool readsBack(const Chronex::Incidence::Ptr &incidence, QString *errorString)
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

    static Chronex::Incidence::Ptr storedCopy(const Chronex::Incidence::Ptr &incidence)
    {
        Chronex::Incidence::Ptr copy = incidence->clone();
        copy->removeVolatileProperties();
        return copy;
    }

    static Chronex::Incidence::Ptr reportCopy(const Chronex::Incidence::Ptr &stored)
    {
        return stored ? stored->clone() : Chronex::Incidence::Ptr();
    }
};

FolderStore::FolderStore(QObject *parent)
    : QObject(parent)
    , d(new FolderStorePrivate(this))
{
}

FolderStore::~FolderStore()
{
    auto &registry = collectionRegistry();
    for (const auto &c : d->collections) {
        if (registry.value(c->id) == this)
            registry.remove(c->id);
    }
    auto &stores = storeRegistry();
    stores.removeIf([this](const QPointer<FolderStore> &s) { return !s || s == this; });
}

FolderStore *FolderStore::open(const QString &path, QObject *parent, QString *errorString)
{
    if (path.isEmpty()) {
        setError(errorString, QStringLiteral("No store folder given"));
        return nullptr;
    }
    QDir dir(path);
    if (!dir.exists() && !QDir().mkpath(path)) {
        setError(errorString, QStringLiteral("Cannot create the store folder %1").arg(path));
        return nullptr;
    }
    const QFileInfo info(dir.absolutePath());
    if (!info.isDir() || !info.isReadable()) {
        setError(errorString, QStringLiteral("%1 is not a readable folder").arg(path));
        return nullptr;
    }

    auto *store = new FolderStore(parent);
    FolderStorePrivate *d = store->d.get();
    d->path = info.absoluteFilePath();
    d->folderWritable = info.isWritable() && (info.permissions() & QFileDevice::WriteOwner);

    QJsonObject settings;
    d->loadSettings(&settings);
    const QStringList files = QDir(d->path).entryList({QStringLiteral("*.ics")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        d->loadCollection(file, settings.value(file).toObject());
    storeRegistry().append(store);
    return store;
}

FolderStore *FolderStore::storeOfCollection(Collection::Id id)
{
    return collectionRegistry().value(id);
}

QList<FolderStore *> FolderStore::openStores()
{
    QList<FolderStore *> out;
    for (const auto &s : std::as_const(storeRegistry())) {
        if (s)
            out << s.data();
    }
    return out;
}

QString FolderStore::path() const
{
    return d->path;
}

Collection::List FolderStore::collections() const
{
    Collection::List out;
    out.reserve(d->collections.size());
    for (const auto &c : d->collections)
        out << d->makeCollection(*c);
    return out;
}

Collection FolderStore::collection(Collection::Id id) const
{
    const StoredCollection *c = d->find(id);
    return c ? d->makeCollection(*c) : Collection();
}

QString FolderStore::collectionError(Collection::Id id) const
{
    const StoredCollection *c = d->find(id);
    return c ? c->error : QString();
}

QString FolderStore::collectionFilePath(Collection::Id id) const
{
    const StoredCollection *c = d->find(id);
    return c ? d->filePath(*c) : QString();
}

Collection FolderStore::createCollection(const QString &name, const QColor &color, Collection::Rights rights,
                                         QString *errorString)
{
    if (!d->folderWritable) {
        setError(errorString, QStringLiteral("The store folder %1 is read-only").arg(d->path));
        return {};
    }
    const QString stem = fileStemFor(name);
    QString fileName = stem + QStringLiteral(".ics");
    for (int i = 2; QFile::exists(QDir(d->path).filePath(fileName)); ++i)
        fileName = QStringLiteral("%1-%2.ics").arg(stem).arg(i);

    auto c = std::make_unique<StoredCollection>();
    c->fileName = fileName;
    c->id = d->allocateCollectionId(fileName);
    c->calendarName = name.trimmed().isEmpty() ? stem : name.trimmed();
    c->calendar = std::make_unique<Chronex::Calendar>();
    c->calendar->setName(c->calendarName);
    c->calendar->setNonKWordCustomProperty("X-WR-CALNAME", c->calendarName);
    c->fileRights = kItemRights;
    c->mask = rights & kItemRights;
    c->color = color;
    if (!d->saveCollection(*c, errorString))
        return {};

    StoredCollection *raw = c.get();
    d->byId.insert(raw->id, raw);
    collectionRegistry().insert(raw->id, this);
    d->collections.push_back(std::move(c));
    if (raw->color.isValid() || raw->mask != kItemRights) {
        QString settingsError;
        if (!d->saveSettings(&settingsError))
            qCWarning(aurexLog) << "The new calendar" << fileName << "keeps its colour only until the store closes:" << settingsError;
    }
    d->notify({Notification::CollectionAdded, raw->id});
    return d->makeCollection(*raw);
}

Item::List FolderStore::items(Collection::Id id) const
{
    const StoredCollection *c = d->find(id);
    if (!c)
        return {};
    const Collection col = d->makeCollection(*c);
    Item::List out;
    out.reserve(c->order.size());
    for (Item::Id itemId : c->order) {
        Item item(itemId);
        item.setStorageCollectionId(c->id);
        item.setParentCollection(col);
        item.setPayload(FolderStorePrivate::reportCopy(c->items.value(itemId)));
        out << item;
    }
    return out;
}

Item FolderStore::item(Item::Id id) const
{
    const StoredCollection *c = d->find(d->itemCollection.value(id, -1));
    if (!c)
        return {};
    Item item(id);
    item.setStorageCollectionId(c->id);
    item.setParentCollection(d->makeCollection(*c));
    item.setPayload(FolderStorePrivate::reportCopy(c->items.value(id)));
    return item;
}

Chronex::Incidence::Ptr FolderStore::incidence(Item::Id id) const
{
    const StoredCollection *c = d->find(d->itemCollection.value(id, -1));
    return c ? FolderStorePrivate::reportCopy(c->items.value(id)) : Chronex::Incidence::Ptr();
}

bool FolderStore::contains(Item::Id id) const
{
    return d->itemCollection.contains(id);
}

Collection::Id FolderStore::collectionOf(Item::Id id) const
{
    return d->itemCollection.value(id, -1);
}

int FolderStore::itemCount(Collection::Id id) const
{
    const StoredCollection *c = d->find(id);
    return c ? int(c->order.size()) : 0;
}

Item::Id FolderStore::createItem(const Chronex::Incidence::Ptr &incidence, Collection::Id collection,
                                 QString *errorString)
{
    StoredCollection *c = d->find(collection);
    if (!c) {
        setError(errorString, QStringLiteral("There is no calendar with id %1").arg(collection));
        return -1;
    }
    if (!incidence) {
        setError(errorString, QStringLiteral("No incidence to store"));
        return -1;
    }
    const auto type = incidence->type();
    if (type != Chronex::Incidence::TypeEvent && type != Chronex::Incidence::TypeTodo
        && type != Chronex::Incidence::TypeJournal) {
        setError(errorString, QStringLiteral("Only events, to-dos and journal entries can be stored"));
        return -1;
    }
    if (!(d->effectiveRights(*c) & Collection::CanCreateItem)) {
        setError(errorString, QStringLiteral("The calendar \"%1\" does not allow adding entries").arg(c->calendarName));
        return -1;
    }
    if (incidence->uid().isEmpty()) {
        setError(errorString, QStringLiteral("The incidence has no uid"));
        return -1;
    }
    if (c->byIdentifier.contains(incidence->instanceIdentifier())) {
        setError(errorString, QStringLiteral("The calendar \"%1\" already holds an entry with uid %2")
                                  .arg(c->calendarName, incidence->uid()));
        return -1;
    }
    const Chronex::Incidence::Ptr stored = FolderStorePrivate::storedCopy(incidence);
    if (!FolderStorePrivate::readsBack(stored, errorString))
        return -1;
    if (!c->calendar->addIncidence(stored)) {
        setError(errorString, QStringLiteral("The calendar \"%1\" cannot hold this entry").arg(c->calendarName));
        return -1;
    }
    const Item::Id id = d->insertRecord(*c, stored, -1);
    const QList<UndoStep> steps{{UndoStep::Added, c->id, id, {}, -1}};
    const QList<Notification> reports{{Notification::ItemAdded, c->id, id, FolderStorePrivate::reportCopy(stored)}};
    if (!d->finishWrite(*c, steps, reports, errorString))
        return -1;
    return id;
}

bool FolderStore::modifyItem(Item::Id id, const Chronex::Incidence::Ptr &incidence, QString *errorString)
{
    StoredCollection *c = d->find(d->itemCollection.value(id, -1));
    if (!c) {
        setError(errorString, QStringLiteral("There is no stored entry with id %1").arg(id));
        return false;
    }
    if (!incidence) {
        setError(errorString, QStringLiteral("No incidence to store"));
        return false;
    }
    if (!(d->effectiveRights(*c) & Collection::CanChangeItem)) {
        setError(errorString, QStringLiteral("The calendar \"%1\" does not allow changing entries").arg(c->calendarName));
        return false;
    }
    const Chronex::Incidence::Ptr stored = c->items.value(id);
    if (stored->type() != incidence->type()) {
        setError(errorString, QStringLiteral("An entry cannot change its kind"));
        return false;
    }
    if (stored->instanceIdentifier() != incidence->instanceIdentifier()) {
        setError(errorString, QStringLiteral("An entry cannot change its uid or recurrence id"));
        return false;
    }
    const Chronex::Incidence::Ptr before = stored->clone();
    const Chronex::Incidence::Ptr wanted = FolderStorePrivate::storedCopy(incidence);
    if (!FolderStorePrivate::readsBack(wanted, errorString))
        return false;
    if (stored->equals(*wanted)) {
        // Nothing to write; report it all the same, so copies that were
        // changed in place are set right.
        d->notify({Notification::ItemRefreshed, c->id, id, FolderStorePrivate::reportCopy(stored)});
        return true;
    }
    d->useCategories(stored, -1);
    stored->assign(*wanted);
    c->calendar->updateIncidence(stored);
    d->useCategories(stored, +1);
    const QList<UndoStep> steps{{UndoStep::Changed, c->id, id, before, -1}};
    const QList<Notification> reports{{Notification::ItemChanged, c->id, id, FolderStorePrivate::reportCopy(stored)}};
    return d->finishWrite(*c, steps, reports, errorString);
}

bool FolderStore::deleteItem(Item::Id id, QString *errorString, QList<Item::Id> *deleted)
{
    StoredCollection *c = d->find(d->itemCollection.value(id, -1));
    if (!c) {
        setError(errorString, QStringLiteral("There is no stored entry with id %1").arg(id));
        return false;
    }
    if (!(d->effectiveRights(*c) & Collection::CanDeleteItem)) {
        setError(errorString, QStringLiteral("The calendar \"%1\" does not allow deleting entries").arg(c->calendarName));
        return false;
    }
    const Chronex::Incidence::Ptr stored = c->items.value(id);
    QList<Item::Id> ids{id};
    if (!stored->hasRecurrenceId()) {
        const Chronex::Incidence::List exceptions = c->calendar->instances(stored);
        for (const Chronex::Incidence::Ptr &e : exceptions) {
            const Item::Id eid = c->byIdentifier.value(e->instanceIdentifier(), -1);
            if (eid > 0 && !ids.contains(eid))
                ids << eid;
        }
    }
    QList<UndoStep> steps;
    QList<Notification> reports;
    // Exceptions first, so that undoing re-adds the series before them.
    for (auto it = ids.crbegin(); it != ids.crend(); ++it) {
        const Chronex::Incidence::Ptr inc = c->items.value(*it);
        const int position = d->removeRecord(*c, *it);
        c->calendar->deleteIncidence(inc);
        steps.append({UndoStep::Removed, c->id, *it, inc, position});
        reports.append(Notification(Notification::ItemRemoved, c->id, *it));
    }
    if (!d->finishWrite(*c, steps, reports, errorString))
        return false;
    if (deleted)
        *deleted = ids;
    return true;
}

bool FolderStore::modifyCollection(const Collection &collection, QString *errorString)
{
    StoredCollection *c = d->find(collection.id());
    if (!c) {
        setError(errorString, QStringLiteral("There is no calendar with id %1").arg(collection.id()));
        return false;
    }
    if (!d->folderWritable) {
        setError(errorString, QStringLiteral("The store folder %1 is read-only").arg(d->path));
        return false;
    }
    const auto *colorAttr = collection.attribute<CollectionColorAttribute>();
    const auto *displayAttr = collection.attribute<EntityDisplayAttribute>();
    const QColor color = colorAttr ? colorAttr->color() : QColor();
    const QString icon = displayAttr ? displayAttr->iconName() : QString();
    const QString displayName = displayAttr ? displayAttr->displayName() : QString();
    const QString name = collection.name().trimmed();

    // Only a change of the item rights the collection shows now touches the
    // stored restriction, so passing a copy on with its colour changed never
    // narrows it by accident (say, while the file happens to be read-only).
    Collection::Rights mask = c->mask;
    const Collection::Rights wantedItemRights = collection.rights() & kItemRights;
    if (wantedItemRights != (d->effectiveRights(*c) & kItemRights))
        mask = wantedItemRights;

    const bool renamed = !name.isEmpty() && name != c->calendarName;
    if (renamed) {
        if (!(c->fileRights & Collection::CanChangeItem)) {
            setError(errorString, QStringLiteral("The calendar \"%1\" cannot be renamed: its file is read-only").arg(c->calendarName));
            return false;
        }
        const QString oldName = c->calendarName;
        c->calendar->setName(name);
        c->calendar->setNonKWordCustomProperty("X-WR-CALNAME", name);
        c->calendarName = name;
        if (!d->saveCollection(*c, errorString)) {
            c->calendar->setName(oldName);
            c->calendar->setNonKWordCustomProperty("X-WR-CALNAME", oldName);
            c->calendarName = oldName;
            return false;
        }
    }

    const bool settingsChanged = color != c->color || icon != c->iconName || displayName != c->displayName || mask != c->mask;
    if (settingsChanged) {
        const QColor oldColor = c->color;
        const QString oldIcon = c->iconName;
        const QString oldDisplay = c->displayName;
        const Collection::Rights oldMask = c->mask;
        c->color = color;
        c->iconName = icon;
        c->displayName = displayName;
        c->mask = mask;
        if (!d->saveSettings(errorString)) {
            c->color = oldColor;
            c->iconName = oldIcon;
            c->displayName = oldDisplay;
            c->mask = oldMask;
            if (renamed)
                d->notify({Notification::CollectionChanged, c->id});
            return false;
        }
    }
    if (renamed || settingsChanged)
        d->notify({Notification::CollectionChanged, c->id});
    return true;
}

void FolderStore::beginTransaction()
{
    ++d->transactionDepth;
}

bool FolderStore::commitTransaction(QString *errorString)
{
    if (d->transactionDepth == 0)
        return true;
    if (--d->transactionDepth > 0)
        return true;

    const QSet<Collection::Id> dirty = std::exchange(d->transactionDirty, {});
    const QList<UndoStep> steps = std::exchange(d->transactionUndo, {});
    const QList<Notification> reports = std::exchange(d->transactionNotifications, {});
    const bool tagsChanged = std::exchange(d->transactionTagsChanged, false);

    QList<StoredCollection *> written;
    for (Collection::Id id : dirty) {
        StoredCollection *c = d->find(id);
        if (!c)
            continue;
        if (!d->saveCollection(*c, errorString)) {
            d->undo(steps);
            // Files replaced before the failure go back to what they held.
            for (StoredCollection *w : std::as_const(written)) {
                QString ignored;
                if (!d->saveCollection(*w, &ignored))
                    qCWarning(aurexLog) << "Could not restore" << w->fileName << "after a failed operation:" << ignored;
            }
            return false;
        }
        written << c;
    }
    for (const Notification &n : reports)
        d->notify(n);
    if (tagsChanged)
        d->notify({Notification::TagsChanged});
    return true;
}

void FolderStore::rollbackTransaction()
{
    if (d->transactionDepth == 0)
        return;
    d->transactionDepth = 0;
    const QList<UndoStep> steps = std::exchange(d->transactionUndo, {});
    d->transactionNotifications.clear();
    d->transactionDirty.clear();
    d->transactionTagsChanged = false;
    d->undo(steps);
}

bool FolderStore::inTransaction() const
{
    return d->transactionDepth > 0;
}

void FolderStore::requestRefresh(Item::Id id)
{
    const StoredCollection *c = d->find(d->itemCollection.value(id, -1));
    if (!c)
        return;
    d->notify({Notification::ItemRefreshed, c->id, id, FolderStorePrivate::reportCopy(c->items.value(id))});
}

QStringList FolderStore::tagNames() const
{
    QSet<QString> names;
    for (auto it = d->categoryUse.cbegin(); it != d->categoryUse.cend(); ++it)
        names.insert(it.key());
    for (auto it = d->tagColors.cbegin(); it != d->tagColors.cend(); ++it)
        names.insert(it.key());
    QStringList out(names.cbegin(), names.cend());
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return out;
}

QColor FolderStore::tagColor(const QString &name) const
{
    return d->tagColors.value(name);
}

bool FolderStore::setTagColor(const QString &name, const QColor &color, QString *errorString)
{
    if (name.isEmpty()) {
        setError(errorString, QStringLiteral("A tag needs a name"));
        return false;
    }
    if (!d->folderWritable) {
        setError(errorString, QStringLiteral("The store folder %1 is read-only").arg(d->path));
        return false;
    }
    const QColor old = d->tagColors.value(name);
    if (old == color || (!old.isValid() && !color.isValid()))
        return true;
    if (color.isValid())
        d->tagColors.insert(name, color);
    else
        d->tagColors.remove(name);
    if (!d->saveSettings(errorString)) {
        if (old.isValid())
            d->tagColors.insert(name, old);
        else
            d->tagColors.remove(name);
        return false;
    }
    d->notify({Notification::TagsChanged});
    return true;
}

bool FolderStore::hasPendingNotifications() const
{
    return d->flushQueued || !d->pending.isEmpty();
}

} // namespace Aurex
