#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What the part files left beside a package hold, kept in a small record next to them
// ("<package>.resume") so that a later attempt or run continues them only when they are
// bytes of the same file. Text of Key=Value lines.
struct ResumeRecord {
    int type = 0;              // the downloader that wrote the parts (its DownloadType: 1, 2, 3)
    std::string md5;           // the final address's MD5 segment (32 characters) or empty
    std::int64_t length = -1;  // the file's resolved length
    std::string validator;     // the strong ETag of the answer that started the file, else
                               // its Last-Modified; empty when it had neither
    // The two-range downloader: the byte range [first, last] each part file is for.
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
};

std::string FormatResumeRecord(const ResumeRecord& record);
// False when the text is no complete record (a part of unknown content is never trusted).
bool ParseResumeRecord(const std::string& text, ResumeRecord& record);

// The validator If-Range can carry: a strong ETag (a weak one, "W/...", may name other bytes),
// else a Last-Modified date; empty when the answer had neither. Values are kept printable.
std::string ChooseValidator(const std::string& etag, const std::string& lastModified);

// Whether parts described by stored may be continued by a download described by fresh (its
// freshly resolved MD5 and length): the same downloader, MD5, length and ranges, and
// something that tells the file apart from another of the same length: an MD5 or a
// validator. The length alone is not enough.
bool MayResume(const ResumeRecord& stored, const ResumeRecord& fresh);
