/*
 * Extends the core skeleton with settings whose values are colours or fonts. An add method ties a
 * variable of the caller to a key, and the inherited load and save then treat it like the other
 * items.
 */
#pragma once

#include <QColor>
#include <QFont>

#include "talcoreconfigskeleton.h"

// The skeleton with the items of the graphical value types.
class TalConfigSkeleton : public TalCoreConfigSkeleton
{
    Q_OBJECT
public:
    class ItemColor : public TalConfigSkeletonGenericItem<QColor>
    {
    public:
        ItemColor(const QString &group, const QString &key, QColor &reference,
                  const QColor &defaultValue = QColor(128, 128, 128));
    };

    class ItemFont : public TalConfigSkeletonGenericItem<QFont>
    {
    public:
        ItemFont(const QString &group, const QString &key, QFont &reference, const QFont &defaultValue = QFont());
    };

    explicit TalConfigSkeleton(const QString &configName = QString(), QObject *parent = nullptr);
    explicit TalConfigSkeleton(TalSharedConfig::Ptr config, QObject *parent = nullptr);
    ~TalConfigSkeleton() override;

    // The item keeps the reference, not a copy, so the variable must outlive the item. The default
    // is an opaque grey, stored as #808080.
    ItemColor *addItemColor(const QString &name, QColor &reference, const QColor &defaultValue = QColor(128, 128, 128),
                            const QString &key = QString());
    ItemFont *addItemFont(const QString &name, QFont &reference, const QFont &defaultValue = QFont(),
                          const QString &key = QString());
};
