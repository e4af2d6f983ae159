// Not part of the library's interface: the texts an agenda item keeps between paints.
#pragma once

#include "agendaitempainting.h"

#include "talwordwrap.h"

#include <QFont>
#include <QLocale>
#include <QSize>

namespace Orvane {

// Everything the placement of an item's texts follows from, but for the
// item's own content, which counts as one revision (its incidence, the
// occurrence shown). Colours are not here: they are applied at every
// paint, so a change of colour or selection keeps the texts.
struct AgendaItemTextsKey {
    quint64 contentRevision = 0;
    QSize size;
    QFont font;
    int dpi = 0;
    qreal devicePixelRatio = 1;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QLocale locale;
    QString label;
    AgendaItemPainting::ChainRole role = AgendaItemPainting::ChainRole::Single;
    bool middlePart = false;
    // While a move or resize is under way the headline follows the rows.
    bool moving = false;
    int top = 0;
    int bottom = 0;
    // Where the texts begin after the icon row.
    int iconsWidth = 0;
    bool showDescription = false;
    bool showLocation = false;
    // The visible columns of an all-day item, whose texts stay in view.
    int visibleLeft = 0;
    int visibleRight = 0;

    bool operator==(const AgendaItemTextsKey &other) const = default;
};

// An item's texts, wrapped, measured and placed for one key; a paint with
// the same key only draws them.
struct AgendaItemTexts {
    AgendaItemTextsKey key;
    AgendaItemPainting::Layout layout = AgendaItemPainting::Layout::Narrow;
    int headlineHeight = 0;
    int bodyX = 0;
    int iconsY = 0;
    // One line: a fading line with its baseline at textY; no headline: a
    // wrapped block with its top at textY.
    TalWordWrap text;
    int textY = 0;
    int textWidth = 0;
    // With a headline: the band's text and the body below it.
    TalWordWrap headline;
    int headlineX = 0;
    int headlineY = 0;
    TalWordWrap body;
    int bodyLeft = 0;
    int bodyTop = 0;
    int bodyAlignment = Qt::AlignLeft;
};

} // namespace Orvane
