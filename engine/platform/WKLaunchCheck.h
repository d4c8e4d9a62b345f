#pragma once

#include <string>

namespace wick {

// The engine works once its launcher (WKLauncher) has installed the file
// utilities and made the GL context, that is from the application's
// applicationDidFinishLaunching on. Called earlier (a sprite made in main
// before the launcher), file, texture and shader calls fail for a reason no
// line of theirs would name; they ask here instead, and the program is told
// once what to do.
class WKLaunchCheck {
public:
    // Whether a GL context is current on the calling thread: without one GL
    // calls do nothing and answer 0.
    static bool hasGLContext();
    // Logs, once in the process, that `what` happened before the launcher
    // (what: "a texture is made"), and to make the launcher first and load in
    // applicationDidFinishLaunching.
    static void logBeforeLauncher(const char* what);
    // Logs `line` the first time `call` ("WKEGLView::setFrameSize") is made
    // before the launcher has made what it needs (the file utilities, the
    // window), once in the process for each call: the call does nothing
    // (or answers nothing) until then, and a call in every frame would
    // repeat the same mistake. A call from the exit handlers (the saved
    // data's flush at exit) may still ask: what it keeps is never destroyed.
    static void nameBeforeLauncher(const char* call, const std::string& line);
};

}  // namespace wick
