/*
 * Brings the game up inside a window and carries platform events to it. The launcher route opens
 * the host first and the script route enters at launchOnView. Both meet in prepareWindow, which
 * builds the window and root controller around the shared GL view and queues the ad and rating
 * steps. From then on the nested relay sees host events first, turns focus changes into a director
 * pause or resume, and passes on what it does not consume. Ad and alert results come back through
 * the delegate methods, which the destructor detaches before the object goes.
 */
#include "app/AppController.h"

#include <cstdlib>
#include <utility>

#include "app/RootViewController.h"
#include "app/framework/FrameworkAlertView.h"
#include "app/framework/FrameworkApplication.h"
#include "app/framework/FrameworkDevice.h"
#include "app/framework/FrameworkWindow.h"
#include "app/host/HostURLOpener.h"
#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/host/queues/HostMainQueue.h"
#include "engine/platform/linux/EAGLView.h"
#include "engine/platform/linux/WKApplication.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKEGLView.h"
#include "engine/platform/linux/WKLauncher.h"
#include "game/core/AEGameManager.h"
#include "game/core/GameRandom.h"
#include "game/services/ServicesConfiguration.h"

const char* const AppController::kAdLocation = "Default";
const unsigned int AppController::kViewDepthFormat = GL_DEPTH24_STENCIL8_OES;

namespace {

// The rating prompt shows on 20 launches in 100.
const uint32_t kRatePercent = 20;

}  // namespace

// The relay only stores the pointer it is given here; nothing is called through it until
// prepareWindow installs it.
AppController::AppController(wick::WKLauncher* launcher)
    : window(nullptr), viewController(nullptr), m_pLauncher(launcher), m_relay(this), m_nExitStatus(0) {
    FrameworkApplication::sharedApplication()->setDelegate(this);
}

AppController::~AppController() {
    // The rating alert and the ad client both hold this object as their delegate, so both must let
    // go before its memory does.
    FrameworkAlertView::dismissAll();
    HostAdNetwork::shared()->forgetDelegate(this);
    // Cleared only while it is still this object, so a delegate registered later keeps its place.
    if (FrameworkApplication::sharedApplication()->delegate() == this) {
        FrameworkApplication::sharedApplication()->setDelegate(nullptr);
    }
    wick::WKDirectorCaller* driver = wick::WKDirectorCaller::sharedDirectorCaller();
    // The relay is a member and dies with the controller, so the frame driver must not keep its
    // address.
    if (driver->viewListener() == &m_relay) {
        driver->setViewListener(nullptr);
    }
    delete viewController;
    delete window;
}

bool AppController::applicationDidFinishLaunching() {
    // The true returned below says only that the launch was attempted. A failure arrives through
    // this callback as status 1.
    launchThen([this](int status) { m_nExitStatus = status; });
    return true;
}

// Each early exit reports 1 through done and returns before done is moved into the run. done must
// hold a callable, since calling an empty std::function throws.
void AppController::launchThen(std::function<void(int)> done) {
    if (!m_pLauncher) {
        done(1);
        return;
    }
    // 2: the GL view, made with the window's host.
    wick::WKLaunchOptions& options = m_pLauncher->options();
    // The options have to be filled in before open, which makes the view from them.
    options.pixelFormat = kEAGLColorFormatRGB565;
    options.depthFormat = kViewDepthFormat;
    // The order matters: prepareWindow needs the shared GL view that open makes, and is skipped
    // when open fails.
    if (!m_pLauncher->open() || !prepareWindow()) {
        done(1);
        return;
    }
    // Links leave the game only when a player sits at the window, unless
    // the run's setting says otherwise.
    if (!m_pLauncher->isHeadless() && !std::getenv("WICK_OPEN_URLS")) {
        // The variable counts as set whatever its value, because getenv returns null only when it
        // is absent: WICK_OPEN_URLS=0 also skips this call.
        HostURLOpener::setOpeningAllowed(true);
    }
    // 6: runs the frames until the loop ends, at the host's pace; 9 follows.
    m_pLauncher->runThen(*wick::WKApplication::sharedApplication(), std::move(done));
}

// No launcher run follows on this route, so the engine's start-up is called directly and its
// result handed back. The steps queued by prepareWindow wait until the caller runs frames.
bool AppController::launchOnView() {
    if (!prepareWindow()) {
        return false;
    }
    return wick::WKApplication::sharedApplication()->applicationDidFinishLaunching();
}

// The missing view is the one failure, and it is found before anything is replaced, so a false
// result leaves the existing window and controller as they were.
bool AppController::prepareWindow() {
    if (!wick::EAGLView::sharedEGLView()) {
        wick::WKLog("no GL view: the game cannot start");
        return false;
    }
    wick::WKEGLView* glView = wick::WKEGLView::sharedOpenGLView();
    // 1
    const wick::WKSize frame = glView->getFrameSize();
    // Deleting null does nothing, so a first start and a repeated one take the same path.
    delete window;
    window = new FrameworkWindow(wick::WKRect(0, 0, frame.width, frame.height));
    // 3
    delete viewController;
    viewController = new RootViewController();
    viewController->setWantsFullScreenLayout(true);
    viewController->setView(glView);
    // 4
    if (FrameworkDevice::systemVersionFloat() < 6.0f) {
        window->addSubview(viewController);
    } else {
        window->setRootViewController(viewController);
    }
    // 5
    window->makeKeyAndVisible();
    FrameworkApplication::sharedApplication()->setStatusBarHidden(true);

    wick::WKDirectorCaller::sharedDirectorCaller()->setViewListener(&m_relay);
    // 7 and 8, after the engine's start-up, at the first frame.
    wick::HostMainQueue::post([this] { initAds(); });
    wick::HostMainQueue::post([this] {
        // The remainder runs from 0 to 99: a draw of 19 asks for a rating, a draw of 20 does not.
        if (GameRandom::next() % 100 < kRatePercent) {
            rateMe();
        }
    });
    return true;
}

