#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/platform/host/sdl/SDLGLHost.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKLauncher.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLTestHost.h"

namespace wktest {

// Opens the launcher in a real window of the given size that runs the given
// frames per run, on a fresh director and frame driver, and lets the X
// server's own map and focus events arrive before the test makes its own.
// The window's host, or NULL (the failure is recorded).
inline wick::SDLGLHost* openTestWindow(wick::WKLauncher& launcher, int width, int height, unsigned int frames,
                                       bool keepLastFrame = false) {
    wick::WKDirectorCaller::destroy();
    wkTestGLHost();  // a fresh director, purged in a context
    purgeDirector();
    launcher.options().mode = wick::WKLaunchOptions::kModeWindow;
    launcher.options().width = width;
    launcher.options().height = height;
    launcher.options().frames = frames;
    launcher.options().keepLastFrame = keepLastFrame;
    if (!launcher.open() || launcher.isHeadless()) {
        ADD_FAILURE() << "no window";
        return nullptr;
    }
    wick::SDLGLHost* window = static_cast<wick::SDLGLHost*>(launcher.host());
    for (int i = 0; i < 30; ++i) {
        window->pumpEvents(nullptr);
        SDL_Delay(10);
    }
    return window;
}

}  // namespace wktest
