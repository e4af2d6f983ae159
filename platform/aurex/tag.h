#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace Aurex {

// A tag: a category in use in a store, or one the store keeps a colour for.
class Tag
{
public:
    using List = QList<Tag>;

    Tag() = default;
    explicit Tag(const QString &name);

    QString name() const;
    bool isValid() const;

    bool operator==(const Tag &other) const = default;

private:
    QString mName;
};

} // namespace Aurex

Q_DECLARE_METATYPE(Aurex::Tag)
