/*
 * Keeps a set of variables in step with a shared settings file. Items are registered in a list,
 * which sets the order of work, and in a map by name; addItem, removeItem and clearItems must keep
 * the two in agreement. Reading fills the bound variables, the program changes them, and saving
 * writes those that differ from what was loaded. Read before saving: until then no item knows
 * whether it is locked, and its default stands in for the loaded value.
 */
#include "talcoreconfigskeleton.h"

#include "talconfiglog.h"

TalCoreConfigSkeleton::ItemBool::ItemBool(const QString &group, const QString &key, bool &reference, bool defaultValue)
    : TalConfigSkeletonGenericItem<bool>(group, key, reference, defaultValue)
{
}

TalCoreConfigSkeleton::ItemInt::ItemInt(const QString &group, const QString &key, qint32 &reference,
                                        qint32 defaultValue)
    : TalConfigSkeletonGenericItem<qint32>(group, key, reference, defaultValue)
{
}

// The bound variable is not adjusted at once; the limit takes effect at the next setValue or read.
void TalCoreConfigSkeleton::ItemInt::setMinValue(qint32 minimum)
{
    // A flag of its own marks the limit as set, so 0 or a negative number can be a limit too.
    mHasMin = true;
    mMin = minimum;
}

void TalCoreConfigSkeleton::ItemInt::setMaxValue(qint32 maximum)
{
    mHasMax = true;
    mMax = maximum;
}

bool TalCoreConfigSkeleton::ItemInt::hasMinValue() const
{
    return mHasMin;
}

bool TalCoreConfigSkeleton::ItemInt::hasMaxValue() const
{
    return mHasMax;
}

// Meaningful only while hasMinValue() is true.
qint32 TalCoreConfigSkeleton::ItemInt::minValue() const
{
    return mMin;
}

qint32 TalCoreConfigSkeleton::ItemInt::maxValue() const
{
    return mMax;
}

void TalCoreConfigSkeleton::ItemInt::setValue(const qint32 &value)
{
    // setProperty ends up here as well and so respects the limits. Assigning to the bound variable
    // directly bypasses them.
    mReference = normalized(value);
}

// The generic readConfig passes what it read through here, including a default used for a missing
// key.
qint32 TalCoreConfigSkeleton::ItemInt::normalized(const qint32 &value) const
{
    qint32 v = value;
    // With limits 1 and 10, 0 becomes 1 and 12 becomes 10. The maximum is applied last, so it wins
    // if the limits cross.
    if (mHasMin && v < mMin) {
        v = mMin;
    }
    if (mHasMax && v > mMax) {
        v = mMax;
    }
    return v;
}

// A choice's position in the list is its value, so the order of the choices must match the numbers
// the program uses.
TalCoreConfigSkeleton::ItemEnum::ItemEnum(const QString &group, const QString &key, qint32 &reference,
                                          const QList<Choice> &choices, qint32 defaultValue)
    : ItemInt(group, key, reference, defaultValue)
    , mChoices(choices)
{
}

QList<TalCoreConfigSkeleton::ItemEnum::Choice> TalCoreConfigSkeleton::ItemEnum::choices() const
{
    return mChoices;
}

qint32 TalCoreConfigSkeleton::ItemEnum::readValue(const TalConfigGroup &group) const
{
    QByteArray text;
    // An absent key is normal and gives the default without a warning.
    if (!group.readRawEntry(key(), &text)) {
        return mDefault;
    }
    // With no choices to match, the item behaves as a plain integer.
    if (mChoices.isEmpty()) {
        return ItemInt::readValue(group);
    }
    // Names are tried before numbers: with choices named "1" and "2", the text "1" gives index 0,
    // not 1.
    const QString name = QString::fromUtf8(text.trimmed());
    for (qsizetype i = 0; i < mChoices.size(); ++i) {
        if (mChoices.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            return qint32(i);
        }
    }
    bool ok = false;
    const int index = name.toInt(&ok);
    // A decimal index is accepted as well. With three choices "2" is the last one, and "3" falls
    // through to the warning.
    if (ok && index >= 0 && index < mChoices.size()) {
        return index;
    }
    qCWarning(talConfigLog) << "Settings value" << name << "of key" << key() << "in group" << group.path()
                            << "is no choice of the enumeration; using the default";
    // The default then counts as the loaded value, so a save leaves the unknown text in the file
    // until the setting is changed.
    return mDefault;
}

