#pragma once

#include <QExplicitlySharedDataPointer>
#include <QSharedData>

#include "talconfig.h"

// A settings file shared by everybody in the process who opens the same
// name: openConfig returns the one live object for it. Groups taken from a
// shared file keep it alive.
class TalSharedConfig : public TalConfig, public QSharedData
{
public:
    using Ptr = QExplicitlySharedDataPointer<TalSharedConfig>;

    // With no name, the application's own file (TalConfig::mainConfigName()).
    static Ptr openConfig(const QString &fileName = QString(), OpenFlags mode = FullConfig);

    ~TalSharedConfig() override;

private:
    TalSharedConfig(const QString &fileName, OpenFlags mode);
};
