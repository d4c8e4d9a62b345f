#include <gtest/gtest.h>

#include <string>

#include "engine/platform/host/files/HostQuote.h"

using wick::HostQuote;

// Every character a terminal would obey, or that would end the line or
// show the rest of it in another order, is escaped byte by byte; the rest
// of UTF-8 stays as it is.
TEST(HostQuote, EscapesControlsSeparatorsAndBidirectionalMarks) {
    const struct {
        std::string value;
        std::string shown;
    } cases[] = {
        {"a\xC2\x80" "b", "\"a\\xC2\\x80b\""},          // U+0080, the first C1 control
        {"a\xC2\x9F" "b", "\"a\\xC2\\x9Fb\""},          // U+009F, the last
        {"a\xC2\xA0" "b", "\"a\xC2\xA0" "b\""},          // U+00A0 is shown
        {"a\xED\xA0\x80" "b", "\"a\\xED\\xA0\\x80b\""},  // a lone high surrogate
        {"a\xED\xBF\xBF" "b", "\"a\\xED\\xBF\\xBFb\""},  // a lone low surrogate
        {"a\xE2\x80\xAE" "b", "\"a\\xE2\\x80\\xAEb\""},  // U+202E right-to-left override
        {"a\xE2\x80\xAA" "b", "\"a\\xE2\\x80\\xAAb\""},  // U+202A
        {"a\xE2\x80\xA8" "b", "\"a\\xE2\\x80\\xA8b\""},  // U+2028 line separator
        {"a\xE2\x80\xA9" "b", "\"a\\xE2\\x80\\xA9b\""},  // U+2029 paragraph separator
        {"a\xE2\x81\xA6" "b", "\"a\\xE2\\x81\\xA6b\""},  // U+2066 isolate
        {"a\xE2\x81\xA9" "b", "\"a\\xE2\\x81\\xA9b\""},  // U+2069
        {"a\xE2\x80\x8E" "b", "\"a\\xE2\\x80\\x8Eb\""},  // U+200E left-to-right mark
        {"a\xE2\x80\x8F" "b", "\"a\\xE2\\x80\\x8Fb\""},  // U+200F
        {"a\xD8\x9C" "b", "\"a\\xD8\\x9Cb\""},          // U+061C Arabic letter mark
        {"a\xE2\x80\xA7" "b", "\"a\xE2\x80\xA7" "b\""},  // U+2027 is shown
        {"a\xE2\x81\xA5" "b", "\"a\xE2\x81\xA5" "b\""},  // U+2065 is shown
        {"a\x01\x7F" "b", "\"a\\x01\\x7Fb\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(HostQuote::quoted(c.value), c.shown);
    }
}

// A line of a program's own words is held to its bound the same way: cut
// before a character or an escape, never inside one, and marked only when
// something was left out.
TEST(HostQuote, ALineIsCutOnlyWhenItIsLongerThanItsBound) {
    const struct {
        std::string text;
        size_t bound;
        std::string shown;
    } cases[] = {
        {std::string(8, 'a'), 8, std::string(8, 'a')},
        {std::string(9, 'a'), 8, std::string(8, 'a') + "... (9 bytes)"},
        {"say \"hi\" \\", 60, "say \"hi\" \\"},
        {"abcdefg\x01", 8, "abcdefg\\x01"},
        {"abcdefg\x01z", 8, "abcdefg\\x01... (9 bytes)"},
        {"abcdefgh\x01", 8, "abcdefgh... (9 bytes)"},
        {"abcdef\xC3\xA9", 7, "abcdef... (8 bytes)"},
        {"a\xC2\x9B" "2J", 60, "a\\xC2\\x9B2J"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(HostQuote::line(c.text, c.bound), c.shown);
    }
    EXPECT_LE(HostQuote::line(std::string(100000, '\x01'), 2048).size(), 4u * 2048 + 40);
}
