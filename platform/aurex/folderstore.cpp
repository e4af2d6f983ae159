/*
 * Turns a folder of calendar files into collections and carries out lookups and changes on them. A
 * lookup goes from the item id through d->itemCollection to the collection's record and hands out
 * copies. An item change passes its checks first, then edits the record and its calendar in
 * memory, and last gives finishWrite the undo steps and reports, which saves now or leaves the
 * file to commitTransaction. Colours, icons, display names and rights restrictions are saved apart
 * from the calendars, through saveSettings. Process-wide registries lead from a collection id to
 * its store, and the destructor must take this store out of them.
 */
#include "folderstore.h"

#include "folderstore_p.h"

#include "aurexdebug.h"
#include "collectioncolorattribute.h"
#include "entitydisplayattribute.h"

#include "icalformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace Aurex {

namespace {

// A file name made only of safe characters, so a calendar name can never
// reach outside the folder.
QString fileStemFor(const QString &name)
{
    // Works character by character: ASCII letters and digits stay, a run of spaces, hyphens and
    // underscores becomes one hyphen, and the rest is dropped. "My  Work_2" gives "my-work-2", and
    // "Büro" gives "bro".
    QString stem;
    for (QChar c : name.trimmed().toLower()) {
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            stem += c;
        else if ((c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char('_')) && !stem.endsWith(QLatin1Char('-')))
            stem += QLatin1Char('-');
    }
    while (stem.endsWith(QLatin1Char('-')))
        stem.chop(1);
    // A name such as "_Home" first gives "-home", because an empty stem does not end with a hyphen
    // and so accepts one.
    while (stem.startsWith(QLatin1Char('-')))
        stem.remove(0, 1);
    // A name with no usable character, such as "!!!", still needs a file name.
    if (stem.isEmpty())
        stem = QStringLiteral("calendar");
    return stem.left(64);
}

} // namespace

FolderStore::FolderStore(QObject *parent)
    : QObject(parent)
    , d(new FolderStorePrivate(this))
{
}

FolderStore::~FolderStore()
{
    // This runs before the QObject destructor clears the QPointers, so the registry entries still
    // compare equal to this. The id check leaves an entry alone if it belongs to another store.
    auto &registry = collectionRegistry();
    for (const auto &c : d->collections) {
        if (registry.value(c->id) == this)
            registry.remove(c->id);
    }
    auto &stores = storeRegistry();
    // Entries whose store is already gone are swept out along with this one.
    stores.removeIf([this](const QPointer<FolderStore> &s) { return !s || s == this; });
}

