#pragma once

#include <string>

// The device's system version: the setting WICK_SYSTEM_VERSION, "7.0" when it
// is not set. Read as a float (6.1 is below 7.0) or compared numerically
// part by part ("4.10" is above "4.9").
class FrameworkDevice {
public:
    static std::string systemVersion();
    static float systemVersionFloat();
    // Negative, 0 or positive as a is numerically below, equal to or above b.
    static int compareVersions(const std::string& a, const std::string& b);
};
