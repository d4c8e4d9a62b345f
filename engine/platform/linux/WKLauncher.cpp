#include "engine/platform/linux/WKLauncher.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/base/WKPoolManager.h"
#include "engine/director/WKAudioClock.h"
#include "engine/director/WKDirector.h"
#include "engine/director/WKFrameStats.h"
#include "engine/director/WKFrameTrace.h"
#include "engine/files/WKFileUtils.h"
#include "engine/files/WKResourceWatcher.h"
#include "engine/files/WKUserDefault.h"
#include "engine/platform/host/events/HostEvents.h"
#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/events/HostGamepadControl.h"
#include "engine/platform/host/files/HostOutputCheck.h"
#include "engine/platform/host/files/HostPageDownload.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/platform/host/files/HostQuote.h"
#include "engine/platform/host/files/HostRunningCopy.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/platform/host/headless/HeadlessGamepads.h"
#include "engine/platform/host/headless/HeadlessQuitSignals.h"
#include "engine/platform/host/memory/HostMemory.h"
#include "engine/platform/host/sdl/SDLGLHost.h"
#include "engine/platform/host/time/HostFramePacing.h"
#include "engine/platform/linux/WKApplication.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKFileUtilsLinux.h"
#include "engine/platform/linux/WKWindowIcon.h"

namespace wick {

namespace {

// The first frames enter the first scene; taps come after them: this many
// at 60 frames a second, the same time (rounded up to a whole frame, at
// least one) at another rate, so a tap falls in the same step of the
// world's fixed steps at any rate.
const unsigned int kFramesBeforeTaps = 2;

// An X display or a Wayland compositor: SDL opens a window on either
// (Wayland first when SDL_VIDEODRIVER asks for it).
bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* display = std::getenv(name);
        if (display && display[0]) {
            return true;
        }
    }
    return false;
}

const unsigned int kLargestFrames = 0x7FFFFFFFu;

// A whole positive decimal number, digits only, 1 to kLargestFrames.
bool parseCount(const char* text, unsigned int* out) {
    unsigned long long n = 0;
    if (!WKLauncher::parseDecimal(text, text + std::strlen(text), 1, kLargestFrames, &n)) {
        return false;
    }
    *out = static_cast<unsigned int>(n);
    return true;
}

// One side of --size: decimal digits only, 1 to kLargestSide.
bool parseSide(const char* begin, const char* end, int* out) {
    unsigned long long v = 0;
    if (!WKLauncher::parseDecimal(begin, end, 1, WKLauncher::kLargestSide, &v)) {
        return false;
    }
    *out = static_cast<int>(v);
    return true;
}

bool parseSize(const char* text, int* width, int* height) {
    const char* x = std::strchr(text, 'x');
    int w = 0;
    int h = 0;
    if (!x || !parseSide(text, x, &w) || !parseSide(x + 1, x + std::strlen(x), &h)) {
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

// One coordinate of --tap: a finite decimal number and nothing more.
bool parseCoordinate(const std::string& text, float* out) {
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos) {
        return false;
    }
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) {
        return false;
    }
    *out = v;
    return true;
}

bool parsePoint(const char* text, WKPoint* out) {
    const std::string point = text;
    const size_t comma = point.find(',');
    float x = 0;
    float y = 0;
    if (comma == std::string::npos || !parseCoordinate(point.substr(0, comma), &x) ||
        !parseCoordinate(point.substr(comma + 1), &y)) {
        return false;
    }
    *out = WKPoint(x, y);
    return true;
}

// The shared options: name, value, meaning.
struct SharedOption {
    const char* name;
    const char* valueName;
    const char* help;
};

const SharedOption kSharedOptions[] = {
    {"--headless", nullptr,
     "draw offscreen, each frame 1/60 s (1/N s with --fps N) of a virtual clock (the default without DISPLAY or WAYLAND_DISPLAY)"},
    {"--window", nullptr, "draw in a window on the X or Wayland display (the default when DISPLAY or WAYLAND_DISPLAY is set)"},
    {"--frames", "N", "run N frames, 1 to 2147483647, then stop"},
    {"--size", "WxH", "the surface in pixels, WIDTHxHEIGHT with each side 1 to 8192"},
    {"--screenshot", "FILE", "save the last frame as a PNG file (a new file, or one replaced)"},
    {"--tap", "X,Y", "tap the surface pixel X,Y (y down) once the first scene runs; repeatable, each further tap 1 s "
                     "after the one before"},
    {"--fullscreen", nullptr, "cover the desktop at its size (no change of display mode)"},
    {"--resizable", nullptr, "let the window be resized; the picture keeps its design's aspect"},
    {"--title", "TEXT", "the window's title"},
    {"--icon", "FILE", "a PNG file shown as the window's icon"},
    {"--vsync", nullptr, "wait for the display's vertical blank at each frame; a window follows the display's rate"},
    {"--fps", "N", "N frames a second, 1 to 1000 (default 60): the length of a headless frame, a window's pace; the "
                   "world's time runs the same at any rate"},
    {"--watch", nullptr, "take shader, picture and other resource files again when they change while running"},
    {"--audio-out", "FILE", "headless: write the sound mix to FILE (WAV, 48000 Hz, 16-bit stereo) instead of playing it, "
                            "the same samples at any --fps"},
    {"--stats", nullptr, "show the frame statistics over the scene: a graph of the frame times by phase and the counters"},
    {"--trace", "FILE", "write every frame's phases to FILE after the run, as Chrome's trace event format (JSON, at "
                        "most 32 MiB); in a web page FILE is only the name of the download the browser is handed"},
    {"--warn-slow-frames", "[FACTOR]", "name in the log each frame over FACTOR (default 2, above 0 to 1000) times "
                                       "its budget, with its slowest phase"},
};

