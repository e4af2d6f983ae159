/*
 * Stateless helpers for views: a text colour picked by background brightness, a calendar-year
 * difference and a small theme icon.
 */
#include "viewhelpers.h"

#include <QIcon>

namespace Orvane {

bool colorIsDark(const QColor &color)
{
    // Summed in this order: (128, 128, 128) falls just below 128.
    const double luminance = (0.299 * color.red() + 0.587 * color.green()) + 0.114 * color.blue();
    return luminance < 128.0;
}

QColor textColorForBackground(const QColor &color)
{
    return colorIsDark(color) ? QColor(Qt::white) : QColor(Qt::black);
}

int yearsBetween(QDate start, QDate end)
{
    // From 31 December 2023 to 1 January 2024 this gives 1, and a start in a later year gives a
    // negative number.
    return end.year() - start.year();
}

QPixmap smallThemedIcon(const QString &name)
{
    return QIcon::fromTheme(name).pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off);
}

} // namespace Orvane
