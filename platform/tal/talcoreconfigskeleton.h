#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "talconfigskeletonitem.h"
#include "talsharedconfig.h"

// A set of typed settings items over one settings file: load() reads them
// (after reading the file again), save() writes the changed ones and syncs
// the file. Subclasses keep further settings of their own through the
// usrRead / usrSave / usrSetDefaults hooks.
class TalCoreConfigSkeleton : public QObject
{
    Q_OBJECT
public:
    class ItemBool : public TalConfigSkeletonGenericItem<bool>
    {
    public:
        ItemBool(const QString &group, const QString &key, bool &reference, bool defaultValue = true);
    };

    // Limits, when set, hold for values read from the file and for values set.
    class ItemInt : public TalConfigSkeletonGenericItem<qint32>
    {
    public:
        ItemInt(const QString &group, const QString &key, qint32 &reference, qint32 defaultValue = 0);
        void setMinValue(qint32 minimum);
        void setMaxValue(qint32 maximum);
        bool hasMinValue() const;
        bool hasMaxValue() const;
        qint32 minValue() const;
        qint32 maxValue() const;
        void setValue(const qint32 &value) override;

    protected:
        qint32 normalized(const qint32 &value) const override;

    private:
        bool mHasMin = false;
        bool mHasMax = false;
        qint32 mMin = 0;
        qint32 mMax = 0;
    };

    // An int that is the index of a named choice. Stored as the choice's
    // name; a stored number or name is read back; anything else, or an index
    // without a choice, reads as the default.
    class ItemEnum : public ItemInt
    {
    public:
        struct Choice {
            QString name;
            QString label = {};
            QString toolTip = {};
            QString whatsThis = {};
        };
        ItemEnum(const QString &group, const QString &key, qint32 &reference, const QList<Choice> &choices,
                 qint32 defaultValue = 0);
        QList<Choice> choices() const;

    protected:
        qint32 readValue(const TalConfigGroup &group) const override;
        void writeValue(TalConfigGroup &group) const override;

    private:
        QList<Choice> mChoices;
    };

    class ItemString : public TalConfigSkeletonGenericItem<QString>
    {
    public:
        ItemString(const QString &group, const QString &key, QString &reference,
                   const QString &defaultValue = QString());
    };

    class ItemStringList : public TalConfigSkeletonGenericItem<QStringList>
    {
    public:
        ItemStringList(const QString &group, const QString &key, QStringList &reference,
                       const QStringList &defaultValue = QStringList());
    };

    class ItemDateTime : public TalConfigSkeletonGenericItem<QDateTime>
    {
    public:
        ItemDateTime(const QString &group, const QString &key, QDateTime &reference,
                     const QDateTime &defaultValue = QDateTime());
    };

    // configName: a file name for TalSharedConfig::openConfig (empty: the
    // application's own file).
    explicit TalCoreConfigSkeleton(const QString &configName = QString(), QObject *parent = nullptr);
    explicit TalCoreConfigSkeleton(TalSharedConfig::Ptr config, QObject *parent = nullptr);
    ~TalCoreConfigSkeleton() override;

    // Every item that is not locked to its default, then usrSetDefaults().
    void setDefaults();
    // Reads the file again, then read().
    void load();
    // Every item from the file as it is in memory, then usrRead().
    void read();
    // Writes the changed items and usrSave(), then syncs the file; emits
    // configChanged() on success.
    bool save();

    bool isDefaults() const;
    bool isSaveNeeded() const;

    void setCurrentGroup(const QString &group);
    QString currentGroup() const;

    // Takes ownership. With no name the item is registered under its key.
    void addItem(TalConfigSkeletonItem *item, const QString &name = QString());
    // Deletes the item of that name.
    void removeItem(const QString &name);
    void clearItems();

    ItemBool *addItemBool(const QString &name, bool &reference, bool defaultValue = false,
                          const QString &key = QString());
    ItemInt *addItemInt(const QString &name, qint32 &reference, qint32 defaultValue = 0,
                        const QString &key = QString());
    ItemString *addItemString(const QString &name, QString &reference, const QString &defaultValue = QString(),
                              const QString &key = QString());
    ItemStringList *addItemStringList(const QString &name, QStringList &reference,
                                      const QStringList &defaultValue = QStringList(), const QString &key = QString());
    ItemDateTime *addItemDateTime(const QString &name, QDateTime &reference,
                                  const QDateTime &defaultValue = QDateTime(), const QString &key = QString());

    // Items in the order they were added.
    QList<TalConfigSkeletonItem *> items() const;
    // Null when no item has that name.
    TalConfigSkeletonItem *findItem(const QString &name) const;
    // The item of that name was locked at the last read (false for an
    // unknown name).
    bool isImmutable(const QString &name) const;

    TalConfig *config();
    const TalConfig *config() const;
    TalSharedConfig::Ptr sharedConfig() const;
    void setSharedConfig(TalSharedConfig::Ptr config);

Q_SIGNALS:
    void configChanged();

protected:
    // Makes an item of the current group (keyed by name unless a key is
    // given) and registers it under name.
    template<typename Item, typename T>
    Item *addTypedItem(const QString &name, T &reference, const T &defaultValue, const QString &key)
    {
        auto *item = new Item(mCurrentGroup, key.isEmpty() ? name : key, reference, defaultValue);
        addItem(item, name);
        return item;
    }

    virtual void usrSetDefaults();
    virtual void usrRead();
    // False stops save() before the file is synced.
    virtual bool usrSave();

private:
    TalSharedConfig::Ptr mConfig;
    QString mCurrentGroup;
    QList<TalConfigSkeletonItem *> mItems;
    QHash<QString, TalConfigSkeletonItem *> mItemsByName;
    Q_DISABLE_COPY(TalCoreConfigSkeleton)
};
