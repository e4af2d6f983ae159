#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include "talpluginmetadata.h"

// Makes objects from plug-ins. A plug-in's root object is a factory for one
// kind of object T: it implements T::Factory, a Qt plug-in interface
// (Q_DECLARE_INTERFACE) with
//     T *create(QObject *parent, const QVariantList &args);
// and declares that interface's id as its IID. The IID in the metadata is
// checked before the plug-in's code is loaded, and the root object's
// interface before anything is made. Loaded plug-ins stay loaded for the
// life of the process, so each file is loaded once and every call makes a
// fresh object.
class TalPluginFactory
{
public:
    enum ResultErrorReason {
        NoError = 0,
        InvalidPlugin, // no plug-in found for the metadata's path
        InvalidInterface, // it declares or implements another interface
        LoadError, // the file could not be loaded
        NoObject, // its factory made nothing
    };

    template<typename T> struct Result {
        T *plugin = nullptr;
        QString errorString;
        ResultErrorReason errorReason = NoError;
        explicit operator bool() const { return plugin != nullptr; }
    };

    template<typename T>
    static Result<T> instantiatePlugin(const TalPluginMetaData &data, QObject *parent = nullptr,
                                       const QVariantList &args = {});

private:
    // The plug-in's root object, loaded once per file; null with reason
    // and error set when the plug-in is missing, declares another interface
    // than iid or cannot be loaded.
    static QObject *rootObject(const TalPluginMetaData &data, const char *iid, ResultErrorReason *reason,
                               QString *error);
};

template<typename T>
TalPluginFactory::Result<T> TalPluginFactory::instantiatePlugin(const TalPluginMetaData &data, QObject *parent,
                                                                const QVariantList &args)
{
    using Factory = typename T::Factory;
    const char *iid = qobject_interface_iid<Factory *>();
    Result<T> result;
    QObject *root = rootObject(data, iid, &result.errorReason, &result.errorString);
    if (!root) {
        return result;
    }
    Factory *factory = qobject_cast<Factory *>(root);
    if (!factory) {
        result.errorReason = InvalidInterface;
        result.errorString =
            QStringLiteral("The plug-in %1 does not implement %2").arg(data.fileName(), QLatin1String(iid));
        return result;
    }
    result.plugin = factory->create(parent, args);
    if (!result.plugin) {
        result.errorReason = NoObject;
        result.errorString = QStringLiteral("The factory of %1 made no object").arg(data.fileName());
    }
    return result;
}
