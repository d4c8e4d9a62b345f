#include "engine/platform/host/gl/HostPageFullscreen.h"

namespace wick {

// On the desktop full screen is the window's (GLHost::setFullscreen).
bool HostPageFullscreen::available() { return false; }

bool HostPageFullscreen::request(bool) { return false; }

}  // namespace wick
