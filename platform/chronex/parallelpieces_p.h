// Not part of the Orvane interface: private to platform/chronex, not installed.
#pragma once

// One job over a large range, split over a few threads.

#include <QtGlobal>

#include <functional>

namespace Chronex {

// Calls work(from, to) for pieces that together cover [0, count), on this
// thread and, where count is at least twice minPerThread, on up to a few
// more; returns once every piece is done. Pieces never overlap, so work
// may write to the elements of its own piece without a lock.
void forPieces(qsizetype count, qsizetype minPerThread, const std::function<void(qsizetype, qsizetype)> &work);

} // namespace Chronex
