/*
 * Checks each pad event against the state kept for that pad, records it, and only then hands it to
 * the delegates, so a callback that polls finds the event already applied. Disconnecting a pad and
 * releaseAll feed releases and zeros through the ordinary button and axis dispatches, so delegates
 * need no special case for them. Axes are stored raw and the dead zone is applied on each reading,
 * which lets it change at any time. The pressed and released answers move on only when beginFrame
 * runs.
 */
#include "engine/input/WKGamepadDispatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/base/WKLog.h"

namespace wick {

namespace {

bool isButton(WKGamepadButton button) { return button >= 0 && button < kWKGamepadButtonCount; }
bool isAxis(WKGamepadAxis axis) { return axis >= 0 && axis < kWKGamepadAxisCount; }
bool isTrigger(WKGamepadAxis axis) {
    return axis == kWKGamepadAxisTriggerLeft || axis == kWKGamepadAxisTriggerRight;
}

}  // namespace

void WKGamepadDispatcher::addDelegate(WKGamepadDelegate* pDelegate, int nPriority, bool bSwallowsButtons) {
    m_delegates.add(pDelegate, nPriority, bSwallowsButtons);
}

void WKGamepadDispatcher::removeDelegate(WKGamepadDelegate* pDelegate) { m_delegates.remove(pDelegate); }

template <class Deliver>
void WKGamepadDispatcher::deliverToAll(Deliver send) {
    // Answering false for every delegate means that not even a swallowing one stops the event.
    m_delegates.deliver(send, [](WKGamepadDelegate*) { return false; });
}

bool WKGamepadDispatcher::dispatchConnected(int pad) {
    if (!isPad(pad) || m_pads[pad].connected) {
        return false;
    }
    // The number may have belonged to another pad: its axes, held buttons and pressed or released
    // marks are all wiped, so none of them shows up as the new pad's.
    m_pads[pad] = PadState();
    m_pads[pad].connected = true;
    deliverToAll([pad](WKGamepadDelegate* d) { d->gamepadConnected(pad); });
    return true;
}

bool WKGamepadDispatcher::dispatchDisconnected(int pad) {
    if (!isPad(pad) || !m_pads[pad].connected) {
        return false;
    }
    // Must come before the flag is cleared: the button and axis dispatches drop events for a pad
    // that is not connected, so the releases would be lost.
    releasePad(pad);
    m_pads[pad].connected = false;
    deliverToAll([pad](WKGamepadDelegate* d) { d->gamepadDisconnected(pad); });
    return true;
}

bool WKGamepadDispatcher::dispatchButtonPressed(int pad, WKGamepadButton button) {
    if (!isPad(pad) || !m_pads[pad].connected || !isButton(button) || !m_pads[pad].buttons.press(button)) {
        return false;
    }
    // The press is already recorded, so polling sees it, and its release is delivered later even
    // if dispatching is still off, since dispatchButtonReleased does not look at this flag.
    if (!m_dispatchEvents) {
        return true;
    }
    m_delegates.deliver([pad, button](WKGamepadDelegate* d) { d->gamepadButtonPressed(pad, button); },
                        [button](WKGamepadDelegate* d) { return d->swallowsButton(button); });
    return true;
}

bool WKGamepadDispatcher::dispatchButtonReleased(int pad, WKGamepadButton button) {
    if (!isPad(pad) || !m_pads[pad].connected || !isButton(button) || !m_pads[pad].buttons.release(button)) {
        return false;
    }
    m_delegates.deliver([pad, button](WKGamepadDelegate* d) { d->gamepadButtonReleased(pad, button); },
                        [button](WKGamepadDelegate* d) { return d->swallowsButton(button); });
    return true;
}

bool WKGamepadDispatcher::dispatchAxisMoved(int pad, WKGamepadAxis axis, float rawValue) {
    // NaN has to be refused here, because the clamp below would turn it into -1 for a stick, a
    // full push to one side.
    if (!isPad(pad) || !m_pads[pad].connected || !isAxis(axis) || std::isnan(rawValue)) {
        return false;
    }
    PadState& state = m_pads[pad];
    const float before = applyDeadZone(state.raw[axis]);
    state.raw[axis] = std::min(1.0f, std::max(isTrigger(axis) ? 0.0f : -1.0f, rawValue));
    const float value = applyDeadZone(state.raw[axis]);
    // The sides are polled as buttons are: kept while dispatching is off.
    for (int side = -1; side <= 1; ++side) {
        const bool wasOut = sideTaken(before, side) >= kAxisPressPoint;
        const bool isOut = sideTaken(value, side) >= kAxisPressPoint;
        if (wasOut != isOut) {
            if (isOut) {
                state.axisSides.press(sideIndex(axis, side));
            } else {
                state.axisSides.release(sideIndex(axis, side));
            }
        }
    }
    // Compared with the last value delivered, not the last one received. Jitter inside the dead
    // zone is 0 each time and stays silent, yet the same raw value sent again after setDeadZone is
    // delivered if it now scales differently. False here does not mean the state was left alone:
    // the raw value is already stored.
    if (value == state.delivered[axis]) {
        return false;
    }
    // Held back, as presses are, while dispatching is off; the next move
    // after it comes back delivers the value then.
    if (!m_dispatchEvents) {
        return false;
    }
    // Stored before the delivery, so a callback that dispatches this axis again is compared with
    // the value now going out.
    state.delivered[axis] = value;
    deliverToAll([pad, axis, value](WKGamepadDelegate* d) { d->gamepadAxisMoved(pad, axis, value); });
    return true;
}

void WKGamepadDispatcher::releaseAll() {
    for (int pad = 0; pad < kMaxPads; ++pad) {
        if (m_pads[pad].connected) {
            releasePad(pad);
        }
    }
}

// Tries every button and axis and leaves it to the dispatches to drop those already up or centred.
// The pad must still be connected.
void WKGamepadDispatcher::releasePad(int pad) {
    for (int b = 0; b < kWKGamepadButtonCount; ++b) {
        dispatchButtonReleased(pad, static_cast<WKGamepadButton>(b));
    }
    for (int a = 0; a < kWKGamepadAxisCount; ++a) {
        dispatchAxisMoved(pad, static_cast<WKGamepadAxis>(a), 0.0f);
    }
}

void WKGamepadDispatcher::setDeadZone(float deadZone) {
    const bool usable = !std::isnan(deadZone) && deadZone >= 0.0f && deadZone <= kMaxDeadZone;
    if (!usable && !m_deadZoneNamed) {
        m_deadZoneNamed = true;
        WKLog("WKGamepads::setDeadZone(%g): a dead zone is 0 to %g of an axis's travel; %g is used", static_cast<double>(deadZone),
              static_cast<double>(kMaxDeadZone),
              static_cast<double>(std::isnan(deadZone) ? kDefaultDeadZone
                                                       : std::min(kMaxDeadZone, std::max(0.0f, deadZone))));
    }
    // 1.5 becomes 0.95, -0.1 becomes 0 and NaN becomes 0.2. NaN is tested on its own because the
    // clamp alone would make it 0.
    m_deadZone = std::isnan(deadZone) ? kDefaultDeadZone : std::min(kMaxDeadZone, std::max(0.0f, deadZone));
}

float WKGamepadDispatcher::applyDeadZone(float raw) const {
    const float magnitude = std::fabs(raw);
    if (magnitude <= m_deadZone) {
        return 0.0f;
    }
    // With a dead zone of 0.2, a raw 0.6 gives (0.6 - 0.2) / 0.8 = 0.5 and a raw 1 still gives 1.
    // The 0.95 limit on the dead zone keeps the divisor well away from 0.
    const float scaled = (magnitude - m_deadZone) / (1.0f - m_deadZone);
    return raw < 0 ? -scaled : scaled;
}

int WKGamepadDispatcher::connectedCount() const {
    return static_cast<int>(
        std::count_if(m_pads, m_pads + kMaxPads, [](const PadState& p) { return p.connected; }));
}

bool WKGamepadDispatcher::isConnected(int pad) const { return isPad(pad) && m_pads[pad].connected; }

bool WKGamepadDispatcher::isButtonDown(int pad, WKGamepadButton button) const {
    // Needs no test for a connection, as a pad's buttons are released before it is marked
    // disconnected.
    return isPad(pad) && m_pads[pad].buttons.isDown(button);
}

float WKGamepadDispatcher::axis(int pad, WKGamepadAxis which) const {
    return isPad(pad) && isAxis(which) ? applyDeadZone(m_pads[pad].raw[which]) : 0.0f;
}

bool WKGamepadDispatcher::wasPressed(int pad, WKGamepadButton button) const {
    return isPad(pad) && m_pads[pad].buttons.wasPressed(button);
}

bool WKGamepadDispatcher::wasReleased(int pad, WKGamepadButton button) const {
    // Still true for a pad just pulled out, so a poller can see the releases its leaving caused.
    return isPad(pad) && m_pads[pad].buttons.wasReleased(button);
}

// A value of -0.6 gives 0.6 for side -1, 0 for side 1 and 0.6 for side 0, so at most one of the
// two directions is above 0.
float WKGamepadDispatcher::sideTaken(float value, int side) {
    if (side == 0) {
        return std::fabs(value);
    }
    const float taken = value * static_cast<float>(side);
    return taken > 0.0f ? taken : 0.0f;
}

bool WKGamepadDispatcher::isAxisSideDown(int pad, WKGamepadAxis axis, int side) const {
    // The side is checked because three sides are packed per axis: side 2 of axis 0 would land on
    // 0 * 3 + 2 + 1 = 3, which is side -1 of axis 1.
    return isPad(pad) && isAxis(axis) && side >= -1 && side <= 1 && m_pads[pad].axisSides.isDown(sideIndex(axis, side));
}

bool WKGamepadDispatcher::wasAxisSidePressed(int pad, WKGamepadAxis axis, int side) const {
    return isPad(pad) && isAxis(axis) && side >= -1 && side <= 1 &&
           m_pads[pad].axisSides.wasPressed(sideIndex(axis, side));
}

bool WKGamepadDispatcher::wasAxisSideReleased(int pad, WKGamepadAxis axis, int side) const {
    return isPad(pad) && isAxis(axis) && side >= -1 && side <= 1 &&
           m_pads[pad].axisSides.wasReleased(sideIndex(axis, side));
}

void WKGamepadDispatcher::beginFrame() {
    // Goes over unconnected pads too, so that the releases made by a disconnection also expire.
    for (PadState& state : m_pads) {
        state.buttons.beginFrame();
        state.axisSides.beginFrame();
    }
}

}  // namespace wick
