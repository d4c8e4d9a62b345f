#include "engine/input/WKKeyboard.h"

#include "engine/director/WKDirector.h"
#include "engine/input/WKKeyboardDispatcher.h"

namespace wick {

namespace {

WKKeyboardDispatcher* dispatcher() {
    WKDirector* director = WKDirector::sharedDirector();
    return director ? director->getKeyboardDispatcher() : nullptr;
}

}  // namespace

bool WKKeyboard::isKeyDown(WKKeyCode code) { return dispatcher() && dispatcher()->isKeyDown(code); }

bool WKKeyboard::wasPressed(WKKeyCode code) { return dispatcher() && dispatcher()->wasPressed(code); }

bool WKKeyboard::wasReleased(WKKeyCode code) { return dispatcher() && dispatcher()->wasReleased(code); }

}  // namespace wick
