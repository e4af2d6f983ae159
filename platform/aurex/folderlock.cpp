#include "folderlock_p.h"

#include <QByteArrayList>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Aurex {

namespace {

// What this lock's file holds, so that it is never taken for an earlier
// store's record, which starts with a process id.
constexpr char kMark[] = "orvane folder store lock\n";
constexpr qsizetype kMarkSize = sizeof(kMark) - 1;
// The time the file carries: earlier stores find it long stale and may
// remove it whenever it is not locked, which they can only do then.
constexpr time_t kOldTime = 946684800; // 2000-01-01

std::atomic<int> waitCap{-1};

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeMarked(int fd)
{
    if (::write(fd, kMark, size_t(kMarkSize)) != kMarkSize)
        return false;
    const struct timespec times[2] = {{kOldTime, 0}, {kOldTime, 0}};
    // An earlier store that finds a new time waits for it to age: harmless.
    ::futimens(fd, times);
    return true;
}

// Puts a marked file at path, whole: a file that is there is never one
// half made, so an empty one is always an earlier store's record being
// written. False with errno set when none could be made; another
// writer's file at path counts as made.
bool makeMarkedFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0) {
        bool done = false;
        int error = 0;
        if (writeMarked(fd)) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
            done = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0
                || errno == EEXIST;
        }
        error = errno;
        ::close(fd);
        if (done)
            return true;
        // Without /proc, or where unnamed files cannot be linked, a named one.
        if (error != ENOENT && error != EXDEV && error != EPERM && error != EOPNOTSUPP) {
            errno = error;
            return false;
        }
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
        return false;
    }
    const QByteArray temporary = name + '.' + QByteArray::number(qint64(::getpid())) + "-new";
    ::unlink(temporary.constData());
    fd = ::open(temporary.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool done = writeMarked(fd);
    int error = errno;
    ::close(fd);
    if (done) {
        done = ::link(temporary.constData(), name.constData()) == 0 || errno == EEXIST;
        error = errno;
    }
    ::unlink(temporary.constData());
    errno = error;
    return done;
}

} // namespace

FolderLock::FolderLock(const QString &lockFilePath)
    : mPath(lockFilePath)
{
}

FolderLock::~FolderLock()
{
    unlock();
    closeFile();
}

QString FolderLock::path() const
{
    return mPath;
}

void FolderLock::setStaleTime(int ms)
{
    mStaleMs = ms;
}

bool FolderLock::isLocked() const
{
    return mLocked;
}

void FolderLock::setWaitCap(int ms)
{
    waitCap = ms;
}

bool FolderLock::openFile(QString *error)
{
    const QByteArray name = QFile::encodeName(mPath);
    for (int attempt = 0; attempt < 3; ++attempt) {
        mFd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        // Another user's lock file locks as well when only read.
        if (mFd < 0 && errno == EACCES)
            mFd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (mFd >= 0)
            return true;
        if (errno != ENOENT || !makeMarkedFile(mPath))
            break;
    }
    if (error)
        *error = errnoText(errno);
    return false;
}

void FolderLock::closeFile()
{
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
}

bool FolderLock::earlierRecordIsStale() const
{
    QByteArray record(4096, Qt::Uninitialized);
    const ssize_t got = ::pread(mFd, record.data(), size_t(record.size()), 0);
    record.truncate(got > 0 ? got : 0);
    const QByteArrayList lines = record.split('\n');
    bool isNumber = false;
    const qint64 pid = lines.value(0).toLongLong(&isNumber);
    const QByteArray host = lines.value(2);
    if (isNumber && pid > 0 && (host.isEmpty() || host == QSysInfo::machineHostName().toUtf8())) {
        // Its writer on this machine has gone.
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            return true;
    }
    struct stat st;
    if (::fstat(mFd, &st) != 0)
        return false;
    const qint64 modified = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return mStaleMs > 0 && qAbs(QDateTime::currentMSecsSinceEpoch() - modified) > mStaleMs;
}

FolderLock::Try FolderLock::tryOnce(QString *error)
{
    if (mFd < 0 && !openFile(error))
        return Error;
    if (::flock(mFd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return Held;
        if (errno == EINTR)
            return Again;
        if (error)
            *error = errnoText(errno);
        closeFile();
        return Error;
    }
    // The name may have gone to another file since it was opened: an
    // earlier store removes this file when it finds it unlocked.
    struct stat mine;
    struct stat named;
    if (::fstat(mFd, &mine) != 0 || ::stat(QFile::encodeName(mPath).constData(), &named) != 0
        || mine.st_ino != named.st_ino || mine.st_dev != named.st_dev) {
        closeFile();
        return Again;
    }
    char head[kMarkSize];
    if (::pread(mFd, head, size_t(kMarkSize), 0) == kMarkSize && std::memcmp(head, kMark, size_t(kMarkSize)) == 0
        && mine.st_size == kMarkSize) {
        mLocked = true;
        return Taken;
    }
    // An earlier store's record: its presence is its lock. Holding this
    // file's lock keeps other stores of this kind from removing it too.
    if (earlierRecordIsStale()) {
        ::unlink(QFile::encodeName(mPath).constData());
        closeFile();
        return Again;
    }
    closeFile();
    return Held;
}

FolderLock::Result FolderLock::lock(int waitMs, QString *error)
{
    if (mLocked)
        return Locked;
    const int cap = waitCap.load();
    QDeadlineTimer deadline(cap >= 0 ? std::min(waitMs, cap) : waitMs);
    int pause = 1;
    // A file found gone or left behind is tried again at once, a few
    // times even when there is no time to wait.
    int again = 0;
    for (;;) {
        switch (tryOnce(error)) {
        case Taken:
            return Locked;
        case Error:
            return Failed;
        case Again:
            if (++again <= 8 || !deadline.hasExpired())
                continue;
            return Busy;
        case Held:
            break;
        }
        if (deadline.hasExpired())
            return Busy;
        QThread::msleep(ulong(std::min<qint64>(pause, std::max<qint64>(deadline.remainingTime(), 1))));
        pause = std::min(pause * 2, 50);
    }
}

void FolderLock::unlock()
{
    if (!mLocked)
        return;
    ::flock(mFd, LOCK_UN);
    mLocked = false;
}

} // namespace Aurex
