/*
 * Turns host events into values and back into handler calls. The HostEvent factories fill in the
 * fields a kind uses, and wkDeliverHostEvent reads those same fields to call the matching handler,
 * so the two must agree on where each value is kept. HostEventRecorder goes the other way,
 * building a value from each call through the same factories. HostEventQueue holds pushed values
 * until pumpEvents, which completes mouse events, drops text while text input is off, and delivers
 * the rest in the order pushed.
 */
#include "engine/platform/host/HostEvents.h"

namespace wick {

// A single touch is a set of one, so both forms take the same path through delivery.
HostEvent HostEvent::touch(HostTouchPhase phase, int id, float x, float y) {
    return touchSet(phase, {HostTouchPoint{id, x, y}});
}

HostEvent HostEvent::touchSet(HostTouchPhase phase, const std::vector<HostTouchPoint>& points) {
    HostEvent e;
    e.type = kTouches;
    e.phase = phase;
    e.touches = points;
    return e;
}

HostEvent HostEvent::insertText(const std::string& text) {
    HostEvent e;
    e.type = kInsertText;
    e.text = text;
    return e;
}

HostEvent HostEvent::markedText(const std::string& text) {
    HostEvent e;
    e.type = kMarkedText;
    e.text = text;
    return e;
}

// Sets nothing but the type, so it suits kinds that carry no data; with another kind the remaining
// fields keep their defaults.
HostEvent HostEvent::simple(Type type) {
    HostEvent e;
    e.type = type;
    return e;
}

HostEvent HostEvent::resized(int width, int height) {
    HostEvent e;
    e.type = kSurfaceResized;
    e.width = width;
    e.height = height;
    return e;
}

HostEvent HostEvent::keyDown(int keyCode, bool repeat) {
    HostEvent e;
    e.type = kKeyDown;
    e.code = keyCode;
    e.repeat = repeat;
    return e;
}

HostEvent HostEvent::keyUp(int keyCode) {
    HostEvent e;
    e.type = kKeyUp;
    e.code = keyCode;
    return e;
}

// Also the base for the button and axis factories, which pass their own type and then add the
// code.
HostEvent HostEvent::gamepad(Type type, int pad) {
    HostEvent e;
    e.type = type;
    e.pad = pad;
    return e;
}

HostEvent HostEvent::gamepadButton(bool down, int pad, int button) {
    HostEvent e = gamepad(down ? kGamepadButtonDown : kGamepadButtonUp, pad);
    e.code = button;
    return e;
}

HostEvent HostEvent::gamepadAxis(int pad, int axis, float value) {
    HostEvent e = gamepad(kGamepadAxis, pad);
    e.code = axis;
    e.value = value;
    return e;
}

// A distance left at 0, 0 is what pumpEvents takes to mean that none was given.
HostEvent HostEvent::mouseMoved(float x, float y, float dx, float dy) {
    HostEvent e;
    e.type = kMouseMoved;
    e.x = x;
    e.y = y;
    e.dx = dx;
    e.dy = dy;
    return e;
}

// Borrows mouseMoved to store the position, so the type has to be overwritten afterwards.
HostEvent HostEvent::mouseButton(bool down, int button, float x, float y) {
    HostEvent e = mouseMoved(x, y);
    e.type = down ? kMouseButtonDown : kMouseButtonUp;
    e.code = button;
    return e;
}

// The wheel amounts land in x and y, not in dx and dy, because they are passed as mouseMoved's
// first two arguments. For example, mouseWheel(0, 1) stores y = 1, and delivery hands that y on as
// the handler's dy.
HostEvent HostEvent::mouseWheel(float dx, float dy) {
    HostEvent e = mouseMoved(dx, dy);
    e.type = kMouseWheel;
    return e;
}

HostEvent HostEvent::modifiers(int flags) {
    HostEvent e;
    e.type = kModifiers;
    e.code = flags;
    return e;
}

// The switch has no default, so a new kind without a case here would be silently ignored, though
// compilers that check enum switches can warn of it.
void wkDeliverHostEvent(const HostEvent& event, HostEventListener& listener) {
    switch (event.type) {
        case HostEvent::kTouches: {
            // The points are split into the parallel arrays the handler expects. They live only
            // until this case ends, so a listener that needs them later must copy them.
            std::vector<int> ids;
            std::vector<float> xs, ys;
            for (const HostTouchPoint& p : event.touches) {
                ids.push_back(p.id);
                xs.push_back(p.x);
                ys.push_back(p.y);
            }
            listener.hostTouches(event.phase, static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
            break;
        }
        case HostEvent::kInsertText:
            // The size is passed along with the pointer, so text containing a zero byte still
            // arrives whole.
            listener.hostInsertText(event.text.c_str(), static_cast<int>(event.text.size()));
            break;
        case HostEvent::kMarkedText:
            listener.hostMarkedText(event.text.c_str(), static_cast<int>(event.text.size()));
            break;
        case HostEvent::kDeleteBackward:
            listener.hostDeleteBackward();
            break;
        case HostEvent::kWillResignActive:
            listener.hostWillResignActive();
            break;
        case HostEvent::kDidBecomeActive:
            listener.hostDidBecomeActive();
            break;
        case HostEvent::kDidEnterBackground:
            listener.hostDidEnterBackground();
            break;
        case HostEvent::kWillEnterForeground:
            listener.hostWillEnterForeground();
            break;
        case HostEvent::kSurfaceResized:
            listener.hostSurfaceResized(event.width, event.height);
            break;
        case HostEvent::kQuitRequested:
            listener.hostQuitRequested();
            break;
        case HostEvent::kKeyDown:
            listener.hostKeyDown(event.code, event.repeat);
            break;
        case HostEvent::kKeyUp:
            listener.hostKeyUp(event.code);
            break;
        case HostEvent::kGamepadConnected:
            listener.hostGamepadConnected(event.pad);
            break;
        case HostEvent::kGamepadDisconnected:
            listener.hostGamepadDisconnected(event.pad);
            break;
        case HostEvent::kGamepadButtonDown:
            listener.hostGamepadButtonDown(event.pad, event.code);
            break;
        case HostEvent::kGamepadButtonUp:
            listener.hostGamepadButtonUp(event.pad, event.code);
            break;
        case HostEvent::kGamepadAxis:
            listener.hostGamepadAxis(event.pad, event.code, event.value);
            break;
        case HostEvent::kMouseMoved:
            listener.hostMouseMoved(event.x, event.y, event.dx, event.dy);
            break;
        case HostEvent::kMouseButtonDown:
            listener.hostMouseButtonDown(event.code, event.x, event.y);
            break;
        case HostEvent::kMouseButtonUp:
            listener.hostMouseButtonUp(event.code, event.x, event.y);
            break;
        case HostEvent::kMouseWheel:
            listener.hostMouseWheel(event.x, event.y);
            break;
        case HostEvent::kModifiers:
            listener.hostModifiers(event.code);
            break;
        case HostEvent::kTypeCount:
            break;
    }
}

// Joins the parallel arrays back into points. The copies let the recorded event outlive the
// caller's arrays; a count of 0 records a touch event with no points.
void HostEventRecorder::hostTouches(HostTouchPhase phase, int count, const int* ids, const float* xs,
                                    const float* ys) {
    std::vector<HostTouchPoint> points;
    for (int i = 0; i < count; ++i) {
        points.push_back(HostTouchPoint{ids[i], xs[i], ys[i]});
    }
    events.push_back(HostEvent::touchSet(phase, points));
}

void HostEventRecorder::hostInsertText(const char* text, int length) {
    // Built from exactly length bytes, so the text needs no terminator. The length must not be
    // negative, as the cast would make it a huge size.
    events.push_back(HostEvent::insertText(std::string(text, static_cast<size_t>(length))));
}

void HostEventRecorder::hostMarkedText(const char* text, int length) {
    events.push_back(HostEvent::markedText(std::string(text, static_cast<size_t>(length))));
}

void HostEventRecorder::hostDeleteBackward() { events.push_back(HostEvent::simple(HostEvent::kDeleteBackward)); }
void HostEventRecorder::hostWillResignActive() { events.push_back(HostEvent::simple(HostEvent::kWillResignActive)); }
void HostEventRecorder::hostDidBecomeActive() { events.push_back(HostEvent::simple(HostEvent::kDidBecomeActive)); }
void HostEventRecorder::hostDidEnterBackground() {
    events.push_back(HostEvent::simple(HostEvent::kDidEnterBackground));
}
void HostEventRecorder::hostWillEnterForeground() {
    events.push_back(HostEvent::simple(HostEvent::kWillEnterForeground));
}
void HostEventRecorder::hostSurfaceResized(int width, int height) {
    events.push_back(HostEvent::resized(width, height));
}
void HostEventRecorder::hostQuitRequested() { events.push_back(HostEvent::simple(HostEvent::kQuitRequested)); }
void HostEventRecorder::hostKeyDown(int keyCode, bool repeat) { events.push_back(HostEvent::keyDown(keyCode, repeat)); }
void HostEventRecorder::hostKeyUp(int keyCode) { events.push_back(HostEvent::keyUp(keyCode)); }
void HostEventRecorder::hostGamepadConnected(int pad) {
    events.push_back(HostEvent::gamepad(HostEvent::kGamepadConnected, pad));
}
void HostEventRecorder::hostGamepadDisconnected(int pad) {
    events.push_back(HostEvent::gamepad(HostEvent::kGamepadDisconnected, pad));
}
void HostEventRecorder::hostGamepadButtonDown(int pad, int button) {
    events.push_back(HostEvent::gamepadButton(true, pad, button));
}
void HostEventRecorder::hostGamepadButtonUp(int pad, int button) {
    events.push_back(HostEvent::gamepadButton(false, pad, button));
}
void HostEventRecorder::hostGamepadAxis(int pad, int axis, float value) {
    events.push_back(HostEvent::gamepadAxis(pad, axis, value));
}

void HostEventRecorder::hostMouseMoved(float x, float y, float dx, float dy) {
    events.push_back(HostEvent::mouseMoved(x, y, dx, dy));
}
void HostEventRecorder::hostMouseButtonDown(int button, float x, float y) {
    events.push_back(HostEvent::mouseButton(true, button, x, y));
}
void HostEventRecorder::hostMouseButtonUp(int button, float x, float y) {
    events.push_back(HostEvent::mouseButton(false, button, x, y));
}
void HostEventRecorder::hostMouseWheel(float dx, float dy) { events.push_back(HostEvent::mouseWheel(dx, dy)); }
void HostEventRecorder::hostModifiers(int flags) { events.push_back(HostEvent::modifiers(flags)); }

// The kinds that text input switches on and off. Key events are not among them, so they are
// delivered either way.
static bool isTextEvent(const HostEvent& e) {
    return e.type == HostEvent::kInsertText || e.type == HostEvent::kMarkedText ||
           e.type == HostEvent::kDeleteBackward;
}

// Mouse events are completed before delivery. For example, in relative mode with the pointer held
// at 10, 10 and the last pushed position also 10, 10, a move pushed to 14, 9 without a distance is
// delivered at 10, 10 with the distance 4, -1.
void HostEventQueue::pumpEvents(HostEventListener* listener) {
    // Taken out first: a listener may push further events (they wait for the
    // next pump) or switch text input (it applies to the events after it).
    std::vector<HostEvent> batch;
    batch.swap(m_pending);
    for (HostEvent& e : batch) {
        // The wheel is left out because its x and y are notches; counted here, they would be taken
        // for a pointer position.
        if (e.type == HostEvent::kMouseMoved || e.type == HostEvent::kMouseButtonDown ||
            e.type == HostEvent::kMouseButtonUp) {
            // A distance pushed with the move is kept as it is, even when it disagrees with the
            // positions.
            if (e.type == HostEvent::kMouseMoved && e.dx == 0.0f && e.dy == 0.0f) {
                e.dx = e.x - m_pushedX;
                e.dy = e.y - m_pushedY;
            }
            // Must follow the distance calculation, which needs the previous position, and precede
            // the relative branch, which overwrites e.x and e.y. Otherwise the next distance would
            // be measured from the held position.
            m_pushedX = e.x;
            m_pushedY = e.y;
            if (m_relativeMouse) {
                e.x = m_mouseX;
                e.y = m_mouseY;
            }
            // In relative mode this writes back the held position unchanged; otherwise the pointer
            // moves to the event's position.
            m_mouseX = e.x;
            m_mouseY = e.y;
        }
        // Tested after the mouse positions are updated, so they stay current even when there is no
        // listener and the events are dropped.
        if (!listener || (isTextEvent(e) && !m_textInput)) {
            continue;
        }
        wkDeliverHostEvent(e, *listener);
    }
}

// The mode is read at the pump, not at the push, so it also applies to events already waiting.
bool HostEventQueue::setRelativeMouse(bool relative) {
    m_relativeMouse = relative;
    return true;
}

// Only recorded: pumpEvents does not consult it, so pushed positions are not confined.
bool HostEventQueue::setMouseGrabbed(bool grabbed) {
    m_mouseGrabbed = grabbed;
    return true;
}

// The hotspot must lie on a pixel of the image: for a width of 16, hotX may be 0 to 15. A refused
// image leaves the size of the previous one in place.
bool HostEventQueue::setCursorImage(const unsigned char* rgba, int width, int height, int hotX, int hotY) {
    if (!rgba || width <= 0 || height <= 0 || hotX < 0 || hotY < 0 || hotX >= width || hotY >= height) {
        return false;
    }
    // Only the size is kept. The pixels are neither read nor stored, so the caller may free them
    // after the call.
    m_cursorImageWidth = width;
    m_cursorImageHeight = height;
    return true;
}

}  // namespace wick
