// Every kind of host event, pushed as the host pushes it, goes through every
// relay of the running game (the frame driver's, the application's) and the
// GL view to the dispatcher or the handler that acts on it. A kind added to
// HostEvent::Type without a row here fails the table.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/director/WKDirector.h"
#include "engine/input/WKGamepadDispatcher.h"
#include "engine/input/WKIMEDelegate.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/input/WKMouseDispatcher.h"
#include "engine/input/WKTextInputDispatcher.h"
#include "engine/input/WKTouchDelegate.h"
#include "engine/input/WKTouchDispatcher.h"
#include "engine/platform/linux/WKEGLView.h"
#include "tests/game/app/AppTestEnv.h"

using namespace wick;

namespace {

// Hears every kind of input at the lowest priority and swallows nothing.
class Probe : public WKObject,
              public WKTouchDelegate,
              public WKKeyboardDelegate,
              public WKMouseDelegate,
              public WKGamepadDelegate,
              public WKTextInputDelegate,
              public WKIMEDelegate {
public:
    // Only arrival is noted, with no id or position. The probe overrides no handler for a touch's
    // end, so the lift sent by the touch row adds no entry.
    void touchesBegan(WKSet*, WKEvent*) override { heard.push_back("touch"); }
    // A press is noted with "+" and a release with "-", for keys, mouse buttons and pad buttons
    // alike, so K pressed and released leaves "+k" then "-k".
    void keyPressed(WKKeyCode code) override { heard.push_back(std::string("+") + wkKeyCodeName(code)); }
    void keyReleased(WKKeyCode code) override { heard.push_back(std::string("-") + wkKeyCodeName(code)); }
    bool swallowsKey(WKKeyCode) override { return false; }
    void mouseMoved(WKPoint) override { heard.push_back("moved"); }
    void mousePressed(WKMouseButton b, WKPoint) override { heard.push_back(std::string("+") + wkMouseButtonName(b)); }
    void mouseReleased(WKMouseButton b, WKPoint) override { heard.push_back(std::string("-") + wkMouseButtonName(b)); }
    // The horizontal part is dropped and the vertical part is cut to a whole number: -3 gives
    // "wheel -3", while -0.5 would give "wheel 0".
    void mouseWheel(float, float dy) override { heard.push_back("wheel " + std::to_string(static_cast<int>(dy))); }
    bool swallowsMouse(WKPoint) override { return false; }
    // The pad's number is part of the entry here, but the button and axis entries below leave it
    // out.
    void gamepadConnected(int pad) override { heard.push_back("pad+" + std::to_string(pad)); }
    void gamepadDisconnected(int pad) override { heard.push_back("pad-" + std::to_string(pad)); }
    void gamepadButtonPressed(int, WKGamepadButton b) override {
        heard.push_back(std::string("+") + wkGamepadButtonName(b));
    }
    void gamepadButtonReleased(int, WKGamepadButton b) override {
        heard.push_back(std::string("-") + wkGamepadButtonName(b));
    }
    void gamepadAxisMoved(int, WKGamepadAxis a, float) override { heard.push_back(wkGamepadAxisName(a)); }
    bool swallowsButton(WKGamepadButton) override { return false; }
    void textEntered(const char* text) override { heard.push_back(std::string("text ") + text); }
    void textComposing(const char* text) override { heard.push_back(std::string("composing ") + text); }
    // The delete row attaches the probe as IME delegate and later detaches it, so both questions
    // are answered with yes.
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void deleteBackward() override { heard.push_back("delete"); }

    // Never cleared between rows, so a check looks at the last entry only. Each row that listens
    // expects a different string, so an entry left by an earlier row cannot satisfy a later one.
    std::vector<std::string> heard;
};

struct Row {
    // The defaults let a row stop after its check. An empty std::function tests as false, which is
    // how the loop knows there is nothing to run before or after.
    Row(HostEvent::Type kind, std::vector<HostEvent> events, std::function<bool()> arrived,
        std::function<void()> before = nullptr, std::function<void()> after = nullptr)
        : kind(kind), events(std::move(events)), arrived(std::move(arrived)), before(std::move(before)),
          after(std::move(after)) {}

    // Given apart from the events so that the coverage count can use it. Nothing compares it with
    // the types of the events pushed.
    HostEvent::Type kind;
    // What the host pushes (the kind under test last), and what must hold
    // after the frame that pumps it.
    std::vector<HostEvent> events;
    // Empty only in the quit row, which the loop handles before it gets to this call; calling an
    // empty std::function throws.
    std::function<bool()> arrived;
    // Run before the events are pushed, and after the check.
    std::function<void()> before;
    std::function<void()> after;
};

}  // namespace

