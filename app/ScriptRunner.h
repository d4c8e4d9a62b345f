#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/host/HostClock.h"
#include "engine/platform/host/HostEvents.h"
#include "game/core/GameAudio.h"

namespace wick {
class WKLauncher;
class WKScene;
}  // namespace wick

class GamePlayScene;

// One timed event of a run script.
struct ScriptEvent {
    enum Kind {
        kTap,
        kDown,
        kMove,
        kUp,
        kScreenshot,
        kDump,
        kResign,
        kActivate,
        kBackground,
        kForeground,
        kQuit,
        kKeyDown,
        kKeyUp,
        // A key down now and up one frame later.
        kKeyTap,
        kPadConnect,
        kPadDisconnect,
        kPadDown,
        kPadUp,
        kPadAxis,
        kMouseMove,
        kMouseDown,
        kMouseUp,
        kWheel,
        kText,
        // The surface asks for a new size.
        kResize,
    };

    Kind kind = kQuit;
    // Seconds from the start.
    double time = 0.0;
    // down, move, up: the finger (0 to 9).
    int touchId = 0;
    // Fractions of the window from its top-left corner.
    float fx = 0.0f;
    float fy = 0.0f;
    // screenshot, dump: the file's name.
    std::string name;
    // key: the key (a WKKeyCode); pad down, up: the button (a
    // WKGamepadButton); pad axis: the axis (a WKGamepadAxis).
    int code = 0;
    // pad: the pad's number.
    int pad = 0;
    // pad axis: the raw value, -1 to 1.
    float value = 0.0f;
    // key: the modifiers pressed with the key (WKModifier bits).
    int modifiers = 0;
    // wheel: notches, y positive away from the user.
    float dx = 0.0f;
    float dy = 0.0f;
    // text: the text typed (UTF-8).
    std::string text;
    // resize: the surface's new size in pixels.
    int width = 0;
    int height = 0;
    int line = 0;
};

// The state of the game at a dump: named values as text, and the sound
// effects played since the previous dump, in order.
struct ScriptDump {
    std::string name;
    unsigned int frame = 0;
    std::map<std::string, std::string> values;
    std::vector<std::string> effects;

    // Writes the dump as a property list: each value under its key as text,
    // the effects as an array under "effects". False when it cannot be
    // written.
    bool writeToFile(const std::string& path) const;
    // The value's text; empty when the dump has no such value.
    std::string text(const std::string& key) const;
    // The value as an integer; 0 when absent.
    long long integer(const std::string& key) const;
    double number(const std::string& key) const;
    // "true" values.
    bool flag(const std::string& key) const;
    // How often the effect was played.
    int plays(const std::string& effect) const;
};

