#include "tag.h"

namespace Aurex {

Tag::Tag(const QString &name)
    : m_name(name)
{
}

QString Tag::name() const
{
    return m_name;
}

bool Tag::isValid() const
{
    return !m_name.isEmpty();
}

} // namespace Aurex
