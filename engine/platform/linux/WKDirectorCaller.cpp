#include "engine/platform/linux/WKDirectorCaller.h"

#include <chrono>
#include <thread>

#include "engine/director/WKAudioClock.h"
#include "engine/director/WKDirector.h"
#include "engine/director/WKFrameStats.h"
#include "engine/files/WKUserDefault.h"
#include "engine/platform/host/gl/GLHost.h"
#include "engine/platform/host/queues/HostMainQueue.h"
#include "engine/platform/host/time/HostFramePacing.h"
#include "engine/platform/linux/EAGLView.h"
#include "engine/platform/linux/WKApplication.h"

namespace wick {

namespace {

// A program's animation interval counts refreshes of this many a second,
// whatever rate the notional display refreshes at.
const double kIntervalRefreshesPerSecond = 60.0;
// Further behind than this, the real-time loop starts afresh instead of
// running a burst of late frames.
const double kMaxBacklogFrames = 4.0;

double realNow() {
    static MonotonicClock s_clock;
    return s_clock.now();
}

}  // namespace

WKDirectorCaller* WKDirectorCaller::s_shared = nullptr;

WKDirectorCaller* WKDirectorCaller::sharedDirectorCaller() {
    if (!s_shared) {
        s_shared = new WKDirectorCaller();
    }
    return s_shared;
}

void WKDirectorCaller::destroy() {
    WKDirectorCaller* driver = s_shared;
    s_shared = nullptr;
    if (!driver) {
        return;
    }
    if (driver->m_running) {
        // Called from a frame (the director's purge): the loop still runs on
        // this object and deletes it when it ends.
        driver->m_linkActive = false;
        driver->m_stopRequested = true;
        driver->m_destroyRequested = true;
        return;
    }
    delete driver;
}

WKDirectorCaller::WKDirectorCaller()
    : m_host(nullptr), m_events(nullptr), m_viewListener(nullptr), m_router(this), m_virtualClock(false),
      m_previousClock(nullptr), m_interval(1), m_refreshRate(kIntervalRefreshesPerSecond), m_swapPaces(false),
      m_linkActive(false), m_nextDue(0.0), m_frameLimit(0), m_loopFrames(0),
      m_stopRequested(false), m_running(false), m_destroyRequested(false) {
    // Frame statistics are on the machine's clocks, the virtual clock apart.
    WKFrameStats::setClocks(&HostClock::realSeconds, &HostClock::threadCpuSeconds);
}

WKDirectorCaller::~WKDirectorCaller() {
    if (m_virtualClock && HostClock::current() == &m_clock) {
        HostClock::setCurrent(m_previousClock);
    }
}

void WKDirectorCaller::setHost(GLHost* host, HostEventSource* events, bool virtualClock) {
    m_host = host;
    m_events = events;
    if (virtualClock && !m_virtualClock) {
        // Continues from the engine's present time so no frame sees a jump.
        m_previousClock = HostClock::current();
        m_clock.set(m_previousClock->now());
        HostClock::setCurrent(&m_clock);
    } else if (!virtualClock && m_virtualClock && HostClock::current() == &m_clock) {
        HostClock::setCurrent(m_previousClock);
    }
    m_virtualClock = virtualClock;
}

double WKDirectorCaller::framePeriod() const {
    return static_cast<double>(m_interval) / m_refreshRate;
}

void WKDirectorCaller::setRefreshRate(double perSecond, bool swapPaces) {
    m_refreshRate = perSecond > 0.0 && perSecond < 1e9 ? perSecond : kIntervalRefreshesPerSecond;
    m_swapPaces = swapPaces;
}

void WKDirectorCaller::installLink() {
    // The new link fires at the next refresh.
    m_linkActive = true;
    m_nextDue = realNow() + 1.0 / m_refreshRate;
}

void WKDirectorCaller::startMainLoop() {
    installLink();
}

void WKDirectorCaller::setAnimationInterval(double seconds) {
    // Truncated to whole refreshes; a frame more often than the display
    // refreshes cannot be shown, so shorter intervals run every refresh.
    const double refreshes = seconds * kIntervalRefreshesPerSecond;
    m_interval = refreshes >= 1.0 && refreshes < 2147483647.0 ? static_cast<int>(refreshes) : 1;
    installLink();
}

HostEventListener* WKDirectorCaller::viewListener() const {
    if (m_viewListener) {
        return m_viewListener;
    }
    EAGLView* view = EAGLView::sharedEGLView();
    return view && view->isInWindow() ? view : nullptr;
}

void WKDirectorCaller::doCaller() {
    // The shared view's context is the driver's host's (or the driver has
    // none): make it current with the view's framebuffer, and let the view
    // lay itself out if it asked to.
    EAGLView* view = EAGLView::sharedEGLView();
    if (view && (!m_host || view->context() == m_host)) {
        view->makeContextCurrent();
        view->layoutIfNeeded();
    } else if (m_host) {
        m_host->makeCurrent();
    }
    // Work that background threads handed to the main thread (the end of
    // background music, for one) runs here, between frames.
    HostMainQueue::drain();
    WKDirector::sharedDirector()->mainLoop();
}

bool WKDirectorCaller::frameWanted() const {
    return !m_stopRequested && m_linkActive && (m_frameLimit == 0 || m_loopFrames < m_frameLimit);
}

bool WKDirectorCaller::beginLoop() {
    if (m_running) {
        return false;
    }
    m_running = true;
    m_stopRequested = false;
    m_loopFrames = 0;
    return true;
}

bool WKDirectorCaller::runOneFrame() {
    if (!frameWanted()) {
        return false;
    }
    // The frame, for its statistics, starts with its events.
    const bool ownFrame = WKFrameStats::beginFrame();
    if (m_events) {
        m_events->pumpEvents(&m_router);
    }
    if (m_stopRequested || !m_linkActive) {
        if (ownFrame) {
            WKFrameStats::endFrame(0);  // nothing drawn: not recorded
        }
        return false;
    }
    const double period = framePeriod();
    if (m_virtualClock) {
        m_clock.advance(period);
        WKAudioClock::frameBegun();
    } else if (!HostFramePacing::pacedByHost()) {
        // Where the host hands out the frames (a page), it has paced this
        // one already.
        double now = realNow();
        // A swap that waits for the display has paced this frame
        // already; only one far too early (the swap did not wait) sleeps.
        const double wakeAt = m_swapPaces ? m_nextDue - period / 2.0 : m_nextDue;
        if (now < wakeAt) {
            // The wait for the frame's time is no part of the frame.
            WKFrameStats::markPhase(kWKFramePhaseInput);
            std::this_thread::sleep_for(std::chrono::duration<double>(wakeAt - now));
            WKFrameStats::skipWait();
            now = realNow();
        }
        m_nextDue += period;
        if (now - m_nextDue > kMaxBacklogFrames * period) {
            m_nextDue = now + period;
        }
    }
    doCaller();
    if (ownFrame) {
        WKFrameStats::endFrame(WKDirector::sharedDirector()->getTotalFrames());
    }
    ++m_loopFrames;
    return frameWanted();
}

unsigned int WKDirectorCaller::endLoop() {
    const unsigned int frames = m_loopFrames;
    m_running = false;
    if (m_destroyRequested) {
        delete this;
    }
    return frames;
}

unsigned int WKDirectorCaller::runLoop() {
    if (!beginLoop()) {
        return 0;
    }
    while (runOneFrame()) {
    }
    return endLoop();
}

void WKDirectorCaller::runLoopThen(std::function<void(unsigned int)> done) {
    if (!beginLoop()) {
        done(0);
        return;
    }
    HostFramePacing::runFrames([this] { return runOneFrame(); },
                               [this, done] {
                                   // endLoop may delete the driver (destroyed during a frame).
                                   const unsigned int frames = endLoop();
                                   done(frames);
                               });
}

void WKDirectorCaller::pumpEventsNow() {
    if (m_events) {
        m_events->pumpEvents(&m_router);
    }
}

HostEventListener* WKDirectorCaller::Router::forwardTarget() const { return m_owner->viewListener(); }

void WKDirectorCaller::Router::handle(const HostEvent& event) {
    switch (event.type) {
        case HostEvent::kWillResignActive:
            WKDirector::sharedDirector()->pause();
            break;
        case HostEvent::kDidBecomeActive:
            WKDirector::sharedDirector()->resume();
            break;
        case HostEvent::kDidEnterBackground:
            // Saved progress must be on disk before the game may be killed.
            WKUserDefault::sharedUserDefault()->flush();
            if (WKApplication* app = WKApplication::sharedApplicationIfAny()) app->applicationDidEnterBackground();
            break;
        case HostEvent::kWillEnterForeground:
            if (WKApplication* app = WKApplication::sharedApplicationIfAny()) app->applicationWillEnterForeground();
            break;
        case HostEvent::kQuitRequested:
            WKUserDefault::sharedUserDefault()->flush();
            m_owner->stop();
            break;
        default:
            break;
    }
    HostEventForwarder::handle(event);
}

}  // namespace wick
