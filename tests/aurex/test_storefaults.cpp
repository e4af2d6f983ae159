// The folder store under faults: a full disk, another writer, a second store
// on the same folder, a damaged settings file and a killed save.

#include "atomicfile_p.h"
#include "calendarfile_p.h"
#include "collectioncolorattribute.h"
#include "folderlock_p.h"
#include "icalformat.h"
#include "storefixture.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace Aurex;
using OrvaneTest::StoreFixture;

namespace {

// The zone is named in each time, so the stored events do not depend on the zone of the machine
// that runs the tests.
QDateTime berlin(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone("Europe/Berlin"));
}

QByteArray readFile(const QString &path)
{
    // A file that cannot be opened gives the same empty array as an empty one. A test that
    // compares contents before and after must therefore first check that the earlier ones are not
    // empty.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// In place, as an editor that rewrites the file does: the inode stays.
bool overwriteInPlace(const QString &path, const QByteArray &bytes)
{
    // Truncate and write keep the inode, unlike a write that renames a new file into place. The
    // file closes on return, which flushes its buffer, so a modification time set afterwards is
    // not overtaken by a late write.
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Taken before a file is overwritten and given back with setModificationTime(), this makes a
// change that the modification time does not show.
struct timespec modificationTime(const QString &path)
{
    struct stat st;
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mtim;
}

// Puts the modification time back, to the nanosecond, as copying tools do.
bool setModificationTime(const QString &path, const struct timespec &mtime)
{
    // The first entry is the access time, which UTIME_OMIT leaves alone; the second is the
    // modification time. The inode's change time cannot be set this way and still moves on.
    const struct timespec times[2] = {{0, UTIME_OMIT}, mtime};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Names ending in a dot and six characters, the form of the temporary files next to a file being
// written. "home.ics" does not match, as its last seven characters, "ome.ics", do not begin with a
// dot. Hidden is needed because the settings file's own name begins with one.
QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.??????")}, QDir::Files | QDir::Hidden);
}

// Restores the real system calls and file states whatever a test did.
struct SeamGuard {
    // QVERIFY and QCOMPARE leave the test function when they fail, so resetting at the end of a
    // test would be skipped; a destructor is not. Tests declare the guard first, so it goes last,
    // after the stores that still use the replaced calls.
    ~SeamGuard()
    {
        AtomicFile::setSystemCalls({});
        DiskState::setAdjustment({});
        FolderLock::setWaitCap(-1);
    }
};

// The changer takes a whole item, so the new contents travel in a copy that names the same stored
// entry. The caller's item stays as it was and can still serve as the earlier state.
Item withPayload(const Item &item, const Chronex::Incidence::Ptr &incidence)
{
    Item copy = item;
    copy.setPayload(incidence);
    return copy;
}

// A second store on the same folder knows the calendar under an id of its
// own: collection ids are unique in the process.
Collection::Id sameCalendarIn(const FolderStore *store, const QString &name)
{
    // The name is what both stores share. The first match wins, so the tests use each name once;
    // -1 means no such calendar, and real ids are above zero.
    for (const Collection &c : store->collections()) {
        if (c.name() == name)
            return c.id();
    }
    return -1;
}

// Item ids differ from store to store just as collection ids do, but the uid is written in the
// calendar file. It is therefore the way to find the same entry through another store.
Item::Id itemWithUid(const FolderStore *store, Collection::Id collection, const QString &uid)
{
    for (const Item &item : store->items(collection)) {
        if (item.payload()->uid() == uid)
            return item.id();
    }
    return -1;
}

// A small tmpfs at a temporary folder, unmounted when it goes.
struct SmallFilesystem {
    // Members are destroyed after the destructor's body has run, so the filesystem is unmounted
    // before QTemporaryDir removes the folder. In the other order the removal would meet a busy
    // mount point.
    QTemporaryDir dir;
    bool mounted = false;
    QString why;
    // Mounting needs privileges that an ordinary test run lacks. A failure is therefore kept as a
    // reason in "why", and the test skips with it instead of failing.
    explicit SmallFilesystem(const char *options)
    {
        mounted =
            dir.isValid() && ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, options) == 0;
        if (!mounted)
            why = QStringLiteral("cannot mount a small tmpfs here (%1); the seam test covers the same path")
                      .arg(QString::fromLocal8Bit(strerror(errno)));
    }
    // MNT_DETACH takes the mount out of the tree even if a file on it is still open, so a test
    // that stopped halfway does not leave it behind.
    ~SmallFilesystem()
    {
        if (mounted)
            ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
};

Chronex::Event::Ptr dentist()
{
    return StoreFixture::event(QStringLiteral("Dentist"), berlin(2024, 3, 5, 8, 0), berlin(2024, 3, 5, 9, 0));
}

} // namespace

// Each test makes its own folder, so the tests do not depend on their order. What they do share is
// process-wide: the replaced system calls, the file state adjustment and the lock's wait cap. A
// test that sets one of these must hold a SeamGuard, or the tests after it would run with the
// fault still in place.
class TestStoreFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Four faults times two files gives eight rows. Both files must be tried because a refused
    // change has to be undone in different parts of the store's memory: an entry in one case, a
    // tag colour in the other.
    void failedWriteChangesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("settings");
        QTest::addColumn<QString>("message");
        for (bool settings : {false, true}) {
            const char *what = settings ? "settings" : "calendar";
            QTest::addRow("%s: no space at once", what)
                << QStringLiteral("write") << settings << QStringLiteral("the disk is full");
            QTest::addRow("%s: no space halfway", what)
                << QStringLiteral("half") << settings << QStringLiteral("the disk is full");
            // What a buffered or delayed write meets: the data is taken,
            // the disk refuses it when it is synced.
            QTest::addRow("%s: no space at the sync", what)
                << QStringLiteral("sync") << settings << QStringLiteral("the disk is full");
            // Here the expected text is the system's own for EIO, whereas a full disk has a
            // wording of the store's. The row shows that an error without special wording still
            // reaches the user with its cause.
            QTest::addRow("%s: input/output error", what)
                << QStringLiteral("eio") << settings << QStringLiteral("Input/output error");
        }
    }

    // The state on disk is recorded, one system call is made to fail, and a change is tried.
    // Memory, both files and the folder must then be as before, and the same change must succeed
    // once the fault is gone.
    void failedWriteChangesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(bool, settings);
        QFETCH(QString, message);
        SeamGuard guard;
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        const Item item = f.addIncidence(home, dentist());
        QVERIFY(f.store()->setTagColor(QStringLiteral("Work"), QColor(Qt::red)));
        QVERIFY(f.settle());
        const QString settingsPath = QDir(f.path()).filePath(QStringLiteral(".aurex-store.json"));
        const QByteArray calendarBefore = f.fileContents(home);
        const QByteArray settingsBefore = readFile(settingsPath);
        // readFile() gives an empty array on failure. Without these two checks the comparisons
        // after the fault could pass by comparing nothing with nothing.
        QVERIFY(!calendarBefore.isEmpty());
        QVERIFY(!settingsBefore.isEmpty());

        AtomicFile::SystemCalls calls;
        calls.write = [fault](int fd, const char *data, qint64 size) -> qint64 {
            // A short write is not an error: the writer has to go on with the rest. Of 1000 bytes
            // this takes 500, then 250, 125, 62 and so on, until one byte is left; that one falls
            // through to ENOSPC. The file is by then nearly complete, and still must not replace
            // the old one.
            if (fault == QLatin1String("half") && size > 1)
                return ::write(fd, data, size_t(size / 2));
            if (fault == QLatin1String("write") || fault == QLatin1String("half")) {
                errno = ENOSPC;
                return -1;
            }
            if (fault == QLatin1String("eio")) {
                errno = EIO;
                return -1;
            }
            // For the sync fault each write succeeds, so nothing but the result of the sync can
            // tell the store that the data did not reach the disk.
            return ::write(fd, data, size_t(size));
        };
        // The sync of the new file comes before the rename, so refusing it must leave the old file
        // under its name. A store that ignored this result would report a change as stored that
        // the disk had turned down.
        calls.sync = [fault](int fd) {
            if (fault == QLatin1String("sync")) {
                errno = ENOSPC;
                return -1;
            }
            return ::fsync(fd);
        };
        AtomicFile::setSystemCalls(calls);

        QString error;
        if (settings) {
            // The colour is read back from memory: it must be red again, or the views would show a
            // green that the file does not hold.
            QVERIFY(!f.store()->setTagColor(QStringLiteral("Work"), QColor(Qt::green), &error));
            QCOMPARE(f.store()->tagColor(QStringLiteral("Work")), QColor(Qt::red));
        } else {
            // The payload is a shared pointer, so the change is made on a clone. Setting the
            // summary on the original would alter the very object the later comparison is meant to
            // check.
            auto changed = item.payload()->clone();
            changed->setSummary(QStringLiteral("Changed"));
            QVERIFY(!f.store()->modifyItem(item.id(), changed, &error));
            QCOMPARE(f.store()->incidence(item.id())->summary(), QStringLiteral("Dentist"));
            // No error string is passed here, so the message checked below is still the one from
            // modifyItem(). A refused creation gives -1 and must also take its entry out of memory
            // again, which the count of 1 shows.
            QCOMPARE(
                f.store()->createItem(StoreFixture::todo(QStringLiteral("New"), berlin(2024, 3, 6, 9, 0)), home.id()),
                Item::Id(-1));
            QCOMPARE(f.store()->itemCount(home.id()), 1);
        }
        QVERIFY2(error.contains(message), qPrintable(error));
        // Such a text would mean that the error code was lost on its way, for instance overwritten
        // by the clean-up before the message was made.
        QVERIFY(!error.contains(QStringLiteral("Unknown error")));
        // Both files are compared in each row, so a failed calendar save that touched the
        // settings, or the reverse, is found too.
        QCOMPARE(f.fileContents(home), calendarBefore);
        QCOMPARE(readFile(settingsPath), settingsBefore);
        // The half-written temporary file has to be removed on the failure path, or each failed
        // save would use up more of a disk that is already full.
        QCOMPARE(leftovers(f.path()), QStringList());

        // The store goes on: once the disk has room the same change is stored.
        AtomicFile::setSystemCalls({});
        if (settings) {
            QVERIFY(f.store()->setTagColor(QStringLiteral("Work"), QColor(Qt::green), &error));
        } else {
            auto changed = item.payload()->clone();
            changed->setSummary(QStringLiteral("Changed"));
            QVERIFY2(f.store()->modifyItem(item.id(), changed, &error), qPrintable(error));
        }
        // Reopening drops what is in memory, so the count comes from the file. The calendar is
        // still found under its earlier id, which the tests that reopen rely on throughout.
        f.reopen();
        QCOMPARE(f.store()->itemCount(home.id()), 1);
    }

    // The first save after opening starts from the file as it was read, and
    // through the store a change replaces the entry's text before the save:
    // the file keeps the other entries as they were and is what a whole
    // write of it gives.
    void firstSaveAfterOpeningWritesWhatIsStored()
    {
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        for (int i = 0; i < 4; ++i)
            f.addIncidence(home,
                           StoreFixture::event(QStringLiteral("Event %1").arg(i), berlin(2024, 3, 4 + i, 9, 0),
                                               berlin(2024, 3, 4 + i, 10, 0)));
        // The baseline is read from disk, so pending work has to be finished first.
        QVERIFY(f.settle());
        const QByteArray before = f.fileContents(home);
        // Without reopening, the store would start from the text of its own last save. The test is
        // about the text as read from the file.
        f.reopen();
        Item::List items = f.store()->items(home.id());
        QCOMPARE(items.size(), 4);
        // The order in which items() gives the entries is not relied on. After sorting by summary,
        // index i holds "Event i", which the lines below need.
        std::sort(items.begin(), items.end(),
                  [](const Item &a, const Item &b) { return a.payload()->summary() < b.payload()->summary(); });

        auto changed = items[1].payload()->clone();
        changed->setSummary(QStringLiteral("Stored"));
        QString error;
        // Two saves follow each other: the first starts from the text as read, the second from
        // what the first one left. Changing one entry and removing its neighbour moves the
        // position of the text that follows, so a wrong offset would cut into "Event 3".
        QVERIFY2(f.store()->modifyItem(items[1].id(), changed, &error), qPrintable(error));
        QVERIFY2(f.store()->deleteItem(items[2].id(), &error), qPrintable(error));
        const QByteArray written = f.fileContents(home);
        QVERIFY(written != before);
        // The line end is part of the search, so the whole line must match, with the CR LF that
        // iCalendar uses.
        QVERIFY(written.contains("SUMMARY:Stored\r\n"));
        QVERIFY(!written.contains("SUMMARY:Event 1\r\n"));
        QVERIFY(!written.contains("SUMMARY:Event 2\r\n"));
        // The entries that did not change are as they were.
        for (const QByteArray &summary : {QByteArray("SUMMARY:Event 0\r\n"), QByteArray("SUMMARY:Event 3\r\n")}) {
            // The entry's text is cut out of the old file, from the BEGIN:VEVENT before its
            // summary up to the END:VEVENT after it, and looked up in the new file as one run of
            // bytes. A reordered property or a new time stamp in an unchanged entry would make it
            // fail.
            const qsizetype at = before.indexOf(summary);
            const qsizetype begin = before.lastIndexOf("BEGIN:VEVENT", at);
            const qsizetype end = before.indexOf("END:VEVENT\r\n", at);
            QVERIFY(at > 0 && begin > 0 && end > at);
            QVERIFY(written.contains(before.mid(begin, end - begin)));
        }
        Chronex::Calendar again(QTimeZone("Europe/Berlin"));
        Chronex::ICalFormat format;
        QVERIFY(format.fromString(&again, QString::fromUtf8(written)));
        // Four entries less the deleted one. Parsing the result and writing it whole must then
        // give the same bytes, so that the shorter way of saving cannot drift away from the full
        // one.
        QCOMPARE(again.incidenceCount(), 3);
        QCOMPARE(format.toUtf8(&again), written);
    }

    // A save after refused ones writes what the store holds: the refused
    // changes, undone in memory, leave nothing of theirs in the text the
    // next save starts from.
    void saveAfterRefusedOnesWritesWhatIsStored()
    {
        SeamGuard guard;
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        QList<Item> items;
        for (int i = 0; i < 4; ++i)
            items.append(
                f.addIncidence(home,
                               StoreFixture::event(QStringLiteral("Event %1").arg(i), berlin(2024, 3, 4 + i, 9, 0),
                                                   berlin(2024, 3, 4 + i, 10, 0))));
        QVERIFY(f.settle());

        AtomicFile::SystemCalls calls;
        // Each write is refused, whatever the file, so none of the three changes below can get
        // through in part.
        calls.write = [](int, const char *, qint64) -> qint64 {
            errno = ENOSPC;
            return -1;
        };
        AtomicFile::setSystemCalls(calls);
        auto changed = items[1].payload()->clone();
        changed->setSummary(QStringLiteral("Refused"));
        // A modification, a deletion and a creation are each undone differently: an old payload
        // comes back, an entry comes back, an entry goes. All three are refused before the next
        // successful save, so that leftovers of any of them would end up in it.
        QVERIFY(!f.store()->modifyItem(items[1].id(), changed));
        QVERIFY(!f.store()->deleteItem(items[2].id()));
        QCOMPARE(f.store()->createItem(StoreFixture::todo(QStringLiteral("Refused too"), berlin(2024, 3, 9, 9, 0)),
                                       home.id()),
                 Item::Id(-1));
        AtomicFile::setSystemCalls({});

        // A different entry is changed than the ones refused. Saving one of those again would
        // replace its text and could hide something left behind by the refusal.
        changed = items[3].payload()->clone();
        changed->setSummary(QStringLiteral("Stored"));
        QString error;
        QVERIFY2(f.store()->modifyItem(items[3].id(), changed, &error), qPrintable(error));
        const QByteArray written = f.fileContents(home);
        // This search also finds "Refused too", so it covers the modified entry as well as the new
        // one.
        QVERIFY(!written.contains("Refused"));
        QVERIFY(written.contains("SUMMARY:Event 1\r\n"));
        QVERIFY(written.contains("SUMMARY:Event 2\r\n"));
        QVERIFY(written.contains("SUMMARY:Stored\r\n"));
        // Read again and written whole, the file gives itself back.
        Chronex::Calendar again(QTimeZone("Europe/Berlin"));
        Chronex::ICalFormat format;
        QVERIFY(format.fromString(&again, QString::fromUtf8(written)));
        // Still four: the refused deletion took nothing away and the refused creation added
        // nothing.
        QCOMPARE(again.incidenceCount(), 4);
        QCOMPARE(format.toUtf8(&again), written);
    }

    // A restriction that could not be stored would be lifted at the next
    // opening: such a calendar is not made.
    void restrictedCalendarIsNotMadeWithoutItsSettings()
    {
        SeamGuard guard;
        StoreFixture f;
        AtomicFile::SystemCalls calls;
        calls.write = [](int fd, const char *data, qint64 size) -> qint64 {
            // The settings are a JSON object and start with a brace, while a calendar starts with
            // BEGIN. Looking at the first byte makes settings writes fail while calendar writes go
            // through.
            if (size > 0 && data[0] == '{') {
                errno = ENOSPC;
                return -1;
            }
            return ::write(fd, data, size_t(size));
        };
        AtomicFile::setSystemCalls(calls);
        QString error;
        // ReadOnly is recorded in the settings and not in the calendar file. With the calendar
        // file written and the settings refused, going on would leave a calendar that opens as
        // writable next time.
        QVERIFY(
            !f.store()->createCollection(QStringLiteral("Archive"), QColor(), Collection::ReadOnly, &error).isValid());
        QVERIFY2(error.contains(QStringLiteral("the disk is full")), qPrintable(error));
        // The refusal must be complete: no calendar in memory, and no .ics file that the next
        // opening would pick up.
        QCOMPARE(f.store()->collections().size(), 0);
        QCOMPARE(QDir(f.path()).entryList({QStringLiteral("*.ics")}, QDir::Files), QStringList());
        // Only a colour is lost for the session, not a right: the calendar is made.
        QVERIFY(f.store()->createCollection(QStringLiteral("Colourful"), QColor(Qt::red)).isValid());
        AtomicFile::setSystemCalls({});
        f.reopen();
        // The one calendar is "Colourful"; had a file for "Archive" been left behind, there would
        // be two.
        QCOMPARE(f.store()->collections().size(), 1);
    }

    // The fault as it happens: a small calendar on a filesystem full to the
    // last byte.
    void fullFilesystemKeepsTheCalendar()
    {
        // Small enough to fill quickly, yet with room for the calendar and a second copy of it
        // during each save.
        SmallFilesystem fs("size=256k");
        if (!fs.mounted)
            QSKIP(qPrintable(fs.why));
        QTemporaryDir &mountPoint = fs.dir;

        // The store gets a folder of its own below the mount point. The filler file lies outside
        // it but takes space from the same filesystem.
        const QString folder = mountPoint.path() + QStringLiteral("/store");
        std::unique_ptr<FolderStore> store(FolderStore::open(folder));
        QVERIFY(store);
        const Collection home = store->createCollection(QStringLiteral("Home"), QColor(Qt::blue));
        QVERIFY(home.isValid());
        Item::Id first = -1;
        for (int i = 0; i < 70; ++i) {
            auto e = StoreFixture::event(QStringLiteral("Event %1").arg(i), berlin(2024, 3, 1, 8, 0).addDays(i),
                                         berlin(2024, 3, 1, 9, 0).addDays(i));
            // Each creation is a save that replaces the calendar file, so by the end many replaced
            // files have been handed over to be closed. That is why the releases are waited for
            // before the disk is filled.
            const Item::Id id = store->createItem(e, home.id());
            QVERIFY(id > 0);
            if (first < 0)
                first = id;
        }
        const QString calendarPath = store->collectionFilePath(home.id());
        const QString settingsPath = folder + QStringLiteral("/.aurex-store.json");
        const QByteArray calendarBefore = readFile(calendarPath);
        const QByteArray settingsBefore = readFile(settingsPath);

        // Full to the last byte: with the folder's lock file there, and
        // with it removed (as an earlier store may) while the store holds
        // it open.
        // The files the saves replaced give their blocks back on a thread of
        // their own: the disk is filled after that, or it is not full.
        AtomicFile::waitForReleases();
        QFile filler(mountPoint.path() + QStringLiteral("/filler"));
        // Unbuffered, so that write() reports what the filesystem accepted. With a buffer the
        // calls would seem to succeed after the disk was full, and the loops below would not stop
        // where they should.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray chunk(4096, 'x');
        // Blocks of 4096 bytes fill the disk fast, until one is refused or cut short; single bytes
        // then take what is left. Stopping after the first loop could leave part of a block free.
        const auto fill = [&] {
            while (filler.write(chunk) == chunk.size()) { }
            while (filler.write("x", 1) == 1) { }
        };
        fill();
        const QString lockPath = folder + QStringLiteral("/.aurex-store.lock");
        QVERIFY(QFile::exists(lockPath));
        for (bool lockFileGone : {false, true}) {
            if (lockFileGone) {
                // Removing the lock file may give back some room, so the disk is filled again.
                // Otherwise the second pass might succeed for the wrong reason.
                QVERIFY(QFile::remove(lockPath));
                fill();
            }
            // The object returned here can be changed without touching the stored entry. The
            // comparison with "Event 0" after the refused save depends on that.
            auto changed = store->incidence(first);
            changed->setSummary(QStringLiteral("Changed on a full disk"));
            QString error;
            QVERIFY(!store->modifyItem(first, changed, &error));
            QVERIFY2(error.contains(QStringLiteral("the disk is full")), qPrintable(error));
            QCOMPARE(store->incidence(first)->summary(), QStringLiteral("Event 0"));
            QVERIFY(!store->setTagColor(QStringLiteral("Work"), QColor(Qt::red), &error));
            QVERIFY2(error.contains(QStringLiteral("the disk is full")), qPrintable(error));
            QCOMPARE(readFile(calendarPath), calendarBefore);
            QCOMPARE(readFile(settingsPath), settingsBefore);
        }

        // The old store is closed in a statement of its own. In reset(open(folder)) the argument
        // is evaluated first, so the new store would be opened while the old one still held the
        // folder and would not get the same ids.
        store.reset();
        store.reset(FolderStore::open(folder));
        QCOMPARE(store->itemCount(home.id()), 70);
        QCOMPARE(store->incidence(first)->summary(), QStringLiteral("Event 0"));
    }

    // No inode left for the new file: the write fails when it opens.
    void noInodeLeftKeepsTheCalendar()
    {
        // There are plenty of bytes but just 16 inodes, and each file and folder takes one. The
        // shortage therefore shows when a file is created, before any data is written.
        SmallFilesystem fs("size=1m,nr_inodes=16");
        if (!fs.mounted)
            QSKIP(qPrintable(fs.why));
        const QString folder = fs.dir.path() + QStringLiteral("/store");
        std::unique_ptr<FolderStore> store(FolderStore::open(folder));
        QVERIFY(store);
        const Collection home = store->createCollection(QStringLiteral("Home"));
        const Item::Id id = store->createItem(dentist(), home.id());
        QVERIFY(id > 0);
        const QByteArray before = readFile(store->collectionFilePath(home.id()));
        // A replaced file keeps its inode until it is closed. If one came back after the loop
        // below had run out, the save would find it free and succeed.
        AtomicFile::waitForReleases();
        QStringList fillers;
        // The loop has no bound of its own; it ends when a file can no longer be created. Each
        // filler is closed at once, but the empty file goes on using its inode.
        for (int i = 0;; ++i) {
            QFile filler(fs.dir.path() + QStringLiteral("/f%1").arg(i));
            if (!filler.open(QIODevice::WriteOnly))
                break;
            fillers << filler.fileName();
        }
        QVERIFY(!fillers.isEmpty());
        // The folder's lock file stays from the first save: no inode is
        // left for the new calendar file.
        QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral(".aurex-store.lock"))));
        auto changed = store->incidence(id);
        changed->setSummary(QStringLiteral("Changed"));
        QString error;
        QVERIFY(!store->modifyItem(id, changed, &error));
        // The system reports a lack of inodes with the same code as a lack of space, so the
        // message is that of a full disk.
        QVERIFY2(error.contains(QStringLiteral("the disk is full")), qPrintable(error));
        QCOMPARE(readFile(store->collectionFilePath(home.id())), before);
        QCOMPARE(store->incidence(id)->summary(), QStringLiteral("Dentist"));
    }

    // Two stores on one folder, as two instances of a host have: while one
    // writes, the other's save is refused rather than interleaved, and
    // once the first is done the other writes on top of what it wrote.
    void storesOnOneFolderTakeTurns()
    {
        SeamGuard guard;
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        const Item item = f.addIncidence(home, dentist());
        std::unique_ptr<FolderStore> other(FolderStore::open(f.path()));
        QVERIFY(other);
        QCOMPARE(other->collections().size(), 1);
        // Ids are the process's own: the other store's differ.
        const Item::Id otherId = other->items(other->collections().value(0).id()).value(0).id();
        QVERIFY(other->incidence(otherId));
        // The second save is called from inside the first one, on the same thread. The lock cannot
        // be released while it waits, so any waiting would be time lost before the same refusal.
        FolderLock::setWaitCap(0);

        bool inside = false;
        // It starts as true so that the later check for false passes only if the hook ran and the
        // other store really was refused.
        bool otherStored = true;
        QString otherError;
        AtomicFile::SystemCalls calls;
        // The flag is set before the nested save starts, so the hook runs that save once: neither
        // the folder's sync later in the first save nor a sync by the nested one would start
        // another.
        calls.sync = [&](int fd) {
            // Inside the first store's save, with the folder locked.
            if (!std::exchange(inside, true)) {
                auto changed = other->incidence(otherId);
                changed->setSummary(QStringLiteral("From the other store"));
                otherStored = other->modifyItem(otherId, changed, &otherError);
            }
            return ::fsync(fd);
        };
        AtomicFile::setSystemCalls(calls);
        auto mine = f.store()->incidence(item.id());
        mine->setSummary(QStringLiteral("From the first store"));
        QString error;
        QVERIFY2(f.store()->modifyItem(item.id(), mine, &error), qPrintable(error));
        QVERIFY(inside);
        QVERIFY(!otherStored);
        QVERIFY2(otherError.contains(QStringLiteral("another program is writing to the store folder")),
                 qPrintable(otherError));
        // The refused store goes back to what it had. It does not show the first store's text yet,
        // because it was turned away at the lock and has not read the file again.
        QCOMPARE(other->incidence(otherId)->summary(), QStringLiteral("Dentist"));
        QVERIFY(f.fileContents(home).contains("SUMMARY:From the first store"));
        QVERIFY(!f.fileContents(home).contains("From the other store"));
        // The hook refers to local variables and would stay installed for the saves below, so it
        // goes as soon as the overlapping save has been tested.
        AtomicFile::setSystemCalls({});

        // The other store has not read the first one's change yet: its next
        // save is refused and it reads the file; then it may write.
        auto changed = other->incidence(otherId);
        changed->setSummary(QStringLiteral("From the other store"));
        // The lock is free now, but the file is no longer the one this store read. Writing would
        // lose the first store's change, so it is refused, and the file is read again before the
        // call returns, as the next line shows.
        QVERIFY(!other->modifyItem(otherId, changed, &error));
        QCOMPARE(other->incidence(otherId)->summary(), QStringLiteral("From the first store"));
        // The retry starts from a new copy. The earlier one was made from the state before the
        // reload and would bring back old values in the fields it does not mean to change.
        changed = other->incidence(otherId);
        changed->setSummary(QStringLiteral("From the other store"));
        QVERIFY2(other->modifyItem(otherId, changed, &error), qPrintable(error));
        QVERIFY(f.fileContents(home).contains("SUMMARY:From the other store"));
    }

    // The file a write replaces is closed by a thread of its own; none is
    // left open, and each one handed over is closed by the time the wait
    // returns.
    void replacedFilesAreClosed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = QDir(dir.path()).filePath(QStringLiteral("home.ics"));
        // The entries of this folder are links, some to things that are not files, such as pipes;
        // the System flag makes QDir list those too. Listing opens a descriptor itself, but it
        // does so in both counts and cancels out.
        const auto openFiles = [] {
            return QDir(QStringLiteral("/proc/self/fd"))
                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                .size();
        };
        QString error;
        // The first write has no file to replace. It comes before the count, so that whatever is
        // opened once and kept is already part of the baseline.
        QVERIFY2(AtomicFile::write(path, "first", &error), qPrintable(error));
        AtomicFile::waitForReleases();
        const qsizetype before = openFiles();
        for (int i = 0; i < 20; ++i)
            QVERIFY2(AtomicFile::write(path, QByteArray::number(i), &error), qPrintable(error));
        // Without the wait the count could still include files that the closing thread has not
        // reached, and the test would fail at random.
        AtomicFile::waitForReleases();
        QCOMPARE(openFiles(), before);
        QCOMPARE(readFile(path), QByteArray("19"));
    }

    // Near full, a replaced file's blocks are back as soon as the write
    // returns, so that a save right after it finds them free.
    void nearlyFullDiskHasReplacedBlocksBackAtOnce()
    {
        // Room for four copies of the 1 MiB file. With one in place about 3 MiB are free, little
        // enough for the disk to count as nearly full.
        SmallFilesystem fs("size=4m");
        if (!fs.mounted)
            QSKIP(qPrintable(fs.why));
        const QString path = fs.dir.path() + QStringLiteral("/home.ics");
        const QByteArray bytes(1 << 20, 'x');
        QString error;
        QVERIFY2(AtomicFile::write(path, bytes, &error), qPrintable(error));
        AtomicFile::waitForReleases();
        // Blocks available to ordinary users times the block size, both widened to 64 bits before
        // they are multiplied.
        const auto freeBytes = [&] {
            struct statvfs st;
            ::statvfs(QFile::encodeName(fs.dir.path()).constData(), &st);
            return qint64(st.f_bavail) * qint64(st.f_frsize);
        };
        const qint64 before = freeBytes();
        for (int i = 0; i < 5; ++i) {
            QVERIFY2(AtomicFile::write(path, bytes, &error), qPrintable(error));
            // There is deliberately no waitForReleases() in this loop: the space has to be back
            // when write() returns, not some time later.
            QCOMPARE(freeBytes(), before);
        }
        // With one file's room left, the next replace of it still fits.
        QFile filler(fs.dir.path() + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // This leaves one file and one block of 4096 bytes. If 3 MiB were free, the filler takes
        // 2093056 bytes and 1052672 remain. A replace needs room for a full new copy while the old
        // one still exists, so the second of the five writes fits only if the first gave its old
        // blocks back.
        QVERIFY(filler.write(QByteArray(int(before - bytes.size() - 4096), 'y')) > 0);
        for (int i = 0; i < 5; ++i)
            QVERIFY2(AtomicFile::write(path, bytes, &error), qPrintable(error));
    }

    // A large file is compared piece by piece: a change of one byte is seen
    // wherever it lies, at a piece's edge too, and the same bytes written
    // again count as unchanged.
    void largeFileChangeSeenAnywhere_data()
    {
        QTest::addColumn<qint64>("changedAt");
        // This is 3145851 bytes: twelve pieces of 256 KiB and a last one of 123 bytes. The short
        // piece matters because a comparison that handles whole pieces only would miss the change
        // in the "last byte" row.
        constexpr qint64 size = 3 * 1024 * 1024 + 123;
        // The value -1 stands for no change. This row guards against the opposite mistake, a
        // comparison that calls each large file changed.
        QTest::newRow("unchanged") << qint64(-1);
        QTest::newRow("first byte") << qint64(0);
        QTest::newRow("last byte of the first piece") << qint64(256 * 1024 - 1);
        QTest::newRow("first byte of the second piece") << qint64(256 * 1024);
        QTest::newRow("middle") << qint64(size / 2);
        QTest::newRow("last byte") << qint64(size - 1);
    }

    void largeFileChangeSeenAnywhere()
    {
        QFETCH(qint64, changedAt);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = QDir(dir.path()).filePath(QStringLiteral("big.ics"));
        QByteArray bytes(3 * 1024 * 1024 + 123, Qt::Uninitialized);
        // The letters run from a to w and repeat every 23 bytes. As 23 does not divide the piece
        // size, neighbouring pieces differ, and comparing the wrong piece would be noticed. A '#'
        // does not occur, so putting one in always changes the byte.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char('a' + i % 23);
        QVERIFY(overwriteInPlace(path, bytes));
        // The state is taken from the file as it is on disk and then given the bytes it is known
        // to hold. Both are needed: the file's data for a first look, the contents for when that
        // does not settle it.
        DiskState state = DiskState::of(path);
        state.setContents(bytes);
        QByteArray theirs = bytes;
        if (changedAt >= 0)
            theirs[changedAt] = '#';
        // The size is the same and the modification time is put back, so neither gives the change
        // away. The contents have to be compared.
        const struct timespec mtime = modificationTime(path);
        QVERIFY(overwriteInPlace(path, theirs));
        QVERIFY(setModificationTime(path, mtime));
        // True is expected just for the row with -1; in the others one byte differs.
        QCOMPARE(state.stillHolds(path), changedAt < 0);
    }

    // A replaced file keeps its rights; a link keeps pointing where it did,
    // with the new bytes there; nothing is left beside them.
    void replaceKeepsRightsAndLinks()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = QDir(dir.path()).filePath(QStringLiteral("home.ics"));
        QString error;
        QVERIFY2(AtomicFile::write(path, "first", &error), qPrintable(error));
        // These rights belong to the old file, while a write makes a new one with rights of its
        // own. They have to be carried over before the new file takes the name.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        QVERIFY2(AtomicFile::write(path, "second", &error), qPrintable(error));
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
        // The mask drops the file type from st_mode and keeps the permission bits, including
        // set-id and sticky.
        QCOMPARE(int(st.st_mode & 07777), 0640);
        QCOMPARE(readFile(path), QByteArray("second"));

        const QString link = QDir(dir.path()).filePath(QStringLiteral("linked.ics"));
        QVERIFY(QFile::link(path, link));
        // A rename onto the link would replace the link itself with a plain file and leave the
        // target with its old bytes. The write therefore has to find the target and replace that,
        // which the next two checks confirm from both sides.
        QVERIFY2(AtomicFile::write(link, "through the link", &error), qPrintable(error));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readFile(path), QByteArray("through the link"));
        AtomicFile::waitForReleases();
        QCOMPARE(leftovers(dir.path()), QStringList());
    }

    // The order matters after a power cut. The new file's data must be on disk before the name
    // points to it, and the rename itself is lasting once the folder is synced. A save that
    // skipped the folder could be reported as stored and still be gone.
    void renameIsSyncedToTheFolder()
    {
        SeamGuard guard;
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        QStringList synced;
        AtomicFile::SystemCalls calls;
        // The hook gets no path, so the type behind the descriptor tells whether a file or a
        // folder is being synced.
        calls.sync = [&synced](int fd) {
            struct stat st;
            ::fstat(fd, &st);
            synced << (S_ISDIR(st.st_mode) ? QStringLiteral("folder") : QStringLiteral("file"));
            return ::fsync(fd);
        };
        // Installed after the calendar was made, so that the syncs of that save are not in the
        // list. One new entry then gives exactly two.
        AtomicFile::setSystemCalls(calls);
        QVERIFY(f.store()->createItem(dentist(), home.id()) > 0);
        QCOMPARE(synced, QStringList({QStringLiteral("file"), QStringLiteral("folder")}));
    }

    // Each row removes one more sign of a change: the modification time, then a time that could
    // tell writes apart at all, and in the last row the chance to notice before the save begins.
    // The "replaced" row differs in having another inode.
    void fileChangedElsewhereIsNotOverwritten_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("same size, time put back") << QStringLiteral("in place");
        QTest::newRow("replaced by a file of the same size and time") << QStringLiteral("replaced");
        QTest::newRow("same size within one tick of coarse file times") << QStringLiteral("coarse");
        QTest::newRow("while the store writes") << QStringLiteral("during");
    }

    void fileChangedElsewhereIsNotOverwritten()
    {
        QFETCH(QString, how);
        SeamGuard guard;
        // Set before the fixture opens its store, so that the states it records from the start
        // carry no times either. Comparing a recorded real time with zero would show a difference
        // that such a filesystem does not give.
        if (how == QLatin1String("coarse")) {
            // A filesystem whose times do not tell the writes apart.
            DiskState::setAdjustment([](DiskState &s) {
                s.modifiedNs = s.changedNs = 0;
                s.seenNs = 0;
            });
        }
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        const Item item = f.addIncidence(home, dentist());
        const QString path = f.filePath(home);
        const QByteArray ours = f.fileContents(home);
        QByteArray theirs = ours;
        // One letter is exchanged, so the length stays the same and the size gives no hint.
        theirs.replace("SUMMARY:Dentist", "SUMMARY:Dentixt");
        QCOMPARE(theirs.size(), ours.size());

        bool writtenDuring = false;
        if (how == QLatin1String("in place") || how == QLatin1String("coarse")) {
            const struct timespec mtime = modificationTime(path);
            QVERIFY(overwriteInPlace(path, theirs));
            QVERIFY(setModificationTime(path, mtime));
        } else if (how == QLatin1String("replaced")) {
            const struct timespec mtime = modificationTime(path);
            // The other file is prepared completely under another name, time included, and then
            // renamed over the calendar, so the store meets a finished file and never a partial
            // one.
            const QString other = path + QStringLiteral(".theirs");
            QVERIFY(overwriteInPlace(other, theirs));
            QVERIFY(setModificationTime(other, mtime));
            QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
        } else {
            // Another program writes the file after the store's first look,
            // while the store writes its own copy.
            AtomicFile::SystemCalls calls;
            // The write goes to the store's temporary file, so the calendar can be changed
            // underneath it at this moment. It happens on the first call alone. For the save to be
            // refused, the store has to look at the calendar again after writing and before the
            // rename.
            calls.write = [&](int fd, const char *data, qint64 size) -> qint64 {
                if (!writtenDuring) {
                    writtenDuring = true;
                    const struct timespec mtime = modificationTime(path);
                    overwriteInPlace(path, theirs);
                    setModificationTime(path, mtime);
                }
                return ::write(fd, data, size_t(size));
            };
            AtomicFile::setSystemCalls(calls);
        }

        auto changed = item.payload()->clone();
        changed->setSummary(QStringLiteral("Changed here"));
        // The changer answers -1 for a change it could not make, and a number from zero up
        // otherwise.
        QCOMPARE(f.changer()->modifyIncidence(withPayload(item, changed)), -1);
        QVERIFY2(f.changer()->lastErrorString().contains(QStringLiteral("changed by another program")),
                 qPrintable(f.changer()->lastErrorString()));
        QVERIFY(f.settle());
        // The other program's bytes must still be there to the last one, even though the store had
        // its own version ready.
        QCOMPARE(readFile(path), theirs);
        AtomicFile::setSystemCalls({});

        // The calendar was read again: the views show what is stored, and
        // the change can be made again on top of it.
        QCOMPARE(f.calendar(home)->incidence(item.payload()->uid())->summary(), QStringLiteral("Dentixt"));
        // The entry keeps its id through the reload, so it is found under the old one, but with
        // the other program's contents. The new change is made on this item, not on the one from
        // before the conflict.
        const Item fresh = f.calendar(home)->item(item.id());
        auto again = fresh.payload()->clone();
        again->setSummary(QStringLiteral("Changed here"));
        QVERIFY(f.changer()->modifyIncidence(withPayload(fresh, again)) >= 0);
        QVERIFY(f.settle());
        QVERIFY(f.fileContents(home).contains("SUMMARY:Changed here"));
    }

    // Touched, its rights changed or copied over by itself: the contents are
    // what the store read, so a write loses nothing and goes ahead.
    void fileWithItsContentsUnchangedIsWritten_data()
    {
        // In each row something about the file differs from what the store recorded: its time, its
        // change time or its inode. These are reasons to look closer, not to refuse; the contents
        // decide.
        QTest::addColumn<QString>("how");
        QTest::newRow("touched") << QStringLiteral("touch");
        QTest::newRow("rights changed and back") << QStringLiteral("chmod");
        QTest::newRow("replaced by a copy of itself") << QStringLiteral("copy");
    }

    void fileWithItsContentsUnchangedIsWritten()
    {
        QFETCH(QString, how);
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        const Item item = f.addIncidence(home, dentist());
        const QString path = f.filePath(home);
        if (how == QLatin1String("touch")) {
            struct timespec later = modificationTime(path);
            // Ten seconds is enough to differ even where file times are coarse.
            later.tv_sec += 10;
            QVERIFY(setModificationTime(path, later));
        } else if (how == QLatin1String("chmod")) {
            const auto permissions = QFile::permissions(path);
            // The rights end as they began, but each step moves the inode's change time, which
            // cannot be put back.
            QVERIFY(QFile::setPermissions(path, permissions | QFileDevice::ExeOwner));
            QVERIFY(QFile::setPermissions(path, permissions));
        } else {
            // Copied and renamed over the original: the path now has a new inode with the same
            // bytes.
            const QString copy = path + QStringLiteral(".copy");
            QVERIFY(QFile::copy(path, copy));
            QVERIFY(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) == 0);
        }
        auto changed = item.payload()->clone();
        changed->setSummary(QStringLiteral("Changed here"));
        QString error;
        QVERIFY2(f.store()->modifyItem(item.id(), changed, &error), qPrintable(error));
        QVERIFY(f.fileContents(home).contains("SUMMARY:Changed here"));
    }

    // Forty entries are added to one calendar through two stores in turn. Each creation that was
    // reported as successful must be in the file at the end, and each one that was refused must
    // not be there without a successful retry.
    void twoStoresOnOneFolderLoseNothingReportedStored()
    {
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        FolderStore *first = f.store();
        std::unique_ptr<FolderStore> second(FolderStore::open(f.path()));
        QVERIFY(second);
        const Collection::Id secondHome = sameCalendarIn(second.get(), QStringLiteral("Home"));
        QVERIFY(secondHome > 0);

        QSet<QString> stored;
        int refusals = 0;
        for (int i = 0; i < 40; ++i) {
            // Even rounds use the first store, odd rounds the second. The calendar's id has to
            // match the store, which the call below takes care of.
            FolderStore *store = i % 2 ? second.get() : first;
            const QString uid = QStringLiteral("uid-%1").arg(i);
            // Alternating, so each store meets the other's last change.
            for (int attempt = 0; attempt < 2; ++attempt) {
                auto e = StoreFixture::event(QStringLiteral("Event %1").arg(i), berlin(2024, 3, 1, 8, 0).addDays(i),
                                             berlin(2024, 3, 1, 9, 0).addDays(i));
                // A fixed uid lets the result be compared by name. The retry uses the same one, so
                // a first attempt that was reported as refused but stored after all would clash or
                // count once, not pass as a second entry.
                e->setUid(uid);
                QString error;
                if (store->createItem(e, store == first ? home.id() : secondHome, &error) > 0) {
                    stored.insert(uid);
                    break;
                }
                // Being changed by another program is the one refusal allowed here; any other
                // error is a real failure.
                QVERIFY2(error.contains(QStringLiteral("changed by another program")), qPrintable(error));
                ++refusals;
                QVERIFY(OrvaneTest::waitForStore(store));
            }
        }
        // If no save had been refused, the stores would not have got in each other's way and the
        // test would prove nothing.
        QVERIFY(refusals > 0);
        // A refusal reads the file again, so the retry is stored.
        QCOMPARE(stored.size(), 40);

        // A third store has seen none of the earlier saves, so what it lists comes from the
        // folder. Comparing the sets finds losses as well as entries nobody was told about.
        std::unique_ptr<FolderStore> third(FolderStore::open(f.path()));
        QSet<QString> onDisk;
        for (const Item &item : third->items(sameCalendarIn(third.get(), QStringLiteral("Home"))))
            onDisk.insert(item.payload()->uid());
        QCOMPARE(onDisk, stored);
    }

    // Each store writes the whole settings file: what the other wrote since
    // must not be overwritten with what this one last read.
    void twoStoresKeepEachOthersSettings()
    {
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        const Collection work = f.addCollection(QStringLiteral("Work"));
        FolderStore *first = f.store();
        std::unique_ptr<FolderStore> second(FolderStore::open(f.path()));
        QVERIFY(second);
        const Collection::Id secondWork = sameCalendarIn(second.get(), QStringLiteral("Work"));

        // The two stores change different settings in turn: a tag by the first, a colour by the
        // second, then a tag and another colour by the first. Each write must take in what the
        // other wrote before it, or one of the four values would be missing at the end.
        QVERIFY(first->setTagColor(QStringLiteral("sport"), QColor(Qt::red)));
        Collection styled = second->collection(secondWork);
        styled.attribute<CollectionColorAttribute>(Collection::AddIfMissing)->setColor(QColor(Qt::blue));
        QVERIFY(second->modifyCollection(styled));
        // The second store was not asked to reload. Its own save of the calendar's colour is what
        // brought in the tag.
        QCOMPARE(second->tagColor(QStringLiteral("sport")), QColor(Qt::red));
        QVERIFY(first->setTagColor(QStringLiteral("music"), QColor(Qt::green)));
        Collection renamed = first->collection(home.id());
        renamed.attribute<CollectionColorAttribute>(Collection::AddIfMissing)->setColor(QColor(Qt::yellow));
        QVERIFY(first->modifyCollection(renamed));
        QVERIFY(f.settle());
        QCOMPARE(first->collection(work.id()).attribute<CollectionColorAttribute>()->color(), QColor(Qt::blue));
        // Closed before reopening, so that the four values below come from the file and not from a
        // store that would still be able to write them.
        second.reset();

        f.reopen();
        QCOMPARE(f.store()->tagColor(QStringLiteral("sport")), QColor(Qt::red));
        QCOMPARE(f.store()->tagColor(QStringLiteral("music")), QColor(Qt::green));
        QCOMPARE(f.store()->collection(work.id()).attribute<CollectionColorAttribute>()->color(), QColor(Qt::blue));
        QCOMPARE(f.store()->collection(home.id()).attribute<CollectionColorAttribute>()->color(), QColor(Qt::yellow));
    }

    // One store makes one change of each kind, and the other must report exactly those when it
    // reloads. A reload that dropped everything and added it again would show the right contents
    // but send the views far too many signals.
    void reloadReportsWhatChangedOnDisk()
    {
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        const Item kept = f.addIncidence(home, dentist());
        const Item gone = f.addIncidence(home, StoreFixture::todo(QStringLiteral("Gone"), berlin(2024, 3, 6, 9, 0)));
        std::unique_ptr<FolderStore> other(FolderStore::open(f.path()));
        const Collection::Id otherHome = sameCalendarIn(other.get(), QStringLiteral("Home"));
        // The entries are looked up by uid because the ids in "kept" and "gone" belong to the
        // first store.
        const Item::Id otherKept = itemWithUid(other.get(), otherHome, kept.payload()->uid());
        auto changed = other->incidence(otherKept);
        changed->setSummary(QStringLiteral("Changed elsewhere"));
        QVERIFY(other->modifyItem(otherKept, changed));
        QVERIFY(other->deleteItem(itemWithUid(other.get(), otherHome, gone.payload()->uid())));
        QVERIFY(other->createItem(StoreFixture::journal(QStringLiteral("Added elsewhere"), berlin(2024, 3, 7, 9, 0)),
                                  otherHome)
                > 0);
        QVERIFY(other->createCollection(QStringLiteral("Elsewhere"), QColor(Qt::magenta)).isValid());
        QVERIFY(other->setTagColor(QStringLiteral("sport"), QColor(Qt::red)));
        QVERIFY(OrvaneTest::waitForStore(other.get()));

        // The spies watch the first store and are set up once the other has finished, so they
        // count what the reload causes.
        QSignalSpy addedSpy(f.store(), &FolderStore::itemAdded);
        QSignalSpy changedSpy(f.store(), &FolderStore::itemChanged);
        QSignalSpy removedSpy(f.store(), &FolderStore::itemRemoved);
        QSignalSpy collectionSpy(f.store(), &FolderStore::collectionAdded);
        QString error;
        QVERIFY2(f.store()->reload(&error), qPrintable(error));
        // The signals are delivered after reload() has returned, so they are counted once the
        // fixture has settled.
        QVERIFY(f.settle());
        QCOMPARE(addedSpy.count(), 1);
        QCOMPARE(addedSpy.first().at(2).value<Chronex::Incidence::Ptr>()->summary(), QStringLiteral("Added elsewhere"));
        QCOMPARE(changedSpy.count(), 1);
        // The changed and the removed entry are reported under the ids they had before, which is
        // how a view finds what it has to update.
        QCOMPARE(changedSpy.first().at(0).value<Item::Id>(), kept.id());
        QCOMPARE(removedSpy.count(), 1);
        QCOMPARE(removedSpy.first().at(0).value<Item::Id>(), gone.id());
        QCOMPARE(collectionSpy.count(), 1);
        QCOMPARE(f.calendar(home)->incidence(kept.payload()->uid())->summary(), QStringLiteral("Changed elsewhere"));
        const Collection::Id elsewhere = sameCalendarIn(f.store(), QStringLiteral("Elsewhere"));
        QVERIFY(elsewhere > 0);
        QCOMPARE(f.store()->collection(elsewhere).attribute<CollectionColorAttribute>()->color(), QColor(Qt::magenta));
        QCOMPARE(f.store()->tagColor(QStringLiteral("sport")), QColor(Qt::red));

        // Nothing changed since: nothing to report.
        QVERIFY(f.store()->reload());
        // A pending notification would mean that unchanged entries were taken as changed, for
        // example because they were compared by object and not by contents.
        QVERIFY(!f.store()->hasPendingNotifications());
    }

    // The word before the colon says how to damage the file: cut it off, set one value, or replace
    // the whole of it. The three flags say what must survive. The rule behind them: a lost colour
    // is simply absent, while lost or unreadable rights leave the calendar restricted.
    void damagedSettingsKeepRestrictions_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::addColumn<bool>("homeColourKept");
        QTest::addColumn<bool>("workColourKept");
        QTest::addColumn<bool>("workWritable");

        // As written: home.ics (read-only, blue), work.ics (writable, green),
        // then the tag colours; keys in order.
        QTest::newRow("cut short in the tags") << QByteArray("cut:tags") << true << true << true;
        // Within a calendar the colour is written before the rights. A cut in the key for the
        // rights of work.ics therefore keeps its green and loses its rights, and it must open as
        // not writable although it was writable before.
        QTest::newRow("cut short inside a calendar's settings")
            << QByteArray("cut:work-rights") << true << true << false;
        QTest::newRow("cut short before the calendars") << QByteArray("cut:collections") << false << false << false;
        QTest::newRow("rights of the wrong type") << QByteArray("set:work.ics/rights=\"7\"") << true << true << false;
        // The reverse of the row above: the rights can be read, so the calendar stays writable and
        // loses nothing but its colour.
        QTest::newRow("colour of the wrong type") << QByteArray("set:work.ics/color=5") << true << false << true;
        QTest::newRow("calendars of the wrong type") << QByteArray("set:collections=[]") << false << false << false;
        QTest::newRow("not an object") << QByteArray("whole:[1, 2]") << false << false << false;
        QTest::newRow("larger than a settings file can be") << QByteArray("huge") << false << false << false;
    }

    void damagedSettingsKeepRestrictions()
    {
        QFETCH(QByteArray, damage);
        QFETCH(bool, homeColourKept);
        QFETCH(bool, workColourKept);
        QFETCH(bool, workWritable);
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"), Collection::ReadOnly, QColor(Qt::blue));
        const Collection work = f.addCollection(QStringLiteral("Work"), Collection::AllRights, QColor(Qt::green));
        QVERIFY(f.store()->setTagColor(QStringLiteral("sport"), QColor(Qt::red)));
        QVERIFY(f.settle());
        const QString settingsPath = QDir(f.path()).filePath(QStringLiteral(".aurex-store.json"));
        QByteArray bytes = readFile(settingsPath);

        if (damage.startsWith("cut:")) {
            // The part after "cut:" chooses the place. For the tags it is inside the name "sport",
            // for the collections shortly before the first calendar's name, and otherwise inside
            // the first "rights" key that follows "work.ics".
            const QByteArray where = damage.mid(4);
            const qsizetype at = where == "tags" ? bytes.indexOf("\"sport\"") + 4
                : where == "collections"         ? bytes.indexOf("\"home.ics\"") - 3
                                                 : bytes.indexOf("\"rights\"", bytes.indexOf("\"work.ics\"")) + 3;
            // A search that finds nothing gives -1, which becomes 3, -4 or 2 with the offsets
            // above. All are below the limit, so a changed file layout fails here and does not cut
            // the file at a random place.
            QVERIFY(at > 4);
            bytes.truncate(at);
        } else if (damage.startsWith("set:")) {
            const QByteArray what = damage.mid(4);
            // For work.ics/rights="7" the text is split at the equals sign and then at the slash:
            // calendar "work.ics", key "rights", value the string "7". With no slash the key is
            // one of the top level.
            const qsizetype eq = what.indexOf('=');
            QJsonObject root = QJsonDocument::fromJson(bytes).object();
            const QList<QByteArray> path = what.left(eq).split('/');
            // The value is wrapped in an array so that a bare number or string can be parsed as a
            // document, and is then taken out again.
            const QJsonValue value = QJsonDocument::fromJson("[" + what.mid(eq + 1) + "]").array().at(0);
            if (path.size() == 1) {
                root.insert(QString::fromUtf8(path[0]), value);
            } else {
                QJsonObject collections = root.value(QStringLiteral("collections")).toObject();
                // QJsonObject is a value type: these are copies, and changing one does not change
                // the object it came from. Each level therefore has to be inserted into the one
                // above it.
                QJsonObject entry = collections.value(QString::fromUtf8(path[0])).toObject();
                entry.insert(QString::fromUtf8(path[1]), value);
                collections.insert(QString::fromUtf8(path[0]), entry);
                root.insert(QStringLiteral("collections"), collections);
            }
            bytes = QJsonDocument(root).toJson();
        } else if (damage.startsWith("whole:")) {
            bytes = damage.mid(6);
        } else {
            // Spaces after the opening brace leave the JSON valid and its contents complete. The
            // size alone is what makes the file unacceptable.
            bytes.insert(1, QByteArray(5 * 1024 * 1024, ' '));
        }
        QVERIFY(overwriteInPlace(settingsPath, bytes));
        // This must come before the store is opened again. It also makes the warning compulsory:
        // the test fails if no message with this word appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("damaged")));
        f.reopen();

        const Collection homeNow = f.store()->collection(home.id());
        const Collection workNow = f.store()->collection(work.id());
        // Just the rights on items are looked at, as those are what the read-only calendar was
        // denied.
        const auto itemRights = Collection::CanChangeItem | Collection::CanCreateItem | Collection::CanDeleteItem;
        // A restricted calendar never becomes writable by damage.
        QCOMPARE(int(homeNow.rights() & itemRights), 0);
        QCOMPARE(bool(workNow.rights() & Collection::CanCreateItem), workWritable);
        QCOMPARE(homeNow.hasAttribute<CollectionColorAttribute>(), homeColourKept);
        QCOMPARE(workNow.hasAttribute<CollectionColorAttribute>(), workColourKept);

        // The next save keeps the damaged file aside and writes a sound one.
        QVERIFY(f.store()->setTagColor(QStringLiteral("Work"), QColor(Qt::red)));
        // The damaged file is kept byte for byte, so that what could not be read can still be
        // recovered by hand.
        QCOMPARE(readFile(settingsPath + QStringLiteral(".damaged")), bytes);
        QJsonParseError error;
        QJsonDocument::fromJson(readFile(settingsPath), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        // Opened once more, now from the sound file. The restriction must have been written into
        // it, not just assumed while the damaged one was in place.
        f.reopen();
        QCOMPARE(int(f.store()->collection(home.id()).rights() & itemRights), 0);
    }

    void staleTemporaryFilesAreRemovedOnOpen()
    {
        StoreFixture f;
        const Collection home = f.addCollection(QStringLiteral("Home"));
        const QDir dir(f.path());
        // Each is a calendar's or the settings file's name, a dot and six mixed letters and
        // digits, as a save that was killed leaves them. The third shows that no calendar of that
        // name needs to exist.
        const QStringList stale{QStringLiteral("home.ics.Xa3bQ9"), QStringLiteral(".aurex-store.json.k2JdP0"),
                                QStringLiteral("gone.ics.AbCdEf")};
        // Names a user might choose, each close to the pattern: an ordinary word of six letters
        // with and without a capital, three letters, a file that is no calendar, and six
        // characters with a hyphen. Deleting any of them would lose someone's copy.
        const QStringList kept{QStringLiteral("home.ics.backup"), QStringLiteral("home.ics.Backup"),
                               QStringLiteral("home.ics.bak"), QStringLiteral("notes.txt.Xa3bQ9"),
                               QStringLiteral("home.ics.2024-1")};
        for (const QString &name : stale + kept)
            QVERIFY(overwriteInPlace(dir.filePath(name), "BEGIN:VCALENDAR\r\n"));
        f.reopen();
        for (const QString &name : stale)
            QVERIFY2(!dir.exists(name), qPrintable(name));
        for (const QString &name : kept)
            QVERIFY2(dir.exists(name), qPrintable(name));
        // Each of these files begins like a calendar, so the count also shows that none of the
        // kept ones was opened as one.
        QCOMPARE(f.store()->collections().size(), 1);
        QVERIFY(f.store()->collection(home.id()).isValid());
    }
};

// Messages are compared in English, the system's error text among them, so the tests depend on the
// locale given here.
ORVANE_TEST_MAIN(TestStoreFaults, "Europe/Berlin", "en_US")
#include "test_storefaults.moc"
