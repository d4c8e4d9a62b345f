#include "engine/platform/WKLaunchCheck.h"

#include <atomic>
#include <mutex>
#include <set>

#include "engine/base/WKLog.h"
#include "engine/platform/WKGL.h"

namespace wick {

bool WKLaunchCheck::hasGLContext() {
    // Answered by any current context; null without one.
    return glGetString(GL_VERSION) != nullptr;
}

void WKLaunchCheck::logBeforeLauncher(const char* what) {
    static std::atomic<bool> s_logged{false};
    if (s_logged.exchange(true)) {
        return;
    }
    WKLog("%s before the launcher made the GL context and the file utilities: make the WKLauncher first and load "
          "files, textures and scenes in your application's applicationDidFinishLaunching (a program without the "
          "launcher calls WKFileUtilsLinux::install() and makes its GL context current first)",
          what);
}

void WKLaunchCheck::nameBeforeLauncher(const char* call, const std::string& line) {
    // Never destroyed: a call from an exit handler may come after the
    // statics of this file are gone.
    static std::mutex* s_lock = new std::mutex();
    static std::set<std::string>* s_named = new std::set<std::string>();
    {
        std::lock_guard<std::mutex> lock(*s_lock);
        if (!s_named->insert(call ? call : "").second) {
            return;
        }
    }
    WKLog("%s: %s", call ? call : "", line.c_str());
}

}  // namespace wick
