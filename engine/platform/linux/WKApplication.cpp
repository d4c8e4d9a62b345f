/*
 * Ties the game's delegate to the frame driver. Construction registers the one instance, launch()
 * runs the delegate's start-up and starts the driver only if that succeeds, and run() adds the
 * frame loop. The interval goes straight to the driver, while language and device class are worked
 * out by WKDeviceInfo.
 */
#include "engine/platform/linux/WKApplication.h"

#include "engine/base/WKLog.h"
#include "engine/platform/host/gl/GLHost.h"
#include "engine/platform/linux/WKDeviceInfo.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKFileUtilsLinux.h"

namespace wick {

WKApplication* WKApplication::sm_pSharedApplication = nullptr;

WKApplication::WKApplication() : m_bLaunched(false) {
    WKAssert(!sm_pSharedApplication, "there may be only one application");
    sm_pSharedApplication = this;
    // The game's delegate may be made before main and read files in its
    // constructor or its launch: the platform's file utilities are there
    // before either.
    WKFileUtilsLinux::install();
}

WKApplication::~WKApplication() {
    WKAssert(this == sm_pSharedApplication, "the application is not the shared one");
    // Tested as well as asserted: destroying an instance that is not the registered one must leave
    // the registered one reachable.
    if (this == sm_pSharedApplication) {
        sm_pSharedApplication = nullptr;
    }
}

WKApplication* WKApplication::sharedApplication() {
    WKAssert(sm_pSharedApplication, "no application");
    return sm_pSharedApplication;
}

int WKApplication::run() {
    if (launch()) {
        WKDirectorCaller::sharedDirectorCaller()->runLoop();
    }
    // A failed start-up returns 0 too, so only launched() tells the two outcomes apart.
    return 0;
}

bool WKApplication::launch() {
    // Stored before the driver starts; during the start-up itself launched() still gives the
    // earlier value.
    m_bLaunched = applicationDidFinishLaunching();
    if (m_bLaunched) {
        WKDirectorCaller::sharedDirectorCaller()->startMainLoop();
    }
    return m_bLaunched;
}

void WKApplication::setAnimationInterval(double interval) {
    WKDirectorCaller::sharedDirectorCaller()->setAnimationInterval(interval);
}

wkLanguageType WKApplication::getCurrentLanguage() {
    return WKDeviceInfo::languageTypeForCode(WKDeviceInfo::preferredLanguage());
}

wkTargetPlatform WKApplication::getTargetPlatform() {
    GLHost* host = WKDirectorCaller::sharedDirectorCaller()->getHost();
    if (!host) {
        return kTargetPhone;
    }
    return WKDeviceInfo::targetPlatformForFrame(static_cast<float>(host->width()), static_cast<float>(host->height()));
}

}  // namespace wick
