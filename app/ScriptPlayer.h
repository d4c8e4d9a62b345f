#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "app/ScriptEvent.h"
#include "app/ScriptEventSource.h"
#include "engine/platform/host/events/HostEvents.h"

// Plays a parsed script: each event, at its time, becomes the host events
// its command's row makes (ScriptCommand), pushed to the event source the
// frame driver pumps, as a player's input would be.
//
// Times are seconds of the clock the game runs on, never frames: the
// caller says which frame the clock shows and how many frames a second
// the driver draws, so one script plays the same at any frame rate and on
// the real clock of a window. An input at time t reaches the frame that
// shows time t (frame round(t x rate), the first being 1); a capture at
// time t is taken once the first frame that shows t or later is drawn, so
// the world it shows has run every step due by t at any rate. Only "one
// frame later" (the lift of a tap or a key) counts frames: the next frame
// drawn, or the first a step of the world later when that comes after.
//
// Main thread only.
class ScriptPlayer {
public:
    // Where the script plays: the surface, the captures and a window.
    class Stage {
    public:
        virtual ~Stage() {}
        // The surface's size in pixels.
        virtual void surfaceSize(int* width, int* height) const = 0;
        virtual bool isHeadless() const = 0;
        // Writes the screenshot or dump; false, said on standard error with
        // its line, when it cannot.
        virtual bool capture(const ScriptEvent& event) = 0;
        // Asks the window for a new size; it reports the size itself.
        virtual void resizeWindow(int width, int height) = 0;
        // Whether the frame last drawn can still be read: a window reads
        // back only the frames a capture wants, and on the real clock a
        // capture may come due only after its frame was shown.
        virtual bool shownFrameKept() const { return true; }
    };

    explicit ScriptPlayer(Stage* stage) : m_stage(stage) {}

    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    // The events to play, from the start.
    void load(std::vector<ScriptEvent>&& events);
    // Back to the first event with nothing held: no finger, key, button or
    // lift left from an earlier run (events pushed already stay).
    void rewind();
    ScriptEventSource& source() { return m_source; }

    // The frame that shows the time at the rate (frames a second): frame
    // round(t x rate), at least the first.
    static long long frameAt(double seconds, double rate);
    // The first frame that shows the time or later, at least the first.
    static long long captureFrameAt(double seconds, double rate);
    // When the world's fixed steps of the coming frame end, in the script's
    // seconds: the first at firstEnd, the next a step later each.
    struct Steps {
        double firstEnd;
        double step;
    };
    // Pushes every input due by the frame after shown (the frame the clock
    // shows now) and takes every capture due by shown itself. coming is the
    // count of frames drawn once the next is, for the lifts one frame
    // later. With steps, an input of the coming frame that belongs after
    // one of its steps (a frame longer than a step: below 60 frames a
    // second) is held for betweenSteps, so that the world sees it after
    // the same steps at any rate: an input at t comes after the steps that
    // end before t less half a step. False once nothing is left to play, or
    // a capture failed.
    bool dispatchDue(long long shown, double rate, unsigned int coming, const Steps* steps = nullptr);
    // Plays the held inputs that belong before the frame's next step, after
    // ran steps of it (all of them when last); true when any was played.
    bool betweenSteps(unsigned int ran, bool last);
    bool holdsInput() const { return !m_heldInputs.empty(); }
    // Pushes the lifts due by the frame about to be drawn: coming counts
    // the frames drawn (from 1), shown is the frame of the clock it shows.
    // The two are one on the frames' clock; on the real clock (a window) a
    // late frame leaves the drawn count behind the clock's for good.
    void beforeFrame(unsigned int coming, long long shown);
    // Nothing pushed waits to be pumped, and no lift to be pushed.
    bool settled() const {
        return m_heldInputs.empty() && m_fingerLifts.empty() && m_keyLifts.empty() && m_source.pendingCount() == 0;
    }
    bool captureFailed() const { return m_captureFailed; }
    // What the captures that dispatchDue would take once the clock shows
    // the frame need, asked before that frame is shown: whether one is a
    // screenshot (the frame's pixels must be read before the swap), and
    // whether nothing of the script is left after them (the script ends
    // with the frame).
    struct CapturesDue {
        bool screenshot;
        bool last;
    };
    CapturesDue capturesDue(long long shown, double rate) const;

