#pragma once

#include "engine/platform/linux/WKApplication.h"

// The engine-side application delegate: sizes the design resolution for the
// device, classifies the screen, runs the main menu and signs in to the game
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
};
