/*
 * Each test is a table of texts, each paired with the exact number it must give, and one loop that
 * converts every row. The null row must give 0 like any unreadable text.
 */
#include <gtest/gtest.h>

#include <climits>

#include "extensions/editor/Json/TextNumber.h"

using wick::extension::TextNumber;

// Reading stops at the first character that cannot belong to an integer, so "3.9" gives 3 and
// "1e3" gives 1. "2147483648" is one past INT_MAX and is clamped to it.
TEST(TextNumber, IntegersReadLikeTheCLibraryButSaturate) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},
        {"  -12abc", -12},
        {"\t\n+7", 7},
        {"3.9", 3},
        {"1e3", 1},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"- 5", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999", INT_MIN},
        {"00000000000000000000012", 12},
        {nullptr, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextNumber::toInt(c.text), c.value) << (c.text ? c.text : "(null)");
    }
}

// A float out of range becomes 0 instead of the nearest limit: "-1e39" would fit a double but not
// a float, while "3.4e38" still fits.
TEST(TextNumber, FloatsReadLikeTheCLibraryButStayFinite) {
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"1.5", 1.5f},   {"  -0.25x", -0.25f}, {"3", 3.0f},         {"1e2", 100.0f},    {"abc", 0.0f},
        {"", 0.0f},      {"nan", 0.0f},        {"-inf", 0.0f},      {"infinity", 0.0f}, {"1e999", 0.0f},
        {"1e300", 0.0f}, {"-1e39", 0.0f},      {"3.4e38", 3.4e38f}, {nullptr, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextNumber::toFloat(c.text), c.value) << (c.text ? c.text : "(null)");
    }
}
