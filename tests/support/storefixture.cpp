/*
 * Opens a folder store in a temporary directory, puts an entity tree model and an incidence
 * changer on top, and offers helpers to fill and inspect them. Changes made through the helpers go
 * to the store, then settle() spins the event loop until the store and the changer have nothing
 * left to report, and results are read back from the model. The changer is built on the model and
 * the model on the store, so they are created in that order and torn down in reverse.
 */
#include "storefixture.h"

#include "testmain.h"

#include "calformat.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

namespace OrvaneTest {

bool waitForStore(const Aurex::FolderStore *store, const Aurex::IncidenceChanger *changer, int maxMs)
{
    QDeadlineTimer deadline(maxMs);
    // A null store or changer counts as idle.
    auto busy = [&] {
        return (store && store->hasPendingNotifications()) || (changer && changer->hasPendingResults());
    };
    // One more round after the last report, for queued calls it caused.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // processEvents() leaves deleteLater() objects alone when no event loop is running, so
        // they are deleted here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (busy() && !deadline.hasExpired());
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Asked afresh after the last round, so work that finishes just past the deadline still counts
    // as done.
    return !busy();
}

StoreFixture::StoreFixture()
    : mDir(QDir::tempPath() + QStringLiteral("/orvane-store-XXXXXX"))
{
    openStore();
}

StoreFixture::~StoreFixture()
{
    // Users go before what they use. The folder itself is removed afterwards, with mDir.
    mChanger.reset();
    mModel.reset();
    mStore.reset();
}

void StoreFixture::openStore()
{
    QString error;
    mStore.reset(Aurex::FolderStore::open(mDir.path(), nullptr, &error));
    if (!mStore) {
        qWarning() << "The test store could not be opened:" << error;
        // The model and the changer stay null, and isValid() reports it. Tests should check that
        // first, since addCollection() uses the store unchecked.
        return;
    }
    mModel = std::make_unique<Aurex::EntityTreeModel>(mStore.get());
    mChanger = std::make_unique<Aurex::IncidenceChanger>(mModel.get());
    settle();
}

bool StoreFixture::isValid() const
{
    return mDir.isValid() && mStore && mModel && mChanger;
}

QString StoreFixture::path() const
{
    return mDir.path();
}

Aurex::FolderStore *StoreFixture::store() const
{
    return mStore.get();
}

Aurex::EntityTreeModel *StoreFixture::model() const
{
    return mModel.get();
}

Aurex::IncidenceChanger *StoreFixture::changer() const
{
    return mChanger.get();
}

Aurex::Collection StoreFixture::addCollection(const QString &name, Aurex::Collection::Rights rights,
                                              const QColor &color)
{
    QString error;
    const Aurex::Collection c = mStore->createCollection(name, color, rights, &error);
    if (!c.isValid())
        qWarning() << "The test collection" << name << "could not be made:" << error;
    settle();
    // Returns the model's version, not the one the store handed out.
    return collection(c);
}

Aurex::Item StoreFixture::addIncidence(const Aurex::Collection &collection, const Chronex::Incidence::Ptr &incidence)
{
    const Aurex::Collection known = this->collection(collection);
    const Aurex::Collection::Rights rights = known.rights();
    // The missing right to create decides, but all three item rights are lent for the time of the
    // call.
    const bool restricted = !(rights & Aurex::Collection::CanCreateItem);
    if (restricted)
        setRights(known,
                  rights | Aurex::Collection::CanChangeItem | Aurex::Collection::CanCreateItem
                      | Aurex::Collection::CanDeleteItem);
    QString error;
    const Aurex::Item::Id id = mStore->createItem(incidence, collection.id(), &error);
    if (id < 0)
        qWarning() << "The test incidence" << (incidence ? incidence->summary() : QString())
                   << "could not be stored:" << error;
    // The model must have the item before the old rights return. They are restored after a failed
    // store too.
    settle();
    if (restricted)
        setRights(known, rights);
    return mModel->item(id);
}

Aurex::Collection StoreFixture::collection(const Aurex::Collection &collection) const
{
    return mModel ? mModel->collection(collection.id()) : Aurex::Collection();
}

Aurex::CollectionCalendar::Ptr StoreFixture::calendar(const Aurex::Collection &collection) const
{
    return Aurex::CollectionCalendar::Ptr(new Aurex::CollectionCalendar(mModel.get(), this->collection(collection)));
}

QString StoreFixture::filePath(const Aurex::Collection &collection) const
{
    return mStore ? mStore->collectionFilePath(collection.id()) : QString();
}

QByteArray StoreFixture::fileContents(const Aurex::Collection &collection) const
{
    QFile f(filePath(collection));
    // A file that cannot be opened gives the same empty result as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void StoreFixture::setRights(const Aurex::Collection &collection, Aurex::Collection::Rights rights)
{
    // Starts from the model's current collection, so a caller's outdated copy cannot bring back an
    // old name or colour.
    Aurex::Collection changed = this->collection(collection);
    changed.setRights(rights);
    QString error;
    if (!mStore->modifyCollection(changed, &error))
        qWarning() << "The rights of" << changed.name() << "could not be set:" << error;
    settle();
}

void StoreFixture::reopen()
{
    // The old store is closed before the same folder is opened again, so the new one reads what
    // was really saved.
    mChanger.reset();
    mModel.reset();
    mStore.reset();
    openStore();
}

bool StoreFixture::settle(int maxMs) const
{
    return waitForStore(mStore.get(), mChanger.get(), maxMs);
}

// This and the builders below store nothing. Each call makes a new unique id, so equal summaries
// are still different incidences.
Chronex::Event::Ptr StoreFixture::event(const QString &summary, const QDateTime &start, const QDateTime &end)
{
    auto e = Chronex::Event::Ptr(new Chronex::Event);
    e->setUid(Chronex::CalFormat::createUniqueId());
    e->setSummary(summary);
    e->setDtStart(start);
    e->setDtEnd(end);
    return e;
}

Chronex::Event::Ptr StoreFixture::allDayEvent(const QString &summary, const QDate &first, const QDate &last)
{
    // No day is added to the last date: the same first and last give an equal start and end.
    auto e = event(summary, QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(0, 0)));
    e->setAllDay(true);
    return e;
}

Chronex::Todo::Ptr StoreFixture::todo(const QString &summary, const QDateTime &due)
{
    auto t = Chronex::Todo::Ptr(new Chronex::Todo);
    t->setUid(Chronex::CalFormat::createUniqueId());
    t->setSummary(summary);
    t->setDtDue(due);
    return t;
}

Chronex::Journal::Ptr StoreFixture::journal(const QString &summary, const QDateTime &start)
{
    auto j = Chronex::Journal::Ptr(new Chronex::Journal);
    j->setUid(Chronex::CalFormat::createUniqueId());
    j->setSummary(summary);
    j->setDtStart(start);
    return j;
}

} // namespace OrvaneTest
