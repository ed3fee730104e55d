/*
 * Keeps the stall limit in an atomic that any thread may read or set; non-positive values restore
 * the default.
 */
#include "download/StallLimit.h"

#include <atomic>

namespace {
std::atomic<long> g_stallSeconds{kDefaultStallSeconds};
}  // namespace

long StallSeconds() { return g_stallSeconds.load(); }

void SetStallSeconds(long seconds) {
    g_stallSeconds = seconds > 0 ? seconds : kDefaultStallSeconds;
}
