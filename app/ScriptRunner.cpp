#include "app/ScriptRunner.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/AppController.h"
#include "audio/AudioEngine.h"
#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/director/WKScheduler.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/host/gl/GLHost.h"
#include "engine/platform/host/time/HostClock.h"
#include "engine/platform/host/time/HostFramePacing.h"
#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKEGLView.h"
#include "engine/platform/linux/WKLauncher.h"
#include "game/core/GameRandom.h"

namespace {

const int kFingers = 10;
// Where the virtual clock starts: the same origin for every run, so that
// two runs see bit-identical frame times.
const double kClockOrigin = 1000.0;
// The frame rate before the game runs, and the start-up's own.
const double kDefaultFrameRate = 60.0;

}  // namespace

void ScriptRunner::EffectLog::record(const char* operation, const std::string& name) {
    if (std::string(operation) == "playEffect") {
        played.push_back(name);
    }
}

ScriptRunner::ScriptRunner(const Options& options) : m_options(options), m_player(this) {}

ScriptRunner::~ScriptRunner() {
    finish();
}

// ---- the script -----------------------------------------------------------------

bool ScriptRunner::parse(const std::string& text, std::vector<ScriptEvent>* events, std::string* error) {
    return ScriptParser::parse(text, events, error);
}

bool ScriptRunner::readScriptFile(const std::string& path, std::string* text, std::string* error) {
    return ScriptParser::readFile(path, text, error);
}

bool ScriptRunner::loadScript(const std::string& script, std::string* error) {
    std::vector<ScriptEvent> events;
    if (!parse(script, &events, error)) {
        return false;
    }
    loadEvents(std::move(events));
    return true;
}

void ScriptRunner::loadEvents(std::vector<ScriptEvent>&& events) {
    m_player.load(std::move(events));
}

bool ScriptRunner::loadScriptFile(const std::string& path, std::string* error) {
    std::string text;
    if (!readScriptFile(path, &text, error)) {
        return false;
    }
    if (!loadScript(text, error)) {
        if (error) {
            *error = path + ": " + *error;
        }
        return false;
    }
    return true;
}

// ---- the game -------------------------------------------------------------------

int ScriptRunner::run() {
    if (!start()) {
        return 1;
    }
    play();
    finish();
    return captureFailed() ? 1 : 0;
}

bool ScriptRunner::start() {
    if (m_started) {
        return true;
    }
    m_launcher = m_options.launcher;
    if (!m_launcher) {
        m_ownLauncher.reset(new wick::WKLauncher("tumblewick"));
        m_launcher = m_ownLauncher.get();
        wick::WKLaunchOptions& launch = m_launcher->options();
        launch.mode = m_options.headless ? wick::WKLaunchOptions::kModeHeadless : wick::WKLaunchOptions::kModeWindow;
        launch.width = m_options.width;
        launch.height = m_options.height;
        launch.title = "Tumblewick";
        launch.fullscreen = m_options.fullscreen;
        launch.resizable = m_options.resizable;
        launch.frameRate = m_options.frameRate;
        launch.vsync = m_options.vsync;
        launch.audioOut = m_options.audioOut;
        // The game's view, as its application delegate makes it: its
        // widget layouts clip with the stencil.
        launch.depthFormat = AppController::kViewDepthFormat;
    }
    if (!m_launcher->open()) {
        wick::WKLog("ScriptRunner: the launcher cannot open a %d x %d surface", m_options.width, m_options.height);
        m_ownLauncher.reset();
        m_launcher = nullptr;
        return false;
    }
    wick::WKDirectorCaller* driver = wick::WKDirectorCaller::sharedDirectorCaller();
    // Headless (and in a web page), the launcher's virtual clock is the
    // engine's: it starts from the same origin in every run and moves a
    // frame's time each frame. A desktop window's game runs on the real
    // clock, as a player's does, and so does its script.
    const bool frameClock = m_launcher->replaysOnFrameClock();
    // A window reads back only the frames the script's screenshots take
    // (reading one waits for the whole frame to be drawn).
    m_launcher->setFrameWanted([this] { return wantsFramePixels(); });
    if (frameClock) {
        driver->virtualClock()->set(kClockOrigin);
    }
    // The script's events come first, then the host's own (a window's).
    wick::GLHost* host = m_launcher->host();
    ScriptEventSource& source = m_player.source();
    source.window = m_launcher->events();
    driver->setHost(host, &source, frameClock);

    if (m_options.seeded) {
        GameRandom::seed(m_options.seed);
    }
    m_effects.played.clear();
    GameAudio::setRecorder(&m_effects);
    m_frames = 0;
    m_player.rewind();
    m_started = true;

    const bool launched = m_options.startUp ? m_options.startUp() : defaultStartUp();
    if (!launched) {
        wick::WKLog("ScriptRunner: the game did not start");
        finish();
        return false;
    }
    // The engine's view outlives a game in this process, and with it the
    // fingers an earlier game left down: they would make the same fingers
    // of this game count as held. Cancelled now, before any screen listens.
    const int ids[kFingers] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const float zeros[kFingers] = {};
    wick::WKEGLView::sharedOpenGLView()->handleTouchesCancel(kFingers, ids, zeros, zeros);
    driver->startMainLoop();
    // The script's time starts with the frames: frame n shows n frame
    // periods after this.
    m_startTime = wick::HostClock::current()->now();
    return true;
}

