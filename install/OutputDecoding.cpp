/*
 * Decodes a child's output bytes in the announced code page, retrying in the system code page when
 * that yields nothing.
 */
#include "install/OutputDecoding.h"

std::wstring DecodeOutput(const std::string& bytes, unsigned int codePage,
                          const ByteDecoder& decode) {
    if (bytes.empty()) return std::wstring();
    std::wstring text = decode(bytes, codePage);
    if (text.empty() && codePage != 0) text = decode(bytes, 0);
    return text;
}
