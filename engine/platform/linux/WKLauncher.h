#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/WKGeometry.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/linux/EAGLView.h"

namespace wick {

class WKFrameTrace;

class GLHost;
class HeadlessGLHost;
class HeadlessGamepads;
class HeadlessQuitSignals;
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
    // down, 0 <= X < width, 0 <= Y < height), the first once the first
    // scene runs, each further one a second after the one before
    // (WKLauncher::kFramesBetweenTaps).
    std::vector<WKPoint> taps;
    // --title TEXT: the window's title.
    std::string title = "wick";
    // --fullscreen: the window covers the desktop at its size from the
    // start (no change of display mode); --size stays the window's size
    // out of full screen. Headless, the surface takes a notional desktop's
    // size (HeadlessGLHost::kDesktopWidth x kDesktopHeight).
    bool fullscreen = false;
    // --resizable: the user may resize the window; each new size is fitted
    // by the design resolution's policy and heard by the application
    // (WKApplication::applicationScreenSizeChanged).
    bool resizable = false;
    // --icon FILE: a PNG shown as the window's icon, scaled down to 256 a
    // side (WKWindowIcon). A file missing, unreadable, not a regular file or
    // not a PNG is refused with the command line, before the program starts;
    // a PNG that cannot be decoded, or past 4096 a side, is said in one line
    // and the window opens without it.
    std::string icon;
    // --vsync: the swap waits for the display's vertical blank (where the
    // driver can), so frames do not tear, and a window's frames follow the
    // display's own rate rather than the frame driver's sleeps (unless
    // --fps names a rate).
    bool vsync = false;
    // --fps N: frames a second, 1 to WKLauncher::kMostFramesPerSecond.
    // Headless, each frame is 1/N s of the virtual clock; in a window the
    // frame driver paces frames to N a second. 0 (not given): 60, or in a
    // window with --vsync the display's own rate. A program's animation
    // interval still counts sixtieths of a second as refreshes (1/60 s is
    // every frame, 1/30 s every second one).
    unsigned int frameRate = 0;
    // The platform view's colour format and depth buffer: neither depth nor
    // stencil unless the program asks (GL_STENCIL_INDEX8,
    // GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT24_OES,
    // GL_DEPTH24_STENCIL8_OES). A stencil costs every frame on a software
    // rasteriser, and clipping layouts clip without one (see ui::Layout);
    // only one turned or skewed on screen needs it.
    const char* pixelFormat = kEAGLColorFormatRGBA8;
    unsigned int depthFormat = 0;
    // Keep a copy of every frame a window shows, so lastFrame works in a
    // window at any moment. It costs every frame a read-back, which waits
    // for the frame to be drawn (most of a frame's time on a software
    // rasteriser, or in a page): a program that knows which frames it reads
    // says so instead (WKLauncher::setFrameWanted), and --screenshot with
    // --frames reads the last frame alone. Headless, lastFrame reads the
    // frame back when it is asked for, so nothing is kept either way.
    bool keepLastFrame = false;
    // --watch: files the program reads through the engine's caches (shaders
    // from files, pictures, sprite-sheet lists, particle files, bitmap
    // fonts, and what readers register; GUI files at their next read) are
    // taken again while it runs, when they change (WKResourceWatcher). Off,
    // nothing is watched.
    bool watchResources = false;
    // --audio-out FILE: headless only (it makes the run headless unless
    // --window is given, which it refuses). The sound mix is rendered, not
    // played, a frame's samples at a time on the virtual clock, and written
    // to FILE after the run (WKAudioClock): the same run writes the same
    // file at any --fps.
    std::string audioOut;
    // --stats: the frame statistics panel over the scene from the first
    // frame (WKDirector::setShowsFrameStats).
    bool showStats = false;
    // --trace FILE: every frame's phases, as Chrome's trace event format,
    // written to FILE after the run (WKFrameTrace). In a web page FILE is
    // the name of the download the browser is handed after the run (its
    // last part: no path is written; WKFrameTrace::saveForDownload), and
    // saveTrace hands over what was recorded so far at any time.
    std::string trace;
    // --warn-slow-frames [FACTOR]: a frame over FACTOR (default 2) times
    // its budget is named in the log (WKFrameStats::setWarnSlowFrames); 0,
    // off.
    double warnSlowFrames = 0.0;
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
//     if (!launcher.parseArguments(argc, argv)) return launcher.parseStatus();
//     MyApp app;
//     return launcher.run(app);
//
// Making a launcher gives the program folders of its own name for its
// saved data and cache (HostPaths::setProgramName: "my-program" keeps its
// user defaults in ~/.local/share/my-program/, never in another program's;
// user defaults read before it are read again from there, see
// WKUserDefault::followDataFolder), installs the Linux file utilities (WKFileUtilsLinux::install), so a
// program may read files as soon as it has one, and opens /dev/null in the place of any of the three standard
// streams the program was started without, so no file it opens later
// takes that number (and the log with it). The launcher owns the host and the view; close() (or the
// destructor) ends the director and the frame driver in the host's context,
// then lets go of both. One launcher at a time; main thread only.
class WKLauncher {
public:
    // Handles a program's own option. value is NULL for a flag. False
    // rejects the value: parsing fails with a line naming the option, the
    // value and the option's line of the usage.
    typedef std::function<bool(const char* value)> OptionHandler;
    // The same, saying why: on refusal, problem gets one short clause ("\"x\"
    // is not a number from 1 to 9") that follows "program: --option: ".
    typedef std::function<bool(const char* value, std::string* problem)> CheckedOptionHandler;

