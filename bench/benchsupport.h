#pragma once

#include <functional>
#include <QString>
#include <QStringList>
#include <vector>

namespace OrvaneBench {

// Runs fn `repeats` times and returns the best (lowest) wall time in
// nanoseconds; the minimum is the figure least disturbed by a busy machine.
qint64 bestOf(int repeats, const std::function<void()> &fn);

// The median of figures (of an even count, the lower of the two middle
// ones; the largest value of none): see mediansInTurns.
qint64 median(std::vector<qint64> figures);

// Runs program with arguments in a process of its own and reads the one
// number it prints (nanoseconds); the largest value when it fails, so a
// failed run never looks fast. A size timed in its own process does not
// inherit what other runs left in the allocator.
qint64 timeInChild(const QString &program, const QStringList &arguments, int timeoutMs = 300000);

// Runs each of runs once per round, in turn, and keeps the best (lowest)
// figure of each: for runs of about the same length, as a fill in a shown
// view and in a hidden one, the best is the figure least disturbed by other
// work. After minRounds the rounds go on while they still lower a best by
// more than 2%, until four in a row lower none, and end at maxRounds at the
// latest.
std::vector<qint64> bestInTurns(const std::vector<std::function<qint64()>> &runs, int minRounds, int maxRounds);

// Runs each of runs once per round, in turn, rounds times, and gives the
// median figure of each. For sizes compared big over small, where the big
// run lasts twice as long: on a machine whose speed drifts with the load of
// the machines it shares its host with, a short run finds a fast stretch
// more often than a long one, so the best of a long run comes out slower
// per item than the best of a short one, and a ratio of bests overstates
// the work by up to a fifth (two fills timed back to back, bests against
// one: 2.2 to 2.4 for work that is exactly twice). The medians of runs and
// of the figures within each follow the work; runs in turn share the drift.
std::vector<qint64> mediansInTurns(const std::vector<std::function<qint64()>> &runs, int rounds);

// The main of a benchmark that compares two sizes. Started with
// "--size N" the program is one child run: child(N) times size N and prints
// the nanoseconds (the median of its runs when the sizes take different
// times). Otherwise it runs each size in children of its own, rounds times
// in turn, takes the median of each (mediansInTurns) and reports
// "ratio: name = big / small (goal <= goal)"; 0 when the goal is met.
// what names the counted things in the figures line.
int compareSizes(const QString &name, const QString &what, int small, int big, double goal, int rounds,
                 const std::function<int(int size)> &child);

// Lets queued work run: rounds turns of the event loop.
void settle(int rounds = 5);

// Prints the one-line figure every benchmark ends with:
//   ratio: NAME = VALUE (goal <= TARGET)
// Returns whether the goal is met.
bool reportRatio(const QString &name, double value, double goal);

} // namespace OrvaneBench
