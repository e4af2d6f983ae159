#pragma once

#include <QString>

// Where a plug-in lives and what its embedded metadata says, read without
// loading the plug-in's code. A plug-in is named by a relative path such as
// "pim6/daybrook/name": a folder under one of the plug-in directories
// (QCoreApplication::libraryPaths(), searched in order) and the file's base
// name. Paths that could leave those directories (absolute paths, "." or
// ".." parts, backslashes, empty parts) are refused.
class TalPluginMetaData
{
public:
    TalPluginMetaData();
    explicit TalPluginMetaData(const QString &pluginPath);

    // A Qt plug-in was found for the path.
    bool isValid() const;
    // Why not, when it is not.
    QString errorString() const;

    // The plug-in file found, absolute.
    QString fileName() const;
    // The last part of the path.
    QString pluginId() const;
    // The interface id the plug-in declares (Q_PLUGIN_METADATA's IID).
    QString interfaceId() const;

private:
    QString mFileName;
    QString mPluginId;
    QString mInterfaceId;
    QString mError;
};
