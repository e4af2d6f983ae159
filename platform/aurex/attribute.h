#pragma once

#include <QByteArray>

namespace Aurex {

// Extra data a collection carries beyond its name and rights. The type names
// the kind; a collection holds at most one attribute per type.
class Attribute
{
public:
    virtual ~Attribute();

    virtual QByteArray type() const = 0;
    virtual Attribute *clone() const = 0;
    // The attribute as text the store can keep, and back.
    virtual QByteArray serialized() const = 0;
    virtual void deserialize(const QByteArray &data) = 0;

protected:
    Attribute() = default;
    Attribute(const Attribute &) = default;
    Attribute &operator=(const Attribute &) = default;
};

} // namespace Aurex
