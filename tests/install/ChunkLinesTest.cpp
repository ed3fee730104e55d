#include "install/ChunkLines.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;
using Lines = std::vector<std::wstring>;

TEST(ChunkLinesTest, SplitsAtLineFeedsDroppingTheCarriageReturnsOfTheLineEnd) {
    const struct {
        const wchar_t* chunk;
        Lines lines;
    } cases[] = {
        {L"", {}},
        {L"\n", {L""}},
        {L"a\nb\n", {L"a", L"b"}},
        {L"a\r\nb\r\n", {L"a", L"b"}},
        {L"a\r\r\nb\r\r\r\n", {L"a", L"b"}},  // "\r\n" printed by a text-mode C program
        {L"\r\n", {L""}},
        {L"a\rb\n", {L"a\rb"}},                // a carriage return inside the line stays
        {L"a\n\nb", {L"a", L"", L"b"}},
        {L"State=Succ", {L"State=Succ"}},      // text after the last line feed is one line
        {L"ess\nProgress=0.5", {L"ess", L"Progress=0.5"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitChunkLines(c.chunk), c.lines) << c.chunk;
}

TEST(ChunkLinesTest, JoinerCompletesLinesCutByReadBoundaries) {
    // Each case: the reads in order, then what each Feed returns and what Flush returns last.
    const struct {
        std::vector<std::string> reads;
        std::vector<std::string> complete;
        std::string rest;
    } cases[] = {
        {{"State=Fa", "il\n"}, {"", "State=Fail\n"}, ""},
        {{"a\nState=F", "ail\nProgress=0.", "5"}, {"a\n", "State=Fail\n", ""}, "Progress=0.5"},
        {{"\xe5\xae", "\x89\n"}, {"", "\xe5\xae\x89\n"}, ""},  // a UTF-8 character cut in two
        {{"x\r", "\r\n"}, {"", "x\r\r\n"}, ""},
        {{"", "\n"}, {"", "\n"}, ""},
        {{"no line end"}, {""}, "no line end"},
    };
    for (const auto& c : cases) {
        LineJoiner joiner;
        for (size_t i = 0; i < c.reads.size(); ++i)
            EXPECT_EQ(joiner.Feed(c.reads[i]), c.complete[i]) << i;
        EXPECT_EQ(joiner.Flush(), c.rest);
        EXPECT_EQ(joiner.Flush(), "");
    }
}

TEST(ChunkLinesTest, AZeroByteEndsTheLineItCutsAndDropsTheRestOfItsRead) {
    // Each case: the reads (zero bytes written as \0 inside), then what each Feed returns.
    const struct {
        std::vector<std::string> reads;
        std::vector<std::string> complete;
        std::string rest;
    } cases[] = {
        // the line's own line feed went with the cut: the next write is not glued to it
        {{"Message=a\0b\r\n"s, "State=Fail\r\n"},
         {"Message=a\n", "State=Fail\r\n"}, ""},
        // a line begun by an earlier read ends at the cut too
        {{"Message=x", "y\0z\n"s, "State=Fail"},
         {"", "Message=xy\n", ""}, "State=Fail"},
        // complete lines before the zero byte are kept
        {{"a\nb\0c\nd\n"s}, {"a\nb\n"}, ""},
        // a read that begins with a zero byte ends what was pending
        {{"State=Fail", "\0Progress=1\n"s}, {"", "State=Fail\n"}, ""},
        {{"\0"s}, {""}, ""},  // no line in progress: nothing to end
        {{"a\n\0b"s}, {"a\n"}, ""},
    };
    for (const auto& c : cases) {
        LineJoiner joiner;
        for (size_t i = 0; i < c.reads.size(); ++i)
            EXPECT_EQ(joiner.Feed(c.reads[i]), c.complete[i]) << i;
        EXPECT_EQ(joiner.Flush(), c.rest);
    }
}

TEST(ChunkLinesTest, AnUnfinishedLineLongerThanTheCapIsCutAndHandledAsALine) {
    // 1 MiB without a line feed, in reads of 1024 bytes as the pipe gives them, then a
    // decisive line: the long line comes out in pieces of the cap, never held whole, and the
    // decisive line after it is reached.
    LineJoiner joiner;
    std::vector<std::string> lines;
    const std::string read(1024, 'x');
    for (int i = 0; i < 1024; ++i) {
        const std::string complete = joiner.Feed(read);
        for (size_t start = 0; start < complete.size();) {
            const size_t end = complete.find('\n', start);
            ASSERT_NE(end, std::string::npos);
            lines.push_back(complete.substr(start, end - start));
            start = end + 1;
        }
    }
    // sixteen times the cap: fifteen pieces cut, the sixteenth ends with the line feed
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(joiner.Feed("\nState=Fail\r\n"), std::string(64 * 1024, 'x') + "\nState=Fail\r\n");
    for (const std::string& line : lines) EXPECT_EQ(line, std::string(64 * 1024, 'x'));
    EXPECT_EQ(joiner.Flush(), "");
}

TEST(ChunkLinesTest, EachByteIsSearchedForALineEndOnce) {
    // The work of joining: an unfinished line is not searched again with every read.
    const struct {
        size_t reads, size;
        char fill;
    } cases[] = {{4096, 1024, 'x'}, {4096, 1, 'x'}, {64, 1024, '\n'}, {3, 200000, 'y'}};
    for (const auto& c : cases) {
        LineJoiner joiner;
        size_t out = 0;
        for (size_t i = 0; i < c.reads; ++i) out += joiner.Feed(std::string(c.size, c.fill)).size();
        out += joiner.Flush().size();
        EXPECT_EQ(joiner.Examined(), c.reads * c.size) << c.reads << "x" << c.size;
        EXPECT_GE(out, c.reads * c.size);  // nothing lost (cut lines gain a line feed)
    }
}

TEST(ChunkLinesTest, ALineOfExactlyTheCapStaysWhole) {
    // (the cap counts every byte before the line feed, a carriage return too)
    LineJoiner joiner;
    const std::string line = "Message=" + std::string(64 * 1024 - 8, 'm');
    std::string out;
    for (size_t at = 0; at < line.size(); at += 1024) out += joiner.Feed(line.substr(at, 1024));
    out += joiner.Feed("\n");
    EXPECT_EQ(out, line + "\n");
    // one byte more and the first 64 KiB are a line of their own
    LineJoiner longer;
    EXPECT_EQ(longer.Feed(line + "mm"), line + "\n");
    EXPECT_EQ(longer.Flush(), "mm");
}

}  // namespace
