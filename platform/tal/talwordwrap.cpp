#include "talwordwrap.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace {

bool isLineSeparator(QChar c)
{
    return c == QLatin1Char('\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

QStringView withoutTrailingBlanks(QStringView s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1).isSpace()) {
        --end;
    }
    return s.first(end);
}

// A line as broken, with its width when breaking it measured it already.
struct BrokenLine {
    QString text;
    int width = -1;
};

// Breaks one text into lines of at most width pixels.
class Breaker
{
public:
    Breaker(const QFontMetrics &fm, int width, int maxLines, const QString &text)
        : mFm(fm)
        , mWidth(width)
        , mMaxLines(maxLines)
        , mText(text)
        , mRestLength(std::max<qsizetype>(64, 4 * qsizetype(std::max(0, width)) / std::max(1, fm.averageCharWidth())))
    {
    }

    QList<BrokenLine> run()
    {
        qsizetype start = 0;
        while (!mDone) {
            qsizetype end = start;
            while (end < mText.size() && !isLineSeparator(mText.at(end))) {
                ++end;
            }
            const bool last = end >= mText.size();
            breakParagraph(start, end, last);
            if (last) {
                break;
            }
            start = end + 1;
        }
        return mLines;
    }

private:
    bool fits(qsizetype from, qsizetype to)
    {
        const int width =
            mFm.horizontalAdvance(withoutTrailingBlanks(QStringView(mText).mid(from, to - from)).toString());
        // A line emitted is one that was found to fit: its width is kept
        // rather than measured again.
        if (width <= mWidth) {
            mFitWidths.insert({from, to}, width);
            return true;
        }
        return false;
    }

    // The line [from, to) is complete; moreFollows: text comes after it.
    void emitLine(qsizetype from, qsizetype to, bool moreFollows)
    {
        if (mDone) {
            return;
        }
        if (moreFollows && mMaxLines > 0 && mLines.size() == mMaxLines - 1) {
            // The last line that fits takes the rest, for fading out. Only
            // as much as can show is kept: a long description would
            // otherwise be measured whole at every paint.
            QString rest = mText.mid(from, mRestLength);
            if (rest.size() == mRestLength && rest.back().isHighSurrogate()) {
                rest.chop(1);
            }
            for (QChar &c : rest) {
                if (isLineSeparator(c) || c == QLatin1Char('\r')) {
                    c = QLatin1Char(' ');
                }
            }
            mLines.append({withoutTrailingBlanks(rest).toString()});
            mDone = true;
            return;
        }
        // A '\r' before the '\n' is a blank and goes with the others.
        mLines.append({withoutTrailingBlanks(QStringView(mText).mid(from, to - from)).toString(),
                       mFitWidths.value({from, to}, -1)});
    }

    void breakParagraph(qsizetype start, qsizetype end, bool lastParagraph)
    {
        const QString paragraph = mText.mid(start, end - start);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, paragraph);
        qsizetype lineStart = start;
        qsizetype lastFit = start;
        for (qsizetype next = finder.toNextBoundary(); next != -1 && !mDone; next = finder.toNextBoundary()) {
            const qsizetype segmentEnd = start + next;
            if (segmentEnd == lineStart) {
                continue;
            }
            if (fits(lineStart, segmentEnd)) {
                lastFit = segmentEnd;
                continue;
            }
            if (lastFit > lineStart) {
                emitLine(lineStart, lastFit, true);
                lineStart = lastFit;
                if (fits(lineStart, segmentEnd)) {
                    lastFit = segmentEnd;
                    continue;
                }
            }
            lineStart = breakWord(lineStart, segmentEnd);
            lastFit = segmentEnd;
        }
        emitLine(lineStart, end, !lastParagraph);
    }

    // [from, to) is wider than a line: emits lines of it, split between
    // characters, and returns where the rest (which fits) begins. Each
    // line takes the characters up to the first that no longer fits (at
    // least one); a line only grows wider with each character, so that one
    // is found by halving rather than by measuring every prefix.
    qsizetype breakWord(qsizetype from, qsizetype to)
    {
        const QString word = mText.mid(from, to - from);
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
        QList<qsizetype> ends{from};
        for (qsizetype boundary = graphemes.toNextBoundary(); boundary != -1; boundary = graphemes.toNextBoundary()) {
            ends.append(from + boundary);
        }
        const qsizetype last = ends.size() - 1;
        qsizetype start = 0;
        while (!mDone && start < last) {
            qsizetype low = start + 2;
            qsizetype high = last + 1;
            while (low < high) {
                const qsizetype middle = (low + high) / 2;
                if (fits(ends.at(start), ends.at(middle))) {
                    low = middle + 1;
                } else {
                    high = middle;
                }
            }
            if (low > last) {
                break;
            }
            emitLine(ends.at(start), ends.at(low - 1), true);
            start = low - 1;
        }
        return ends.at(start);
    }

    const QFontMetrics &mFm;
    const int mWidth;
    const int mMaxLines;
    const QString &mText;
    // Characters that surely fill a line, also of narrow ones.
    const qsizetype mRestLength;
    QList<BrokenLine> mLines;
    bool mDone = false;
    QHash<QPair<qsizetype, qsizetype>, int> mFitWidths;
};

