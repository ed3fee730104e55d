/*
 * Writes and reads the Key=Value text of a ResumeRecord, and decides whether stored part files may
 * be continued. FormatResumeRecord emits Type, Md5, Length, Validator, one Range line per range
 * and a closing End=1. ParseResumeRecord accepts only that shape: each single key once, in any
 * order, with End last. It fills the caller's record only when the whole text passes.
 * ChooseValidator picks the value saved as Validator, and MayResume compares a parsed record with
 * one built for the current download.
 */
#include "download/ResumeRecord.h"

#include "download/DecimalNumber.h"

#include <cstddef>

namespace {

// Longest value the parser and ChooseValidator accept; ChooseValidator returns empty for a longer
// one, so it never writes a record that could not be read back.
const std::size_t kMaxValue = 256;
// At most eight Range lines; a ninth matches no branch in ParseResumeRecord and fails the parse.
const std::size_t kMaxRanges = 8;

// True only when every byte is in 0x20..0x7e, so no value can carry a line break or control byte
// into the record; empty text passes.
bool Printable(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            return false;
    return true;
}

// Exactly 32 hex digits, in either case.
bool IsMd5(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

}  // namespace

std::string FormatResumeRecord(const ResumeRecord& record) {
    std::string text = "Type=" + std::to_string(record.type) + "\n";
    text += "Md5=" + record.md5 + "\n";
    text += "Length=" + std::to_string(record.length) + "\n";
    text += "Validator=" + record.validator + "\n";
    for (const auto& range : record.ranges)
        text += "Range=" + std::to_string(range.first) + "-" + std::to_string(range.second) + "\n";
    text += "End=1\n";
    return text;
}

bool ParseResumeRecord(const std::string& text, ResumeRecord& record) {
    ResumeRecord r;
    // Each flag marks a key already seen; a second Type, Md5, Length or Validator falls through to
    // the final else and fails.
    bool type = false, md5 = false, length = false, validator = false, end = false;
    std::size_t start = 0;
    // Empty text skips the loop and then fails the required-key check below.
    while (start < text.size()) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string::npos) return false;  // cut short: the last line is unended
        std::string line = text.substr(start, stop - start);
        start = stop + 1;
        // Lines may end in CRLF; the carriage return is dropped before the key is split.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (end) return false;  // nothing may follow the end mark
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) return false;
        // Only the first '=' splits, so a Validator value may itself contain '='.
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (value.size() > kMaxValue || !Printable(value)) return false;
        std::int64_t number = 0;
        // Type must be 1 to 3 and Length above zero; a value failing its check, like Type=4, lands
        // in the final else and fails the whole parse.
        if (key == "Type" && !type && ReadWholeDecimal(value, number) && number >= 1 && number <= 3) {
            r.type = static_cast<int>(number);
            type = true;
        } else if (key == "Md5" && !md5 && (value.empty() || IsMd5(value))) {
            r.md5 = value;
            md5 = true;
        } else if (key == "Length" && !length && ReadWholeDecimal(value, number) && number > 0) {
            r.length = number;
            length = true;
        } else if (key == "Validator" && !validator) {
            r.validator = value;
            validator = true;
        } else if (key == "Range" && r.ranges.size() < kMaxRanges) {
            std::size_t pos = 0;
            std::int64_t first = 0, last = 0;
            // A value such as "0-1048575": after the first number pos must rest on '-', and after
            // the second it must be at the value's end; a range with last below first fails.
            if (!ReadDecimal(value, pos, first) || pos >= value.size() || value[pos] != '-')
                return false;
            ++pos;
            if (!ReadDecimal(value, pos, last) || pos != value.size() || last < first)
                return false;
            r.ranges.emplace_back(first, last);
        } else if (key == "End" && value == "1") {
            end = true;
        } else {
            return false;
        }
    }
    // Every single key must have appeared, End included; ranges are optional.
    if (!(type && md5 && length && validator && end)) return false;
    // Each range must lie inside the file: with Length=100 a range ending at 99 passes, one ending
    // at 100 fails.
    for (const auto& range : r.ranges)
        if (range.second >= r.length) return false;
    // The caller's record is changed only on success.
    record = r;
    return true;
}

// An empty ETag, or a weak one (prefix W/ or w/), gives way to lastModified, which may itself be
// empty.
std::string ChooseValidator(const std::string& etag, const std::string& lastModified) {
    const std::string& chosen =
        !etag.empty() && etag.compare(0, 2, "W/") != 0 && etag.compare(0, 2, "w/") != 0
            ? etag
            : lastModified;
    if (chosen.size() > kMaxValue || !Printable(chosen)) return std::string();
    return chosen;
}

bool MayResume(const ResumeRecord& stored, const ResumeRecord& fresh) {
    // Any difference in downloader, MD5, length or ranges, or a stored length not above zero,
    // refuses.
    if (stored.type != fresh.type || stored.md5 != fresh.md5 || stored.length != fresh.length ||
        stored.length <= 0 || stored.ranges != fresh.ranges)
        return false;
    // With an empty MD5 the validator alone must tell files apart; when both are empty only the
    // length would match, so the parts are not continued.
    return stored.md5.size() == 32 || !stored.validator.empty();
}
