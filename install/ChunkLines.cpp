/*
 * Turns a child's output into lines. SplitChunkLines splits decoded text, while LineJoiner keeps
 * the raw bytes of an unfinished line between reads. Feed scans each read once, up to its first
 * zero byte, and passes the bytes before each line feed through Append, which enforces the cap. It
 * returns the finished lines, each ending in a line feed; Flush hands back what is left.
 */
#include "install/ChunkLines.h"

#include <cstring>

std::vector<std::wstring> SplitChunkLines(const std::wstring& chunk) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < chunk.size()) {
        const size_t end = chunk.find(L'\n', start);
        if (end == std::wstring::npos) {
            lines.push_back(chunk.substr(start));
            break;
        }
        size_t stop = end;
        while (stop > start && chunk[stop - 1] == L'\r') --stop;
        lines.push_back(chunk.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

void LineJoiner::Append(const char* bytes, std::size_t count, std::string& complete) {
    while (m_pending.size() + count > kLineCap) {
        // Example: with 65530 bytes pending and 10 arriving, take is 6, a 65536-byte line is
        // emitted, and 4 bytes stay pending.
        const std::size_t take = kLineCap - m_pending.size();
        complete.append(m_pending).append(bytes, take).push_back('\n');
        m_pending.clear();
        bytes += take;
        count -= take;
    }
    m_pending.append(bytes, count);
}

std::string LineJoiner::Feed(const std::string& read) {
    const void* zero = read.empty() ? nullptr : std::memchr(read.data(), '\0', read.size());
    const char* at = read.data();
    const char* const end = zero ? static_cast<const char*>(zero) : at + read.size();
    std::string complete;
    while (at < end) {
        const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        const char* feed = found ? static_cast<const char*>(found) : end;
        // The line feed counts as examined too, so each byte is counted exactly once.
        m_examined += static_cast<std::size_t>(feed - at) + (found ? 1 : 0);
        Append(at, static_cast<std::size_t>(feed - at), complete);
        if (!found) break;
        complete.append(m_pending).push_back('\n');
        m_pending.clear();
        at = feed + 1;
    }
    // The zero byte ends the line it interrupted, and that line is emitted as complete.
    if (zero && !m_pending.empty()) {
        complete.append(m_pending).push_back('\n');
        m_pending.clear();
    }
    return complete;
}

std::string LineJoiner::Flush() {
    std::string rest;
    rest.swap(m_pending);
    return rest;
}
