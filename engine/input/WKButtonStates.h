#pragma once

#include <bitset>
#include <cstddef>

namespace wick {

// The state of a set of N buttons (keys, mouse buttons, one pad's buttons),
// written as their events arrive, read the same way by every kind of input:
//
// - isDown: now, after the events delivered so far; so a button is down
//   inside its own press's callback and up inside its release's.
// - wasPressed, wasReleased: since the frame before the current one began
//   (beginFrame, which the director runs at the start of each frame). An
//   event between two frames reads true for the whole next frame (in update
//   and between frames), and at once inside its own callback; a press and a
//   release inside one frame read as both.
//
// A press of a button down and a release of a button up are refused (false),
// so a button released on the way out (focus lost) is not released twice
// when the real release comes.
template <std::size_t N>
class WKButtonStates {
public:
    static bool isValid(int button) { return button >= 0 && static_cast<std::size_t>(button) < N; }

    bool press(int button) {
        if (!isValid(button) || m_down.test(static_cast<std::size_t>(button))) {
            return false;
        }
        m_down.set(static_cast<std::size_t>(button));
        m_pressedSince.set(static_cast<std::size_t>(button));
        return true;
    }

    bool release(int button) {
        if (!isValid(button) || !m_down.test(static_cast<std::size_t>(button))) {
            return false;
        }
        m_down.reset(static_cast<std::size_t>(button));
        m_releasedSince.set(static_cast<std::size_t>(button));
        return true;
    }

    bool isDown(int button) const { return isValid(button) && m_down.test(static_cast<std::size_t>(button)); }
    bool wasPressed(int button) const { return isValid(button) && (m_framePressed | m_pressedSince).test(at(button)); }
    bool wasReleased(int button) const {
        return isValid(button) && (m_frameReleased | m_releasedSince).test(at(button));
    }
    bool anyDown() const { return m_down.any(); }

    void beginFrame() {
        m_framePressed = m_pressedSince;
        m_frameReleased = m_releasedSince;
        m_pressedSince.reset();
        m_releasedSince.reset();
    }

    // Forgets everything (a pad plugged in afresh).
    void clear() { *this = WKButtonStates(); }

private:
    static std::size_t at(int button) { return static_cast<std::size_t>(button); }

    std::bitset<N> m_down;
    // Since the last beginFrame, and over the frame before it.
    std::bitset<N> m_pressedSince;
    std::bitset<N> m_releasedSince;
    std::bitset<N> m_framePressed;
    std::bitset<N> m_frameReleased;
};

}  // namespace wick
