/*
 * Adds colour and font settings to the core skeleton. The item classes just pass their arguments
 * on: reading, writing and change tracking come from the generic item, which keeps a reference to
 * the caller's variable and a copy of the default.
 */
#include "talconfigskeleton.h"

TalConfigSkeleton::ItemColor::ItemColor(const QString &group, const QString &key, QColor &reference,
                                        const QColor &defaultValue)
    : TalConfigSkeletonGenericItem<QColor>(group, key, reference, defaultValue)
{
}

TalConfigSkeleton::ItemFont::ItemFont(const QString &group, const QString &key, QFont &reference,
                                      const QFont &defaultValue)
    : TalConfigSkeletonGenericItem<QFont>(group, key, reference, defaultValue)
{
}

TalConfigSkeleton::TalConfigSkeleton(const QString &configName, QObject *parent)
    : TalCoreConfigSkeleton(configName, parent)
{
}

// A null config is accepted: the base class then opens the default one. The shared pointer keeps
// the configuration alive for as long as this skeleton uses it.
TalConfigSkeleton::TalConfigSkeleton(TalSharedConfig::Ptr config, QObject *parent)
    : TalCoreConfigSkeleton(config, parent)
{
}

TalConfigSkeleton::~TalConfigSkeleton() = default;

TalConfigSkeleton::ItemColor *TalConfigSkeleton::addItemColor(const QString &name, QColor &reference,
                                                              const QColor &defaultValue, const QString &key)
{
    return addTypedItem<ItemColor>(name, reference, defaultValue, key);
}

TalConfigSkeleton::ItemFont *TalConfigSkeleton::addItemFont(const QString &name, QFont &reference,
                                                            const QFont &defaultValue, const QString &key)
{
    return addTypedItem<ItemFont>(name, reference, defaultValue, key);
}
