#pragma once

#include "collectioncalendar.h"
#include "entitytreemodel.h"
#include "folderstore.h"

#include <QTemporaryDir>

#include <memory>

namespace Chronex {
class Calendar;
}

namespace OrvaneBench {

// A calendar as a view meets it: written as one file into a folder of its
// own (storing entries one by one would take minutes), opened by the folder
// store, with the model and the calendar a view is given.
class CalendarFolder
{
public:
    // False when the file cannot be written or the store finds no calendar.
    bool open(const Chronex::Calendar &calendar);

    Aurex::FolderStore *store() const { return mStore.get(); }
    Aurex::EntityTreeModel *model() const { return mModel.get(); }
    Aurex::CollectionCalendar::Ptr calendar() const { return mCalendar; }

private:
    QTemporaryDir mDir;
    std::unique_ptr<Aurex::FolderStore> mStore;
    std::unique_ptr<Aurex::EntityTreeModel> mModel;
    Aurex::CollectionCalendar::Ptr mCalendar;
};

} // namespace OrvaneBench
