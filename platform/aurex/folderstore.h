#pragma once

#include "collection.h"
#include "item.h"

#include <QColor>
#include <QObject>
#include <QStringList>

#include <memory>

namespace Aurex {

class FolderStorePrivate;

// A folder of iCalendar files, one collection per "*.ics" file.
//
// The collection's name is the calendar's X-WR-CALNAME, else the file's base
// name. A file the user may not write gives a collection without item
// rights; so does a file that cannot be read completely (it opens with its
// error text and is never written). Colours, icons, display names, rights
// restrictions and tag colours, which iCalendar has no property for, live
// in the folder's settings file, ".aurex-store.json".
//
// Every accepted change is stored at once: the collection's file is written
// whole to a new file that then replaces it, so the file on disk is always
// a complete calendar; a full disk refuses the write and leaves the old
// file. A file that another program changed since it was read is not
// overwritten: the write is refused and the file is read again, so the
// views show what it holds. Stores on the same folder (in other processes too) take turns
// through a lock file, ".aurex-store.lock". Within a transaction the writes are
// kept in memory and stored together by commitTransaction(), or undone.
//
// The signals report stored changes on a later turn of the event loop, in
// the order the changes were made, never inside the call that made them.
// Their incidences are copies the receiver may keep.
//
// Item ids are derived from the collection and the incidence's uid and
// recurrence id, so they stay the same while the store is open and from one
// opening to the next; collection ids from the file name. Neither is ever 0
// or -1, and collection ids are unique in the process.
class FolderStore : public QObject
{
    Q_OBJECT
public:
    // Opens (and creates, when missing) the folder. Null, with the reason in
    // errorString, when the path is not a usable folder.
    static FolderStore *open(const QString &path, QObject *parent = nullptr, QString *errorString = nullptr);
    ~FolderStore() override;

    // The store holding the collection, among the stores open in the process.
    static FolderStore *storeOfCollection(Collection::Id id);
    static QList<FolderStore *> openStores();

    QString path() const;

    // In file-name order; collections made later come after.
    Collection::List collections() const;
    // Invalid when the store has no such collection.
    Collection collection(Collection::Id id) const;
    // Why the collection's file could not be read; empty when it could.
    QString collectionError(Collection::Id id) const;
    QString collectionFilePath(Collection::Id id) const;

    // A new, empty calendar file named after name. rights restricts what
    // may be done with its items (never beyond what the file allows).
    Collection createCollection(const QString &name, const QColor &color = QColor(),
                                Collection::Rights rights = Collection::AllRights, QString *errorString = nullptr);

    // The stored items of a collection, in store order, each with a copy of
    // its incidence.
    Item::List items(Collection::Id id) const;
    // Invalid when unknown.
    Item item(Item::Id id) const;
    // A copy of the stored incidence; null when unknown.
    Chronex::Incidence::Ptr incidence(Item::Id id) const;
    bool contains(Item::Id id) const;
    // -1 when unknown.
    Collection::Id collectionOf(Item::Id id) const;
    int itemCount(Collection::Id id) const;

    // The writes. Each is refused (-1 or false, errorString says why, nothing
    // changes in memory or on disk) when the collection or item is unknown,
    // the collection lacks the right, the incidence is null, of another kind
    // or identity than the stored one, or the file cannot be written.
    // Storage marks ("VOLATILE" properties) of the given incidence are not
    // stored. The store keeps its own copy; the caller's object is not kept.
    Item::Id createItem(const Chronex::Incidence::Ptr &incidence, Collection::Id collection,
                        QString *errorString = nullptr);
    bool modifyItem(Item::Id id, const Chronex::Incidence::Ptr &incidence, QString *errorString = nullptr);
    // Deleting a series deletes its exceptions too; deleted receives every
    // id removed.
    bool deleteItem(Item::Id id, QString *errorString = nullptr, QList<Item::Id> *deleted = nullptr);
    // Name, colour, icon, display name and item rights of a collection.
    bool modifyCollection(const Collection &collection, QString *errorString = nullptr);

    // Transactions nest; only the outermost one stores. A refused write
    // inside a transaction changes nothing and leaves the others standing;
    // the caller decides whether to commit or roll back.
    void beginTransaction();
    // Writes every changed file. When one cannot be written, every change
    // of the transaction is undone (files already replaced are written back)
    // and false is returned.
    bool commitTransaction(QString *errorString = nullptr);
    void rollbackTransaction();
    bool inTransaction() const;

    // Asks for an itemRefreshed() report of the item's stored state, so
    // that copies a caller changed without storing can be put right.
    void requestRefresh(Item::Id id);

    // Tags: the categories in use in the store's collections, and those with
    // a colour, sorted case-insensitively.
    QStringList tagNames() const;
    // Invalid when the tag has no colour.
    QColor tagColor(const QString &name) const;
    // An invalid colour removes the tag's colour.
    bool setTagColor(const QString &name, const QColor &color, QString *errorString = nullptr);

    // Reads again the calendar files that changed on disk since the store
    // read or wrote them, those new in the folder and the settings file,
    // and reports what changed as stored changes. A save refused because another program
    // changed a file reads that file again by itself. False, with the
    // reasons, when a file could not be read completely (it stays
    // read-only), or during a transaction.
    bool reload(QString *errorString = nullptr);

    // Reports are waiting for the event loop.
    bool hasPendingNotifications() const;

Q_SIGNALS:
    void collectionAdded(const Aurex::Collection &collection);
    void collectionChanged(const Aurex::Collection &collection);
    void itemAdded(Aurex::Item::Id id, Aurex::Collection::Id collection, const Chronex::Incidence::Ptr &incidence);
    void itemChanged(Aurex::Item::Id id, Aurex::Collection::Id collection, const Chronex::Incidence::Ptr &incidence);
    void itemRemoved(Aurex::Item::Id id, Aurex::Collection::Id collection);
    void itemRefreshed(Aurex::Item::Id id, Aurex::Collection::Id collection, const Chronex::Incidence::Ptr &incidence);
    void tagsChanged();

private:
    explicit FolderStore(QObject *parent);
    friend class FolderStorePrivate;
    std::unique_ptr<FolderStorePrivate> d;
};

} // namespace Aurex
