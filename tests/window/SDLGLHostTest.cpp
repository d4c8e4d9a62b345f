#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/WKGamepadAxis.h"
#include "engine/input/WKGamepadButton.h"
#include "engine/input/WKKeyCode.h"
#include "engine/input/WKModifiers.h"
#include "engine/input/WKMouseButton.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/host/sdl/SDLGLHost.h"
#include "engine/platform/host/sdl/SDLTouchIdMap.h"
#include "tests/support/SDLTestEvents.h"

using namespace wick;

namespace {

const int kW = 320;
const int kH = 240;

// One window for the whole suite: opening X windows is slow. Every test
// starts by draining what the X server sent meanwhile.
class SDLGLHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::getenv("DISPLAY")) {
            s_host = SDLGLHost::create("wick test", kW, kH).release();
        }
        // The X server sends map, focus and pointer-enter events for a while
        // after the window appears; let them arrive before any test pushes
        // its own, or they interleave with the constructed sequence.
        if (s_host) {
            for (int i = 0; i < 30; ++i) {
                s_host->pumpEvents(nullptr);
                SDL_Delay(10);
            }
        }
    }
    static void TearDownTestSuite() {
        delete s_host;
        s_host = nullptr;
    }
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        }
        ASSERT_NE(s_host, nullptr) << "no SDL window";
        ASSERT_TRUE(s_host->makeCurrent());
        s_host->setTextInputActive(false);
        s_host->pumpEvents(nullptr);
    }
    void TearDown() override {
        if (s_host) {
            s_host->setTextInputActive(false);
            s_host->pumpEvents(nullptr);
        }
    }

    // Events for the suite's window.
    static void push(SDL_Event e) { wktest::pushSDLEvent(e); }
    static void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        wktest::pushMouse(type, s_host->windowID(), x, y, button, which);
    }
    static void finger(Uint32 type, SDL_TouchID device, SDL_FingerID id, float x, float y) {
        wktest::pushFinger(type, s_host->windowID(), device, id, x, y);
    }
    static void windowEvent(Uint8 what) { wktest::pushWindowEvent(s_host->windowID(), what); }
    static void text(Uint32 type, const char* utf8) { wktest::pushText(type, s_host->windowID(), utf8); }
    static void key(SDL_Keycode sym) { wktest::pushKeyDown(s_host->windowID(), sym); }

    static SDLGLHost* s_host;
};

SDLGLHost* SDLGLHostTest::s_host = nullptr;

// The depth and stencil bits of the current window's own framebuffer.
std::pair<GLint, GLint> windowDepthAndStencilBits() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint depth = -1, stencil = -1;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    return std::make_pair(depth, stencil);
}

bool isMouseKind(const HostEvent& e) {
    return e.type == HostEvent::kMouseMoved || e.type == HostEvent::kMouseButtonDown ||
           e.type == HostEvent::kMouseButtonUp || e.type == HostEvent::kMouseWheel || e.type == HostEvent::kModifiers;
}

// Takes the mouse's own events (and modifiers) out of the recorded ones, in
// order, leaving touches and the rest.
std::vector<HostEvent> takeMouseEvents(std::vector<HostEvent>* events) {
    std::vector<HostEvent> mouse, rest;
    for (const HostEvent& e : *events) {
        (isMouseKind(e) ? mouse : rest).push_back(e);
    }
    events->swap(rest);
    return mouse;
}

void expectTouch(const HostEvent& e, HostTouchPhase phase, int id, float x, float y) {
    ASSERT_EQ(e.type, HostEvent::kTouches);
    EXPECT_EQ(e.phase, phase);
    ASSERT_EQ(e.touches.size(), 1u);
    EXPECT_EQ(e.touches[0].id, id);
    EXPECT_FLOAT_EQ(e.touches[0].x, x);
    EXPECT_FLOAT_EQ(e.touches[0].y, y);
}

}  // namespace

