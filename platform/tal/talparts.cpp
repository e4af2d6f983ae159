/*
 * Splits a range into equal steps, gives a thread to each step after the first, runs the first on
 * the calling thread and joins before returning.
 */
#include "talparts_p.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace TalParts {

void inParts(qsizetype total, qsizetype minPart, int maxParts, const std::function<void(qsizetype, qsizetype)> &work)
{
    const qsizetype parts = std::clamp<qsizetype>(total / std::max<qsizetype>(minPart, 1), 1, std::max(maxParts, 1));
    // Rounded up so that no remainder is left: 10 items in 3 parts give a step of 4, hence [0, 4),
    // [4, 8) and [8, 10).
    const qsizetype step = (total + parts - 1) / parts;
    std::vector<std::thread> helpers;
    // The end of the parts handed out; the first is the caller's.
    qsizetype handedOut = std::min(total, step);
    for (qsizetype k = 1; k < parts; ++k) {
        const qsizetype to = std::min(total, handedOut + step);
        try {
            helpers.emplace_back(work, handedOut, to);
        } catch (const std::system_error &) {
            break;
        }
        handedOut = to;
    }
    work(0, std::min(total, step));
    if (handedOut < total)
        work(handedOut, total);
    for (std::thread &t : helpers)
        t.join();
}

} // namespace TalParts
