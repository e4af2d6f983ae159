#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace OrvaneBench {

// Runs fn `repeats` times and returns the best (lowest) wall time in
// nanoseconds; the minimum is the figure least disturbed by a busy machine.
qint64 bestOf(int repeats, const std::function<void()> &fn);

// Runs program with arguments in a process of its own and reads the one
// number it prints (nanoseconds); the largest value when it fails, so a
// failed run never looks fast. A size timed in its own process does not
// inherit what other runs left in the allocator.
qint64 timeInChild(const QString &program, const QStringList &arguments, int timeoutMs = 300000);

// Prints the one-line figure every benchmark ends with:
//   ratio: NAME = VALUE (goal <= TARGET)
// Returns whether the goal is met.
bool reportRatio(const QString &name, double value, double goal);

} // namespace OrvaneBench
