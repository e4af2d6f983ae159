/*
 * Times callbacks in nanoseconds and turns the figures into pass-or-fail ratios for the benchmark
 * programs. A parent process starts an executable with arguments that pick one case, and
 * timeInChild reads back the single integer the child prints. The functions that take turns call
 * each case once per round, so slow drift of the machine falls on all of them, then keep a best or
 * a median per case. The largest qint64 stands for a run that gave no figure, so it loses every
 * minimum.
 */
#include "benchsupport.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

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

// Ends early once minRounds are done and four rounds in a row were quiet, meaning no best fell by
// more than a fiftieth. With a best of 1000, a figure of 985 is kept but the round stays quiet;
// 979 resets the count.
std::vector<qint64> bestInTurns(const std::vector<std::function<qint64()>> &runs, int minRounds, int maxRounds)
{
    std::vector<qint64> best(runs.size(), std::numeric_limits<qint64>::max());
    int quiet = 0;
    for (int round = 0; round < maxRounds; ++round) {
        bool lowered = false;
        for (size_t i = 0; i < runs.size(); ++i) {
            const qint64 figure = runs[i]();
            // A best still at the largest value (every run failed) is
            // lowered by any figure.
            if (figure < best[i]
                && (best[i] == std::numeric_limits<qint64>::max() || figure < best[i] - best[i] / 50)) {
                lowered = true;
            }
            best[i] = std::min(best[i], figure);
        }
        quiet = lowered ? 0 : quiet + 1;
        if (round + 1 >= minRounds && quiet >= 4) {
            break;
        }
    }
    return best;
}

qint64 median(std::vector<qint64> figures)
{
    if (figures.empty()) {
        return std::numeric_limits<qint64>::max();
    }
    // The lower middle for an even count: 12 figures give index 5, the sixth smallest. Failed runs
    // sort last, so up to six of those 12 can fail and the median is still a real figure.
    const auto middle = figures.begin() + qsizetype(figures.size() - 1) / 2;
    std::nth_element(figures.begin(), middle, figures.end());
    return *middle;
}

std::vector<qint64> mediansInTurns(const std::vector<std::function<qint64()>> &runs, int rounds)
{
    std::vector<std::vector<qint64>> figures(runs.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < runs.size(); ++i) {
            figures[i].push_back(runs[i]());
        }
    }
    std::vector<qint64> medians;
    medians.reserve(runs.size());
    for (std::vector<qint64> &f : figures) {
        medians.push_back(median(std::move(f)));
    }
    return medians;
}

void settle(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents();
    }
}

qint64 timeInChild(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess child;
    child.start(program, arguments);
    // A child that outlasts the timeout is killed when the QProcess is destroyed on return.
    if (!child.waitForFinished(timeoutMs) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "run %s failed: %s\n", qPrintable(arguments.join(QLatin1Char(' '))),
                     child.readAllStandardError().constData());
        return std::numeric_limits<qint64>::max();
    }
    bool ok = false;
    const qint64 elapsed = child.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok ? elapsed : std::numeric_limits<qint64>::max();
}

// Plays both roles: given --size it runs child and returns its exit code, otherwise it starts this
// program once per size and round. The child must therefore print nothing but its figure to
// stdout.
int compareSizes(const QString &name, const QString &what, int small, int big, double goal, int rounds,
                 const std::function<int(int size)> &child)
{
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype sizeAt = arguments.indexOf(QStringLiteral("--size"));
    if (sizeAt > 0 && sizeAt + 1 < arguments.size()) {
        return child(arguments.at(sizeAt + 1).toInt());
    }
    const QString program = QCoreApplication::applicationFilePath();
    const auto sized = [&program](int size) {
        return [&program, size] { return timeInChild(program, {QStringLiteral("--size"), QString::number(size)}); };
    };
    const std::vector<qint64> typical = mediansInTurns({sized(small), sized(big)}, rounds);
    const qint64 tSmall = typical[0];
    const qint64 tBig = typical[1];
    std::printf("%d %s: %.2f ms, %d %s: %.2f ms\n", small, qPrintable(what), tSmall / 1e6, big, qPrintable(what),
                tBig / 1e6);
    return reportRatio(name, double(tBig) / double(tSmall), goal) ? 0 : 1;
}

bool reportRatio(const QString &name, double value, double goal)
{
    std::printf("ratio: %s = %.3f (goal <= %.2f)\n", qPrintable(name), value, goal);
    // Piped stdout is block-buffered, so the flush gets the line out even if the process later
    // dies.
    std::fflush(stdout);
    return value <= goal;
}

} // namespace OrvaneBench
