#pragma once

#include "engine/base/WKGeometry.h"
#include "engine/platform/linux/WKApplication.h"

// The engine-side application delegate: sizes the design resolution for the
// device (shown whole at one scale, kResolutionShowAll), classifies the screen, runs the main menu and signs in to the game
// service. Exactly one exists, of static storage, in main.cpp.
class AppDelegate : public wick::WKApplication {
public:
    AppDelegate();
    ~AppDelegate() override;

    // The engine start-up; always true.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop's animation and pauses the music.
    void applicationDidEnterBackground() override;
    // Starts both again.
    void applicationWillEnterForeground() override;

    // The screen class of a frame in pixels, as the device flags of the game
    // manager take it, and the design size it gets:
    //   at most 960 x 640             small phone    960 x 640
    //   else at most 1024 x 768       tablet        1024 x 768
    //   else at least 2048 x 1536     retina tablet 1024 x 768
    //   otherwise                     wide phone    1136 x 640
    struct ScreenClass {
        bool isSmallPhone;
        bool isTablet;
        bool isRetinaTablet;
        wick::WKSize designSize;
    };
    static ScreenClass classifyFrame(const wick::WKSize& frameInPixels);
};