void TalCoreConfigSkeleton::ItemEnum::writeValue(TalConfigGroup &group) const
{
    // Storing the name keeps the entry valid when the choices are reordered. The number is used
    // when no choice matches, which includes an item without choices.
    if (mReference >= 0 && mReference < mChoices.size()) {
        group.writeEntry(key(), mChoices.at(mReference).name);
    } else {
        group.writeEntry(key(), mReference);
    }
}

TalCoreConfigSkeleton::ItemString::ItemString(const QString &group, const QString &key, QString &reference,
                                              const QString &defaultValue)
    : TalConfigSkeletonGenericItem<QString>(group, key, reference, defaultValue)
{
}

TalCoreConfigSkeleton::ItemStringList::ItemStringList(const QString &group, const QString &key, QStringList &reference,
                                                      const QStringList &defaultValue)
    : TalConfigSkeletonGenericItem<QStringList>(group, key, reference, defaultValue)
{
}

TalCoreConfigSkeleton::ItemDateTime::ItemDateTime(const QString &group, const QString &key, QDateTime &reference,
                                                  const QDateTime &defaultValue)
    : TalConfigSkeletonGenericItem<QDateTime>(group, key, reference, defaultValue)
{
}

TalCoreConfigSkeleton::TalCoreConfigSkeleton(const QString &configName, QObject *parent)
    : TalCoreConfigSkeleton(TalSharedConfig::openConfig(configName), parent)
{
}

// A null argument is replaced here, and setSharedConfig ignores null, because the other methods
// use mConfig without a check.
TalCoreConfigSkeleton::TalCoreConfigSkeleton(TalSharedConfig::Ptr config, QObject *parent)
    : QObject(parent)
    , mConfig(config ? config : TalSharedConfig::openConfig())
{
}

TalCoreConfigSkeleton::~TalCoreConfigSkeleton()
{
    // Items are not QObjects, so Qt's parent ownership would not free them.
    clearItems();
}

// Changes just the bound variables; the settings file keeps its values until save().
void TalCoreConfigSkeleton::setDefaults()
{
    // A locked setting keeps the value its lock fixed.
    for (TalConfigSkeletonItem *item : std::as_const(mItems)) {
        if (!item->isImmutable()) {
            item->setDefault();
        }
    }
    // Called last, so a subclass sees the defaults already in place.
    usrSetDefaults();
}

void TalCoreConfigSkeleton::load()
{
    // Must come before read(), which takes whatever the configuration object holds. Unsaved
    // changes in the bound variables are overwritten.
    mConfig->reparseConfiguration();
    read();
}

void TalCoreConfigSkeleton::read()
{
    for (TalConfigSkeletonItem *item : std::as_const(mItems)) {
        item->readConfig(mConfig.data());
    }
    // Runs after the items, so a subclass can derive its own state from the values just read.
    usrRead();
}

bool TalCoreConfigSkeleton::save()
{
    for (TalConfigSkeletonItem *item : std::as_const(mItems)) {
        item->writeConfig(mConfig.data());
    }
    // The hook sits between writing and syncing so that entries it adds go out with the same sync.
    // If it returns false, the save stops with the items' values already handed to the
    // configuration object.
    if (!usrSave()) {
        return false;
    }
    if (!mConfig->sync()) {
        return false;
    }
    // Emitted after a successful sync, even when no item had changed.
    Q_EMIT configChanged();
    return true;
}

bool TalCoreConfigSkeleton::isDefaults() const
{
    // Compares with the defaults, not with the file; a skeleton without items counts as all
    // default.
    return std::all_of(mItems.cbegin(), mItems.cend(),
                       [](const TalConfigSkeletonItem *item) { return item->isDefault(); });
}

bool TalCoreConfigSkeleton::isSaveNeeded() const
{
    return std::any_of(mItems.cbegin(), mItems.cend(),
                       [](const TalConfigSkeletonItem *item) { return item->isSaveNeeded(); });
}

void TalCoreConfigSkeleton::setCurrentGroup(const QString &group)
{
    mCurrentGroup = group;
}

QString TalCoreConfigSkeleton::currentGroup() const
{
    return mCurrentGroup;
}

