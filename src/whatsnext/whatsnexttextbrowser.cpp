#include "whatsnexttextbrowser_p.h"

#include "orvane_debug.h"

namespace Orvane {

WhatsNextTextBrowser::WhatsNextTextBrowser(QWidget *parent)
    : Ferrin::SafeTextBrowser(parent)
{
    // Clicked links come back through doSetSource.
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

void WhatsNextTextBrowser::doSetSource(const QUrl &name, QTextDocument::ResourceType)
{
    if (name.scheme() == QLatin1String("event") || name.scheme() == QLatin1String("todo")) {
        Q_EMIT showIncidence(name);
        return;
    }
    // The page holds no other links; one that got there anyway must not
    // replace the page with a file or a web page.
    qCDebug(calendarViewLog) << "What's next: not following" << name;
}

} // namespace Orvane
