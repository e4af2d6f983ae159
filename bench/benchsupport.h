#pragma once

#include <QString>
#include <functional>

namespace OrvaneBench {

// Runs fn `repeats` times and returns the best (lowest) wall time in
// nanoseconds; the minimum is the figure least disturbed by a busy machine.
qint64 bestOf(int repeats, const std::function<void()> &fn);

// Prints the one-line figure every benchmark ends with:
//   ratio: NAME = VALUE (goal <= TARGET)
// Returns whether the goal is met.
bool reportRatio(const QString &name, double value, double goal);

} // namespace OrvaneBench
