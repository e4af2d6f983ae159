#pragma once

#include "collection.h"
#include "collectioncalendar.h"
#include "entitytreemodel.h"
#include "folderstore.h"
#include "incidencechanger.h"
#include "item.h"

#include "event.h"
#include "journal.h"
#include "todo.h"

#include <QColor>
#include <QDateTime>
#include <QTemporaryDir>

#include <memory>

namespace OrvaneTest {

// A real store in a temporary folder, with its entity tree model and the
// real incidence changer. Collections and incidences added through the
// fixture are stored and reported before the call returns, so a test starts
// from a settled state.
class StoreFixture
{
public:
    StoreFixture();
    ~StoreFixture();
    StoreFixture(const StoreFixture &) = delete;
    StoreFixture &operator=(const StoreFixture &) = delete;

    bool isValid() const;
    QString path() const;
    Aurex::FolderStore *store() const;
    Aurex::EntityTreeModel *model() const;
    Aurex::IncidenceChanger *changer() const;

    // A new calendar file; rights restrict what may be done with its items.
    Aurex::Collection addCollection(const QString &name,
                                    Aurex::Collection::Rights rights = Aurex::Collection::AllRights,
                                    const QColor &color = QColor());
    // Stores the incidence (also in a collection whose rights forbid it)
    // and waits until the model has it. The item carries the model's copy.
    Aurex::Item addIncidence(const Aurex::Collection &collection, const Chronex::Incidence::Ptr &incidence);
    // The collection as the model knows it now.
    Aurex::Collection collection(const Aurex::Collection &collection) const;
    Aurex::CollectionCalendar::Ptr calendar(const Aurex::Collection &collection) const;
    QString filePath(const Aurex::Collection &collection) const;
    QByteArray fileContents(const Aurex::Collection &collection) const;
    // Replaces the rights of a collection and waits until the model knows.
    void setRights(const Aurex::Collection &collection, Aurex::Collection::Rights rights);

    // Closes and opens the folder again: new store, model and changer.
    // Calendars made before keep the old (closed) model.
    void reopen();

    // Spins the event loop until the store and the changer have reported
    // everything (at most maxMs); false on time-out.
    bool settle(int maxMs = 2000) const;

    static Chronex::Event::Ptr event(const QString &summary, const QDateTime &start, const QDateTime &end);
    static Chronex::Event::Ptr allDayEvent(const QString &summary, const QDate &first, const QDate &last);
    static Chronex::Todo::Ptr todo(const QString &summary, const QDateTime &due);
    static Chronex::Journal::Ptr journal(const QString &summary, const QDateTime &start);

private:
    void openStore();

    QTemporaryDir mDir;
    std::unique_ptr<Aurex::FolderStore> mStore;
    std::unique_ptr<Aurex::EntityTreeModel> mModel;
    std::unique_ptr<Aurex::IncidenceChanger> mChanger;
};

// Spins until the store (and the changer, when given) have nothing left to
// report, at most maxMs; false on time-out.
bool waitForStore(const Aurex::FolderStore *store, const Aurex::IncidenceChanger *changer = nullptr, int maxMs = 2000);

} // namespace OrvaneTest