    // The exit status of a refused command line.
    static constexpr int kUsageStatus = 2;
    // Frames from one --tap to the next at 60 frames a second (at --fps N,
    // N * kFramesBetweenTaps / 60: one second at any rate), long enough
    // for a screen's transition to end, so a second tap lands
    // on the screen the first one opened.
    static constexpr unsigned int kFramesBetweenTaps = 60;
    // The highest --fps.
    static constexpr unsigned int kMostFramesPerSecond = 1000;
    // The rate frames run at: --fps, else the display's with --vsync in a
    // window, else 60. Known once open.
    double frameRate() const { return m_frameRate; }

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
    // placeholder of its value in the usage text ("N"), or NULL for a flag;
    // help is its line in the usage. The shared options cannot be taken
    // over.
    void addOption(const std::string& name, const char* valueName, const std::string& help,
                   const OptionHandler& handler);
    void addOption(const std::string& name, const char* valueName, const std::string& help,
                   const CheckedOptionHandler& handler);

    // Reads argv[1..]. False when the program should stop: then
    // parseStatus() is its exit status. For --help or -h the usage has gone
    // to standard output (status 0), or, when it could not (standard output
    // closed or full), a line saying so to standard error (status 1). For an
    // unknown option, a missing or malformed value, a --tap outside the
    // surface, both --window and --headless, a --screenshot the program
    // could not write (see HostOutputCheck::outputPathProblem), an --icon
    // that cannot be read as a PNG (WKWindowIcon::fileProblem), a program
    // name that cannot be a folder's name (HostPaths::isFolderName), or no HOME
    // to put the saved data or the cache in (and no WICK_DATA_DIR or
    // WICK_CACHE_DIR, nor XDG folder, naming them), two lines have
    // gone to standard error, the first naming the argument and what it
    // needs, the second pointing to --help (status kUsageStatus). Every
    // value in them is quoted (quoted). Every line
    // the launcher prints starts with the program's name escaped and cut
    // as a value is (HostQuote::line, kShownNameBytes).
    bool parseArguments(int argc, char** argv);
    int parseStatus() const { return m_parseStatus; }
    // For a program that runs once per data folder (a game whose saved
    // values two runs would both add to), once its command line is taken:
    // claims the data folder for the process (HostRunningCopy, making the
    // folder). False when another copy holds it (one line on standard
    // error says so and names the process holding it) and when the claim
    // cannot be made at all (a lock file that is not a regular file or
    // cannot be opened: one line names it, why and what to do); the
    // program then ends (status 1) before it reads or writes any saved
    // data. Where nothing can be locked or written (a read-only file
    // system, a folder this user may not write, a file system without
    // locks) it is true, after one line saying why, that nothing is saved
    // this run and what to do for that cause. The copy already running is
    // not raised or told.
    bool claimDataFolder();
    // Every option with its meaning, the program's own included.
    std::string usage() const;
    // Prints "program: what" and the pointer to --help to standard error,
    // for a program's own checks once parsing is done; kUsageStatus. what
    // quotes its values already; what could end the line or drive the
    // terminal is escaped all the same (HostQuote::line), and a what longer
    // than kLongestRefusal bytes is cut before a character and marked with
    // its length, so it stays one line.
    int refuse(const std::string& what) const;
    static const size_t kLongestRefusal = 2048;
    // How much of the program's name a line shows.
    static const size_t kShownNameBytes = 60;
    // An argument as a message quotes it: HostQuote::quoted, the one
    // quoting of every value a refusal or a failure line shows (control
    // bytes escaped, one longer than shownBytes cut, with its length).
    static std::string quoted(const std::string& argument, size_t shownBytes = 60);
    // A value of plain decimal digits (no sign, space or fraction) from
    // lowest to highest (any bound up to ULLONG_MAX): read digit by digit
    // and refused as soon as it would pass highest or the type, so nothing
    // wraps. False, with out untouched, for anything else.
    static bool parseDecimal(const char* begin, const char* end, unsigned long long lowest,
                             unsigned long long highest, unsigned long long* out);

