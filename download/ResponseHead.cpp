/*
 * Collects the header lines of a response into a ResponseHead and judges whether its body matches
 * the range that was asked for. A status line resets every field, a few headers are copied
 * trimmed, and Content-Range is parsed into first, last and total. FitResumedBody and
 * FitSegmentBody then compare these with the request.
 */
#include "download/ResponseHead.h"

#include "download/DecimalNumber.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// The prefix must already be lower case, since only the line's characters are lowered.
bool StartsWithNoCase(const char* line, std::size_t length, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    if (length < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != prefix[i]) return false;
    return true;
}

void SkipBlanks(const std::string& text, std::size_t& pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
}

// The value of a "Name: value" line whose name (with its colon) is name, blanks and the line
// end trimmed and cut to max bytes; false when the line is another header.
bool HeaderValue(const char* line, std::size_t length, const char* name, std::size_t max,
                 std::string& value) {
    if (!StartsWithNoCase(line, length, name)) return false;
    std::size_t first = std::strlen(name), last = length;
    while (first < last && (line[first] == ' ' || line[first] == '\t')) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(line[last - 1]))) --last;
    value.assign(line + first, last - first > max ? max : last - first);
    return true;
}

}  // namespace

void ResponseHead::ReadHeaderLine(const char* line, std::size_t length) {
    // Each status line resets every field, so only the last response's headers remain.
    if (StartsWithNoCase(line, length, "http/")) {
        *this = ResponseHead();
        const std::string text(line, length);
        std::size_t pos = text.find(' ');
        if (pos == std::string::npos) return;
        SkipBlanks(text, ++pos);
        std::int64_t code = 0;
        // Example: "HTTP/1.1 206 Partial Content" gives 206; a code of 1000 or more leaves status
        // 0.
        if (ReadDecimal(text, pos, code) && code < 1000) status = static_cast<long>(code);
        return;
    }
    if (HeaderValue(line, length, "content-type:", kMaxValue, contentType)) return;
    if (HeaderValue(line, length, "retry-after:", kMaxValue, retryAfter)) return;
    if (HeaderValue(line, length, "etag:", kMaxValue, etag)) return;
    if (HeaderValue(line, length, "last-modified:", kMaxValue, lastModified)) return;
    const char kName[] = "content-range:";
    if (!StartsWithNoCase(line, length, kName)) return;
    // text is the rest of the line after the header name.
    const std::string text(line + sizeof kName - 1, length - (sizeof kName - 1));
    std::size_t pos = 0;
    SkipBlanks(text, pos);
    if (text.compare(pos, 5, "bytes") != 0) return;
    pos += 5;
    SkipBlanks(text, pos);
    std::int64_t first = 0, last = 0;
    if (!ReadDecimal(text, pos, first) || pos >= text.size() || text[pos] != '-') return;
    ++pos;
    // Example: "Content-Range: bytes 100-199/1000" gives first 100, last 199 and total 1000; a
    // range with last below first is ignored.
    if (!ReadDecimal(text, pos, last) || last < first) return;
    hasRange = true;
    rangeFirst = first;
    rangeLast = last;
    std::int64_t total = 0;
    // The total is kept only when it exceeds last; otherwise rangeTotal stays -1.
    if (pos < text.size() && text[pos] == '/' && ReadDecimal(text, ++pos, total) && total > last)
        rangeTotal = total;
}

BodyFit FitResumedBody(const ResponseHead& head, std::int64_t offset) {
    // status 0 means no response status was read.
    if (head.status == 0) return BodyFit::Expected;  // a local file
    // A 206 fits only when it starts at offset; the end is not checked.
    if (head.status == 206) {
        if (head.hasRange && head.rangeFirst == offset) return BodyFit::Expected;
        return BodyFit::WrongRange;
    }
    // Any other status fits when no range was asked; with offset 5000, a 200 gives WholeFile.
    return offset == 0 ? BodyFit::Expected : BodyFit::WholeFile;
}

BodyFit FitSegmentBody(const ResponseHead& head, std::int64_t first, std::int64_t last) {
    if (head.status == 0) return BodyFit::Expected;
    // Both ends must match; any status other than 0 or 206 is WholeFile, even when first is 0.
    if (head.status == 206)
        return head.hasRange && head.rangeFirst == first && head.rangeLast == last
                   ? BodyFit::Expected
                   : BodyFit::WrongRange;
    return BodyFit::WholeFile;
}
