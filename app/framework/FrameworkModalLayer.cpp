#include "app/framework/FrameworkModalLayer.h"

#include "engine/director/WKDirector.h"
#include "engine/input/WKGamepadDispatcher.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/input/WKMouseDispatcher.h"

void FrameworkModalLayer::takeKeysAt(int priority) {
    m_nKeyPriority = priority;
    setKeyboardEnabled(true);
    setGamepadEnabled(true);
    setMouseEnabled(true);
}

void FrameworkModalLayer::registerWithKeyboardDispatcher() {
    if (wick::WKKeyboardDispatcher* keys = wick::WKDirector::sharedDirector()->getKeyboardDispatcher()) {
        keys->addDelegate(this, m_nKeyPriority, true);
    }
}

void FrameworkModalLayer::registerWithGamepadDispatcher() {
    if (wick::WKGamepadDispatcher* pads = wick::WKDirector::sharedDirector()->getGamepadDispatcher()) {
        pads->addDelegate(this, m_nKeyPriority, true);
    }
}

// Swallowing everywhere (WKMouseDelegate's default): a press, the wheel or a
// move over the layer's veil goes no further.
void FrameworkModalLayer::registerWithMouseDispatcher() {
    if (wick::WKMouseDispatcher* mouse = wick::WKDirector::sharedDirector()->getMouseDispatcher()) {
        mouse->addDelegate(this, m_nKeyPriority, true);
    }
}

// The dispatchers change a key's state before delivering it: a key down now
// is being pressed, one up is being released.
bool FrameworkModalLayer::swallowsKey(wick::WKKeyCode code) {
    wick::WKKeyboardDispatcher* keys = wick::WKDirector::sharedDirector()->getKeyboardDispatcher();
    return keys && keys->isKeyDownNow(code);
}

bool FrameworkModalLayer::swallowsButton(wick::WKGamepadButton button) {
    wick::WKGamepadDispatcher* pads = wick::WKDirector::sharedDirector()->getGamepadDispatcher();
    for (int pad = 0; pads && pad < wick::WKGamepadDispatcher::kMaxPads; ++pad) {
        if (pads->isButtonDown(pad, button)) {
            return true;
        }
    }
    return false;
}

void FrameworkModalLayer::keyPressed(wick::WKKeyCode code) {
    switch (code) {
        case wick::kWKKeyReturn:
        case wick::kWKKeyKeypadEnter:
        case wick::kWKKeySpace:
            choose(true);
            break;
        case wick::kWKKeyEscape:
            choose(false);
            break;
        default:
            break;
    }
}

void FrameworkModalLayer::gamepadButtonPressed(int /*pad*/, wick::WKGamepadButton button) {
    if (button == wick::kWKGamepadButtonA) {
        choose(true);
    } else if (button == wick::kWKGamepadButtonB) {
        choose(false);
    }
}

void FrameworkModalLayer::choose(bool isDefault) {
    // The choice may close the layer, and with it this object's last holder.
    retain();
    keyChose(isDefault);
    release();
}
