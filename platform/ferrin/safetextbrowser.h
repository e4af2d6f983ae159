#pragma once

#include <QList>
#include <QTextBrowser>
#include <QUrl>

namespace Ferrin {

// A text browser for pages that show other people's calendar texts. It
// loads only the resources its owner allowed (none by default), so a page
// cannot make it read a file or a style sheet named by an incidence, and
// it never navigates by itself: links open nothing, they are only reported
// (anchorClicked, or a subclass's doSetSource).
class SafeTextBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit SafeTextBrowser(QWidget *parent = nullptr);
    ~SafeTextBrowser() override;

    // The resources the page may load, as the page names them.
    void setAllowedResources(const QList<QUrl> &urls);
    QList<QUrl> allowedResources() const;

    QVariant loadResource(int type, const QUrl &name) override;

protected:
    // Does nothing: a link never replaces the page.
    void doSetSource(const QUrl &name, QTextDocument::ResourceType type = QTextDocument::UnknownResource) override;

private:
    QList<QUrl> mAllowed;
};

} // namespace Ferrin
