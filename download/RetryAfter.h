#pragma once
#include <cstdint>
#include <string>

// The wait a "Retry-After" value asks for, in seconds from now: a number of seconds, or an
// HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT", also the two obsolete forms), compared with
// now (calendar seconds). A date already past gives 0. -1 when the value is neither.
std::int64_t RetryAfterSeconds(const std::string& value, std::int64_t now);

// The pause before the next attempt on an address whose answer asked for retryAfter seconds
// (-1: it asked nothing): that wait, at most maxSeconds, in milliseconds; fallbackMs when
// nothing was asked.
unsigned RetryPauseMs(std::int64_t retryAfter, unsigned fallbackMs, unsigned maxSeconds = 60);

// What an answer with this status asks with its Retry-After value: the seconds to wait for a
// 429 (too many requests) or a 503 (unavailable), -1 for any other answer or no usable value.
std::int64_t AskedRetrySeconds(long status, const std::string& retryAfter, std::int64_t now);
