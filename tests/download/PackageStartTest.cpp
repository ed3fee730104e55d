/*
 * Tests the check for the two-byte "MZ" program mark, both on whole buffers and through a
 * ProgramMark fed block by block. Also tests DescribeNonPackage, which turns a response's content
 * type into a short printable description for whatever came instead of a package.
 */
#include "download/PackageStart.h"

#include <gtest/gtest.h>

namespace {

TEST(PackageStartTest, AProgramStartsWithItsMark) {
    EXPECT_TRUE(StartsLikeProgram("MZ\x90", 3));
    EXPECT_TRUE(StartsLikeProgram("MZ", 2));
    EXPECT_FALSE(StartsLikeProgram("M", 1));
    // The mark is case-sensitive, so lowercase "mz" does not pass.
    EXPECT_FALSE(StartsLikeProgram("mz", 2));
    EXPECT_FALSE(StartsLikeProgram("<!DOCTYPE html>", 15));
    EXPECT_FALSE(StartsLikeProgram("PK\x03\x04", 4));
    EXPECT_FALSE(StartsLikeProgram("", 0));
}

TEST(PackageStartTest, TheMarkMayArriveAByteAtATime) {
    ProgramMark mark;
    EXPECT_TRUE(mark.Take("M", 1));  // not known yet
    EXPECT_EQ(mark.Taken(), 1u);
    EXPECT_TRUE(mark.Take("Z\x90\x00", 3));
    EXPECT_TRUE(mark.Take("<html>", 6));  // later blocks change nothing
    // Taken stays at 2: only the mark's two bytes are counted, not the bytes after Z nor any later
    // block.
    EXPECT_EQ(mark.Taken(), 2u);
    mark.Reset();
    EXPECT_TRUE(mark.Take("<", 1));
    // Once a byte differs from the mark, Take returns false and keeps returning false, even for a
    // later block holding "MZ".
    EXPECT_FALSE(mark.Take("!DOCTYPE", 8));
    EXPECT_FALSE(mark.Take("MZ", 2));
}

TEST(PackageStartTest, TellsWhatCameInstead) {
    const struct {
        const char* type;
        const char* told;
    } cases[] = {
        {"text/html", "a web page (text/html)"},
        {"Text/HTML; charset=UTF-8", "a web page (text/html)"},
        {" application/xhtml+xml ", "a web page (application/xhtml+xml)"},
        {"application/json", "content of type application/json"},
        {"", "content without a type"},
        {";charset=utf-8", "content without a type"},
        {"text/\x01plain\x7f\xff", "content of type text/plain"},  // nothing unprintable
    };
    for (const auto& c : cases) EXPECT_EQ(DescribeNonPackage(c.type), c.told) << c.type;
    // A 1000-character type is cut so the whole description is at most 100 characters.
    EXPECT_LE(DescribeNonPackage(std::string(1000, 'a')).size(), 100u);
}

}  // namespace