bool ScriptRunner::defaultStartUp() {
    wick::WKDirector* director = wick::WKDirector::sharedDirector();
    wick::WKEGLView* view = wick::WKEGLView::sharedOpenGLView();
    director->setOpenGLView(view);
    const wick::WKSize frameSize = view->getFrameSize();
    view->setDesignResolutionSize(frameSize.width, frameSize.height, wick::kResolutionExactFit);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / kDefaultFrameRate);
    wick::WKScene* first = m_options.firstScene ? m_options.firstScene() : nullptr;
    if (!first) {
        wick::WKLog("ScriptRunner: no first scene");
        return false;
    }
    director->runWithScene(first);
    return true;
}

void ScriptRunner::finish() {
    if (!m_started) {
        return;
    }
    m_started = false;
    m_launcher->setFrameWanted(nullptr);
    GameAudio::setRecorder(nullptr);
    // The launcher ends the director and the frame driver in the host's
    // context, then lets go of the view and the host.
    m_launcher->close();
    // The music streams and the sound library mix on threads of their own:
    // stop them with the game, before the process's exit tears the library
    // down under them.
    wick::AudioEngine::end();
    m_player.source().window = nullptr;
    m_launcher = nullptr;
    m_ownLauncher.reset();
}

// ---- time -----------------------------------------------------------------------

double ScriptRunner::frameRate() const {
    if (!m_started) {
        return kDefaultFrameRate;
    }
    // A whole number of frames a second stays whole, so that frame
    // round(t x rate) is what the script's decimal times say.
    const double rate = 1.0 / wick::WKDirectorCaller::sharedDirectorCaller()->framePeriod();
    const double whole = std::round(rate);
    return std::fabs(rate - whole) < 1e-6 ? whole : rate;
}

long long ScriptRunner::shownFrame() const {
    if (!m_started) {
        return m_frames;
    }
    return std::llround((wick::HostClock::current()->now() - m_startTime) * frameRate());
}

double ScriptRunner::time() const {
    return static_cast<double>(shownFrame()) / frameRate();
}

