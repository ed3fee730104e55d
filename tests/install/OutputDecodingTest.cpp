#include "install/OutputDecoding.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A system that converts the code pages 0 (one character per byte, shifted so that the
// choice shows) and 65001 (bytes as they are) and nothing else.
struct FakeSystem {
    std::vector<unsigned> asked;
    std::wstring operator()(const std::string& bytes, unsigned codePage) {
        asked.push_back(codePage);
        std::wstring wide;
        if (codePage != 0 && codePage != 65001) return wide;
        for (unsigned char c : bytes) wide += static_cast<wchar_t>(codePage == 0 ? c + 0x100 : c);
        return wide;
    }
};

TEST(OutputDecodingTest, ACodePageTheSystemCannotConvertFallsBackToTheSystemCodePage) {
    const struct {
        unsigned codePage;
        std::wstring text;
        std::vector<unsigned> asked;
    } cases[] = {
        {65001, L"ab", {65001}},
        {0, L"\x161\x162", {0}},
        {12345, L"\x161\x162", {12345, 0}},
        {936, L"\x161\x162", {936, 0}},  // known by name, not convertible here
    };
    for (const auto& c : cases) {
        FakeSystem system;
        EXPECT_EQ(DecodeOutput("ab", c.codePage, std::ref(system)), c.text) << c.codePage;
        EXPECT_EQ(system.asked, c.asked) << c.codePage;
    }
}

TEST(OutputDecodingTest, NothingToDecodeAsksNothing) {
    FakeSystem system;
    EXPECT_EQ(DecodeOutput("", 12345, std::ref(system)), L"");
    EXPECT_TRUE(system.asked.empty());
}

}  // namespace
