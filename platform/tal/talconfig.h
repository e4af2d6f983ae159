#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

#include <memory>

class TalConfigGroup;
class TalConfigPrivate;

// One settings file: ordered groups of ordered keys, read from the user's
// file (and, with cascading, from the system configuration folders beneath
// it) and written back atomically by sync().
//
// The text form is INI-like: "[Group]" headers, "[Parent][Child]" for
// nested groups, "key=value" lines. A "[$i]" marker after a key or a group
// header locks it; locked entries cannot be written. Groups and keys that
// no code here knows, comments and lines that do not parse are kept as they
// are when the file is written again.
class TalConfig
{
public:
    enum OpenFlag {
        // The user's file only.
        SimpleConfig = 0x00,
        // The same file name in the system configuration folders is read
        // first; its locked entries cannot be overridden by the user's file.
        CascadeConfig = 0x02,
        FullConfig = CascadeConfig,
    };
    Q_DECLARE_FLAGS(OpenFlags, OpenFlag)

    enum WriteConfigFlag {
        // Not persistent: the change lives in memory and is never written.
        NonPersistent = 0x00,
        Persistent = 0x01,
        Normal = Persistent,
    };
    Q_DECLARE_FLAGS(WriteConfigFlags, WriteConfigFlag)

    // fileName: an absolute path, or a name in the generic configuration
    // folder; empty: the application's own file (mainConfigName()).
    explicit TalConfig(const QString &fileName = QString(), OpenFlags mode = FullConfig);
    virtual ~TalConfig();

    // The name the file was opened with (the default name when none was given).
    QString name() const;
    // The user's file, the one that sync() writes.
    QString filePath() const;
    OpenFlags openFlags() const;

    TalConfigGroup group(const QString &group);
    const TalConfigGroup group(const QString &group) const;
    // Top-level groups that hold entries or sub-groups, in file order.
    QStringList groupList() const;
    bool hasGroup(const QString &group) const;
    void deleteGroup(const QString &group, WriteConfigFlags flags = Normal);

    // The whole file is locked ("[$i]" before its first group).
    bool isImmutable() const;
    bool isGroupImmutable(const QString &group) const;

    // Unwritten changes exist.
    bool isDirty() const;
    // Writes the changes made since the last sync into the user's file,
    // merged with what the file holds now. False when it could not be
    // written; the changes are then kept for the next attempt.
    bool sync();
    // Reads the files again (writing pending changes first).
    void reparseConfiguration();
    // Forgets the pending changes (they stay visible in memory).
    void markAsClean();

    // The application's own file: its application name followed by "rc".
    static QString mainConfigName();

private:
    friend class TalConfigGroup;
    std::unique_ptr<TalConfigPrivate> d;
    Q_DISABLE_COPY(TalConfig)
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TalConfig::OpenFlags)
Q_DECLARE_OPERATORS_FOR_FLAGS(TalConfig::WriteConfigFlags)