bool ScriptRunner::frame() {
    if (!m_started) {
        return false;
    }
    // The frame drawn next, and the frame of the clock it shows: the two
    // part on the real clock once a frame is late.
    m_player.beforeFrame(m_frames + 1, shownFrame() + 1);
    wick::WKDirectorCaller* driver = wick::WKDirectorCaller::sharedDirectorCaller();
    wick::WKScheduler* scheduler = wick::WKDirector::sharedDirector()->getScheduler();
    // Input held for a step inside this frame arrives there, through the
    // same queue as the rest.
    const bool between = m_player.holdsInput() && scheduler;
    if (between) {
        scheduler->setBetweenSteps([this, driver](unsigned int ran) {
            if (!m_player.betweenSteps(ran, false)) {
                return false;
            }
            driver->pumpEventsNow();
            return true;
        });
    }
    driver->setFrameLimit(1);
    const unsigned int ran = driver->runLoop();
    if (between) {
        scheduler->setBetweenSteps(nullptr);
    }
    // What no step of the frame took comes with the next frame.
    m_player.betweenSteps(0, true);
    m_frames += ran;
    return ran == 1;
}

void ScriptRunner::runUntil(double seconds) {
    while (m_started && shownFrame() < ScriptPlayer::frameAt(seconds, frameRate()) && frame()) {
    }
}

bool ScriptRunner::dispatchDue() {
    const long long shown = shownFrame();
    const double rate = frameRate();
    wick::WKScheduler* scheduler = wick::WKDirector::sharedDirector()->getScheduler();
    if (!scheduler) {
        return m_player.dispatchDue(shown, rate, m_frames + 1);
    }
    // The coming frame's first step ends when the world's clock, which
    // moves with the frames' clock, has the rest of a step.
    const ScriptPlayer::Steps steps{static_cast<double>(shown) / rate + scheduler->secondsToNextStep(),
                                    static_cast<double>(scheduler->getFixedStep() / scheduler->getTimeScale())};
    return m_player.dispatchDue(shown, rate, m_frames + 1, &steps);
}

unsigned int ScriptRunner::play() {
    return playUntil(-1.0);
}

unsigned int ScriptRunner::playUntil(double seconds) {
    // On the desktop the frames have run when playUntilThen returns.
    unsigned int ran = 0;
    playUntilThen(seconds, [&ran](unsigned int frames) { ran = frames; });
    return ran;
}

void ScriptRunner::playThen(std::function<void(unsigned int)> done) {
    playUntilThen(-1.0, std::move(done));
}

bool ScriptRunner::wantsFrame(double seconds) {
    if (!m_started) {
        return false;
    }
    const bool more = dispatchDue();
    // A capture that could not be written ends the run: what follows would
    // be checked against files that are not there.
    if (m_player.captureFailed()) {
        return false;
    }
    m_until = seconds;
    const bool wanted =
        seconds >= 0.0 ? shownFrame() < ScriptPlayer::frameAt(seconds, frameRate()) : more || !m_player.settled();
    if (wanted) {
        return true;
    }
    // Once at most: a window that reads nothing (no pixels to read) must
    // not hold the script forever.
    if (!m_drewForFinalFrame && finalFrameMissing()) {
        m_drewForFinalFrame = true;
        return true;
    }
    return false;
}

bool ScriptRunner::wantsFramePixels() const {
    if (!m_started) {
        return false;
    }
    const double rate = frameRate();
    // The clock's frame once this one is shown: on the frames' clock the
    // frame moved it on as it began. On the real clock it is read now,
    // before the swap: a swap that ends in the clock's next frame leaves
    // the capture due then to the next frame drawn, which is read.
    const long long shown = shownFrame();
    const ScriptPlayer::CapturesDue due = m_player.capturesDue(shown, rate);
    if (due.screenshot) {
        return true;
    }
    if (!m_options.keepFinalFrame) {
        return false;
    }
    return m_until >= 0.0 ? shown >= ScriptPlayer::frameAt(m_until, rate) : due.last;
}

bool ScriptRunner::finalFrameMissing() const {
    return m_options.keepFinalFrame && !m_player.captureFailed() && !shownFrameKept() && m_frames > 0;
}

