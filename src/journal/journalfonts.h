#pragma once

#include <QFont>
#include <QTextCharFormat>

namespace Orvane::JournalFonts {

// A bold character format extraPoints larger than base. A font sized in
// pixels (point size -1) grows by the pixels those points take at dpi, so
// the heading never falls back to a nonsense size.
QTextCharFormat headingFormat(const QFont &base, int extraPoints, qreal dpi);

} // namespace Orvane::JournalFonts
