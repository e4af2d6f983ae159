// Not part of the library's interface: work over a large range shared out to threads.
#pragma once

#include <QtGlobal>

#include <functional>

namespace TalParts {

// Calls work(from, to) for parts of [0, total) that together cover it,
// each at least minPart long and at most maxParts of them, all but the
// first on threads of their own; returns once every part is done. Where no
// thread can be had, the calling thread does the rest itself.
void inParts(qsizetype total, qsizetype minPart, int maxParts, const std::function<void(qsizetype, qsizetype)> &work);

} // namespace TalParts
