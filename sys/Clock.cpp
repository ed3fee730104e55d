/*
 * Pauses divided by one process-wide divisor, plus a calendar clock and a steady millisecond
 * clock.
 */
#include "sys/Clock.h"

#include <windows.h>

#include <atomic>
#include <ctime>

namespace Utils {
namespace {
// Starts at 1, real time; atomic, so a divisor set on one thread is seen by every sleeping thread.
std::atomic<unsigned> g_divisor{1};
}  // namespace

// Integer division: 250 ms with divisor 100 sleeps 2 ms; anything shorter than the divisor sleeps
// 0.
void SleepFor(unsigned milliseconds) { ::Sleep(milliseconds / g_divisor.load()); }

bool SleepUnless(unsigned milliseconds, const std::atomic<bool>& stop) {
    const std::uint64_t end = GetTickCount64() + milliseconds / g_divisor.load();
    for (;;) {
        if (stop) return false;
        const std::uint64_t now = GetTickCount64();
        if (now >= end) return true;
        const std::uint64_t left = end - now;
        ::Sleep(static_cast<DWORD>(left < 20 ? left : 20));
    }
}

std::int64_t NowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::uint64_t SteadyMilliseconds() { return GetTickCount64(); }

// 0 becomes 1, so no pause ever divides by zero.
void SetSleepDivisor(unsigned divisor) { g_divisor = divisor == 0 ? 1 : divisor; }

}  // namespace Utils
