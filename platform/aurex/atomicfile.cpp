#include "atomicfile_p.h"

#include "aurexdebug.h"
#include "talrandom.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Aurex {

namespace {

qint64 systemWrite(int fd, const char *data, qint64 size)
{
    qint64 done;
    do {
        done = ::write(fd, data, size_t(size));
    } while (done < 0 && errno == EINTR);
    return done;
}

int systemSync(int fd)
{
    int result;
    do {
        result = ::fsync(fd);
    } while (result < 0 && errno == EINTR);
    return result;
}

AtomicFile::SystemCalls &calls()
{
    static AtomicFile::SystemCalls c{systemWrite, systemSync};
    return c;
}

// Writes everything or fails with errno's text: a short write without an
// error is retried, since only a failure says why.
bool writeAll(int fd, const QByteArray &bytes, QString *error)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        errno = 0;
        const qint64 done = calls().write(fd, data, left);
        if (done <= 0) {
            *error = AtomicFile::errorText(done < 0 ? errno : ENOSPC);
            return false;
        }
        data += done;
        left -= done;
    }
    return true;
}

// A rename is kept over a power cut only once the folder that holds the
// name is synced too.
void syncFolder(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || calls().sync(fd) != 0)
        qCWarning(aurexLog) << "Cannot sync the folder of" << path << ":" << AtomicFile::errorText(errno);
    if (fd >= 0)
        ::close(fd);
}

// Closes the files that were replaced, on a thread of its own: the last
// close of a replaced file gives its blocks back, which on some disks
// (no journal, discard on) takes as long as writing the new file did, and
// the caller need not wait for that.
class Releaser
{
public:
    ~Releaser()
    {
        {
            const std::lock_guard<std::mutex> guard(mMutex);
            mStop = true;
        }
        mWake.notify_all();
        if (mWorker.joinable())
            mWorker.join();
        for (int fd : mFds)
            ::close(fd);
    }

    void release(int fd)
    {
        {
            const std::lock_guard<std::mutex> guard(mMutex);
            mFds.push_back(fd);
            if (!mWorker.joinable())
                mWorker = std::thread([this] { run(); });
        }
        mWake.notify_all();
    }

    void wait()
    {
        std::unique_lock<std::mutex> guard(mMutex);
        mDone.wait(guard, [this] { return mFds.empty() && mClosing == 0; });
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> guard(mMutex);
        for (;;) {
            mWake.wait(guard, [this] { return mStop || !mFds.empty(); });
            if (mFds.empty())
                return;
            const std::vector<int> fds = std::exchange(mFds, {});
            mClosing = int(fds.size());
            guard.unlock();
            for (int fd : fds)
                ::close(fd);
            guard.lock();
            mClosing = 0;
            mDone.notify_all();
        }
    }

    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mDone;
    std::vector<int> mFds;
    int mClosing = 0;
    bool mStop = false;
    std::thread mWorker;
};

Releaser &releaser()
{
    static Releaser r;
    return r;
}

// Whether the disk has room for the next write of a file this size while
// the one replaced now is still being given back. Near full, the rename
// gives the old blocks back itself, as before, so that the next save does
// not find the disk full for a moment.
bool roomToSpare(const QString &folder, qint64 size)
{
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return false;
    constexpr unsigned long long kMargin = 16ULL << 20;
    const unsigned long long room = (unsigned long long)fs.f_bavail * fs.f_frsize;
    return room >= 2ULL * (unsigned long long)size + kMargin && (fs.f_files == 0 || fs.f_favail >= 64);
}

enum class Replaced { Yes, No, NotHere };