    // Picks and makes the host, makes the view and wires the frame driver;
    // the host's pads become the ones the engine's pad polls ask
    // (HostGamepadControl::current) until close.
    // False, with the reason on standard error, when the window is asked for
    // without a display or no host or view can be made. Idempotent.
    bool open();
    // Opens if needed, then runs the application: its launch, the first
    // frames, the taps, the remaining frames. Then saves the screenshot, if
    // one was asked for. 0 on success, 1 when opening failed, the
    // application's launch was refused (applicationDidFinishLaunching
    // returned false: one line says so) or the screenshot could not be
    // saved.
    int run(WKApplication& app);
    // run at the host's pace: the same, with done given the status after
    // the last frame. On the desktop done has run when this returns; in a
    // page the frames come from the browser (HostFramePacing::runFrames),
    // so the launcher and the application must outlive the call, and what
    // follows the frames belongs in done. run itself serves a program's
    // main on both: in a page it does not return, and its main's stack,
    // with the launcher and the application on it, stays.
    void runThen(WKApplication& app, std::function<void(int)> done);
    // With --watch: says on standard error which resource folder is
    // watched (the one WICK_RESOURCE_ROOT names, else "Resources" beside
    // the executable), then starts the resource watcher. run() calls it; a
    // program that drives its frames itself calls it before its first
    // frame. Nothing without --watch; once only.
    void startWatching();
    // Starts what --stats, --trace and --warn-slow-frames ask for (and the
    // statistics' resident memory); finishFrameStats writes the trace, in
    // a web page hands it to the browser as a download (false when it
    // could not be, said in a line). run() calls
    // both; a program that drives its frames itself calls them around its
    // frames.
    void startFrameStats();
    bool finishFrameStats();
    // In a web page: hands the trace recorded so far (--trace, the page's
    // address's trace) to the browser as a download named name's last part
    // (when empty, --trace's name; WKFrameTrace::saveForDownload); the
    // recording goes on. The page's wickSaveTrace() does the same. False,
    // in one line, when no trace records or the program runs in no page (on
    // the desktop the trace goes to --trace's file after the run).
    bool saveTrace(const std::string& name = std::string());
    // Ends the director and the frame driver, then drops the view and the
    // host. Safe to call twice.
    void close();

