#include "customproperties.h"

namespace Chronex {

namespace {
QByteArray normalized(const QByteArray &name)
{
    return name.toUpper();
}
} // namespace

QByteArray CustomProperties::propertyName(const QByteArray &application, const QByteArray &key)
{
    return normalized("X-" + application + '-' + key);
}

bool CustomProperties::isVolatileName(const QByteArray &name)
{
    return normalized(name).startsWith("X-VOLATILE-");
}

void CustomProperties::propertyUpdated(const QByteArray &name)
{
    if (isVolatileName(name))
        volatilePropertyUpdated();
    else
        customPropertyUpdated();
}

QString CustomProperties::customProperty(const QByteArray &application, const QByteArray &key) const
{
    return mValues.value(propertyName(application, key));
}

void CustomProperties::setCustomProperty(const QByteArray &application, const QByteArray &key, const QString &value)
{
    if (application.isEmpty() || key.isEmpty())
        return;
    setNonKWordCustomProperty(propertyName(application, key), value);
}

void CustomProperties::removeCustomProperty(const QByteArray &application, const QByteArray &key)
{
    removeNonKWordCustomProperty(propertyName(application, key));
}

QString CustomProperties::nonKWordCustomProperty(const QByteArray &name) const
{
    return mValues.value(normalized(name));
}

void CustomProperties::setNonKWordCustomProperty(const QByteArray &name, const QString &value,
                                                 const QString &parameters)
{
    const QByteArray n = normalized(name);
    if (!n.startsWith("X-") || n.size() < 3)
        return;
    if (value.isEmpty()) {
        removeNonKWordCustomProperty(n);
        return;
    }
    if (mValues.value(n) == value && mParameters.value(n) == parameters && mValues.contains(n))
        return;
    mValues.insert(n, value);
    if (parameters.isEmpty())
        mParameters.remove(n);
    else
        mParameters.insert(n, parameters);
    propertyUpdated(n);
}

void CustomProperties::removeNonKWordCustomProperty(const QByteArray &name)
{
    const QByteArray n = normalized(name);
    if (mValues.remove(n) > 0) {
        mParameters.remove(n);
        propertyUpdated(n);
    }
}

QString CustomProperties::nonKWordCustomPropertyParameters(const QByteArray &name) const
{
    return mParameters.value(normalized(name));
}

void CustomProperties::setCustomProperties(const QMap<QByteArray, QString> &properties)
{
    mValues.clear();
    mParameters.clear();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        const QByteArray n = normalized(it.key());
        if (n.startsWith("X-") && !it.value().isEmpty())
            mValues.insert(n, it.value());
    }
    customPropertyUpdated();
}

void CustomProperties::removeVolatileProperties()
{
    // Walking an empty map for writing would allocate one.
    if (mValues.isEmpty())
        return;
    bool removed = false;
    for (auto it = mValues.begin(); it != mValues.end();) {
        if (isVolatileName(it.key())) {
            mParameters.remove(it.key());
            it = mValues.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed)
        volatilePropertyUpdated();
}

bool CustomProperties::operator==(const CustomProperties &other) const
{
    return mValues == other.mValues && mParameters == other.mParameters;
}

} // namespace Chronex
