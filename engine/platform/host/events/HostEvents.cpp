/*
 * Builds event values and replays queued ones to a listener. The factories start from a default
 * HostEvent and fill in what their kind carries; the default type is a quit request, so each one
 * has to set the type. The queue's pump also works out mouse distances, holds the pointer still in
 * relative mode and filters text. Those modes are read when an event is pumped, not when it was
 * pushed.
 */
#include "engine/platform/host/events/HostEvents.h"

namespace wick {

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

HostEvent HostEvent::mouseMoved(float x, float y, float dx, float dy) {
    HostEvent e;
    e.type = kMouseMoved;
    e.x = x;
    e.y = y;
    e.dx = dx;
    e.dy = dy;
    return e;
}

HostEvent HostEvent::mouseButton(bool down, int button, float x, float y) {
    // Borrows the position from mouseMoved with distances of 0, then replaces the type.
    HostEvent e = mouseMoved(x, y);
    e.type = down ? kMouseButtonDown : kMouseButtonUp;
    e.code = button;
    return e;
}

HostEvent HostEvent::mouseWheel(float dx, float dy) {
    // The notches go into x and y, not dx and dy, which stay 0.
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

static bool isTextEvent(const HostEvent& e) {
    return e.type == HostEvent::kInsertText || e.type == HostEvent::kMarkedText ||
           e.type == HostEvent::kDeleteBackward;
}

void HostEventQueue::pumpEvents(HostEventListener* listener) {
    // Taken out first: a listener may push further events (they wait for the
    // next pump) or switch text input (it applies to the events after it).
    std::vector<HostEvent> batch;
    batch.swap(m_pending);
    for (HostEvent& e : batch) {
        if (e.type == HostEvent::kMouseMoved || e.type == HostEvent::kMouseButtonDown ||
            e.type == HostEvent::kMouseButtonUp) {
            // A move with both distances 0 counts as one pushed without them. The pushed position
            // starts at 0, 0, so a first move to 30, 20 gets the distance 30, 20.
            if (e.type == HostEvent::kMouseMoved && e.dx == 0.0f && e.dy == 0.0f) {
                e.dx = e.x - m_pushedX;
                e.dy = e.y - m_pushedY;
            }
            // Kept before x and y may be replaced, since the next distance is measured from the
            // raw position. In relative mode, held at 100, 50 and last pushed there, a move to
            // 110, 45 is delivered at 100, 50 with the distance 10, -5, and the next one is
            // measured from 110, 45.
            m_pushedX = e.x;
            m_pushedY = e.y;
            if (m_relativeMouse) {
                e.x = m_mouseX;
                e.y = m_mouseY;
            }
            m_mouseX = e.x;
            m_mouseY = e.y;
        }
        // Tested only after the mouse state is updated, so positions stay right even when a pump
        // has no listener. The text switch is read per event, as the listener may change it during
        // the batch.
        if (!listener || (isTextEvent(e) && !m_textInput)) {
            continue;
        }
        listener->handle(e);
    }
}

bool HostEventQueue::setRelativeMouse(bool relative) {
    m_relativeMouse = relative;
    return true;
}

bool HostEventQueue::setMouseGrabbed(bool grabbed) {
    m_mouseGrabbed = grabbed;
    return true;
}

bool HostEventQueue::setCursorImage(const unsigned char* rgba, int width, int height, int hotX, int hotY) {
    // The hotspot must lie inside the image: for a width of 32, hotX runs from 0 to 31. A refused
    // image leaves the earlier size in place; of an accepted one only the size is kept.
    if (!rgba || width <= 0 || height <= 0 || hotX < 0 || hotY < 0 || hotX >= width || hotY >= height) {
        return false;
    }
    m_cursorImageWidth = width;
    m_cursorImageHeight = height;
    return true;
}

}  // namespace wick