    bool isHeadless() const { return m_headless; }
    // Whether a script's replay runs on the frame driver's own clock, a
    // fixed step a frame, so its dumps are the same on every run: headless,
    // and in a web page, whose frames come at the browser's pace, often far
    // slower than real time (a software-drawn page) or stopped (a hidden one).
    bool replaysOnFrameClock() const;
    // Frames the director has drawn in the last run.
    unsigned int framesRun() const { return m_framesRun; }
    GLHost* host() const;
    EAGLView* view() const { return m_view.get(); }
    // The headless host's event queue (NULL in a window): what is pushed is
    // delivered before the next frame.
    HostEventQueue* eventQueue() const { return m_headless ? m_queue.get() : nullptr; }
    // The run's event source once open: the headless queue or the window's
    // events, with SIGTERM and SIGINT heard as a quit request (see
    // HeadlessQuitSignals). A caller that pumps the events itself pumps this
    // one, or no signal ends its run.
    HostEventSource* events() const;
    // The same, headless only (NULL in a window).
    HostEventSource* headlessEvents() const;
    // Completes the --audio-out file: 0, or 1 with a line on standard error
    // naming the file and the system's reason when the mix could not be
    // written whole. The end of run() calls it; a caller that runs the
    // frames itself calls it once at its end.
    int finishMix() const;

    // A window reads back the frames check answers true for, asked just
    // before each is shown (with keepLastFrame, every frame is read
    // anyway); null asks for none. Headless, nothing: any frame is read
    // when asked for.
    void setFrameWanted(std::function<bool()> check);
    // The last frame presented, RGBA with the bottom row first; empty when
    // it was not kept (in a window, a frame not read back). Headless, it is
    // read back on the first ask after a frame, so ask between frames.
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
        CheckedOptionHandler handler;
    };

    // Empty when the shared option takes the value, else why not.
    std::string parseSharedOption(const std::string& name, const char* value);
    // Prints the usage for --help: false always, with the status set.
    bool printHelp();
    // The program's own option of that name, or null.
    const ExtraOption* extraOption(const std::string& name) const;
    // Empty when the program's own option takes the value, else why not.
    static std::string parseExtraOption(const ExtraOption& option, const char* value);
    // The checks that wait for every option to be read (the taps against
    // the surface, the screenshot's path): false once one is refused.
    bool checkAfterReading();
    // The window's icon, title-bar choices and full screen, as the options
    // ask (the window host just made).
    void dressWindow();
    void deliverTap(const WKPoint& tap);
    // The frames of a run with taps: the frames asked for (0: no limit), the
    // frames before the first tap, the frames from one tap to the next.
    struct TapPlan {
        unsigned int frames = 0;
        unsigned int before = 0;
        unsigned long long between = 1;
    };
    // Delivers the taps from the first one given, each once the frames
    // before it have run, then runs the rest of the frames.
    void tapFrom(const TapPlan& plan, size_t first, unsigned int drawn, const std::function<void(int)>& done);
    // After the last frame: the sound mix's end, the screenshot; done gets
    // the status.
    void endRun(unsigned int drawn, const std::function<void(int)>& done);

    std::string m_programName;
    // The name as the lines show it.
    std::string m_shownName;
    WKLaunchOptions m_options;
    std::vector<ExtraOption> m_extraOptions;
    bool m_headless;
    std::unique_ptr<HostEventQueue> m_queue;
    std::unique_ptr<HeadlessGLHost> m_headlessHost;
    std::unique_ptr<SDLGLHost> m_windowHost;
    std::unique_ptr<HeadlessGamepads> m_headlessPads;
    std::unique_ptr<WKFrameTrace> m_trace;
    int m_residentReader = 0;
    // SIGTERM and SIGINT quit as a window's close does, headless or in a
    // window.
    std::unique_ptr<HeadlessQuitSignals> m_quitSignals;
    std::unique_ptr<EAGLView> m_view;
    unsigned int m_framesRun;
    double m_frameRate;
    // The window's swap waits for the display's vertical blank.
    bool m_windowSwapWaits;
    int m_parseStatus;
    // The taps read from the command line: their place in m_options.taps
    // and the argument, checked against the surface once parsing is done.
    std::vector<std::pair<size_t, std::string>> m_tapArguments;
    // The program was started with standard output closed.
    bool m_stdoutWasClosed;
};

}  // namespace wick
