#pragma once
#include <atomic>
#include <cstdint>

namespace Utils {

// The pauses of retry loops and the calendar clock of progress pacing. Everything that waits
// a fixed time between attempts goes through here, so a test can run a retry budget in
// milliseconds instead of seconds.
void SleepFor(unsigned milliseconds);
// The same pause, ended at once (within a few milliseconds) when stop is set; returns whether
// the whole pause passed. For waits a server asks for, which may last a minute.
bool SleepUnless(unsigned milliseconds, const std::atomic<bool>& stop);
std::int64_t NowSeconds();  // calendar seconds, as time() gives them
// Milliseconds since an arbitrary start, never going back: for measuring a pause.
std::uint64_t SteadyMilliseconds();

// Divides every SleepFor by divisor (1 restores real time; 0 is taken as 1).
void SetSleepDivisor(unsigned divisor);

}  // namespace Utils
