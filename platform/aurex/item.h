#pragma once

#include "collection.h"
#include "incidence.h"

#include <QList>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>

namespace Aurex {

class ItemPrivate;

// A stored item: its id, the collection it is stored in and its incidence
// payload. A value type. An item with id -1 stands for "none".
class Item
{
public:
    using Id = qint64;
    using List = QList<Item>;

    Item();
    explicit Item(Id id);
    Item(const Item &other);
    Item &operator=(const Item &other);
    ~Item();

    Id id() const;
    void setId(Id id);
    bool isValid() const;

    // The collection the item is stored in.
    Collection::Id storageCollectionId() const;
    void setStorageCollectionId(Collection::Id id);
    // The collection the item is shown under; the storage collection unless
    // set otherwise.
    Collection parentCollection() const;
    void setParentCollection(const Collection &collection);

    // "application/x-vnd.aurex.calendar.event", ".todo" or ".journal" after
    // the kind of the payload, unless set otherwise.
    QString mimeType() const;
    void setMimeType(const QString &mimeType);

    bool hasPayload() const;
    Chronex::Incidence::Ptr payload() const;
    void setPayload(const Chronex::Incidence::Ptr &incidence);

    // The payload as a pointer of a kind (Chronex::Todo::Ptr, ...); null when
    // there is none or it is of another kind.
    template<typename T> T payload() const { return payload().template dynamicCast<typename T::Type>(); }
    template<typename T> bool hasPayload() const { return !payload<T>().isNull(); }

    static QString mimeTypeFor(const Chronex::Incidence::Ptr &incidence);

    // Items are equal when their ids are.
    bool operator==(const Item &other) const;
    bool operator!=(const Item &other) const;

private:
    QSharedDataPointer<ItemPrivate> d;
};

} // namespace Aurex

Q_DECLARE_METATYPE(Aurex::Item)
Q_DECLARE_METATYPE(Aurex::Item::List)
