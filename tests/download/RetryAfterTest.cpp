/*
 * Checks RetryAfterSeconds, which turns a Retry-After value into seconds from "now". The value may
 * be plain seconds or one of the three HTTP date forms, and it gives -1 when the value is
 * unusable. AskedRetrySeconds reads the header only for status 503 and 429. RetryPauseMs turns
 * seconds into milliseconds, uses the fallback for -1 and caps the result at one minute.
 */
#include "download/RetryAfter.h"

#include <gtest/gtest.h>

namespace {

// 1994-11-06 08:49:37 UTC
const std::int64_t kDate = 784111777;

TEST(RetryAfterTest, SecondsAndDates) {
    const struct {
        const char* value;
        std::int64_t now;
        std::int64_t seconds;
    } cases[] = {
        {"2", 0, 2},
        {" 120 ", 0, 120},
        {"0", 0, 0},
        {"Sun, 06 Nov 1994 08:49:37 GMT", kDate - 30, 30},
        {"Sunday, 06-Nov-94 08:49:37 GMT", kDate - 5, 5},     // the obsolete RFC 850 form
        {"Sun Nov  6 08:49:37 1994", kDate - 1, 1},            // asctime
        {"Sun, 06 Nov 1994 08:49:37 GMT", kDate + 100, 0},     // already past
        {"Thu, 01 Jan 1970 00:00:00 GMT", 0, 0},
        {"Sat, 29 Feb 2048 23:59:59 GMT", 2466633599 - 60, 60},
        {"", 0, -1},
        {"-5", 0, -1},
        {"1.5", 0, -1},
        {"soon", 0, -1},
        {"99999999999", 0, -1},                                 // longer than anyone waits
        {"Sun, 06 Xyz 1994 08:49:37 GMT", 0, -1},
        {"Sun, 06 Nov 1994 25:49:37 GMT", 0, -1},
        {"Sun, 06 Nov 1994 08:49:37 CET", 0, -1},
        {"Sun, 36 Nov 1994 08:49:37 GMT", 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RetryAfterSeconds(c.value, c.now), c.seconds) << c.value;
}

TEST(RetryAfterTest, OnlyTooManyRequestsAndUnavailableAskForAWait) {
    EXPECT_EQ(AskedRetrySeconds(503, "7", 0), 7);
    EXPECT_EQ(AskedRetrySeconds(429, "7", 0), 7);
    EXPECT_EQ(AskedRetrySeconds(500, "7", 0), -1);
    EXPECT_EQ(AskedRetrySeconds(301, "7", 0), -1);
    EXPECT_EQ(AskedRetrySeconds(503, "", 0), -1);
}

TEST(RetryAfterTest, PausesAreCutToAMinute) {
    // -1 means no wait was asked, so the fallback of 500 ms is used; 0 stays 0.
    EXPECT_EQ(RetryPauseMs(-1, 500), 500u);
    EXPECT_EQ(RetryPauseMs(0, 500), 0u);
    EXPECT_EQ(RetryPauseMs(2, 500), 2000u);
    EXPECT_EQ(RetryPauseMs(60, 500), 60000u);
    // 3600 seconds would be 3,600,000 ms, so it is cut to 60000.
    EXPECT_EQ(RetryPauseMs(3600, 500), 60000u);
    EXPECT_EQ(RetryPauseMs(9999999999LL, 500), 60000u);
}

}  // namespace
