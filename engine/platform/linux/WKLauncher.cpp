#include "engine/platform/linux/WKLauncher.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/WKPoolManager.h"
#include "engine/director/WKDirector.h"
#include "engine/platform/host/HostEvents.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/platform/host/sdl/SDLGLHost.h"
#include "engine/platform/linux/WKApplication.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKFileUtilsLinux.h"

namespace wick {

namespace {

// The first frames enter the first scene; taps come after them.
const unsigned int kFramesBeforeTaps = 2;

bool hasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && display[0];
}

// A whole positive decimal number.
bool parseCount(const char* text, unsigned int* out) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || n <= 0 || n > 0x7FFFFFFFL) {
        return false;
    }
    *out = static_cast<unsigned int>(n);
    return true;
}

// One side of --size: decimal digits only, 1 to kLargestSide. Read digit
// by digit and refused as soon as it passes the bound, so no value can
// wrap around the type.
bool parseSide(const char* begin, const char* end, int* out) {
    if (begin == end) {
        return false;
    }
    int v = 0;
    for (const char* p = begin; p != end; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        v = v * 10 + (*p - '0');
        if (v > WKLauncher::kLargestSide) {
            return false;
        }
    }
    if (v == 0) {
        return false;
    }
    *out = v;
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

bool parsePoint(const char* text, WKPoint* out) {
    float x = 0;
    float y = 0;
    char rest = 0;
    if (std::sscanf(text, "%f,%f%c", &x, &y, &rest) != 2) {
        return false;
    }
    *out = WKPoint(x, y);
    return true;
}

}  // namespace

WKLauncher::WKLauncher(const std::string& programName)
    : m_programName(programName), m_headless(false), m_queue(new HostEventQueue()), m_framesRun(0) {
    m_options.title = programName;
    WKFileUtilsLinux::install();
}

WKLauncher::~WKLauncher() {
    close();
}

void WKLauncher::addOption(const std::string& name, const char* valueName, const std::string& help,
                           const OptionHandler& handler) {
    m_extraOptions.push_back(ExtraOption{name, valueName, help, handler});
}

std::string WKLauncher::usage() const {
    std::string text = "usage: " + m_programName +
                       " [--headless | --window] [--frames N] [--size WxH]\n"
                       "       [--screenshot FILE] [--tap X,Y]...";
    for (const ExtraOption& option : m_extraOptions) {
        text += " [" + option.name + (option.valueName ? std::string(" ") + option.valueName : "") + "]";
    }
    text += "\n";
    for (const ExtraOption& option : m_extraOptions) {
        text += "  " + option.name + (option.valueName ? std::string(" ") + option.valueName : "") + "  " +
                option.help + "\n";
    }
    return text;
}

bool WKLauncher::parseSharedOption(const std::string& name, const char* value, bool* known) {
    *known = true;
    if (name == "--headless") {
        m_options.mode = WKLaunchOptions::kModeHeadless;
    } else if (name == "--window") {
        m_options.mode = WKLaunchOptions::kModeWindow;
    } else if (name == "--frames") {
        return value && parseCount(value, &m_options.frames);
    } else if (name == "--size") {
        return value && parseSize(value, &m_options.width, &m_options.height);
    } else if (name == "--screenshot") {
        if (!value || !value[0]) return false;
        m_options.screenshot = value;
    } else if (name == "--tap") {
        WKPoint point;
        if (!value || !parsePoint(value, &point)) return false;
        m_options.taps.push_back(point);
    } else {
        *known = false;
    }
    return true;
}

bool WKLauncher::parseArguments(int argc, char** argv) {
    bool ok = true;
    bool sawHeadless = false;
    bool sawWindow = false;
    for (int i = 1; ok && i < argc; ++i) {
        const std::string name = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        const bool sharedTakesValue =
            name == "--frames" || name == "--size" || name == "--screenshot" || name == "--tap";
        sawHeadless = sawHeadless || name == "--headless";
        sawWindow = sawWindow || name == "--window";
        bool known = false;
        ok = parseSharedOption(name, sharedTakesValue ? next : nullptr, &known);
        if (known) {
            i += sharedTakesValue ? 1 : 0;
            continue;
        }
        ok = false;
        for (const ExtraOption& option : m_extraOptions) {
            if (option.name != name) {
                continue;
            }
            if (option.valueName) {
                ok = next && option.handler(next);
                ++i;
            } else {
                ok = option.handler(nullptr);
            }
            break;
        }
    }
    if (sawHeadless && sawWindow) {
        ok = false;
    }
    if (!ok) {
        std::fputs(usage().c_str(), stderr);
    }
    return ok;
}

