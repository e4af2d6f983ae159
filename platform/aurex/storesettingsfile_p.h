// Not part of the library's interface: the folder store's settings file.
#pragma once

#include "collection.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>

namespace Aurex {

inline constexpr Collection::Rights kItemRights =
    Collection::CanChangeItem | Collection::CanCreateItem | Collection::CanDeleteItem;

// What iCalendar has no property for: a calendar's look and the restriction
// of its item rights.
struct CollectionSettings {
    QColor color;
    QString iconName;
    QString displayName;
    Collection::Rights mask = kItemRights;
};

struct StoreSettings {
    // By calendar file name.
    QHash<QString, CollectionSettings> collections;
    QHash<QString, QColor> tagColors;
    // The file could not be read completely: keep it aside before it is
    // overwritten, it may still be worth something.
    bool damaged = false;
};

class StoreSettingsFile
{
public:
    // Missing file: the defaults.
    static StoreSettings read(const QString &path);
    static QByteArray serialize(const StoreSettings &settings);
    // Copies a damaged file to a free name beside it.
    static bool keepDamagedCopy(const QString &path, QString *error);
};

} // namespace Aurex
