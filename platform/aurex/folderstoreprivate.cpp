/*
 * Keeps the calendar files of one folder in memory as collections of items, and writes a changed
 * calendar back as a whole file. Reading a file fills the tables of its collection, and also the
 * maps of item owners and category counts that span the store. A change is made in memory first;
 * finishWrite() then saves it or undoes it, or leaves both for later while a transaction is open.
 * Saves take the folder lock and compare the file with the state last read, to notice another
 * program's write. Reports gather in notify() and go out as signals from the event loop in
 * flush().
 */
#include "folderstore_p.h"

#include "atomicfile_p.h"
#include "aurexdebug.h"
#include "collectioncolorattribute.h"
#include "entitydisplayattribute.h"

#include "icalformat.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <utility>

namespace Aurex {

namespace {

// Keeps the low 62 bits, so an id made from a hash is never negative and adding one to it cannot
// overflow.
constexpr qint64 kIdMask = 0x3fffffffffffffffLL;
const QString kSettingsFileName = QStringLiteral(".aurex-store.json");
const QString kLockFileName = QStringLiteral(".aurex-store.lock");
// A save holds the lock for a write and a rename; a host that waits this
// long has met a store that hangs, and one whose holder died frees at once.
constexpr int kLockWaitMs = 5000;
constexpr int kLockStaleMs = 60000;

// Ids stable across runs and platforms (qHash is seeded per process): FNV-1a
// over the UTF-16 code units of a text, given in pieces, then mixed.
class StableId
{
public:
    // Pieces run together: "ab" then "c" hashes like "a" then "bc". Callers therefore put a
    // newline between parts that must stay apart.
    StableId &add(QStringView text)
    {
        for (QChar c : text) {
            mHash ^= c.unicode();
            mHash *= 0x100000001b3ULL;
        }
        return *this;
    }
    // As add(QString::number(value)), without making the string: every item
    // of a collection is hashed with its collection's number first.
    StableId &addNumber(qint64 value)
    {
        // A qint64 needs at most 19 digits and a sign. The digits are filled in from the end,
        // because the remainder yields the lowest one first.
        char16_t digits[24];
        qsizetype at = std::size(digits);
        // Negated as unsigned, since the smallest qint64 has no positive counterpart; -5 becomes 5
        // this way too.
        quint64 rest = value < 0 ? 0 - quint64(value) : quint64(value);
        do {
            digits[--at] = char16_t(u'0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (value < 0)
            digits[--at] = u'-';
        return add(QStringView(digits + at, std::size(digits) - at));
    }
    // Mixes a copy of the hash, so more text can still be added afterwards. The shifts carry high
    // bits into the low ones before the mask cuts the top off, and 0 is replaced by 1, so the
    // result lies between 1 and kIdMask.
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

// Callers that do not want the text pass null. Success leaves the string as it was, so only the
// return value of a call tells whether it failed.
void setError(QString *errorString, const QString &text)
{
    if (errorString)
        *errorString = text;
}

// Shared by the stores of this process, to keep their collection ids apart. A QPointer turns null
// when its store is destroyed, so an entry left behind does not block its id.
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

// Null for an unknown id. The pointer is borrowed: the object belongs to the list of collections.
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

// A right on items needs the file, the mask and kItemRights to grant it together.
// CanChangeCollection depends on the folder alone, because colour, icon and display name go to the
// settings file; a read-only calendar keeps that right.
Collection::Rights FolderStorePrivate::effectiveRights(const StoredCollection &c) const
{
    Collection::Rights r = c.fileRights & c.mask & kItemRights;
    if (folderWritable)
        r |= Collection::CanChangeCollection;
    return r;
}

// Built anew from the record at each call, so a Collection obtained earlier does not follow later
// changes.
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
    // One attribute carries both texts, so either of them is enough to add it.
    if (!c.iconName.isEmpty() || !c.displayName.isEmpty()) {
        auto *display = new EntityDisplayAttribute;
        display->setIconName(c.iconName);
        display->setDisplayName(c.displayName);
        col.addAttribute(display);
    }
    return col;
}

// The id follows from the file name without the folder, so files of the same name in two folders
// start from the same number and the one opened second moves on.
Collection::Id FolderStorePrivate::allocateCollectionId(const QString &fileName) const
{
    qint64 id = StableId().add(u"collection\n").add(fileName).id();
    const auto &registry = collectionRegistry();
    // An id counts as taken only while the store that registered it lives. At kIdMask the next
    // number masks to 0, which is skipped for 1.
    while (registry.contains(id) && registry.value(id))
        id = (id + 1) & kIdMask ? (id + 1) & kIdMask : 1;
    return id;
}

// Hashes the collection's id with the entry's identifier, so reading the same file again gives an
// entry the same id unless another item holds it. The id has to be free across the whole store,
// not just in this collection.
Item::Id FolderStorePrivate::allocateItemId(const StoredCollection &c, const QString &identifier) const
{
    qint64 id = StableId().addNumber(c.id).add(u"\n").add(identifier).id();
    while (itemCollection.contains(id))
        id = (id + 1) & kIdMask ? (id + 1) & kIdMask : 1;
    return id;
}

// Call with -1 while the incidence still has its old categories and with +1 once it has the new
// ones; otherwise the counts drift. Null is ignored.
void FolderStorePrivate::useCategories(const Chronex::Incidence::Ptr &incidence, int delta)
{
    if (!incidence)
        return;
    const QStringList cats = incidence->categories();
    for (const QString &cat : cats) {
        if (cat.isEmpty())
            continue;
        // Creates a count of 0 for a category not met before. The reference is dead after the
        // remove() below, which is why wasUsed is taken first.
        int &n = categoryUse[cat];
        const bool wasUsed = n > 0;
        n += delta;
        if (n <= 0) {
            categoryUse.remove(cat);
            // A tag with a colour of its own exists whether or not an entry uses it, so only tags
            // without one appear or vanish with their use.
            if (wasUsed && !tagColors.contains(cat))
                tagsDirty();
        } else if (!wasUsed && !tagColors.contains(cat)) {
            tagsDirty();
        }
    }
}

// While a file is loaded nothing is reported, and a transaction only sets a flag, so many changes
// of categories end in one report.
void FolderStorePrivate::tagsDirty()
{
    if (loadingTags)
        return;
    if (transactionDepth > 0)
        transactionTagsChanged = true;
    else
        notify({Notification::TagsChanged});
}

// The calendar's own property wins, then its name, then the file name up to the last dot:
// "home.work.ics" gives "home.work". Names of blanks only count as empty.
QString FolderStorePrivate::calendarNameOf(const Chronex::Calendar &calendar, const QFileInfo &file)
{
    QString name = calendar.nonKWordCustomProperty("X-WR-CALNAME").trimmed();
    if (name.isEmpty())
        name = calendar.name().trimmed();
    if (name.isEmpty())
        name = file.completeBaseName();
    return name;
}

// Keeps what was read as settingsBase too: mergedSettings() compares with it to tell this store's
// own changes from another's.
StoreSettings FolderStorePrivate::loadSettings()
{
    StoreSettings settings = StoreSettingsFile::read(settingsPath(), &settingsDisk);
    tagColors = settings.tagColors;
    settingsCorrupt = settings.damaged;
    settingsBase = settings;
    return settings;
}

void FolderStorePrivate::applySettings(StoredCollection &c, const StoreSettings &settings) const
{
    const auto it = settings.collections.constFind(c.fileName);
    // A calendar with an entry goes by that entry's own flag; one without an entry is in doubt
    // only if the settings say that others are unknown.
    const bool rightsKnown = it != settings.collections.cend() ? it->rightsKnown : !settings.othersUnknown;
    if (it != settings.collections.cend()) {
        c.color = it->color;
        c.iconName = it->iconName;
        c.displayName = it->displayName;
        c.mask = it->mask;
    }
    if (!rightsKnown) {
        // A restriction that cannot be read is not lifted by accident: the
        // calendar stays read-only until its rights are set again.
        c.mask = Collection::ReadOnly;
        qCWarning(aurexLog) << "The read-only restriction of" << c.fileName
                            << "cannot be read from the damaged store settings; it opens read-only";
    }
}

// A file that cannot be read still becomes a collection, with its error and read-only. The id is
// needed before the reading starts, because the item ids are derived from it.
void FolderStorePrivate::loadCollection(const QString &fileName, const StoreSettings &settings)
{
    auto c = std::make_unique<StoredCollection>();
    c->fileName = fileName;
    c->id = allocateCollectionId(fileName);
    c->calendar = std::make_unique<Chronex::Calendar>();
    const QString fullPath = filePath(*c);
    const QFileInfo fi(fullPath);

    QStringList warnings;
    // The records are made as the entries are added, while the rest of a
    // large file is still read and the entry is at hand; in the order of
    // the file.
    // Room for about as many records as the file has entries, from its
    // size (few entries are smaller than this), so the tables grow little
    // while they are filled.
    const qsizetype guess = qsizetype(std::min<qint64>(fi.size() / 512, 1 << 20));
    // A file of 1 MiB reserves room for 2048 entries; from 512 MiB on the guess stays at 1048576.
    c->order.reserve(guess);
    c->items.reserve(guess);
    c->byIdentifier.reserve(guess);
    itemCollection.reserve(itemCollection.size() + guess);
    // Keeps the first use of each category from being reported while the file is read.
    loadingTags = true;
    // Called with true for an entry put in and with false for one taken out again. An identifier
    // not on record looks up as 0, which is no item's id, so nothing is removed then.
    const auto added = [&](const Chronex::Incidence::Ptr &incidence, bool in) {
        if (in)
            insertRecord(*c, incidence, -1);
        else
            removeRecord(*c, c->byIdentifier.value(incidence->instanceIdentifier()));
    };
    const bool broken = !CalendarFile::read(fullPath, c->calendar.get(), &c->error, &warnings, &c->disk, added);
    loadingTags = false;
    if (broken)
        qCWarning(aurexLog) << "Opening" << fileName << "read-only:" << c->error;
    else if (!warnings.isEmpty())
        qCInfo(aurexLog) << fileName << "read with warnings:" << warnings;

    // A file without its owner's write bit counts as read-only even for a user whom the system
    // would let write. The folder must be writable as well, since a save renames a new file into
    // place there.
    const bool fileWritable = fi.isWritable() && (fi.permissions() & QFileDevice::WriteOwner) && folderWritable;
    c->fileRights = (!broken && fileWritable) ? kItemRights : Collection::ReadOnly;

    c->calendarName = calendarNameOf(*c->calendar, fi);
    applySettings(*c, settings);

    // The map keeps a plain pointer; moving the unique_ptr into the list does not move the object,
    // so it stays valid.
    byId.insert(c->id, c.get());
    collectionRegistry().insert(c->id, q);
    collections.push_back(std::move(c));
}

// Enters the incidence in the order, the three lookup tables and the category counts, which must
// always change together; removeRecord() is the counterpart. The calendar itself is left to the
// caller. A negative position, or one past the end, appends.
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

// For an entry that comes back: it keeps the id it had, where insertRecord() would derive one and
// might move on to another number. The id must be free.
void FolderStorePrivate::insertRecordWithId(StoredCollection &c, Item::Id id, const Chronex::Incidence::Ptr &incidence,
                                            int position)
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

// Returns the place the item had in the order, so that an undo can put it back there, or -1 if it
// had none. For an unknown id nothing changes.
int FolderStorePrivate::removeRecord(StoredCollection &c, Item::Id id)
{
    const Chronex::Incidence::Ptr incidence = c.items.take(id);
    // From the end: entries taken out right after they were put in are
    // found at once.
    const int position = int(c.order.lastIndexOf(id));
    if (position >= 0)
        c.order.removeAt(position);
    // The identifier is read from the incidence, so it must still be the one it was entered under;
    // changing it beforehand would leave the old key behind.
    if (incidence)
        c.byIdentifier.remove(incidence->instanceIdentifier());
    itemCollection.remove(id);
    useCategories(incidence, -1);
    return position;
}

// On success the lock is held and the caller wraps it in a Hold at once. The lock object is made
// at first use and kept for later saves.
bool FolderStorePrivate::lockFolder(QString *errorString, int waitMs)
{
    // Another store on this folder (a second instance of a host) finishes
    // its check, write and rename before this one starts its own.
    if (!folderLock) {
        folderLock = std::make_unique<FolderLock>(lockPath());
        folderLock->setStaleTime(kLockStaleMs);
    }
    const FolderLock::Result result = folderLock->lock(waitMs);
    if (result == FolderLock::Locked)
        return true;
    // A full disk is asked about only when the lock failed for some reason other than being held.
    if (result == FolderLock::Busy)
        setError(errorString, QStringLiteral("another program is writing to the store folder %1").arg(path));
    else if (folderIsFull())
        setError(errorString, QStringLiteral("the disk is full"));
    else
        setError(errorString, QStringLiteral("cannot lock the store folder %1").arg(path));
    return false;
}

bool FolderStorePrivate::folderIsFull() const
{
    // The lock file cannot be made on a full disk, which it does not say.
    return AtomicFile::isFull(path);
}

QString FolderStorePrivate::lockPath() const
{
    return QDir(path).filePath(kLockFileName);
}

// On failure the change stays in memory: the caller has to undo it, and then to read the file
// again if changedElsewhere was set.
bool FolderStorePrivate::saveCollection(StoredCollection &c, QString *errorString)
{
    c.changedElsewhere = false;
    const QString fullPath = filePath(c);
    QString why;
    // Serialised before taking the lock, which is held only for the check,
    // the write and the rename; the check just before the rename still sees
    // what another program wrote meanwhile.
    const QByteArray bytes = CalendarFile::serialize(c.calendar.get(), &why);
    // Empty output means that serialising failed. It must not reach the write, which would leave
    // an empty file in place of the calendar.
    if (bytes.isEmpty()) {
        setError(errorString, QStringLiteral("Cannot write %1: %2").arg(c.fileName, why));
        return false;
    }
    if (!lockFolder(&why, kLockWaitMs)) {
        setError(errorString, QStringLiteral("Cannot write %1: %2").arg(c.fileName, why));
        return false;
    }
    const FolderLock::Hold held(*folderLock);
    const QString conflict =
        QStringLiteral("%1 was changed by another program since it was read: the change was not stored, and the "
                       "calendar \"%2\" now shows what the file holds, so the change can be made again")
            .arg(c.fileName, c.calendarName);
    // A look at the file's state refuses at once what plainly changed; the
    // contents, where they must be read, are compared just before the rename.
    const DiskState now = DiskState::of(fullPath);
    // Existence and size are cheap to compare but not enough: an edit that leaves a file at 4096
    // bytes passes here and is left to the check below.
    bool unchanged = now.exists == c.disk.exists && now.size == c.disk.size;
    if (unchanged) {
        // write() returns false both when this check refuses and when writing fails. Clearing
        // `unchanged` tells the two apart, so a conflict goes on to the block below and any other
        // failure returns at once.
        const auto check = [&](QString *error) {
            if (c.disk.stillHolds(fullPath))
                return true;
            unchanged = false;
            *error = conflict;
            return false;
        };
        if (!AtomicFile::write(fullPath, bytes, &why, check)) {
            if (unchanged) {
                setError(errorString, QStringLiteral("Cannot write %1: %2").arg(c.fileName, why));
                return false;
            }
        }
    }
    if (!unchanged) {
        c.changedElsewhere = true;
        setError(errorString, conflict);
        return false;
    }
    // What was written, so that only another program's change counts as one.
    c.disk = DiskState::of(fullPath);
    // Taken while the folder is still locked, so another store's save cannot come between the
    // rename and this look at the file.
    c.disk.setContents(bytes);
    return true;
}

// Needs the folder lock, so that the file read here is still the one the caller replaces. Returns
// this store's values alone when nobody else wrote the file or when it cannot be read.
StoreSettings FolderStorePrivate::mergedSettings(const QString &file)
{
    StoreSettings mine;
    mine.tagColors = tagColors;
    for (const auto &c : collections)
        mine.collections.insert(c->fileName, {c->color, c->iconName, c->displayName, c->mask});
    if (settingsDisk.stillHolds(file))
        return mine;
    DiskState state;
    const StoreSettings theirs = StoreSettingsFile::read(file, &state);
    // Nothing can be merged from a damaged file. The flag makes saveSettings() put a copy aside
    // before it writes over it.
    if (theirs.damaged) {
        settingsCorrupt = true;
        return mine;
    }
    // Another store on the folder wrote the settings since: what this one
    // changed since it last read or wrote them goes on top of theirs, value
    // by value, and takes nothing of theirs away.
    StoreSettings merged = theirs;
    for (auto it = mine.collections.cbegin(); it != mine.collections.cend(); ++it) {
        // If the base and this store have red and the file has blue, blue stays; if this store has
        // green, green wins. A calendar missing from the base compares with default values, so
        // whatever differs from those counts as changed here.
        const CollectionSettings base = settingsBase.collections.value(it.key());
        CollectionSettings &out = merged.collections[it.key()];
        if (it->color != base.color)
            out.color = it->color;
        if (it->iconName != base.iconName)
            out.iconName = it->iconName;
        if (it->displayName != base.displayName)
            out.displayName = it->displayName;
        if (it->mask != base.mask)
            out.mask = it->mask;
    }
    // Names are gathered from both sides, because a colour removed here is found only in the base.
    QSet<QString> tags;
    for (const auto *colors : {&mine.tagColors, &settingsBase.tagColors})
        for (auto it = colors->cbegin(); it != colors->cend(); ++it)
            tags.insert(it.key());
    for (const QString &tag : std::as_const(tags)) {
        // A tag without a colour yields an invalid one, so a removal shows up as a difference too
        // and is carried over below.
        const QColor ours = mine.tagColors.value(tag);
        if (ours == settingsBase.tagColors.value(tag))
            continue;
        if (ours.isValid())
            merged.tagColors.insert(tag, ours);
        else
            merged.tagColors.remove(tag);
    }

    // This store shows the merged settings too.
    showSettings(merged);
    return merged;
}

// Takes over the given values and reports just the collections that differ. A calendar the
// settings do not mention goes back to default values.
void FolderStorePrivate::showSettings(const StoreSettings &settings)
{
    for (const auto &c : collections) {
        const CollectionSettings now = settings.collections.value(c->fileName);
        if (now.color == c->color && now.iconName == c->iconName && now.displayName == c->displayName
            && now.mask == c->mask)
            continue;
        c->color = now.color;
        c->iconName = now.iconName;
        c->displayName = now.displayName;
        c->mask = now.mask;
        notify({Notification::CollectionChanged, c->id});
    }
    if (settings.tagColors != tagColors) {
        tagColors = settings.tagColors;
        tagsDirty();
    }
}

// Replaces what is shown instead of merging, and takes no lock as it only reads.
void FolderStorePrivate::reloadSettings()
{
    const QString file = settingsPath();
    if (settingsDisk.stillHolds(file))
        return;
    DiskState state;
    const StoreSettings theirs = StoreSettingsFile::read(file, &state);
    if (theirs.damaged) {
        // What is shown stays; the damaged file is kept aside before the
        // next save replaces it.
        settingsCorrupt = true;
        return;
    }
    showSettings(theirs);
    // The base has to move along with what is shown; otherwise the next save would take the other
    // store's values for changes made here and write them over newer ones.
    settingsBase = theirs;
    settingsDisk = state;
}

// Reading, merging and writing happen under one hold of the lock, so another store cannot save in
// between and lose its values.
bool FolderStorePrivate::saveSettings(QString *errorString)
{
    const QString file = settingsPath();
    QString why;
    if (!lockFolder(&why, kLockWaitMs)) {
        setError(errorString, QStringLiteral("Cannot write the store settings: %1").arg(why));
        return false;
    }
    const FolderLock::Hold held(*folderLock);
    const StoreSettings settings = mergedSettings(file);
    // Comes after the merge, which may itself find the file damaged. If no copy can be kept, the
    // damaged file is not replaced and the save fails.
    if (settingsCorrupt && QFile::exists(file) && !StoreSettingsFile::keepDamagedCopy(file, &why)) {
        setError(errorString, why);
        return false;
    }
    const QByteArray bytes = StoreSettingsFile::serialize(settings);
    if (!AtomicFile::write(file, bytes, &why)) {
        setError(errorString, QStringLiteral("Cannot write the store settings: %1").arg(why));
        return false;
    }
    // Moved on only after the write succeeded, so values that failed to be stored still differ
    // from the old base and are tried again by the next save.
    settingsBase = settings;
    settingsDisk = DiskState::of(file);
    settingsDisk.setContents(bytes);
    settingsCorrupt = false;
    return true;
}

namespace {

// Whether a file name is one a save gives its new file just before the
// rename (or all along, where the filesystem has no unnamed files): the
// target's name and six random letters and digits. Six letters that make a
// plain word ("backup", "Backup") are taken for a name somebody chose and
// left alone.
bool isSaveTemporary(const QString &name)
{
    // Splits "home.ics.aB3xYz" into the target "home.ics" and the suffix "aB3xYz", which must have
    // exactly six characters.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || name.size() - dot - 1 != 6)
        return false;
    const QStringView target = QStringView(name).left(dot);
    // A name such as "notes.txt.aB3xYz" stops here, since no save of this store writes to that
    // target.
    if (!target.endsWith(QLatin1String(".ics")) && target != kSettingsFileName)
        return false;
    const QStringView suffix = QStringView(name).mid(dot + 1);
    int upper = 0;
    int lower = 0;
    int digits = 0;
    // Compares with plain ASCII ranges, so a letter from another script rules the name out.
    for (QChar ch : suffix) {
        if (ch >= u'A' && ch <= u'Z')
            ++upper;
        else if (ch >= u'a' && ch <= u'z')
            ++lower;
        else if (ch >= u'0' && ch <= u'9')
            ++digits;
        else
            return false;
    }
    // "backup", "BACKUP" and "Backup" count as words and are kept. "bAckup" and "aB3xYz" do not,
    // and six digits such as "123456" are left alone as well.
    const bool word = digits == 0 && (upper == 0 || lower == 0 || (upper == 1 && suffix.front().isUpper()));
    return !word && digits != 6;
}

} // namespace

// Housekeeping that gives way to real work: it does not wait for the lock, and a file that cannot
// be removed is only logged.
void FolderStorePrivate::removeStaleTemporaries()
{
    if (!folderWritable)
        return;
    // Every save writes its temporary file while it holds the lock: with the
    // lock taken, whatever is left comes from a save that was killed.
    if (!lockFolder(nullptr, 0))
        return;
    const FolderLock::Hold held(*folderLock);
    // The pattern is a rough first choice, as each question mark matches any character;
    // isSaveTemporary() decides. Hidden files are included because the settings file's name starts
    // with a dot.
    const QStringList names = QDir(path).entryList(
        {QStringLiteral("*.ics.??????"), kSettingsFileName + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        if (!isSaveTemporary(name))
            continue;
        if (QFile::remove(QDir(path).filePath(name)))
            qCInfo(aurexLog) << "Removed" << name << "left behind by a save that did not finish";
        else
            qCWarning(aurexLog) << "Cannot remove" << name << "left behind by a save that did not finish";
    }
}

// Clears the flag as it reads it, so one conflict leads to one reload. Run it after undo(), whose
// steps refer to the records and the calendar that a reload replaces.
void FolderStorePrivate::reloadIfChangedElsewhere(StoredCollection &c)
{
    if (!std::exchange(c.changedElsewhere, false))
        return;
    qCWarning(aurexLog) << c.fileName << "was changed by another program; reading it again";
    reloadCollection(c);
}

// Compares the file with the records in memory and reports just the differences. Returns false if
// the file is gone or cannot be read; the collection is then read-only but keeps its id.
bool FolderStorePrivate::reloadCollection(StoredCollection &c)
{
    const QString fullPath = filePath(c);
    // Kept with the old error so that the collection is reported as changed only if its rights,
    // name or error differ afterwards.
    const Collection before = makeCollection(c);
    const QString errorBefore = c.error;
    if (!QFileInfo::exists(fullPath)) {
        // Nothing to read back: the entries stay, but nothing is written
        // where another program removed the file.
        c.error = QStringLiteral("%1 was removed by another program").arg(c.fileName);
        c.fileRights = Collection::ReadOnly;
        // Records the file as missing, so the stored state matches what is on disk now.
        c.disk = DiskState::of(fullPath);
        if (makeCollection(c).rights() != before.rights() || c.error != errorBefore)
            notify({Notification::CollectionChanged, c.id});
        return false;
    }

    auto fresh = std::make_unique<Chronex::Calendar>();
    QStringList warnings;
    QString error;
    const bool ok = CalendarFile::read(fullPath, fresh.get(), &error, &warnings, &c.disk);
    if (!ok)
        qCWarning(aurexLog) << "Reading" << c.fileName << "again, read-only:" << error;
    c.error = ok ? QString() : error;
    const QFileInfo fi(fullPath);
    const bool fileWritable = fi.isWritable() && (fi.permissions() & QFileDevice::WriteOwner) && folderWritable;
    c.fileRights = (ok && fileWritable) ? kItemRights : Collection::ReadOnly;
    const QString name = calendarNameOf(*fresh, fi);

    // The records are made anew from the file, under the ids they had:
    // ids follow from the collection and the entry's identity.
    const QList<QString> tagsBefore = categoryUse.keys();
    loadingTags = true;
    // The old incidences stay alive in this table after the calendar is replaced, to be compared
    // with the new ones.
    QHash<Item::Id, Chronex::Incidence::Ptr> old = std::exchange(c.items, {});
    for (auto it = old.cbegin(); it != old.cend(); ++it) {
        // The old ids must be free before entries are inserted. Otherwise allocateItemId() would
        // find an entry's own id taken and move to the next, and unchanged entries would be
        // reported as removed and added.
        itemCollection.remove(it.key());
        useCategories(it.value(), -1);
    }
    c.order.clear();
    c.byIdentifier.clear();
    c.calendar = std::move(fresh);
    const Chronex::Incidence::List incidences = c.calendar->rawIncidences();
    QList<Notification> reports;
    for (const Chronex::Incidence::Ptr &inc : incidences) {
        const Item::Id id = insertRecord(c, inc, -1);
        // Each match is taken out, so what remains in `old` after the loop are the entries the
        // file no longer has.
        const Chronex::Incidence::Ptr was = old.take(id);
        if (!was)
            reports.append({Notification::ItemAdded, c.id, id, reportCopy(inc)});
        else if (!was->equals(*inc))
            reports.append({Notification::ItemChanged, c.id, id, reportCopy(inc)});
    }
    for (auto it = old.cbegin(); it != old.cend(); ++it)
        reports.append(Notification(Notification::ItemRemoved, c.id, it.key()));
    loadingTags = false;
    c.calendarName = name;
    const Collection after = makeCollection(c);
    // Put in front, so observers learn of new rights or a new name before they hear of the items.
    if (after.rights() != before.rights() || after.name() != before.name() || c.error != errorBefore)
        reports.prepend({Notification::CollectionChanged, c.id});
    for (const Notification &n : std::as_const(reports))
        notify(n);
    QList<QString> tagsAfter = categoryUse.keys();
    // Compared as sets because a hash has no fixed order of keys. This one report stands in for
    // those held back while loadingTags was set.
    if (QSet<QString>(tagsBefore.cbegin(), tagsBefore.cend()) != QSet<QString>(tagsAfter.cbegin(), tagsAfter.cend()))
        tagsDirty();
    return ok;
}

// Goes from the newest step to the oldest. If an item was added and then changed, the change is
// reversed while the item still exists; stored positions also fit only once later steps are
// undone.
void FolderStorePrivate::undo(const QList<UndoStep> &steps)
{
    for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
        // A collection that is no longer there has nothing to restore, so its steps are skipped.
        StoredCollection *c = find(it->collection);
        if (!c)
            continue;
        switch (it->kind) {
        case UndoStep::Added: {
            // Fetched first, since removeRecord() drops it from the table and the calendar still
            // needs it for the deletion.
            const Chronex::Incidence::Ptr incidence = c->items.value(it->item);
            removeRecord(*c, it->item);
            if (incidence)
                c->calendar->deleteIncidence(incidence);
            break;
        }
        case UndoStep::Changed: {
            const Chronex::Incidence::Ptr stored = c->items.value(it->item);
            if (stored) {
                // Counted out with the categories it has now and in again after the assignment,
                // which may bring others. Assigning in place keeps the calendar and the records on
                // the same object.
                useCategories(stored, -1);
                stored->assign(*it->before);
                c->calendar->updateIncidence(stored);
                useCategories(stored, +1);
            }
            break;
        }
        case UndoStep::Removed:
            // With a, b, c in order, removing b at 1 and then a at 0 is undone as a at 0, then b
            // at 1, which gives the old order back.
            c->calendar->addIncidence(it->before);
            insertRecordWithId(*c, it->item, it->before, it->position);
            break;
        }
    }
}

// Expects the change to be made in memory already. Inside a transaction it just collects and
// returns true, so success there does not mean that anything is on disk.
bool FolderStorePrivate::finishWrite(StoredCollection &c, const QList<UndoStep> &steps,
                                     const QList<Notification> &reports, QString *errorString)
{
    if (transactionDepth > 0) {
        // Appended in the order the changes were made, which undo() relies on when it walks them
        // backwards.
        transactionUndo += steps;
        transactionNotifications += reports;
        transactionDirty.insert(c.id);
        return true;
    }
    if (!saveCollection(c, errorString)) {
        // The undo comes first, because its steps fit the records as they are now and not those a
        // reload would make.
        undo(steps);
        reloadIfChangedElsewhere(c);
        return false;
    }
    // Reported only after the save succeeded, so observers do not hear of a change that was taken
    // back.
    for (const Notification &n : reports)
        notify(n);
    return true;
}

// The first report posts a flush and later ones join it until it runs. The call is bound to q, so
// Qt drops it if the store is destroyed first.
void FolderStorePrivate::notify(const Notification &n)
{
    pending.append(n);
    if (!flushQueued) {
        flushQueued = true;
        QMetaObject::invokeMethod(
            q, [this] { flush(); }, Qt::QueuedConnection);
    }
}

void FolderStorePrivate::flush()
{
    // The flag and the list are reset before any signal goes out, so a slot that changes the store
    // starts a new batch instead of altering the one being walked.
    flushQueued = false;
    const QList<Notification> batch = std::exchange(pending, {});
    // A slot may delete the store. The guard is asked before each report, as neither q nor this
    // object may be touched after that.
    QPointer<FolderStore> guard(q);
    for (const Notification &n : batch) {
        if (!guard)
            return;
        switch (n.kind) {
        case Notification::CollectionAdded:
        case Notification::CollectionChanged: {
            // Looked up at delivery: the signal shows the collection as it is by then, and is
            // dropped if the collection is gone. Item signals instead carry the incidence stored
            // in the report.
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

// Writes the entry as text and parses it again, so one that would not survive a save is turned
// down early. The parsed form is handed out only on success.
bool FolderStorePrivate::readsBack(const Chronex::Incidence::Ptr &incidence, QString *errorString,
                                   Chronex::Incidence::Ptr *readBack)
{
    Chronex::ICalFormat writer;
    const QString text = writer.toICalString(incidence);
    Chronex::ICalFormat reader;
    const Chronex::Incidence::Ptr back = text.isEmpty() ? Chronex::Incidence::Ptr() : reader.readIncidence(text);
    // An error from the reader counts as failure even if an entry came back with it.
    if (back && reader.errorString().isEmpty()) {
        if (readBack)
            *readBack = back;
        return true;
    }
    // Empty text means that writing failed and the reader was never asked, so the reason comes
    // from the writer.
    const QString why = text.isEmpty() ? writer.errorString() : reader.errorString();
    setError(errorString, QStringLiteral("The entry cannot be stored as iCalendar: %1").arg(why));
    return false;
}

// Takes a copy, so later changes to the caller's object do not reach the stored one. The incidence
// must not be null.
Chronex::Incidence::Ptr FolderStorePrivate::storedCopy(const Chronex::Incidence::Ptr &incidence)
{
    Chronex::Incidence::Ptr copy = incidence->clone();
    copy->removeVolatileProperties();
    return copy;
}

// Observers get a copy of their own and cannot alter the stored entry through it; null stays null.
Chronex::Incidence::Ptr FolderStorePrivate::reportCopy(const Chronex::Incidence::Ptr &stored)
{
    return stored ? stored->clone() : Chronex::Incidence::Ptr();
}

} // namespace Aurex
