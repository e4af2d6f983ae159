/*
 * Wraps a tag's name, where an empty name means no tag.
 */
#include "tag.h"

namespace Aurex {

Tag::Tag(const QString &name)
    : mName(name)
{
}

QString Tag::name() const
{
    return mName;
}

bool Tag::isValid() const
{
    return !mName.isEmpty();
}

} // namespace Aurex
