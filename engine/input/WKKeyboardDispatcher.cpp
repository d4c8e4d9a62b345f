/*
 * Key events pass two steps: m_keys accepts or refuses the change, then an accepted one goes to
 * the delegates, through deliver for presses and releases, directly for repeats. A press also
 * records whom it reached and whether it was stopped. WKKeypadDispatcher reads that record, so a
 * press has to be dispatched here before the back or menu message it stands for.
 */
#include "engine/input/WKKeyboardDispatcher.h"

namespace wick {

void WKKeyboardDispatcher::addDelegate(WKKeyboardDelegate* pDelegate, int nPriority, bool bSwallowsKeys) {
    m_delegates.add(pDelegate, nPriority, bSwallowsKeys);
}

void WKKeyboardDispatcher::removeDelegate(WKKeyboardDelegate* pDelegate) { m_delegates.remove(pDelegate); }

bool WKKeyboardDispatcher::dispatchKeyPressed(WKKeyCode code) {
    // The range check runs first, so m_keys is not asked to press an invalid code. A refused press
    // leaves the record of the previous one untouched.
    if (!isValid(code) || !m_keys.press(code)) {
        return false;
    }
    // Cleared even when dispatching is off: an undelivered press then reads as not swallowed and
    // as having reached no one.
    m_lastPressSwallowed = false;
    m_lastPressReached.clear();
    if (m_dispatchEvents) {
        deliver(code, true);
    }
    return true;
}

bool WKKeyboardDispatcher::dispatchKeyReleased(WKKeyCode code) {
    if (!isValid(code) || !m_keys.release(code)) {
        return false;
    }
    deliver(code, false);
    return true;
}

bool WKKeyboardDispatcher::dispatchKeyRepeated(WKKeyCode code) {
    if (!isValid(code) || !m_keys.isDown(code)) {
        return false;
    }
    if (m_repeatEnabled && m_dispatchEvents) {
        m_delegates.deliver([code](WKKeyboardDelegate* d) { d->keyRepeated(code); },
                            [code](WKKeyboardDelegate* d) { return d->swallowsKey(code); });
    }
    return true;
}

void WKKeyboardDispatcher::releaseAllKeys() {
    // Keys that are up are refused by dispatchKeyReleased, so with two keys down the loop delivers
    // two releases.
    for (int code = kWKKeyUnknown + 1; code < kWKKeyCount; ++code) {
        dispatchKeyReleased(static_cast<WKKeyCode>(code));
    }
}

bool WKKeyboardDispatcher::isKeyDownNow(WKKeyCode code) const { return isValid(code) && m_keys.isDown(code); }

bool WKKeyboardDispatcher::wasPressed(WKKeyCode code) const { return isValid(code) && m_keys.wasPressed(code); }

bool WKKeyboardDispatcher::wasReleased(WKKeyCode code) const { return isValid(code) && m_keys.wasReleased(code); }

void WKKeyboardDispatcher::beginFrame() { m_keys.beginFrame(); }

bool WKKeyboardDispatcher::lastPressReached(const void* object) const {
    for (const void* reached : m_lastPressReached) {
        if (reached == object) {
            return true;
        }
    }
    return false;
}

void WKKeyboardDispatcher::deliver(WKKeyCode code, bool pressed) {
    WKKeyboardDelegate* stoppedBy = m_delegates.deliver(
        [this, code, pressed](WKKeyboardDelegate* d) {
            if (pressed) {
                // Casting to void yields the address of the whole object, which lets
                // lastPressReached match a pointer obtained through another base, such as
                // WKKeypadDelegate.
                m_lastPressReached.push_back(dynamic_cast<const void*>(d));
                d->keyPressed(code);
            } else {
                d->keyReleased(code);
            }
        },
        [code](WKKeyboardDelegate* d) { return d->swallowsKey(code); });
    // A release leaves the flag alone, so it still describes the last press.
    if (pressed) {
        m_lastPressSwallowed = stoppedBy != nullptr;
    }
}

}  // namespace wick
