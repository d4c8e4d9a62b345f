#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/WKGeometry.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/linux/EAGLView.h"

namespace wick {

class GLHost;
class HeadlessGLHost;
class HostEventQueue;
class SDLGLHost;
class WKApplication;

// What every program that starts the engine takes from its command line.
// A program sets its own defaults before parsing.
struct WKLaunchOptions {
    enum Mode {
        kModeAuto,      // a window when there is an X display, else headless
        kModeWindow,    // --window
        kModeHeadless,  // --headless
    };
    Mode mode = kModeAuto;
    // --frames N: frames to run; 0 runs until the user quits or the
    // application stops the loop.
    unsigned int frames = 0;
    // --size WxH: the surface in pixels, each side 1 to
    // WKLauncher::kLargestSide.
    int width = 320;
    int height = 240;
    // --screenshot FILE: the last frame, saved as a PNG after the run.
    std::string screenshot;
    // --tap X,Y (repeatable): a press and release at a surface pixel (y
    // down), once the first scene runs.
    std::vector<WKPoint> taps;
    // The window's title.
    std::string title = "wick";
    // The platform view's colour format and depth buffer.
    const char* pixelFormat = kEAGLColorFormatRGBA8;
    unsigned int depthFormat = GL_DEPTH24_STENCIL8_OES;
    // Keep a copy of every frame a window shows, so lastFrame works in a
    // window too (a screenshot asks for it by itself). Headless, lastFrame
    // reads the frame back when it is asked for, so nothing is kept.
    bool keepLastFrame = false;
};

// The start-up every program shares: it reads the common options, picks a
// host (the SDL window when there is a display, the headless EGL context
// otherwise), makes the platform view over it, hands the host and its events
// to the frame driver (on the virtual clock when headless, so runs repeat
// exactly), runs the application delegate for the asked frames, delivers the
// taps, and saves the screenshot.
//
//     WKLauncher launcher("my-program");
//     launcher.options().frames = 60;
//     launcher.addOption("--seed", "N", "random seed", [&](const char* v) { return parseSeed(v); });
//     if (!launcher.parseArguments(argc, argv)) return 2;
//     MyApp app;
//     return launcher.run(app);
//
// Making a launcher installs the Linux file utilities
// (WKFileUtilsLinux::install), so a program may read files as soon as it
// has one. The launcher owns the host and the view; close() (or the
// destructor) ends the director and the frame driver in the host's context,
// then lets go of both. One launcher at a time; main thread only.
class WKLauncher {
public:
    // Handles a program's own option. value is NULL for a flag. False
    // rejects the value (the usage is printed and parsing fails).
    typedef std::function<bool(const char* value)> OptionHandler;

    // The longest side --size takes. A fixed bound, checked before any GL
    // exists: it is within the viewport and renderbuffer limits of the GL
    // the engine runs on (Mesa's), so a size the parser takes can always be
    // drawn, and the frame (RGBA, kept for captures) stays at most 256 MB.
    static const int kLargestSide = 8192;

    explicit WKLauncher(const std::string& programName);
    ~WKLauncher();

    WKLaunchOptions& options() { return m_options; }
    const WKLaunchOptions& options() const { return m_options; }

    // Registers an option of the program's own ("--seed"). valueName is the
    // placeholder of its value in the usage text ("N"), or NULL for a flag.
    // The shared options cannot be taken over.
    void addOption(const std::string& name, const char* valueName, const std::string& help,
                   const OptionHandler& handler);

    // Reads argv[1..]. False for an unknown option, a missing or malformed
    // value, or both --window and --headless; the usage has then been
    // printed to standard error.
    bool parseArguments(int argc, char** argv);
    std::string usage() const;

    // Picks and makes the host, makes the view and wires the frame driver.
    // False, with the reason on standard error, when the window is asked for
    // without a display or no host or view can be made. Idempotent.
    bool open();
    // Opens if needed, then runs the application: its launch, the first
    // frames, the taps, the remaining frames. Then saves the screenshot, if
    // one was asked for. 0 on success, 1 when opening failed or the
    // screenshot could not be saved.
    int run(WKApplication& app);
    // Ends the director and the frame driver, then drops the view and the
    // host. Safe to call twice.
    void close();

    bool isHeadless() const { return m_headless; }
    // Frames the director has drawn in the last run.
    unsigned int framesRun() const { return m_framesRun; }
    GLHost* host() const;
    EAGLView* view() const { return m_view.get(); }
    // The headless host's event queue (NULL in a window): what is pushed is
    // delivered before the next frame.
    HostEventQueue* eventQueue() const { return m_headless ? m_queue.get() : nullptr; }

    // The last frame presented, RGBA with the bottom row first; empty when
    // none was kept. Headless, it is read back on the first ask after a
    // frame, so ask between frames.
    const std::vector<uint8_t>& lastFrame() const;
    int lastFrameWidth() const;
    int lastFrameHeight() const;
    // One pixel of the last frame as 0xRRGGBBAA (x from the left, y from
    // the bottom); 0 outside it.
    uint32_t lastFramePixel(int x, int y) const;

private:
    struct ExtraOption {
        std::string name;
        const char* valueName;
        std::string help;
        OptionHandler handler;
    };

    bool parseSharedOption(const std::string& name, const char* value, bool* known);
    void deliverTaps();

    std::string m_programName;
    WKLaunchOptions m_options;
    std::vector<ExtraOption> m_extraOptions;
    bool m_headless;
    std::unique_ptr<HostEventQueue> m_queue;
    std::unique_ptr<HeadlessGLHost> m_headlessHost;
    std::unique_ptr<SDLGLHost> m_windowHost;
    std::unique_ptr<EAGLView> m_view;
    unsigned int m_framesRun;
};

}  // namespace wick
