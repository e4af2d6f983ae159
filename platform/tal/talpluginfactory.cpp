#include "talpluginfactory.h"

#include <QHash>
#include <QPluginLoader>

QObject *TalPluginFactory::rootObject(const TalPluginMetaData &data, const char *iid, ResultErrorReason *reason,
                                      QString *error)
{
    if (!data.isValid()) {
        *reason = InvalidPlugin;
        *error = data.errorString();
        return nullptr;
    }
    if (data.interfaceId() != QLatin1String(iid)) {
        *reason = InvalidInterface;
        *error = QStringLiteral("The plug-in %1 declares the interface \"%2\", not \"%3\"")
                     .arg(data.fileName(), data.interfaceId(), QLatin1String(iid));
        return nullptr;
    }

    // Never unloaded: objects made by a plug-in may outlive any one user of
    // it, and their code must stay mapped.
    static QHash<QString, QPluginLoader *> loaders;
    QPluginLoader *&loader = loaders[data.fileName()];
    if (!loader) {
        loader = new QPluginLoader(data.fileName());
    }
    QObject *root = loader->instance();
    if (!root) {
        *reason = LoadError;
        *error = loader->errorString();
    }
    return root;
}