class HostEventPath : public AppTestEnv {};

TEST_F(HostEventPath, EveryKindOfEventReachesItsDispatcherThroughTheGamesRelays) {
    // A fatal failure inside startApp() returns only from startApp(), so the macro is needed to
    // stop the test here as well.
    ASSERT_NO_FATAL_FAILURE(startApp());
    WKDirector* director = WKDirector::sharedDirector();
    Probe* probe = new Probe();
    // These four registrations last for the whole test. Text input and the IME are joined only by
    // the rows that need them, in their before and after steps.
    director->getTouchDispatcher()->addStandardDelegate(probe, -1000);
    director->getKeyboardDispatcher()->addDelegate(probe, -1000);
    director->getMouseDispatcher()->addDelegate(probe, -1000);
    director->getGamepadDispatcher()->addDelegate(probe, -1000);
    // The emptiness check comes first because back() on an empty vector is undefined. The rows
    // capture this lambda by reference, which holds because they are run inside this same
    // function.
    auto heard = [probe](const std::string& what) {
        return !probe->heard.empty() && probe->heard.back() == what;
    };
    auto typing = [director, probe] { director->getTextInputDispatcher()->addDelegate(probe); };
    auto notTyping = [director, probe] { director->getTextInputDispatcher()->removeDelegate(probe); };
    const float cx = 10.0f, cy = 10.0f;

    // All rows run in order against one running app, so each starts from the state the one before
    // left. Pad 2 connects before its buttons and axis are used and disconnects after them, resign
    // comes before activate, and background before foreground.
    std::vector<Row> rows;
    // The lift is pushed after this row's frame, so it is pumped by the next row's frame, ahead of
    // that row's own event.
    rows.push_back({HostEvent::kTouches, {HostEvent::touch(kHostTouchBegan, 4, cx, cy)}, [&] { return heard("touch"); },
                                 nullptr,
                                 [&] { runner->push(HostEvent::touch(kHostTouchEnded, 4, cx, cy)); }});
    rows.push_back({HostEvent::kInsertText, {HostEvent::insertText("x")}, [&] { return heard("text x"); }, typing, notTyping});
    rows.push_back({HostEvent::kMarkedText, {HostEvent::markedText("y")}, [&] { return heard("composing y"); }, typing,
                                    notTyping});
    // The probe becomes the IME delegate first and the keyboard opens second; the after step
    // undoes the two in reverse order.
    rows.push_back({HostEvent::kDeleteBackward, {HostEvent::simple(HostEvent::kDeleteBackward)},
                                        [&] { return heard("delete"); },
                                        [probe] {
                                            probe->attachWithIME();
                                            WKEGLView::sharedOpenGLView()->setIMEKeyboardState(true);
                                        },
                                        [probe] {
                                            WKEGLView::sharedOpenGLView()->setIMEKeyboardState(false);
                                            probe->detachWithIME();
                                        }});
    rows.push_back({HostEvent::kKeyDown, {HostEvent::keyDown(kWKKeyJ)}, [&] { return heard("+j"); }});
    // The press goes first so that the release has a held key to lift. Both are pumped in one
    // frame, and the check sees the later entry, "-k".
    rows.push_back({HostEvent::kKeyUp, {HostEvent::keyDown(kWKKeyK), HostEvent::keyUp(kWKKeyK)}, [&] { return heard("-k"); }});
    // The probe has no handler for modifiers, so the check reads the state the keyboard dispatcher
    // keeps, where Control alone is 2.
    rows.push_back({HostEvent::kModifiers, {HostEvent::modifiers(kWKModifierControl)},
                                   [director] { return director->getKeyboardDispatcher()->modifiers() == 2; }});
    rows.push_back({HostEvent::kGamepadConnected, {HostEvent::gamepad(HostEvent::kGamepadConnected, 2)},
                                          [&] { return heard("pad+2"); }});
    rows.push_back({HostEvent::kGamepadButtonDown, {HostEvent::gamepadButton(true, 2, kWKGamepadButtonLeftStick)},
                                           [&] { return heard("+leftstick"); }});
    rows.push_back({HostEvent::kGamepadButtonUp, {HostEvent::gamepadButton(false, 2, kWKGamepadButtonLeftStick)},
                                         [&] { return heard("-leftstick"); }});
    // The probe notes the axis name without its value, so the 0.9 itself is not checked.
    rows.push_back({HostEvent::kGamepadAxis, {HostEvent::gamepadAxis(2, kWKGamepadAxisRightY, 0.9f)},
                                     [&] { return heard(wkGamepadAxisName(kWKGamepadAxisRightY)); }});
    rows.push_back({HostEvent::kGamepadDisconnected, {HostEvent::gamepad(HostEvent::kGamepadDisconnected, 2)},
                                             [&] { return heard("pad-2"); }});
    rows.push_back({HostEvent::kMouseMoved, {HostEvent::mouseMoved(30, 40, 2, 3)}, [&] { return heard("moved"); }});
    rows.push_back({HostEvent::kMouseButtonDown, {HostEvent::mouseButton(true, kWKMouseButtonRight, 30, 40)},
                                         [&] { return heard("+right"); }});
    rows.push_back({HostEvent::kMouseButtonUp, {HostEvent::mouseButton(false, kWKMouseButtonRight, 30, 40)},
                                       [&] { return heard("-right"); }});
    rows.push_back({HostEvent::kMouseWheel, {HostEvent::mouseWheel(0, -3)}, [&] { return heard("wheel -3"); }});
    // From here on the checks read the state of the director or the view, not the probe.
    rows.push_back({HostEvent::kWillResignActive, {HostEvent::simple(HostEvent::kWillResignActive)},
                                          [director] { return director->isPaused(); }});
    // This proves something only because the row above left the director paused.
    rows.push_back({HostEvent::kDidBecomeActive, {HostEvent::simple(HostEvent::kDidBecomeActive)},
                                         [director] { return !director->isPaused(); }});
    // The static_cast is unchecked: it relies on the shared director being a
    // WKDisplayLinkDirector.
    auto animating = [] { return static_cast<WKDisplayLinkDirector*>(WKDirector::sharedDirector())->isAnimating(); };
    // Animation stops but the loop must not: frame() still has to return true here, and the next
    // row needs it to pump the foreground event.
    rows.push_back({HostEvent::kDidEnterBackground, {HostEvent::simple(HostEvent::kDidEnterBackground)},
                                            [animating] { return !animating(); }});
    rows.push_back({HostEvent::kWillEnterForeground, {HostEvent::simple(HostEvent::kWillEnterForeground)},
                                             [animating] { return animating(); }});
    rows.push_back({HostEvent::kSurfaceResized, {HostEvent::resized(800, 450)}, [] {
                                            const WKSize frame = WKEGLView::sharedOpenGLView()->getFrameSize();
                                            return frame.width == 800 && frame.height == 450;
                                        }});
    // Last: the loop ends.
    rows.push_back({HostEvent::kQuitRequested, {HostEvent::simple(HostEvent::kQuitRequested)}, nullptr});

    // The count must be exactly one, so a kind listed twice fails too. The walk relies on the
    // kinds being numbered from 0 up to kTypeCount without gaps. As an EXPECT, a miss still lets
    // the rows below run.
    for (int kind = 0; kind < HostEvent::kTypeCount; ++kind) {
        int found = 0;
        for (const Row& row : rows) {
            found += row.kind == kind;
        }
        EXPECT_EQ(found, 1) << "rows for kind " << kind;
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        if (row.before) row.before();
        // All of a row's events are queued before a single frame, so that one frame has to deliver
        // them all.
        for (const HostEvent& e : row.events) {
            runner->push(e);
        }
        const bool running = runner->frame();
        // Handled before the assertion below, which demands a loop that goes on, and before
        // arrived(), which is empty in this row.
        if (row.kind == HostEvent::kQuitRequested) {
            EXPECT_FALSE(running) << "a quit request ends the loop";
            continue;
        }
        // Fatal, because once the loop has ended no later row could get its event through.
        ASSERT_TRUE(running);
        // On failure the message shows the last entry heard, which tells an event that went astray
        // from one that arrived in another form.
        EXPECT_TRUE(row.arrived()) << (probe->heard.empty() ? std::string("nothing heard") : probe->heard.back());
        if (row.after) row.after();
    }
    // The rows have already taken back the text and IME registrations, so these four are what
    // remains before the reference from new is given up.
    director->getTouchDispatcher()->removeDelegate(probe);
    director->getKeyboardDispatcher()->removeDelegate(probe);
    director->getMouseDispatcher()->removeDelegate(probe);
    director->getGamepadDispatcher()->removeDelegate(probe);
    probe->release();
}
