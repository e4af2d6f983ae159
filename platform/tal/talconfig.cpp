/*
 * Keeps settings as a merged view in memory, built from file layers with later changes replayed on
 * top. The first access loads the lower layers and the user's file, and rebuild merges them under
 * the rules for locks. Lookups then go through findGroup and findEntry. record applies a change to
 * the view at once and also queues it, in journal if it is to be written or in volatileOps if it
 * lives in memory only. sync replays journal onto a fresh read of the user's file, saves that and
 * rebuilds the view from it.
 */
#include "talconfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include "talconfigfile.h"
#include "talconfiggroup.h"
#include "talconfiglog.h"
#include "talconfigprivate.h"

QString TalConfigPrivate::resolvePath(const QString &name)
{
    const QString file = name.isEmpty() ? TalConfig::mainConfigName() : name;
    if (QDir::isAbsolutePath(file)) {
        return QDir::cleanPath(file);
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + file;
}

// Returns the least important file first and the user's file last, because rebuild lets later
// layers override earlier ones.
QStringList TalConfigPrivate::layerPaths() const
{
    QStringList paths;
    const QString file = name.isEmpty() ? TalConfig::mainConfigName() : name;
    // An absolute path has no counterpart in the system folders, so it forms the only layer.
    if ((flags & TalConfig::CascadeConfig) && !QDir::isAbsolutePath(file)) {
        const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
        // Most important first; the user's own folder is not a lower layer.
        for (auto dir = dirs.crbegin(); dir != dirs.crend(); ++dir) {
            const QString path = *dir + QLatin1Char('/') + file;
            if (path != userPath && QFileInfo::exists(path)) {
                paths.append(path);
            }
        }
    }
    paths.append(userPath);
    return paths;
}

// A missing file counts as an empty one and succeeds. Failure means a file that exists but cannot
// be opened, which lets sync stop before replacing contents it has not seen.
bool TalConfigPrivate::readFile(const QString &path, TalConfigFile *file)
{
    QFile f(path);
    if (!f.exists()) {
        *file = TalConfigFile();
        return true;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(talConfigLog) << "Cannot read settings file" << path << ":" << f.errorString();
        return false;
    }
    *file = TalConfigFile::parse(f.readAll(), path);
    return true;
}

void TalConfigPrivate::ensureLoaded() const
{
    if (!loaded) {
        const_cast<TalConfigPrivate *>(this)->load();
    }
}

void TalConfigPrivate::load()
{
    // Set before rebuild runs: replaying changes calls ensureLoaded, which would otherwise start
    // loading again without end.
    loaded = true;
    lowerLayers.clear();
    const QStringList paths = layerPaths();
    for (const QString &path : paths) {
        TalConfigFile file;
        if (readFile(path, &file) && path != userPath) {
            lowerLayers.append(file);
        } else if (path == userPath) {
            // Also reached when the user's file could not be read; file is then empty and the
            // lower layers still show.
            rebuild(lowerLayers + QList<TalConfigFile>{file});
        }
    }
}

void TalConfigPrivate::rebuild(const QList<TalConfigFile> &layers)
{
    immutable = false;
    order.clear();
    groups.clear();
    for (const TalConfigFile &layer : layers) {
        if (immutable) {
            // A locked lower file cannot be overridden at all.
            break;
        }
        // Groups locked by a lower file; a lock in this file holds from the next one on.
        QSet<QString> lockedBelow;
        for (const Group &group : std::as_const(groups)) {
            if (group.immutable) {
                lockedBelow.insert(TalConfigFile::pathKey(group.path));
            }
        }
        for (const TalConfigFile::Group &fileGroup : layer.groups()) {
            bool locked = false;
            // Tests the group's ancestors before the group itself. If A is locked below, the path
            // (A, B) is caught at n = 1 and the whole group is skipped.
            for (qsizetype n = 1; n <= fileGroup.path.size() && !locked; ++n) {
                locked = lockedBelow.contains(TalConfigFile::pathKey(fileGroup.path.mid(0, n)));
            }
            if (locked) {
                continue;
            }
            Group &group = ensureGroup(fileGroup.path);
            group.immutable = group.immutable || fileGroup.immutable;
            for (const TalConfigFile::Line &line : fileGroup.lines) {
                // Other lines have no place in the merged view. sync preserves them by editing a
                // TalConfigFile instead of writing this view out.
                if (!line.isEntry) {
                    continue;
                }
                // A key seen again keeps its first position and takes the later value, unless the
                // earlier entry is locked.
                auto it = group.entries.find(line.key);
                if (it == group.entries.end()) {
                    group.keys.append(line.key);
                    group.entries.insert(line.key, {line.value, line.immutable});
                } else if (!it->immutable) {
                    *it = {line.value, line.immutable};
                }
            }
        }
        // Set after the merge, so the lock spares this layer's own entries but stops further
        // layers and the changes replayed below.
        immutable = layer.isImmutable();
    }
    for (const Op &op : std::as_const(journal)) {
        apply(op);
    }
    // Replayed after journal, so a memory-only change still hides the persistent value beneath it.
    for (const Op &op : std::as_const(volatileOps)) {
        apply(op);
    }
}

TalConfigPrivate::Group &TalConfigPrivate::ensureGroup(const QStringList &path)
{
    const QString key = TalConfigFile::pathKey(path);
    auto it = groups.find(key);
    if (it == groups.end()) {
        // order records the sequence in which groups first appear. It must hold the same keys as
        // groups, because groupExists and childGroups dereference their lookups without a check.
        order.append(key);
        it = groups.insert(key, Group{path, false, {}, {}});
    }
    return *it;
}

const TalConfigPrivate::Group *TalConfigPrivate::findGroup(const QStringList &path) const
{
    ensureLoaded();
    const auto it = groups.constFind(TalConfigFile::pathKey(path));
    return it == groups.cend() ? nullptr : &*it;
}

const TalConfigPrivate::Entry *TalConfigPrivate::findEntry(const QStringList &path, const QString &key) const
{
    const Group *group = findGroup(path);
    if (!group) {
        return nullptr;
    }
    const auto it = group->entries.constFind(key);
    return it == group->entries.cend() ? nullptr : &*it;
}

bool TalConfigPrivate::groupImmutable(const QStringList &path) const
{
    ensureLoaded();
    if (immutable) {
        return true;
    }
    // A lock on an ancestor covers this group too. For an empty path the loop does not run, and
    // the lock on the whole file alone decides.
    for (qsizetype n = 1; n <= path.size(); ++n) {
        const Group *group = findGroup(path.mid(0, n));
        if (group && group->immutable) {
            return true;
        }
    }
    return false;
}

bool TalConfigPrivate::entryImmutable(const QStringList &path, const QString &key) const
{
    if (groupImmutable(path)) {
        return true;
    }
    const Entry *entry = findEntry(path, key);
    return entry && entry->immutable;
}

// A group exists if it or a group nested in it holds entries; a bare header does not count.
bool TalConfigPrivate::groupExists(const QStringList &path) const
{
    ensureLoaded();
    for (const QString &key : order) {
        const Group &group = *groups.constFind(key);
        if (!group.entries.isEmpty() && group.path.size() >= path.size() && group.path.mid(0, path.size()) == path) {
            return true;
        }
    }
    return false;
}

QStringList TalConfigPrivate::childGroups(const QStringList &path) const
{
    ensureLoaded();
    QStringList children;
    for (const QString &key : order) {
        const Group &group = *groups.constFind(key);
        if (group.entries.isEmpty() || group.path.size() <= path.size() || group.path.mid(0, path.size()) != path) {
            continue;
        }
        // Takes the path element just below the parent. For the parent (A), both (A, B) and (A, B,
        // C) yield B, which is listed once.
        const QString child = group.path.at(path.size());
        if (!children.contains(child)) {
            children.append(child);
        }
    }
    return children;
}

void TalConfigPrivate::apply(const Op &op)
{
    ensureLoaded();
    switch (op.kind) {
    case Op::Write: {
        if (entryImmutable(op.path, op.key)) {
            return;
        }
        Group &group = ensureGroup(op.path);
        if (!group.entries.contains(op.key)) {
            group.keys.append(op.key);
        }
        // Replaces an earlier value if there is one. The entry can be stored unlocked because a
        // locked one has already returned above.
        group.entries.insert(op.key, {op.value, false});
        return;
    }
    case Op::Delete: {
        if (entryImmutable(op.path, op.key)) {
            return;
        }
        auto it = groups.find(TalConfigFile::pathKey(op.path));
        // keys and entries must name the same keys, so the key leaves the list only when an entry
        // was really removed.
        if (it != groups.end() && it->entries.remove(op.key)) {
            it->keys.removeOne(op.key);
        }
        return;
    }
    case Op::DeleteGroup:
        // Runs backwards because removeAt shifts the positions behind it, which have then already
        // been visited.
        for (qsizetype i = order.size() - 1; i >= 0; --i) {
            Group &group = groups[order.at(i)];
            // Matches the group itself and everything nested in it, passing over groups under a
            // lock.
            if (group.path.size() < op.path.size() || group.path.mid(0, op.path.size()) != op.path
                || groupImmutable(group.path)) {
                continue;
            }
            // The predicate also removes from entries, keeping both containers in step. Locked
            // entries remain, and a group that still has one is not dropped.
            group.keys.removeIf([&group](const QString &key) {
                if (group.entries.value(key).immutable) {
                    return false;
                }
                group.entries.remove(key);
                return true;
            });
            if (group.entries.isEmpty()) {
                groups.remove(order.at(i));
                order.removeAt(i);
            }
        }
        return;
    }
}

void TalConfigPrivate::record(const Op &op, TalConfig::WriteConfigFlags writeFlags)
{
    apply(op);
    auto sameTarget = [&op](const Op &other) {
        return other.kind != Op::DeleteGroup && other.path == op.path && other.key == op.key;
    };
    if (writeFlags & TalConfig::Persistent) {
        if (op.kind != Op::DeleteGroup) {
            // A persistent change replaces memory-only ones to the same entry. Left in place, they
            // would be replayed after journal at the next rebuild and bring the older value back.
            volatileOps.removeIf(sameTarget);
        }
        journal.append(op);
    } else {
        volatileOps.append(op);
    }
}

TalConfig::TalConfig(const QString &fileName, OpenFlags mode)
    : d(new TalConfigPrivate)
{
    // Only the name, path and flags are settled here; no file is read until something calls
    // ensureLoaded.
    d->name = fileName.isEmpty() ? mainConfigName() : fileName;
    d->userPath = TalConfigPrivate::resolvePath(fileName);
    d->flags = mode;
}

TalConfig::~TalConfig() = default;

QString TalConfig::name() const
{
    return d->name;
}

QString TalConfig::filePath() const
{
    return d->userPath;
}

TalConfig::OpenFlags TalConfig::openFlags() const
{
    return d->flags;
}

TalConfigGroup TalConfig::group(const QString &group)
{
    return TalConfigGroup(this, group);
}

const TalConfigGroup TalConfig::group(const QString &group) const
{
    return TalConfigGroup(this, group);
}

QStringList TalConfig::groupList() const
{
    // The empty path stands for the root, so this collects the first path element of the groups
    // that hold entries.
    return d->childGroups({});
}

bool TalConfig::hasGroup(const QString &group) const
{
    return !group.isEmpty() && d->groupExists({group});
}

void TalConfig::deleteGroup(const QString &group, WriteConfigFlags flags)
{
    TalConfigGroup(this, group).deleteGroup(flags);
}

bool TalConfig::isImmutable() const
{
    d->ensureLoaded();
    return d->immutable;
}

bool TalConfig::isGroupImmutable(const QString &group) const
{
    return d->groupImmutable(group.isEmpty() ? QStringList() : QStringList{group});
}

bool TalConfig::isDirty() const
{
    // Memory-only changes do not count, as they are never queued in journal.
    return !d->journal.isEmpty();
}

bool TalConfig::sync()
{
    // With nothing to write the file is not touched, nor are outside changes picked up;
    // reparseConfiguration does that.
    if (d->journal.isEmpty()) {
        return true;
    }
    // lowerLayers has to be filled before the rebuild at the end uses it.
    d->ensureLoaded();
    // Merge into what the file holds now, so that changes made by others
    // since it was read (and everything this process does not know) stay.
    TalConfigFile file;
    if (!TalConfigPrivate::readFile(d->userPath, &file)) {
        qCWarning(talConfigLog) << "Settings not written, the file could not be read first:" << d->userPath;
        return false;
    }
    // Replayed in the order they were recorded: a key written and then deleted must end up absent.
    for (const TalConfigPrivate::Op &op : std::as_const(d->journal)) {
        switch (op.kind) {
        case TalConfigPrivate::Op::Write:
            file.writeEntry(op.path, op.key, op.value);
            break;
        case TalConfigPrivate::Op::Delete:
            file.deleteEntry(op.path, op.key);
            break;
        case TalConfigPrivate::Op::DeleteGroup:
            file.deleteGroup(op.path);
            break;
        }
    }
    // QSaveFile does not create missing folders.
    QDir().mkpath(QFileInfo(d->userPath).absolutePath());
    QSaveFile out(d->userPath);
    // QSaveFile collects the output in a temporary file that commit moves over the target, so a
    // failed write leaves the old file whole. Returning here keeps journal for another attempt.
    if (!out.open(QIODevice::WriteOnly) || out.write(file.serialize()) < 0 || !out.commit()) {
        qCWarning(talConfigLog) << "Cannot write settings file" << d->userPath << ":" << out.errorString();
        return false;
    }
    // Cleared before the rebuild, since file already contains these changes. volatileOps stays and
    // is applied on top again.
    d->journal.clear();
    d->rebuild(d->lowerLayers + QList<TalConfigFile>{file});
    return true;
}

void TalConfig::reparseConfiguration()
{
    // If writing fails, the changes remain in journal and load replays them over what it reads.
    sync();
    d->load();
}

void TalConfig::markAsClean()
{
    // The merged groups are not touched, so the values last until the next rebuild, which no
    // longer replays them.
    d->journal.clear();
}

QString TalConfig::mainConfigName()
{
    QString app = QCoreApplication::applicationName();
    if (app.isEmpty()) {
        // Without an application name the executable's file name serves: a program file called
        // notes gives notesrc.
        app = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    }
    return app + QLatin1String("rc");
}
