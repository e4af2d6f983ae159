#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Finds the files of themed icons, for places that name an icon by file
// rather than draw it: a rich-text page embeds its icons as image tags
// whose source is the path this gives.
class TalIconLoader
{
public:
    enum Group { NoGroup = -1, Desktop = 0, Toolbar, MainToolbar, Small, Panel, Dialog };
    enum State { DefaultState, ActiveState, DisabledState };

    // The loader of the process.
    static TalIconLoader *global();

    // The path of the icon file for name at size pixels (size 0: the
    // group's size; no group and no size: 32): the theme's own size if it
    // has one, else the nearest larger, else the nearest smaller. Themes are
    // searched in Qt's order (the current theme, its fallback, "hicolor"),
    // then "Adwaita"; an icon only a symbolic variant exists for gives that.
    // Empty when no file is found. Only PNG files are offered, since every
    // Qt build reads them. State and overlays do not change the file.
    //
    // What was found is kept, as Qt keeps its theme icons: a change of the
    // theme, the fallback theme or the search paths looks again, and so
    // does a kept file that is no longer there. An icon installed after
    // it was looked for in vain is found after such a change.
    QString loadIcon(const QString &name, Group group, int size = 0, State state = DefaultState,
                     const QStringList &overlays = QStringList()) const;

    // Where themes are looked for; by default ~/.icons, Qt's theme search
    // paths and the icons folders of the data directories.
    void setSearchPaths(const QStringList &paths);
    QStringList searchPaths() const;

private:
    QString find(const QString &name, int size) const;
    // What a search depends on besides the name and the size; asked
    // without touching the disk.
    QStringList searchContext() const;

    QStringList mSearchPaths;
    mutable QHash<QString, QString> mFound;
    mutable QStringList mFoundFor;
};
