#pragma once

#include <cstdint>
#include <cstring>

#include "engine/director/WKDirector.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/platform/host/time/HostClock.h"
#include "fuzz/FuzzEnv.h"
#include "tests/support/StubEGLView.h"

// Calls with values, read from the input: an operation byte, then each
// float as the four bytes of its bits, so NaN, the infinities and the
// largest and smallest numbers come as readily as ordinary ones. Past the
// end every value is 0.
namespace wkfuzz {

class Values {
public:
    Values(const uint8_t* data, size_t size) : m_input(data, size) {}
    bool more() const { return m_input.size() > 0; }
    uint8_t op() { return m_input.byte(); }
    float number() {
        uint8_t bytes[4];
        for (uint8_t& b : bytes) {
            b = m_input.byte();
        }
        float value;
        std::memcpy(&value, bytes, sizeof(value));
        return value;
    }

private:
    Input m_input;
};

// One display refresh after dt seconds of the clock: the world steps, the
// scene is drawn into the headless context.
inline void drawFrame(wick::ManualClock* clock, double dt) {
    clock->advance(dt);
    glBindFramebuffer(GL_FRAMEBUFFER, Env::get().gl()->defaultFramebuffer());
    wick::WKDirector::sharedDirector()->mainLoop();
}

// An empty running scene (retained) for the calls to act in: the shared
// director draws into the headless context through a view of its size, on
// the clock given, which only drawFrame moves. Null without a GL context.
// In a target's set-up.
inline wick::WKScene* runEmptyScene(wick::ManualClock* clock) {
    wick::HeadlessGLHost* host = Env::get().startGL();
    if (!host) {
        return nullptr;
    }
    wick::HostClock::setCurrent(clock);
    wick::WKDirector* director = wick::WKDirector::sharedDirector();
    glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
    director->setOpenGLView(new wktest::StubEGLView(host));  // the director owns its view
    wick::WKScene* scene = wick::WKScene::create();
    scene->retain();
    director->runWithScene(scene);
    drawFrame(clock, 1.0 / 30);
    return scene;
}

}  // namespace wkfuzz
