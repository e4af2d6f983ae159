#pragma once

#include <QDate>
#include <QString>

namespace Aurex {
class FolderStore;
}

namespace OrvaneDemo {

// Fills an empty store with sample calendars dated around one day, through
// the store's own writes, so the files are what the store itself would write:
// three calendars with colours; single, recurring, all-day and multi-day
// events; an exception of a recurring event; to-dos with sub-to-dos; journal
// entries; a birthday and an anniversary; an invitation, the day after
// around, that awaits the reply of sampleUserEmail().
//
// A store that already holds a calendar is left alone (true, nothing
// written). False with the reason when a write was refused; the items of
// that calendar are then not stored.
bool writeSampleDataIfEmpty(Aurex::FolderStore *store, const QDate &around, QString *errorString);

// The address the sample invitation is sent to: the demo's stand-in user
// when the personal settings name none.
QString sampleUserEmail();

} // namespace OrvaneDemo