// How many lines a box of that height holds; the first always counts.
int linesInHeight(const QFontMetrics &fm, int height)
{
    return height < fm.height() ? 1 : 1 + (height - fm.height()) / std::max(1, fm.lineSpacing());
}

} // namespace

// One line's glyphs, placed as QPainter::drawText places them at a point:
// the whole text on one line from the left, in the painter's direction.
struct TalWordWrap::Shaped {
    QFont font;
    int dpi = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QList<QGlyphRun> runs;
    qreal ascent = 0;
    bool rightToLeft = false;

    bool fits(const QPainter *painter) const
    {
        return direction == painter->layoutDirection() && dpi == painter->device()->logicalDpiY()
            && font == painter->font();
    }

    static std::shared_ptr<const Shaped> make(const QPainter *painter, const QString &text)
    {
        auto shaped = std::make_shared<Shaped>();
        shaped->font = painter->font();
        shaped->dpi = painter->device()->logicalDpiY();
        shaped->direction = painter->layoutDirection();
        shaped->rightToLeft = text.isRightToLeft();
        QTextLayout layout(text, shaped->font, painter->device());
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(shaped->direction);
        layout.setTextOption(option);
        // Separators would start new lines; drawText at a point keeps them
        // on its one line, so the lines are set one after the other.
        layout.beginLayout();
        qreal x = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(1e6);
            line.setPosition(QPointF(x, 0));
            x += line.naturalTextWidth();
            shaped->ascent = std::max(shaped->ascent, line.ascent());
        }
        layout.endLayout();
        shaped->runs = layout.glyphRuns();
        return shaped;
    }
};

void TalWordWrap::drawLine(QPainter *painter, int x, int y, int maxWidth, bool fade, const Line &line)
{
    if (line.text.isEmpty()) {
        return;
    }
    if (!line.shaped || !line.shaped->fits(painter)) {
        line.shaped = Shaped::make(painter, line.text);
    }
    const Shaped &shaped = *line.shaped;
    const auto draw = [&](int left) {
        const QPointF origin(left, y - shaped.ascent);
        for (const QGlyphRun &run : shaped.runs) {
            painter->drawGlyphRun(origin, run);
        }
    };
    if (!fade || line.width <= maxWidth) {
        draw(x);
        return;
    }
    if (maxWidth <= 0) {
        return;
    }

    // Right-to-left text begins at the right edge and fades on the left.
    const QFontMetrics fm = painter->fontMetrics();
    const int fadeWidth = std::clamp(fm.averageCharWidth() * 3, 1, std::max(1, maxWidth / 2));
    QPen pen = painter->pen();
    const QColor solid = pen.color();
    QColor clear = solid;
    clear.setAlpha(0);
    QLinearGradient gradient;
    if (shaped.rightToLeft) {
        gradient = QLinearGradient(x + fadeWidth, 0, x, 0);
    } else {
        gradient = QLinearGradient(x + maxWidth - fadeWidth, 0, x + maxWidth, 0);
    }
    gradient.setColorAt(0, solid);
    gradient.setColorAt(1, clear);
    pen.setBrush(gradient);

    painter->save();
    painter->setPen(pen);
    painter->setClipRect(QRect(x, y - fm.ascent(), maxWidth, fm.height()), Qt::IntersectClip);
    draw(shaped.rightToLeft ? x + maxWidth - line.width : x);
    painter->restore();
}

