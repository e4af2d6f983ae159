// A folder holding one calendar file: the store opens it and one change is
// saved. A file it cannot read completely is never written; a file it can
// read keeps every incidence through the save and the next opening.

#include "fuzzsupport.h"

#include "event.h"
#include "folderstore.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

namespace {

// An unopenable file gives the same empty array as an empty one, so a missing file compares equal
// to an empty input.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds one key per incidence from the uid, a space and the recurrence id in milliseconds since
// the epoch. An incidence with uid a and no recurrence id gives "a " with its trailing space.
// Being a set, it does not show how often a key occurs.
QSet<QString> identities(const Aurex::FolderStore &store, Aurex::Collection::Id id)
{
    QSet<QString> out;
    for (const Aurex::Item &item : store.items(id)) {
        const Chronex::Incidence::Ptr incidence = store.incidence(item.id());
        const QDateTime rid = incidence->recurrenceId();
        out.insert(incidence->uid() + QLatin1Char(' ')
                   + (rid.isValid() ? QString::number(rid.toMSecsSinceEpoch()) : QString()));
    }
    return out;
}

// The collection of the one file; -1 when the store shows none.
Aurex::Collection::Id onlyCollection(const Aurex::FolderStore &store)
{
    const Aurex::Collection::List collections = store.collections();
    return collections.size() == 1 ? collections.first().id() : -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::prepare();
    const QByteArray input = FuzzSupport::bytes(data, size);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("calendar.ics"));
    {
        // The inner block destroys the QFile at its end, which flushes and closes it before the
        // store opens the folder.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
            return 0;
    }

    QSet<QString> before;
    bool saved = false;
    {
        std::unique_ptr<Aurex::FolderStore> store(Aurex::FolderStore::open(dir.path()));
        if (!store)
            FuzzSupport::fail("a folder opens");
        const Aurex::Collection::Id id = onlyCollection(*store);
        if (id == -1)
            FuzzSupport::fail("the file gives one collection");
        const bool readable = store->collectionError(id).isEmpty();
        // Taken before the change. Modifying an item touches only its summary, which is no part of
        // the key, so this set still holds after the save.
        before = identities(*store, id);

        const Aurex::Item::List items = store->items(id);
        if (!items.isEmpty()) {
            Chronex::Incidence::Ptr changed = store->incidence(items.first().id());
            changed->setSummary(changed->summary() + QStringLiteral(" (changed)"));
            saved = store->modifyItem(items.first().id(), changed);
        } else {
            Chronex::Event::Ptr event(new Chronex::Event);
            event->setUid(QStringLiteral("fuzz-added"));
            event->setDtStart(QDateTime(QDate(2024, 5, 6), QTime(10, 0), Qt::UTC));
            event->setDtEnd(QDateTime(QDate(2024, 5, 6), QTime(11, 0), Qt::UTC));
            saved = store->createItem(event, id) != -1;
            // The trailing space matches the key that identities() builds for an incidence without
            // a recurrence id; without it the final comparison would fail.
            if (saved)
                before.insert(QStringLiteral("fuzz-added "));
        }
        // The rule runs one way: a file with a collection error must refuse the change, but a
        // readable file may refuse it too.
        if (!readable && saved)
            FuzzSupport::fail("a file read with loss is not written");
        // Compared byte for byte with the input, so even a rewrite with equal meaning counts as a
        // change.
        if (!saved && readAll(path) != input)
            FuzzSupport::fail("a refused change leaves the file as it was");
    }
    if (!saved)
        return 0;

    // The first store is gone by now, so the second one has to take its incidences from the folder
    // on disk.
    std::unique_ptr<Aurex::FolderStore> reopened(Aurex::FolderStore::open(dir.path()));
    if (!reopened)
        FuzzSupport::fail("the folder opens again");
    const Aurex::Collection::Id id = onlyCollection(*reopened);
    if (id == -1 || !reopened->collectionError(id).isEmpty())
        FuzzSupport::fail("a saved file reads again", reopened ? reopened->collectionError(id) : QString());
    const QSet<QString> after = identities(*reopened, id);
    if (after != before) {
        // subtract() alters the set it is called on, hence the temporary copies.
        QStringList lost = QSet<QString>(before).subtract(after).values();
        QStringList gained = QSet<QString>(after).subtract(before).values();
        FuzzSupport::fail(
            "every incidence survives a save",
            QStringLiteral("lost: %1\ngained: %2\n").arg(lost.join(QLatin1Char('|')), gained.join(QLatin1Char('|')))
                + QString::fromUtf8(readAll(path)));
    }
    return 0;
}
