#include "benchsupport.h"

#include <QElapsedTimer>
#include <QProcess>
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

qint64 timeInChild(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess child;
    child.start(program, arguments);
    if (!child.waitForFinished(timeoutMs) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "run %s failed: %s\n", qPrintable(arguments.join(QLatin1Char(' '))),
                     child.readAllStandardError().constData());
        return std::numeric_limits<qint64>::max();
    }
    bool ok = false;
    const qint64 elapsed = child.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok ? elapsed : std::numeric_limits<qint64>::max();
}

bool reportRatio(const QString &name, double value, double goal)
{
    std::printf("ratio: %s = %.3f (goal <= %.2f)\n", qPrintable(name), value, goal);
    std::fflush(stdout);
    return value <= goal;
}

} // namespace OrvaneBench
