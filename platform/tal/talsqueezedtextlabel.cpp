/*
 * Keeps the full text apart from the text handed to QLabel, and derives the second from the first
 * in squeeze(). That step runs again when the text, elide mode, size, font or style changes, so
 * text() gives what is shown and fullText() what was set. The size hint is measured on the full
 * text.
 */
#include "talsqueezedtextlabel.h"

#include <QEvent>
#include <QStringList>

#include <algorithm>

TalSqueezedTextLabel::TalSqueezedTextLabel(QWidget *parent)
    : TalSqueezedTextLabel(QString(), parent)
{
}

TalSqueezedTextLabel::TalSqueezedTextLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
    , mFullText(text)
{
    // Names of calendars and holidays are never markup.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    squeeze();
}

QString TalSqueezedTextLabel::fullText() const
{
    return mFullText;
}

bool TalSqueezedTextLabel::isSqueezed() const
{
    return mSqueezed;
}

void TalSqueezedTextLabel::setTextElideMode(Qt::TextElideMode mode)
{
    mElideMode = mode;
    squeeze();
}

Qt::TextElideMode TalSqueezedTextLabel::textElideMode() const
{
    return mElideMode;
}

void TalSqueezedTextLabel::setText(const QString &text)
{
    mFullText = text;
    // The size hint follows the full text, so the layout is told even if the shortened text comes
    // out the same.
    updateGeometry();
    squeeze();
}

QSize TalSqueezedTextLabel::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    int width = 0;
    for (const QString &line : mFullText.split(QLatin1Char('\n'))) {
        width = std::max(width, fm.horizontalAdvance(line));
    }
    const QMargins margins = contentsMargins();
    // Adds the same allowances that availableWidth() takes off, so the widest line fits at the
    // hinted width.
    const int extra = margins.left() + margins.right() + 2 * margin() + std::max(0, indent());
    return QSize(width + extra, QLabel::sizeHint().height());
}

QSize TalSqueezedTextLabel::minimumSizeHint() const
{
    // A width of -1 sets no lower limit, which lets a layout make the label narrower than its
    // text.
    return QSize(-1, QLabel::minimumSizeHint().height());
}

void TalSqueezedTextLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    squeeze();
}

void TalSqueezedTextLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // These change how wide the text is without a resize.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        squeeze();
    }
}

int TalSqueezedTextLabel::availableWidth() const
{
    // The margin counts on both sides, a negative indent as none: 200 wide with margin 4 and
    // indent -1 leaves 192.
    return contentsRect().width() - 2 * margin() - std::max(0, indent());
}

void TalSqueezedTextLabel::squeeze()
{
    const QFontMetrics fm = fontMetrics();
    const int width = availableWidth();
    QStringList lines = mFullText.split(QLatin1Char('\n'));
    bool squeezed = false;
    for (QString &line : lines) {
        if (fm.horizontalAdvance(line) > width) {
            line = fm.elidedText(line, mElideMode, width);
            squeezed = true;
        }
    }
    const QString shown = lines.join(QLatin1Char('\n'));
    if (shown != text()) {
        QLabel::setText(shown);
    }
    // Only the tool tip set here is replaced; one of the caller's stays.
    const bool ownToolTip = !mToolTipSet.isEmpty() && toolTip() == mToolTipSet;
    if (squeezed) {
        if (ownToolTip || toolTip().isEmpty()) {
            setToolTip(mFullText);
            mToolTipSet = mFullText;
        }
    } else if (ownToolTip) {
        setToolTip(QString());
        mToolTipSet.clear();
    }
    mSqueezed = squeezed;
}
