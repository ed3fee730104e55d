#pragma once
#include <functional>
#include <string>

// Converts bytes in a code page to wide text; empty when the conversion fails.
using ByteDecoder = std::function<std::wstring(const std::string& bytes, unsigned int codePage)>;

// The wide text of a child's output in the code page it announced. A code page the system
// cannot convert (nothing comes out of bytes that are not empty) falls back to the system
// code page (0), so that an unknown "Encode=" value never silences the child.
std::wstring DecodeOutput(const std::string& bytes, unsigned int codePage,
                          const ByteDecoder& decode);
