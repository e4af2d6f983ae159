// Not part of the library's interface: the folder store's settings file.
#pragma once

#include "calendarfile_p.h"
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
    // False where the file is damaged and the restriction may have been
    // lost: the calendar then opens read-only.
    bool rightsKnown = true;
};

struct StoreSettings {
    // By calendar file name.
    QHash<QString, CollectionSettings> collections;
    QHash<QString, QColor> tagColors;
    // The file could not be read completely: keep it aside before it is
    // overwritten, it may still be worth something.
    bool damaged = false;
    // The restrictions of calendars the file does not name cannot be told
    // from none: the file is damaged and may have named them.
    bool othersUnknown = false;
};

class StoreSettingsFile
{
public:
    // The file's size is capped; a larger one is damaged.
    static constexpr qint64 MaxSize = 4 * 1024 * 1024;

    // Missing file: the defaults. A damaged one gives what can be read of
    // it, with a warning for what cannot.
    static StoreSettings read(const QString &path, DiskState *state);
    static StoreSettings parse(const QByteArray &bytes, const QString &fileName);
    static QByteArray serialize(const StoreSettings &settings);
    // Copies a damaged file to a free name beside it.
    static bool keepDamagedCopy(const QString &path, QString *error);
};

} // namespace Aurex