// Plays the game from a script of timed events, so that a run is
// reproducible from a seed and its outcome can be asserted.
//
// It starts the game through the engine's launcher (the GL host, the GL view
// over it, the frame driver), then the director with a design size equal to
// the frame and the first scene, unless the caller brings a start-up of its
// own; then it plays the script frame by frame. Headless, frames run on the
// launcher's virtual clock, exactly 1/60 s each, from a fixed origin, so the
// same seed and script give the same frames; in a window, on the real clock.
//
// Script: one event per line, "TIME COMMAND ARGUMENTS", "#" starts a
// comment; times in seconds from the start, never decreasing; positions
// are fractions of the window from its top-left corner, so one script
// serves every frame size:
//   tap FX FY          a finger down now and up one frame later
//   down ID FX FY      finger ID (0 to 9) down
//   move ID FX FY      finger ID moves
//   up ID FX FY        finger ID lifted
//   screenshot NAME    the frame as NAME.png in the output folder
//   dump NAME          the state as a property list NAME.plist
//   resign, activate, background, foreground, quit
//   key NAME           a key down now and up one frame later
//   key down NAME      a key held down
//   key up NAME        a held key let go
//   key MODS+NAME      modifiers (shift, ctrl, alt, super, joined by "+")
//                      and the key down now, all up one frame later, as
//                      "key ctrl+s" or "key ctrl+shift+z"
//   mouse move FX FY   the mouse moves, no button needed
//   mouse down BUTTON FX FY   a mouse button (left, middle, right, x1, x2)
//   mouse up BUTTON FX FY     held down, or let go; the left button also
//                      makes a touch, as a window's does
//   wheel DX DY        the wheel turns, in notches (DY positive away from
//                      the user, DX to the right), decimal numbers
//   text "TEXT"        text typed, UTF-8, with \" and \\ for a quote and
//                      a backslash; reaches the game only while it takes
//                      typed text, as a window's
//   pad connect N      pad N (0 to 7) plugged in
//   pad disconnect N   pad N pulled out
//   pad down N BUTTON  a button of pad N held down
//   pad up N BUTTON    a held button let go
//   pad axis N AXIS V  an axis of pad N at V (-1 to 1)
//   resize W H         the surface becomes W x H pixels (each 1 to 8192):
//                      headless at once, through the queue as a window's
//                      resize is heard; in a window the window is asked
// Key names are the engine's (wkKeyCodeName: "space", "return", "up",
// "a", "0", "f1", "lshift", ...), buttons and axes SDL's game-controller
// names ("a", "start", "dpup"; "leftx", "lefttrigger"). A key or button is
// down once until let go, and a pad takes buttons and axes only while
// connected: anything else is a parse error, as an unknown name is.
// Times, fingers and fractions are decimal numbers and nothing else; a
// time is at most kLatestTime. A capture's name is one file name of the
// output folder (no "/", not hidden, no control bytes), and short enough
// that the temporary name the writers make of it ("NAME.png.tmp-XXXXXX",
// "NAME.plist.tmp-XXXXXX") is at most NAME_MAX bytes.
// An input event at time t reaches the game in the frame that shows time t
// (frame round(t * 60), the first frame being 1); a screenshot or dump at
// time t is taken after that frame is drawn. Touches, keys and pads go
// through the host's event queue, as a player's would, and so reach the
// same dispatchers as a window's.
//
// A dump holds "scene" (the class of the running screen) and, during a
// run, "distance", "shellsCollected", "bulletCount", "kills",
// "jewelsCollected", "runSpeed", "isGameRunning", "isPaused", "deathCause",
// "heroState", "heroPowerUp", "heroX", "heroY", "gameOver" (the game-over
// screen is shown), the node counts "gameplayLayerNodes", "hudLayerNodes",
// "decorationBatchNodes", "groundBatchNodes", "airBatchNodes",
// "backgroundBatchNodes"; in the store "storePage" (0 or 1); always
// "menuHovered" (a menu shows an item under the mouse), the saved
// "CollectedShells",
// "RecordDistance" and "gamesPlayed"; and "effects", the sound effects
// played since the previous dump.
//
// Main thread only; one runner at a time.
class ScriptRunner {
public:
    struct Options {
        bool headless = true;
        // The frame in pixels.
        int width = 1136;
        int height = 640;
        // The launcher to open the game with (not owned); without one the
        // runner makes its own from headless, width and height. Either way
        // the runner closes it when the game ends.
        wick::WKLauncher* launcher = nullptr;
        // The random source's seed; without one the first draw seeds it from
        // the system and logs the seed.
        bool seeded = false;
        uint32_t seed = 0;
        // Where screenshots and dumps are written; empty: the current folder.
        std::string outputDir;
        // The window covers the desktop; the user may resize it (the
        // launcher's options of those names). For a runner's own launcher.
        bool fullscreen = false;
        bool resizable = false;
        // The first scene, run once the director has its view.
        std::function<wick::WKScene*()> firstScene;
        // Replaces the default start-up (director, view, design size equal
        // to the frame, first scene): the application's own. False stops.
        std::function<bool()> startUp;
    };

    // The latest time a script may name, in seconds: the last frame of the
    // longest run (--frames 2147483647) shows 35,791,394.1 s. A later time
    // is a parse error, so every event's frame fits the frame counter.
    static constexpr double kLatestTime = 35791394.0;
    // The largest script read, in bytes (16 MiB): the demo is under 2 KiB.
    static constexpr size_t kLargestScript = 16u * 1024u * 1024u;

    explicit ScriptRunner(const Options& options);
    // Ends the game if it still runs.
    ~ScriptRunner();

    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Parses a script; false with "line N: reason" in the error.
    static bool parse(const std::string& text, std::vector<ScriptEvent>* events, std::string* error);
    bool loadScript(const std::string& text, std::string* error);
    // Events parse gave, played from the start.
    void loadEvents(std::vector<ScriptEvent>&& events);
    bool loadScriptFile(const std::string& path, std::string* error);
    // Reads a script file whole: false, with a reason naming the file, for
    // anything but a readable regular file of at most kLargestScript bytes
    // (the size is looked at before reading, and the read stops there).
    static bool readScriptFile(const std::string& path, std::string* text, std::string* error);

    // Starts the game and plays the script to its end (or a quit, or a
    // capture that cannot be written, which is reported on standard error
    // with its line and the file system's reason), then ends the game. 0 on
    // success, 1 when the game cannot start or a capture cannot be written.
    int run();

    // The steps of run, for tests that look into the game between frames.
    bool start();
    // Plays the loaded script from where it stands to its end; the frames
    // run.
    unsigned int play();
    // Plays the script until the frame that shows the time (seconds from
    // the start), the captures due by then included.
    unsigned int playUntil(double seconds);
    // One frame; false once the frame loop has ended (a quit).
    bool frame();
    // Frames until the given time, the script left where it stands.
    void runUntil(double seconds);
    void finish();

