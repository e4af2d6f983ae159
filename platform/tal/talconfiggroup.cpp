/*
 * Gives access to one group of a settings file through a config pointer and a path of names. The
 * object holds no values: reads look them up in the config's merged data at each call, so they see
 * changes made through other group objects. Writes and deletes check for locks first and then hand
 * an Op to record(). The methods that need the config test mConfig, so a default-made group reads
 * as empty and ignores changes.
 */
#include "talconfiggroup.h"

#include <algorithm>

#include "talconfiglog.h"
#include "talconfigprivate.h"

namespace {
// Gives an empty pointer for null, for a plain TalConfig and for a shared one whose count is zero.
// Such a group does not keep its config alive, so the config must outlive it.
TalSharedConfig::Ptr sharedOf(const TalConfig *config)
{
    // A shared file is kept alive by its groups.
    auto *shared = dynamic_cast<TalSharedConfig *>(const_cast<TalConfig *>(config));
    return shared && shared->ref.loadRelaxed() > 0 ? TalSharedConfig::Ptr(shared) : TalSharedConfig::Ptr();
}

QStringList topLevelPath(const QString &group)
{
    // The empty name is the part of the file before its first group.
    return group.isEmpty() ? QStringList() : QStringList{group};
}
} // namespace

TalConfigGroup::TalConfigGroup() = default;

TalConfigGroup::TalConfigGroup(TalConfig *config, const QString &group)
    : TalConfigGroup(config, sharedOf(config), topLevelPath(group))
{
}

// The const is cast away because mConfig is one non-const pointer for both kinds of caller.
TalConfigGroup::TalConfigGroup(const TalConfig *config, const QString &group)
    : TalConfigGroup(const_cast<TalConfig *>(config), sharedOf(config), topLevelPath(group))
{
}

TalConfigGroup::TalConfigGroup(const TalSharedConfig::Ptr &config, const QString &group)
    : TalConfigGroup(config.data(), config, topLevelPath(group))
{
}

// The other constructors with arguments end here, and so do group() and parent(), which pass
// mShared on so that a derived group keeps a shared file alive too.
TalConfigGroup::TalConfigGroup(TalConfig *config, const TalSharedConfig::Ptr &shared, const QStringList &path)
    : mConfig(config)
    , mShared(shared)
    , mPath(path)
{
}

TalConfigGroup::TalConfigGroup(const TalConfigGroup &other) = default;
TalConfigGroup &TalConfigGroup::operator=(const TalConfigGroup &other) = default;
TalConfigGroup::~TalConfigGroup() = default;

bool TalConfigGroup::isValid() const
{
    return mConfig != nullptr;
}

QString TalConfigGroup::name() const
{
    return mPath.isEmpty() ? QString() : mPath.last();
}

QStringList TalConfigGroup::path() const
{
    return mPath;
}

bool TalConfigGroup::exists() const
{
    return mConfig && mConfig->d->groupExists(mPath);
}

TalConfig *TalConfigGroup::config()
{
    return mConfig;
}

const TalConfig *TalConfigGroup::config() const
{
    return mConfig;
}

TalSharedConfig::Ptr TalConfigGroup::sharedConfig() const
{
    return mShared;
}

TalConfigGroup TalConfigGroup::group(const QString &group)
{
    // Only the path grows; nothing is created in the config, so the result need not exist yet.
    return TalConfigGroup(mConfig, mShared, mPath + QStringList{group});
}

const TalConfigGroup TalConfigGroup::group(const QString &group) const
{
    return TalConfigGroup(mConfig, mShared, mPath + QStringList{group});
}

TalConfigGroup TalConfigGroup::parent() const
{
    // The parent of a top-level group has an empty path, meaning the entries before the first
    // header. qMax keeps the length at 0 there, so asking again gives the same group.
    return TalConfigGroup(mConfig, mShared, mPath.mid(0, qMax<qsizetype>(0, mPath.size() - 1)));
}

QStringList TalConfigGroup::groupList() const
{
    return mConfig ? mConfig->d->childGroups(mPath) : QStringList();
}

bool TalConfigGroup::hasGroup(const QString &group) const
{
    return mConfig && mConfig->d->groupExists(mPath + QStringList{group});
}

QStringList TalConfigGroup::keyList() const
{
    const TalConfigPrivate::Group *group = mConfig ? mConfig->d->findGroup(mPath) : nullptr;
    return group ? group->keys : QStringList();
}

