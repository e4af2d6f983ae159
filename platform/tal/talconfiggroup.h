#pragma once

#include <QString>
#include <QStringList>

#include "talconfig.h"
#include "talconfigtext.h"
#include "talsharedconfig.h"

// A group of a settings file, or a sub-group of one. A group made from a
// shared file keeps the file alive; one made from a plain TalConfig must not
// outlive it. Values are read and written in the text forms of
// TalConfigText; a stored value that does not parse as the asked type reads
// as the given default (with a warning).
class TalConfigGroup
{
public:
    using WriteConfigFlags = TalConfig::WriteConfigFlags;

    TalConfigGroup();
    TalConfigGroup(TalConfig *config, const QString &group);
    TalConfigGroup(const TalConfig *config, const QString &group);
    TalConfigGroup(const TalSharedConfig::Ptr &config, const QString &group);

    TalConfigGroup(const TalConfigGroup &other);
    TalConfigGroup &operator=(const TalConfigGroup &other);
    ~TalConfigGroup();

    bool isValid() const;
    // The group's own name (the last part for a sub-group).
    QString name() const;
    // Group names from the top-level group down to this one.
    QStringList path() const;
    // The group holds entries or sub-groups.
    bool exists() const;

    TalConfig *config();
    const TalConfig *config() const;
    TalSharedConfig::Ptr sharedConfig() const;

    TalConfigGroup group(const QString &group);
    const TalConfigGroup group(const QString &group) const;
    TalConfigGroup parent() const;
    // Sub-groups that hold entries or sub-groups, in file order.
    QStringList groupList() const;
    bool hasGroup(const QString &group) const;
    // The keys of this group, in file order.
    QStringList keyList() const;
    bool hasKey(const QString &key) const;

    bool isImmutable() const;
    bool isEntryImmutable(const QString &key) const;

    template<typename T> T readEntry(const QString &key, const T &defaultValue) const
    {
        QByteArray text;
        if (!readRawEntry(key, &text)) {
            return defaultValue;
        }
        T value;
        if (TalConfigText::fromText(text, &value)) {
            return value;
        }
        warnUnparsable(key, text);
        return defaultValue;
    }
    QString readEntry(const QString &key, const char *defaultValue = nullptr) const;
    QString readEntry(const QString &key, const QString &defaultValue) const;

    template<typename T> void writeEntry(const QString &key, const T &value, WriteConfigFlags flags = TalConfig::Normal)
    {
        writeRawEntry(key, TalConfigText::toText(value), flags);
    }
    void writeEntry(const QString &key, const char *value, WriteConfigFlags flags = TalConfig::Normal);
    void writeEntry(const QString &key, const QString &value, WriteConfigFlags flags = TalConfig::Normal);

    void deleteEntry(const QString &key, WriteConfigFlags flags = TalConfig::Normal);
    // Deletes every entry and sub-group (locked entries stay).
    void deleteGroup(WriteConfigFlags flags = TalConfig::Normal);

    // The stored text of a key, unparsed; false when the key is absent.
    bool readRawEntry(const QString &key, QByteArray *text) const;
    // Ignored (with a debug message) for a locked entry.
    void writeRawEntry(const QString &key, const QByteArray &text, WriteConfigFlags flags = TalConfig::Normal);

    // The file's sync().
    bool sync();

private:
    TalConfigGroup(TalConfig *config, const TalSharedConfig::Ptr &shared, const QStringList &path);
    void warnUnparsable(const QString &key, const QByteArray &text) const;

    TalConfig *mConfig = nullptr;
    TalSharedConfig::Ptr mShared;
    QStringList mPath;
};
