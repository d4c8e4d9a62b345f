#include "engine/input/WKKeyboard.h"

#include "engine/director/WKDirector.h"
#include "engine/input/WKKeyboardDispatcher.h"

namespace wick {

bool WKKeyboard::isKeyDown(WKKeyCode code) {
    WKDirector* director = WKDirector::sharedDirector();
    WKKeyboardDispatcher* dispatcher = director ? director->getKeyboardDispatcher() : nullptr;
    return dispatcher && dispatcher->isKeyDown(code);
}

}  // namespace wick
