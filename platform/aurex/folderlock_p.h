// Not part of the library's interface: how stores on one folder take turns writing it.
#pragma once

#include <QString>

namespace Aurex {

// The folder's lock: one file, ".aurex-store.lock", that stays, and a
// lock on it that the system drops when its holder closes it or dies, so
// a save takes it without making, syncing or removing a file.
//
// Earlier stores on the folder took turns differently: the lock file's
// presence was the lock, and it held their process's record. Such a
// record is respected as a held lock until its process is gone or it is
// older than the stale time; this lock's own file carries a mark of its
// own and an old time, so those stores see it as free unless it is locked.
class FolderLock
{
public:
    enum Result {
        Locked,
        // Another writer held it for the whole wait.
        Busy,
        // The lock file cannot be made or opened; the reason in error.
        Failed,
    };

    explicit FolderLock(const QString &lockFilePath);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    QString path() const;
    // An earlier store's record older than this counts as left behind.
    void setStaleTime(int ms);

    // Takes the lock, waiting up to waitMs (0: one try) while another
    // writer holds it.
    Result lock(int waitMs, QString *error = nullptr);
    void unlock();
    bool isLocked() const;

    // For tests: caps every wait, so a held lock answers Busy at once.
    // Negative restores the waits asked for.
    static void setWaitCap(int ms);

    // Releases the lock when it goes out of scope.
    class Hold
    {
    public:
        explicit Hold(FolderLock &lock)
            : mLock(lock)
        {
        }
        ~Hold() { mLock.unlock(); }
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        FolderLock &mLock;
    };

private:
    enum Try { Taken, Held, Again, Error };
    Try tryOnce(QString *error);
    bool openFile(QString *error);
    void closeFile();
    bool earlierRecordIsStale() const;

    QString mPath;
    int mFd = -1;
    bool mLocked = false;
    int mStaleMs = 60000;
};

} // namespace Aurex