FolderStore *FolderStore::open(const QString &path, QObject *parent, QString *errorString)
{
    // An empty path is refused first, because QDir would take it as the current folder.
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

    // From here on nothing fails: a file that cannot be read still gives a collection, with its
    // error text. The store belongs to parent, or to the caller when parent is null.
    auto *store = new FolderStore(parent);
    FolderStorePrivate *d = store->d.get();
    d->path = info.absoluteFilePath();
    // The owner's write bit is checked as well, because isWritable() can be true for a privileged
    // user such as root even when the folder's mode forbids writing. Such a folder counts as
    // read-only here.
    d->folderWritable = info.isWritable() && (info.permissions() & QFileDevice::WriteOwner);

    // The settings come before the calendars, since loadCollection needs them for each file.
    const StoreSettings settings = d->loadSettings();
    const QStringList files = QDir(d->path).entryList({QStringLiteral("*.ics")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        d->loadCollection(file, settings);
    d->removeStaleTemporaries();
    // Registered last, so openStores() does not list a store that is still loading.
    storeRegistry().append(store);
    return store;
}

FolderStore *FolderStore::storeOfCollection(Collection::Id id)
{
    // An unknown id gives a null QPointer, and so a null result.
    return collectionRegistry().value(id);
}

QList<FolderStore *> FolderStore::openStores()
{
    QList<FolderStore *> out;
    for (const auto &s : std::as_const(storeRegistry())) {
        // A QPointer turns null when its store is destroyed, so the entry is tested before it is
        // handed out.
        if (s)
            out << s.data();
    }
    return out;
}

QString FolderStore::path() const
{
    // The absolute path found by open(), which can differ from the text the caller gave.
    return d->path;
}

Collection::List FolderStore::collections() const
{
    // By the name the user sees, then by file: the same order on every
    // start, whatever order the calendars were made in.
    Collection::List out;
    out.reserve(d->collections.size());
    for (const auto &c : d->collections)
        out << d->makeCollection(*c);
    // Names are compared without case, so "Work" and "work" tie and the file name decides. The
    // file name is taken from the stored record, which is looked up by id.
    std::stable_sort(out.begin(), out.end(), [this](const Collection &a, const Collection &b) {
        const int byName = QString::compare(a.displayName(), b.displayName(), Qt::CaseInsensitive);
        if (byName != 0)
            return byName < 0;
        const StoredCollection *left = d->find(a.id());
        const StoredCollection *right = d->find(b.id());
        return left && right && left->fileName < right->fileName;
    });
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
    // Empty for an unknown id too, so an empty text alone does not prove that the collection
    // exists.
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
    // The first free name wins: with work.ics and work-2.ics in the folder, a new "Work" becomes
    // work-3.ics. Files on disk are tested, not the loaded collections, so a file added since the
    // last reload is not taken over.
    QString fileName = stem + QStringLiteral(".ics");
    for (int i = 2; QFile::exists(QDir(d->path).filePath(fileName)); ++i)
        fileName = QStringLiteral("%1-%2.ics").arg(stem).arg(i);

    auto c = std::make_unique<StoredCollection>();
    c->fileName = fileName;
    c->id = d->allocateCollectionId(fileName);
    // The visible name keeps its case and special characters; only the file name uses the reduced
    // stem.
    c->calendarName = name.trimmed().isEmpty() ? stem : name.trimmed();
    c->calendar = std::make_unique<Chronex::Calendar>();
    c->calendar->setName(c->calendarName);
    c->calendar->setNonKWordCustomProperty("X-WR-CALNAME", c->calendarName);
    c->fileRights = kItemRights;
    // Only item rights can be restricted. A mask equal to kItemRights means no restriction, and
    // then there is nothing about rights to store.
    c->mask = rights & kItemRights;
    c->color = color;
    // The file is written before the record is registered anywhere, so a failure here just drops
    // the record and leaves the store as it was.
    if (!d->saveCollection(*c, errorString))
        return {};

    // The plain pointer stays valid after the move into d->collections, because the vector holds
    // unique_ptrs and the record itself does not move when the vector grows.
    StoredCollection *raw = c.get();
    d->byId.insert(raw->id, raw);
    collectionRegistry().insert(raw->id, this);
    d->collections.push_back(std::move(c));
    if (raw->color.isValid() || raw->mask != kItemRights) {
        QString settingsError;
        if (!d->saveSettings(&settingsError)) {
            if (raw->mask != kItemRights) {
                // Without its restriction on disk the calendar would open
                // writable next time: it is not made at all.
                d->byId.remove(raw->id);
                collectionRegistry().remove(raw->id);
                // The new record is the last one, so pop_back() takes out just that. It also
                // destroys what raw points to, so the two removals that read raw->id have to come
                // first.
                d->collections.pop_back();
                QFile::remove(QDir(d->path).filePath(fileName));
                setError(errorString,
                         QStringLiteral("Cannot store the rights of the new calendar: %1").arg(settingsError));
                return {};
            }
            // Losing a colour does no harm to the entries, so the calendar is kept and the call
            // succeeds with only a log message.
            qCWarning(aurexLog) << "The new calendar" << fileName
                                << "keeps its colour only until the store closes:" << settingsError;
        }
    }
    d->notify({Notification::CollectionAdded, raw->id});
    return d->makeCollection(*raw);
}

Item::List FolderStore::items(Collection::Id id) const
{
    const StoredCollection *c = d->find(id);
    if (!c)
        return {};
    // Built once and set on every item, rather than once per entry.
    const Collection col = d->makeCollection(*c);
    // The copies first, the items that carry them after: the copies are
    // what a caller keeps, and the items it lets go of then leave one free
    // stretch of memory instead of a gap beside every copy.
    Chronex::Incidence::List copies;
    copies.reserve(c->order.size());
    for (Item::Id itemId : c->order)
        copies.append(FolderStorePrivate::reportCopy(c->items.value(itemId)));
    Item::List out;
    out.reserve(c->order.size());
    for (qsizetype i = 0; i < copies.size(); ++i) {
        // Both lists follow c->order, so the index pairs each id with its own copy.
        Item item(c->order.at(i));
        item.setStorageCollectionId(c->id);
        item.setParentCollection(col);
        item.setPayload(copies.at(i));
        out << item;
    }
    return out;
}

Item FolderStore::item(Item::Id id) const
{
    // An unknown item id maps to -1, which is no collection's id, so the one null check covers
    // both lookups.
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
    // Zero stands for an unknown collection as well as for an empty one.
    return c ? int(c->order.size()) : 0;
}

Item::Id FolderStore::createItem(const Chronex::Incidence::Ptr &incidence, Collection::Id collection,
                                 QString *errorString)
{
    // Every check up to readsBack leaves the store untouched, so each refusal can simply return.
    // Keep new checks above addIncidence.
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
    // The identifier covers the recurrence id as well as the uid, so an exception can be stored
    // beside its series although both have the same uid. Only this collection is searched; another
    // calendar may hold the same entry.
    if (c->byIdentifier.contains(incidence->instanceIdentifier())) {
        setError(errorString,
                 QStringLiteral("The calendar \"%1\" already holds an entry with uid %2")
                     .arg(c->calendarName, incidence->uid()));
        return -1;
    }
    // The copy is what gets tested and stored, so the caller can go on changing its own object.
    const Chronex::Incidence::Ptr stored = FolderStorePrivate::storedCopy(incidence);
    if (!FolderStorePrivate::readsBack(stored, errorString))
        return -1;
    if (!c->calendar->addIncidence(stored)) {
        setError(errorString, QStringLiteral("The calendar \"%1\" cannot hold this entry").arg(c->calendarName));
        return -1;
    }
    const Item::Id id = d->insertRecord(*c, stored, -1);
    const QList<UndoStep> steps{{UndoStep::Added, c->id, id, {}, -1}};
    // The report's copy is taken now, so a later change in the same transaction does not alter
    // what this report shows.
    const QList<Notification> reports{{Notification::ItemAdded, c->id, id, FolderStorePrivate::reportCopy(stored)}};
    // On failure finishWrite has already undone the steps, so the entry is gone again and its id
    // must not be returned.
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
        setError(errorString,
                 QStringLiteral("The calendar \"%1\" does not allow changing entries").arg(c->calendarName));
        return false;
    }
    const Chronex::Incidence::Ptr stored = c->items.value(id);
    // The kind and the identifier are fixed for an entry's life: byIdentifier and the item id are
    // built on the identifier, and assigning another kind of incidence would not fit the stored
    // object.
    if (stored->type() != incidence->type()) {
        setError(errorString, QStringLiteral("An entry cannot change its kind"));
        return false;
    }
    if (stored->instanceIdentifier() != incidence->instanceIdentifier()) {
        setError(errorString, QStringLiteral("An entry cannot change its uid or recurrence id"));
        return false;
    }
    // Cloned before the assignment below, because the stored object is changed in place and
    // undoing needs the old contents.
    const Chronex::Incidence::Ptr before = stored->clone();
    const Chronex::Incidence::Ptr wanted = FolderStorePrivate::storedCopy(incidence);
    Chronex::Incidence::Ptr readBack;
    if (!FolderStorePrivate::readsBack(wanted, errorString, &readBack))
        return false;
    // Compared with the cleaned copy, so storage marks that would not be stored do not count as a
    // change.
    if (stored->equals(*wanted)) {
        // Nothing to write; report it all the same, so copies that were
        // changed in place are set right.
        d->notify({Notification::ItemRefreshed, c->id, id, FolderStorePrivate::reportCopy(stored)});
        return true;
    }
    // The categories are counted out before the assignment and in again after it. Going from
    // "Work" to "Home" lowers the count of the first and raises that of the second; after the
    // assignment the old categories could no longer be read.
    d->useCategories(stored, -1);
    // The calendar and the record share this object, so it is assigned to rather than replaced,
    // and updateIncidence tells the calendar about it.
    stored->assign(*wanted);
    c->calendar->updateIncidence(stored);
    // The text readsBack wrote for the copy: the save writes it as it is,
    // and the next change merges into it without reading it again.
    Chronex::ICalFormat::keepWrittenText(*stored, *wanted, readBack);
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
        setError(errorString,
                 QStringLiteral("The calendar \"%1\" does not allow deleting entries").arg(c->calendarName));
        return false;
    }
    const Chronex::Incidence::Ptr stored = c->items.value(id);
    QList<Item::Id> ids{id};
    // An entry with a recurrence id is itself an exception and goes alone. A series takes its
    // exceptions with it, and ids then holds the series first.
    if (!stored->hasRecurrenceId()) {
        const Chronex::Incidence::List exceptions = c->calendar->instances(stored);
        for (const Chronex::Incidence::Ptr &e : exceptions) {
            const Item::Id eid = c->byIdentifier.value(e->instanceIdentifier(), -1);
            // An instance without a record gives -1 and is skipped.
            if (eid > 0 && !ids.contains(eid))
                ids << eid;
        }
    }
    QList<UndoStep> steps;
    QList<Notification> reports;
    // Exceptions first, so that undoing re-adds the series before them.
    for (auto it = ids.crbegin(); it != ids.crend(); ++it) {
        // This pointer keeps the incidence alive once the record and the calendar let go of it;
        // the undo step needs it, and the position, to put the entry back in its place. With ids
        // 10, 11, 12 the removal runs 12, 11, 10.
        const Chronex::Incidence::Ptr inc = c->items.value(*it);
        const int position = d->removeRecord(*c, *it);
        c->calendar->deleteIncidence(inc);
        steps.append({UndoStep::Removed, c->id, *it, inc, position});
        reports.append(Notification(Notification::ItemRemoved, c->id, *it));
    }
    if (!d->finishWrite(*c, steps, reports, errorString))
        return false;
    // Filled only on success, so after a refusal the caller's list is as it was.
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
    // A missing attribute counts as an empty value: passing a collection without them clears the
    // stored colour, icon and display name. An empty name, by contrast, keeps the present one.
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
        // The file's own rights decide here, not the mask, so a calendar restricted by the
        // settings can still be renamed.
        if (!(c->fileRights & Collection::CanChangeItem)) {
            setError(
                errorString,
                QStringLiteral("The calendar \"%1\" cannot be renamed: its file is read-only").arg(c->calendarName));
            return false;
        }
        const QString oldName = c->calendarName;
        c->calendar->setName(name);
        c->calendar->setNonKWordCustomProperty("X-WR-CALNAME", name);
        c->calendarName = name;
        if (!d->saveCollection(*c, errorString)) {
            // The old name goes back before any reload, so the file is read against the state from
            // before this call.
            c->calendar->setName(oldName);
            c->calendar->setNonKWordCustomProperty("X-WR-CALNAME", oldName);
            c->calendarName = oldName;
            d->reloadIfChangedElsewhere(*c);
            return false;
        }
    }

    const bool settingsChanged =
        color != c->color || icon != c->iconName || displayName != c->displayName || mask != c->mask;
    if (settingsChanged) {
        const QColor oldColor = c->color;
        const QString oldIcon = c->iconName;
        const QString oldDisplay = c->displayName;
        const Collection::Rights oldMask = c->mask;
        c->color = color;
        c->iconName = icon;
        c->displayName = displayName;
        c->mask = mask;
        // The rename lives in the calendar file and the rest in the settings file, so they are
        // saved one after the other. If the settings fail, only their values are put back; the new
        // name is already stored and is still reported, though the call returns false.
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
    // A commit without an open transaction is a success with nothing to do. With two nested
    // begins, the first commit takes the depth from 2 to 1 and writes nothing, and the second
    // reaches 0 and stores.
    if (d->transactionDepth == 0)
        return true;
    if (--d->transactionDepth > 0)
        return true;

    // The transaction's state is moved out before the first save, so it is empty again whichever
    // way this ends.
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
            // Memory is undone first, because the saves below write what memory holds. Rereading
            // files changed by other programs comes after, so the undo steps do not run on freshly
            // read contents. The held reports are dropped with the failed commit.
            d->undo(steps);
            // Files replaced before the failure go back to what they held.
            for (StoredCollection *w : std::as_const(written)) {
                QString ignored;
                if (!d->saveCollection(*w, &ignored))
                    qCWarning(aurexLog) << "Could not restore" << w->fileName << "after a failed operation:" << ignored;
                d->reloadIfChangedElsewhere(*w);
            }
            d->reloadIfChangedElsewhere(*c);
            return false;
        }
        written << c;
    }
    // Reported only once every file is stored, so receivers do not hear of a change that is then
    // undone.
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
    // Ends every nesting level at once; commits still to come from outer levels find depth 0 and
    // return true. No file is written back, since item changes reach the disk only in the commit.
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
    // A set, because a tag can be both in use and coloured but is listed once. A coloured tag
    // stays listed even when no entry uses it.
    QSet<QString> names;
    for (auto it = d->categoryUse.cbegin(); it != d->categoryUse.cend(); ++it)
        names.insert(it.key());
    for (auto it = d->tagColors.cbegin(); it != d->tagColors.cend(); ++it)
        names.insert(it.key());
    QStringList out(names.cbegin(), names.cend());
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Tags that differ only in case are separate tags. The exact comparison puts "Work" before
        // "work" every time; without it their order would follow the set's, which is not fixed.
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
    // Nothing to save when the colour stays the same, or when a tag without a colour is to lose
    // it.
    if (old == color || (!old.isValid() && !color.isValid()))
        return true;
    if (color.isValid())
        d->tagColors.insert(name, color);
    else
        d->tagColors.remove(name);
    // The map is changed before saving and set back on failure, so memory and the settings file
    // agree.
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

