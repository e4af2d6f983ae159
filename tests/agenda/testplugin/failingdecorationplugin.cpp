// A decoration plug-in whose factory never makes a decoration.
#include <QObject>

#include "decorationfactory.h"

namespace {

class FailingDecorationFactory : public QObject, public CalendarDecoration::DecorationFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID CalendarDecoration_DecorationFactory_iid)
    Q_INTERFACES(CalendarDecoration::DecorationFactory)
public:
    CalendarDecoration::Decoration *create(QObject *, const QVariantList &) override { return nullptr; }
};

} // namespace

#include "failingdecorationplugin.moc"
