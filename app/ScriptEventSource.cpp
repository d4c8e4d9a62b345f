/*
 * Queues a script's host events between pumps and hands them to a listener ahead of the window's
 * own. push packs an event into the small Pending form, or stores it in m_whole and leaves a
 * marker entry in m_pending; pumpEvents walks the entries in order and takes the next whole event
 * at each marker. The two deques pair up by position alone, so they have to be filled, swapped and
 * cleared together.
 */
#include "app/ScriptEventSource.h"

#include <utility>

namespace {

bool isText(wick::HostEvent::Type type) {
    return type == wick::HostEvent::kInsertText || type == wick::HostEvent::kMarkedText ||
           type == wick::HostEvent::kDeleteBackward;
}

}  // namespace

void ScriptEventSource::deliver(const wick::HostEvent& event, wick::HostEventListener& listener) {
    listener.handle(event);
}

void ScriptEventSource::pumpEvents(wick::HostEventListener* listener) {
    // Taken out first: a listener may push further events (they wait for
    // the next pump) or switch text input (it applies to the events after
    // it).
    std::deque<Pending> batch;
    batch.swap(m_pending);
    std::deque<wick::HostEvent> whole;
    whole.swap(m_whole);
    // With a null listener the loop still runs, so the queued events are used up and lost rather
    // than kept for a later pump.
    for (const Pending& pending : batch) {
        wick::HostEvent event;
        if (pending.whole) {
            event = std::move(whole.front());
            whole.pop_front();
        } else {
            event.type = static_cast<wick::HostEvent::Type>(pending.type);
            event.phase = static_cast<wick::HostTouchPhase>(pending.phase);
            event.repeat = pending.repeat;
            event.code = pending.code;
            event.pad = pending.pad;
            event.x = pending.x;
            event.y = pending.y;
            event.value = pending.value;
            if (event.type == wick::HostEvent::kTouches) {
                event.touches.push_back(wick::HostTouchPoint{pending.code, pending.x, pending.y});
            } else if (event.type == wick::HostEvent::kSurfaceResized) {
                // A resize to 800 by 600 waits as code 800 and pad 600; the event keeps those two
                // numbers in code and pad as well.
                event.width = pending.code;
                event.height = pending.pad;
            }
        }
        // The view switches the window's text input (or the headless
        // queue's), which the script's text follows.
        if (listener && (!isText(event.type) || isTextInputActive())) {
            deliver(event, *listener);
        }
    }
    if (window) {
        window->pumpEvents(listener);
    }
}

void ScriptEventSource::setTextInputActive(bool active) {
    m_textInput = active;
    if (window) {
        window->setTextInputActive(active);
    }
}

bool ScriptEventSource::isTextInputActive() const {
    // m_textInput answers only while there is no window.
    return window ? window->isTextInputActive() : m_textInput;
}

void ScriptEventSource::push(const wick::HostEvent& event) {
    Pending pending{static_cast<uint8_t>(event.type), static_cast<uint8_t>(event.phase), event.repeat, false,
                    event.code, event.pad, event.x, event.y, event.value};
    if (event.type == wick::HostEvent::kTouches && event.touches.size() == 1) {
        pending.code = event.touches[0].id;
        pending.x = event.touches[0].x;
        pending.y = event.touches[0].y;
    } else if (event.type == wick::HostEvent::kSurfaceResized) {
        pending.code = event.width;
        pending.pad = event.height;
    } else if (event.type == wick::HostEvent::kTouches || !event.text.empty()) {
        // Touches without a finger come here too, since unpacking would give them one.
        pending.whole = true;
        m_whole.push_back(event);
    }
    m_pending.push_back(pending);
}

void ScriptEventSource::clear() {
    m_pending.clear();
    m_whole.clear();
}