    // A host event for the next frame.
    void push(const wick::HostEvent& event);
    // The host event of a finger at window fractions (pixels, y down).
    wick::HostEvent touch(wick::HostTouchPhase phase, int id, float fx, float fy) const;

    unsigned int frameCount() const { return m_frames; }
    // A screenshot or dump could not be written; the script stopped there.
    bool captureFailed() const { return m_captureFailed; }
    double time() const { return m_frames / 60.0; }
    bool isRunning() const { return m_started; }

    // The run layer of the running scene, or null while no run plays.
    static GamePlayScene* runningRun();
    // The state now, and the dumps taken by the script.
    ScriptDump dumpNow(const std::string& name);
    const std::vector<ScriptDump>& dumps() const { return m_dumps; }
    // The last frame drawn: RGBA, bottom row first, width x height.
    const std::vector<uint8_t>& lastFrame() const;
    bool saveScreenshot(const std::string& path) const;
    // The path a capture of that name is written to.
    std::string outputPath(const std::string& name, const char* extension) const;

    const Options& options() const { return m_options; }

private:
    // Script events first, in the order they were pushed, then whatever
    // the window's own queue holds. A touch of one finger, the script's own
    // input, is kept in 20 bytes: a script may have a million taps due in
    // one frame. Like a host queue, a pump delivers what was pushed before
    // it (a listener's pushes wait for the next), and text events only
    // while text input is on.
    class EventSource : public wick::HostEventSource {
    public:
        void pumpEvents(wick::HostEventListener* listener) override;
        void setTextInputActive(bool active) override;
        bool isTextInputActive() const override;

        // A touch of one finger, in pixels (y down).
        void pushTouch(wick::HostTouchPhase phase, int id, float x, float y);
        void push(const wick::HostEvent& event);
        size_t pendingCount() const { return m_pending.size(); }

        wick::HostEventSource* window = nullptr;

    private:
        struct Pending {
            wick::HostTouchPhase phase;
            int id;
            float x;
            float y;
            // Not a touch: the next of m_others.
            bool other;
        };
        std::deque<Pending> m_pending;
        std::deque<wick::HostEvent> m_others;
        bool m_textInput = false;
    };

    // The lift of a tap, due in a later frame (pixels, y down).
    struct Lift {
        unsigned int frame;
        int id;
        float x;
        float y;
    };
    // The release of a pressed key, due in a later frame, with the
    // modifiers pressed with it.
    struct KeyLift {
        unsigned int frame;
        int code;
        int modifiers = 0;
    };

    class EffectLog : public GameAudio::Recorder {
    public:
        void record(const char* operation, const std::string& name) override;
        std::vector<std::string> played;
    };

    bool defaultStartUp();
    // Handles every event due by the coming frame; false once the script
    // has nothing left.
    bool dispatchDue();
    bool capture(const ScriptEvent& event);
    // A finger not held by the script, for a tap.
    int freeFinger() const;
    // The key's pending release, if any, pushed now: a key pressed again
    // the frame after a press is let go before it goes down again.
    void releasePressedKey(int code);
    // A key down or up; a modifier key also tells the modifiers held, first.
    void pushKey(int code, bool down);
    // The left keys of the modifiers, down (then the key's) or up (after).
    void pushModifierKeys(int modifiers, bool down);
    // The mouse's events at window fractions, the left button's touch too.
    void pushMouse(const ScriptEvent& event, float x, float y);
    // A finger at window fractions, in the surface's pixels.
    void pixelsOf(float fx, float fy, float* x, float* y) const;

    Options m_options;
    std::vector<ScriptEvent> m_events;
    size_t m_next = 0;
    // The lifts of taps, held back for a later frame; in the order of
    // their frames, since taps are dispatched in the order of time.
    std::deque<Lift> m_lifts;
    // The releases of pressed keys, in the order of their frames.
    std::deque<KeyLift> m_keyLifts;
    bool m_held[10] = {};
    // The modifier keys the script holds (WKModifier bits, left and right
    // keys apart: the right ones shifted by 8).
    int m_modifierKeys = 0;
    // The finger the mouse's left button holds, or -1.
    int m_mouseFinger = -1;
    std::vector<ScriptDump> m_dumps;
    EffectLog m_effects;
    EventSource m_source;
    std::unique_ptr<wick::WKLauncher> m_ownLauncher;
    wick::WKLauncher* m_launcher = nullptr;
    // The origin of the virtual clock.
    wick::ManualClock m_origin;
    wick::HostClock* m_previousClock = nullptr;
    unsigned int m_frames = 0;
    bool m_started = false;
    bool m_captureFailed = false;
};