TEST_F(SDLGLHostTest, ClearsReadsBackAndPresents) {
    EXPECT_EQ(s_host->width(), kW);
    EXPECT_EQ(s_host->height(), kH);
    EXPECT_NE(g_wkglExtensions.genVertexArrays, nullptr);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::strncmp(version, "OpenGL ES 2", 11) == 0 || std::strncmp(version, "OpenGL ES 3", 11) == 0, true)
        << version;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kW, kH);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(s_host->readPixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(s_host->readPixel(kW - 1, kH - 1), 0xFF0000FFu);
    EXPECT_TRUE(s_host->present());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A window asked for nothing (the suite's) has no stencil: on a software
// rasteriser one costs every frame.
TEST_F(SDLGLHostTest, WindowAskedForNothingHasNoStencil) {
    EXPECT_EQ(windowDepthAndStencilBits().second, 0);
}

// Something that draws offscreen can bring its colour into the window; that
// must leave every piece of GL state the engine caches as it was.
TEST_F(SDLGLHostTest, OffscreenFramebufferReachesWindowAndStateSurvives) {
    GLuint fbo = 0, rb = 0, tex = 0, buf = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, 64, 32);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, 64, 32);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    glGenTextures(1, &tex);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, tex);
    glGenBuffers(1, &buf);
    glBindBuffer(GL_ARRAY_BUFFER, buf);
    glEnable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);

    ASSERT_TRUE(s_host->drawBoundFramebufferIntoWindow());
    GLint v = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &v);
    EXPECT_EQ(static_cast<GLuint>(v), fbo);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &v);
    EXPECT_EQ(v, GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
    EXPECT_EQ(static_cast<GLuint>(v), tex);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &v);
    EXPECT_EQ(static_cast<GLuint>(v), buf);
    glGetIntegerv(GL_CURRENT_PROGRAM, &v);
    EXPECT_EQ(v, 0);
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], 64);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));

    // The whole window shows the (stretched) offscreen colour.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(s_host->readPixel(0, 0) & 0xFFFFFF00u, 0x00FF0000u);
    EXPECT_EQ(s_host->readPixel(kW - 1, kH - 1) & 0xFFFFFF00u, 0x00FF0000u);

    // present shows the window's framebuffer as it is and keeps a copy of
    // it at the window's size when asked to.
    s_host->setKeepsFrames(true);
    EXPECT_TRUE(s_host->present());
    s_host->setKeepsFrames(false);
    EXPECT_EQ(s_host->lastFrameWidth(), kW);
    EXPECT_EQ(s_host->lastFrameHeight(), kH);
    ASSERT_EQ(s_host->lastFrame().size(), static_cast<size_t>(kW) * kH * 4u);
    EXPECT_EQ(s_host->lastFrame()[1], 255);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &v);
    EXPECT_EQ(v, 0);

    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteTextures(1, &tex);
    glDeleteBuffers(1, &buf);
    glDeleteRenderbuffers(1, &rb);
    glDeleteFramebuffers(1, &fbo);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SDLGLHostTest, MouseAndFingersBecomeTouches) {
    mouse(SDL_MOUSEMOTION, 1, 1, 0);                       // no button held: nothing
    mouse(SDL_MOUSEBUTTONDOWN, 10, 20);                    // began, id 0
    mouse(SDL_MOUSEBUTTONDOWN, 11, 21, SDL_BUTTON_RIGHT);  // other buttons: nothing
    finger(SDL_FINGERDOWN, 7, 0x7FFFFFFF00000001LL, 0.5f, 0.25f);  // began, id 1
    mouse(SDL_MOUSEMOTION, 30, 40);                        // moved, id 0
    finger(SDL_FINGERMOTION, 7, 0x7FFFFFFF00000001LL, 0.75f, 0.5f);
    mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);  // synthetic copy
    finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.1f, 0.1f);                // synthetic copy
    mouse(SDL_MOUSEBUTTONUP, 31, 41);                      // ended, id 0
    finger(SDL_FINGERDOWN, 8, 5, 0.0f, 1.0f);              // began, lowest free id 0
    finger(SDL_FINGERUP, 7, 0x7FFFFFFF00000001LL, 0.75f, 0.5f);
    finger(SDL_FINGERUP, 8, 5, 0.0f, 1.0f);
    finger(SDL_FINGERUP, 8, 6, 0.0f, 1.0f);                // never began: nothing

    HostEventRecorder rec;
    s_host->pumpEvents(&rec);
    // The mouse itself, besides the left button's touches: every move, every
    // button; synthetic copies of fingers never.
    const std::vector<HostEvent> mouseEvents = takeMouseEvents(&rec.events);
    const struct {
        HostEvent::Type type;
        int button;
        float x, y;
    } kMouse[] = {{HostEvent::kMouseMoved, 0, 1, 1},
                  {HostEvent::kMouseButtonDown, kWKMouseButtonLeft, 10, 20},
                  {HostEvent::kMouseButtonDown, kWKMouseButtonRight, 11, 21},
                  {HostEvent::kMouseMoved, 0, 30, 40},
                  {HostEvent::kMouseButtonUp, kWKMouseButtonLeft, 31, 41}};
    ASSERT_EQ(mouseEvents.size(), sizeof(kMouse) / sizeof(kMouse[0]));
    for (size_t i = 0; i < mouseEvents.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mouseEvents[i].type, kMouse[i].type);
        EXPECT_EQ(mouseEvents[i].code, kMouse[i].button);
        EXPECT_FLOAT_EQ(mouseEvents[i].x, kMouse[i].x);
        EXPECT_FLOAT_EQ(mouseEvents[i].y, kMouse[i].y);
    }
    ASSERT_EQ(rec.events.size(), 8u);
    expectTouch(rec.events[0], kHostTouchBegan, 0, 10, 20);
    expectTouch(rec.events[1], kHostTouchBegan, 1, 0.5f * kW, 0.25f * kH);
    expectTouch(rec.events[2], kHostTouchMoved, 0, 30, 40);
    expectTouch(rec.events[3], kHostTouchMoved, 1, 0.75f * kW, 0.5f * kH);
    expectTouch(rec.events[4], kHostTouchEnded, 0, 31, 41);
    expectTouch(rec.events[5], kHostTouchBegan, 0, 0, kH);
    expectTouch(rec.events[6], kHostTouchEnded, 1, 0.75f * kW, 0.5f * kH);
    expectTouch(rec.events[7], kHostTouchEnded, 0, 0, kH);
    rec.events.clear();
    s_host->pumpEvents(&rec);
    ASSERT_EQ(rec.events.size(), 0u);
}

