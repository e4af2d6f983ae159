// Claims the decoration interface in its metadata, but its root object
// does not implement it.
#include <QObject>

#include "decorationfactory.h"

namespace {

class FalseDecorationFactory : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID CalendarDecoration_DecorationFactory_iid)
};

} // namespace

#include "falsedecorationplugin.moc"
