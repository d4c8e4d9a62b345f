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

bool WKKeyboardDispatcher::isKeyDown(WKKeyCode code) const { return isValid(code) && m_frameDown.test(code); }

void WKKeyboardDispatcher::deliver(WKKeyCode code, bool pressed) {
    m_delegates.deliver(
        [code, pressed](WKKeyboardDelegate* d) {
            if (pressed) {
                d->keyPressed(code);
            } else {
                d->keyReleased(code);
            }
        },
        [code](WKKeyboardDelegate* d) { return d->swallowsKey(code); });
}

}  // namespace wick
