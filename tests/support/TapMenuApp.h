#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"
#include "engine/base/wkTypes.h"
#include "engine/director/WKDirector.h"
#include "engine/input/WKIMEDispatcher.h"
#include "engine/nodes/WKLayerColor.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKMenuItemSprite.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/WKEGLViewProtocol.h"
#include "engine/platform/linux/WKApplication.h"
#include "engine/platform/linux/WKEGLView.h"

// A small game for the platform layer's tests: what it draws is known, it
// counts taps on its one button and it takes typed text.
namespace wktest {

// The background layer's colour; the button is white.
const wick::wkColor4B kTapAppColour = {0, 128, 255, 255};

class Taps : public wick::WKObject {
public:
    void onTap(wick::WKObject*) { ++count; }
    int count = 0;
};

// A colour layer under a menu whose one item, a white 40 x 20 box, sits at
// the centre of the design area, on the platform's view.
class TapMenuApp : public wick::WKApplication {
public:
    TapMenuApp(float designW, float designH, wick::ResolutionPolicy policy, Taps* taps)
        : m_designW(designW), m_designH(designH), m_policy(policy), m_taps(taps) {}

    bool applicationDidFinishLaunching() override {
        wick::WKDirector* director = wick::WKDirector::sharedDirector();
        wick::WKEGLView* view = wick::WKEGLView::sharedOpenGLView();
        director->setOpenGLView(view);
        view->setDesignResolutionSize(m_designW, m_designH, m_policy);
        director->setAnimationInterval(1.0 / 60);
        wick::WKScene* scene = wick::WKScene::create();
        scene->addChild(wick::WKLayerColor::createWithColor(kTapAppColour));
        const wick::wkColor4B white = {255, 255, 255, 255};
        wick::WKMenuItemSprite* item = wick::WKMenuItemSprite::create(
            wick::WKLayerColor::createWithColorSize(white, 40, 20), nullptr, m_taps, menu_selector(Taps::onTap));
        scene->addChild(wick::WKMenu::create(item, static_cast<wick::WKMenuItem*>(nullptr)));
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    float m_designW, m_designH;
    wick::ResolutionPolicy m_policy;
    Taps* m_taps;
};

// A text field's part in the keyboard negotiation: it opens the keyboard
// when attached and closes it when detached, and keeps what it is told.
class KeyboardUser : public wick::WKIMEDelegate {
public:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void didAttachWithIME() override { wick::WKEGLView::sharedOpenGLView()->setIMEKeyboardState(true); }
    void didDetachWithIME() override { wick::WKEGLView::sharedOpenGLView()->setIMEKeyboardState(false); }
    void insertText(const char* text, int len) override { typed += std::string(text, static_cast<size_t>(len)); }
    void deleteBackward() override { ++deletes; }
    void keyboardWillShow(wick::WKIMEKeyboardNotificationInfo& info) override { note("willShow", info); }
    void keyboardDidShow(wick::WKIMEKeyboardNotificationInfo& info) override { note("didShow", info); }
    void keyboardWillHide(wick::WKIMEKeyboardNotificationInfo& info) override { note("willHide", info); }
    void keyboardDidHide(wick::WKIMEKeyboardNotificationInfo& info) override { note("didHide", info); }

    std::string typed;
    int deletes = 0;
    std::vector<std::string> notes;
    // Every notification came with empty keyboard frames and no duration.
    bool framesEmpty = true;

private:
    void note(const char* what, const wick::WKIMEKeyboardNotificationInfo& info) {
        notes.push_back(what);
        framesEmpty = framesEmpty && info.begin.equals(wick::WKRectZero) && info.end.equals(wick::WKRectZero) &&
                      info.duration == 0.0f;
    }
};

}  // namespace wktest
