/*
 * Resolves an icon name and a pixel size to the path of a PNG file by walking the theme folders on
 * disk. loadIcon() screens the name, settles the size and asks its cache; on a miss it calls
 * find(), first for the plain name and then for the "-symbolic" one, and stores the outcome even
 * when it is empty. The cache belongs to one search context, the theme names and base folders, and
 * is dropped when that changes. Const look-ups write to it without a lock, so calls from several
 * threads must not overlap.
 */
#include "taliconloader.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>

#include <algorithm>
#include <limits>

namespace {

int groupSize(TalIconLoader::Group group)
{
    switch (group) {
    case TalIconLoader::Desktop:
    case TalIconLoader::Dialog:
        return 32;
    case TalIconLoader::Toolbar:
    case TalIconLoader::MainToolbar:
        return 22;
    case TalIconLoader::Small:
        return 16;
    case TalIconLoader::Panel:
        return 48;
    case TalIconLoader::NoGroup:
        break;
    }
    // Reached by NoGroup and by a value outside the enum, so a usable size comes back either way.
    return 32;
}

// The sizes a theme folder offers ("22x22"), the wanted one first, then
// larger ones upwards, then smaller ones downwards.
QList<QString> sizeFoldersByPreference(const QDir &theme, int size)
{
    struct Candidate {
        int size;
        QString folder;
    };
    QList<Candidate> candidates;
    const QStringList folders = theme.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &folder : folders) {
        const QStringList parts = folder.split(QLatin1Char('x'));
        bool okWidth = false;
        bool okHeight = false;
        // Only a name of the form NxN counts: "22x22" gives 22, while "scalable" has one part and
        // "16x22" fails the equality test below.
        const int width = parts.size() == 2 ? parts.at(0).toInt(&okWidth) : 0;
        const int height = parts.size() == 2 ? parts.at(1).toInt(&okHeight) : 0;
        if (okWidth && okHeight && width == height && width > 0) {
            candidates.append({width, folder});
        }
    }
    std::sort(candidates.begin(), candidates.end(), [size](const Candidate &a, const Candidate &b) {
        // Smaller sizes get an offset of half the int range, which puts them behind the larger
        // ones. For a wanted 22, the folders 16, 22, 32 and 48 rank as offset + 6, 0, 10 and 26,
        // so the order is 22, 32, 48, 16.
        const auto rank = [size](int s) {
            return s >= size ? s - size : std::numeric_limits<int>::max() / 2 + (size - s);
        };
        return rank(a.size) < rank(b.size);
    });
    QList<QString> ordered;
    for (const Candidate &candidate : std::as_const(candidates)) {
        ordered.append(candidate.folder);
    }
    return ordered;
}

} // namespace

TalIconLoader *TalIconLoader::global()
{
    static TalIconLoader loader;
    return &loader;
}

QString TalIconLoader::loadIcon(const QString &name, Group group, int size, State, const QStringList &) const
{
    // An icon name is a plain name: anything that could walk the folders
    // finds nothing.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.startsWith(QLatin1Char('.'))) {
        return {};
    }
    const int pixels = size > 0 ? size : groupSize(group);
    const QStringList context = searchContext();
    // This must come before the look-up, or a path found under the previous theme would be
    // returned.
    if (context != mFoundFor) {
        mFound.clear();
        mFoundFor = context;
    }
    // The key holds the resolved size, so group Small with size 0 and an explicit 16 share one
    // entry.
    const QString key = name + QLatin1Char('@') + QString::number(pixels);
    const auto known = mFound.constFind(key);
    // An empty path is a remembered failure and is returned without touching the disk. A kept path
    // whose file is gone falls through to a new search, whose result replaces the entry.
    if (known != mFound.cend() && (known->isEmpty() || QFileInfo::exists(*known))) {
        return known.value();
    }
    QString path = find(name, pixels);
    // The plain name has been tried in all themes by now, so a plain icon in a fallback theme wins
    // over a symbolic one in the current theme.
    if (path.isEmpty()) {
        path = find(name + QStringLiteral("-symbolic"), pixels);
    }
    mFound.insert(key, path);
    return path;
}

void TalIconLoader::setSearchPaths(const QStringList &paths)
{
    mSearchPaths = paths;
    // Setting the same paths again leaves the context equal; this clearing makes even that call
    // search afresh.
    mFound.clear();
}

QStringList TalIconLoader::searchPaths() const
{
    if (!mSearchPaths.isEmpty()) {
        return mSearchPaths;
    }
    // Qt's list depends on the platform plug-in (offscreen has only its
    // resources); the icon folders of the data directories always count.
    QStringList paths = QIcon::themeSearchPaths();
    // find() takes the first hit, so within one theme name the home folder wins over the later
    // roots.
    paths.prepend(QDir::homePath() + QStringLiteral("/.icons"));
    const QStringList dataFolders = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                              QStringLiteral("icons"), QStandardPaths::LocateDirectory);
    for (const QString &folder : dataFolders) {
        if (!paths.contains(folder)) {
            paths.append(folder);
        }
    }
    return paths;
}

QStringList TalIconLoader::searchContext() const
{
    QStringList context{QIcon::themeName(), QIcon::fallbackThemeName()};
    if (!mSearchPaths.isEmpty()) {
        return context + mSearchPaths;
    }
    // standardLocations() lists directories without testing them, unlike the locateAll() in
    // searchPaths(), which keeps this cheap enough for each loadIcon() call.
    return context + QIcon::themeSearchPaths() + QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
}

QString TalIconLoader::find(const QString &name, int size) const
{
    QStringList themes;
    for (const QString &theme :
         {QIcon::themeName(), QIcon::fallbackThemeName(), QStringLiteral("hicolor"), QStringLiteral("Adwaita")}) {
        // An empty name would make the root folder itself pass for a theme.
        if (!theme.isEmpty() && !themes.contains(theme)) {
            themes.append(theme);
        }
    }
    // Symbolic icons of some themes carry a second suffix.
    const QStringList fileNames{name + QStringLiteral(".png"), name + QStringLiteral(".symbolic.png")};
    const QStringList roots = searchPaths();
    // The nesting sets the preference: theme, then root, then size. A 32 pixel file in the current
    // theme therefore beats an exact 22 in the fallback theme.
    for (const QString &themeName : std::as_const(themes)) {
        for (const QString &root : roots) {
            const QDir theme(root + QLatin1Char('/') + themeName);
            if (!theme.exists()) {
                continue;
            }
            const QList<QString> sizes = sizeFoldersByPreference(theme, size);
            for (const QString &sizeFolder : sizes) {
                const QDir sized(theme.filePath(sizeFolder));
                const QStringList contexts = sized.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
                for (const QString &context : contexts) {
                    for (const QString &fileName : fileNames) {
                        const QFileInfo file(sized.filePath(context + QLatin1Char('/') + fileName));
                        if (file.isFile()) {
                            return file.absoluteFilePath();
                        }
                    }
                }
            }
        }
    }
    return {};
}
