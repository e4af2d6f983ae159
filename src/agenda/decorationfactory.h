#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include "calendardecoration.h"
#include "talpluginfactory.h"

namespace CalendarDecoration {

// The root object of a decoration plug-in. The agenda header loads each
// plug-in once and asks it for a fresh decoration every time it builds its
// labels, deleting the decoration right afterwards. A plug-in declares
//     Q_PLUGIN_METADATA(IID CalendarDecoration_DecorationFactory_iid)
//     Q_INTERFACES(CalendarDecoration::DecorationFactory)
class DecorationFactory
{
public:
    virtual ~DecorationFactory() = default;

    // A new decoration, owned by the caller; null when none can be made.
    virtual Decoration *create(QObject *parent, const QVariantList &args) = 0;
};

// The folder of decoration plug-ins under the plug-in directories.
QString decorationPluginFolder();

// Whether name can only name a plug-in directly in that folder: not empty,
// no '/', '\\' or "..", no control characters, not ".".
bool isPlainPluginName(const QString &name);

// A fresh decoration from the plug-in of that name, without parent or
// arguments; refused (no object, an error text) for a name that is not
// plain, a plug-in that is missing or of another interface, or a factory
// that makes nothing.
TalPluginFactory::Result<Decoration> loadDecoration(const QString &name);

} // namespace CalendarDecoration

#define CalendarDecoration_DecorationFactory_iid "org.orvane.daybrook.DecorationFactory/1.0"
Q_DECLARE_INTERFACE(CalendarDecoration::DecorationFactory, CalendarDecoration_DecorationFactory_iid)
