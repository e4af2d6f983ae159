#include "safetextbrowser.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTextFormat>
#include <QTextObjectInterface>

namespace Ferrin {

namespace {

// A text document asks its parent for a resource and, when the parent
// gives nothing, reads the named local file itself. This one asks only the
// browser's list: what is not on it is never read from anywhere.
class GuardedDocument : public QTextDocument
{
public:
    explicit GuardedDocument(SafeTextBrowser *browser)
        : QTextDocument(browser)
        , mBrowser(browser)
    {
    }

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        if (mBrowser && !name.isEmpty() && mBrowser->allowedResources().contains(name)) {
            return QTextDocument::loadResource(type, name);
        }
        return {};
    }

private:
    QPointer<SafeTextBrowser> mBrowser;
};

// Qt's own image handler reads a local file named by an image itself when
// the document has no such resource. This one draws only what the document
// gives, so an image the browser does not allow stays an empty box.
class GuardedImageHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit GuardedImageHandler(QObject *parent)
        : QObject(parent)
    {
    }

    QSizeF intrinsicSize(QTextDocument *document, int, const QTextFormat &format) override
    {
        const QTextImageFormat image = format.toImageFormat();
        QSizeF size(image.width(), image.height());
        if (size.width() > 0 && size.height() > 0) {
            return size;
        }
        const QImage loaded = imageOf(document, image);
        if (size.width() <= 0) {
            size.setWidth(loaded.width());
        }
        if (size.height() <= 0) {
            size.setHeight(loaded.height());
        }
        return size;
    }

    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int,
                    const QTextFormat &format) override
    {
        const QImage image = imageOf(document, format.toImageFormat());
        if (!image.isNull()) {
            painter->drawImage(rect, image);
        }
    }

private:
    static QImage imageOf(QTextDocument *document, const QTextImageFormat &format)
    {
        const QVariant data = document->resource(QTextDocument::ImageResource, QUrl(format.name()));
        if (data.userType() == QMetaType::QImage) {
            return data.value<QImage>();
        }
        if (data.userType() == QMetaType::QPixmap) {
            return data.value<QPixmap>().toImage();
        }
        QImage image;
        if (data.userType() == QMetaType::QByteArray) {
            image.loadFromData(data.toByteArray());
        }
        return image;
    }
};

} // namespace

SafeTextBrowser::SafeTextBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    auto *document = new GuardedDocument(this);
    document->documentLayout()->registerHandler(QTextFormat::ImageObject, new GuardedImageHandler(document));
    setDocument(document);
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

SafeTextBrowser::~SafeTextBrowser() = default;

void SafeTextBrowser::setAllowedResources(const QList<QUrl> &urls)
{
    mAllowed = urls;
}

QList<QUrl> SafeTextBrowser::allowedResources() const
{
    return mAllowed;
}

QVariant SafeTextBrowser::loadResource(int type, const QUrl &name)
{
    if (!name.isEmpty() && mAllowed.contains(name)) {
        return QTextBrowser::loadResource(type, name);
    }
    return {};
}

void SafeTextBrowser::doSetSource(const QUrl &, QTextDocument::ResourceType)
{
}

} // namespace Ferrin

#include "safetextbrowser.moc"
