// The record kept beside a download's part files, as read back from disk by a later run: any
// bytes (a damaged or planted file) parse or are refused, and what parses formats back to
// itself.
#include <cstdint>
#include <string>

#include "download/ResumeRecord.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = FuzzInput::Bytes(data, size);
    ResumeRecord record;
    if (!ParseResumeRecord(text, record)) return 0;
    FUZZ_CHECK(record.type >= 1 && record.type <= 3);
    FUZZ_CHECK(record.length > 0);
    FUZZ_CHECK(record.md5.empty() || record.md5.size() == 32);
    for (const auto& range : record.ranges)
        FUZZ_CHECK(range.first >= 0 && range.first <= range.second && range.second < record.length);
    for (char c : record.validator) FUZZ_CHECK(c >= 0x20 && c < 0x7f);
    ResumeRecord again;
    FUZZ_CHECK(ParseResumeRecord(FormatResumeRecord(record), again));
    FUZZ_CHECK(again.type == record.type && again.md5 == record.md5 &&
               again.length == record.length && again.validator == record.validator &&
               again.ranges == record.ranges);
    // a record that names no way to tell the file is continued by nothing
    if (record.md5.empty() && record.validator.empty()) FUZZ_CHECK(!MayResume(record, record));
    return 0;
}