// Losing focus pauses the director only. Stopping the animation and the music belongs to the
// background path.
void AppController::applicationWillResignActive() {
    wick::WKDirector::sharedDirector()->pause();
}

void AppController::applicationDidBecomeActive() {
    wick::WKDirector::sharedDirector()->resume();
}

void AppController::applicationDidEnterBackground() {
    wick::WKApplication::sharedApplication()->applicationDidEnterBackground();
}

void AppController::applicationWillEnterForeground() {
    wick::WKApplication::sharedApplication()->applicationWillEnterForeground();
}

void AppController::applicationWillTerminate() {}

void AppController::applicationDidReceiveMemoryWarning() {}

void AppController::rateMe() {
    FrameworkAlertView* alert =
        new FrameworkAlertView("Tumblewick", "Please give us 5 Stars if you love playing Tumblewick!", this, "Cancel",
                               "Rate Me");
    // The tag must be on the alert before it is shown, because the dismissal handler recognises it
    // by nothing else.
    alert->setTag(kRateAlertTag);
    alert->show();
    alert->release();
}

// Only index 1 on the tagged alert opens the store page. A null view, another tag or another index
// is ignored.
void AppController::alertViewDidDismissWithButtonIndex(FrameworkAlertView* alertView, int buttonIndex) {
    if (alertView && alertView->tag() == kRateAlertTag && buttonIndex == 1) {
        FrameworkApplication::sharedApplication()->openURL(ServicesConfiguration::shared().storePageURL);
    }
}

void AppController::initAds() {
    const ServicesConfiguration& configuration = ServicesConfiguration::shared();
    HostAdNetwork* network = HostAdNetwork::shared();
    network->start(configuration.adApplicationId, configuration.adApplicationSignature, this);
    // Both requests use the location that showRewardedVideoAd later asks about, so what is cached
    // here is what it finds.
    network->cacheInterstitial(kAdLocation);
    network->cacheRewardedVideo(kAdLocation);
}

void AppController::showRewardedVideoAd() {
    HostAdNetwork* network = HostAdNetwork::shared();
    // A cached video can still fail to start; that case falls through to the same apology as
    // having none.
    if (network->hasRewardedVideo(kAdLocation) && network->showRewardedVideo(kAdLocation)) {
        return;
    }
    // The null delegate keeps this alert's dismissal away from the rating handler.
    FrameworkAlertView* alert =
        new FrameworkAlertView("Sorry", "No video available at this moment!! Try again later!", nullptr, "OK", "");
    alert->show();
    alert->release();
}

void AppController::didCacheRewardedVideo(const std::string& location) {
    wick::WKLog("rewarded video cached for %s", location.c_str());
}

void AppController::didCompleteRewardedVideo(const std::string& location, int reward) {
    wick::WKLog("rewarded video completed for %s: reward %d", location.c_str(), reward);
    // The balance is saved, so a reward paid after the player has left the
    // store shows at the next visit. A reward that is not a gain (a broken
    // configuration) is not paid.
    if (reward > 0) {
        AEGameManager::sharedManager()->addShells(reward);
    }
}

// ---- events -----------------------------------------------------------------

wick::HostEventListener* AppController::EventRelay::forwardTarget() const {
    wick::EAGLView* view = wick::EAGLView::sharedEGLView();
    // The view is looked up on each call rather than stored, so one that has left the window gets
    // no further events.
    return view && view->isInWindow() ? view : nullptr;
}

void AppController::EventRelay::handle(const wick::HostEvent& event) {
    if (event.type == wick::HostEvent::kWillResignActive) {
        m_owner->applicationWillResignActive();
    } else if (event.type == wick::HostEvent::kDidBecomeActive) {
        m_owner->applicationDidBecomeActive();
    } else if (event.type == wick::HostEvent::kKeyDown) {
        // Alt as the keyboard dispatcher holds it: pressed before this key.
        wick::WKKeyboardDispatcher* keys = wick::WKDirector::sharedDirector()->getKeyboardDispatcher();
        const bool altHeld = keys->isKeyDownNow(wick::kWKKeyLeftAlt) || keys->isKeyDownNow(wick::kWKKeyRightAlt);
        // Return without Alt fails this test and goes on to the view as an ordinary key.
        if (event.code == wick::kWKKeyF11 || (event.code == wick::kWKKeyReturn && altHeld)) {
            // A held key's repeats would flicker the window in and out.
            if (!event.repeat) {
                wick::WKEGLView* view = wick::WKEGLView::sharedOpenGLView();
                view->setFullscreen(!view->isFullscreen());
            }
            // This sits outside the repeat test, so repeats of a full-screen key are swallowed as
            // well.
            return;
        }
    }
    // Focus events also arrive here after the controller has acted on them.
    HostEventForwarder::handle(event);
}
