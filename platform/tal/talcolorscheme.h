#pragma once

#include <QBrush>
#include <QPalette>

// The desktop's colours for a set of interface elements (views, headers,
// selections, ...), derived from the application palette so that they
// follow the platform theme.
class TalColorScheme
{
public:
    enum ColorSet {
        View,
        Window,
        Selection,
        Header,
    };

    enum BackgroundRole {
        NormalBackground,
        AlternateBackground,
    };

    explicit TalColorScheme(QPalette::ColorGroup group = QPalette::Normal, ColorSet set = View);

    QBrush background(BackgroundRole role = NormalBackground) const;

private:
    QPalette::ColorGroup mGroup;
    ColorSet mSet;
};