// The wheel's precise notches in the window's sense (a flipped wheel turned
// back), and the modifiers of a key once, before it, when they change.
TEST_F(SDLGLHostTest, TheWheelAndModifiersReachTheListener) {
    SDL_Event wheel;
    std::memset(&wheel, 0, sizeof(wheel));
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = s_host->windowID();
    wheel.wheel.preciseX = 0.25f;
    wheel.wheel.preciseY = 1.5f;
    push(wheel);
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    push(wheel);
    SDL_Event down;
    std::memset(&down, 0, sizeof(down));
    down.type = SDL_KEYDOWN;
    down.key.windowID = s_host->windowID();
    down.key.keysym.scancode = SDL_SCANCODE_S;
    down.key.keysym.mod = KMOD_LCTRL | KMOD_RSHIFT;
    push(down);
    push(down);
    HostEventRecorder rec;
    s_host->pumpEvents(&rec);
    ASSERT_EQ(rec.events.size(), 5u);
    EXPECT_EQ(rec.events[0].type, HostEvent::kMouseWheel);
    EXPECT_FLOAT_EQ(rec.events[0].x, 0.25f);
    EXPECT_FLOAT_EQ(rec.events[0].y, 1.5f);
    EXPECT_FLOAT_EQ(rec.events[1].y, -1.5f);
    EXPECT_EQ(rec.events[2].type, HostEvent::kModifiers);
    EXPECT_EQ(rec.events[2].code, kWKModifierControl | kWKModifierShift);
    EXPECT_EQ(rec.events[3].type, HostEvent::kKeyDown);
    EXPECT_EQ(rec.events[4].type, HostEvent::kKeyDown);
    // Back to none for the tests after.
    down.key.keysym.mod = KMOD_NONE;
    down.type = SDL_KEYUP;
    push(down);
    s_host->pumpEvents(&rec);
}

