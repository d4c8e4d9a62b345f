#include "app/ScriptPlayer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <utility>

#include "app/ScriptCommand.h"
#include "engine/input/WKKeyCode.h"
#include "engine/input/WKModifiers.h"

namespace {

// The left and right key of each modifier; "key ctrl+s" presses the left.
const struct {
    int modifier;
    wick::WKKeyCode left;
    wick::WKKeyCode right;
} kModifierKeys[] = {
    {wick::kWKModifierShift, wick::kWKKeyLeftShift, wick::kWKKeyRightShift},
    {wick::kWKModifierControl, wick::kWKKeyLeftControl, wick::kWKKeyRightControl},
    {wick::kWKModifierAlt, wick::kWKKeyLeftAlt, wick::kWKKeyRightAlt},
    {wick::kWKModifierSuper, wick::kWKKeyLeftSuper, wick::kWKKeyRightSuper},
};

}  // namespace

void ScriptPlayer::load(std::vector<ScriptEvent>&& events) {
    m_events = std::move(events);
    m_next = 0;
}

void ScriptPlayer::rewind() {
    m_next = 0;
    m_waitedFor = SIZE_MAX;
    m_coming = 1;
    m_heldInputs.clear();
    m_fingerLifts.clear();
    m_keyLifts.clear();
    for (bool& held : m_held) {
        held = false;
    }
    m_modifierKeys = 0;
    m_mouseFinger = -1;
    m_captureFailed = false;
    m_windowSizeDue = false;
}

long long ScriptPlayer::frameAt(double seconds, double rate) {
    const double frame = std::floor(seconds * rate + 0.5);
    if (!(frame < static_cast<double>(LLONG_MAX))) {
        return LLONG_MAX;
    }
    return frame < 1.0 ? 1 : static_cast<long long>(frame);
}

namespace {

// A line's time and a step's end this close are one.
const double kSameTime = 1e-6;

// Whether the input at t belongs after the step that ends at stepEnd: that
// step ends before t less half a step, as a step of the frame shown at t
// does at 60 frames a second, where an input comes before its frame's step.
bool belongsAfter(double t, double stepEnd, double step) {
    return t - step / 2.0 > stepEnd + kSameTime;
}

}  // namespace

long long ScriptPlayer::captureFrameAt(double seconds, double rate) {
    // The slack keeps a time a frame shows exactly (4.6 s at 30 a second,
    // read as 137.99999) on that frame.
    const double frame = std::ceil(seconds * rate - 1e-6);
    if (!(frame < static_cast<double>(LLONG_MAX))) {
        return LLONG_MAX;
    }
    return frame < 1.0 ? 1 : static_cast<long long>(frame);
}

bool ScriptPlayer::dispatchDue(long long shown, double rate, unsigned int coming, const Steps* steps) {
    m_coming = coming;
    m_rate = rate;
    m_steps = steps ? *steps : Steps{0.0, 0.0};
    // The frame of the earliest input this pass hands to the coming frame.
    long long inputDue = LLONG_MAX;
    while (m_next < m_events.size() && !m_captureFailed) {
        const ScriptEvent& event = m_events[m_next];
        const long long due = event.isCapture() ? captureFrameAt(event.time, rate) : frameAt(event.time, rate);
        // A capture waits for a frame to take the input due before it: after
        // a stall on the real clock both come due at once, and a capture
        // taken now would show the world without the tap the script gave
        // first. On the frames' clock an input handed over now is due after
        // any capture due now, so nothing waits there.
        if (event.isCapture() ? due > shown || inputDue <= due : due > shown + 1) {
            askWindowSize();
            return true;
        }
        // A screenshot of a frame the window did not read waits for the
        // next frame, which is read; once only, so a window that cannot
        // read its frames fails the capture rather than hold the script.
        if (event.kind == ScriptEvent::kScreenshot && m_waitedFor != m_next && !m_stage->shownFrameKept()) {
            m_waitedFor = m_next;
            askWindowSize();
            return true;
        }
        ++m_next;
        if (!event.isCapture()) {
            inputDue = std::min(inputDue, due);
        }
        // Once one input is held, every later one is, so the order stays
        // the script's.
        if (!event.isCapture() && steps && due == shown + 1 &&
            (!m_heldInputs.empty() || belongsAfter(event.time, steps->firstEnd, steps->step))) {
            m_heldInputs.push_back(event);
            continue;
        }
        m_playing = event.time;
        ScriptCommand::of(event.kind).play(event, *this);
    }
    askWindowSize();
    return !m_heldInputs.empty();
}

ScriptPlayer::CapturesDue ScriptPlayer::capturesDue(long long shown, double rate) const {
    CapturesDue due{false, false};
    if (m_captureFailed) {
        return due;
    }
    // As dispatchDue takes them: the captures next in the script, due by
    // the frame; an input before a capture makes it wait for a frame.
    for (size_t i = m_next; i < m_events.size(); ++i) {
        const ScriptEvent& event = m_events[i];
        if (!event.isCapture() || captureFrameAt(event.time, rate) > shown) {
            return due;
        }
        due.screenshot = due.screenshot || event.kind == ScriptEvent::kScreenshot;
    }
    due.last = settled();
    return due;
}

