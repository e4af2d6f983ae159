#pragma once

#include <functional>
#include <QString>
#include <QStringList>
#include <vector>

namespace OrvaneBench {

// Runs fn `repeats` times and returns the best (lowest) wall time in
// nanoseconds; the minimum is the figure least disturbed by a busy machine.
qint64 bestOf(int repeats, const std::function<void()> &fn);

// Runs program with arguments in a process of its own and reads the one
// number it prints (nanoseconds); the largest value when it fails, so a
// failed run never looks fast. A size timed in its own process does not
// inherit what other runs left in the allocator.
qint64 timeInChild(const QString &program, const QStringList &arguments, int timeoutMs = 300000);

// Runs each of runs once per round, in turn, and keeps the best (lowest)
// figure of each. On a machine shared with other work a run is now and then
// slowed by far more than the differences measured, and a longer run is
// caught by such a slowdown more often than a short one: a fixed number of
// rounds would tilt a ratio of a big size over a small one upwards. So after
// minRounds the rounds go on while they still lower a best by more than 2%,
// until four in a row lower none, and end at maxRounds at the latest.
std::vector<qint64> bestInTurns(const std::vector<std::function<qint64()>> &runs, int minRounds, int maxRounds);

// The main of a benchmark that compares two sizes. Started with
// "--size N" the program is one child run: child(N) times size N and prints
// the nanoseconds. Otherwise it runs each size in children of its own, in
// turns (bestInTurns, at least rounds and at most four times as many),
// keeps the best of each and reports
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
