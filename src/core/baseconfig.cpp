/*
 * Computes default fonts and loads and saves the settings that live beside the schema: calendar
 * colours, time-scale zones, clock format, dual labels and item icons. Reading fills the public
 * fields from their config groups and then lets the base class read; saving writes the fields back
 * before the base class saves. Icon sets pass through a byte array with one byte per kind in both
 * directions.
 */
#include "baseconfig.h"

#include <QFontDatabase>
#include <QLocale>

#include <algorithm>

#include "orvane_debug.h"
#include "talconfiggroup.h"

namespace {
constexpr int kIconKinds = 10;

const QString kResourceColorsGroup = QStringLiteral("Resources Colors");
const QString kTimescaleGroup = QStringLiteral("Timescale");

QFont withPointSize(QFont font, int pointSize)
{
    font.setPointSize(pointSize);
    return font;
}
} // namespace

namespace Orvane {

// QFontDatabase needs a QGuiApplication, so one must exist before this object is built.
BaseConfig::BaseConfig()
{
    const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    mDefaultAgendaTimeLabelsFont = withPointSize(general, timeLabelsPointSize(general.pointSize()));
    mDefaultMonthViewFont = withPointSize(general, monthViewPointSize(general.pointSize()));
    for (const auto &[name, font] : {std::pair{QStringLiteral("AgendaTimeLabelsFont"), mDefaultAgendaTimeLabelsFont},
                                     std::pair{QStringLiteral("MonthViewFont"), mDefaultMonthViewFont}}) {
        // Both names must match font items known once the PrefsBase constructor has run, as the
        // result is used at once.
        TalConfigSkeletonGenericItem<QFont> *fontItem = item<QFont>(name);
        fontItem->setDefaultValue(font);
        fontItem->setDefault();
    }
}

BaseConfig::~BaseConfig() = default;

// A size of 10 gives 16, 14 gives 18, and -1 gives 16, the smallest result.
int BaseConfig::timeLabelsPointSize(int generalPointSize)
{
    return std::max(generalPointSize, 12) + 4;
}

// A size of 10 gives 8, while 7 and -1 both give 6, so setPointSize() gets a positive number.
int BaseConfig::monthViewPointSize(int generalPointSize)
{
    return std::max(generalPointSize, 8) - 2;
}

// "h:mm:ss AP" gives false and "HH:mm:ss" gives true. The test for H is case-sensitive, so a
// lower-case h does not count; an empty format gives true.
bool BaseConfig::use24HourClockDefault(const QString &longTimeFormat)
{
    const bool amPm = longTimeFormat.contains(QLatin1Char('a'), Qt::CaseInsensitive);
    return longTimeFormat.isEmpty() || !amPm || longTimeFormat.contains(QLatin1Char('H'));
}

// Byte i decides kind i, and any non-zero value puts it in the set. Kinds beyond the end of a
// short array are left out; of a longer array the first ten bytes still count.
ItemIconSet BaseConfig::iconsFromBytes(const QByteArray &bytes)
{
    ItemIconSet icons;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i == kIconKinds) {
            qCWarning(calendarViewLog).nospace() << "Icon array is too big: " << bytes.size();
            break;
        }
        if (bytes.at(i) != 0) {
            icons.insert(ItemIcon(i));
        }
    }
    return icons;
}

QByteArray BaseConfig::bytesFromIcons(const ItemIconSet &icons)
{
    QByteArray bytes(kIconKinds, 0);
    for (int i = 0; i < kIconKinds; ++i) {
        bytes[i] = icons.contains(ItemIcon(i)) ? 1 : 0;
    }
    return bytes;
}

// Only the two fonts are reset here; this method leaves the colour, zone, clock and icon fields
// alone.
void BaseConfig::usrSetDefaults()
{
    setAgendaTimeLabelsFont(mDefaultAgendaTimeLabelsFont);
    setMonthViewFont(mDefaultMonthViewFont);
    PrefsBase::usrSetDefaults();
}

void BaseConfig::usrRead()
{
    const TalConfigGroup colors(config(), kResourceColorsGroup);
    const QStringList keys = colors.keyList();
    // Stored colours are merged into the map, so a colour that has no stored key survives another
    // read.
    for (const QString &key : keys) {
        mResourceColors.insert(key, colors.readEntry(key, mDefaultResourceColor));
    }

    const TalConfigGroup timescale(config(), kTimescaleGroup);
    mTimeScaleTimezones = timescale.readEntry(QStringLiteral("Timescale Timezones"), QStringList());
    // The locale decides only while no value is stored. usrSave() writes the clock setting, which
    // then takes precedence over later locale changes.
    mUse24HourClock = timescale.readEntry(QStringLiteral("24 Hour Clock"),
                                          use24HourClockDefault(QLocale::system().timeFormat(QLocale::LongFormat)));
    mUseDualLabels = timescale.readEntry(QStringLiteral("Dual Labels"), false);

    // The explicit length keeps the zero bytes, at which a plain C string would end.
    static const QByteArray agendaDefault("\x01\x01\x01\x01\x01\x01\x00", 7);
    static const QByteArray monthDefault("\x01\x01\x01\x00\x00\x01\x00", 7);
    mAgendaViewIcons = iconsFromBytes(TalConfigGroup(config(), QStringLiteral("Agenda View"))
                                          .readEntry(QStringLiteral("agendaViewItemIcons"), agendaDefault));
    mMonthViewIcons = iconsFromBytes(TalConfigGroup(config(), QStringLiteral("Month View"))
                                         .readEntry(QStringLiteral("monthViewItemIcons"), monthDefault));

    PrefsBase::usrRead();
}

bool BaseConfig::usrSave()
{
    TalConfigGroup colors(config(), kResourceColorsGroup);
    // Keys are never removed: colours of calendars that are gone stay.
    QStringList keys = mResourceColors.keys();
    // QHash has no fixed order, so sorting gives a steady order of writing, shorter keys first:
    // "9" comes before "10".
    std::sort(keys.begin(), keys.end(),
              [](const QString &a, const QString &b) { return a.size() != b.size() ? a.size() < b.size() : a < b; });
    for (const QString &key : std::as_const(keys)) {
        // A value that already reads back as this colour stays as written:
        // an entry that does not parse is not replaced by an empty one.
        const QColor color = mResourceColors.value(key);
        if (colors.hasKey(key) && colors.readEntry(key, mDefaultResourceColor) == color) {
            continue;
        }
        colors.writeEntry(key, color);
    }

    TalConfigGroup timescale(config(), kTimescaleGroup);
    timescale.writeEntry(QStringLiteral("Timescale Timezones"), mTimeScaleTimezones);
    timescale.writeEntry(QStringLiteral("24 Hour Clock"), mUse24HourClock);
    timescale.writeEntry(QStringLiteral("Dual Labels"), mUseDualLabels);

    // Ten bytes are written even when the shorter default was read, with the added kinds stored as
    // 0 unless they were switched on.
    TalConfigGroup(config(), QStringLiteral("Agenda View"))
        .writeEntry(QStringLiteral("agendaViewItemIcons"), bytesFromIcons(mAgendaViewIcons));
    TalConfigGroup(config(), QStringLiteral("Month View"))
        .writeEntry(QStringLiteral("monthViewItemIcons"), bytesFromIcons(mMonthViewIcons));

    return PrefsBase::usrSave();
}

} // namespace Orvane
