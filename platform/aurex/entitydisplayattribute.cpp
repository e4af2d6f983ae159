/*
 * Keeps a display name and an icon name and stores both as one compact JSON object.
 */
#include "entitydisplayattribute.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Aurex {

QString EntityDisplayAttribute::displayName() const
{
    return mDisplayName;
}

void EntityDisplayAttribute::setDisplayName(const QString &name)
{
    mDisplayName = name;
}

QString EntityDisplayAttribute::iconName() const
{
    return mIconName;
}

void EntityDisplayAttribute::setIconName(const QString &name)
{
    mIconName = name;
}

QByteArray EntityDisplayAttribute::typeName()
{
    return QByteArrayLiteral("display");
}

QByteArray EntityDisplayAttribute::type() const
{
    return typeName();
}

EntityDisplayAttribute *EntityDisplayAttribute::clone() const
{
    return new EntityDisplayAttribute(*this);
}

QByteArray EntityDisplayAttribute::serialized() const
{
    QJsonObject o;
    // Empty names are left out, so with neither set the text is {}, which reads back as two empty
    // names.
    if (!mDisplayName.isEmpty())
        o.insert(QStringLiteral("name"), mDisplayName);
    if (!mIconName.isEmpty())
        o.insert(QStringLiteral("icon"), mIconName);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

void EntityDisplayAttribute::deserialize(const QByteArray &data)
{
    // Text that is not a JSON object gives an empty object, and a missing or non-string value an
    // empty string. Bad input therefore clears both names instead of keeping the old ones.
    const QJsonObject o = QJsonDocument::fromJson(data).object();
    mDisplayName = o.value(QStringLiteral("name")).toString();
    mIconName = o.value(QStringLiteral("icon")).toString();
}

} // namespace Aurex
