#include "entitydisplayattribute.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Aurex {

QString EntityDisplayAttribute::displayName() const
{
    return m_displayName;
}

void EntityDisplayAttribute::setDisplayName(const QString &name)
{
    m_displayName = name;
}

QString EntityDisplayAttribute::iconName() const
{
    return m_iconName;
}

void EntityDisplayAttribute::setIconName(const QString &name)
{
    m_iconName = name;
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
    if (!m_displayName.isEmpty())
        o.insert(QStringLiteral("name"), m_displayName);
    if (!m_iconName.isEmpty())
        o.insert(QStringLiteral("icon"), m_iconName);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

void EntityDisplayAttribute::deserialize(const QByteArray &data)
{
    const QJsonObject o = QJsonDocument::fromJson(data).object();
    m_displayName = o.value(QStringLiteral("name")).toString();
    m_iconName = o.value(QStringLiteral("icon")).toString();
}

} // namespace Aurex