// The skeleton takes ownership: the item is deleted when it is removed, replaced or cleared, or
// with the skeleton. A null item is ignored.
void TalCoreConfigSkeleton::addItem(TalConfigSkeletonItem *item, const QString &name)
{
    if (!item) {
        return;
    }
    // With an empty name the item keeps the one it has, which is its key unless setName was
    // called.
    if (!name.isEmpty()) {
        item->setName(name);
    }
    // Names are unique, so an earlier item of this name is deleted and pointers to it become
    // invalid. Its map entry needs no removal, as the insert below overwrites it.
    if (TalConfigSkeletonItem *old = mItemsByName.value(item->name())) {
        qCWarning(talConfigLog) << "A settings item named" << item->name() << "exists already; replacing it";
        mItems.removeOne(old);
        delete old;
    }
    mItems.append(item);
    // The map uses the name as it is now; a later setName on the item does not update it, and
    // findItem and removeItem still expect the old one.
    mItemsByName.insert(item->name(), item);
}

void TalCoreConfigSkeleton::removeItem(const QString &name)
{
    // take() finds the item and drops it from the map in one step. An unknown name gives null and
    // changes nothing.
    if (TalConfigSkeletonItem *item = mItemsByName.take(name)) {
        mItems.removeOne(item);
        delete item;
    }
}

void TalCoreConfigSkeleton::clearItems()
{
    // Both containers are emptied before the items are deleted, so neither holds dangling pointers
    // meanwhile.
    const QList<TalConfigSkeletonItem *> items = mItems;
    mItems.clear();
    mItemsByName.clear();
    qDeleteAll(items);
}

TalCoreConfigSkeleton::ItemBool *TalCoreConfigSkeleton::addItemBool(const QString &name, bool &reference,
                                                                    bool defaultValue, const QString &key)
{
    return addTypedItem<ItemBool>(name, reference, defaultValue, key);
}

// Limits are set on the returned item, before the first read if that read is to respect them.
TalCoreConfigSkeleton::ItemInt *TalCoreConfigSkeleton::addItemInt(const QString &name, qint32 &reference,
                                                                  qint32 defaultValue, const QString &key)
{
    return addTypedItem<ItemInt>(name, reference, defaultValue, key);
}

TalCoreConfigSkeleton::ItemString *TalCoreConfigSkeleton::addItemString(const QString &name, QString &reference,
                                                                        const QString &defaultValue, const QString &key)
{
    return addTypedItem<ItemString>(name, reference, defaultValue, key);
}

TalCoreConfigSkeleton::ItemStringList *TalCoreConfigSkeleton::addItemStringList(const QString &name,
                                                                                QStringList &reference,
                                                                                const QStringList &defaultValue,
                                                                                const QString &key)
{
    return addTypedItem<ItemStringList>(name, reference, defaultValue, key);
}

TalCoreConfigSkeleton::ItemDateTime *TalCoreConfigSkeleton::addItemDateTime(const QString &name, QDateTime &reference,
                                                                            const QDateTime &defaultValue,
                                                                            const QString &key)
{
    return addTypedItem<ItemDateTime>(name, reference, defaultValue, key);
}

// The list is a copy in order of adding, but the items still belong to the skeleton and must not
// be deleted by the caller.
QList<TalConfigSkeletonItem *> TalCoreConfigSkeleton::items() const
{
    return mItems;
}

TalConfigSkeletonItem *TalCoreConfigSkeleton::findItem(const QString &name) const
{
    // Null for an unknown name.
    return mItemsByName.value(name);
}

bool TalCoreConfigSkeleton::isImmutable(const QString &name) const
{
    const TalConfigSkeletonItem *item = findItem(name);
    // An unknown name counts as not locked, and so does an item that has not been read yet.
    return item && item->isImmutable();
}

TalConfig *TalCoreConfigSkeleton::config()
{
    return mConfig.data();
}

const TalConfig *TalCoreConfigSkeleton::config() const
{
    return mConfig.data();
}

TalSharedConfig::Ptr TalCoreConfigSkeleton::sharedConfig() const
{
    return mConfig;
}

void TalCoreConfigSkeleton::setSharedConfig(TalSharedConfig::Ptr config)
{
    // Items hold no pointer to the configuration but get it with each read or write, so swapping
    // it here is enough. No values move: call read() to take over those of the new one, since
    // save() writes only what changed since the last read or write.
    if (config) {
        mConfig = config;
    }
}

void TalCoreConfigSkeleton::usrSetDefaults()
{
}

void TalCoreConfigSkeleton::usrRead()
{
}

// True lets save() go on to the sync when a subclass has nothing of its own to write.
bool TalCoreConfigSkeleton::usrSave()
{
    return true;
}
