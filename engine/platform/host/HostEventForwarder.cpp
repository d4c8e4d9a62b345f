/*
 * Relays host events from one listener to another without keeping state of its own. Each handler
 * asks forwardTarget() for the current listener, then calls the same handler there with the
 * arguments it was given. The call is direct, so the target's handler has run to its end before
 * the caller gets control back. Nothing is queued: an event that finds no target is gone, and a
 * target that appears later is not told of it.
 */
#include "engine/platform/host/HostEventForwarder.h"

namespace wick {

// The three arrays are passed on as pointers, not copied, so the target reads the caller's own
// memory and sees count entries in each.
void HostEventForwarder::hostTouches(HostTouchPhase phase, int count, const int* ids, const float* xs,
                                     const float* ys) {
    // The target is fetched once, and the same pointer is tested and called. Asking
    // forwardTarget() a second time could give another answer, even null, between the test and the
    // call.
    if (HostEventListener* target = forwardTarget()) target->hostTouches(phase, count, ids, xs, ys);
}

// The length must travel with the text: this relay neither measures the text nor looks for a
// terminator.
void HostEventForwarder::hostInsertText(const char* text, int length) {
    if (HostEventListener* target = forwardTarget()) target->hostInsertText(text, length);
}

void HostEventForwarder::hostMarkedText(const char* text, int length) {
    if (HostEventListener* target = forwardTarget()) target->hostMarkedText(text, length);
}

void HostEventForwarder::hostDeleteBackward() {
    if (HostEventListener* target = forwardTarget()) target->hostDeleteBackward();
}

void HostEventForwarder::hostKeyDown(int keyCode, bool repeat) {
    if (HostEventListener* target = forwardTarget()) target->hostKeyDown(keyCode, repeat);
}

void HostEventForwarder::hostKeyUp(int keyCode) {
    if (HostEventListener* target = forwardTarget()) target->hostKeyUp(keyCode);
}

void HostEventForwarder::hostGamepadConnected(int pad) {
    if (HostEventListener* target = forwardTarget()) target->hostGamepadConnected(pad);
}

void HostEventForwarder::hostGamepadDisconnected(int pad) {
    if (HostEventListener* target = forwardTarget()) target->hostGamepadDisconnected(pad);
}

void HostEventForwarder::hostGamepadButtonDown(int pad, int button) {
    if (HostEventListener* target = forwardTarget()) target->hostGamepadButtonDown(pad, button);
}

void HostEventForwarder::hostGamepadButtonUp(int pad, int button) {
    if (HostEventListener* target = forwardTarget()) target->hostGamepadButtonUp(pad, button);
}

void HostEventForwarder::hostGamepadAxis(int pad, int axis, float value) {
    if (HostEventListener* target = forwardTarget()) target->hostGamepadAxis(pad, axis, value);
}

void HostEventForwarder::hostMouseMoved(float x, float y, float dx, float dy) {
    if (HostEventListener* target = forwardTarget()) target->hostMouseMoved(x, y, dx, dy);
}

void HostEventForwarder::hostMouseButtonDown(int button, float x, float y) {
    if (HostEventListener* target = forwardTarget()) target->hostMouseButtonDown(button, x, y);
}

void HostEventForwarder::hostMouseButtonUp(int button, float x, float y) {
    if (HostEventListener* target = forwardTarget()) target->hostMouseButtonUp(button, x, y);
}

void HostEventForwarder::hostMouseWheel(float dx, float dy) {
    if (HostEventListener* target = forwardTarget()) target->hostMouseWheel(dx, dy);
}

void HostEventForwarder::hostModifiers(int flags) {
    if (HostEventListener* target = forwardTarget()) target->hostModifiers(flags);
}

// Life-cycle events follow the same rule as input: with no target at this moment the change is
// lost, so a listener attached afterwards cannot rely on having heard it.
void HostEventForwarder::hostWillResignActive() {
    if (HostEventListener* target = forwardTarget()) target->hostWillResignActive();
}

void HostEventForwarder::hostDidBecomeActive() {
    if (HostEventListener* target = forwardTarget()) target->hostDidBecomeActive();
}

void HostEventForwarder::hostDidEnterBackground() {
    if (HostEventListener* target = forwardTarget()) target->hostDidEnterBackground();
}

void HostEventForwarder::hostWillEnterForeground() {
    if (HostEventListener* target = forwardTarget()) target->hostWillEnterForeground();
}

// The size is not remembered here, so a target that arrives after a resize has to learn the
// current size some other way.
void HostEventForwarder::hostSurfaceResized(int width, int height) {
    if (HostEventListener* target = forwardTarget()) target->hostSurfaceResized(width, height);
}

void HostEventForwarder::hostQuitRequested() {
    if (HostEventListener* target = forwardTarget()) target->hostQuitRequested();
}

}  // namespace wick
