#include "collectioncolorattribute.h"

namespace Aurex {

CollectionColorAttribute::CollectionColorAttribute(const QColor &color)
    : mColor(color)
{
}

QColor CollectionColorAttribute::color() const
{
    return mColor;
}

void CollectionColorAttribute::setColor(const QColor &color)
{
    mColor = color;
}

QByteArray CollectionColorAttribute::typeName()
{
    return QByteArrayLiteral("color");
}

QByteArray CollectionColorAttribute::type() const
{
    return typeName();
}

CollectionColorAttribute *CollectionColorAttribute::clone() const
{
    return new CollectionColorAttribute(*this);
}

QByteArray CollectionColorAttribute::serialized() const
{
    if (!mColor.isValid())
        return {};
    return mColor.name(mColor.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb).toLatin1();
}

void CollectionColorAttribute::deserialize(const QByteArray &data)
{
    // Anything but a colour name leaves the colour invalid, so a damaged
    // settings value never turns into black.
    const QColor c = QColor::fromString(QLatin1StringView(data.trimmed()));
    mColor = c.isValid() ? c : QColor();
}

} // namespace Aurex