bool ScriptRunner::shownFrameKept() const {
    return !m_launcher || m_launcher->isHeadless() || !m_launcher->lastFrame().empty();
}

void ScriptRunner::playUntilThen(double seconds, std::function<void(unsigned int)> done) {
    const unsigned int before = m_frames;
    m_drewForFinalFrame = false;
    auto finished = [this, before, done] { done(m_frames - before); };
    if (!wantsFrame(seconds)) {
        finished();
        return;
    }
    // Each pass draws a frame, then plays what is due before the next: the
    // frames come at the host's pace, one at each of a page's animation
    // frames.
    wick::HostFramePacing::runFrames([this, seconds] { return frame() && wantsFrame(seconds); }, finished);
}

// ---- input and captures ---------------------------------------------------------

void ScriptRunner::push(const wick::HostEvent& event) {
    m_player.now(event);
}

wick::HostEvent ScriptRunner::touch(wick::HostTouchPhase phase, int id, float fx, float fy) const {
    ScriptEvent at;
    at.fx = fx;
    at.fy = fy;
    return m_player.touch(phase, id, at);
}

void ScriptRunner::surfaceSize(int* width, int* height) const {
    // The surface's own size: a caller's launcher may have another.
    wick::GLHost* host = m_launcher ? m_launcher->host() : nullptr;
    *width = host ? host->width() : m_options.width;
    *height = host ? host->height() : m_options.height;
}

bool ScriptRunner::isHeadless() const {
    return m_launcher ? m_launcher->isHeadless() : m_options.headless;
}

void ScriptRunner::resizeWindow(int width, int height) {
    if (m_launcher && m_launcher->view()) {
        m_launcher->view()->resizeSurface(width, height);
    }
}

bool ScriptRunner::capture(const ScriptEvent& event) {
    const bool screenshot = event.kind == ScriptEvent::kScreenshot;
    const std::string path = outputPath(event.name, screenshot ? ".png" : ".plist");
    errno = 0;
    bool written = false;
    if (screenshot) {
        written = saveScreenshot(path);
    } else {
        m_dumps.push_back(dumpNow(event.name));
        written = m_dumps.back().writeToFile(path);
    }
    if (!written) {
        // The file system's own words when it gave any (no such folder, a
        // name too long, a folder in the file's place).
        const int reason = errno;
        std::fprintf(stderr, "tumblewick: line %d: the %s %s cannot be written%s%s\n", event.line,
                     screenshot ? "screenshot" : "dump", wick::WKLauncher::quoted(path).c_str(),
                     reason != 0 ? ": " : "", reason != 0 ? wick::HostFileWriter::failureReason(reason).c_str() : "");
    }
    return written;
}

std::string ScriptRunner::outputPath(const std::string& name, const char* extension) const {
    std::string path = m_options.outputDir;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += name;
    const std::string ending(extension);
    if (path.size() < ending.size() || path.compare(path.size() - ending.size(), ending.size(), ending) != 0) {
        path += ending;
    }
    return path;
}

GamePlayScene* ScriptRunner::runningRun() {
    return ScriptDump::runningRun();
}

ScriptDump ScriptRunner::dumpNow(const std::string& name) {
    ScriptDump dump = ScriptDump::ofGame(name);
    dump.frame = m_frames;
    dump.effects.swap(m_effects.played);
    return dump;
}

const std::vector<uint8_t>& ScriptRunner::lastFrame() const {
    static const std::vector<uint8_t> s_none;
    return m_launcher ? m_launcher->lastFrame() : s_none;
}

bool ScriptRunner::saveScreenshot(const std::string& path) const {
    if (!m_launcher || m_launcher->lastFrame().empty()) {
        return false;
    }
    return wick::wkSavePixelsAsPNG(path, m_launcher->lastFrame().data(), m_launcher->lastFrameWidth(),
                                   m_launcher->lastFrameHeight());
}
