#include "engine/input/WKMouseDispatcher.h"

namespace wick {

void WKMouseDispatcher::addDelegate(WKMouseDelegate* pDelegate, int nPriority, bool bSwallowsMouse) {
    m_delegates.add(pDelegate, nPriority, bSwallowsMouse);
}

void WKMouseDispatcher::removeDelegate(WKMouseDelegate* pDelegate) { m_delegates.remove(pDelegate); }

void WKMouseDispatcher::dispatchMoved(const WKPoint& position) {
    m_position = position;
    if (m_dispatchEvents) {
        m_delegates.deliver([position](WKMouseDelegate* d) { d->mouseMoved(position); },
                            [](WKMouseDelegate*) { return false; });
    }
}

bool WKMouseDispatcher::dispatchPressed(WKMouseButton button, const WKPoint& position) {
    if (!isValid(button) || (m_down & bit(button))) {
        return false;
    }
    m_position = position;
    m_down |= bit(button);
    m_pressedSince |= bit(button);
    if (m_dispatchEvents) {
        m_delegates.deliver([button, position](WKMouseDelegate* d) { d->mousePressed(button, position); },
                            [position](WKMouseDelegate* d) { return d->swallowsMouse(position); });
    }
    return true;
}

bool WKMouseDispatcher::dispatchReleased(WKMouseButton button, const WKPoint& position) {
    if (!isValid(button) || !(m_down & bit(button))) {
        return false;
    }
    m_position = position;
    m_down &= ~bit(button);
    m_releasedSince |= bit(button);
    m_delegates.deliver([button, position](WKMouseDelegate* d) { d->mouseReleased(button, position); },
                        [position](WKMouseDelegate* d) { return d->swallowsMouse(position); });
    return true;
}

bool WKMouseDispatcher::dispatchWheel(float dx, float dy) {
    if (dx == 0.0f && dy == 0.0f) {
        return false;
    }
    m_wheelSince.x += dx;
    m_wheelSince.y += dy;
    if (m_dispatchEvents) {
        const WKPoint position = m_position;
        m_delegates.deliver([dx, dy](WKMouseDelegate* d) { d->mouseWheel(dx, dy); },
                            [position](WKMouseDelegate* d) { return d->swallowsMouse(position); });
    }
    return true;
}

void WKMouseDispatcher::releaseAllButtons() {
    for (int b = 0; b < kWKMouseButtonCount; ++b) {
        dispatchReleased(static_cast<WKMouseButton>(b), m_position);
    }
}

bool WKMouseDispatcher::isButtonDownNow(WKMouseButton button) const { return isValid(button) && (m_down & bit(button)); }

bool WKMouseDispatcher::isButtonDown(WKMouseButton button) const {
    return isValid(button) && (m_frameDown & bit(button));
}

bool WKMouseDispatcher::wasPressed(WKMouseButton button) const {
    return isValid(button) && (m_framePressed & bit(button));
}

bool WKMouseDispatcher::wasReleased(WKMouseButton button) const {
    return isValid(button) && (m_frameReleased & bit(button));
}

void WKMouseDispatcher::beginFrame() {
    m_framePosition = m_position;
    m_frameDown = m_down;
    m_framePressed = m_pressedSince;
    m_frameReleased = m_releasedSince;
    m_frameWheel = m_wheelSince;
    m_pressedSince = 0;
    m_releasedSince = 0;
    m_wheelSince = WKPoint();
    latchDelta();
}

void WKMouseDispatcher::latchDelta() {
    m_frameDelta = m_deltaSince;
    m_deltaSince = WKPoint();
}

void WKMouseDispatcher::dispatchMovedBy(const WKPoint& delta) {
    m_deltaSince = m_deltaSince + delta;
    if (m_dispatchEvents) {
        m_delegates.deliver([delta](WKMouseDelegate* d) { d->mouseMovedBy(delta); },
                            [](WKMouseDelegate*) { return false; });
    }
}

}  // namespace wick
