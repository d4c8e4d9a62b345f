#include "app/framework/FrameworkDevice.h"

std::string FrameworkDevice::systemVersion() {
    return "7.0";
}

float FrameworkDevice::systemVersionFloat() {
    return 7.0f;
}

int FrameworkDevice::compareVersions(const std::string& a, const std::string& b) {
    return 0;
}
