/*
 * Checks the resume record kept beside a download's part files, with fields for type, md5, length,
 * validator and byte ranges. FormatResumeRecord's text must parse back to the same fields.
 * ParseResumeRecord refuses any text that is cut short, malformed or out of range, and it accepts
 * CRLF line ends. ChooseValidator keeps only a strong ETag and otherwise falls back to the date.
 * MayResume continues a stored record only when the fresh one matches and an md5 or validator can
 * tell the file.
 */
#include "download/ResumeRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Thirty-two hex digits, the one length a non-empty md5 may have.
const char kMd5[] = "0123456789abcdef0123456789abcdef";

// Leaves ranges empty, so each case sets only the fields it checks.
ResumeRecord Record(int type, const std::string& md5, std::int64_t length,
                    const std::string& validator) {
    ResumeRecord r;
    r.type = type;
    r.md5 = md5;
    r.length = length;
    r.validator = validator;
    return r;
}

TEST(ResumeRecordTest, ReadsBackWhatItWrites) {
    ResumeRecord r = Record(3, kMd5, 25165824, "\"5d8c72a5-1\"");
    // The two ranges cover the length exactly, ending at 25165823, one below 25165824.
    r.ranges = {{0, 12582911}, {12582912, 25165823}};
    ResumeRecord back;
    ASSERT_TRUE(ParseResumeRecord(FormatResumeRecord(r), back));
    EXPECT_EQ(back.type, 3);
    EXPECT_EQ(back.md5, kMd5);
    EXPECT_EQ(back.length, 25165824);
    EXPECT_EQ(back.validator, "\"5d8c72a5-1\"");
    EXPECT_EQ(back.ranges, r.ranges);
    // Empty md5 and validator with no ranges still round-trip, and the empty range list stays
    // empty.
    ASSERT_TRUE(ParseResumeRecord(FormatResumeRecord(Record(1, "", 7, "")), back));
    EXPECT_TRUE(back.ranges.empty());
}

TEST(ResumeRecordTest, AnythingButAWholeRecordIsRefused) {
    const std::string whole = FormatResumeRecord(Record(1, kMd5, 100, "\"e\""));
    // Each text breaks one rule, such as type 4, an md5 that is not hex digits, a length of zero,
    // a negative or overflowing length, a repeated key, a control byte, a reversed range, an
    // unknown key or a missing validator.
    const std::string cases[] = {
        "",
        whole.substr(0, whole.size() - 1),   // cut short: no line end
        whole.substr(0, whole.size() - 6),   // no end mark
        whole + "Type=1\n",                  // after the end mark
        "Type=4\nMd5=\nLength=5\nValidator=\nEnd=1\n",
        "Type=1\nMd5=xyz\nLength=5\nValidator=\nEnd=1\n",
        "Type=1\nMd5=\nLength=0\nValidator=\nEnd=1\n",
        "Type=1\nMd5=\nLength=-5\nValidator=\nEnd=1\n",
        "Type=1\nMd5=\nLength=99999999999999999999\nValidator=\nEnd=1\n",
        "Type=1\nType=1\nMd5=\nLength=5\nValidator=\nEnd=1\n",
        "Type=1\nMd5=\nLength=5\nValidator=a\x01\nEnd=1\n",
        "Type=1\nMd5=\nLength=5\nValidator=\nRange=3-2\nEnd=1\n",
        "Type=1\nMd5=\nLength=5\nValidator=\nRange=0-5\nEnd=1\n",  // past the end
        "Type=1\nMd5=\nLength=5\nValidator=\nColour=blue\nEnd=1\n",
        "Type=1\nMd5=\nLength=5\nEnd=1\n",
    };
    for (const std::string& text : cases) {
        ResumeRecord r;
        EXPECT_FALSE(ParseResumeRecord(text, r)) << text;
    }
    ResumeRecord r;
    // CRLF line ends parse like bare line feeds.
    EXPECT_TRUE(ParseResumeRecord("Type=2\r\nMd5=\r\nLength=5\r\nValidator=x\r\nEnd=1\r\n", r));
}

TEST(ResumeRecordTest, AStrongETagElseTheDate) {
    EXPECT_EQ(ChooseValidator("\"abc\"", "Sun, 06 Nov 1994 08:49:37 GMT"), "\"abc\"");
    EXPECT_EQ(ChooseValidator("W/\"abc\"", "Sun, 06 Nov 1994 08:49:37 GMT"),
              "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(ChooseValidator("", "Sun, 06 Nov 1994 08:49:37 GMT"),
              "Sun, 06 Nov 1994 08:49:37 GMT");
    // A lowercase "w/" prefix is refused too, and with no date the result is empty.
    EXPECT_EQ(ChooseValidator("w/\"abc\"", ""), "");
    EXPECT_EQ(ChooseValidator("\"a\nb\"", ""), "");  // never a header line of its own
}

TEST(ResumeRecordTest, OnlyTheSameFileToldByMd5OrValidatorIsContinued) {
    const ResumeRecord withMd5 = Record(1, kMd5, 100, "");
    const ResumeRecord withTag = Record(1, "", 100, "\"e\"");
    const ResumeRecord bare = Record(1, "", 100, "");
    // Each case pairs what was stored with what the fresh response reports.
    const struct {
        ResumeRecord stored, fresh;
        bool resume;
    } cases[] = {
        {withMd5, Record(1, kMd5, 100, "other"), true},
        {withTag, Record(1, "", 100, ""), true},     // If-Range tells the rest
        {bare, Record(1, "", 100, ""), false},       // the length alone says nothing
        {withMd5, Record(1, "fedcba9876543210fedcba9876543210", 100, ""), false},
        {withMd5, Record(1, kMd5, 101, ""), false},
        {withMd5, Record(3, kMd5, 100, ""), false},  // another downloader's parts
        {withTag, Record(1, kMd5, 100, ""), false},  // an address that carries an MD5 now
    };
    for (const auto& c : cases) EXPECT_EQ(MayResume(c.stored, c.fresh), c.resume);
    ResumeRecord split = Record(3, kMd5, 100, "");
    split.ranges = {{0, 49}, {50, 99}};
    ResumeRecord whole = split;
    whole.ranges = {{0, 99}};
    // Ranges must match as well: a record split in two does not continue one holding a single
    // whole range.
    EXPECT_TRUE(MayResume(split, split));
    EXPECT_FALSE(MayResume(whole, split));
}

}  // namespace
