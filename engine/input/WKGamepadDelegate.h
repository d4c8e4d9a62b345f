#pragma once

#include "engine/input/WKInputDelegateList.h"
#include "engine/input/WKGamepadAxis.h"
#include "engine/input/WKGamepadButton.h"

namespace wick {

// Receives pad events from the gamepad dispatcher; pads are numbered from 0,
// and a number is reused by a pad plugged in after its owner left. Axis
// values have the dispatcher's dead zone applied.
class WKGamepadDelegate {
public:
    // Leaves every gamepad dispatcher: deleting a delegate that was never
    // removed is safe (a node delegate is kept alive while registered).
    virtual ~WKGamepadDelegate() { WKInputDelegateList<WKGamepadDelegate>::forgetEverywhere(this); }
    virtual void gamepadConnected(int /*pad*/) {}
    virtual void gamepadDisconnected(int /*pad*/) {}
    virtual void gamepadButtonPressed(int /*pad*/, WKGamepadButton /*button*/) {}
    virtual void gamepadButtonReleased(int /*pad*/, WKGamepadButton /*button*/) {}
    virtual void gamepadAxisMoved(int /*pad*/, WKGamepadAxis /*axis*/, float /*value*/) {}
    // Asked before a delivery to a delegate registered as swallowing: whether
    // a button event stops here. Every button, unless a delegate takes only
    // some. Connections and axes reach every delegate.
    virtual bool swallowsButton(WKGamepadButton /*button*/) { return true; }
};

}  // namespace wick
