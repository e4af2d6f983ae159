// Not part of the library's interface: the folder store's inner state.
#pragma once

#include "calendarfile_p.h"
#include "folderlock_p.h"
#include "folderstore.h"
#include "storesettingsfile_p.h"

#include "calendar.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

#include <memory>
#include <vector>

namespace Aurex {

void setError(QString *errorString, const QString &text);

// The stores and collections open in the process, so collection ids stay
// unique and a collection's store can be found from its id.
QHash<Collection::Id, QPointer<FolderStore>> &collectionRegistry();
QList<QPointer<FolderStore>> &storeRegistry();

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
    DiskState disk;
    // The last save was refused because another program changed the file.
    bool changedElsewhere = false;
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
    explicit FolderStorePrivate(FolderStore *q);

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
    // The settings as last read or written, and the file's state then, to
    // merge what another store wrote meanwhile.
    StoreSettings settingsBase;
    DiskState settingsDisk;
    bool loadingTags = false;

    // Reports waiting for the event loop, and those held by a transaction.
    QList<Notification> pending;
    bool flushQueued = false;
    int transactionDepth = 0;
    QList<UndoStep> transactionUndo;
    QList<Notification> transactionNotifications;
    QSet<Collection::Id> transactionDirty;
    bool transactionTagsChanged = false;

    StoredCollection *find(Collection::Id id) const;
    QString filePath(const StoredCollection &c) const;
    QString settingsPath() const;
    Collection::Rights effectiveRights(const StoredCollection &c) const;
    Collection makeCollection(const StoredCollection &c) const;
    Collection::Id allocateCollectionId(const QString &fileName) const;
    Item::Id allocateItemId(const StoredCollection &c, const QString &identifier) const;

    void useCategories(const Chronex::Incidence::Ptr &incidence, int delta);
    void tagsDirty();

    // Loading.
    StoreSettings loadSettings();
    void applySettings(StoredCollection &c, const StoreSettings &settings) const;
    void loadCollection(const QString &fileName, const StoreSettings &settings);
    static QString calendarNameOf(const Chronex::Calendar &calendar, const QFileInfo &file);
    // Reads the collection's file again and reports what changed; false
    // when it could not be read completely (the collection is read-only).
    bool reloadCollection(StoredCollection &c);
    void reloadIfChangedElsewhere(StoredCollection &c);
    void removeStaleTemporaries();

    // Records.
    Item::Id insertRecord(StoredCollection &c, const Chronex::Incidence::Ptr &incidence, int position);
    void insertRecordWithId(StoredCollection &c, Item::Id id, const Chronex::Incidence::Ptr &incidence, int position);
    int removeRecord(StoredCollection &c, Item::Id id);

    // Saving.
    QString lockPath() const;
    // Kept open while the store is, so a save only locks it.
    std::unique_ptr<FolderLock> folderLock;
    bool lockFolder(QString *errorString, int waitMs);
    bool folderIsFull() const;
    bool saveCollection(StoredCollection &c, QString *errorString);
    bool saveSettings(QString *errorString);
    // The settings to write: this store's, on top of what another store
    // wrote since they were read.
    StoreSettings mergedSettings(const QString &file);
    // Takes over settings read from the file, reporting what changed.
    void showSettings(const StoreSettings &settings);
    // Reads the settings again when another store changed them.
    void reloadSettings();
    void undo(const QList<UndoStep> &steps);
    // Stores the collection now, or leaves it to the transaction. On failure
    // the steps are undone.
    bool finishWrite(StoredCollection &c, const QList<UndoStep> &steps, const QList<Notification> &reports,
                     QString *errorString);

    // Reports.
    void notify(const Notification &n);
    void flush();

    // Whether the incidence, written as iCalendar, reads back: what cannot
    // would make its whole file unreadable at the next opening.
    // What it read back, when asked.
    static bool readsBack(const Chronex::Incidence::Ptr &incidence, QString *errorString,
                          Chronex::Incidence::Ptr *readBack = nullptr);
    static Chronex::Incidence::Ptr storedCopy(const Chronex::Incidence::Ptr &incidence);
    static Chronex::Incidence::Ptr reportCopy(const Chronex::Incidence::Ptr &stored);
};

} // namespace Aurex
