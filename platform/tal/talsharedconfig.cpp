/*
 * Hands out one reference-counted object per key, found through a registry of plain pointers that
 * own nothing; the destructor takes its entry out again, so a later open makes a new object.
 */
#include "talsharedconfig.h"

#include <QHash>

#include "talconfigprivate.h"

namespace {
// The live shared file of each path and open mode.
QHash<QString, TalSharedConfig *> &registry()
{
    static QHash<QString, TalSharedConfig *> configs;
    return configs;
}

QString registryKey(const QString &fileName, TalConfig::OpenFlags mode)
{
    // The mode is part of the key, so one file opened in two modes gives two objects.
    return TalConfigPrivate::resolvePath(fileName) + QLatin1Char('\n') + QString::number(int(mode));
}
} // namespace

TalSharedConfig::Ptr TalSharedConfig::openConfig(const QString &fileName, OpenFlags mode)
{
    const QString key = registryKey(fileName, mode);
    if (TalSharedConfig *config = registry().value(key)) {
        return Ptr(config);
    }
    Ptr config(new TalSharedConfig(fileName, mode));
    registry().insert(key, config.data());
    return config;
}

TalSharedConfig::TalSharedConfig(const QString &fileName, OpenFlags mode)
    : TalConfig(fileName, mode)
{
}

TalSharedConfig::~TalSharedConfig()
{
    for (auto it = registry().begin(); it != registry().end(); ++it) {
        if (it.value() == this) {
            registry().erase(it);
            break;
        }
    }
}