// The factor --warn-slow-frames takes when given alone.
const double kDefaultSlowFactor = 2.0;

const SharedOption* sharedOption(const std::string& name) {
    for (const SharedOption& option : kSharedOptions) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

}  // namespace

WKLauncher::WKLauncher(const std::string& programName)
    : m_programName(programName),
      m_shownName(HostQuote::line(programName, kShownNameBytes)),
      m_headless(false),
      m_queue(new HostEventQueue()),
      m_framesRun(0),
      m_frameRate(60.0),
      m_windowSwapWaits(false),
      m_parseStatus(kUsageStatus),
      m_stdoutWasClosed(false) {
    m_options.title = programName;
    // A standard stream the program was started without (">&-") would give
    // its number to the next file opened, and the log (standard output)
    // would be written into that file: a saved game's temporary among
    // them. Each one missing is opened on /dev/null instead.
    // (Windows' C runtime opens the three streams of every program itself,
    // on NUL when it has no console.)
#ifndef _WIN32
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        m_stdoutWasClosed = m_stdoutWasClosed || stream == STDOUT_FILENO;
        // The lower numbers are open by now: this one is the lowest free,
        // the number open gives.
        ::open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
#endif
    // The program's saved data and cache go in folders of its own name;
    // saved data read before this goes there too (or stays where it was
    // saved, said in a line).
    HostPaths::setProgramName(programName);
    WKUserDefault::followDataFolder();
    WKFileUtilsLinux::install();
}

WKLauncher::~WKLauncher() {
    close();
}

void WKLauncher::addOption(const std::string& name, const char* valueName, const std::string& help,
                           const OptionHandler& handler) {
    // A plain handler's refusal names the value and the option's usage.
    const std::string form = valueName ? std::string(valueName) + ": " + help : help;
    addOption(name, valueName, help, [handler, form](const char* value, std::string* problem) {
        if (handler(value)) {
            return true;
        }
        *problem = value ? quoted(value) + " is not " + form : "refused";
        return false;
    });
}

void WKLauncher::addOption(const std::string& name, const char* valueName, const std::string& help,
                           const CheckedOptionHandler& handler) {
    m_extraOptions.push_back(ExtraOption{name, valueName, help, handler});
}

