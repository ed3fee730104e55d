#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Splits text into lines at each line feed. Every carriage return right before a line feed
// belongs to the line end ("\r\n" and the "\r\r\n" of a text-mode C program alike); text after
// the last line feed forms one more line; text ending in a line feed gives no empty last line.
std::vector<std::wstring> SplitChunkLines(const std::wstring& chunk);

// Joins a child's output across reads: a status line cut by a read boundary is completed by the
// next read. Works on the raw bytes, so a multi-byte character cut by the boundary is decoded
// whole, with the code page current when its line is complete.
//
// A read is taken up to its first zero byte; the rest of that read is dropped, and the cut ends
// the line it interrupts (the line's own line feed went with the rest). A line is never held
// longer than kLineCap bytes: a longer one is cut there, and each piece is handed on as a line.
// Each byte of output is searched for a line end once, whatever the length of a line.
class LineJoiner {
public:
    static const std::size_t kLineCap = 64 * 1024;

    // Adds the bytes of one read; returns the complete lines they finish, each ending in a line
    // feed, or nothing when no line is complete yet.
    std::string Feed(const std::string& read);
    // The unfinished last line (no line feed in it, at most kLineCap bytes).
    const std::string& Pending() const { return m_pending; }
    // Takes the unfinished last line, once no more output will come or it is to be handled
    // as it stands; empties the joiner.
    std::string Flush();
    // Bytes searched for a line end so far: a measure of the work, for tests.
    std::size_t Examined() const { return m_examined; }

private:
    // Adds bytes without a line feed to the unfinished line, cutting it at the cap.
    void Append(const char* bytes, std::size_t count, std::string& complete);

    std::string m_pending;
    std::size_t m_examined = 0;
};
