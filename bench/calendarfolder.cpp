/*
 * Writes a calendar as one iCalendar file, opens its folder as a store and builds the model and
 * collection calendar on that.
 */
#include "calendarfolder.h"

#include "calendar.h"
#include "icalformat.h"

#include <QDir>
#include <QFile>

namespace OrvaneBench {

bool CalendarFolder::open(const Chronex::Calendar &calendar)
{
    QFile file(QDir(mDir.path()).filePath(QStringLiteral("bench.ics")));
    if (!file.open(QIODevice::WriteOnly) || file.write(Chronex::ICalFormat().toString(&calendar).toUtf8()) < 0) {
        return false;
    }
    // Closing flushes the buffered text, so the store reads a complete file.
    file.close();
    mStore.reset(Aurex::FolderStore::open(mDir.path()));
    if (!mStore || mStore->collections().isEmpty()) {
        return false;
    }
    mModel = std::make_unique<Aurex::EntityTreeModel>(mStore.get());
    mCalendar = Aurex::CollectionCalendar::Ptr::create(mModel.get(), mStore->collections().first());
    return true;
}

} // namespace OrvaneBench
