/*
 * Shows one decoration as a picture or as one of three texts, and opens its link on a click.
 * Content comes from an element or straight from the constructor's arguments and is kept in
 * members. While mAutomatic is set, fitContentsToWidth() picks the form again whenever a text or
 * picture arrives or the label is resized. Calling one of the use... methods without its argument
 * pins that form until useDefaultText() is called.
 */
#include "decorationlabel.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QResizeEvent>

#include "calendardecoration.h"

namespace Orvane {

DecorationLabel::DecorationLabel(CalendarDecoration::Element *element, QWidget *parent)
    : QLabel(parent)
    , mElement(element)
{
    if (element) {
        // A plug-in may have parented the element to its decoration, which
        // is deleted right after the labels are built.
        element->setParent(this);
        mShortText = element->shortText();
        mLongText = element->longText();
        mExtensiveText = element->extensiveText();
        // This is the size before any layout has run; resizeEvent() asks for the picture again at
        // the real one.
        mPixmap = element->newPixmap(size());
        slotSetUrl(element->url());
        connect(element, &CalendarDecoration::Element::gotNewExtensiveText, this,
                &DecorationLabel::slotSetExtensiveText);
        connect(element, &CalendarDecoration::Element::gotNewLongText, this, &DecorationLabel::slotSetLongText);
        connect(element, &CalendarDecoration::Element::gotNewPixmap, this, &DecorationLabel::slotSetPixmap);
        connect(element, &CalendarDecoration::Element::gotNewShortText, this, &DecorationLabel::slotSetShortText);
        connect(element, &CalendarDecoration::Element::gotNewUrl, this, &DecorationLabel::slotSetUrl);
    }
    fitContentsToWidth();
}

DecorationLabel::DecorationLabel(const QString &shortText, const QString &longText, const QString &extensiveText,
                                 const QPixmap &pixmap, const QUrl &url, QWidget *parent)
    : QLabel(parent)
    , mShortText(shortText)
    , mLongText(longText)
    , mExtensiveText(extensiveText)
    , mPixmap(pixmap)
{
    slotSetUrl(url);
    fitContentsToWidth();
}

// mElement is a QPointer, so an element that was deleted earlier reads as null here and is not
// deleted twice.
DecorationLabel::~DecorationLabel()
{
    // Deleted here rather than among the children, so that nothing it
    // emits while it goes reaches a half-destroyed label. An element some
    // later label took over is that label's.
    if (mElement && mElement->parent() == this) {
        disconnect(mElement, nullptr, this, nullptr);
        delete mElement.data();
    }
}

bool DecorationLabel::fits(const QString &text) const
{
    // Measures the text as a single line, although the label wraps words: in a label 100 pixels
    // wide, a text of 100 fits and one of 101 does not.
    return fontMetrics().boundingRect(text).width() <= width();
}

void DecorationLabel::useShortText(bool allowAutomatic)
{
    mAutomatic = allowAutomatic;
    setText(mShortText);
    // The tooltip offers the longest text not on display, falling back to the long one when there
    // is no extensive text.
    setToolTip(mExtensiveText.isEmpty() ? mLongText : mExtensiveText);
}

void DecorationLabel::useLongText(bool allowAutomatic)
{
    mAutomatic = allowAutomatic;
    setText(mLongText);
    setToolTip(mExtensiveText);
}

void DecorationLabel::useExtensiveText(bool allowAutomatic)
{
    mAutomatic = allowAutomatic;
    setText(mExtensiveText);
    setToolTip(QString());
}

void DecorationLabel::usePixmap(bool allowAutomatic)
{
    mAutomatic = allowAutomatic;
    setPixmap(mPixmap);
    setToolTip(mExtensiveText.isEmpty() ? mLongText : mExtensiveText);
}

void DecorationLabel::useDefaultText()
{
    mAutomatic = true;
    fitContentsToWidth();
}

void DecorationLabel::fitContentsToWidth()
{
    if (!mAutomatic) {
        return;
    }
    // A picture wins over any text. Otherwise the longest fitting text is taken: at a width of
    // 120, with an extensive text of 200 and a long one of 110, the long text shows. The short
    // text is the last resort and is not measured. Passing true matters, since the default
    // argument would end the automatic choice.
    if (!mPixmap.isNull()) {
        usePixmap(true);
    } else if (!mExtensiveText.isEmpty() && fits(mExtensiveText)) {
        useExtensiveText(true);
    } else if (!mLongText.isEmpty() && fits(mLongText)) {
        useLongText(true);
    } else {
        useShortText(true);
    }
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setMinimumSize(0, fontMetrics().lineSpacing());
    setSizePolicy(sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
}

void DecorationLabel::slotSetExtensiveText(const QString &text)
{
    mExtensiveText = text;
    fitContentsToWidth();
}

void DecorationLabel::slotSetLongText(const QString &text)
{
    mLongText = text;
    fitContentsToWidth();
}

void DecorationLabel::slotSetPixmap(const QPixmap &pixmap)
{
    // Scaled to fit inside the label with its proportions kept: 200x100 in a 50x50 label becomes
    // 50x25.
    mPixmap = pixmap.scaled(size(), Qt::KeepAspectRatio, Qt::FastTransformation);
    fitContentsToWidth();
}

void DecorationLabel::slotSetShortText(const QString &text)
{
    mShortText = text;
    fitContentsToWidth();
}

void DecorationLabel::slotSetText(const QString &text)
{
    slotSetLongText(text);
}

void DecorationLabel::slotSetUrl(const QUrl &url)
{
    mUrl = url;
    QFont f = font();
    // Both branches set role, underline and cursor, so a label whose link is taken away loses its
    // link look entirely.
    if (url.isEmpty()) {
        setForegroundRole(QPalette::WindowText);
        f.setUnderline(false);
        setCursor(QCursor(Qt::ArrowCursor));
    } else {
        setForegroundRole(QPalette::Link);
        f.setUnderline(true);
        setCursor(QCursor(Qt::PointingHandCursor));
    }
    setFont(f);
}

void DecorationLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && !mUrl.isEmpty()) {
        QDesktopServices::openUrl(mUrl);
        // The visited colour stays until slotSetUrl() sets the role again.
        setForegroundRole(QPalette::LinkVisited);
    }
}

void DecorationLabel::resizeEvent(QResizeEvent *event)
{
    // The element draws for the new size, and its answer replaces the stored picture even when
    // null. A label built from plain texts has no element and keeps the picture it was given.
    if (mElement) {
        mPixmap = mElement->newPixmap(event->size());
    }
    QLabel::resizeEvent(event);
    fitContentsToWidth();
}

} // namespace Orvane
