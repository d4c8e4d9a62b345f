#pragma once

#include <vector>

#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"
#include "engine/input/WKButtonStates.h"
#include "engine/input/WKInputDelegateList.h"
#include "engine/input/WKMouseDelegate.h"

namespace wick {

// Hands the mouse to the registered delegates, ordered, swallowing and
// changing while delivering as the keyboard dispatcher does (swallowing
// applies to presses, moves and the wheel: see WKMouseDelegate::swallowsMouse,
// so a modal layer registered as swallowing keeps the menus under it from
// hovering).
//
// It keeps the mouse's state: its position (GL design points) and its
// buttons (WKButtonStates: down now, pressed or released since the frame
// before this one began, as the keyboard's keys and the pads' buttons), both
// changed before the event is delivered. A press of a button down and a
// release of a button up are dropped, so a button let go by
// releaseAllButtons is not released twice when the real release comes.
//
// A release goes to the delegates that heard its press (and to no one
// else), so a delegate that swallows by position cannot take the release
// of a press it never saw, and one that took the press sees its button go
// up wherever the pointer is.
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
    WKPoint position() const { return m_position; }
    bool isButtonDown(WKMouseButton button) const { return m_buttons.isDown(button); }
    // Since the frame before this one began.
    bool wasPressed(WKMouseButton button) const { return m_buttons.wasPressed(button); }
    bool wasReleased(WKMouseButton button) const { return m_buttons.wasReleased(button); }
    // How far the wheel turned between the two last beginFrames.
    WKPoint wheelThisFrame() const { return m_frameWheel; }
    // How far the mouse moved between the two last beginFrames.
    WKPoint deltaThisFrame() const { return m_frameDelta; }
    void beginFrame();

    bool isDispatchEvents() const { return m_dispatchEvents; }
    void setDispatchEvents(bool dispatchEvents) { m_dispatchEvents = dispatchEvents; }

private:
    // The distance moved since the last frame began becomes the frame's.
    void latchDelta();
    WKInputDelegateList<WKMouseDelegate> m_delegates;
    WKPoint m_position;
    WKButtonStates<kWKMouseButtonCount> m_buttons;
    // A delegate a press reached, with its registration's serial: one freed
    // and another made at its address, or one removed and added again, is
    // not the one that heard the press.
    struct Heard {
        WKMouseDelegate* delegate;
        unsigned long long serial;
    };
    // Per button, the delegates its press reached.
    std::vector<Heard> m_pressHeardBy[kWKMouseButtonCount];
    WKPoint m_wheelSince;
    WKPoint m_frameWheel;
    WKPoint m_deltaSince;
    WKPoint m_frameDelta;
    bool m_dispatchEvents = true;
};

}  // namespace wick
