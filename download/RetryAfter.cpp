/*
 * Turns a Retry-After header value into seconds to wait, and that wait into a pause in
 * milliseconds. RetryAfterSeconds trims the value and tries it as plain delta seconds. Failing
 * that, it reads it as an HTTP date: the text is split into tokens, turned into calendar seconds
 * through DaysFromCivil, and compared with now. AskedRetrySeconds applies this only to 429 and 503
 * answers. RetryPauseMs caps the result or falls back when -1 came back.
 */
#include "download/RetryAfter.h"

#include "download/DecimalNumber.h"

#include <cctype>
#include <cstring>

namespace {

std::string Trimmed(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years start in March: January and February count as months of the year before, so the leap
    // day ends the year. E.g. 1970-01-01 gives y 1969, era 4, yoe 369, doy 306, doe 135080, and
    // 4*146097+135080-719468 = 0.
    y -= m <= 2;
    // Floors the division for negative years, so each era is a whole 400-year cycle of 146097
    // days.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// A three-letter month name in any case gives 1..12; anything else gives -1.
int MonthIndex(const std::string& name) {
    static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    if (name.size() != 3) return -1;
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int i = 0; i < 12; ++i)
        if (lower == kMonths[i]) return i + 1;
    return -1;
}

// Splits on spaces, commas and hyphens; keeps ':' inside the tokens (the time of day).
void Tokens(const std::string& text, std::string out[], int max, int& count) {
    // Fills at most max tokens; one more sets count to max+1 and stops. Repeated separators make
    // no empty tokens, so "Sun Nov  6 08:49:37 1994" gives 5 tokens.
    count = 0;
    std::string current;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // A pretend space past the end flushes the last token.
        const char c = i < text.size() ? text[i] : ' ';
        if (c == ' ' || c == ',' || c == '-' || c == '\t') {
            if (!current.empty()) {
                if (count == max) {
                    count = max + 1;  // too many
                    return;
                }
                out[count++] = current;
                current.clear();
            }
        } else {
            current += c;
        }
    }
}

bool Number(const std::string& text, std::int64_t& value, std::size_t maxDigits) {
    // The digit cap comes before ReadWholeDecimal, so the value stays bounded.
    return text.size() <= maxDigits && ReadWholeDecimal(text, value);
}

bool TimeOfDay(const std::string& text, std::int64_t& seconds) {
    // Only the fixed HH:MM:SS form; a second of 60 admits a leap second.
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
    std::int64_t h, m, s;
    if (!Number(text.substr(0, 2), h, 2) || !Number(text.substr(3, 2), m, 2) ||
        !Number(text.substr(6, 2), s, 2) || h > 23 || m > 59 || s > 60)
        return false;
    seconds = h * 3600 + m * 60 + s;
    return true;
}

// An HTTP date as calendar seconds; false when the text is none.
bool HttpDate(const std::string& text, std::int64_t& when) {
    std::string t[8];
    int count = 0;
    // Eight slots: nine or more tokens make count 9, which neither form accepts. The weekday token
    // t[0] is never read.
    Tokens(text, t, 8, count);
    std::int64_t day, year, seconds;
    int month;
    if (count == 6 && (t[5] == "GMT" || t[5] == "UTC")) {
        // "Sun, 06 Nov 1994 08:49:37 GMT" or "Sunday, 06-Nov-94 08:49:37 GMT"
        month = MonthIndex(t[2]);
        if (!Number(t[1], day, 2) || month < 0 || !TimeOfDay(t[4], seconds)) return false;
        if (!Number(t[3], year, 4)) return false;
        // Two-digit years of the obsolete form: 94 becomes 1994, 69 becomes 2069.
        if (t[3].size() == 2) year += year < 70 ? 2000 : 1900;
        else if (t[3].size() != 4) return false;
    } else if (count == 5) {
        // "Sun Nov  6 08:49:37 1994"
        month = MonthIndex(t[1]);
        if (month < 0 || !Number(t[2], day, 2) || !TimeOfDay(t[3], seconds) ||
            !Number(t[4], year, 4) || t[4].size() != 4)
            return false;
    } else {
        return false;
    }
    // Month and time were checked above; the day is kept to 1..31 here.
    if (day < 1 || day > 31) return false;
    when = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
           seconds;
    return true;
}

}  // namespace

std::int64_t RetryAfterSeconds(const std::string& value, std::int64_t now) {
    const std::string text = Trimmed(value);
    std::int64_t seconds = 0;
    // Delta seconds: more than ten digits is longer than anyone asks to wait (and than fits).
    if (Number(text, seconds, 10)) return seconds;
    std::int64_t when = 0;
    if (!HttpDate(text, when)) return -1;
    // A date at or before now gives 0: retry at once.
    return when > now ? when - now : 0;
}

unsigned RetryPauseMs(std::int64_t retryAfter, unsigned fallbackMs, unsigned maxSeconds) {
    // A negative value means nothing was asked, so the caller's fallback applies.
    if (retryAfter < 0) return fallbackMs;
    if (retryAfter > static_cast<std::int64_t>(maxSeconds)) retryAfter = maxSeconds;
    // E.g. retryAfter 120 with maxSeconds 60 gives 60000 ms; 0 gives 0 ms, no pause.
    return static_cast<unsigned>(retryAfter) * 1000u;
}

std::int64_t AskedRetrySeconds(long status, const std::string& retryAfter, std::int64_t now) {
    // Retry-After on any other status is ignored.
    if (status != 429 && status != 503) return -1;
    return RetryAfterSeconds(retryAfter, now);
}
