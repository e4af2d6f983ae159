#include "storesettingsfile_p.h"

#include "aurexdebug.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace Aurex {

namespace {

QString colorText(const QColor &color)
{
    return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

CollectionSettings readCollection(const QString &fileName, const QJsonObject &o)
{
    CollectionSettings s;
    const QString color = o.value(QStringLiteral("color")).toString();
    if (!color.isEmpty()) {
        const QColor parsed = QColor::fromString(color);
        if (parsed.isValid())
            s.color = parsed;
        else
            qCWarning(aurexLog) << "Ignoring the colour" << color << "of" << fileName;
    }
    s.iconName = o.value(QStringLiteral("icon")).toString();
    s.displayName = o.value(QStringLiteral("displayName")).toString();
    const QJsonValue rights = o.value(QStringLiteral("rights"));
    if (rights.isDouble()) {
        const int r = rights.toInt(-1);
        if (r >= 0 && r <= int(Collection::AllRights))
            s.mask = Collection::Rights(r) & kItemRights;
        else
            qCWarning(aurexLog) << "Ignoring the rights" << rights.toDouble() << "of" << fileName;
    }
    return s;
}

} // namespace

StoreSettings StoreSettingsFile::read(const QString &path)
{
    StoreSettings settings;
    QFile f(path);
    if (!f.exists())
        return settings;
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(aurexLog) << "Cannot read the store settings" << f.fileName() << ":" << f.errorString();
        settings.damaged = true;
        return settings;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        qCWarning(aurexLog) << "The store settings" << f.fileName() << "are damaged (" << err.errorString()
                            << "); colours and icons fall back to their defaults, the damaged file is kept aside on the next save";
        settings.damaged = true;
        return settings;
    }
    const QJsonObject root = doc.object();
    const QJsonObject collections = root.value(QStringLiteral("collections")).toObject();
    for (auto it = collections.begin(); it != collections.end(); ++it)
        settings.collections.insert(it.key(), readCollection(it.key(), it.value().toObject()));
    const QJsonObject tags = root.value(QStringLiteral("tags")).toObject();
    for (auto it = tags.begin(); it != tags.end(); ++it) {
        const QColor c = QColor::fromString(it.value().toString());
        if (c.isValid())
            settings.tagColors.insert(it.key(), c);
        else
            qCWarning(aurexLog) << "Ignoring the colour" << it.value().toString() << "of tag" << it.key();
    }
    return settings;
}

QByteArray StoreSettingsFile::serialize(const StoreSettings &settings)
{
    QJsonObject collectionsJson;
    for (auto it = settings.collections.cbegin(); it != settings.collections.cend(); ++it) {
        const CollectionSettings &c = it.value();
        QJsonObject o;
        if (c.color.isValid())
            o.insert(QStringLiteral("color"), colorText(c.color));
        if (!c.iconName.isEmpty())
            o.insert(QStringLiteral("icon"), c.iconName);
        if (!c.displayName.isEmpty())
            o.insert(QStringLiteral("displayName"), c.displayName);
        if ((c.mask & kItemRights) != kItemRights)
            o.insert(QStringLiteral("rights"), int(c.mask & kItemRights));
        if (!o.isEmpty())
            collectionsJson.insert(it.key(), o);
    }
    QJsonObject tags;
    for (auto it = settings.tagColors.cbegin(); it != settings.tagColors.cend(); ++it)
        tags.insert(it.key(), colorText(it.value()));
    QJsonObject root;
    root.insert(QStringLiteral("collections"), collectionsJson);
    root.insert(QStringLiteral("tags"), tags);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool StoreSettingsFile::keepDamagedCopy(const QString &path, QString *error)
{
    QString aside = path + QStringLiteral(".damaged");
    for (int i = 2; QFile::exists(aside); ++i)
        aside = path + QStringLiteral(".damaged-%1").arg(i);
    if (!QFile::copy(path, aside)) {
        *error = QStringLiteral("Cannot keep the damaged settings file aside");
        return false;
    }
    qCWarning(aurexLog) << "Kept the damaged store settings as" << aside;
    return true;
}

} // namespace Aurex
