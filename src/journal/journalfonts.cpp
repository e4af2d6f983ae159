/*
 * Derives bold heading formats from a base font, enlarging it in the unit its size is set in,
 * points being tried before pixels.
 */
#include "journalfonts.h"

#include <QtMath>

namespace Orvane::JournalFonts {

namespace {
// What a font without any size is taken to have.
constexpr qreal fallbackPointSize = 9.0;
} // namespace

QTextCharFormat headingFormat(const QFont &base, int extraPoints, qreal dpi)
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    if (base.pointSizeF() > 0) {
        format.setFontPointSize(base.pointSizeF() + extraPoints);
    } else if (base.pixelSize() > 0) {
        const qreal pixelsPerPoint = (dpi > 0 ? dpi : 96.0) / 72.0;
        // At 96 dpi, 4 extra points are 5.33 pixels, rounded to 5, so a 16 pixel base becomes 21.
        format.setProperty(QTextFormat::FontPixelSize, base.pixelSize() + qRound(extraPoints * pixelsPerPoint));
    } else {
        format.setFontPointSize(fallbackPointSize + extraPoints);
    }
    return format;
}

} // namespace Orvane::JournalFonts
