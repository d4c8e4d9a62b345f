#pragma once

#include "engine/platform/WKApplicationProtocol.h"

namespace wick {

// The engine's application object. The game's application delegate derives
// from it and provides the start-up and background/foreground handlers.
// There is at most one; it registers itself on construction, and the
// Linux file utilities with it (WKFileUtilsLinux::install).
//
// run() calls the start-up and, when it succeeds, starts the frame driver
// and runs frames until the user quits (or the driver's frame limit is
// reached); it returns 0 in every case.
class WKApplication : public WKApplicationProtocol {
public:
    WKApplication();
    virtual ~WKApplication();

    // The one application; constructing one first is a programming error.
    static WKApplication* sharedApplication();
    // The application, or NULL while there is none.
    static WKApplication* sharedApplicationIfAny() { return sm_pSharedApplication; }

    int run();
    // run's start-up alone: applicationDidFinishLaunching, then, when it
    // succeeds, the frame driver's display link started; whoever calls it
    // runs the frames (WKLauncher::run at the host's pace). Its result, as
    // launched() says after.
    bool launch();
    // Whether the last run's start-up (applicationDidFinishLaunching)
    // succeeded; false before any run.
    bool launched() const { return m_bLaunched; }

    // The drawing surface took a new size, in pixels (a window resized by
    // its user or the program, full screen on or off), after the view fitted
    // its design resolution into it and before the frame at that size is
    // drawn. Does nothing unless overridden.
    virtual void applicationScreenSizeChanged(int width, int height) {
        (void)width;
        (void)height;
    }

    // The window's pixels to a point changed (it moved to a display of
    // another density, or the display's scale changed), after the labels
    // were rendered again for it. Does nothing unless overridden; the
    // notification kScreenScaleChangedNotification says the same to anyone.
    virtual void applicationScreenScaleChanged(float pixelsPerPoint) { (void)pixelsPerPoint; }

    // Hands the director's interval to the frame driver.
    void setAnimationInterval(double interval) override;
    // From the preferred language in the environment.
    wkLanguageType getCurrentLanguage() override;
    // From the size of the frame driver's drawing surface; a phone when
    // there is none.
    wkTargetPlatform getTargetPlatform() override;

protected:
    static WKApplication* sm_pSharedApplication;

private:
    bool m_bLaunched;
};

}  // namespace wick
