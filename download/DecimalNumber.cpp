/*
 * Reads unsigned decimal digits into an int64; ReadWholeDecimal also needs the whole text to be
 * digits, so a sign, space or empty text fails.
 */
#include "download/DecimalNumber.h"

#include <limits>

bool ReadDecimal(const std::string& text, std::size_t& pos, std::int64_t& value) {
    const std::size_t start = pos;
    value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        const int digit = text[pos] - '0';
        // Rejects overflow before multiplying: 922337203685477580 followed by 8 fails, followed by
        // 7 gives the maximum; pos stays at that digit.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return false;
        value = value * 10 + digit;
        ++pos;
    }
    return pos > start;
}

bool ReadWholeDecimal(const std::string& text, std::int64_t& value) {
    std::size_t pos = 0;
    return ReadDecimal(text, pos, value) && pos == text.size();
}
