#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/director/WKDirector.h"
#include "engine/input/WKTouchDispatcher.h"
#include "engine/platform/host/time/HostClock.h"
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

namespace wktest {

// A view over the test host made by a fixture. The director deletes a view
// it replaces; the view then leaves the fixture's list of views to delete.
class FixtureHostView : public StubEGLView {
public:
    FixtureHostView(wick::GLHost* host, std::vector<FixtureHostView*>* alive) : StubEGLView(host), m_alive(alive) {
        m_alive->push_back(this);
    }
    ~FixtureHostView() override { m_alive->erase(std::remove(m_alive->begin(), m_alive->end(), this), m_alive->end()); }

private:
    std::vector<FixtureHostView*>* m_alive;
};

}  // namespace wktest

// A fresh director on the shared headless GL host, drawing through a view
// over the host (one design point per pixel, presented through the host),
// timed by a manual clock that only frame() moves; the director is purged at
// the end of each test.
class DirectorTestEnv : public ::testing::Test {
protected:
    void SetUp() override {
        host = wkTestGLHost();
        ASSERT_NE(host, nullptr) << "no headless GL context";
        wick::HostClock::setCurrent(&clock);
        director = wick::WKDirector::sharedDirector();
        attachHostView();
    }
    void TearDown() override {
        wktest::purgeDirector();
        // A purged director lets go of its view without deleting it.
        while (!m_hostViews.empty()) {
            delete m_hostViews.back();
        }
        wick::HostClock::setCurrent(nullptr);
    }
    // One display refresh after dt seconds. As the platform's frame driver
    // does, the view's framebuffer is bound first.
    void frame(double dt = 1.0 / 60) {
        clock.advance(dt);
        for (wktest::FixtureHostView* view : m_hostViews) {
            if (view == director->getOpenGLView()) {
                view->bindFramebuffer();
            }
        }
        director->mainLoop();
    }
    // Gives the current director a new view over the host (after a test
    // made a fresh director, for one).
    void attachHostView() {
        wktest::FixtureHostView* view = new wktest::FixtureHostView(host, &m_hostViews);
        view->bindFramebuffer();
        director->setOpenGLView(view);
    }

    wick::ManualClock clock;
    wick::HeadlessGLHost* host = nullptr;
    wick::WKDirector* director = nullptr;

private:
    std::vector<wktest::FixtureHostView*> m_hostViews;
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