bool FolderStore::reload(QString *errorString)
{
    // The transaction's undo steps refer to the records as they are now, and reading files again
    // could replace those records.
    if (d->transactionDepth > 0) {
        setError(errorString, QStringLiteral("The store cannot be read again during an operation"));
        return false;
    }
    QStringList unreadable;
    for (const auto &c : d->collections) {
        const QString fullPath = d->filePath(*c);
        // Files that still hold what was read or written are not read again.
        if (c->error.isEmpty() && c->disk.stillHolds(fullPath))
            continue;
        // A collection that had an error is tried again even if its file did not change. One
        // unreadable file does not stop the others; the reasons are collected and returned
        // together.
        if (!d->reloadCollection(*c))
            unreadable << c->error;
    }
    // The settings are read before new files are looked for, so a new calendar opens with the
    // restrictions and colour now on disk.
    d->reloadSettings();
    const StoreSettings settings = d->settingsBase;
    const QStringList files = QDir(d->path).entryList({QStringLiteral("*.ics")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const bool known = std::any_of(d->collections.cbegin(), d->collections.cend(),
                                       [&file](const auto &c) { return c->fileName == file; });
        if (known)
            continue;
        d->loadCollection(file, settings);
        // Relies on loadCollection adding the new record at the end, also when the file is
        // unreadable and only its error text is set.
        d->notify({Notification::CollectionAdded, d->collections.back()->id});
        if (!d->collections.back()->error.isEmpty())
            unreadable << d->collections.back()->error;
    }
    if (!unreadable.isEmpty()) {
        setError(errorString, unreadable.join(QLatin1Char('\n')));
        return false;
    }
    return true;
}

bool FolderStore::hasPendingNotifications() const
{
    // Reports held back by an open transaction are not counted, as they wait in a list of their
    // own until the commit.
    return d->flushQueued || !d->pending.isEmpty();
}

} // namespace Aurex
