// Not part of the Orvane interface: private to platform/chronex, not installed.
#pragma once

// Threads that help with one job, taken from a few the process keeps.

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace Chronex {

// Runs job(1) ... job(wanted) at the same time on threads that have nothing
// else to do, as many as there are (none where every one is busy, also
// when a helper asks for helpers itself); started() tells how many. The
// threads are made when first wanted, at most MaxThreads, and kept for the
// next job: a large file is read and let go with several such jobs, and
// starting threads anew for each costs more than some of them. They are
// joined when the process exits; a job after that runs on no helper.
//
// wait(), and the destructor, return once every job started has returned,
// so a job may use what the caller holds until then.
class HelperThreads
{
public:
    static constexpr qsizetype MaxThreads = 8;

    HelperThreads(qsizetype wanted, std::function<void(qsizetype)> job);
    ~HelperThreads();
    HelperThreads(const HelperThreads &) = delete;
    HelperThreads &operator=(const HelperThreads &) = delete;

    // The machine's, asked once.
    static qsizetype cores();

    qsizetype started() const { return mStarted; }
    void wait();

private:
    friend class HelperPool;
    void finished();

    std::function<void(qsizetype)> mJob;
    qsizetype mStarted = 0;
    std::mutex mMutex;
    std::condition_variable mDone;
    qsizetype mRunning = 0;
};

} // namespace Chronex
