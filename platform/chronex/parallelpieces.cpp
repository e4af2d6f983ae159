#include "parallelpieces_p.h"

#include "helperthreads_p.h"

#include <algorithm>
#include <atomic>

namespace Chronex {

namespace {
constexpr qsizetype kMaxThreads = HelperThreads::MaxThreads;
// Several pieces a thread, so that a thread the machine holds back delays
// the others little.
constexpr qsizetype kPiecesPerThread = 4;
} // namespace

void forPieces(qsizetype count, qsizetype minPerThread, const std::function<void(qsizetype, qsizetype)> &work)
{
    const qsizetype most = count / std::max<qsizetype>(1, minPerThread);
    // Asking for the number of cores reads a system file: not for a job
    // too small to share out.
    const qsizetype threads = most < 2 ? 1 : std::min<qsizetype>({HelperThreads::cores(), kMaxThreads, most});
    if (threads < 2) {
        if (count > 0)
            work(0, count);
        return;
    }
    const qsizetype pieces = threads * kPiecesPerThread;
    std::atomic<qsizetype> next{0};
    const auto run = [&] {
        for (qsizetype k; (k = next.fetch_add(1)) < pieces;) {
            // Neighbouring elements often share memory (blocks one thread
            // allocated, of one allocator arena): the threads start far
            // apart and meet only towards the end.
            const qsizetype piece = (k % threads) * kPiecesPerThread + k / threads;
            work(count * piece / pieces, count * (piece + 1) / pieces);
        }
    };
    // The others do the share of a thread that cannot be had.
    HelperThreads helpers(threads - 1, [&](qsizetype) { run(); });
    run();
    helpers.wait();
}

} // namespace Chronex
