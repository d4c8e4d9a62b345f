#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/WKPoolManager.h"
#include "base/wkTypes.h"
#include "director/WKDirector.h"
#include "input/WKIMEDispatcher.h"
#include "nodes/WKLayerColor.h"
#include "nodes/WKMenu.h"
#include "nodes/WKMenuItemSprite.h"
#include "nodes/WKScene.h"
#include "platform/WKGL.h"
#include "platform/host/sdl/SDLGLHost.h"
#include "platform/linux/EAGLView.h"
#include "platform/linux/WKApplication.h"
#include "platform/linux/WKDirectorCaller.h"
#include "platform/linux/WKEGLView.h"
#include "support/GLTestHost.h"

using namespace wick;

namespace {

const int kW = 240;
const int kH = 160;
const wkColor4B kColour = {0, 128, 255, 255};

class Taps : public WKObject {
public:
    void onTap(WKObject*) { ++count; }
    int count = 0;
};

// A colour layer under a menu whose one item (40 x 20) is at the centre.
class WindowApp : public WKApplication {
public:
    explicit WindowApp(Taps* taps) : m_taps(taps) {}
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        WKEGLView* view = WKEGLView::sharedOpenGLView();
        director->setOpenGLView(view);
        view->setDesignResolutionSize(kW, kH, kResolutionExactFit);
        director->setAnimationInterval(1.0 / 60);
        WKScene* scene = WKScene::create();
        scene->addChild(WKLayerColor::createWithColor(kColour));
        const wkColor4B white = {255, 255, 255, 255};
        WKMenuItemSprite* item = WKMenuItemSprite::create(WKLayerColor::createWithColorSize(white, 40, 20), nullptr,
                                                          m_taps, menu_selector(Taps::onTap));
        scene->addChild(WKMenu::create(item, static_cast<WKMenuItem*>(nullptr)));
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    Taps* m_taps;
};

class TextUser : public WKIMEDelegate {
public:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void didAttachWithIME() override { WKEGLView::sharedOpenGLView()->setIMEKeyboardState(true); }
    void didDetachWithIME() override { WKEGLView::sharedOpenGLView()->setIMEKeyboardState(false); }
    void insertText(const char* text, int len) override { typed += std::string(text, static_cast<size_t>(len)); }
    void deleteBackward() override { ++deletes; }
    std::string typed;
    int deletes = 0;
};

void push(SDL_Event& e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void mouseButton(Uint32 type, Uint32 windowID, int x, int y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    e.button.windowID = windowID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    push(e);
}

void finger(Uint32 type, Uint32 windowID, float x, float y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = 0x123456789abLL;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.windowID = windowID;
    push(e);
}

uint32_t pixelOf(const std::vector<uint8_t>& frame, int width, int x, int y) {
    const uint8_t* p = frame.data() + (static_cast<size_t>(y) * width + x) * 4;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

// The application in a real SDL window: the view's framebuffer is shown in
// the window, and constructed mouse, finger and keyboard events reach the
// menu and the text-input side through the frame driver and the view.
TEST(ShellViewWindow, WindowRunsTheApplicationThroughTheView) {
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    }
    WKDirectorCaller::destroy();
    wkTestGLHost();  // a fresh director, purged in a context
    {
        WKDirector* director = WKDirector::sharedDirector();
        director->end();
        director->mainLoop();
    }
    std::unique_ptr<SDLGLHost> window = SDLGLHost::create("wick view test", kW, kH);
    ASSERT_NE(window, nullptr);
    window->setKeepsFrames(true);
    // Let the X server's own map and focus events arrive first.
    for (int i = 0; i < 30; ++i) {
        window->pumpEvents(nullptr);
        SDL_Delay(10);
    }
    std::unique_ptr<EAGLView> view =
        EAGLView::create(window.get(), window.get(), kEAGLColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES);
    ASSERT_NE(view, nullptr);
    WKDirectorCaller* driver = WKDirectorCaller::sharedDirectorCaller();
    driver->setHost(window.get(), window.get(), false);
    Taps* taps = new Taps();
    WindowApp app(taps);
    driver->setFrameLimit(3);
    EXPECT_EQ(app.run(), 0);  // the scene has entered, the menu listens
    ASSERT_EQ(window->lastFrameWidth(), kW);
    EXPECT_EQ(pixelOf(window->lastFrame(), kW, 10, 10), 0x0080FFFFu);
    EXPECT_EQ(pixelOf(window->lastFrame(), kW, kW / 2, kH / 2), 0xFFFFFFFFu);

    const Uint32 id = window->windowID();
    mouseButton(SDL_MOUSEBUTTONDOWN, id, kW / 2, kH / 2);
    mouseButton(SDL_MOUSEBUTTONUP, id, kW / 2 + 2, kH / 2 + 1);
    driver->setFrameLimit(2);
    driver->runLoop();
    EXPECT_EQ(taps->count, 1);

    finger(SDL_FINGERDOWN, id, 0.5f, 0.5f);
    finger(SDL_FINGERUP, id, 0.51f, 0.5f);
    driver->runLoop();
    EXPECT_EQ(taps->count, 2);
    EXPECT_EQ(WKEGLView::sharedOpenGLView()->getLiveTouchCount(), 0);

    // Text reaches the attached delegate only while the keyboard is up.
    TextUser field;
    ASSERT_TRUE(field.attachWithIME());
    EXPECT_TRUE(window->isTextInputActive());
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_TEXTINPUT;
    e.text.windowID = id;
    std::strncpy(e.text.text, "h\xc3\xa9", sizeof(e.text.text) - 1);
    push(e);
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_KEYDOWN;
    e.key.windowID = id;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_BACKSPACE;
    push(e);
    driver->runLoop();
    EXPECT_EQ(field.typed, "h\xc3\xa9");
    EXPECT_EQ(field.deletes, 1);
    ASSERT_TRUE(field.detachWithIME());
    EXPECT_FALSE(window->isTextInputActive());

    // The purge ends the driver; the caches belong to the window's context.
    {
        WKPoolManager::sharedPoolManager()->pop();
        WKDirector* director = WKDirector::sharedDirector();
        director->end();
        director->mainLoop();
    }
    WKDirectorCaller::destroy();
    taps->release();
    view.reset();
    window.reset();
    wkTestGLHost();
}
