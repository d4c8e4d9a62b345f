#pragma once

#include <functional>

#include "engine/platform/host/time/HostClock.h"
#include "engine/platform/host/events/HostEventForwarder.h"
#include "engine/platform/host/events/HostEvents.h"

namespace wick {

class GLHost;

// The frame driver: calls the director's main loop once per frame, pacing
// frames at the animation interval by its own clock rather than the
// monitor's refresh. The interval is counted in refreshes as a phone's
// display link counts them, sixtieths of a second (1/60 s -> 1, 1/30 s -> 2,
// 0.25 s -> 15); anything shorter than one refresh runs every refresh. The
// notional display refreshes 60 times a second unless told otherwise
// (setRefreshRate: --fps, or a window's display), so a frame lasts
// interval / rate seconds.
//
// Two clocks: in a window, real time (the driver sleeps until each frame is
// due, and drops the backlog when it falls far behind); headless, a virtual
// clock installed as the engine's clock, which advances exactly one frame
// period per frame, so runs are repeatable and as fast as the drawing. The
// virtual clock counts seconds, as the real one does.
//
// Between frames it pumps the host's events: touches, text, keys, pads and
// resizes go to the view listener (the GL view); losing and regaining the user pause
// and resume the director; background and foreground reach the
// application's handlers; a quit request ends the loop.
//
// "Display link": started by startMainLoop and replaced by every interval
// change; only a started driver draws frames. Main thread only.
class WKDirectorCaller {
public:
    static WKDirectorCaller* sharedDirectorCaller();
    // Forgets the shared driver (the next sharedDirectorCaller makes a fresh
    // one with interval 1 and no display link). Safe from inside a frame:
    // a running loop ends after that frame.
    static void destroy();

    // Where frames are drawn and events come from (not owned). With a
    // virtual clock, the clock is installed as HostClock::current() until the
    // driver is destroyed. Set before the loop runs.
    void setHost(GLHost* host, HostEventSource* events, bool virtualClock);
    GLHost* getHost() const { return m_host; }
    HostEventSource* getEventSource() const { return m_events; }
    bool usesVirtualClock() const { return m_virtualClock; }
    ManualClock* virtualClock() { return &m_clock; }
    // Receives touches, text and surface changes (not owned). While none is
    // set, the shared platform view (EAGLView) receives them, as long as it
    // is on the screen.
    void setViewListener(HostEventListener* listener) { m_viewListener = listener; }
    HostEventListener* viewListener() const;

    void startMainLoop();
    void setAnimationInterval(double seconds);
    // One frame: makes the context current (the shared view's, with its
    // framebuffer bound and its pending layout done, when the view is on the
    // driver's host) and runs the director's main loop.
    void doCaller();

    int interval() const { return m_interval; }
    void setInterval(int interval) { m_interval = interval; }
    bool hasDisplayLink() const { return m_linkActive; }
    // interval / refreshRate() seconds.
    double framePeriod() const;
    // Refreshes a second of the notional display (60 at start). With
    // swapPaces (a window whose swap waits for the display's vertical
    // blank) the driver sleeps only for a frame that comes more than half a
    // period early, so the display, not the sleeps, sets the pace. A rate
    // that is not above 0 (or not finite) is taken as 60.
    void setRefreshRate(double perSecond, bool swapPaces = false);
    double refreshRate() const { return m_refreshRate; }

    // Runs frames until a quit request, stop(), destroy(), or the frame limit
    // (0: none), here and now, one after another. Returns at once when no
    // display link was started. Returns the number of frames run. In a page
    // only for a bounded number of frames: the page draws none of them
    // until it returns (see runLoopThen).
    unsigned int runLoop();
    // The same frames at the host's pace (HostFramePacing::runFrames): on the
    // desktop here and now, as runLoop; in a page one at each of the
    // browser's animation frames. done gets the number of frames run,
    // after the last (at once with 0 while a loop already runs).
    void runLoopThen(std::function<void(unsigned int)> done);
    // The loop's parts, for a host that calls the passes itself: beginLoop
    // (false while a loop already runs), then runOneFrame until it returns
    // false, then endLoop, which returns the frames run and may delete the
    // driver (destroy() during the loop): fetch it afresh after.
    // runOneFrame is one pass: the host's events, the wait for the frame's
    // time (the desktop's real clock), the frame; false when the loop has
    // ended before the frame (no frame drawn) or wants no frame after it.
    bool beginLoop();
    bool runOneFrame();
    unsigned int endLoop();
    void setFrameLimit(unsigned int frames) { m_frameLimit = frames; }
    // Delivers the events the source holds now, inside a frame: input that
    // belongs between two fixed steps of it.
    void pumpEventsNow();
    // Ends a running loop after the current frame.
    void stop() { m_stopRequested = true; }
    bool isRunning() const { return m_running; }

private:
    WKDirectorCaller();
    ~WKDirectorCaller();
    WKDirectorCaller(const WKDirectorCaller&) = delete;
    WKDirectorCaller& operator=(const WKDirectorCaller&) = delete;

    // The life-cycle events the driver acts on itself; every event goes on
    // to the view.
    class Router : public HostEventForwarder {
    public:
        explicit Router(WKDirectorCaller* owner) : m_owner(owner) {}
        void handle(const HostEvent& event) override;

    protected:
        HostEventListener* forwardTarget() const override;

    private:
        WKDirectorCaller* m_owner;
    };

    void installLink();
    // The loop goes on: no stop, a display link, the frame limit not reached.
    bool frameWanted() const;

    GLHost* m_host;
    HostEventSource* m_events;
    HostEventListener* m_viewListener;
    Router m_router;
    bool m_virtualClock;
    ManualClock m_clock;
    HostClock* m_previousClock;
    int m_interval;
    double m_refreshRate;
    bool m_swapPaces;
    bool m_linkActive;
    double m_nextDue;
    unsigned int m_frameLimit;
    // Frames run by the running loop.
    unsigned int m_loopFrames;
    bool m_stopRequested;
    bool m_running;
    bool m_destroyRequested;

    static WKDirectorCaller* s_shared;
};

}  // namespace wick
