/*
 * Mouse events update the stored position, buttons or wheel total first and are then offered to
 * the delegates. A press remembers which registrations it reached, and the matching release uses
 * that list to choose who hears it. Wheel movement gathers between frames and is published by
 * beginFrame, which therefore has to run once per frame for the per-frame answers to hold.
 */
#include "engine/input/WKMouseDispatcher.h"

#include <algorithm>

namespace wick {

void WKMouseDispatcher::addDelegate(WKMouseDelegate* pDelegate, int nPriority, bool bSwallowsMouse) {
    m_delegates.add(pDelegate, nPriority, bSwallowsMouse);
}

void WKMouseDispatcher::removeDelegate(WKMouseDelegate* pDelegate) { m_delegates.remove(pDelegate); }

void WKMouseDispatcher::dispatchMoved(const WKPoint& position) {
    m_position = position;
    if (m_dispatchEvents) {
        // The position is captured by value, so the delegates in this delivery get the same point
        // even if one of them moves the mouse again.
        m_delegates.deliver([position](WKMouseDelegate* d) { d->mouseMoved(position); },
                            [position](WKMouseDelegate* d) { return d->swallowsMouse(position); });
    }
}

bool WKMouseDispatcher::dispatchPressed(WKMouseButton button, const WKPoint& position) {
    // A refused press returns before the position changes and before the button is used as an
    // index below.
    if (!m_buttons.press(button)) {
        return false;
    }
    m_position = position;
    std::vector<Heard>& heard = m_pressHeardBy[button];
    heard.clear();
    if (m_dispatchEvents) {
        m_delegates.deliver(
            [this, button, position, &heard](WKMouseDelegate* d) {
                // Listed before the callback runs, so a release dispatched from inside
                // mousePressed finds this delegate.
                heard.push_back(Heard{d, m_delegates.serialOf(d)});
                d->mousePressed(button, position);
            },
            [position](WKMouseDelegate* d) { return d->swallowsMouse(position); });
    }
    return true;
}

bool WKMouseDispatcher::dispatchReleased(WKMouseButton button, const WKPoint& position) {
    if (!m_buttons.release(button)) {
        return false;
    }
    m_position = position;
    // Taken out first: a delegate may press again from its callback.
    std::vector<Heard> heard;
    heard.swap(m_pressHeardBy[button]);
    // The list offers the release to its delegates and nothing swallows it; the test inside picks
    // those that heard the press. After a press stopped by the first of three delegates, the other
    // two are passed over here.
    m_delegates.deliver(
        [this, button, position, &heard](WKMouseDelegate* d) {
            const unsigned long long serial = m_delegates.serialOf(d);
            const bool heardIt = std::any_of(heard.begin(), heard.end(), [d, serial](const Heard& h) {
                return h.delegate == d && h.serial == serial;
            });
            if (heardIt) {
                d->mouseReleased(button, position);
            }
        },
        [](WKMouseDelegate*) { return false; });
    return true;
}

bool WKMouseDispatcher::dispatchWheel(float dx, float dy) {
    // Only a movement of zero on both axes is dropped; 0 by 0.5 counts.
    if (dx == 0.0f && dy == 0.0f) {
        return false;
    }
    m_wheelSince.x += dx;
    m_wheelSince.y += dy;
    if (m_dispatchEvents) {
        // Copied so that swallowsMouse is asked about one point throughout, even if a callback
        // moves the mouse.
        const WKPoint position = m_position;
        m_delegates.deliver([dx, dy](WKMouseDelegate* d) { d->mouseWheel(dx, dy); },
                            [position](WKMouseDelegate* d) { return d->swallowsMouse(position); });
    }
    return true;
}

void WKMouseDispatcher::releaseAllButtons() {
    // Buttons that are up are refused by dispatchReleased, so calling this with nothing held
    // delivers nothing.
    for (int b = 0; b < kWKMouseButtonCount; ++b) {
        dispatchReleased(static_cast<WKMouseButton>(b), m_position);
    }
}

void WKMouseDispatcher::beginFrame() {
    m_buttons.beginFrame();
    // The gathered total becomes the frame's and gathering restarts at zero: turns of 1 and 2
    // notches between two frames read as 3 until the next beginFrame, then as 0 if the wheel
    // rests.
    m_frameWheel = m_wheelSince;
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