bool ScriptPlayer::betweenSteps(unsigned int ran, bool last) {
    const double nextEnd = m_steps.firstEnd + static_cast<double>(ran) * m_steps.step;
    bool played = false;
    while (!m_heldInputs.empty() && (last || !belongsAfter(m_heldInputs.front().time, nextEnd, m_steps.step))) {
        const ScriptEvent event = m_heldInputs.front();
        m_heldInputs.pop_front();
        m_playing = event.time;
        ScriptCommand::of(event.kind).play(event, *this);
        played = true;
    }
    return played;
}

void ScriptPlayer::beforeFrame(unsigned int coming, long long shown) {
    pushDue(&m_fingerLifts, coming, shown);
    pushDue(&m_keyLifts, coming, shown);
}

void ScriptPlayer::pushDue(std::deque<Lift>* lifts, unsigned int coming, long long shown) {
    // Lifts queue in the order of both their frames: the lines are played
    // in the order of time, and the frames drawn only grow.
    while (!lifts->empty() && lifts->front().frame <= coming && lifts->front().clockFrame <= shown) {
        const Lift lift = lifts->front();
        lifts->pop_front();
        push(lift);
    }
}

void ScriptPlayer::push(const Lift& lift) {
    if (lift.key) {
        pressKey(lift.code, false);
        pressModifiers(lift.modifiers, false);
    } else {
        now(wick::HostEvent::touch(wick::kHostTouchEnded, lift.code, lift.x, lift.y));
    }
}

ScriptPlayer::Pixels ScriptPlayer::pixels(const ScriptEvent& at) const {
    int width = 0;
    int height = 0;
    m_stage->surfaceSize(&width, &height);
    return Pixels{at.fx * static_cast<float>(width), at.fy * static_cast<float>(height)};
}

wick::HostEvent ScriptPlayer::touch(wick::HostTouchPhase phase, int id, const ScriptEvent& at) const {
    const Pixels where = pixels(at);
    return wick::HostEvent::touch(phase, id, where.x, where.y);
}

ScriptPlayer::Lift ScriptPlayer::liftAt(bool key, int code, int modifiers, float x, float y) const {
    // The next frame drawn, and a step of the world after the press as
    // well, so that the world sees the key or finger held for one step at
    // any rate: at 144 frames a second the next frame may come before the
    // world's next step. The step is the clock's, the next frame a count
    // of frames drawn: after a stall in a window the clock is far ahead of
    // that count, and the lift comes with the next frame, not as many
    // frames later as the stall was long.
    const long long stepLater = m_steps.step > 0.0 ? frameAt(m_playing + m_steps.step, m_rate) : 0;
    const unsigned int next = m_coming < UINT_MAX ? m_coming + 1 : UINT_MAX;
    return Lift{next, stepLater, key, code, modifiers, x, y};
}

void ScriptPlayer::liftNextFrame(int id, const ScriptEvent& at) {
    const Pixels where = pixels(at);
    m_fingerLifts.push_back(liftAt(false, id, 0, where.x, where.y));
}

int ScriptPlayer::freeFinger() const {
    for (int id = 0; id < kFingers; ++id) {
        if (!m_held[id]) {
            return id;
        }
    }
    return kFingers - 1;
}

void ScriptPlayer::pressKey(int code, bool down) {
    for (const auto& modifier : kModifierKeys) {
        if (code == modifier.left || code == modifier.right) {
            const int bit = code == modifier.left ? modifier.modifier : modifier.modifier << 8;
            m_modifierKeys = down ? (m_modifierKeys | bit) : (m_modifierKeys & ~bit);
            now(wick::HostEvent::modifiers((m_modifierKeys | (m_modifierKeys >> 8)) & wick::kWKModifierAll));
        }
    }
    now(down ? wick::HostEvent::keyDown(code) : wick::HostEvent::keyUp(code));
}

void ScriptPlayer::pressModifiers(int modifiers, bool down) {
    for (const auto& modifier : kModifierKeys) {
        if (modifiers & modifier.modifier) {
            pressKey(modifier.left, down);
        }
    }
}

void ScriptPlayer::releaseKeyNextFrame(int code, int modifiers) {
    m_keyLifts.push_back(liftAt(true, code, modifiers, 0.0f, 0.0f));
}

void ScriptPlayer::releasePendingKey(int code) {
    for (auto it = m_keyLifts.begin(); it != m_keyLifts.end(); ++it) {
        if (it->code == code) {
            const Lift lift = *it;
            m_keyLifts.erase(it);
            push(lift);
            return;
        }
    }
}

void ScriptPlayer::resize(int width, int height) {
    if (m_stage->isHeadless()) {
        now(wick::HostEvent::resized(width, height));
    } else {
        m_windowSizeDue = true;
        m_windowWidth = width;
        m_windowHeight = height;
    }
}

void ScriptPlayer::askWindowSize() {
    if (m_windowSizeDue) {
        m_windowSizeDue = false;
        m_stage->resizeWindow(m_windowWidth, m_windowHeight);
    }
}

void ScriptPlayer::capture(const ScriptEvent& event) {
    // A capture comes after the resizes before it, as the script says.
    askWindowSize();
    if (!m_stage->capture(event)) {
        m_captureFailed = true;
    }
}