bool WKLauncher::open() {
    if (m_view) {
        return true;
    }
    const bool display = hasDisplay();
    m_headless = m_options.mode == WKLaunchOptions::kModeHeadless ||
                 (m_options.mode == WKLaunchOptions::kModeAuto && !display);
    if (!m_headless && !display) {
        std::fprintf(stderr, "%s: --window needs an X display\n", m_programName.c_str());
        return false;
    }

    GLHost* host = nullptr;
    HostEventSource* events = nullptr;
    if (m_headless) {
        m_headlessHost = HeadlessGLHost::create(m_options.width, m_options.height);
        host = m_headlessHost.get();
        events = m_queue.get();
    } else {
        // The view draws into the window's own framebuffer: the window is
        // made with the depth and stencil the view asks for.
        const unsigned int depth = m_options.depthFormat;
        const int depthBits = depth == 0 ? 0 : depth == GL_DEPTH_COMPONENT16 ? 16 : 24;
        const int stencilBits = depth == GL_DEPTH24_STENCIL8_OES ? 8 : 0;
        m_windowHost = SDLGLHost::create(m_options.title.c_str(), m_options.width, m_options.height, false, depthBits,
                                         stencilBits);
        if (m_windowHost) {
            m_windowHost->setKeepsFrames(m_options.keepLastFrame || !m_options.screenshot.empty());
        }
        host = m_windowHost.get();
        events = m_windowHost.get();
    }
    if (!host) {
        std::fprintf(stderr, "%s: no GL host\n", m_programName.c_str());
        return false;
    }
    m_view = EAGLView::create(host, events, m_options.pixelFormat, m_options.depthFormat);
    if (!m_view) {
        std::fprintf(stderr, "%s: no GL view\n", m_programName.c_str());
        m_headlessHost.reset();
        m_windowHost.reset();
        return false;
    }
    WKDirectorCaller::sharedDirectorCaller()->setHost(host, events, m_headless);
    return true;
}

void WKLauncher::deliverTaps() {
    for (const WKPoint& tap : m_options.taps) {
        if (m_headless) {
            m_queue->push(HostEvent::touch(kHostTouchBegan, 0, tap.x, tap.y));
            m_queue->push(HostEvent::touch(kHostTouchEnded, 0, tap.x, tap.y));
        } else {
            // A script's touches go straight to the view, as the window's
            // queue would hand them over.
            const int id = 0;
            m_view->hostTouches(kHostTouchBegan, 1, &id, &tap.x, &tap.y);
            m_view->hostTouches(kHostTouchEnded, 1, &id, &tap.x, &tap.y);
        }
    }
}

int WKLauncher::run(WKApplication& app) {
    m_framesRun = 0;
    if (!open()) {
        return 1;
    }
    WKDirectorCaller* driver = WKDirectorCaller::sharedDirectorCaller();
    const unsigned int frames = m_options.frames;
    const bool tapsFirst = !m_options.taps.empty() && (frames == 0 || frames > kFramesBeforeTaps);
    driver->setFrameLimit(tapsFirst ? kFramesBeforeTaps : frames);
    app.run();
    // The application's launch made the director (a fresh one counts from 0).
    unsigned int drawn = WKDirector::sharedDirector()->getTotalFrames();
    // The loop ends before its limit only when the user quit, the
    // application stopped it or its launch failed: then nothing more runs.
    const bool stillRunning = driver->hasDisplayLink() && drawn == kFramesBeforeTaps;
    if (tapsFirst && stillRunning) {
        deliverTaps();
        driver->setFrameLimit(frames == 0 ? 0 : frames - drawn);
        driver->runLoop();
        drawn = WKDirector::sharedDirector()->getTotalFrames();
    }
    m_framesRun = drawn;

    if (m_options.screenshot.empty()) {
        return 0;
    }
    const bool saved = m_headless ? m_headlessHost->saveLastFrame(m_options.screenshot)
                                  : m_windowHost->saveLastFrame(m_options.screenshot);
    if (!saved) {
        std::fprintf(stderr, "%s: cannot save %s\n", m_programName.c_str(), m_options.screenshot.c_str());
        return 1;
    }
    return 0;
}

void WKLauncher::close() {
    if (!m_view) {
        return;
    }
    // The purge releases the caches, so it runs while their context is
    // current; it also ends the frame driver.
    host()->makeCurrent();
    WKPoolManager::sharedPoolManager()->pop();
    WKDirector* director = WKDirector::sharedDirector();
    director->end();
    director->mainLoop();
    WKDirectorCaller::destroy();
    m_view.reset();
    m_headlessHost.reset();
    m_windowHost.reset();
}

GLHost* WKLauncher::host() const {
    return m_headless ? static_cast<GLHost*>(m_headlessHost.get()) : static_cast<GLHost*>(m_windowHost.get());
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