    // ---- what the commands' rows make -----------------------------------
    // A host event for the coming frame.
    void now(const wick::HostEvent& event) { m_source.push(event); }
    // The event's window fractions in the surface's pixels, y down.
    struct Pixels {
        float x;
        float y;
    };
    Pixels pixels(const ScriptEvent& at) const;
    // A finger at the event's window fractions, in the surface's pixels.
    wick::HostEvent touch(wick::HostTouchPhase phase, int id, const ScriptEvent& at) const;
    // Lifts a tap's finger the frame after the coming one, or the first
    // frame a step of the world after the press if that is later.
    void liftNextFrame(int id, const ScriptEvent& at);
    // A finger no script line holds down.
    int freeFinger() const;
    void hold(int finger, bool held) { m_held[finger] = held; }
    // A key down or up; a modifier key also tells the modifiers held,
    // first.
    void pressKey(int code, bool down);
    // The left keys of the modifiers, down (before the key) or up (after).
    void pressModifiers(int modifiers, bool down);
    // Lets the key, and the modifiers pressed with it, go when a tap's
    // finger would be lifted.
    void releaseKeyNextFrame(int code, int modifiers);
    // The key's pending release, if any, pushed now: a key pressed again
    // the frame after a press is let go before it goes down again.
    void releasePendingKey(int code);
    // The finger the mouse's left button holds down, or -1.
    int mouseFinger() const { return m_mouseFinger; }
    void setMouseFinger(int finger) { m_mouseFinger = finger; }
    // A headless surface takes the size from the event; a window is asked,
    // once for all the resizes played together (the last one's size).
    void resize(int width, int height);
    // Takes the screenshot or dump; a failure stops the script there.
    void capture(const ScriptEvent& event);

private:
    static const int kFingers = 10;

    // A tap's finger or a pressed key, let go in a later frame (pixels, y
    // down): the next frame drawn after the press's (frame, a count of
    // frames drawn) that shows a step of the world after it (clockFrame,
    // a frame of the clock).
    struct Lift {
        unsigned int frame;
        long long clockFrame;
        bool key;
        int code;
        int modifiers;
        float x;
        float y;
    };

    void push(const Lift& lift);
    // When a tap or key played now lets go.
    Lift liftAt(bool key, int code, int modifiers, float x, float y) const;
    // Asks the window for the size of the last resize played, if any.
    void askWindowSize();
    // Pushes the lifts of the queue due by the frame (drawn and shown).
    void pushDue(std::deque<Lift>* lifts, unsigned int coming, long long shown);

    Stage* m_stage;
    std::vector<ScriptEvent> m_events;
    // Inputs of the coming frame held for a step of it, and when its steps
    // end.
    std::deque<ScriptEvent> m_heldInputs;
    Steps m_steps = {0.0, 0.0};
    double m_rate = 60.0;
    // The time of the line being played.
    double m_playing = 0.0;
    size_t m_next = 0;
    // The screenshot that waited a frame for its frame to be read.
    size_t m_waitedFor = SIZE_MAX;
    ScriptEventSource m_source;
    // The frame the coming events of dispatchDue go with.
    unsigned int m_coming = 1;
    // In the order of their frames, since events are played in the order
    // of time; a frame's fingers go up before its keys.
    std::deque<Lift> m_fingerLifts;
    std::deque<Lift> m_keyLifts;
    bool m_held[kFingers] = {};
    // The modifier keys the script holds (WKModifier bits, left and right
    // keys apart: the right ones shifted by 8).
    int m_modifierKeys = 0;
    // The finger the mouse's left button holds, or -1.
    int m_mouseFinger = -1;
    bool m_captureFailed = false;
    // A window size the script asked and the window was not asked yet.
    bool m_windowSizeDue = false;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
};
