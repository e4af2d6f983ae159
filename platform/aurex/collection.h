#pragma once

#include "attribute.h"

#include <memory>
#include <QList>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

namespace Aurex {

class CollectionPrivate;

// A stored calendar: an id, a name, what the user may do with its items,
// its place in the collection tree and its attributes. A value type; copies
// share their data until one of them changes.
class Collection
{
public:
    using Id = qint64;
    using List = QList<Collection>;

    enum Right {
        ReadOnly = 0x0,
        CanChangeItem = 0x1,
        CanCreateItem = 0x2,
        CanDeleteItem = 0x4,
        CanChangeCollection = 0x8,
        CanCreateCollection = 0x10,
        CanDeleteCollection = 0x20,
        AllRights = 0x3f,
    };
    Q_DECLARE_FLAGS(Rights, Right)

    enum CreateOption {
        AddIfMissing,
        DontCreate,
    };

    Collection();
    explicit Collection(Id id);
    Collection(const Collection &other);
    Collection &operator=(const Collection &other);
    ~Collection();

    // -1 for none. The root of the tree has id 0; stored collections have
    // positive ids.
    Id id() const;
    void setId(Id id);
    bool isValid() const;
    static Collection root();

    QString name() const;
    void setName(const QString &name);
    // The display attribute's name when it has one, else the name.
    QString displayName() const;

    Rights rights() const;
    void setRights(Rights rights);

    Collection parentCollection() const;
    void setParentCollection(const Collection &parent);

    QStringList contentMimeTypes() const;
    void setContentMimeTypes(const QStringList &mimeTypes);

    // The collection's own attribute of type T, or null. With AddIfMissing a
    // default one is added first; null then means an attribute of T's type
    // name exists but is of another class.
    template<typename T> const T *attribute() const { return dynamic_cast<const T *>(findAttribute(T::typeName())); }
    template<typename T> T *attribute(CreateOption option)
    {
        Attribute *a = findAttribute(T::typeName());
        if (!a && option == AddIfMissing) {
            addAttribute(new T);
            a = findAttribute(T::typeName());
        }
        return dynamic_cast<T *>(a);
    }
    template<typename T> bool hasAttribute() const { return findAttribute(T::typeName()) != nullptr; }
    template<typename T> void removeAttribute() { removeAttribute(T::typeName()); }
    // Takes ownership; replaces an attribute of the same type.
    void addAttribute(Attribute *attribute);
    void removeAttribute(const QByteArray &type);
    QList<const Attribute *> attributes() const;

    // Same id.
    bool operator==(const Collection &other) const;
    bool operator!=(const Collection &other) const;

private:
    const Attribute *findAttribute(const QByteArray &type) const;
    Attribute *findAttribute(const QByteArray &type);

    QSharedDataPointer<CollectionPrivate> d;
};

} // namespace Aurex

Q_DECLARE_OPERATORS_FOR_FLAGS(Aurex::Collection::Rights)
Q_DECLARE_METATYPE(Aurex::Collection)
