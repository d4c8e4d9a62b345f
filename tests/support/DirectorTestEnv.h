#pragma once

#include <gtest/gtest.h>

#include "engine/base/WKPoolManager.h"
#include "engine/director/WKDirector.h"
#include "engine/input/WKTouchDispatcher.h"
#include "engine/platform/host/HostClock.h"
#include "tests/support/GLTestHost.h"
#include "tests/support/StubEGLView.h"

namespace wktest {

// Ends the shared director, so that the next one asked for is fresh. What
// the test autoreleased is drained first, while the director's caches and
// the GL context its objects were made in are still there.
inline void purgeDirector() {
    wick::WKPoolManager::sharedPoolManager()->pop();
    wick::WKDirector* director = wick::WKDirector::sharedDirector();
    director->end();
    director->mainLoop();
}

}  // namespace wktest

// A fresh director on the shared headless GL host, timed by a manual clock
// that only frame() moves; the director is purged at the end of each test.
class DirectorTestEnv : public ::testing::Test {
protected:
    void SetUp() override {
        host = wkTestGLHost();
        ASSERT_NE(host, nullptr) << "no headless GL context";
        wick::HostClock::setCurrent(&clock);
        director = wick::WKDirector::sharedDirector();
        director->setGLHost(host);
    }
    void TearDown() override {
        wktest::purgeDirector();
        wick::HostClock::setCurrent(nullptr);
    }
    // One display refresh after dt seconds.
    void frame(double dt = 1.0 / 60) {
        clock.advance(dt);
        director->mainLoop();
    }

    wick::ManualClock clock;
    wick::HeadlessGLHost* host = nullptr;
    wick::WKDirector* director = nullptr;
};

// The same with a view of the host's size, its design resolution the same,
// whose touch handlers (surface pixels, y down) feed the director's touch
// dispatcher.
class DirectorViewTestEnv : public DirectorTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DirectorTestEnv::SetUp());
        ASSERT_NE(director->getTouchDispatcher(), nullptr);
        view.setFrameSize(static_cast<float>(host->width()), static_cast<float>(host->height()));
        view.setDesignResolutionSize(static_cast<float>(host->width()), static_cast<float>(host->height()),
                                     wick::kResolutionExactFit);
        view.setTouchDelegate(director->getTouchDispatcher());
    }

    wktest::StubEGLView view;
};
