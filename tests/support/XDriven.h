#pragma once

#include <cstdlib>

namespace wktest {

// Why a test that drives a real window through the X server (xdotool's
// keys, clicks and sizes) cannot run here, or NULL when it can.
inline const char* whyNoXDriver() {
    if (!std::getenv("DISPLAY")) {
        return "no X display (run under xvfb-run)";
    }
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) {
        return "no xdotool";
    }
    return nullptr;
}

}  // namespace wktest
