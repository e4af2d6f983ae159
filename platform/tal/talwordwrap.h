#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <memory>

class QFontMetrics;
class QPainter;

// A text broken into lines that fit a width, for painting into small boxes.
// Lines break where Unicode allows (after blanks, hyphens, ...), and a word
// wider than the width is broken between characters. When the box's height
// is limited, the lines that do not fit are joined to the last one that
// does, which drawText can then fade out instead of clipping it mid-glyph.
//
// A wrap keeps the glyphs it drew: drawing it again in the same font does
// no shaping, so a widget that keeps its wraps repaints at the cost of
// putting glyphs on the screen.
class TalWordWrap
{
public:
    enum {
        // drawText: fade out a line that is wider than the wrapping width.
        FadeOut = 0x10000000,
    };

    // Wraps the first len characters of text (all of them for len -1) into
    // rect's width; a height of -1 means unlimited. No flags are defined
    // yet: pass 0. Every line gets at least one character, so a width of 0
    // or less puts one character on each line.
    static TalWordWrap formatText(const QFontMetrics &fm, const QRect &rect, int flags, const QString &text,
                                  int len = -1);

    // Whether all lines fit into a box of that height: wrapping the same
    // text into the same width and that height then gives these lines.
    bool fitsHeight(const QFontMetrics &fm, int height) const;

    // Where the lines go: rect's top left, as wide as the widest line (at
    // most rect's width) and as high as the lines.
    QRect boundingRect() const;

    // The lines joined by '\n'; blanks at the breaks are dropped.
    QString wrappedString() const;

    // Draws the lines with the top of the first at (x, y), each aligned
    // within boundingRect's width by Qt::AlignLeft, Qt::AlignHCenter or
    // Qt::AlignRight in flags, with the painter's pen and font (which
    // should match the metrics given to formatText). With FadeOut a line
    // wider than the wrapping width fades out at its end.
    void drawText(QPainter *painter, int x, int y, int flags = 0) const;

    // Draws text on one line with its baseline at y, fading it out over its
    // last pixels when it is wider than maxWidth; nothing is drawn beyond
    // x + maxWidth.
    static void drawFadeoutText(QPainter *painter, int x, int y, int maxWidth, const QString &text);

    // The text on one line, not wrapped, for drawFadeoutLine.
    static TalWordWrap formatLine(const QFontMetrics &fm, const QString &text);
    // drawFadeoutText of the first line, from the glyphs kept.
    void drawFadeoutLine(QPainter *painter, int x, int y, int maxWidth) const;

private:
    struct Shaped;
    struct Line {
        QString text;
        int width = 0;
        // The glyphs of the last draw and the font they were shaped in;
        // shared by copies of the wrap.
        mutable std::shared_ptr<const Shaped> shaped;
    };
    static void drawLine(QPainter *painter, int x, int y, int maxWidth, bool fade, const Line &line);
    QList<Line> mLines;
    QRect mBoundingRect;
    int mWrapWidth = 0;
    int mAscent = 0;
    int mLineSpacing = 0;
};
