#include "engine/input/WKGamepads.h"

#include "engine/director/WKDirector.h"
#include "engine/input/WKGamepadDispatcher.h"

namespace wick {

namespace {

WKGamepadDispatcher* dispatcher() {
    WKDirector* director = WKDirector::sharedDirector();
    return director ? director->getGamepadDispatcher() : nullptr;
}

}  // namespace

int WKGamepads::count() { return dispatcher() ? dispatcher()->connectedCount() : 0; }

bool WKGamepads::isConnected(int pad) { return dispatcher() && dispatcher()->isConnected(pad); }

bool WKGamepads::isButtonDown(int pad, WKGamepadButton button) {
    return dispatcher() && dispatcher()->isButtonDown(pad, button);
}

float WKGamepads::axis(int pad, WKGamepadAxis which) { return dispatcher() ? dispatcher()->axis(pad, which) : 0.0f; }

void WKGamepads::setDeadZone(float deadZone) {
    if (WKGamepadDispatcher* d = dispatcher()) {
        d->setDeadZone(deadZone);
    }
}

float WKGamepads::deadZone() {
    return dispatcher() ? dispatcher()->getDeadZone() : WKGamepadDispatcher::kDefaultDeadZone;
}

}  // namespace wick
