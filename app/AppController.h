#pragma once

#include <string>

#include "app/framework/FrameworkApplicationDelegate.h"

class FrameworkWindow;
class RootViewController;

// The platform application's delegate: builds the window, the GL view and the
// root view controller, starts the engine and the ad client, may ask for a
// rating, and plays rewarded videos.
class AppController : public FrameworkApplicationDelegate {
public:
    AppController();
    ~AppController() override;

    // The start-up; always true.
    bool applicationDidFinishLaunching();
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillTerminate();
    void applicationDidReceiveMemoryWarning();

    // The rating prompt.
    void rateMe();
    void alertViewDidDismiss(int tag, int buttonIndex);
    void initAds();
    void showRewardedVideoAd() override;
    void didCacheRewardedVideo(const std::string& location);
    void didCompleteRewardedVideo(const std::string& location, int reward);

    // Owned.
    FrameworkWindow* window;
    RootViewController* viewController;
};
