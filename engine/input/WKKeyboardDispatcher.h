#pragma once

#include <vector>

#include "engine/base/WKObject.h"
#include "engine/input/WKButtonStates.h"
#include "engine/input/WKInputDelegateList.h"
#include "engine/input/WKKeyboardDelegate.h"
#include "engine/input/WKModifiers.h"

namespace wick {

// Hands key presses and releases to the registered delegates, in ascending
// priority (the most recent of equal priorities first). A delegate
// registered as swallowing stops the keys it swallows (see
// WKKeyboardDelegate::swallowsKey) from reaching the delegates after it.
// Delegates may register and unregister from inside their callbacks: such
// changes wait until the delivery ends.
//
// It keeps which keys are down: a press of a key already down and a release
// of a key not down are dropped, so a held key is pressed once and a key
// released by releaseAllKeys is not released twice when the real release
// comes. The state (WKButtonStates: what isDown, wasPressed and wasReleased
// answer, the same for the mouse and the pads) changes before the delivery,
// so polling agrees with the events: a key is down inside its keyPressed and
// up inside its keyReleased.
//
// While dispatching is off (a scene transition turns it off, as it does the
// touch dispatcher's) a press is kept in the state but delivered to no one,
// so nothing acts twice on a scene that is leaving; releases are always
// delivered, so no delegate is left holding a key.
class WKKeyboardDispatcher : public WKObject {
public:
    // Layers register at priority 0, enabled menus below it (served first).
    void addDelegate(WKKeyboardDelegate* pDelegate, int nPriority = 0, bool bSwallowsKeys = false);
    void removeDelegate(WKKeyboardDelegate* pDelegate);
    unsigned int getHandlerCount() { return m_delegates.count(); }
    bool containsDelegate(WKKeyboardDelegate* pDelegate) { return m_delegates.contains(pDelegate); }

    // False (and nothing delivered) for kWKKeyUnknown, a code out of range, a
    // press of a key down or a release of a key up.
    bool dispatchKeyPressed(WKKeyCode code);
    bool dispatchKeyReleased(WKKeyCode code);
    // The keyboard's auto-repeat of a key held down: delivered as
    // keyRepeated, swallowed as its press is, only while repeats are
    // enabled and dispatching is on. False for a key not down.
    bool dispatchKeyRepeated(WKKeyCode code);
    // Off until enabled: a game hears a held key once.
    void setRepeatEnabled(bool enabled) { m_repeatEnabled = enabled; }
    bool isRepeatEnabled() const { return m_repeatEnabled; }

    // The modifier keys held (WKModifier bits), as the host last said,
    // before the event it comes with; out-of-range bits are dropped.
    void setModifiers(int flags) { m_modifiers = flags & kWKModifierAll; }
    int modifiers() const { return m_modifiers; }
    // A release for every key down, so none stays held when the keyboard
    // goes elsewhere (focus lost, background, a text field takes it).
    void releaseAllKeys();

    // The state now, after the events delivered so far (both the same).
    bool isKeyDownNow(WKKeyCode code) const;
    bool isKeyDown(WKKeyCode code) const { return isKeyDownNow(code); }
    // Pressed (released) since the frame before this one began.
    bool wasPressed(WKKeyCode code) const;
    bool wasReleased(WKKeyCode code) const;
    void beginFrame();

    // Whether the last press taken (dispatchKeyPressed true) was delivered,
    // and a delegate registered as swallowing stopped it.
    bool lastPressSwallowed() const { return m_lastPressSwallowed; }
    // Whether the last press taken reached the object (any of its bases)
    // through keyPressed.
    bool lastPressReached(const void* object) const;

    bool isDispatchEvents() const { return m_dispatchEvents; }
    void setDispatchEvents(bool dispatchEvents) { m_dispatchEvents = dispatchEvents; }

private:
    static bool isValid(WKKeyCode code) { return code > kWKKeyUnknown && code < kWKKeyCount; }
    typedef WKButtonStates<kWKKeyCount> KeyStates;
    void deliver(WKKeyCode code, bool pressed);

    WKInputDelegateList<WKKeyboardDelegate> m_delegates;
    KeyStates m_keys;
    bool m_lastPressSwallowed = false;
    // The most derived objects keyPressed reached for the last press.
    std::vector<const void*> m_lastPressReached;
    bool m_dispatchEvents = true;
    bool m_repeatEnabled = false;
    int m_modifiers = 0;
};

}  // namespace wick
