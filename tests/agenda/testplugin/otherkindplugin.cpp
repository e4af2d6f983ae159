// A plug-in of another kind. Loading its code sets ORVANE_OTHERKIND_LOADED,
// so a test can tell that it was refused without being loaded.
#include <QObject>
#include <QtGlobal>

namespace {

const bool loaded = qputenv("ORVANE_OTHERKIND_LOADED", "1");

class OtherKind : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.orvane.test.OtherKind/1.0")
};

} // namespace

#include "otherkindplugin.moc"
