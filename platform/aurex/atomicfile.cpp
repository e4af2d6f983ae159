#include "atomicfile_p.h"

#include "aurexdebug.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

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

} // namespace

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
            if (out.commit()) {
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
