#pragma once

#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"
#include "engine/input/WKInputDelegateList.h"
#include "engine/input/WKMouseDelegate.h"

namespace wick {

// Hands the mouse to the registered delegates, ordered, swallowing and
// changing while delivering as the keyboard dispatcher does (swallowing
// applies to presses, releases and the wheel: see
// WKMouseDelegate::swallowsMouse; moves reach everyone).
//
// It keeps the mouse's state: its position (GL design points), which
// buttons are down, and what happened since the last frame began. A press
// of a button down and a release of a button up are dropped, so a button
// let go by releaseAllButtons is not released twice when the real release
// comes. Polling (WKMouse) reads the state as it was when beginFrame last
// ran; the director runs it at the start of each frame.
//
// While dispatching is off (a scene transition turns it off, as it does the
// touch dispatcher's) moves, presses and the wheel are kept in the state but
// delivered to no one, so neither scene acts on them; releases are always
// delivered, so no delegate is left holding a button.
class WKMouseDispatcher : public WKObject {
public:
    // Layers register at priority 0, enabled menus below it (served first).
    void addDelegate(WKMouseDelegate* pDelegate, int nPriority = 0, bool bSwallowsMouse = false);
    void removeDelegate(WKMouseDelegate* pDelegate);
    unsigned int getHandlerCount() { return m_delegates.count(); }
    bool containsDelegate(WKMouseDelegate* pDelegate) { return m_delegates.contains(pDelegate); }

    void dispatchMoved(const WKPoint& position);
    // A move's distance (design points): delivered to every delegate as
    // moves are, and added to the frame's (deltaThisFrame).
    void dispatchMovedBy(const WKPoint& delta);
    // False (nothing delivered) for a button out of range, a press of a
    // button down or a release of a button up. Each moves the mouse first.
    bool dispatchPressed(WKMouseButton button, const WKPoint& position);
    bool dispatchReleased(WKMouseButton button, const WKPoint& position);
    // A wheel movement of 0 by 0 is dropped (false).
    bool dispatchWheel(float dx, float dy);
    // A release, where the mouse is, for every button down (the window lost
    // the user).
    void releaseAllButtons();

    // The state now, after the events delivered so far.
    WKPoint positionNow() const { return m_position; }
    bool isButtonDownNow(WKMouseButton button) const;

    // The state at the last beginFrame: where the mouse was, which buttons
    // were down, which were pressed or released (at least once) and how far
    // the wheel turned between the two last beginFrames.
    WKPoint position() const { return m_framePosition; }
    bool isButtonDown(WKMouseButton button) const;
    bool wasPressed(WKMouseButton button) const;
    bool wasReleased(WKMouseButton button) const;
    WKPoint wheelThisFrame() const { return m_frameWheel; }
    // How far the mouse moved between the two last beginFrames.
    WKPoint deltaThisFrame() const { return m_frameDelta; }
    void beginFrame();

    bool isDispatchEvents() const { return m_dispatchEvents; }
    void setDispatchEvents(bool dispatchEvents) { m_dispatchEvents = dispatchEvents; }

private:
    // The distance moved since the last frame began becomes the frame's.
    void latchDelta();
    static bool isValid(WKMouseButton button) { return button >= 0 && button < kWKMouseButtonCount; }
    static unsigned int bit(WKMouseButton button) { return 1u << static_cast<unsigned int>(button); }

    WKInputDelegateList<WKMouseDelegate> m_delegates;
    WKPoint m_position;
    unsigned int m_down = 0;
    unsigned int m_pressedSince = 0;
    unsigned int m_releasedSince = 0;
    WKPoint m_wheelSince;
    WKPoint m_framePosition;
    unsigned int m_frameDown = 0;
    unsigned int m_framePressed = 0;
    unsigned int m_frameReleased = 0;
    WKPoint m_frameWheel;
    WKPoint m_deltaSince;
    WKPoint m_frameDelta;
    bool m_dispatchEvents = true;
};

}  // namespace wick