TEST_F(SDLGLHostTest, TextReachesListenerOnlyWhileTextInputIsOn) {
    text(SDL_TEXTINPUT, "lost");
    key(SDLK_BACKSPACE);
    HostEventRecorder rec;
    s_host->pumpEvents(&rec);
    EXPECT_TRUE(rec.events.empty());

    s_host->setTextInputActive(true);
    EXPECT_TRUE(s_host->isTextInputActive());
    s_host->pumpEvents(nullptr);
    text(SDL_TEXTEDITING, "n");
    text(SDL_TEXTINPUT, "\xC3\xB1o");
    key(SDLK_a);
    key(SDLK_BACKSPACE);
    s_host->pumpEvents(&rec);
    ASSERT_EQ(rec.events.size(), 3u);
    EXPECT_EQ(rec.events[0].type, HostEvent::kMarkedText);
    EXPECT_EQ(rec.events[0].text, "n");
    EXPECT_EQ(rec.events[1].type, HostEvent::kInsertText);
    EXPECT_EQ(rec.events[1].text, "\xC3\xB1o");
    EXPECT_EQ(rec.events[2].type, HostEvent::kDeleteBackward);
}

TEST_F(SDLGLHostTest, KeysAreReportedByPositionWithTheirRepeat) {
    const Uint32 id = s_host->windowID();
    wktest::pushKey(SDL_KEYDOWN, id, SDL_SCANCODE_W);
    wktest::pushKey(SDL_KEYDOWN, id, SDL_SCANCODE_W, true);
    wktest::pushKey(SDL_KEYUP, id, SDL_SCANCODE_W);
    wktest::pushKey(SDL_KEYDOWN, id, SDL_SCANCODE_0);
    wktest::pushKey(SDL_KEYDOWN, id, SDL_SCANCODE_KP_9);
    wktest::pushKey(SDL_KEYDOWN, id, SDL_SCANCODE_F12);
    wktest::pushKey(SDL_KEYDOWN, id, SDL_SCANCODE_RCTRL);
    wktest::pushKey(SDL_KEYDOWN, id, SDL_SCANCODE_APPLICATION);
    wktest::pushKey(SDL_KEYDOWN, id, SDL_SCANCODE_MUTE);  // no engine code: not reported
    HostEventRecorder rec;
    s_host->pumpEvents(&rec);
    const struct {
        HostEvent::Type type;
        const char* name;
        bool repeat;
    } kExpected[] = {{HostEvent::kKeyDown, "w", false}, {HostEvent::kKeyDown, "w", true},
                     {HostEvent::kKeyUp, "w", false},   {HostEvent::kKeyDown, "0", false},
                     {HostEvent::kKeyDown, "kp9", false}, {HostEvent::kKeyDown, "f12", false},
                     {HostEvent::kKeyDown, "rctrl", false}, {HostEvent::kKeyDown, "menu", false}};
    ASSERT_EQ(rec.events.size(), sizeof(kExpected) / sizeof(kExpected[0]));
    for (size_t i = 0; i < rec.events.size(); ++i) {
        EXPECT_EQ(rec.events[i].type, kExpected[i].type) << i;
        EXPECT_STREQ(wkKeyCodeName(static_cast<WKKeyCode>(rec.events[i].code)), kExpected[i].name) << i;
        EXPECT_EQ(rec.events[i].repeat, kExpected[i].repeat) << i;
    }
}

