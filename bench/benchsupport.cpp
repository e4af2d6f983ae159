#include "benchsupport.h"

#include <QElapsedTimer>
#include <cstdio>
#include <limits>

namespace OrvaneBench {

qint64 bestOf(int repeats, const std::function<void()> &fn)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        fn();
        best = std::min(best, timer.nsecsElapsed());
    }
    return best;
}

bool reportRatio(const QString &name, double value, double goal)
{
    std::printf("ratio: %s = %.3f (goal <= %.2f)\n", qPrintable(name), value, goal);
    std::fflush(stdout);
    return value <= goal;
}

} // namespace OrvaneBench
