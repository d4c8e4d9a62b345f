#pragma once

#include <cstdio>
#include <cstdlib>

#include "engine/director/WKDirector.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/host/time/HostClock.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "extensions/gui/base/TouchGroup.h"
#include "fuzz/FuzzEnv.h"
#include "tests/support/StubEGLView.h"

// A running scene for the targets whose readers build something a game
// shows: the shared director draws into the headless context through a view
// of its size, on a clock that only frame() moves, running one scene that
// holds a touch group for widget trees. Made once per process, in the
// target's set-up; what an input adds is taken out again by the target
// before the next input.
namespace wkfuzz {

class Scene {
public:
    // Makes the running scene (and the GL context), once, in a target's
    // set-up. Null when no GL context can be made.
    static Scene* start() {
        if (!s_started) {
            s_started = true;
            if (wick::HeadlessGLHost* host = Env::get().startGL()) {
                s_scene = new Scene(host);
            }
        }
        return get();
    }

    // The running scene, its context current; null when none could be made.
    // Made by start only: asking for it first is a target's mistake.
    static Scene* get() {
        if (!s_started) {
            std::fprintf(stderr, "wickfuzz: the running scene is made in the target's set-up, not by an input\n");
            std::abort();
        }
        Env::get().gl();
        return s_scene;
    }

    wick::WKScene* scene() const { return m_scene; }
    wick::ui::TouchGroup* group() const { return m_group; }

    // One display refresh after dt seconds: actions and schedules run, the
    // scene is laid out and drawn.
    void frame(double dt = 1.0 / 30) {
        m_clock.advance(dt);
        glBindFramebuffer(GL_FRAMEBUFFER, m_host->defaultFramebuffer());
        m_director->mainLoop();
    }

private:
    explicit Scene(wick::HeadlessGLHost* host) : m_host(host) {
        wick::HostClock::setCurrent(&m_clock);
        m_director = wick::WKDirector::sharedDirector();
        glBindFramebuffer(GL_FRAMEBUFFER, m_host->defaultFramebuffer());
        // The director owns its view.
        m_director->setOpenGLView(new wktest::StubEGLView(host));
        m_scene = wick::WKScene::create();
        m_scene->retain();
        m_group = wick::ui::TouchGroup::create();
        m_group->retain();
        m_scene->addChild(m_group);
        m_director->runWithScene(m_scene);
        frame();
    }

    wick::HeadlessGLHost* m_host;
    wick::ManualClock m_clock;
    wick::WKDirector* m_director = nullptr;
    wick::WKScene* m_scene = nullptr;
    wick::ui::TouchGroup* m_group = nullptr;
    static inline Scene* s_scene = nullptr;
    static inline bool s_started = false;
};

}  // namespace wkfuzz
