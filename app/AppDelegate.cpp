/*
 * Sets the engine up for the game once a GL view exists, and stops and restarts it around time in
 * the background. The frame's size is classified first; the result supplies both the device flags
 * in the game manager and the design resolution, and only then is the menu scene built and run. A
 * key listener of static storage toggles the frame statistics on whatever screen is showing.
 */
#include "app/AppDelegate.h"

#include "engine/director/WKDirector.h"
#include "engine/input/WKKeyboardDelegate.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "game/core/GameActions.h"
#include "engine/platform/linux/WKEGLView.h"
#include "game/core/AEGameManager.h"
#include "game/core/GameAudio.h"
#include "game/screens/GameMenu.h"
#include "game/services/PlatformServices.h"

namespace {

// The "stats" action (F3 unless the player's actions.txt moves it) shows or
// hides the frame statistics on every screen.
class StatsKey : public wick::WKKeyboardDelegate {
public:
    void keyPressed(wick::WKKeyCode code) override {
        if (GameActions::shared().actionFor(code) == "stats") {
            wick::WKDirector* director = wick::WKDirector::sharedDirector();
            director->setShowsFrameStats(!director->isShowingFrameStats());
        }
    }
    // Not swallowing the key leaves the same press available to other keyboard delegates.
    bool swallowsKey(wick::WKKeyCode /*code*/) override { return false; }
};

// The dispatcher is handed this object's address and nothing here removes it, so it has static
// storage.
StatsKey s_statsKey;

}  // namespace

AppDelegate::AppDelegate() {}

AppDelegate::~AppDelegate() {}

// Both sides must fit and the first match wins. 1000 x 600 is too wide for a small phone and
// becomes a tablet; 2048 x 1536 sets both tablet flags; 1920 x 1080 matches no test and keeps the
// 1136 x 640 default.
AppDelegate::ScreenClass AppDelegate::classifyFrame(const wick::WKSize& frame) {
    ScreenClass screen{false, false, false, wick::WKSize(1136, 640)};
    const float w = frame.width;
    const float h = frame.height;
    if (w <= 960 && h <= 640) {
        screen.isSmallPhone = true;
    } else if (w <= 1024 && h <= 768) {
        screen.isTablet = true;
    } else if (w >= 2048 && h >= 1536) {
        screen.isTablet = true;
        screen.isRetinaTablet = true;
    }
    if (screen.isSmallPhone) {
        screen.designSize = wick::WKSize(960, 640);
    } else if (screen.isTablet) {
        screen.designSize = wick::WKSize(1024, 768);
    }
    return screen;
}

bool AppDelegate::applicationDidFinishLaunching() {
    wick::WKDirector* director = wick::WKDirector::sharedDirector();
    wick::WKEGLView* view = wick::WKEGLView::sharedOpenGLView();
    director->setOpenGLView(view);

    const ScreenClass screen = classifyFrame(view->getFrameSize());
    // The flags are stored before GameMenu::scene() runs, so code building that scene can already
    // read them.
    AEGameManager* manager = AEGameManager::sharedManager();
    manager->isSmallPhone = screen.isSmallPhone;
    manager->isTablet = screen.isTablet;
    manager->isRetinaTablet = screen.isRetinaTablet;

    // The whole design area at one scale, with bars where the frame's
    // aspect differs, so a resized window or the full screen never
    // stretches the picture.
    view->setDesignResolutionSize(screen.designSize.width, screen.designSize.height, wick::kResolutionShowAll);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    if (wick::WKKeyboardDispatcher* keys = director->getKeyboardDispatcher()) {
        keys->addDelegate(&s_statsKey);
    }
    director->runWithScene(GameMenu::scene());
    PlatformServices::getInstance()->signIn();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // Each call here has its counterpart in applicationWillEnterForeground; a step added to one
    // needs its reverse in the other.
    wick::WKDirector::sharedDirector()->stopAnimation();
    GameAudio::pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    wick::WKDirector::sharedDirector()->startAnimation();
    GameAudio::resumeBackgroundMusic();
}
