/*
 * Reads the system version from the environment on each call and compares dotted versions by
 * walking both strings with partValue, which moves its position past the part it read.
 */
#include "app/framework/FrameworkDevice.h"

#include <cstdlib>

namespace {

const char* const kDefaultVersion = "7.0";

// The leading number of a part ("10" of "10b"); 0 when there is none.
unsigned long partValue(const std::string& text, size_t& pos) {
    unsigned long value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // Saturates instead of wrapping on absurdly long parts.
        value = value > 100000000ul ? value : value * 10 + static_cast<unsigned long>(text[pos] - '0');
        ++pos;
    }
    // Whatever follows the digits is skipped up to the dot, so "10b" counts as 10 and the next
    // part starts cleanly.
    while (pos < text.size() && text[pos] != '.') {
        ++pos;
    }
    if (pos < text.size()) {
        ++pos;
    }
    return value;
}

}  // namespace

std::string FrameworkDevice::systemVersion() {
    const char* setting = std::getenv("WICK_SYSTEM_VERSION");
    return setting && *setting ? std::string(setting) : std::string(kDefaultVersion);
}

float FrameworkDevice::systemVersionFloat() {
    return std::strtof(systemVersion().c_str(), nullptr);
}

int FrameworkDevice::compareVersions(const std::string& a, const std::string& b) {
    size_t posA = 0;
    size_t posB = 0;
    // Runs until both strings are used up, and a spent one yields 0: "7" equals "7.0", while
    // "4.10" against "4.9" ties on 4, then 10 beats 9 and gives 1.
    while (posA < a.size() || posB < b.size()) {
        unsigned long partA = partValue(a, posA);
        unsigned long partB = partValue(b, posB);
        if (partA != partB) {
            return partA < partB ? -1 : 1;
        }
    }
    return 0;
}
