/*
 * Converts text to numbers in a wider type first, long long or double, and checks the range there
 * before narrowing to the result type.
 */
#include "extensions/editor/Json/TextNumber.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace wick {
namespace extension {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

int TextNumber::toInt(const char* text) {
    if (!text) {
        return 0;
    }
    while (isSpace(*text)) {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    // Accumulate the magnitude as a negative number, which reaches INT_MIN.
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 - (*text - '0');
        // Checking after every digit keeps value near the int range, so the next multiplication by
        // ten cannot overflow long long.
        if (value < INT_MIN) {
            // Saturated: the remaining digits cannot bring it back.
            return negative ? INT_MIN : INT_MAX;
        }
    }
    if (negative) {
        return static_cast<int>(value);
    }
    // "2147483648" leaves value at INT_MIN, which passes the loop's check but has no positive int
    // counterpart, so it becomes INT_MAX.
    return value < -static_cast<long long>(INT_MAX) ? INT_MAX : static_cast<int>(-value);
}

float TextNumber::toFloat(const char* text) {
    if (!text) {
        return 0.0f;
    }
    const double value = std::strtod(text, nullptr);
    if (!std::isfinite(value) || value > FLT_MAX || value < -FLT_MAX) {
        return 0.0f;
    }
    return static_cast<float>(value);
}

}  // namespace extension
}  // namespace wick