bool TalConfigGroup::hasKey(const QString &key) const
{
    return mConfig && mConfig->d->findEntry(mPath, key);
}

bool TalConfigGroup::isImmutable() const
{
    return mConfig && mConfig->d->groupImmutable(mPath);
}

bool TalConfigGroup::isEntryImmutable(const QString &key) const
{
    return mConfig && mConfig->d->entryImmutable(mPath, key);
}

QString TalConfigGroup::readEntry(const QString &key, const char *defaultValue) const
{
    // A null defaultValue becomes a null QString.
    return readEntry(key, QString::fromUtf8(defaultValue));
}

QString TalConfigGroup::readEntry(const QString &key, const QString &defaultValue) const
{
    QByteArray text;
    QString value;
    return readRawEntry(key, &text) && TalConfigText::fromText(text, &value) ? value : defaultValue;
}

void TalConfigGroup::writeEntry(const QString &key, const char *value, WriteConfigFlags flags)
{
    // The bytes are stored as given, and a null value is stored as empty text.
    writeRawEntry(key, QByteArray(value), flags);
}

void TalConfigGroup::writeEntry(const QString &key, const QString &value, WriteConfigFlags flags)
{
    writeRawEntry(key, value.toUtf8(), flags);
}

void TalConfigGroup::deleteEntry(const QString &key, WriteConfigFlags flags)
{
    // An absent key is left out of the record, so there is no Op for something that cannot be
    // read.
    if (!mConfig || !mConfig->d->findEntry(mPath, key)) {
        return;
    }
    if (mConfig->d->entryImmutable(mPath, key)) {
        qCDebug(talConfigLog) << "Not deleting locked entry" << key << "of group" << mPath;
        return;
    }
    mConfig->d->record({TalConfigPrivate::Op::Delete, mPath, key, {}}, flags);
}

void TalConfigGroup::deleteGroup(WriteConfigFlags flags)
{
    if (!mConfig || !exists()) {
        return;
    }
    // Only a lock on the group itself stops the deletion here; single locked entries do not.
    if (mConfig->d->groupImmutable(mPath)) {
        qCDebug(talConfigLog) << "Not deleting locked group" << mPath;
        return;
    }
    mConfig->d->record({TalConfigPrivate::Op::DeleteGroup, mPath, {}, {}}, flags);
}

// Returns false for an invalid group as well as an absent key, and leaves text untouched in both
// cases. The entry's bytes are copied out, so the caller holds no pointer into the config.
bool TalConfigGroup::readRawEntry(const QString &key, QByteArray *text) const
{
    const TalConfigPrivate::Entry *entry = mConfig ? mConfig->d->findEntry(mPath, key) : nullptr;
    if (!entry) {
        return false;
    }
    *text = entry->value;
    return true;
}

void TalConfigGroup::writeRawEntry(const QString &key, const QByteArray &text, WriteConfigFlags flags)
{
    if (!mConfig) {
        return;
    }
    if (mConfig->d->entryImmutable(mPath, key)) {
        qCDebug(talConfigLog) << "Not writing locked entry" << key << "of group" << mPath;
        return;
    }
    const TalConfigPrivate::Entry *entry = mConfig->d->findEntry(mPath, key);
    // If volatileOps has an Op for this key, the value found in memory may not be the one meant
    // for the file. A persistent write of an equal value is then still recorded instead of being
    // dropped as no change.
    const bool pendingInMemoryOnly =
        std::any_of(mConfig->d->volatileOps.cbegin(), mConfig->d->volatileOps.cend(),
                    [&](const TalConfigPrivate::Op &op) { return op.path == mPath && op.key == key; });
    if (entry && entry->value == text && (flags & TalConfig::Persistent) && !pendingInMemoryOnly) {
        return;
    }
    mConfig->d->record({TalConfigPrivate::Op::Write, mPath, key, text}, flags);
}

bool TalConfigGroup::sync()
{
    // Syncs the whole config, not just this group; an invalid group returns false.
    return mConfig ? mConfig->sync() : false;
}

void TalConfigGroup::warnUnparsable(const QString &key, const QByteArray &text) const
{
    qCWarning(talConfigLog) << "Settings value" << text << "of key" << key << "in group" << mPath
                            << "does not parse as its type; using the default";
}
