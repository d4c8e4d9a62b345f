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

// One event as a value: a host makes one per event of the system (a script
// or a test pushes them the same way), and every relay, recorder and view
// takes it through HostEventListener::handle. A new kind of input is a new
// Type, the host's translation to it and the view's case for it.
//
// What each kind carries:
//   kTouches              phase, touches (ids 0 to 9, the same from a touch's
//                         begin to its end; surface pixels, y down)
//   kInsertText           text: committed UTF-8; only while text input is on
//   kMarkedText           text an input method is still composing
//   kDeleteBackward       nothing (Backspace while text input is on)
//   kKeyDown, kKeyUp      code: a WKKeyCode value, mapped by the host from the
//                         key's position; repeat: the keyboard's auto-repeat
//                         (down only). Sent whether text input is on or not.
//   kGamepadConnected,
//   kGamepadDisconnected  pad, numbered from 0 (reused after a pad is pulled
//                         out; releasing what it held is the engine's work)
//   kGamepadButtonDown,
//   kGamepadButtonUp      pad; code: a WKGamepadButton value
//   kGamepadAxis          pad; code: a WKGamepadAxis value; value raw in
//                         -1..1 (triggers 0..1)
//   kMouseMoved           x, y in surface pixels, y down, inside the picture
//                         or not; dx, dy: the move in pixels since the last
//                         one (0 where the host cannot tell)
//   kMouseButtonDown,
//   kMouseButtonUp        code: a WKMouseButton value (0 left, 1 middle,
//                         2 right, 3 and 4 the side buttons); x, y as moved
//   kMouseWheel           x, y: notches, fractions kept, positive y away
//                         from the user, positive x to the right
//   kModifiers            code: the WKModifier bits held (Shift 1, Control
//                         2, Alt 4, Super 8, Caps Lock 16); sent before the
//                         key or mouse event it comes with
//   kWillResignActive, kDidBecomeActive, kDidEnterBackground,
//   kWillEnterForeground, kQuitRequested   nothing
//   kSurfaceResized       width, height: the drawable's new size in pixels
// Codes travel as ints: the host interfaces stand below the engine.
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
    // position in x and y, the wheel in x and y. Modifiers: the flags in
    // code.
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

// What takes host events: the engine side (the GL view), the relays between
// a host and it, and recorders. One function for every kind, so a relay
// passes on kinds it has never heard of.
class HostEventListener {
public:
    virtual ~HostEventListener() {}
    virtual void handle(const HostEvent& event) = 0;
};

// A listener that keeps every event it receives, in order.
class HostEventRecorder : public HostEventListener {
public:
    void handle(const HostEvent& event) override { events.push_back(event); }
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
    // pushed before.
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
