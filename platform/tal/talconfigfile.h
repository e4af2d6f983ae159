#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One settings file as text: its groups in file order, each with its lines
// in order. Entry lines carry their key, their unescaped value and their
// lock; every other line (comments, lines that do not parse, lines under a
// header that does not parse, entries shadowed by a later duplicate) is
// kept verbatim, blank lines included, so writing the file back loses
// nothing and lines that were not changed are written back byte for byte.
//
// Internal to the settings layer; TalConfig merges these files and journals
// its changes onto a fresh parse of the user's file when it syncs.
class TalConfigFile
{
public:
    struct Line {
        bool isEntry = false;
        bool immutable = false;
        // Changed or new: written from key and value, not from text.
        bool edited = false;
        QString key;
        QByteArray value;
        // The original line.
        QByteArray text;
    };
    struct Group {
        // Empty for the entries before the first header.
        QStringList path;
        bool immutable = false;
        QByteArray headerText;
        QList<Line> lines;
    };

    TalConfigFile();

    // Parses text; problems are reported as warnings naming fileName.
    static TalConfigFile parse(const QByteArray &text, const QString &fileName);
    QByteArray serialize() const;

    // "[$i]" before the first group locks the whole file.
    bool isImmutable() const;
    const QList<Group> &groups() const;

    // The entry of that key (the last one when the key is repeated); null
    // when there is none.
    const Line *entry(const QStringList &path, const QString &key) const;

    // Changes made by TalConfig::sync; locked entries and groups are left alone.
    void writeEntry(const QStringList &path, const QString &key, const QByteArray &value);
    void deleteEntry(const QStringList &path, const QString &key);
    // Removes the group and its sub-groups but for their locked entries.
    void deleteGroup(const QStringList &path);

    // The file-level escapes of keys and values, and of group names in headers.
    static QByteArray escapeKey(const QString &key);
    static QByteArray escapeValue(const QByteArray &value);
    static QByteArray escapeGroupName(const QString &name);
    static QByteArray unescape(const QByteArray &text);

    static QString pathKey(const QStringList &path);

private:
    bool groupLocked(const QStringList &path) const;
    qsizetype findOrAddGroup(const QStringList &path);
    void reindex();

    bool mImmutable = false;
    QList<Group> mGroups;
    // Path key to the indices of its groups (a header may repeat).
    QHash<QString, QList<qsizetype>> mGroupIndex;
};