bool WKLauncher::parseDecimal(const char* begin, const char* end, unsigned long long lowest,
                              unsigned long long highest, unsigned long long* out) {
    if (begin == end) {
        return false;
    }
    unsigned long long value = 0;
    for (const char* p = begin; p != end; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        const unsigned long long digit = static_cast<unsigned long long>(*p - '0');
        // Looked at before the step, so the step itself never wraps.
        if (value > (ULLONG_MAX - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
        if (value > highest) {
            return false;
        }
    }
    if (value < lowest) {
        return false;
    }
    *out = value;
    return true;
}

std::string WKLauncher::quoted(const std::string& argument, size_t shownBytes) {
    return HostQuote::quoted(argument, shownBytes);
}

std::string WKLauncher::usage() const {
    std::string text = "usage: " + m_shownName +
                       " [--headless | --window] [--frames N] [--size WxH]\n"
                       "       [--screenshot FILE] [--tap X,Y]... [--fullscreen] [--resizable]\n"
                       "       [--title TEXT] [--icon FILE] [--vsync] [--fps N] [--audio-out FILE]\n"
                       "       [--stats] [--trace FILE] [--warn-slow-frames [FACTOR]]";
    // The program's own options go on, wrapped to lines of at most 79.
    size_t lineStart = text.rfind('\n') + 1;
    for (const ExtraOption& option : m_extraOptions) {
        const std::string item =
            " [" + option.name + (option.valueName ? std::string(" ") + option.valueName : "") + "]";
        if (text.size() - lineStart + item.size() > 79) {
            text += "\n      ";
            lineStart = text.size() - 6;
        }
        text += item;
    }
    text += "\n\noptions:\n";
    std::vector<std::pair<std::string, std::string>> lines;
    for (const SharedOption& option : kSharedOptions) {
        lines.emplace_back(std::string(option.name) + (option.valueName ? std::string(" ") + option.valueName : ""),
                           option.help);
    }
    for (const ExtraOption& option : m_extraOptions) {
        lines.emplace_back(option.name + (option.valueName ? std::string(" ") + option.valueName : ""), option.help);
    }
    lines.emplace_back("-h, --help", "print this and exit");
    size_t width = 0;
    for (const auto& line : lines) {
        width = std::max(width, line.first.size());
    }
    for (const auto& line : lines) {
        text += "  " + line.first + std::string(width - line.first.size() + 2, ' ') + line.second + "\n";
    }
    return text;
}

int WKLauncher::refuse(const std::string& what) const {
    // The values in it are quoted already; a program's own clause is held
    // to one bounded line here all the same.
    const std::string line = HostQuote::line(what, kLongestRefusal);
    std::fprintf(stderr, "%s: %s\n%s: \"%s --help\" lists the options and the values they take\n",
                 m_shownName.c_str(), line.c_str(), m_shownName.c_str(), m_shownName.c_str());
    return kUsageStatus;
}

std::string WKLauncher::parseSharedOption(const std::string& name, const char* value) {
    const SharedOption* option = sharedOption(name);
    if (option->valueName && option->valueName[0] != '[' && !value) {
        return "needs a value, " + std::string(option->valueName) + ": " + option->help;
    }
    if (name == "--headless") {
        m_options.mode = WKLaunchOptions::kModeHeadless;
    } else if (name == "--window") {
        m_options.mode = WKLaunchOptions::kModeWindow;
    } else if (name == "--frames") {
        if (!parseCount(value, &m_options.frames)) {
            return quoted(value) + " is not a number of frames: decimal digits, 1 to 2147483647";
        }
    } else if (name == "--size") {
        if (!parseSize(value, &m_options.width, &m_options.height)) {
            return quoted(value) + " is not WIDTHxHEIGHT with each side 1 to " + std::to_string(kLargestSide);
        }
    } else if (name == "--screenshot") {
        if (!value[0]) {
            return "\"\" is not a file name";
        }
        m_options.screenshot = value;
    } else if (name == "--fullscreen") {
        m_options.fullscreen = true;
    } else if (name == "--resizable") {
        m_options.resizable = true;
    } else if (name == "--vsync") {
        m_options.vsync = true;
    } else if (name == "--fps") {
        unsigned long long rate = 0;
        if (!parseDecimal(value, value + std::strlen(value), 1, kMostFramesPerSecond, &rate)) {
            return quoted(value) + " is not a number of frames a second: decimal digits, 1 to " +
                   std::to_string(kMostFramesPerSecond);
        }
        m_options.frameRate = static_cast<unsigned int>(rate);
    } else if (name == "--watch") {
        m_options.watchResources = true;
    } else if (name == "--stats") {
        m_options.showStats = true;
    } else if (name == "--trace") {
        if (!value[0]) {
            return "\"\" is not a file name";
        }
        m_options.trace = value;
    } else if (name == "--warn-slow-frames") {
        m_options.warnSlowFrames = kDefaultSlowFactor;
        if (value) {
            char* end = nullptr;
            const double factor = std::strtod(value, &end);
            if (end == value || *end != '\0' || !(factor > 0.0 && factor <= 1000.0)) {
                return quoted(value) + " is not a factor: a decimal number above 0, at most 1000";
            }
            m_options.warnSlowFrames = factor;
        }
    } else if (name == "--audio-out") {
        if (!value[0]) {
            return "\"\" is not a file name";
        }
        m_options.audioOut = value;
    } else if (name == "--title") {
        m_options.title = value;
    } else if (name == "--icon") {
        if (!value[0]) {
            return "\"\" is not a file name";
        }
        m_options.icon = value;
    } else if (name == "--tap") {
        WKPoint point;
        if (!parsePoint(value, &point)) {
            return quoted(value) + " is not X,Y: two decimal numbers, a pixel of the surface";
        }
        // Whether it is a pixel of the surface is known once --size is read.
        m_tapArguments.emplace_back(m_options.taps.size(), value);
        m_options.taps.push_back(point);
    }
    return std::string();
}

bool WKLauncher::printHelp() {
    // A usage nobody can read is a failure, not a success: standard
    // output closed (">&-") or full.
    errno = m_stdoutWasClosed ? EBADF : 0;
    const bool printed = !m_stdoutWasClosed && std::fputs(usage().c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    if (!printed) {
        std::fprintf(stderr, "%s: cannot print the usage on standard output: %s\n", m_shownName.c_str(),
                     std::strerror(errno != 0 ? errno : EIO));
        m_parseStatus = 1;
        return false;
    }
    m_parseStatus = 0;
    return false;
}

const WKLauncher::ExtraOption* WKLauncher::extraOption(const std::string& name) const {
    for (const ExtraOption& option : m_extraOptions) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

std::string WKLauncher::parseExtraOption(const ExtraOption& option, const char* value) {
    if (option.valueName && !value) {
        return "needs a value, " + std::string(option.valueName) + ": " + option.help;
    }
    std::string problem;
    if (!option.handler(option.valueName ? value : nullptr, &problem) && problem.empty()) {
        problem = "refused";
    }
    return problem;
}

bool WKLauncher::checkAfterReading() {
    if (!HostPaths::isFolderName(m_programName)) {
        refuse("the program's name " + quoted(m_programName) +
               " cannot be the name of its saved data's folder (one name, not \".\" or \"..\", without '/')");
        return false;
    }
    // Without HOME the saved data has no folder of this user's: rather than
    // one any local user could read, the program does not start.
    const struct {
        const char* variable;
        std::string folder;
        const char* what;
    } writable[] = {{"WICK_DATA_DIR", HostPaths::dataDirectory(false), "the saved data"},
                    {"WICK_CACHE_DIR", HostPaths::cacheDirectory(false), "the cache"}};
    for (const auto& folder : writable) {
        if (folder.folder.empty()) {
            refuse(HostPaths::homeProblem() + ", so " + folder.what + " has no folder: set " + folder.variable +
                   " (or HOME) to a folder of this user's");
            return false;
        }
    }
    // A tap outside the surface would reach no pixel of it.
    const float width = static_cast<float>(m_options.width);
    const float height = static_cast<float>(m_options.height);
    for (const auto& tap : m_tapArguments) {
        const WKPoint& point = m_options.taps[tap.first];
        if (!(point.x >= 0.0f && point.x < width && point.y >= 0.0f && point.y < height)) {
            refuse("--tap: " + quoted(tap.second) + " is not a pixel of the " + std::to_string(m_options.width) + "x" +
                   std::to_string(m_options.height) + " surface (0 <= X < " + std::to_string(m_options.width) +
                   ", 0 <= Y < " + std::to_string(m_options.height) + ")");
            return false;
        }
    }
    // An icon that can never be one is refused now, with the system's reason.
    if (!m_options.icon.empty()) {
        const std::string path = WKFileUtils::sharedFileUtils()->fullPathForFilename(m_options.icon.c_str());
        const std::string problem = WKWindowIcon::fileProblem(path);
        if (!problem.empty()) {
            refuse("--icon: cannot read " + quoted(m_options.icon, HostQuote::kPathBytes) + " as an icon: " + problem);
            return false;
        }
    }
    if (!m_options.audioOut.empty()) {
        if (m_options.mode == WKLaunchOptions::kModeWindow) {
            refuse("--audio-out writes the mix of a headless run: it cannot be given with --window");
            return false;
        }
        const std::string problem = HostOutputCheck::outputPathProblem(m_options.audioOut);
        if (!problem.empty()) {
            refuse("--audio-out: cannot write " + quoted(m_options.audioOut) + ": " + problem);
            return false;
        }
    }
    // In a page the trace goes to the browser as a download: its name is
    // only the name suggested there, never a path written to.
    if (!m_options.trace.empty() && !HostPageDownload::available()) {
        const std::string problem = HostOutputCheck::outputPathProblem(m_options.trace);
        if (!problem.empty()) {
            refuse("--trace: cannot write " + quoted(m_options.trace) + ": " + problem);
            return false;
        }
    }
    // The screenshot is written after the whole run: a file that could not
    // be is refused now, with the system's reason, not after every frame.
    if (!m_options.screenshot.empty()) {
        const std::string problem = HostOutputCheck::outputPathProblem(m_options.screenshot);
        if (!problem.empty()) {
            refuse("--screenshot: cannot write " + quoted(m_options.screenshot) + ": " + problem);
            return false;
        }
    }
    return true;
}

bool WKLauncher::parseArguments(int argc, char** argv) {
    m_parseStatus = kUsageStatus;
    m_tapArguments.clear();
    bool sawHeadless = false;
    bool sawWindow = false;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (name == "--help" || name == "-h") {
            return printHelp();
        }
        std::string problem;
        if (const SharedOption* shared = sharedOption(name)) {
            // A value in brackets may be left out: the next argument is
            // its value unless it is an option.
            const bool optional = shared->valueName && shared->valueName[0] == '[';
            const bool takes = shared->valueName && (!optional || (next && std::strncmp(next, "--", 2) != 0));
            problem = parseSharedOption(name, takes ? next : nullptr);
            i += takes ? 1 : 0;
            sawHeadless = sawHeadless || name == "--headless";
            sawWindow = sawWindow || name == "--window";
            if (sawHeadless && sawWindow) {
                problem = "--headless and --window cannot both be given";
            }
        } else if (const ExtraOption* extra = extraOption(name)) {
            problem = parseExtraOption(*extra, next);
            i += extra->valueName ? 1 : 0;
        } else {
            refuse(name.compare(0, 1, "-") == 0
                       ? quoted(name) + ": no such option"
                       : quoted(name) + ": not an option (options start with --, and each takes at most one "
                                        "value)");
            return false;
        }
        if (!problem.empty()) {
            refuse(name + ": " + problem);
            return false;
        }
    }
    if (!checkAfterReading()) {
        return false;
    }
    m_parseStatus = 0;
    return true;
}

bool WKLauncher::claimDataFolder() {
    // Made now, so that two copies started together cannot both find it
    // missing; the saved data itself is not touched.
    const std::string folder = HostPaths::dataDirectory(false);
    std::string why;
    const HostRunningCopy::Claim claim = HostRunningCopy::claim(folder, true, &why);
    if (claim == HostRunningCopy::kAlone) {
        return true;
    }
    if (claim == HostRunningCopy::kAnotherCopy) {
        std::fprintf(stderr,
                     "%s: another copy is running on the data folder %s (%s); this program runs once per data "
                     "folder\n",
                     m_shownName.c_str(), quoted(folder, HostQuote::kPathBytes).c_str(), why.c_str());
        return false;
    }
    if (claim == HostRunningCopy::kCannotLock) {
        // Nothing can be saved there either (no save is made unlocked): the
        // program plays on, saving nothing.
        std::fprintf(stderr, "%s: the data folder %s cannot be locked or written, so nothing is saved this run: %s\n",
                     m_shownName.c_str(), quoted(folder, HostQuote::kPathBytes).c_str(), why.c_str());
        return true;
    }
    // Fails closed: without the lock two copies could both add to one
    // saved count.
    std::fprintf(stderr,
                 "%s: cannot tell whether another copy is running on the data folder %s: its lock %s cannot be "
                 "used (%s); remove it or make it a file this user may read and write, then start again\n",
                 m_shownName.c_str(), quoted(folder, HostQuote::kPathBytes).c_str(),
                 quoted(folder + HostRunningCopy::kMarkName, HostQuote::kPathBytes).c_str(), why.c_str());
    return false;
}

bool WKLauncher::open() {
    if (m_view) {
        return true;
    }
    const bool display = hasDisplay();
    // A mix written to a file runs on the virtual clock, so headless.
    m_headless = m_options.mode == WKLaunchOptions::kModeHeadless ||
                 (m_options.mode == WKLaunchOptions::kModeAuto && (!display || !m_options.audioOut.empty()));
    if (!m_headless && !display) {
        std::fprintf(stderr, "%s: --window needs a display (DISPLAY or WAYLAND_DISPLAY)\n", m_shownName.c_str());
        return false;
    }

    GLHost* host = nullptr;
    HostEventSource* events = nullptr;
    if (m_headless) {
        // The view draws into framebuffers of its own, with the buffers it
        // asks for: the host's own needs none.
        m_headlessHost = HeadlessGLHost::create(m_options.width, m_options.height, 0, 0);
        if (m_headlessHost && m_options.fullscreen) {
            m_headlessHost->setFullscreen(true);
        }
        host = m_headlessHost.get();
        m_quitSignals.reset(new HeadlessQuitSignals(m_queue.get()));
        events = m_quitSignals.get();
    } else {
        // The view draws into the window's own framebuffer: the window is
        // made with the depth and stencil the view asks for.
        const unsigned int depth = m_options.depthFormat;
        const int depthBits = depth == 0 || depth == GL_STENCIL_INDEX8 ? 0 : depth == GL_DEPTH_COMPONENT16 ? 16 : 24;
        const int stencilBits = depth == GL_DEPTH24_STENCIL8_OES || depth == GL_STENCIL_INDEX8 ? 8 : 0;
        m_windowHost = SDLGLHost::create(m_options.title.c_str(), m_options.width, m_options.height,
                                         m_options.resizable, depthBits, stencilBits);
        if (m_windowHost) {
            m_windowHost->setKeepsFrames(m_options.keepLastFrame);
            dressWindow();
        }
        host = m_windowHost.get();
        if (m_windowHost) {
            // A signal ends a window's run as it ends a headless one: at the
            // next frame, as the window's close does; and, as SDL's own
            // handlers are off, a second one (or the alarm) ends a program
            // that a display no longer answering holds before that frame.
            m_quitSignals.reset(new HeadlessQuitSignals(m_windowHost.get()));
            events = m_quitSignals.get();
        }
    }
    if (!host) {
        std::fprintf(stderr, "%s: no GL host\n", m_shownName.c_str());
        return false;
    }
    m_view = EAGLView::create(host, events, m_options.pixelFormat, m_options.depthFormat);
    if (!m_view) {
        std::fprintf(stderr, "%s: no GL view\n", m_shownName.c_str());
        m_quitSignals.reset();
        m_headlessHost.reset();
        m_windowHost.reset();
        return false;
    }
    WKDirectorCaller* driver = WKDirectorCaller::sharedDirectorCaller();
    driver->setHost(host, events, m_headless);
    // A window whose swap waits for the display, with no rate asked for,
    // runs at the display's rate: the swap paces it, and the driver's
    // sleeps only stand in where the swap does not wait after all.
    const bool followDisplay = !m_headless && m_options.vsync && m_options.frameRate == 0 && m_windowSwapWaits;
    m_frameRate = m_options.frameRate != 0 ? static_cast<double>(m_options.frameRate) : 60.0;
    if (followDisplay && m_windowHost->displayRefreshRate() > 0.0) {
        m_frameRate = m_windowHost->displayRefreshRate();
    }
    driver->setRefreshRate(m_frameRate, followDisplay);
    if (m_headless && !m_options.audioOut.empty()) {
        WKAudioClock::setOutput(m_options.audioOut, static_cast<unsigned int>(m_frameRate));
    }
    if (m_headless) {
        m_headlessPads.reset(new HeadlessGamepads());
        HostGamepadControl::setCurrent(m_headlessPads.get());
    } else {
        HostGamepadControl::setCurrent(m_windowHost.get());
    }
    return true;
}

void WKLauncher::dressWindow() {
    if (!m_options.icon.empty()) {
        // A window without its icon still plays: a PNG that cannot be decoded
        // (or is too large to read) is said, not fatal.
        WKWindowIcon icon;
        std::string problem;
        if (!icon.load(m_options.icon, &problem)) {
            std::fprintf(stderr, "%s: --icon: %s cannot be the icon: %s; the window has no icon\n",
                         m_shownName.c_str(), quoted(m_options.icon, HostQuote::kPathBytes).c_str(),
                         HostQuote::line(problem, 200).c_str());
        } else {
            m_windowHost->setIcon(icon.pixels(), icon.width(), icon.height());
        }
    }
    m_windowSwapWaits = m_options.vsync && m_windowHost->setVsync(true);
    if (m_options.fullscreen) {
        m_windowHost->setFullscreen(true);
    }
}

void WKLauncher::deliverTap(const WKPoint& tap) {
    if (m_headless) {
        m_queue->push(HostEvent::touch(kHostTouchBegan, 0, tap.x, tap.y));
        m_queue->push(HostEvent::touch(kHostTouchEnded, 0, tap.x, tap.y));
    } else {
        // A script's touches go straight to the view, as the window's
        // queue would hand them over.
        m_view->handle(HostEvent::touch(kHostTouchBegan, 0, tap.x, tap.y));
        m_view->handle(HostEvent::touch(kHostTouchEnded, 0, tap.x, tap.y));
    }
}

int WKLauncher::run(WKApplication& app) {
    // On the desktop the frames have run when runThen returns. In a page
    // they come from the browser, after runThen's first stretch of frames
    // has left this frame standing (HostFramePacing::runFrames): status
    // stays valid, and the status goes to the page from the last frame.
    int status = 1;
    runThen(app, [&status](int result) {
        status = result;
        HostFramePacing::programDone(result);
    });
    return status;
}

void WKLauncher::runThen(WKApplication& app, std::function<void(int)> done) {
    m_framesRun = 0;
    if (!open()) {
        done(1);
        return;
    }
    // The driver is fetched afresh after every stretch of frames: the
    // application may end the director from a frame (a quit key), and the
    // driver it ran on is deleted when that loop returns.
    const unsigned int frames = m_options.frames;
    const unsigned int before = static_cast<unsigned int>(
        std::max(1.0, std::ceil(kFramesBeforeTaps * m_frameRate / 60.0 - 1e-9)));
    const bool tapsFirst = !m_options.taps.empty() && (frames == 0 || frames > before);
    WKDirectorCaller::sharedDirectorCaller()->setFrameLimit(tapsFirst ? before : frames);
    startWatching();
    startFrameStats();
    if (m_windowHost && !m_options.screenshot.empty() && !m_options.keepLastFrame) {
        // The screenshot is of the run's last frame. A window may be closed
        // or quit at any frame, --frames or not, so its last frame cannot
        // be told before it is gone: it keeps every one. A script, which
        // knows the frames it captures, asks for those alone.
        m_windowHost->setKeepsFrames(true);
    }
    if (!app.launch()) {
        // The application has said why, or should have: this line is sure.
        std::fprintf(stderr, "%s: the application did not start (its applicationDidFinishLaunching returned false)\n",
                     m_shownName.c_str());
        done(1);
        return;
    }
    WKDirectorCaller::sharedDirectorCaller()->runLoopThen([this, done, frames, before, tapsFirst](unsigned int) {
        // The application's launch made the director (a fresh one counts from 0).
        const unsigned int drawn = WKDirector::sharedDirector()->getTotalFrames();
        // The loop ends before its limit only when the user quit, the
        // application stopped it or its launch failed: then nothing more runs.
        const bool stillRunning = WKDirectorCaller::sharedDirectorCaller()->hasDisplayLink() && drawn == before;
        if (tapsFirst && stillRunning) {
            TapPlan plan;
            plan.frames = frames;
            plan.before = before;
            // kFramesBetweenTaps at 60 frames a second: the same second at any rate.
            plan.between = std::max(1LL, std::llround(kFramesBetweenTaps * m_frameRate / 60.0));
            tapFrom(plan, 0, drawn, done);
        } else {
            endRun(drawn, done);
        }
    });
}

void WKLauncher::tapFrom(const TapPlan& plan, size_t first, unsigned int drawn, const std::function<void(int)>& done) {
    // Each tap a fixed time after the one before, so a tap that opens a
    // screen is followed by one on that screen; a tap due after the last
    // frame never lands.
    for (size_t i = first; i < m_options.taps.size(); ++i) {
        const unsigned long long due = plan.before + static_cast<unsigned long long>(i) * plan.between;
        if (plan.frames != 0 && due >= plan.frames) {
            break;
        }
        if (drawn < due) {
            WKDirectorCaller::sharedDirectorCaller()->setFrameLimit(static_cast<unsigned int>(due - drawn));
            WKDirectorCaller::sharedDirectorCaller()->runLoopThen([this, plan, i, due, done](unsigned int) {
                const unsigned int now = WKDirector::sharedDirector()->getTotalFrames();
                if (!WKDirectorCaller::sharedDirectorCaller()->hasDisplayLink() || now != due) {
                    endRun(now, done);
                    return;
                }
                deliverTap(m_options.taps[i]);
                tapFrom(plan, i + 1, now, done);
            });
            return;
        }
        deliverTap(m_options.taps[i]);
    }
    WKDirectorCaller* driver = WKDirectorCaller::sharedDirectorCaller();
    driver->setFrameLimit(plan.frames == 0 ? 0 : plan.frames - drawn);
    driver->runLoopThen([this, done](unsigned int) { endRun(WKDirector::sharedDirector()->getTotalFrames(), done); });
}

void WKLauncher::endRun(unsigned int drawn, const std::function<void(int)>& done) {
    m_framesRun = drawn;
    // The mix up to the world's last moment goes into its file now.
    const int mixStatus = finishMix();
    if (!finishFrameStats()) {
        done(1);
        return;
    }

    if (m_options.screenshot.empty()) {
        done(mixStatus);
        return;
    }
    errno = 0;
    const bool saved = m_headless ? m_headlessHost->saveLastFrame(m_options.screenshot)
                                  : m_windowHost->saveLastFrame(m_options.screenshot);
    if (!saved) {
        const int reason = errno;
        // A window reads back its last frame alone: a run that ended before
        // it (the window closed) has none to save.
        const std::string why = reason != 0 ? HostFileWriter::failureReason(reason)
                                : drawn == 0 ? "no frame was drawn"
                                             : "the run ended before its last frame, and no earlier one was read back";
        std::fprintf(stderr, "%s: cannot save %s: %s\n", m_shownName.c_str(), quoted(m_options.screenshot).c_str(),
                     why.c_str());
        done(1);
        return;
    }
    done(mixStatus);
}

int WKLauncher::finishMix() const {
    std::string problem;
    if (WKAudioClock::finish(&problem)) {
        return 0;
    }
    std::fprintf(stderr, "%s: cannot write the mix to %s: %s\n", m_shownName.c_str(),
                 quoted(WKAudioClock::outputPath()).c_str(), problem.c_str());
    return 1;
}

void WKLauncher::startFrameStats() {
    if (m_residentReader == 0) {
        m_residentReader =
            WKFrameStats::addStateReader([](WKFrameState* state) { state->residentBytes = HostMemory::residentBytes(); });
    }
    if (m_options.showStats) {
        WKDirector::sharedDirector()->setShowsFrameStats(true);
    }
    WKFrameStats::setWarnSlowFrames(m_options.warnSlowFrames);
    if (!m_options.trace.empty() && !m_trace) {
        m_trace.reset(new WKFrameTrace());
        m_trace->start();
    }
}

bool WKLauncher::finishFrameStats() {
    if (!m_trace) {
        return true;
    }
    m_trace->stop();
    if (HostPageDownload::available()) {
        const bool handed = m_trace->saveForDownload(m_options.trace);
        m_trace.reset();
        return handed;
    }
    const std::string json = m_trace->json();
    const unsigned int frames = m_trace->frames();
    m_trace.reset();
    errno = 0;
    if (!HostFileWriter::writeFileAtomically(m_options.trace, json.data(), json.size())) {
        const int reason = errno;
        std::fprintf(stderr, "%s: --trace: cannot write %s: %s\n", m_shownName.c_str(), quoted(m_options.trace).c_str(),
                     HostFileWriter::failureReason(reason).c_str());
        return false;
    }
    std::fprintf(stderr, "%s: --trace: %u frames written to %s (%zu bytes)\n", m_shownName.c_str(), frames,
                 quoted(m_options.trace, HostQuote::kPathBytes).c_str(), json.size());
    return true;
}

bool WKLauncher::saveTrace(const std::string& name) {
    if (!m_trace) {
        std::fprintf(stderr, "%s: no trace is recording to save: start the program with --trace FILE (a web page with "
                     "trace in its address)\n", m_shownName.c_str());
        return false;
    }
    return m_trace->saveForDownload(name.empty() ? m_options.trace : name);
}

void WKLauncher::startWatching() {
    if (!m_options.watchResources || WKResourceWatcher::isWatching()) {
        return;
    }
    // A built program reads the copy of the resources made beside it, not
    // the project's own: edits there would change nothing, so say which.
    std::string root = HostPaths::resourceRoot();
    if (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    std::fprintf(stderr, "%s: --watch: watching the resource files read from %s (WICK_RESOURCE_ROOT names another)\n",
                 m_shownName.c_str(), quoted(root, HostQuote::kPathBytes).c_str());
    WKResourceWatcher::start();
}

void WKLauncher::close() {
    if (!m_view) {
        return;
    }
    // The purge releases the caches, so it runs while their context is
    // current; it also ends the frame driver.
    host()->makeCurrent();
    WKResourceWatcher::stop();
    WKPoolManager::sharedPoolManager()->pop();
    WKDirector* director = WKDirector::sharedDirector();
    director->end();
    director->mainLoop();
    WKDirectorCaller::destroy();
    m_view.reset();
    HostGamepadControl::setCurrent(nullptr);
    m_headlessPads.reset();
    m_headlessHost.reset();
    m_quitSignals.reset();
    m_windowHost.reset();
}

bool WKLauncher::replaysOnFrameClock() const {
    return m_headless || HostFramePacing::pacedByHost();
}

HostEventSource* WKLauncher::headlessEvents() const {
    if (!m_headless) {
        return nullptr;
    }
    return events();
}

HostEventSource* WKLauncher::events() const {
    if (m_quitSignals) {
        return m_quitSignals.get();
    }
    return m_headless ? static_cast<HostEventSource*>(m_queue.get()) : static_cast<HostEventSource*>(m_windowHost.get());
}

GLHost* WKLauncher::host() const {
    return m_headless ? static_cast<GLHost*>(m_headlessHost.get()) : static_cast<GLHost*>(m_windowHost.get());
}

void WKLauncher::setFrameWanted(std::function<bool()> check) {
    if (m_windowHost) {
        m_windowHost->setFrameWanted(std::move(check));
    }
}

const std::vector<uint8_t>& WKLauncher::lastFrame() const {
    static const std::vector<uint8_t> s_none;
    if (m_headlessHost) return m_headlessHost->lastFrame();
    if (m_windowHost) return m_windowHost->lastFrame();
    return s_none;
}

int WKLauncher::lastFrameWidth() const {
    if (m_headlessHost) return m_headlessHost->lastFrame().empty() ? 0 : m_headlessHost->width();
    if (m_windowHost) return m_windowHost->lastFrameWidth();
    return 0;
}

int WKLauncher::lastFrameHeight() const {
    if (m_headlessHost) return m_headlessHost->lastFrame().empty() ? 0 : m_headlessHost->height();
    if (m_windowHost) return m_windowHost->lastFrameHeight();
    return 0;
}

uint32_t WKLauncher::lastFramePixel(int x, int y) const {
    const std::vector<uint8_t>& frame = lastFrame();
    const int w = lastFrameWidth();
    const int h = lastFrameHeight();
    if (x < 0 || y < 0 || x >= w || y >= h || frame.size() < static_cast<size_t>(w) * h * 4) {
        return 0;
    }
    const uint8_t* p = frame.data() + (static_cast<size_t>(y) * w + x) * 4;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace wick
