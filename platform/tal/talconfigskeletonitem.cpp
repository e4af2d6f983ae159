/*
 * Holds what a setting has in common whatever its value type: its place in the file, its name and
 * texts, and its lock. The typed subclass reaches the file through configGroup and calls
 * readImmutability while reading; its write then relies on that remembered lock.
 */
#include "talconfigskeletonitem.h"

// The name starts as the key, but a later setKey does not change it.
TalConfigSkeletonItem::TalConfigSkeletonItem(const QString &group, const QString &key)
    : mGroup(group)
    , mKey(key)
    , mName(key)
{
}

TalConfigSkeletonItem::~TalConfigSkeletonItem() = default;

void TalConfigSkeletonItem::setGroup(const QString &group)
{
    mGroup = group;
}

QString TalConfigSkeletonItem::group() const
{
    return mGroup;
}

void TalConfigSkeletonItem::setKey(const QString &key)
{
    mKey = key;
}

QString TalConfigSkeletonItem::key() const
{
    return mKey;
}

void TalConfigSkeletonItem::setName(const QString &name)
{
    mName = name;
}

QString TalConfigSkeletonItem::name() const
{
    return mName;
}

void TalConfigSkeletonItem::setLabel(const QString &label)
{
    mLabel = label;
}

QString TalConfigSkeletonItem::label() const
{
    return mLabel;
}

void TalConfigSkeletonItem::setToolTip(const QString &toolTip)
{
    mToolTip = toolTip;
}

QString TalConfigSkeletonItem::toolTip() const
{
    return mToolTip;
}

void TalConfigSkeletonItem::setWhatsThis(const QString &whatsThis)
{
    mWhatsThis = whatsThis;
}

QString TalConfigSkeletonItem::whatsThis() const
{
    return mWhatsThis;
}

bool TalConfigSkeletonItem::isImmutable() const
{
    return mImmutable;
}

TalConfigGroup TalConfigSkeletonItem::configGroup(TalConfig *config) const
{
    return TalConfigGroup(config, mGroup);
}

void TalConfigSkeletonItem::readImmutability(const TalConfigGroup &group)
{
    // The answer belongs to the key and group of this read; after setKey or setGroup it is stale
    // until the next read.
    mImmutable = group.isEntryImmutable(mKey);
}
