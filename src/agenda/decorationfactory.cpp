/*
 * Turns a plug-in name from the settings into a fresh decoration: the name is checked first, and
 * only a plain one is joined to the plug-in folder and handed to the plug-in loader.
 */
#include "decorationfactory.h"

#include "talpluginmetadata.h"

namespace CalendarDecoration {

QString decorationPluginFolder()
{
    return QStringLiteral("pim6/daybrook/");
}

bool isPlainPluginName(const QString &name)
{
    // The ".." test looks anywhere in the name, so "a..b" is refused as well as "../a".
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String(".."))) {
        return false;
    }
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

TalPluginFactory::Result<Decoration> loadDecoration(const QString &name)
{
    // Names come from the settings file, so they must not steer the path.
    if (!isPlainPluginName(name)) {
        // A refusal carries an error and its text, and the loader is not called.
        TalPluginFactory::Result<Decoration> refused;
        refused.errorReason = TalPluginFactory::InvalidPlugin;
        refused.errorString = QStringLiteral("\"%1\" is not a plain plug-in name").arg(name);
        return refused;
    }
    const TalPluginMetaData metaData(decorationPluginFolder() + name);
    return TalPluginFactory::instantiatePlugin<Decoration>(metaData);
}

} // namespace CalendarDecoration
