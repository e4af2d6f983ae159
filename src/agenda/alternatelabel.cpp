/*
 * Picks one of three texts by measuring them in the label's font against the width left after the
 * indent. New texts and resizes both lead to fitTextToWidth(), which does nothing while a
 * use...Text() call has fixed a kind; useDefaultText() lifts that. Whenever a shorter text is
 * shown, the extensive one becomes the tool tip.
 */
#include "alternatelabel.h"

#include <algorithm>

namespace Orvane {

AlternateLabel::AlternateLabel(const QString &shortLabel, const QString &longLabel, const QString &extensiveLabel,
                               QWidget *parent)
    : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setTexts(shortLabel, longLabel, extensiveLabel);
}

void AlternateLabel::setTexts(const QString &shortLabel, const QString &longLabel, const QString &extensiveLabel)
{
    mShortText = shortLabel;
    mLongText = longLabel;
    mExtensiveText = extensiveLabel.isEmpty() ? longLabel : extensiveLabel;
    // Cleared before fitTextToWidth(), which would otherwise return at once and leave the old text
    // on show.
    mTextKindFixed = false;
    // Without an explicit minimum, QLabel asks for room for the text it shows now, and a layout
    // could not shrink it far enough for a shorter one to be chosen.
    setMinimumWidth(std::max(textWidth(mShortText), 2 * fontMetrics().averageCharWidth()) + textIndent());
    fitTextToWidth();
}

AlternateLabel::~AlternateLabel() = default;

int AlternateLabel::textWidth(const QString &text) const
{
    return fontMetrics().boundingRect(text).width();
}

int AlternateLabel::textIndent() const
{
    return indent() != -1 ? indent() : fontMetrics().boundingRect(QStringLiteral("x")).width() / 2;
}

int AlternateLabel::widestFittingTextKind() const
{
    // With a width of 100 and an indent of 3, 97 pixels remain: an extensive text of 120 fails and
    // a long one of 90 is taken. The short text is the answer even when it does not fit either.
    const int available = width() - textIndent();
    if (textWidth(mExtensiveText) <= available) {
        return ExtensiveText;
    }
    if (textWidth(mLongText) <= available) {
        return LongText;
    }
    return ShortText;
}

void AlternateLabel::fitTextToWidth()
{
    if (mTextKindFixed) {
        return;
    }
    switch (widestFittingTextKind()) {
    case ExtensiveText:
        setText(mExtensiveText);
        setToolTip(QString());
        break;
    case LongText:
        setText(mLongText);
        setToolTip(mExtensiveText);
        break;
    default:
        setText(mShortText);
        setToolTip(mExtensiveText);
        break;
    }
}

void AlternateLabel::useTextKind(int kind)
{
    switch (kind) {
    case ShortText:
        useShortText();
        break;
    case LongText:
        useLongText();
        break;
    case ExtensiveText:
        useExtensiveText();
        break;
    default:
        break;
    }
}

void AlternateLabel::useShortText()
{
    mTextKindFixed = true;
    setText(mShortText);
    setToolTip(mExtensiveText);
}

void AlternateLabel::useLongText()
{
    mTextKindFixed = true;
    setText(mLongText);
    setToolTip(mExtensiveText);
}

void AlternateLabel::useExtensiveText()
{
    mTextKindFixed = true;
    setText(mExtensiveText);
    setToolTip(QString());
}

void AlternateLabel::useDefaultText()
{
    mTextKindFixed = false;
    fitTextToWidth();
}

void AlternateLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fitTextToWidth();
}

} // namespace Orvane