// A virtual pad, plugged in while the host runs, pressed and pulled out:
// SDL's game-controller events become pad events with the pad's number.
TEST_F(SDLGLHostTest, APadPluggedInWhileRunningIsFoundAndReportedWhenPulledOut) {
    SDL_VirtualJoystickDesc desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    HostEventRecorder rec;
    s_host->pumpEvents(&rec);
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].type, HostEvent::kGamepadConnected);
    EXPECT_EQ(rec.events[0].pad, 0);

    SDL_Joystick* stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    rec.events.clear();
    s_host->pumpEvents(&rec);
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(device);
    s_host->pumpEvents(&rec);

    // The pad's own changes first (SDL may also centre and release what was
    // held as the pad goes), the loss last.
    ASSERT_GE(rec.events.size(), 3u);
    EXPECT_EQ(rec.events.back().type, HostEvent::kGamepadDisconnected);
    EXPECT_EQ(rec.events.back().pad, 0);
    bool pressedLeft = false, movedUp = false;
    for (size_t i = 0; i < 2; ++i) {
        const HostEvent& e = rec.events[i];
        EXPECT_EQ(e.pad, 0);
        pressedLeft = pressedLeft || (e.type == HostEvent::kGamepadButtonDown && e.code == kWKGamepadButtonDpadLeft);
        movedUp = movedUp || (e.type == HostEvent::kGamepadAxis && e.code == kWKGamepadAxisLeftY && e.value == -1.0f);
    }
    EXPECT_TRUE(pressedLeft);
    EXPECT_TRUE(movedUp);
}

TEST_F(SDLGLHostTest, FocusAndMinimiseBecomeLifecycleEvents) {
    mouse(SDL_MOUSEBUTTONDOWN, 3, 4);
    finger(SDL_FINGERDOWN, 9, 1, 0.5f, 0.5f);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    mouse(SDL_MOUSEBUTTONUP, 3, 4);  // its touch was cancelled: nothing
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // still minimised: stays inactive
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    SDL_Event quit;
    std::memset(&quit, 0, sizeof(quit));
    quit.type = SDL_QUIT;
    push(quit);

    HostEventRecorder rec;
    s_host->pumpEvents(&rec);
    takeMouseEvents(&rec.events);
    ASSERT_EQ(rec.events.size(), 10u);
    EXPECT_EQ(rec.events[0].phase, kHostTouchBegan);
    EXPECT_EQ(rec.events[1].phase, kHostTouchBegan);
    ASSERT_EQ(rec.events[2].type, HostEvent::kTouches);
    EXPECT_EQ(rec.events[2].phase, kHostTouchCancelled);
    ASSERT_EQ(rec.events[2].touches.size(), 2u);
    EXPECT_EQ(rec.events[2].touches[0].id, 0);
    EXPECT_FLOAT_EQ(rec.events[2].touches[0].x, 3);
    EXPECT_EQ(rec.events[2].touches[1].id, 1);
    const HostEvent::Type expected[] = {HostEvent::kWillResignActive,  HostEvent::kDidBecomeActive,
                                        HostEvent::kWillResignActive,  HostEvent::kDidEnterBackground,
                                        HostEvent::kWillEnterForeground, HostEvent::kDidBecomeActive,
                                        HostEvent::kQuitRequested};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(rec.events[3 + i].type, expected[i]) << "event " << 3 + i;
    }
}

// The window moved to another display (where the density may differ):
// the host reports its drawable's size in pixels, as after a resize, so the
// view lays out again and follows the new pixels to a point.
TEST_F(SDLGLHostTest, MovingToAnotherDisplayReportsTheSurface) {
    windowEvent(SDL_WINDOWEVENT_DISPLAY_CHANGED);
    HostEventRecorder rec;
    s_host->pumpEvents(&rec);
    takeMouseEvents(&rec.events);
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].type, HostEvent::kSurfaceResized);
    EXPECT_EQ(rec.events[0].width, s_host->width());
    EXPECT_EQ(rec.events[0].height, s_host->height());
}

// A window made with depth and stencil has them. Its own window, after the
// suite's is gone: a second window takes the focus from the first.
TEST(SDLGLHostDepth, WindowHasTheDepthAndStencilAskedFor) {
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    }
    std::unique_ptr<SDLGLHost> asking = SDLGLHost::create("wick depth test", 64, 48, false, 24, 8);
    ASSERT_NE(asking, nullptr);
    ASSERT_TRUE(asking->makeCurrent());
    const std::pair<GLint, GLint> bits = windowDepthAndStencilBits();
    EXPECT_GE(bits.first, 24);
    EXPECT_EQ(bits.second, 8);
    asking->pumpEvents(nullptr);
}

