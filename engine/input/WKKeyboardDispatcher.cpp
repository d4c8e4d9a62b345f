#include "engine/input/WKKeyboardDispatcher.h"

namespace wick {

void WKKeyboardDispatcher::addDelegate(WKKeyboardDelegate* pDelegate, int nPriority, bool bSwallowsKeys) {
    m_delegates.add(pDelegate, nPriority, bSwallowsKeys);
}

void WKKeyboardDispatcher::removeDelegate(WKKeyboardDelegate* pDelegate) { m_delegates.remove(pDelegate); }

bool WKKeyboardDispatcher::dispatchKeyPressed(WKKeyCode code) {
    if (!isValid(code) || m_down.test(code)) {
        return false;
    }
    m_down.set(code);
    m_pressedSince.set(code);
    m_lastPressSwallowed = false;
    m_lastPressReached.clear();
    if (m_dispatchEvents) {
        deliver(code, true);
    }
    return true;
}

bool WKKeyboardDispatcher::dispatchKeyReleased(WKKeyCode code) {
    if (!isValid(code) || !m_down.test(code)) {
        return false;
    }
    m_down.reset(code);
    m_releasedSince.set(code);
    deliver(code, false);
    return true;
}

bool WKKeyboardDispatcher::dispatchKeyRepeated(WKKeyCode code) {
    if (!isValid(code) || !m_down.test(code)) {
        return false;
    }
    if (m_repeatEnabled && m_dispatchEvents) {
        m_delegates.deliver([code](WKKeyboardDelegate* d) { d->keyRepeated(code); },
                            [code](WKKeyboardDelegate* d) { return d->swallowsKey(code); });
    }
    return true;
}

void WKKeyboardDispatcher::releaseAllKeys() {
    for (int code = kWKKeyUnknown + 1; code < kWKKeyCount; ++code) {
        dispatchKeyReleased(static_cast<WKKeyCode>(code));
    }
}

bool WKKeyboardDispatcher::isKeyDownNow(WKKeyCode code) const { return isValid(code) && m_down.test(code); }

bool WKKeyboardDispatcher::wasPressed(WKKeyCode code) const {
    return isValid(code) && (m_framePressed.test(code) || m_pressedSince.test(code));
}

bool WKKeyboardDispatcher::wasReleased(WKKeyCode code) const {
    return isValid(code) && (m_frameReleased.test(code) || m_releasedSince.test(code));
}

void WKKeyboardDispatcher::beginFrame() {
    m_framePressed = m_pressedSince;
    m_frameReleased = m_releasedSince;
    m_pressedSince.reset();
    m_releasedSince.reset();
}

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
                m_lastPressReached.push_back(dynamic_cast<const void*>(d));
                d->keyPressed(code);
            } else {
                d->keyReleased(code);
            }
        },
        [code](WKKeyboardDelegate* d) { return d->swallowsKey(code); });
    if (pressed) {
        m_lastPressSwallowed = stoppedBy != nullptr;
    }
}

}  // namespace wick
