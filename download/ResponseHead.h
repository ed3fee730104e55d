#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// What a downloader needs to know of the response whose body it is receiving: the status and
// the byte range the server says it sends. Fed with every header line libcurl passes on; a
// status line starts a new response (a redirection's headers are forgotten).
struct ResponseHead {
    long status = 0;
    bool hasRange = false;
    std::int64_t rangeFirst = -1;  // "Content-Range: bytes first-last/total"
    std::int64_t rangeLast = -1;
    std::string contentType;  // "Content-Type" value, blanks trimmed, at most kMaxValue bytes
    std::string retryAfter;   // "Retry-After" value, likewise (RetryAfter.h reads it)
    std::string etag;         // "ETag", likewise
    std::string lastModified; // "Last-Modified", likewise
    std::int64_t rangeTotal = -1;  // the total of "Content-Range: bytes first-last/total"

    static constexpr std::size_t kMaxValue = 256;

    void ReadHeaderLine(const char* line, std::size_t length);
};

// How a response body relates to the bytes the downloader asked for.
enum class BodyFit {
    Expected,      // the asked-for bytes, from the asked-for position
    WholeFile,     // the server ignored the range and sends the file from its first byte
    WrongRange,    // a range other than the one asked for: the body cannot be used
};

// A resumed or whole-file transfer asked for the bytes from `offset` (0: no range asked).
// Local files (status 0) are positioned by the library itself and always fit.
BodyFit FitResumedBody(const ResponseHead& head, std::int64_t offset);
// A segment asked for [first, last]: only a 206 naming exactly that range fits.
BodyFit FitSegmentBody(const ResponseHead& head, std::int64_t first, std::int64_t last);
