/*
 * Picks a background brush from the application palette at each call, so a changed palette takes
 * effect on the next one. The colour set selects the base colour and the role may then vary it.
 */
#include "talcolorscheme.h"

#include <QGuiApplication>

TalColorScheme::TalColorScheme(QPalette::ColorGroup group, ColorSet set)
    : mGroup(group)
    , mSet(set)
{
}

QBrush TalColorScheme::background(BackgroundRole role) const
{
    const QPalette palette = QGuiApplication::palette();
    QColor normal;
    switch (mSet) {
    case View:
        normal = palette.color(mGroup, QPalette::Base);
        break;
    case Window:
        normal = palette.color(mGroup, QPalette::Window);
        break;
    case Selection:
        normal = palette.color(mGroup, QPalette::Highlight);
        break;
    case Header:
        // A shade off the window, so a header band stands out from its cell.
        normal = palette.color(mGroup, QPalette::Window).darker(106);
        break;
    }
    switch (role) {
    case NormalBackground:
        return normal;
    case AlternateBackground:
        // Only View uses the palette's own alternate colour. The other sets darken their normal
        // one, which for Header comes on top of the earlier darkening.
        return mSet == View ? palette.color(mGroup, QPalette::AlternateBase) : normal.darker(104);
    }
    return normal;
}