// The common case without QSaveFile, which syncs the file a second time
// (and without looking at the result) before it links it: an existing
// plain file the user may write, replaced by an unnamed file of the same
// rights, linked under a temporary name next to it and renamed over it.
// NotHere, with nothing changed, where QSaveFile knows better: a new file,
// a link, a file the user may not write, a filesystem without unnamed
// files or a system without /proc.
Replaced replaceDirectly(const QString &path, const QByteArray &bytes, QString *error,
                         const AtomicFile::Check &beforeReplace)
{
    const QByteArray name = QFile::encodeName(path);
    const QString folder = QFileInfo(path).absolutePath();
    struct stat target;
    if (::lstat(name.constData(), &target) != 0 || !S_ISREG(target.st_mode) || ::access(name.constData(), W_OK) != 0)
        return Replaced::NotHere;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return Replaced::NotHere;
        *error = AtomicFile::isFull(folder) ? AtomicFile::errorText(ENOSPC) : AtomicFile::errorText(errno);
        return Replaced::No;
    }
    ::fchmod(fd, target.st_mode & 07777);
    struct stat written;
    bool ok = writeAll(fd, bytes, error);
    if (ok && calls().sync(fd) != 0) {
        *error = AtomicFile::errorText(errno);
        ok = false;
    } else if (ok && ::fstat(fd, &written) != 0) {
        *error = AtomicFile::errorText(errno);
        ok = false;
    } else if (ok && qint64(written.st_size) != bytes.size()) {
        *error = AtomicFile::errorText(0);
        ok = false;
    }
    if (!ok || (beforeReplace && !beforeReplace(error))) {
        ::close(fd);
        return Replaced::No;
    }
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    QByteArray temporary;
    int linked = -1;
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = name + '.' + TalRandom::randomString(6).toLatin1();
        linked = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW);
        if (linked == 0 || errno != EEXIST)
            break;
    }
    if (linked != 0) {
        const int why = errno;
        ::close(fd);
        if (why == ENOENT && !QFileInfo::exists(QString::fromLatin1(self)))
            return Replaced::NotHere;
        *error = AtomicFile::isFull(folder) ? AtomicFile::errorText(ENOSPC) : AtomicFile::errorText(why);
        return Replaced::No;
    }
    // Held open across the rename, the old file is given back when the
    // releaser closes it, not inside the rename.
    const int previous = roomToSpare(folder, bytes.size()) ? ::open(name.constData(), O_RDONLY | O_CLOEXEC) : -1;
    const bool renamed = ::rename(temporary.constData(), name.constData()) == 0;
    const int why = errno;
    if (previous >= 0)
        releaser().release(previous);
    ::close(fd);
    if (!renamed) {
        ::unlink(temporary.constData());
        *error = AtomicFile::isFull(folder) ? AtomicFile::errorText(ENOSPC) : AtomicFile::errorText(why);
        return Replaced::No;
    }
    syncFolder(path);
    return Replaced::Yes;
}

} // namespace

void AtomicFile::waitForReleases()
{
    releaser().wait();
}

QString AtomicFile::errorText(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("the disk is full");
    if (error == 0)
        return QStringLiteral("the data could not be written completely");
    return QString::fromLocal8Bit(std::strerror(error));
}

bool AtomicFile::isFull(const QString &path)
{
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(path).constData(), &fs) != 0)
        return false;
    return fs.f_bavail == 0 || (fs.f_files > 0 && fs.f_favail == 0);
}

void AtomicFile::setSystemCalls(const SystemCalls &replacement)
{
    calls().write = replacement.write ? replacement.write : systemWrite;
    calls().sync = replacement.sync ? replacement.sync : systemSync;
}

bool AtomicFile::write(const QString &path, const QByteArray &bytes, QString *error, const Check &beforeReplace)
{
    const Replaced direct = replaceDirectly(path, bytes, error, beforeReplace);
    if (direct != Replaced::NotHere)
        return direct == Replaced::Yes;
    QSaveFile out(path);
    out.setDirectWriteFallback(false);
    const QString folder = QFileInfo(path).absolutePath();
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = isFull(folder) ? errorText(ENOSPC) : out.errorString();
        return false;
    }
    // QSaveFile buffers small writes and, at least in some Qt versions,
    // renames even when flushing them failed, and ignores a failed sync: a
    // full disk would replace the file with an empty one and report
    // success. So the bytes go straight to the descriptor, and every step
    // is checked before the rename.
    const int fd = out.handle();
    struct stat written;
    if (fd < 0) {
        *error = QStringLiteral("no file to write to");
    } else if (writeAll(fd, bytes, error)) {
        if (calls().sync(fd) != 0)
            *error = errorText(errno);
        else if (::fstat(fd, &written) != 0)
            *error = errorText(errno);
        else if (qint64(written.st_size) != bytes.size())
            *error = errorText(0);
        else if (!beforeReplace || beforeReplace(error)) {
            // Held open across the rename, the old file is given back when
            // the releaser closes it, not inside the rename.
            const int previous = roomToSpare(folder, bytes.size())
                ? ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)
                : -1;
            const bool replaced = out.commit();
            if (previous >= 0)
                releaser().release(previous);
            if (replaced) {
                syncFolder(path);
                return true;
            }
            *error = isFull(folder) ? errorText(ENOSPC) : out.errorString();
            return false;
        }
    }
    out.cancelWriting();
    return false;
}

} // namespace Aurex
