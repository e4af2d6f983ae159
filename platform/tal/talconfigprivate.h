#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "talconfig.h"
#include "talconfigfile.h"

// What a TalConfig holds: every layer merged (later files override earlier
// ones unless an entry or group is locked), plus the journal of changes not
// yet written.
class TalConfigPrivate
{
public:
    struct Entry {
        QByteArray value;
        bool immutable = false;
    };
    struct Group {
        QStringList path;
        bool immutable = false;
        QStringList keys;
        QHash<QString, Entry> entries;
    };
    struct Op {
        enum Kind { Write, Delete, DeleteGroup };
        Kind kind = Write;
        QStringList path;
        QString key;
        QByteArray value;
    };

    static QString resolvePath(const QString &name);
    static bool readFile(const QString &path, TalConfigFile *file);

    QStringList layerPaths() const;
    // Reads every layer from disk; the files are first read when something
    // asks for their content, so opening a file costs nothing.
    void load();
    void ensureLoaded() const;
    void rebuild(const QList<TalConfigFile> &layers);

    Group &ensureGroup(const QStringList &path);
    const Group *findGroup(const QStringList &path) const;
    const Entry *findEntry(const QStringList &path, const QString &key) const;
    bool groupImmutable(const QStringList &path) const;
    bool entryImmutable(const QStringList &path, const QString &key) const;
    bool groupExists(const QStringList &path) const;
    QStringList childGroups(const QStringList &path) const;

    // Applies a change in memory; record() also journals it for sync().
    void apply(const Op &op);
    void record(const Op &op, TalConfig::WriteConfigFlags writeFlags);

    QString name;
    QString userPath;
    TalConfig::OpenFlags flags;
    bool loaded = false;
    bool immutable = false;
    QStringList order;
    QHash<QString, Group> groups;
    // The system files beneath the user's, as last read.
    QList<TalConfigFile> lowerLayers;
    QList<Op> journal;
    QList<Op> volatileOps;
};
