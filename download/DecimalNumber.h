#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A decimal number at pos in text, pos moved past its digits; false when there is no digit
// there or the number does not fit in 63 bits.
bool ReadDecimal(const std::string& text, std::size_t& pos, std::int64_t& value);
// The same for a text that is a number and nothing else.
bool ReadWholeDecimal(const std::string& text, std::int64_t& value);
