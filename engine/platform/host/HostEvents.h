#pragma once

#include <string>
#include <vector>

namespace wick {

// Input and life-cycle events as every host backend delivers them: a window
// pumps the system's queue, the headless host replays what a script or a test
// pushed. All events arrive on the main thread, between frames.

enum HostTouchPhase {
    kHostTouchBegan = 0,
    kHostTouchMoved = 1,
    kHostTouchEnded = 2,
    kHostTouchCancelled = 3,
};

// One touch of an event. The id is small (0 to 9), stays the same from the
// touch's begin to its end, and is reused afterwards; the position is in
// pixels of the GL surface, y growing downwards.
struct HostTouchPoint {
    int id;
    float x;
    float y;
};

// What the engine side (the GL view) implements. Every handler defaults to
// doing nothing so a listener takes only what it needs.
class HostEventListener {
public:
    virtual ~HostEventListener() {}

    // count touches of one event, in parallel arrays.
    virtual void hostTouches(HostTouchPhase /*phase*/, int /*count*/, const int* /*ids*/, const float* /*xs*/,
                             const float* /*ys*/) {}
    // Committed text (UTF-8, length in bytes); only while text input is on.
    virtual void hostInsertText(const char* /*text*/, int /*length*/) {}
    // Text an input method is still composing; committed later by hostInsertText.
    virtual void hostMarkedText(const char* /*text*/, int /*length*/) {}
    virtual void hostDeleteBackward() {}

    // Keys: an engine key code (a WKKeyCode value: the host interfaces stand
    // below the engine, so it travels as an int), mapped by the backend from
    // the key's position. repeat marks the keyboard's auto-repeat of a key
    // held down. Sent whether text input is on or not.
    virtual void hostKeyDown(int /*keyCode*/, bool /*repeat*/) {}
    virtual void hostKeyUp(int /*keyCode*/) {}

    // Pads, numbered from 0 (a number is reused after its pad is pulled out);
    // buttons and axes as WKGamepadButton and WKGamepadAxis values, axis
    // values raw in -1..1 (triggers 0..1). A pad pulled out is reported once;
    // releasing what it held is the engine's work.
    virtual void hostGamepadConnected(int /*pad*/) {}
    virtual void hostGamepadDisconnected(int /*pad*/) {}
    virtual void hostGamepadButtonDown(int /*pad*/, int /*button*/) {}
    virtual void hostGamepadButtonUp(int /*pad*/, int /*button*/) {}
    virtual void hostGamepadAxis(int /*pad*/, int /*axis*/, float /*value*/) {}

    // The mouse, besides the touches its left button makes: positions in
    // surface pixels, y growing downwards, as touches are, inside the
    // picture or not; buttons as WKMouseButton values (0 left, 1 middle,
    // 2 right, 3 and 4 the side buttons). The wheel in notches, fractions
    // kept, in the window's sense: positive y away from the user, positive
    // x to the right. A move also says how far the mouse went since the
    // last (dx, dy, in surface pixels): while the mouse is held in relative
    // mode the position stays where it was and only the distance tells.
    virtual void hostMouseMoved(float /*x*/, float /*y*/, float /*dx*/, float /*dy*/) {}
    virtual void hostMouseButtonDown(int /*button*/, float /*x*/, float /*y*/) {}
    virtual void hostMouseButtonUp(int /*button*/, float /*x*/, float /*y*/) {}
    virtual void hostMouseWheel(float /*dx*/, float /*dy*/) {}
    // The modifier keys held (WKModifier bits: Shift 1, Control 2, Alt 4,
    // Super 8, Caps Lock 16) changed; sent before the key or mouse event
    // they come with, so that event is heard with them.
    virtual void hostModifiers(int /*flags*/) {}

    virtual void hostWillResignActive() {}
    virtual void hostDidBecomeActive() {}
    virtual void hostDidEnterBackground() {}
    virtual void hostWillEnterForeground() {}

    // The drawable changed size (pixels).
    virtual void hostSurfaceResized(int /*width*/, int /*height*/) {}
    // The user asked to close the application.
    virtual void hostQuitRequested() {}
};

// One event as a value: what scripts push and what tests record.
struct HostEvent {
    enum Type {
        kTouches,
        kInsertText,
        kMarkedText,
        kDeleteBackward,
        kWillResignActive,
        kDidBecomeActive,
        kDidEnterBackground,
        kWillEnterForeground,
        kSurfaceResized,
        kQuitRequested,
        kKeyDown,
        kKeyUp,
        kGamepadConnected,
        kGamepadDisconnected,
        kGamepadButtonDown,
        kGamepadButtonUp,
        kGamepadAxis,
        kMouseMoved,
        kMouseButtonDown,
        kMouseButtonUp,
        kMouseWheel,
        kModifiers,
        // Not a kind: how many kinds there are, for tables and tests.
        kTypeCount,
    };

    Type type = kQuitRequested;
    HostTouchPhase phase = kHostTouchBegan;
    std::vector<HostTouchPoint> touches;
    std::string text;
    int width = 0;
    int height = 0;
    // Keys: the key code and the repeat flag. Pads: the pad, the button or
    // axis (in code) and the axis value. Mouse: the button in code, the
    // position in x and y, the wheel in x and y, a move's distance in dx
    // and dy. Modifiers: the flags in code.
    int code = 0;
    bool repeat = false;
    int pad = 0;
    float value = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;

