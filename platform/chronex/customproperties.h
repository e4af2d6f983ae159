#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace Chronex {

// Extension properties ("X-..." lines) of an incidence or a calendar.
//
// A property set through (application, key) is named "X-<application>-<key>";
// names are case-insensitive and kept upper-case. Properties of the
// application "VOLATILE" are storage marks: they live only in memory, are
// never written to a file and are dropped when incidences are decoded.
class CustomProperties
{
public:
    CustomProperties() = default;
    virtual ~CustomProperties() = default;
    CustomProperties(const CustomProperties &) = default;
    CustomProperties &operator=(const CustomProperties &) = default;

    // The value, or an empty text when the property is not set.
    QString customProperty(const QByteArray &application, const QByteArray &key) const;
    // An empty value removes the property (an iCalendar line needs a value).
    void setCustomProperty(const QByteArray &application, const QByteArray &key, const QString &value);
    void removeCustomProperty(const QByteArray &application, const QByteArray &key);

    // By full name ("X-FOO-BAR"); names that do not begin with "X-" are refused.
    QString nonKWordCustomProperty(const QByteArray &name) const;
    void setNonKWordCustomProperty(const QByteArray &name, const QString &value, const QString &parameters = QString());
    void removeNonKWordCustomProperty(const QByteArray &name);
    // The raw parameter text (";A=b;C=d") read with a property, kept for writing.
    QString nonKWordCustomPropertyParameters(const QByteArray &name) const;

    // Every property by full name.
    QMap<QByteArray, QString> customProperties() const { return mValues; }
    void setCustomProperties(const QMap<QByteArray, QString> &properties);

    // Drops every "X-VOLATILE-..." property.
    void removeVolatileProperties();
    static bool isVolatileName(const QByteArray &name);
    static QByteArray propertyName(const QByteArray &application, const QByteArray &key);

    bool operator==(const CustomProperties &other) const;

protected:
    // Called after any property changed, so that an incidence can record it.
    virtual void customPropertyUpdated() { }
    // Called instead after a storage mark (X-VOLATILE-...) changed.
    virtual void volatilePropertyUpdated() { customPropertyUpdated(); }

private:
    void propertyUpdated(const QByteArray &name);
    void recountNames();

    QMap<QByteArray, QString> mValues;
    QMap<QByteArray, QString> mParameters;
    // One bit for each name held, by a hash of the name: most names asked
    // for are not there, and a look-up that finds its bit clear reads
    // neither the map's nodes nor their names, which lie all over the heap
    // in a calendar of many incidences.
    quint64 mNameBits = 0;
};

} // namespace Chronex
