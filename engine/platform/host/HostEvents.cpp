#include "engine/platform/host/HostEvents.h"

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

void wkDeliverHostEvent(const HostEvent& event, HostEventListener& listener) {
    switch (event.type) {
        case HostEvent::kTouches: {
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
    }
}

void HostEventRecorder::hostTouches(HostTouchPhase phase, int count, const int* ids, const float* xs,
                                    const float* ys) {
    std::vector<HostTouchPoint> points;
    for (int i = 0; i < count; ++i) {
        points.push_back(HostTouchPoint{ids[i], xs[i], ys[i]});
    }
    events.push_back(HostEvent::touchSet(phase, points));
}

void HostEventRecorder::hostInsertText(const char* text, int length) {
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

static bool isTextEvent(const HostEvent& e) {
    return e.type == HostEvent::kInsertText || e.type == HostEvent::kMarkedText ||
           e.type == HostEvent::kDeleteBackward;
}

void HostEventQueue::pumpEvents(HostEventListener* listener) {
    // Taken out first: a listener may push further events (they wait for the
    // next pump) or switch text input (it applies to the events after it).
    std::vector<HostEvent> batch;
    batch.swap(m_pending);
    for (const HostEvent& e : batch) {
        if (!listener || (isTextEvent(e) && !m_textInput)) {
            continue;
        }
        wkDeliverHostEvent(e, *listener);
    }
}

}  // namespace wick
