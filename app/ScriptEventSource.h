#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/platform/host/events/HostEvents.h"

// Where the frame driver takes events from while a script plays: the
// script's host events first, in the order they were pushed, then whatever
// the window's own queue (or the headless queue) holds. Like a host's
// queue, a pump delivers what was pushed before it (a listener's pushes
// wait for the next), and text events only while text input is on.
//
// An event of one finger or none waits in 24 bytes (one with text or more
// fingers whole, apart): a script may have a million taps due in one frame.
// Every event leaves through deliver, the one place the script's input
// meets the engine.
class ScriptEventSource : public wick::HostEventSource {
public:
    void pumpEvents(wick::HostEventListener* listener) override;
    void setTextInputActive(bool active) override;
    bool isTextInputActive() const override;

    void push(const wick::HostEvent& event);
    size_t pendingCount() const { return m_pending.size(); }
    void clear();

    // The window's or the headless queue's events, pumped after the
    // script's (not owned; null for none).
    wick::HostEventSource* window = nullptr;

    // Hands one event to the listener.
    static void deliver(const wick::HostEvent& event, wick::HostEventListener& listener);

private:
    // The fields of a HostEvent of one finger or none: the finger's id, a
    // key, button or axis in code; a resize's sides in code and pad.
    struct Pending {
        uint8_t type;
        uint8_t phase;
        bool repeat;
        // The event is the next of m_whole.
        bool whole;
        int32_t code;
        int32_t pad;
        float x;
        float y;
        float value;
    };

    std::deque<Pending> m_pending;
    // Events with text or more than one finger, in their order.
    std::deque<wick::HostEvent> m_whole;
    bool m_textInput = false;
};
