#include "app/AppController.h"

#include "app/RootViewController.h"
#include "app/framework/FrameworkWindow.h"

AppController::AppController() : window(nullptr), viewController(nullptr) {}

AppController::~AppController() {
    delete viewController;
    delete window;
}

bool AppController::applicationDidFinishLaunching() {
    return true;
}
void AppController::applicationWillResignActive() {}
void AppController::applicationDidBecomeActive() {}
void AppController::applicationDidEnterBackground() {}
void AppController::applicationWillEnterForeground() {}
void AppController::applicationWillTerminate() {}
void AppController::applicationDidReceiveMemoryWarning() {}
void AppController::rateMe() {}
void AppController::alertViewDidDismiss(int tag, int buttonIndex) {}
void AppController::initAds() {}
void AppController::showRewardedVideoAd() {}
void AppController::didCacheRewardedVideo(const std::string& location) {}
void AppController::didCompleteRewardedVideo(const std::string& location, int reward) {}
