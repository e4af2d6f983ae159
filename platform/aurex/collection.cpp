/*
 * Keeps a collection's fields in one reference-counted block that copies share until one of them
 * is written to. Setters reach the block through the non-const pointer, which clones it first when
 * another collection still uses it; const getters never clone. Attributes belong to the block and
 * are found by type name, with a new one taking the place of an old one of the same type.
 */
#include "collection.h"

#include "entitydisplayattribute.h"

#include <QHash>
#include <QSharedData>

#include <algorithm>
#include <vector>

namespace Aurex {

class CollectionPrivate : public QSharedData
{
public:
    CollectionPrivate() = default;
    // Runs when a shared block is detached. The base class copy starts a new count instead of
    // taking over the old one. Fields are listed by hand, so a new one must be added here or it is
    // lost at the first write to a shared copy.
    CollectionPrivate(const CollectionPrivate &other)
        : QSharedData(other)
        , id(other.id)
        , name(other.name)
        , rights(other.rights)
        , parentId(other.parentId)
        , mimeTypes(other.mimeTypes)
    {
        // Attributes are owned; a detached copy gets its own.
        for (const auto &a : other.attributes)
            attributes.emplace_back(a->clone());
    }

    Collection::Id id = -1;
    QString name;
    Collection::Rights rights = Collection::ReadOnly;
    Collection::Id parentId = -1;
    QStringList mimeTypes;
    std::vector<std::unique_ptr<Attribute>> attributes;
};

namespace {
// The data of every default-made collection until it is changed: items
// and look-ups make empty collections by the thousand and change few.
// Never freed, so that no order of static clean-up can leave a collection
// pointing at it after it is gone.
CollectionPrivate *emptyCollection()
{
    static CollectionPrivate *const empty = [] {
        auto *p = new CollectionPrivate;
        // This extra reference is never given back. The last collection to leave cannot delete the
        // block, and a setter finds a count of at least 2, so it detaches rather than writing into
        // the shared empty data.
        p->ref.ref();
        return p;
    }();
    return empty;
}
} // namespace

Collection::Collection()
    : d(emptyCollection())
{
}

Collection::Collection(Id id)
    : d(new CollectionPrivate)
{
    d->id = id;
}

Collection::Collection(const Collection &other) = default;
Collection &Collection::operator=(const Collection &other) = default;
Collection::~Collection() = default;

Collection::Id Collection::id() const
{
    return d->id;
}

void Collection::setId(Id id)
{
    d->id = id;
}

bool Collection::isValid() const
{
    return d->id >= 0;
}

Collection Collection::root()
{
    static const Collection r = [] {
        Collection c(0);
        c.setName(QStringLiteral("/"));
        return c;
    }();
    return r;
}

QString Collection::name() const
{
    return d->name;
}

void Collection::setName(const QString &name)
{
    d->name = name;
}

QString Collection::displayName() const
{
    if (const auto *a = attribute<EntityDisplayAttribute>()) {
        if (!a->displayName().isEmpty())
            return a->displayName();
    }
    return d->name;
}

Collection::Rights Collection::rights() const
{
    return d->rights;
}

void Collection::setRights(Rights rights)
{
    d->rights = rights;
}

Collection Collection::parentCollection() const
{
    // Only the id of the parent is stored. 0 gives the named root, -1 an invalid collection, and
    // another id a bare collection without name or rights.
    if (d->parentId == 0)
        return root();
    return Collection(d->parentId);
}

void Collection::setParentCollection(const Collection &parent)
{
    d->parentId = parent.id();
}

QStringList Collection::contentMimeTypes() const
{
    return d->mimeTypes;
}

void Collection::setContentMimeTypes(const QStringList &mimeTypes)
{
    d->mimeTypes = mimeTypes;
}

void Collection::addAttribute(Attribute *attribute)
{
    if (!attribute)
        return;
    std::unique_ptr<Attribute> owned(attribute);
    const QByteArray type = owned->type();
    for (auto &a : d->attributes) {
        if (a->type() == type) {
            // The old attribute is deleted here, so pointers to it from earlier look-ups dangle.
            // The new one keeps its place in the list.
            a = std::move(owned);
            return;
        }
    }
    d->attributes.push_back(std::move(owned));
}

void Collection::removeAttribute(const QByteArray &type)
{
    if (!findAttribute(type))
        return;
    auto &list = d->attributes;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto &a) { return a->type() == type; }), list.end());
}

QList<const Attribute *> Collection::attributes() const
{
    // The pointers are borrowed: they end with the attribute or the block that owns it.
    QList<const Attribute *> out;
    for (const auto &a : d->attributes)
        out << a.get();
    return out;
}

const Attribute *Collection::findAttribute(const QByteArray &type) const
{
    for (const auto &a : d->attributes) {
        if (a->type() == type)
            return a.get();
    }
    return nullptr;
}

Attribute *Collection::findAttribute(const QByteArray &type)
{
    // Look before detaching, so a failed look-up never copies the data.
    if (!std::as_const(*this).findAttribute(type))
        return nullptr;
    // The first access here detaches, so the pointer returned leads into this collection's own
    // copy and not into data others share.
    for (auto &a : d->attributes) {
        if (a->type() == type)
            return a.get();
    }
    return nullptr;
}

bool Collection::operator==(const Collection &other) const
{
    // An edited copy still equals the stored collection, and two collections with id -1 are equal.
    return d->id == other.d->id;
}

bool Collection::operator!=(const Collection &other) const
{
    return !(*this == other);
}

} // namespace Aurex
