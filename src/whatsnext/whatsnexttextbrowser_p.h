// Not part of the library's interface: the what's-next view's browser.
#pragma once

#include <QUrl>

#include "safetextbrowser.h"

namespace Orvane {

// The what's-next page. It loads only the icons the page embeds, and a
// link opens nothing by itself: the incidence links ("event:", "todo:")
// are handed to the view, every other link is ignored.
class WhatsNextTextBrowser : public Ferrin::SafeTextBrowser
{
    Q_OBJECT
public:
    explicit WhatsNextTextBrowser(QWidget *parent = nullptr);

    // Replaces the page, laying it out once where the scroll bar it needs
    // is the one it has.
    void setPage(const QString &html);

Q_SIGNALS:
    void showIncidence(const QUrl &url);

protected:
    void doSetSource(const QUrl &name, QTextDocument::ResourceType type = QTextDocument::UnknownResource) override;
};

} // namespace Orvane
