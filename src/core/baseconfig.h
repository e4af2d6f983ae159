#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

#include "itemicon.h"
#include "prefsbase.h"

namespace Orvane {

// The library's settings store: the schema plus what the library keeps
// outside it in the same file (calendar colours, time-label zones and
// clock, the icon kinds of agenda and month items) and the two computed
// default fonts. Private to the library; Prefs reads the fields directly.
class BaseConfig : public PrefsBase
{
    Q_OBJECT
public:
    BaseConfig();
    ~BaseConfig() override;

    QHash<QString, QColor> mResourceColors;
    QColor mDefaultResourceColor;
    QFont mDefaultMonthViewFont;
    QFont mDefaultAgendaTimeLabelsFont;
    QStringList mTimeScaleTimezones;
    bool mUse24HourClock = false;
    bool mUseDualLabels = false;
    ItemIconSet mAgendaViewIcons;
    ItemIconSet mMonthViewIcons;

    // The default point sizes derived from the system's general font
    // (p is -1 for a font sized in pixels).
    static int timeLabelsPointSize(int generalPointSize);
    static int monthViewPointSize(int generalPointSize);
    // The "24 Hour Clock" default: false only for a non-empty format with an
    // AM/PM marker ('a' or 'A') and no 24-hour 'H'.
    static bool use24HourClockDefault(const QString &longTimeFormat);
    // Icon kinds from their stored bytes (at most ten count; a longer array
    // is reported) and back to the ten-byte form.
    static ItemIconSet iconsFromBytes(const QByteArray &bytes);
    static QByteArray bytesFromIcons(const ItemIconSet &icons);

protected:
    void usrSetDefaults() override;
    void usrRead() override;
    bool usrSave() override;
};

} // namespace Orvane
