#include "helperthreads_p.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace Chronex {

namespace {

// Set once the pool is gone, at exit; never destroyed itself.
std::atomic<bool> poolGone{false};

} // namespace

// The threads the process keeps, each waiting for a job of its own.
class HelperPool
{
public:
    static HelperPool *instance()
    {
        if (poolGone.load(std::memory_order_acquire))
            return nullptr;
        // Destroyed at exit, after which instance() gives none.
        static HelperPool pool;
        return poolGone.load(std::memory_order_acquire) ? nullptr : &pool;
    }

    ~HelperPool()
    {
        poolGone.store(true, std::memory_order_release);
        for (const std::unique_ptr<Helper> &h : mHelpers) {
            {
                const std::lock_guard<std::mutex> lock(h->mutex);
                h->stop = true;
            }
            h->wake.notify_one();
        }
        for (const std::unique_ptr<Helper> &h : mHelpers)
            h->thread.join();
    }

    // Starts job(1) ... job(n) on idle threads (made where there are fewer
    // than MaxThreads); how many it started.
    qsizetype start(qsizetype n, HelperThreads *job)
    {
        std::vector<Helper *> taken;
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            while (qsizetype(taken.size()) < n) {
                if (!mIdle.empty()) {
                    taken.push_back(mIdle.back());
                    mIdle.pop_back();
                } else if (qsizetype(mHelpers.size()) < mMostThreads) {
                    auto h = std::make_unique<Helper>();
                    try {
                        h->thread = std::thread([this, helper = h.get()] { serve(helper); });
                    } catch (const std::system_error &) {
                        // No more threads to be had: the ones there are do.
                        mMostThreads = qsizetype(mHelpers.size());
                        break;
                    }
                    taken.push_back(h.get());
                    mHelpers.push_back(std::move(h));
                } else {
                    break;
                }
            }
        }
        {
            const std::lock_guard<std::mutex> lock(job->mMutex);
            job->mRunning = qsizetype(taken.size());
        }
        for (size_t k = 0; k < taken.size(); ++k) {
            Helper *h = taken[k];
            {
                const std::lock_guard<std::mutex> lock(h->mutex);
                h->job = job;
                h->index = qsizetype(k) + 1;
            }
            h->wake.notify_one();
        }
        return qsizetype(taken.size());
    }

private:
    struct Helper {
        std::thread thread;
        std::mutex mutex;
        std::condition_variable wake;
        HelperThreads *job = nullptr;
        qsizetype index = 0;
        bool stop = false;
    };

    HelperPool()
        : mMostThreads(std::min(HelperThreads::MaxThreads, HelperThreads::cores()))
    {
    }

    void serve(Helper *h)
    {
        for (;;) {
            HelperThreads *job = nullptr;
            qsizetype index = 0;
            {
                std::unique_lock<std::mutex> lock(h->mutex);
                h->wake.wait(lock, [h] { return h->stop || h->job; });
                if (h->stop)
                    return;
                job = std::exchange(h->job, nullptr);
                index = h->index;
            }
            job->mJob(index);
            // Free for the next job before this one hears it is done: a
            // caller that starts another right away finds it.
            {
                const std::lock_guard<std::mutex> lock(mMutex);
                mIdle.push_back(h);
            }
            job->finished();
        }
    }

    std::mutex mMutex;
    std::vector<std::unique_ptr<Helper>> mHelpers;
    std::vector<Helper *> mIdle;
    qsizetype mMostThreads;
};

qsizetype HelperThreads::cores()
{
    static const qsizetype count = std::max<qsizetype>(1, qsizetype(std::thread::hardware_concurrency()));
    return count;
}

HelperThreads::HelperThreads(qsizetype wanted, std::function<void(qsizetype)> job)
    : mJob(std::move(job))
{
    if (wanted <= 0)
        return;
    if (HelperPool *pool = HelperPool::instance())
        mStarted = pool->start(wanted, this);
}

HelperThreads::~HelperThreads()
{
    wait();
}

void HelperThreads::wait()
{
    std::unique_lock<std::mutex> lock(mMutex);
    mDone.wait(lock, [this] { return mRunning == 0; });
}

void HelperThreads::finished()
{
    // Under the lock: the waiter cannot return, and this object go, before
    // the helper is done with it.
    const std::lock_guard<std::mutex> lock(mMutex);
    if (--mRunning == 0)
        mDone.notify_all();
}

} // namespace Chronex
