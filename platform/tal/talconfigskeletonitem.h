#pragma once

#include <QString>
#include <QVariant>

#include "talconfiggroup.h"

class TalConfig;

// One setting of a skeleton: a key in a group of the settings file, bound
// to a value outside the item, with a default, a name under which the
// skeleton finds it, and texts for a settings dialog.
class TalConfigSkeletonItem
{
public:
    TalConfigSkeletonItem(const QString &group, const QString &key);
    virtual ~TalConfigSkeletonItem();

    void setGroup(const QString &group);
    QString group() const;
    void setKey(const QString &key);
    QString key() const;
    void setName(const QString &name);
    QString name() const;

    void setLabel(const QString &label);
    QString label() const;
    void setToolTip(const QString &toolTip);
    QString toolTip() const;
    void setWhatsThis(const QString &whatsThis);
    QString whatsThis() const;

    // Reads the value (the default when the key is absent or unparsable)
    // and whether the entry is locked.
    virtual void readConfig(TalConfig *config) = 0;
    // Writes the value when it changed since it was read; a locked item
    // writes nothing.
    virtual void writeConfig(TalConfig *config) = 0;
    virtual void setDefault() = 0;
    // Exchanges value and default.
    virtual void swapDefault() = 0;
    virtual bool isDefault() const = 0;
    // The value differs from the one last read or written.
    virtual bool isSaveNeeded() const = 0;

    virtual void setProperty(const QVariant &value) = 0;
    virtual QVariant property() const = 0;
    virtual bool isEqual(const QVariant &value) const = 0;

    // True when the entry was locked in the settings files at the last read.
    bool isImmutable() const;

protected:
    TalConfigGroup configGroup(TalConfig *config) const;
    void readImmutability(const TalConfigGroup &group);

private:
    QString mGroup;
    QString mKey;
    QString mName;
    QString mLabel;
    QString mToolTip;
    QString mWhatsThis;
    bool mImmutable = false;
};

// An item of value type T bound by reference to the value it manages.
template<typename T> class TalConfigSkeletonGenericItem : public TalConfigSkeletonItem
{
public:
    TalConfigSkeletonGenericItem(const QString &group, const QString &key, T &reference, const T &defaultValue)
        : TalConfigSkeletonItem(group, key)
        , mReference(reference)
        , mDefault(defaultValue)
        , mLoadedValue(defaultValue)
    {
    }

    T &value() { return mReference; }
    const T &value() const { return mReference; }
    // Items with limits apply them here.
    virtual void setValue(const T &value) { mReference = value; }
    const T &defaultValue() const { return mDefault; }
    void setDefaultValue(const T &value) { mDefault = value; }

    void readConfig(TalConfig *config) override
    {
        const TalConfigGroup group = configGroup(config);
        mReference = normalized(readValue(group));
        mLoadedValue = mReference;
        readImmutability(group);
    }
    void writeConfig(TalConfig *config) override
    {
        if (isImmutable() || !(mReference != mLoadedValue)) {
            return;
        }
        TalConfigGroup group = configGroup(config);
        writeValue(group);
        mLoadedValue = mReference;
    }
    void setDefault() override { mReference = mDefault; }
    void swapDefault() override
    {
        const T old = mReference;
        mReference = mDefault;
        mDefault = old;
    }
    bool isDefault() const override { return mReference == mDefault; }
    bool isSaveNeeded() const override { return mReference != mLoadedValue; }
    void setProperty(const QVariant &value) override { setValue(value.value<T>()); }
    QVariant property() const override { return QVariant::fromValue(mReference); }
    bool isEqual(const QVariant &value) const override { return mReference == value.value<T>(); }

protected:
    // The stored value as this item reads it; items whose file form is not
    // the plain text form of T override these.
    virtual T readValue(const TalConfigGroup &group) const { return group.readEntry(key(), mDefault); }
    virtual void writeValue(TalConfigGroup &group) const { group.writeEntry(key(), mReference); }
    // A read value brought into the item's limits.
    virtual T normalized(const T &value) const { return value; }

    T &mReference;
    T mDefault;
    T mLoadedValue;
};
