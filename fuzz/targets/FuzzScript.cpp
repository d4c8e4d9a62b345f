// Run scripts (tumblewick --script FILE), read as the game reads them: the
// input is a file read whole by the script reader, then parsed; a script
// taken is played, frame by frame, into the host events it makes, on a
// headless surface at 60 frames a second and in a window at 144. The whole
// input is the script, so the seeds are script files as they stand.
//
// Besides the sanitizers, what the reader promises is checked, and a broken
// promise aborts: a refusal says "line N: ..." and leaves the events alone;
// a script taken has times that never go back, up to the latest, and every
// argument in its range; every event played is one the script could make.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ScriptCommand.h"
#include "app/ScriptParser.h"
#include "app/ScriptPlayer.h"
#include "engine/input/WKGamepadAxis.h"
#include "engine/input/WKGamepadButton.h"
#include "engine/input/WKKeyCode.h"
#include "engine/input/WKMouseButton.h"
#include "engine/platform/host/events/HostEvents.h"
#include "engine/platform/linux/WKLauncher.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzTarget.h"

namespace {

const int kWidth = 320;
const int kHeight = 200;

[[noreturn]] void broken(const char* promise, int line) {
    std::fprintf(stderr, "wickfuzz: the script reader broke a promise at line %d: %s\n", line, promise);
    std::abort();
}

void check(bool kept, const char* promise, int line) {
    if (!kept) {
        broken(promise, line);
    }
}

// A surface of kWidth x kHeight whose captures write nothing.
class Stage : public ScriptPlayer::Stage {
public:
    explicit Stage(bool headless) : m_headless(headless) {}
    void surfaceSize(int* width, int* height) const override {
        *width = kWidth;
        *height = kHeight;
    }
    bool isHeadless() const override { return m_headless; }
    bool capture(const ScriptEvent& event) override {
        check(event.isCapture() && !event.name.empty(), "a capture has a name", event.line);
        return true;
    }
    void resizeWindow(int width, int height) override {
        check(!m_headless && width >= 1 && height >= 1, "a window is asked for a size", 0);
    }

private:
    bool m_headless;
};

bool fraction(float value) { return value >= 0.0f && value <= 1.0f; }

void checkEvent(const ScriptEvent& e, double before) {
    const int line = e.line;
    check(std::isfinite(e.time) && e.time >= before && e.time <= ScriptParser::kLatestTime,
          "times never go back and stop at the latest", line);
    check(ScriptCommand::of(e.kind).kind == e.kind, "every event has its command's row", line);
    switch (e.kind) {
        case ScriptEvent::kTap:
        case ScriptEvent::kDown:
        case ScriptEvent::kMove:
        case ScriptEvent::kUp:
        case ScriptEvent::kMouseMove:
        case ScriptEvent::kMouseDown:
        case ScriptEvent::kMouseUp:
            check(fraction(e.fx) && fraction(e.fy), "a position is two fractions", line);
            check(e.touchId >= 0 && e.touchId < 10, "a finger is 0 to 9", line);
            if (e.kind == ScriptEvent::kMouseDown || e.kind == ScriptEvent::kMouseUp) {
                check(e.code >= 0 && e.code < wick::kWKMouseButtonCount, "a mouse button is one", line);
            }
            break;
        case ScriptEvent::kScreenshot:
        case ScriptEvent::kDump:
            check(!e.name.empty() && e.name[0] != '.' && e.name.find('/') == std::string::npos,
                  "a capture names one file of the output folder", line);
            break;
        case ScriptEvent::kKeyDown:
        case ScriptEvent::kKeyUp:
        case ScriptEvent::kKeyTap:
            check(e.code > wick::kWKKeyUnknown && e.code < wick::kWKKeyCount, "a key is one", line);
            break;
        case ScriptEvent::kPadConnect:
        case ScriptEvent::kPadDisconnect:
        case ScriptEvent::kPadDown:
        case ScriptEvent::kPadUp:
        case ScriptEvent::kPadAxis:
            check(e.pad >= 0 && e.pad < wick::WKGamepadDispatcher::kMaxPads, "a pad is one", line);
            if (e.kind == ScriptEvent::kPadDown || e.kind == ScriptEvent::kPadUp) {
                check(e.code >= 0 && e.code < wick::kWKGamepadButtonCount, "a pad button is one", line);
            }
            if (e.kind == ScriptEvent::kPadAxis) {
                check(e.code >= 0 && e.code < wick::kWKGamepadAxisCount && e.value >= -1.0f && e.value <= 1.0f,
                      "a pad axis is one, at -1 to 1", line);
            }
            break;
        case ScriptEvent::kWheel:
            check(std::fabs(e.dx) <= 1000.0f && std::fabs(e.dy) <= 1000.0f, "the wheel turns -1000 to 1000", line);
            break;
        case ScriptEvent::kText:
            check(!e.text.empty(), "typed text is not empty", line);
            break;
        case ScriptEvent::kResize:
            check(e.width >= 1 && e.height >= 1 && e.width <= wick::WKLauncher::kLargestSide &&
                      e.height <= wick::WKLauncher::kLargestSide,
                  "a size is 1 to the largest side", line);
            break;
        default:
            break;
    }
}

// Plays the events at the rate: only the frames where something is due and
// the one after (the lifts of taps and keys), so that a late time costs no
// more than an early one. Every event pushed is checked.
void play(const std::vector<ScriptEvent>& events, double rate, bool headless) {
    Stage stage(headless);
    ScriptPlayer player(&stage);
    player.load(std::vector<ScriptEvent>(events));
    player.source().setTextInputActive(true);
    long long last = -1;
    for (const ScriptEvent& event : events) {
        const long long due = ScriptPlayer::frameAt(event.time, rate);
        for (long long shown = std::max(last + 1, due - 1); shown <= due + 1; ++shown) {
            const unsigned int coming = static_cast<unsigned int>(shown + 1);
            player.dispatchDue(shown, rate, coming);
            player.beforeFrame(coming, shown + 1);
            wick::HostEventRecorder recorder;
            player.source().pumpEvents(&recorder);
            for (const wick::HostEvent& e : recorder.events) {
                if (e.type == wick::HostEvent::kTouches) {
                    check(!e.touches.empty(), "a touch event has a finger", 0);
                    for (const auto& touch : e.touches) {
                        check(touch.x >= 0.0f && touch.x <= kWidth && touch.y >= 0.0f && touch.y <= kHeight,
                              "a finger is on the surface", 0);
                    }
                }
            }
            last = shown;
        }
    }
    player.dispatchDue(last + 1, rate, static_cast<unsigned int>(last + 2));
    player.beforeFrame(static_cast<unsigned int>(last + 2), last + 2);
    player.source().pumpEvents(nullptr);
}

}  // namespace

// Nothing to make before the first input.
void wkfuzz::Target::setUp() {}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    const std::string path = wkfuzz::Env::get().root() + "fuzz.script";
    if (!wkfuzz::Env::write(path, data, size)) {
        return;
    }
    std::string text;
    std::string error;
    if (!ScriptParser::readFile(path, &text, &error)) {
        check(size > ScriptParser::kLargestScript, "a small regular file is read", 0);
        return;
    }
    check(text.size() == size && text.compare(0, size, reinterpret_cast<const char*>(data), size) == 0,
          "the file is read whole", 0);

    std::vector<ScriptEvent> events;
    ScriptEvent untouched;
    untouched.name = "untouched";
    events.push_back(untouched);
    if (!ScriptParser::parse(text, &events, &error)) {
        check(error.compare(0, 5, "line ") == 0, "a refusal names its line", 0);
        check(events.size() == 1 && events[0].name == "untouched", "a refusal leaves the events alone", 0);
        return;
    }
    double before = 0.0;
    for (const ScriptEvent& event : events) {
        checkEvent(event, before);
        before = event.time;
    }
    play(events, 60.0, true);
    play(events, 144.0, false);
}
