#pragma once

#include <functional>
#include <string>

#include "app/framework/FrameworkAlertViewDelegate.h"
#include "app/framework/FrameworkApplicationDelegate.h"
#include "app/host/HostAdNetwork.h"
#include "engine/platform/host/events/HostEventForwarder.h"

namespace wick {
class WKLauncher;
}  // namespace wick

class FrameworkWindow;
class RootViewController;

// The platform application's delegate: builds the window, the GL view and
// the root view controller, starts the engine and the ad client, may ask
// for a rating, plays rewarded videos and follows the window's life.
//
// On Linux the engine's application run does not return until the player
// quits, so the two start-up steps that follow it (the ad client and the
// rating draw) are posted to the host's main queue before it and run, in
// that order, at the first frame. The window's focus lost and regained
// become applicationWillResignActive / applicationDidBecomeActive; being
// minimised and restored reach the engine's application as background and
// foreground through the frame driver; quitting ends the frame loop.
//
// One per process; it is the shared application's delegate from
// construction to destruction. Main thread only.
class AppController : public FrameworkApplicationDelegate,
                      public FrameworkAlertViewDelegate,
                      public HostAdNetwork::Delegate {
public:
    // The rating prompt's tag.
    static constexpr int kRateAlertTag = 99;
    // The ad client's location for every request.
    static const char* const kAdLocation;
    // The GL view's depth buffer: 24-bit depth with 8-bit stencil
    // (GL_DEPTH24_STENCIL8_OES), which the widget layouts clip with. Whoever
    // makes the game's view asks for it: the engine's hosts give a program
    // no depth or stencil it does not ask for.
    static const unsigned int kViewDepthFormat;

    // The launcher makes the window's host and view and runs the frames; not
    // owned. Null when something else (a script runner) does that and calls
    // launchOnView.
    explicit AppController(wick::WKLauncher* launcher = nullptr);
    ~AppController() override;

    // The start-up over the launcher: a window of the host's frame size, the
    // GL view (RGB565, 24-bit depth with 8-bit stencil), the root view
    // controller, the engine run until the frame loop ends. Always true; the
    // run's own result is exitStatus().
    bool applicationDidFinishLaunching();
    // The same at the host's pace (WKLauncher::runThen): done gets the
    // status exitStatus() would say, after the last frame.
    void launchThen(std::function<void(int)> done);
    // The same start-up on a host and view made elsewhere, up to the
    // engine's start-up; the caller then runs the frames. False when there
    // is no GL view.
    bool launchOnView();
    // 0 when the launcher ran the game and saved what it was asked to, else 1.
    int exitStatus() const { return m_nExitStatus; }

    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillTerminate();
    void applicationDidReceiveMemoryWarning();

    // The rating prompt.
    void rateMe();
    void alertViewDidDismissWithButtonIndex(FrameworkAlertView* alertView, int buttonIndex) override;
    void initAds();
    void showRewardedVideoAd() override;
    void didCacheRewardedVideo(const std::string& location) override;
    void didCompleteRewardedVideo(const std::string& location, int reward) override;

    // Owned.
    FrameworkWindow* window;
    RootViewController* viewController;

private:
    // Hands every host event to the GL view, and the focus changes to the
    // controller first. F11, and Return with Alt held, toggle full screen
    // and go no further (a menu's button does not take that Return).
    class EventRelay : public wick::HostEventForwarder {
    public:
        explicit EventRelay(AppController* owner) : m_owner(owner) {}
        void handle(const wick::HostEvent& event) override;

    protected:
        // The GL view while it is in the window, else none.
        wick::HostEventListener* forwardTarget() const override;

    private:
        AppController* m_owner;
    };

    // Steps 1, 3, 4 and 5 of the start-up on the shared GL view, the event
    // relay, and steps 7 and 8 posted for the first frame.
    bool prepareWindow();

    wick::WKLauncher* m_pLauncher;
    EventRelay m_relay;
    int m_nExitStatus;
};