    static HostEvent touch(HostTouchPhase phase, int id, float x, float y);
    static HostEvent touchSet(HostTouchPhase phase, const std::vector<HostTouchPoint>& points);
    static HostEvent insertText(const std::string& text);
    static HostEvent markedText(const std::string& text);
    static HostEvent simple(Type type);
    static HostEvent resized(int width, int height);
    static HostEvent keyDown(int keyCode, bool repeat = false);
    static HostEvent keyUp(int keyCode);
    // kGamepadConnected or kGamepadDisconnected.
    static HostEvent gamepad(Type type, int pad);
    static HostEvent gamepadButton(bool down, int pad, int button);
    static HostEvent gamepadAxis(int pad, int axis, float value);
    static HostEvent mouseMoved(float x, float y, float dx = 0.0f, float dy = 0.0f);
    static HostEvent mouseButton(bool down, int button, float x, float y);
    static HostEvent mouseWheel(float dx, float dy);
    static HostEvent modifiers(int flags);
};

// Hands one event to the listener's matching handler.
void wkDeliverHostEvent(const HostEvent& event, HostEventListener& listener);

// A listener that keeps every event it receives, in order.
class HostEventRecorder : public HostEventListener {
public:
    void hostTouches(HostTouchPhase phase, int count, const int* ids, const float* xs, const float* ys) override;
    void hostInsertText(const char* text, int length) override;
    void hostMarkedText(const char* text, int length) override;
    void hostDeleteBackward() override;
    void hostWillResignActive() override;
    void hostDidBecomeActive() override;
    void hostDidEnterBackground() override;
    void hostWillEnterForeground() override;
    void hostSurfaceResized(int width, int height) override;
    void hostQuitRequested() override;
    void hostKeyDown(int keyCode, bool repeat) override;
    void hostKeyUp(int keyCode) override;
    void hostGamepadConnected(int pad) override;
    void hostGamepadDisconnected(int pad) override;
    void hostGamepadButtonDown(int pad, int button) override;
    void hostGamepadButtonUp(int pad, int button) override;
    void hostGamepadAxis(int pad, int axis, float value) override;
    void hostMouseMoved(float x, float y, float dx, float dy) override;
    void hostMouseButtonDown(int button, float x, float y) override;
    void hostMouseButtonUp(int button, float x, float y) override;
    void hostMouseWheel(float dx, float dy) override;
    void hostModifiers(int flags) override;

    std::vector<HostEvent> events;
};

// Where the frame driver gets events from.
class HostEventSource {
public:
    virtual ~HostEventSource() {}
    // Delivers every pending event to the listener; with no listener the
    // events are dropped.
    virtual void pumpEvents(HostEventListener* listener) = 0;
    // Text input follows the on-screen keyboard: typed text and Backspace
    // reach the listener only while it is on. It starts off.
    virtual void setTextInputActive(bool active) = 0;
    virtual bool isTextInputActive() const = 0;

    // The pointer over the window: shown or hidden, and its shape (a
    // WKSystemCursor value). A source with no pointer ignores both.
    virtual void setCursorVisible(bool /*visible*/) {}
    virtual void setCursorShape(int /*shape*/) {}
    // The mouse held. Relative: the pointer hidden and kept in the window,
    // moves reported by their distance with the position held. Grabbed: the
    // pointer cannot leave the window. A cursor drawn from RGBA pixels
    // (straight alpha, top row first; the hotspot in its pixels from the top
    // left) until a shape is set again. Each false where the source cannot.
    virtual bool setRelativeMouse(bool /*relative*/) { return false; }
    virtual bool setMouseGrabbed(bool /*grabbed*/) { return false; }
    virtual bool setCursorImage(const unsigned char* /*rgba*/, int /*width*/, int /*height*/, int /*hotX*/,
                                int /*hotY*/) {
        return false;
    }
    // What the key (a WKKeyCode value) types in the user's keyboard layout,
    // UTF-8, or the layout's name for a key that types nothing printable;
    // empty when the source cannot tell.
    virtual std::string keyPrintedName(int /*keyCode*/) const { return std::string(); }
};

// The headless source: events pushed by a script or a test are delivered, in
// order, by the next pump. Text events pushed while text input is off are
// dropped at the pump, as a window drops keys typed with no keyboard shown.
class HostEventQueue : public HostEventSource {
public:
    void push(const HostEvent& event) { m_pending.push_back(event); }
    size_t pendingCount() const { return m_pending.size(); }

    void pumpEvents(HostEventListener* listener) override;
    void setTextInputActive(bool active) override { m_textInput = active; }
    bool isTextInputActive() const override { return m_textInput; }

    // The mouse held, as a window would: the state asked is kept, and while
    // relative a pushed move keeps the position where relative mode found
    // it. A move pushed without a distance gets the one from the position
    // before.
    bool setRelativeMouse(bool relative) override;
    bool setMouseGrabbed(bool grabbed) override;
    bool setCursorImage(const unsigned char* rgba, int width, int height, int hotX, int hotY) override;
    void setCursorShape(int /*shape*/) override { m_cursorImageWidth = m_cursorImageHeight = 0; }
    bool relativeMouse() const { return m_relativeMouse; }
    bool mouseGrabbed() const { return m_mouseGrabbed; }
    // The size of the cursor image in use (0 by 0 for a system shape).
    int cursorImageWidth() const { return m_cursorImageWidth; }
    int cursorImageHeight() const { return m_cursorImageHeight; }

private:
    std::vector<HostEvent> m_pending;
    bool m_textInput = false;
    bool m_relativeMouse = false;
    bool m_mouseGrabbed = false;
    int m_cursorImageWidth = 0;
    int m_cursorImageHeight = 0;
    // Where the last mouse event put the pointer (where relative mode holds
    // it), and where the last one pushed said it was.
    float m_mouseX = 0.0f;
    float m_mouseY = 0.0f;
    float m_pushedX = 0.0f;
    float m_pushedY = 0.0f;
};

}  // namespace wick
