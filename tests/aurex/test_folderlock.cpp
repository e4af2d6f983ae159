// Stores on one folder take turns writing it: with each other, with stores
// of earlier versions (whose lock is a file that exists while they write),
// and after a writer died holding the lock.

#include "folderlock_p.h"
#include "testmain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <memory>

using namespace Aurex;

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The id of a process that has finished and been reaped.
qint64 goneProcessId()
{
    QProcess p;
    p.start(QStringLiteral("/bin/true"), {});
    if (!p.waitForStarted())
        return -1;
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

// An earlier store's record, as its lock file holds it: process id,
// program and machine, one a line.
QByteArray record(qint64 pid, const QByteArray &host)
{
    return QByteArray::number(pid) + "\nsome-host-program\n" + host + "\n";
}

} // namespace

class TestFolderLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(mDir.isValid());
        mPath = QDir(mDir.path()).filePath(QStringLiteral(".aurex-store.lock"));
        QFile::remove(mPath);
        FolderLock::setWaitCap(0);
    }

    void cleanup() { FolderLock::setWaitCap(-1); }

    void storesTakeTurns()
    {
        FolderLock first(mPath);
        FolderLock second(mPath);
        QCOMPARE(first.lock(0), FolderLock::Locked);
        QVERIFY(QFile::exists(mPath));
        QCOMPARE(second.lock(0), FolderLock::Busy);
        QVERIFY(!second.isLocked());
        first.unlock();
        QCOMPARE(second.lock(0), FolderLock::Locked);
        QCOMPARE(first.lock(0), FolderLock::Busy);
        second.unlock();

        // The file stays between turns, and the next turn makes nothing new.
        const QByteArray kept = readFile(mPath);
        QVERIFY(!kept.isEmpty());
        QCOMPARE(first.lock(0), FolderLock::Locked);
        QCOMPARE(readFile(mPath), kept);
        first.unlock();
        QCOMPARE(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(mPath).fileName()});
    }

    void aWriterThatDiesFreesTheLock()
    {
        // A process that dies closes its files, which is what ending the
        // lock's life does here.
        auto dying = std::make_unique<FolderLock>(mPath);
        QCOMPARE(dying->lock(0), FolderLock::Locked);
        FolderLock next(mPath);
        QCOMPARE(next.lock(0), FolderLock::Busy);
        dying.reset();
        QCOMPARE(next.lock(0), FolderLock::Locked);
    }

    void earlierStoresAndThisOneTakeTurns()
    {
        FolderLock mine(mPath);
        QLockFile earlier(mPath);
        earlier.setStaleLockTime(60000);

        // This lock's file lying there unlocked stops no earlier store.
        QCOMPARE(mine.lock(0), FolderLock::Locked);
        QVERIFY(!earlier.tryLock(0));
        mine.unlock();
        QVERIFY(earlier.tryLock(0));

        // While the earlier store writes, this one waits for it.
        FolderLock other(mPath);
        QCOMPARE(mine.lock(0), FolderLock::Busy);
        QCOMPARE(other.lock(0), FolderLock::Busy);
        earlier.unlock();
        QCOMPARE(mine.lock(0), FolderLock::Locked);
        QVERIFY(!earlier.tryLock(0));
        QCOMPARE(other.lock(0), FolderLock::Busy);
        mine.unlock();
        QCOMPARE(other.lock(0), FolderLock::Locked);
        other.unlock();
    }

    void earlierRecords_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("taken");
        const QByteArray here = QSysInfo::machineHostName().toUtf8();
        const qint64 self = QCoreApplication::applicationPid();
        const qint64 gone = goneProcessId();
        QVERIFY(gone > 0);
        QTest::addRow("its writer is gone") << record(gone, here) << 0 << true;
        QTest::addRow("its writer is gone, no machine named") << record(gone, QByteArray()) << 0 << true;
        QTest::addRow("its writer runs") << record(self, here) << 0 << false;
        QTest::addRow("its writer runs, older than the stale time") << record(self, here) << 120 << true;
        QTest::addRow("another machine's") << record(gone, "elsewhere.example") << 0 << false;
        QTest::addRow("another machine's, older than the stale time")
            << record(gone, "elsewhere.example") << 120 << true;
        // An earlier store that has made its file but not yet written it.
        QTest::addRow("empty") << QByteArray() << 0 << false;
        QTest::addRow("empty, older than the stale time") << QByteArray() << 120 << true;
        QTest::addRow("not a record") << QByteArray("garbage\n") << 0 << false;
    }

    void earlierRecords()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, ageSeconds);
        QFETCH(bool, taken);
        QVERIFY(writeFile(mPath, contents));
        if (ageSeconds > 0) {
            QFile f(mPath);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(
                f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        }
        FolderLock mine(mPath);
        mine.setStaleTime(60000);
        QCOMPARE(mine.lock(0) == FolderLock::Locked, taken);
        if (taken) {
            // Its own file now, which the next store of this kind waits for.
            QVERIFY(readFile(mPath) != contents);
            FolderLock next(mPath);
            QCOMPARE(next.lock(0), FolderLock::Busy);
        } else {
            QCOMPARE(readFile(mPath), contents);
        }
    }

    void aFolderWithoutRoomForTheFileFails()
    {
        FolderLock nowhere(QDir(mDir.path()).filePath(QStringLiteral("missing/.aurex-store.lock")));
        QString error;
        QCOMPARE(nowhere.lock(0, &error), FolderLock::Failed);
        QVERIFY(!error.isEmpty());
    }

private:
    QTemporaryDir mDir;
    QString mPath;
};

ORVANE_TEST_MAIN(TestFolderLock, "Europe/Berlin", "en_US")
#include "test_folderlock.moc"
