/*
 * Turns a relative plug-in path into an existing library file and reads the interface id embedded
 * in it. The constructor does the work in stages: check the path, search the library directories,
 * read the metadata. A stage that fails sets an error text and returns with the file name still
 * empty, and that empty name is what marks the object invalid.
 */
#include "talpluginmetadata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QStringList>

namespace {

bool isSafeRelativePath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\'))) {
        return false;
    }
    for (const QChar c : path) {
        if (c.category() == QChar::Other_Control) {
            return false;
        }
    }
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        // Empty parts come from a doubled or trailing slash, as in "a//b". Whole parts are
        // compared, so a name such as "..x" passes.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            return false;
        }
    }
    return true;
}

QStringList librarySuffixes()
{
#if defined(Q_OS_WIN)
    return {QStringLiteral(".dll")};
#elif defined(Q_OS_DARWIN)
    return {QStringLiteral(".so"), QStringLiteral(".dylib"), QStringLiteral(".bundle")};
#else
    return {QStringLiteral(".so")};
#endif
}

} // namespace

// Invalid like a failed lookup, but with an empty error text.
TalPluginMetaData::TalPluginMetaData() = default;

TalPluginMetaData::TalPluginMetaData(const QString &pluginPath)
{
    if (!isSafeRelativePath(pluginPath)) {
        mError = QStringLiteral(
                     "Refusing the plug-in path \"%1\": only a relative path inside the plug-in directories is allowed")
                     .arg(pluginPath);
        return;
    }
    // Set before the search, so the id is there even when no file is found: "pim6/daybrook/name"
    // gives "name".
    mPluginId = pluginPath.section(QLatin1Char('/'), -1);

    QString found;
    const QStringList directories = QCoreApplication::libraryPaths();
    for (const QString &directory : directories) {
        const QString base = QDir(directory).filePath(pluginPath);
        QStringList candidates;
        for (const QString &suffix : librarySuffixes()) {
            candidates.append(base + suffix);
        }
        // Tried last, for a path that already carries its suffix.
        candidates.append(base);
        for (const QString &candidate : std::as_const(candidates)) {
            const QFileInfo info(candidate);
            // isLibrary() looks only at the name, so whether the file exists is tested apart.
            if (info.isFile() && QLibrary::isLibrary(candidate)) {
                found = info.absoluteFilePath();
                break;
            }
        }
        if (!found.isEmpty()) {
            break;
        }
    }
    if (found.isEmpty()) {
        mError = QStringLiteral("No plug-in \"%1\" in the plug-in directories %2")
                     .arg(pluginPath, directories.join(QLatin1String(", ")));
        return;
    }

    // Reads the metadata section of the file; the plug-in is not loaded.
    const QJsonObject metaData = QPluginLoader(found).metaData();
    if (metaData.isEmpty()) {
        mError = QStringLiteral("%1 is not a Qt plug-in").arg(found);
        return;
    }
    mFileName = found;
    mInterfaceId = metaData.value(QLatin1String("IID")).toString();
}

bool TalPluginMetaData::isValid() const
{
    return !mFileName.isEmpty();
}

QString TalPluginMetaData::errorString() const
{
    return mError;
}

QString TalPluginMetaData::fileName() const
{
    return mFileName;
}

QString TalPluginMetaData::pluginId() const
{
    return mPluginId;
}

QString TalPluginMetaData::interfaceId() const
{
    return mInterfaceId;
}
