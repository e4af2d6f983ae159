// Not part of the library's interface: how the folder store replaces a file.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace Aurex {

class AtomicFile
{
public:
    // Runs just before the new file takes the old one's place; false (with
    // the reason in its argument) keeps the old file.
    using Check = std::function<bool(QString *error)>;

    // Replaces the file at path with bytes, or leaves it as it was: the new
    // contents are written, flushed and synced under a temporary name, their
    // size checked, and only then renamed over the old file, whose folder is
    // synced after. False, with the reason in error, when the file could not
    // be replaced; a full disk says so.
    static bool write(const QString &path, const QByteArray &bytes, QString *error, const Check &beforeReplace = {});

    // The system calls that put bytes on the disk, which tests replace to
    // make a disk fail as a full one does. They answer as the system calls
    // do: -1 with errno set on failure.
    struct SystemCalls {
        std::function<qint64(int fd, const char *data, qint64 size)> write;
        std::function<int(int fd)> sync;
    };
    // Empty members restore the real calls.
    static void setSystemCalls(const SystemCalls &calls);
    // The files that were replaced are closed by a thread of their own;
    // returns once every one handed to it so far is closed.
    static void waitForReleases();

    // The text for an errno value of a failed write.
    static QString errorText(int error);
    // Whether the filesystem that holds path has no room for a block or an
    // inode left: the reason for failures that do not say why.
    static bool isFull(const QString &path);
};

} // namespace Aurex
