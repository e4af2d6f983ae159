#include "whatsnexttextbrowser_p.h"

#include "orvane_debug.h"

#include <QAbstractTextDocumentLayout>
#include <QSignalBlocker>

namespace Orvane {

WhatsNextTextBrowser::WhatsNextTextBrowser(QWidget *parent)
    : Ferrin::SafeTextBrowser(parent)
{
    // Clicked links come back through doSetSource.
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

void WhatsNextTextBrowser::setPage(const QString &html)
{
    // Setting a text first empties the document, and the browser follows
    // each size the document reports: the emptied page needs no scroll
    // bar, so the bar goes and the new page is laid out at the wider
    // width, then the bar comes back and it is laid out a second time.
    // The browser hears only the finished page's size.
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    {
        const QSignalBlocker blocker(layout);
        setText(html);
    }
    Q_EMIT layout->documentSizeChanged(layout->documentSize());
    viewport()->update();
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
