/*
 * Carries one colour as a collection attribute and converts it to and from text; a default-made
 * one holds an invalid colour, which is written as empty text.
 */
#pragma once

#include "attribute.h"

#include <QColor>

namespace Aurex {

// The colour a calendar is drawn in.
class CollectionColorAttribute : public Attribute
{
public:
    CollectionColorAttribute() = default;
    explicit CollectionColorAttribute(const QColor &color);

    QColor color() const;
    void setColor(const QColor &color);

    static QByteArray typeName();
    QByteArray type() const override;
    CollectionColorAttribute *clone() const override;
    QByteArray serialized() const override;
    void deserialize(const QByteArray &data) override;

private:
    QColor mColor;
};

} // namespace Aurex
