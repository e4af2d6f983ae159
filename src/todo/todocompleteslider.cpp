/*
 * Shows the percentage in a tooltip whenever the value changes, also when code sets it, unless
 * signals are blocked.
 */
#include "todocompleteslider.h"

#include <QStyle>
#include <QToolTip>

TodoCompleteSlider::TodoCompleteSlider(QWidget *parent)
    : QSlider(parent)
{
    connect(this, &QSlider::valueChanged, this, &TodoCompleteSlider::updateTip);
}

QPoint TodoCompleteSlider::tipPosition(int value) const
{
    // With a range of 0 to 100 and a width of 200, value 50 gives x = 100.
    return {QStyle::sliderPositionFromValue(minimum(), maximum(), value, width()), height() / 2};
}

void TodoCompleteSlider::updateTip(int value)
{
    QToolTip::showText(mapToGlobal(tipPosition(value)), QStringLiteral("%1%").arg(value), this);
}
