#pragma once

#include <QColor>
#include <QDate>
#include <QPixmap>
#include <QString>

namespace Orvane {

// 0.299 R + 0.587 G + 0.114 B below 128, on the 0..255 channels.
bool colorIsDark(const QColor &color);
// Opaque white on a dark background, else black.
QColor textColorForBackground(const QColor &color);
// Calendar years only: end's year minus start's year.
int yearsBetween(QDate start, QDate end);
// The theme icon of that name as a 16 by 16 pixmap (normal mode, off state).
QPixmap smallThemedIcon(const QString &name);

} // namespace Orvane
