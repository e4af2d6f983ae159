#pragma once

#include "attribute.h"

#include <QString>

namespace Aurex {

// How a collection presents itself: a display name that overrides its
// stored name, and an icon name from the desktop icon theme.
class EntityDisplayAttribute : public Attribute
{
public:
    EntityDisplayAttribute() = default;

    QString displayName() const;
    void setDisplayName(const QString &name);
    QString iconName() const;
    void setIconName(const QString &name);

    static QByteArray typeName();
    QByteArray type() const override;
    EntityDisplayAttribute *clone() const override;
    QByteArray serialized() const override;
    void deserialize(const QByteArray &data) override;

private:
    QString mDisplayName;
    QString mIconName;
};

} // namespace Aurex
