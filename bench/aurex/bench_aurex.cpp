// Storage figures for a calendar file of 10,000 events:
//   load-10k-vs-raw-parse: opening the store folder over libical parsing the
//     same file text alone;
//   write-one-of-10k: one accepted modify through the incidence changer,
//     stored and reported, over serialising the calendar once;
//   write-one-of-10k-vs-file-copy: the same modify over writing the file's
//     bytes with QSaveFile, which is what a save that copies the unchanged
//     entries' text costs at least.

#include "benchsupport.h"

#include "atomicfile_p.h"
#include "collectioncalendar.h"
#include "entitytreemodel.h"
#include "folderlock_p.h"
#include "folderstore.h"
#include "incidencechanger.h"

#include "calendar.h"
#include "calformat.h"
#include "icalformat.h"

#include <libical/ical.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int kEvents = 10000;

// A calendar a busy user might have after some years: mostly single timed
// events, some all-day ones and some weekly series, with categories,
// locations and descriptions.
std::unique_ptr<Chronex::Calendar> makeCalendar()
{
    auto calendar = std::make_unique<Chronex::Calendar>();
    calendar->setNonKWordCustomProperty("X-WR-CALNAME", QStringLiteral("Big"));
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime first(QDate(2020, 1, 6), QTime(8, 0), berlin);
    for (int i = 0; i < kEvents; ++i) {
        auto e = Chronex::Event::Ptr(new Chronex::Event);
        e->setUid(QStringLiteral("bench-%1@orvane").arg(i));
        e->setSummary(QStringLiteral("Meeting %1").arg(i));
        e->setLocation(QStringLiteral("Room %1").arg(i % 17));
        e->setDescription(QStringLiteral("Agenda item %1, notes follow.\nSecond line.").arg(i));
        e->setCategories(QStringList{QStringLiteral("Work"), QStringLiteral("Project %1").arg(i % 5)});
        const QDateTime start = first.addDays(i / 8).addSecs((i % 8) * 3600);
        if (i % 10 == 0) {
            e->setDtStart(QDateTime(start.date(), QTime(0, 0)));
            e->setDtEnd(QDateTime(start.date(), QTime(0, 0)));
            e->setAllDay(true);
        } else {
            e->setDtStart(start);
            e->setDtEnd(start.addSecs(45 * 60));
        }
        if (i % 50 == 1) {
            e->recurrence()->setWeekly(1);
            e->recurrence()->setDuration(20);
        }
        calendar->addIncidence(e);
    }
    return calendar;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // With any argument the generated calendar is kept (its path is
    // printed), for profiling; by default it goes with the temporary folder.
    QTemporaryDir dir;
    if (argc > 1)
        dir.setAutoRemove(false);
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }

    const auto calendar = makeCalendar();
    Chronex::ICalFormat format;
    const QString text = format.toString(calendar.get());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("big.ics"));
    if (argc > 1)
        std::printf("calendar file: %s\n", qPrintable(path));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    std::printf("calendar: %d events, %.1f MiB of iCalendar text\n", kEvents, double(text.toUtf8().size()) / (1 << 20));

    // libical alone, on the file as it lies on disk, and the store's open of
    // the same file, in turns so that both share the machine's drift.
    int loadedItems = 0;
    const auto timed = [](const std::function<void()> &fn) { return [fn] { return OrvaneBench::bestOf(1, fn); }; };
    const std::vector<qint64> opened = OrvaneBench::bestInTurns(
        {timed([&] {
             QFile f(path);
             f.open(QIODevice::ReadOnly);
             const QByteArray bytes = f.readAll();
             icalcomponent *c = icalparser_parse_string(bytes.constData());
             icalcomponent_free(c);
         }),
         timed([&] {
             std::unique_ptr<Aurex::FolderStore> store(Aurex::FolderStore::open(dir.path()));
             loadedItems = store->itemCount(store->collections().value(0).id());
         })},
        5, 20);
    const qint64 rawParse = opened[0];
    const qint64 load = opened[1];
    // The figure frees the store too; how much of it the open alone is.
    qint64 openAlone = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<Aurex::FolderStore> store(Aurex::FolderStore::open(dir.path()));
        openAlone = std::min(openAlone, timer.nsecsElapsed());
    }
    const qint64 loadWithModel = OrvaneBench::bestOf(3, [&] {
        std::unique_ptr<Aurex::FolderStore> store(Aurex::FolderStore::open(dir.path()));
        Aurex::EntityTreeModel model(store.get());
        Aurex::CollectionCalendar calendar(&model, store->collections().value(0));
        loadedItems = calendar.incidenceCount();
    });
    if (loadedItems != kEvents) {
        std::fprintf(stderr, "loaded %d of %d events\n", loadedItems, kEvents);
        return 1;
    }

    const qint64 serialise = OrvaneBench::bestOf(5, [&] {
        const QString again = format.toString(calendar.get());
        Q_UNUSED(again)
    });

    std::unique_ptr<Aurex::FolderStore> store(Aurex::FolderStore::open(dir.path()));
    Aurex::EntityTreeModel model(store.get());
    Aurex::IncidenceChanger changer(&model);
    const Aurex::Collection big = store->collections().value(0);
    const Aurex::Item target = model.items(big.id()).value(kEvents / 2);
    int round = 0;
    bool failed = false;
    const auto modifyOne = [&] {
        Aurex::Item item = model.item(target.id());
        auto changed = item.payload()->clone();
        changed->setSummary(QStringLiteral("Renamed %1").arg(++round));
        item.setPayload(changed);
        if (changer.modifyIncidence(item) < 0)
            failed = true;
        // The reports to the model and the calendars are part of the cost.
        QCoreApplication::processEvents();
    };
    // The first save after opening starts from the file as read, not from a
    // text the store wrote; it is measured once, as it happens once.
    const qint64 firstWrite = OrvaneBench::bestOf(1, modifyOne);
    const qint64 writeOne = OrvaneBench::bestOf(7, modifyOne);
    if (failed) {
        std::fprintf(stderr, "a modify was refused: %s\n", qPrintable(changer.lastErrorString()));
        return 1;
    }
    // The files the saves replaced are closed on a thread of their own; the
    // reference is measured once that is done, so it does not share the
    // disk with them.
    Aurex::AtomicFile::waitForReleases();
    const QByteArray fileBytes = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const QString copyPath = QDir(dir.path()).filePath(QStringLiteral("copy.bin"));
    const qint64 fileCopy = OrvaneBench::bestOf(7, [&] {
        QSaveFile out(copyPath);
        out.open(QIODevice::WriteOnly);
        out.write(fileBytes);
        out.commit();
    });

    // What the store's safety adds to the reference, without writing any
    // entry: the folder's lock, the bytes synced before the rename and the
    // folder after it.
    const QString lockPath = QDir(dir.path()).filePath(QStringLiteral(".aurex-store.lock"));
    Aurex::FolderLock lock(lockPath);
    const qint64 safeCopy = OrvaneBench::bestOf(7, [&] {
        lock.lock(5000);
        QString why;
        Aurex::AtomicFile::write(copyPath, fileBytes, &why);
        lock.unlock();
    });
    std::printf("note: the first modify stored after the store opened %.1f ms, over one modify stored = %.3f\n",
                ms(firstWrite), double(firstWrite) / double(writeOne));
    std::printf("note: the same bytes under the store's lock, synced with their folder, %.1f ms; "
                "one modify stored over that = %.3f\n",
                ms(safeCopy), double(writeOne) / double(safeCopy));

    std::printf("libical parse %.1f ms; store open %.1f ms (with model and calendar %.1f ms); "
                "serialise %.1f ms; one modify stored %.1f ms; file bytes written %.1f ms\n",
                ms(rawParse), ms(load), ms(loadWithModel), ms(serialise), ms(writeOne), ms(fileCopy));
    std::printf("note: open with model and calendar over libical parse = %.3f\n",
                double(loadWithModel) / double(rawParse));
    std::printf("note: of the store open, the open alone %.1f ms, over libical parse = %.3f (the rest frees the "
                "store)\n",
                ms(openAlone), double(openAlone) / double(rawParse));
    OrvaneBench::reportRatio(QStringLiteral("load-10k-vs-raw-parse"), double(load) / double(rawParse), 0.6);
    OrvaneBench::reportRatio(QStringLiteral("write-one-of-10k"), double(writeOne) / double(serialise), 1.5);
    OrvaneBench::reportRatio(QStringLiteral("write-one-of-10k-vs-file-copy"), double(writeOne) / double(fileCopy), 3.0);
    return 0;
}
