#pragma once

#include "engine/base/WKObject.h"
#include "engine/input/WKButtonStates.h"
#include "engine/input/WKGamepadDelegate.h"
#include "engine/input/WKInputDelegateList.h"

namespace wick {

// Hands pad events to the registered delegates, ordered, swallowing and
// changing while delivering as the keyboard dispatcher does (swallowing
// applies to buttons: see WKGamepadDelegate::swallowsButton).
//
// It keeps the state of up to kMaxPads pads, numbered 0 to kMaxPads - 1:
// which are connected, their buttons and their axes. Events for a pad out of
// range or not connected are dropped, as are a press of a button down and a
// release of a button up. Pulling a pad out releases its held buttons and
// centres its moved axes (each delivered) before the disconnection.
//
// Axes: a raw value is clamped to -1..1 (triggers 0..1); inside the dead zone
// it reads 0, beyond it the rest of the range is stretched back to 0..1, so
// the value grows from 0 without a jump. A move is delivered only when the
// value after the dead zone changes. Polling (WKGamepads) reads the state as
// it is now, each pad's buttons as WKButtonStates answers (as keys and the
// mouse's buttons are read), the events delivered so far included. While
// dispatching is off,
// button presses and axis moves are kept in the state but delivered to no
// one, as the keyboard dispatcher does with keys.
class WKGamepadDispatcher : public WKObject {
public:
    static const int kMaxPads = 8;
    static constexpr float kDefaultDeadZone = 0.2f;
    static constexpr float kMaxDeadZone = 0.95f;

    // Layers register at priority 0, enabled menus below it (served first).
    void addDelegate(WKGamepadDelegate* pDelegate, int nPriority = 0, bool bSwallowsButtons = false);
    void removeDelegate(WKGamepadDelegate* pDelegate);
    unsigned int getHandlerCount() { return m_delegates.count(); }
    bool containsDelegate(WKGamepadDelegate* pDelegate) { return m_delegates.contains(pDelegate); }

    // Each false, delivering nothing, when the event is dropped.
    bool dispatchConnected(int pad);
    bool dispatchDisconnected(int pad);
    bool dispatchButtonPressed(int pad, WKGamepadButton button);
    bool dispatchButtonReleased(int pad, WKGamepadButton button);
    bool dispatchAxisMoved(int pad, WKGamepadAxis axis, float rawValue);
    // Releases every held button and centres every moved axis of every pad
    // (focus lost, background); the pads stay connected.
    void releaseAll();

    // Clamped to 0..0.95 (NaN reads as the default), the first such mistake
    // named in a log line; the values of axes held in place change without a
    // delivery.
    void setDeadZone(float deadZone);
    float getDeadZone() const { return m_deadZone; }

    // Now: already true inside gamepadConnected, false inside
    // gamepadDisconnected.
    int connectedCount() const;
    bool isConnected(int pad) const;
    // Now, after the events delivered so far: down inside its press, up
    // inside its release.
    bool isButtonDown(int pad, WKGamepadButton button) const;
    // Since the frame before this one began: a press and release within one
    // frame reads as both.
    bool wasPressed(int pad, WKGamepadButton button) const;
    bool wasReleased(int pad, WKGamepadButton button) const;
    // Now, after the dead zone.
    float axis(int pad, WKGamepadAxis which) const;
    // An axis's side (-1, 1; 0 for either: its whole travel) read as a
    // button: down from kAxisPressPoint of its travel after the dead zone
    // on, pressed when it crosses that going out and released when it comes
    // back, as WKButtonStates answers (since the frame before this one
    // began, between frames too). A stick flung from one side to the other
    // releases one side and presses the other; its whole travel stays down.
    static constexpr float kAxisPressPoint = 0.5f;
    bool isAxisSideDown(int pad, WKGamepadAxis axis, int side) const;
    bool wasAxisSidePressed(int pad, WKGamepadAxis axis, int side) const;
    bool wasAxisSideReleased(int pad, WKGamepadAxis axis, int side) const;
    void beginFrame();

    bool isDispatchEvents() const { return m_dispatchEvents; }
    void setDispatchEvents(bool dispatchEvents) { m_dispatchEvents = dispatchEvents; }

private:
    struct PadState {
        bool connected = false;
        WKButtonStates<kWKGamepadButtonCount> buttons;
        float raw[kWKGamepadAxisCount] = {};
        // The last value delivered (after the dead zone).
        float delivered[kWKGamepadAxisCount] = {};
        // Each axis's three sides (sideIndex) as buttons.
        WKButtonStates<kWKGamepadAxisCount * 3> axisSides;
    };
    static int sideIndex(WKGamepadAxis axis, int side) { return static_cast<int>(axis) * 3 + side + 1; }
    // How far the value takes the side (0..1; either side for 0).
    static float sideTaken(float value, int side);

    static bool isPad(int pad) { return pad >= 0 && pad < kMaxPads; }
    float applyDeadZone(float raw) const;
    // Releases the pad's buttons and centres its axes.
    void releasePad(int pad);
    template <class Deliver>
    void deliverToAll(Deliver send);

    WKInputDelegateList<WKGamepadDelegate> m_delegates;
    PadState m_pads[kMaxPads];
    float m_deadZone = kDefaultDeadZone;
    bool m_deadZoneNamed = false;
    bool m_dispatchEvents = true;
};

}  // namespace wick
