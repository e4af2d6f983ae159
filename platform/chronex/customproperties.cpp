/*
 * Stores extension properties in two maps keyed by upper-cased name, one for values and one for
 * raw parameters, with a 64-bit mask over the value names. Setting or removing by application and
 * key builds the full name and ends in the full-name calls, which change maps and mask together
 * and then notify through propertyUpdated(). A mask bit may be set without its name being held,
 * but must never be clear for a held name, or customProperty() would miss it.
 */
#include "customproperties.h"

namespace Chronex {

namespace {
QByteArray normalized(const QByteArray &name)
{
    return name.toUpper();
}

// FNV-1a over the bytes of a name.
constexpr quint64 hashStart = 14695981039346656037ULL;
constexpr quint64 hashStep(quint64 hash, char c)
{
    return (hash ^ quint8(c)) * 1099511628211ULL;
}

quint64 bitOfHash(quint64 hash)
{
    // Masking to 0..63 keeps the shift defined for a 64-bit value. The result is never 0, which
    // leaves 0 free to mean that no bit could be worked out.
    return quint64(1) << (hash & 63);
}

quint64 bitOf(const QByteArray &normalizedName)
{
    quint64 hash = hashStart;
    for (char c : normalizedName)
        hash = hashStep(hash, c);
    return bitOfHash(hash);
}

// The bit of "X-<application>-<key>" upper-cased, without making the name;
// 0 when a byte is not ASCII (upper-casing it is left to toUpper()).
quint64 bitOf(const QByteArray &application, const QByteArray &key)
{
    quint64 hash = hashStep(hashStep(hashStart, 'X'), '-');
    const auto add = [&hash](const QByteArray &part) {
        for (char c : part) {
            if (quint8(c) >= 0x80)
                return false;
            // Folding here must match toUpper() for ASCII: a different hash could make
            // customProperty() report a held name as missing.
            hash = hashStep(hash, c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
        }
        return true;
    };
    if (!add(application))
        return 0;
    hash = hashStep(hash, '-');
    if (!add(key))
        return 0;
    return bitOfHash(hash);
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
    const quint64 bit = bitOf(application, key);
    // Only a clear bit is proof. Names can share one of the 64 bits, so a set bit still needs the
    // map, as does 0 for a non-ASCII name.
    if (bit != 0 && !(mNameBits & bit))
        return QString();
    return mValues.value(propertyName(application, key));
}

void CustomProperties::recountNames()
{
    // A removed name's bit can't simply be cleared, as another name may share it.
    mNameBits = 0;
    for (auto it = mValues.cbegin(); it != mValues.cend(); ++it)
        mNameBits |= bitOf(it.key());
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
    mNameBits |= bitOf(n);
    // Leaving out empty entries keeps operator== from telling apart a property set without
    // parameters and one whose parameters were emptied.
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
        recountNames();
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
        // Keys that differ only in case fall together here, the later in map order winning.
        if (n.startsWith("X-") && !it.value().isEmpty())
            mValues.insert(n, it.value());
    }
    recountNames();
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
            // The key belongs to the node that erase() gives up, so the parameters go first.
            mParameters.remove(it.key());
            it = mValues.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed) {
        recountNames();
        volatilePropertyUpdated();
    }
}

bool CustomProperties::operator==(const CustomProperties &other) const
{
    // The mask follows from the names and needs no comparing.
    return mValues == other.mValues && mParameters == other.mParameters;
}

} // namespace Chronex
