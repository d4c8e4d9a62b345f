#pragma once

// What the benchmarks that draw or read files by themselves share: one
// offscreen GL surface, and a private resource root for the files they
// write.

#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "engine/files/WKFileUtils.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/platform/linux/WKFileUtilsLinux.h"

namespace benchhost {

const int kSurface = 256;

// The program's one kSurface x kSurface offscreen surface, made current;
// null where no GL can be had. It has the game's 24-bit depth and 8-bit
// stencil: the GUI files drawn on it clip with the stencil, as in the game.
inline wick::HeadlessGLHost* glHost() {
    static std::unique_ptr<wick::HeadlessGLHost> s_host = wick::HeadlessGLHost::create(kSurface, kSurface, 24, 8);
    if (s_host) {
        s_host->makeCurrent();
    }
    return s_host.get();
}

// A private resource root ("/tmp/wick-bench-TAG-..."), with an empty gui/
// folder in it, ending in "/". Made on the first call, before the file
// utilities first look for the root, so that they take it.
inline const std::string& resourceRoot(const char* tag) {
    static std::string s_root;
    if (s_root.empty()) {
        std::string pattern = std::string("/tmp/wick-bench-") + tag + "-XXXXXX";
        const char* made = mkdtemp(&pattern[0]);
        s_root = std::string(made ? made : "/tmp") + "/";
        setenv("WICK_RESOURCE_ROOT", s_root.c_str(), 1);
        wick::WKFileUtilsLinux::install();
        wick::WKFileUtils::purgeFileUtils();
        ::mkdir((s_root + "gui").c_str(), 0755);
    }
    return s_root;
}

}  // namespace benchhost
