/*
 * Keeps a copy of the system's zone for each thread and looks it up again when a call finds that
 * copy a second old or more.
 */
#include "systemzone.h"

#include <chrono>

namespace Chronex {

QTimeZone systemZone()
{
    using Clock = std::chrono::steady_clock;
    struct Looked {
        QTimeZone zone;
        Clock::time_point at;
        bool done = false;
    };
    thread_local Looked looked;
    const Clock::time_point now = Clock::now();
    // done forces the lookup on a thread's first call, when at holds no reading yet.
    if (!looked.done || now - looked.at >= std::chrono::seconds(1)) {
        looked.zone = QTimeZone::systemTimeZone();
        looked.at = now;
        looked.done = true;
    }
    return looked.zone;
}

} // namespace Chronex