TEST(SDLTouchIdMap, LowestFreeIdsAndFullTable) {
    SDLTouchIdMap map;
    for (int i = 0; i < SDLTouchIdMap::kCapacity; ++i) {
        EXPECT_EQ(map.begin(1, 1000 + i), i);
    }
    EXPECT_EQ(map.begin(1, 5000), -1);  // full: ignored for its life
    EXPECT_EQ(map.find(1, 5000), -1);
    EXPECT_EQ(map.end(1, 5000), -1);
    EXPECT_EQ(map.begin(1, 1003), -1);  // repeated begin
    EXPECT_EQ(map.end(1, 1003), 3);
    EXPECT_EQ(map.end(1, 1003), -1);
    EXPECT_EQ(map.begin(2, 1003), 3);  // same finger on another device is another touch
    EXPECT_EQ(map.find(1, 1004), 4);
    int ids[SDLTouchIdMap::kCapacity];
    EXPECT_EQ(map.endAll(ids), SDLTouchIdMap::kCapacity);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(map.liveCount(), 0);
}

namespace {

struct MotorLog {
    int calls = 0;
    Uint16 low = 0;
    Uint16 high = 0;
};

int SDLCALL recordRumble(void* userdata, Uint16 low, Uint16 high) {
    MotorLog* log = static_cast<MotorLog*>(userdata);
    ++log->calls;
    log->low = low;
    log->high = high;
    return 0;
}

// Plugs in a virtual pad (with motors when a log is given) and returns
// its device index; the host reports it at its next pump.
int attachVirtualPad(const char* name, MotorLog* motors) {
    SDL_VirtualJoystickDesc desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    if (motors) {
        desc.Rumble = recordRumble;
        desc.userdata = motors;
    }
    return SDL_JoystickAttachVirtualEx(&desc);
}

}  // namespace

// A pad's id and name are SDL's, SDL takes a mapping line for its model (a
// virtual pad keeps the layout SDL makes for it), and its motors run at the
// strengths asked; a pad without motors says so.
TEST_F(SDLGLHostTest, APadsNameIdMappingAndMotorsAreSDLs) {
    MotorLog motors;
    const int device = attachVirtualPad("wick test stick", &motors);
    ASSERT_GE(device, 0) << SDL_GetError();
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device), guid, sizeof(guid));
    std::string problem;
    ASSERT_TRUE(s_host->addGamepadMapping(std::string(guid) + ",Mapped Stick,a:b0,b:b1,leftx:a0,lefty:a1,", &problem))
        << problem;
    HostEventRecorder rec;
    s_host->pumpEvents(&rec);
    ASSERT_EQ(rec.events.size(), 1u);
    const int pad = rec.events[0].pad;
    EXPECT_EQ(s_host->gamepadName(pad), "wick test stick");
    EXPECT_EQ(s_host->gamepadGUID(pad), guid);
    EXPECT_TRUE(s_host->rumbleGamepad(pad, 1.0f, 0.5f, 0.25f));
    EXPECT_EQ(motors.calls, 1);
    EXPECT_EQ(motors.low, 65535);
    EXPECT_EQ(motors.high, 32768);

    const int still = attachVirtualPad("wick still stick", nullptr);
    ASSERT_GE(still, 0) << SDL_GetError();
    rec.events.clear();
    s_host->pumpEvents(&rec);
    ASSERT_EQ(rec.events.size(), 1u);
    const int other = rec.events[0].pad;
    EXPECT_FALSE(s_host->rumbleGamepad(other, 1.0f, 1.0f, 0.25f));
    EXPECT_EQ(s_host->gamepadName(7), "");

    EXPECT_FALSE(s_host->addGamepadMapping("not a mapping", &problem));
    EXPECT_NE(problem, "");
    SDL_JoystickDetachVirtual(still);
    SDL_JoystickDetachVirtual(device);
    s_host->pumpEvents(nullptr);
}
