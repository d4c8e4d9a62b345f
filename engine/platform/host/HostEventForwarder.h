#pragma once

#include "engine/platform/host/HostEvents.h"

namespace wick {

// A listener that passes every event on, unchanged, to the listener its
// forwardTarget() names at that moment (none: the event is dropped). A relay
// between a host and the view derives from it and overrides only the
// handlers it adds work to, calling the base to pass the event on; so a kind
// of event added to HostEventListener is added here once and reaches the
// view through every relay, instead of being dropped by a relay that was not
// told of it.
class HostEventForwarder : public HostEventListener {
public:
    void hostTouches(HostTouchPhase phase, int count, const int* ids, const float* xs, const float* ys) override;
    void hostInsertText(const char* text, int length) override;
    void hostMarkedText(const char* text, int length) override;
    void hostDeleteBackward() override;
    void hostKeyDown(int keyCode, bool repeat) override;
    void hostKeyUp(int keyCode) override;
    void hostGamepadConnected(int pad) override;
    void hostGamepadDisconnected(int pad) override;
    void hostGamepadButtonDown(int pad, int button) override;
    void hostGamepadButtonUp(int pad, int button) override;
    void hostGamepadAxis(int pad, int axis, float value) override;
    void hostMouseMoved(float x, float y, float dx, float dy) override;
    void hostMouseButtonDown(int button, float x, float y) override;
    void hostMouseButtonUp(int button, float x, float y) override;
    void hostMouseWheel(float dx, float dy) override;
    void hostModifiers(int flags) override;
    void hostWillResignActive() override;
    void hostDidBecomeActive() override;
    void hostDidEnterBackground() override;
    void hostWillEnterForeground() override;
    void hostSurfaceResized(int width, int height) override;
    void hostQuitRequested() override;

protected:
    // Asked at every event, so the target may come and go between events.
    virtual HostEventListener* forwardTarget() const = 0;
};

}  // namespace wick
