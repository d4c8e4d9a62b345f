// A script line becomes host events: each command's row makes the events a
// player's input would, now and one frame later, and a line's time picks
// its frame at any frame rate.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/ScriptCommand.h"
#include "app/ScriptParser.h"
#include "app/ScriptPlayer.h"
#include "engine/input/WKGamepadAxis.h"
#include "engine/input/WKGamepadButton.h"
#include "engine/input/WKKeyCode.h"
#include "engine/input/WKMouseButton.h"

namespace {

// A headless surface of 200 x 100 pixels that notes what the player asks
// of it.
class StubStage : public ScriptPlayer::Stage {
public:
    void surfaceSize(int* width, int* height) const override {
        *width = 200;
        *height = 100;
    }
    bool isHeadless() const override { return headless; }
    bool capture(const ScriptEvent& event) override {
        said.push_back("capture " + event.name);
        return true;
    }
    void resizeWindow(int width, int height) override {
        said.push_back("window " + std::to_string(width) + "x" + std::to_string(height));
    }

    bool shownFrameKept() const override { return kept; }

    bool headless = true;
    // Whether the window read the frame it showed last.
    bool kept = true;
    std::vector<std::string> said;
};

std::string described(const wick::HostEvent& e) {
    using wick::HostEvent;
    const auto at = [](float x, float y) { return " " + std::to_string(int(x)) + "," + std::to_string(int(y)); };
    switch (e.type) {
        case HostEvent::kTouches: {
            static const char* const kPhases[] = {"began", "moved", "ended", "cancelled"};
            return std::string("touch ") + kPhases[e.phase] + " " + std::to_string(e.touches[0].id) +
                   at(e.touches[0].x, e.touches[0].y);
        }
        case HostEvent::kKeyDown: return std::string("key down ") + wick::wkKeyCodeName(wick::WKKeyCode(e.code));
        case HostEvent::kKeyUp: return std::string("key up ") + wick::wkKeyCodeName(wick::WKKeyCode(e.code));
        case HostEvent::kModifiers: return "modifiers " + std::to_string(e.code);
        case HostEvent::kMouseMoved: return "mouse moved" + at(e.x, e.y);
        case HostEvent::kMouseButtonDown:
        case HostEvent::kMouseButtonUp:
            return std::string("mouse ") + (e.type == HostEvent::kMouseButtonDown ? "down " : "up ") +
                   wick::wkMouseButtonName(wick::WKMouseButton(e.code)) + at(e.x, e.y);
        case HostEvent::kMouseWheel: return "wheel" + at(e.x * 10, e.y * 10);
        case HostEvent::kInsertText: return "text " + e.text;
        case HostEvent::kGamepadConnected: return "pad " + std::to_string(e.pad) + " connected";
        case HostEvent::kGamepadDisconnected: return "pad " + std::to_string(e.pad) + " disconnected";
        case HostEvent::kGamepadButtonDown:
        case HostEvent::kGamepadButtonUp:
            return "pad " + std::to_string(e.pad) + (e.type == HostEvent::kGamepadButtonDown ? " down " : " up ") +
                   wick::wkGamepadButtonName(wick::WKGamepadButton(e.code));
        case HostEvent::kGamepadAxis:
            return "pad " + std::to_string(e.pad) + " " + wick::wkGamepadAxisName(wick::WKGamepadAxis(e.code)) + " " +
                   std::to_string(int(e.value * 100));
        case HostEvent::kSurfaceResized: return "resized " + std::to_string(e.width) + "x" + std::to_string(e.height);
        case HostEvent::kWillResignActive: return "resign";
        case HostEvent::kDidBecomeActive: return "activate";
        case HostEvent::kDidEnterBackground: return "background";
        case HostEvent::kWillEnterForeground: return "foreground";
        case HostEvent::kQuitRequested: return "quit";
        default: return "other";
    }
}

// What the player pushes for the frames, each frame's events after a "|".
std::vector<std::string> played(const std::string& script, StubStage* stage, int frames = 2) {
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(ScriptParser::parse(script, &events, &error)) << error;
    ScriptPlayer player(stage);
    player.load(std::move(events));
    player.source().setTextInputActive(true);
    std::vector<std::string> said;
    for (int frame = 1; frame <= frames; ++frame) {
        player.dispatchDue(frame - 1, 60.0, static_cast<unsigned int>(frame));
        player.beforeFrame(static_cast<unsigned int>(frame), frame);
        wick::HostEventRecorder recorder;
        player.source().pumpEvents(&recorder);
        for (const wick::HostEvent& event : recorder.events) {
            said.push_back(described(event));
        }
        said.push_back("|");
    }
    return said;
}

TEST(ScriptCommandTest, EachCommandMakesTheHostEventsOfItsRow) {
    // Times 0: the first frame's events, then the second's.
    const struct {
        const char* script;
        std::vector<std::string> events;
    } cases[] = {
        {"0 tap 0.5 0.5", {"touch began 0 100,50", "|", "touch ended 0 100,50", "|"}},
        {"0 down 3 0.1 0.2\n0 move 3 0.2 0.2\n0 up 3 0.5 1",
         {"touch began 3 20,20", "touch moved 3 40,20", "touch ended 3 100,100", "|", "|"}},
        {"0 key space", {"key down space", "|", "key up space", "|"}},
        {"0 key ctrl+shift+s",
         {"modifiers 1", "key down lshift", "modifiers 3", "key down lctrl", "key down s", "|", "key up s",
          "modifiers 2", "key up lshift", "modifiers 0", "key up lctrl", "|"}},
        {"0 key down rshift\n0 key up rshift", {"modifiers 1", "key down rshift", "modifiers 0", "key up rshift", "|", "|"}},
        {"0 mouse move 0.5 0\n0 mouse down left 0.5 0.5\n0 mouse up left 0.5 0.5",
         {"mouse moved 100,0", "mouse down left 100,50", "touch began 0 100,50", "mouse up left 100,50",
          "touch ended 0 100,50", "|", "|"}},
        {"0 mouse down right 0 0\n0 wheel -0.5 2\n0 text \"h\xC3\xA9\"",
         {"mouse down right 0,0", "wheel -5,20", "text h\xC3\xA9", "|", "|"}},
        {"0 pad connect 2\n0 pad down 2 a\n0 pad axis 2 leftx -0.5\n0 pad up 2 a\n0 pad disconnect 2",
         {"pad 2 connected", "pad 2 down a", "pad 2 leftx -50", "pad 2 up a", "pad 2 disconnected", "|", "|"}},
        {"0 resign\n0 activate\n0 background\n0 foreground\n0 quit",
         {"resign", "activate", "background", "foreground", "quit", "|", "|"}},
        {"0 resize 640 480", {"resized 640x480", "|", "|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        StubStage stage;
        EXPECT_EQ(played(c.script, &stage), c.events);
        EXPECT_TRUE(stage.said.empty());
    }
    // A window is asked for its size, and captures are the stage's; neither
    // is a host event.
    StubStage window;
    window.headless = false;
    EXPECT_EQ(played("0 resize 640 480\n0 dump d\n0 screenshot s", &window), (std::vector<std::string>{"|", "|"}));
    EXPECT_EQ(window.said, (std::vector<std::string>{"window 640x480", "capture d", "capture s"}));
    // Resizes played together ask the window once, for the last size; a
    // capture between them takes the size asked before it.
    StubStage many;
    many.headless = false;
    std::string resizes;
    for (int i = 1; i <= 40; ++i) {
        resizes += "0 resize " + std::to_string(600 + i) + " 400\n";
    }
    played(resizes + "0 screenshot s\n0 resize 320 200\n0 resize 330 200\n0.05 resize 340 200\n", &many, 3);
    EXPECT_EQ(many.said, (std::vector<std::string>{"window 640x400", "capture s", "window 330x200", "window 340x200"}));
    // One row per kind, found by its kind.
    for (int kind = ScriptEvent::kTap; kind <= ScriptEvent::kResize; ++kind) {
        EXPECT_EQ(ScriptCommand::of(static_cast<ScriptEvent::Kind>(kind)).kind, kind);
    }
}

// A window reads back only the frames screenshots take: before a frame is
// shown the player says whether the captures due with it take its pixels
// and whether the script ends with it. A screenshot of a frame the window
// did not read waits one frame, and one only.
TEST(ScriptCommandTest, TheCapturesDueSayWhetherAFramesPixelsAreWanted) {
    const struct {
        const char* script;
        long long shown;
        bool screenshot;
        bool last;
    } cases[] = {
        {"1 screenshot s\n", 59, false, false},
        {"1 screenshot s\n", 60, true, true},
        {"1 dump d\n1 screenshot s\n", 60, true, true},
        {"1 dump d\n", 60, false, true},
        {"1 dump d\n2 screenshot s\n", 60, false, false},
        // An input first: the capture after it waits for the next frame.
        {"1 tap 0.5 0.5\n1 screenshot s\n", 60, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " at frame " + std::to_string(c.shown));
        std::vector<ScriptEvent> events;
        std::string error;
        ASSERT_TRUE(ScriptParser::parse(c.script, &events, &error)) << error;
        StubStage stage;
        ScriptPlayer player(&stage);
        player.load(std::move(events));
        const ScriptPlayer::CapturesDue due = player.capturesDue(c.shown, 60.0);
        EXPECT_EQ(due.screenshot, c.screenshot);
        EXPECT_EQ(due.last, c.last);
    }
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ScriptParser::parse("0 screenshot s\n0 dump d\n", &events, &error)) << error;
    StubStage unread;
    unread.kept = false;
    ScriptPlayer player(&unread);
    player.load(std::move(events));
    EXPECT_TRUE(player.dispatchDue(1, 60.0, 2));
    EXPECT_TRUE(unread.said.empty());
    EXPECT_TRUE(player.capturesDue(2, 60.0).screenshot);
    // Still unread a frame later: taken (the stage fails it) rather than held.
    EXPECT_FALSE(player.dispatchDue(2, 60.0, 3));
    EXPECT_EQ(unread.said, (std::vector<std::string>{"capture s", "capture d"}));
}

// Times are seconds: an input at t reaches frame round(t x rate) at any
// rate; a capture at t is taken once that frame is drawn.
TEST(ScriptCommandTest, ALinesTimeIsItsFrameAtEveryRate) {
    const struct {
        double rate;
        long long keyFrame;
        long long dumpFrame;
    } rates[] = {{30.0, 15, 30}, {60.0, 30, 60}, {144.0, 72, 144}, {240.0, 120, 240}};
    for (const auto& r : rates) {
        SCOPED_TRACE(r.rate);
        std::vector<ScriptEvent> events;
        ASSERT_TRUE(ScriptParser::parse("0.5 key x\n1 dump one\n", &events, nullptr));
        StubStage stage;
        ScriptPlayer player(&stage);
        player.load(std::move(events));
        long long pressed = 0;
        long long dumped = 0;
        for (long long shown = 0; shown <= 2 * static_cast<long long>(r.rate) && dumped == 0; ++shown) {
            player.dispatchDue(shown, r.rate, static_cast<unsigned int>(shown + 1));
            if (pressed == 0 && player.source().pendingCount() > 0) {
                pressed = shown + 1;
            }
            if (dumped == 0 && !stage.said.empty()) {
                dumped = shown;
            }
            player.source().pumpEvents(nullptr);
        }
        EXPECT_EQ(pressed, r.keyFrame);
        EXPECT_EQ(dumped, r.dumpFrame);
    }
}

// In a window the script runs on the real clock, and a late frame leaves
// the count of frames drawn behind the clock's frames for good. Counted
// here, not timed: frames on time (one clock frame each) until a stall of
// a second at the first second, then frames that take the given clock
// frames each. A tap and a key after the stall are let go the first frame
// drawn after the press that shows a step of the world after it, not once
// as many frames are drawn as the stall left behind (a second of frames,
// six seconds on a machine drawing ten a second).
TEST(ScriptCommandTest, AStallOnTheRealClockDoesNotHoldBackLaterLifts) {
    const struct {
        double rate;
        long long clockFramesAFrame;
        const char* script;
        unsigned int liftAfter;
    } cases[] = {
        {60.0, 6, "2 tap 0.5 0.5\n2 key x\n", 1},   // a machine drawing ten frames a second
        {144.0, 1, "3 tap 0.5 0.5\n3 key x\n", 2},  // on time: the next step is two frames on
        {30.0, 1, "3 tap 0.5 0.5\n3 key x\n", 1},   // held for a step of the frame, then played
    };
    const double step = 1.0 / 60.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        std::vector<ScriptEvent> events;
        ASSERT_TRUE(ScriptParser::parse(c.script, &events, nullptr));
        StubStage stage;
        ScriptPlayer player(&stage);
        player.load(std::move(events));
        const long long stallAt = static_cast<long long>(c.rate);
        long long shown = 0;
        unsigned int drawn = 0;
        // The drawn frame that first had each event.
        std::vector<std::pair<std::string, unsigned int>> seen;
        while (drawn < 2000 && seen.size() < 4) {
            // As the runner does: the world's next step is a step after
            // the clock's frame; what a step of the frame held comes with
            // it.
            const ScriptPlayer::Steps steps{static_cast<double>(shown) / c.rate + step, step};
            player.dispatchDue(shown, c.rate, drawn + 1, &steps);
            player.beforeFrame(drawn + 1, shown + 1);
            player.betweenSteps(0, true);
            ++drawn;
            shown += drawn <= stallAt ? 1 : c.clockFramesAFrame;
            if (drawn == stallAt) {
                shown += stallAt;
            }
            wick::HostEventRecorder recorder;
            player.source().pumpEvents(&recorder);
            for (const wick::HostEvent& event : recorder.events) {
                if (event.type != wick::HostEvent::kModifiers) {
                    seen.emplace_back(described(event), drawn);
                }
            }
        }
        ASSERT_EQ(seen.size(), 4u);
        EXPECT_EQ(seen[0].first, "touch began 0 100,50");
        EXPECT_EQ(seen[1].first, "key down x");
        EXPECT_EQ(seen[2].first, "touch ended 0 100,50");
        EXPECT_EQ(seen[3].first, "key up x");
        EXPECT_GT(seen[0].second, static_cast<unsigned int>(stallAt));
        EXPECT_EQ(seen[1].second, seen[0].second);
        EXPECT_EQ(seen[2].second, seen[0].second + c.liftAfter);
        EXPECT_EQ(seen[3].second, seen[0].second + c.liftAfter);
    }
}

// A tap and a dump after it come due in one pass when a frame stalls on the
// real clock: the dump waits for the frame that takes the tap, so it shows
// the tap's effect. On the frames' clock (no stall) each capture is taken
// when its time is shown, as before.
TEST(ScriptCommandTest, ACaptureDueWithAnEarlierInputAfterAStallWaitsForItsFrame) {
    const struct {
        double rate;
        long long stall;  // clock frames the second frame drawn takes
        unsigned int captureAfter;  // frames drawn when the capture is taken, with no stall
    } cases[] = {
        {60.0, 60, 0},
        {60.0, 0, 36},
        {144.0, 0, 87},
        {30.0, 0, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " " << c.stall);
        std::vector<ScriptEvent> events;
        ASSERT_TRUE(ScriptParser::parse("0.3 tap 0.5 0.5\n0.6 dump jumped\n", &events, nullptr));
        StubStage stage;
        ScriptPlayer player(&stage);
        player.load(std::move(events));
        long long shown = 0;
        unsigned int drawn = 0;
        unsigned int tappedAt = 0;
        unsigned int capturedAt = 0;
        while (drawn < 400 && capturedAt == 0) {
            player.dispatchDue(shown, c.rate, drawn + 1, nullptr);
            if (!stage.said.empty()) {
                capturedAt = drawn;
                break;
            }
            player.beforeFrame(drawn + 1, shown + 1);
            ++drawn;
            shown += drawn == 2 ? 1 + c.stall : 1;
            wick::HostEventRecorder recorder;
            player.source().pumpEvents(&recorder);
            for (const wick::HostEvent& event : recorder.events) {
                if (tappedAt == 0 && described(event) == "touch began 0 100,50") {
                    tappedAt = drawn;
                }
            }
        }
        ASSERT_NE(tappedAt, 0u);
        ASSERT_NE(capturedAt, 0u);
        EXPECT_GE(capturedAt, tappedAt);
        if (c.stall == 0) {
            EXPECT_EQ(capturedAt, c.captureAfter);
        } else {
            EXPECT_EQ(tappedAt, 3u);
        }
    }
}

}  // namespace