TalWordWrap TalWordWrap::formatText(const QFontMetrics &fm, const QRect &rect, int flags, const QString &text, int len)
{
    Q_UNUSED(flags)
    TalWordWrap wrap;
    wrap.mWrapWidth = rect.width();
    wrap.mAscent = fm.ascent();
    wrap.mLineSpacing = fm.lineSpacing();

    const QString source = (len < 0 || len >= text.size()) ? text : text.left(len);
    const int maxLines = rect.height() >= 0 ? linesInHeight(fm, rect.height()) : 0;
    const QList<BrokenLine> lines =
        source.isEmpty() ? QList<BrokenLine>() : Breaker(fm, rect.width(), maxLines, source).run();

    int widest = 0;
    for (const BrokenLine &line : lines) {
        const int width = line.width >= 0 ? line.width : fm.horizontalAdvance(line.text);
        wrap.mLines.append(Line{line.text, width, {}});
        widest = std::max(widest, width);
    }
    if (rect.width() > 0) {
        widest = std::min(widest, rect.width());
    }
    const int height = lines.isEmpty() ? 0 : int(lines.size() - 1) * fm.lineSpacing() + fm.height();
    wrap.mBoundingRect = QRect(rect.x(), rect.y(), widest, height);
    return wrap;
}

bool TalWordWrap::fitsHeight(const QFontMetrics &fm, int height) const
{
    return mLines.size() <= linesInHeight(fm, height);
}

QRect TalWordWrap::boundingRect() const
{
    return mBoundingRect;
}

QString TalWordWrap::wrappedString() const
{
    QStringList lines;
    lines.reserve(mLines.size());
    for (const Line &line : mLines) {
        lines.append(line.text);
    }
    return lines.join(QLatin1Char('\n'));
}

void TalWordWrap::drawText(QPainter *painter, int x, int y, int flags) const
{
    const int boxWidth = mBoundingRect.width();
    const int limit = std::max(0, mWrapWidth);
    int baseline = y + mAscent;
    for (const Line &line : mLines) {
        const int width = std::min(line.width, boxWidth);
        int offset = 0;
        if (flags & Qt::AlignHCenter) {
            offset = (boxWidth - width) / 2;
        } else if (flags & Qt::AlignRight) {
            offset = boxWidth - width;
        }
        drawLine(painter, x + offset, baseline, limit, flags & FadeOut, line);
        baseline += mLineSpacing;
    }
}

void TalWordWrap::drawFadeoutText(QPainter *painter, int x, int y, int maxWidth, const QString &text)
{
    formatLine(painter->fontMetrics(), text).drawFadeoutLine(painter, x, y, maxWidth);
}

TalWordWrap TalWordWrap::formatLine(const QFontMetrics &fm, const QString &text)
{
    TalWordWrap wrap;
    wrap.mAscent = fm.ascent();
    wrap.mLineSpacing = fm.lineSpacing();
    const int width = fm.horizontalAdvance(text);
    wrap.mWrapWidth = width;
    if (!text.isEmpty()) {
        wrap.mLines.append(Line{text, width, {}});
    }
    wrap.mBoundingRect = QRect(0, 0, width, text.isEmpty() ? 0 : fm.height());
    return wrap;
}

void TalWordWrap::drawFadeoutLine(QPainter *painter, int x, int y, int maxWidth) const
{
    if (!mLines.isEmpty()) {
        drawLine(painter, x, y, maxWidth, true, mLines.first());
    }
}
