#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/director/WKDirector.h"
#include "engine/input/WKGamepadDispatcher.h"
#include "engine/input/WKInputActions.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/input/WKMouseDispatcher.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/FilesTestEnv.h"
#include "tests/support/LogCapture.h"

using namespace wick;

namespace {

// Every action with its bindings: "jump=key space,pad a;fire=".
std::string summary(const WKInputActions& actions) {
    std::string text;
    for (const std::string& name : actions.actionNames()) {
        text += (text.empty() ? "" : ";") + name + "=";
        std::string list;
        for (const WKInputBinding& b : actions.bindings(name)) {
            list += (list.empty() ? "" : ",") + b.text();
        }
        text += list;
    }
    return text;
}

// The names in a folder, sorted, without "." and "..".
std::vector<std::string> listFolder(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Hears the actions as "+jump" and "-jump".
struct ActionLog : WKInputActionsDelegate {
    void actionPressed(const std::string& action) override { heard.push_back("+" + action); }
    void actionReleased(const std::string& action) override { heard.push_back("-" + action); }
    std::vector<std::string> heard;
};

class InputActionsFilesTest : public FilesTestEnv {};

class InputActionsTest : public DirectorTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DirectorTestEnv::SetUp());
        keys = director->getKeyboardDispatcher();
        mouse = director->getMouseDispatcher();
        pads = director->getGamepadDispatcher();
        ASSERT_TRUE(actions.loadFromText("jump: key space, key w, pad a\n"
                                         "fire: mouse left, pad x\n"
                                         "right: key right, pad leftx+\n"
                                         "steer: pad rightx\n",
                                         "actions.txt"));
    }
    void TearDown() override {
        actions.setDelegate(nullptr);
        DirectorTestEnv::TearDown();
    }

    WKInputActions actions;
    WKKeyboardDispatcher* keys = nullptr;
    WKMouseDispatcher* mouse = nullptr;
    WKGamepadDispatcher* pads = nullptr;
};

}  // namespace

// Good lines read into actions; each bad line or binding is named with the
// file and line, and the rest of the file is still taken.
TEST(InputActions, ReadsGoodLinesAndNamesEachBadOneWithItsFileAndLine) {
    const struct {
        const char* text;
        const char* actions;
        std::vector<std::string> problems;
    } kCases[] = {
        {"jump: key space, key up, key w, pad a\n", "jump=key space,key up,key w,pad a", {}},
        {"# comment\n\n  fire :mouse left,pad x   # trailing\r\nleft: pad leftx-, pad dpleft\nnone:\n",
         "fire=mouse left,pad x;left=pad leftx-,pad dpleft;none=", {}},
        {"throttle: pad righttrigger\nsteer: pad leftx\n", "throttle=pad righttrigger;steer=pad leftx", {}},
        {"jump key space\nfire: key x\n", "fire=key x",
         {"a.txt:1: \"jump key space\" is no action: a name, a colon and its bindings (jump: key space, pad a)"}},
        {"Jump: key space\n", "", {"a.txt:1: \"Jump\" is no action's name: names are lower case (jump)"}},
        {"jump now: key space\n: key x\n", "",
         {"a.txt:1: \"jump now\" is no action's name: one is lower-case letters, digits, - and _",
          "a.txt:2: \"\" is no action's name: one is lower-case letters, digits, - and _"}},
        {"jump: key spcae, key Space, key space\n", "jump=key space",
         {"a.txt:1: \"key spcae\" names no key (did you mean \"key space\"?)",
          "a.txt:1: \"key Space\": names are lower case (key space)"}},
        {"jump: mouse thumb, pad q, pad LeftX+, joy a, key\n", "jump=",
         {"a.txt:1: \"mouse thumb\" names no mouse button", "a.txt:1: \"pad q\" names no pad button or axis",
          "a.txt:1: \"pad LeftX+\": names are lower case (pad leftx+)",
          "a.txt:1: \"joy a\" is no binding: one is key, mouse or pad and a name (key space, mouse left, pad a, "
          "pad leftx+)",
          "a.txt:1: \"key\" is no binding: one is key, mouse or pad and a name (key space, mouse left, pad a, "
          "pad leftx+)"}},
        {"jump: key a,, key b,\n", "jump=key a,key b",
         {"a.txt:1: an empty binding between commas", "a.txt:1: an empty binding between commas"}},
        // A binding taken twice: by another action, by the same one, or an
        // axis's side by its whole travel.
        {"jump: key space, pad a\nfire: key x, key space\n", "jump=key space,pad a;fire=key x",
         {"a.txt:2: key space is taken twice: jump has it on line 1"}},
        {"jump: pad a, pad a\n", "jump=pad a", {"a.txt:1: pad a is taken twice: jump has it on line 1"}},
        {"left: pad leftx-\nright: pad leftx+\nsteer: pad leftx\n", "left=pad leftx-;right=pad leftx+;steer=",
         {"a.txt:3: pad leftx is taken twice: right has it on line 2"}},
        {"jump: key space\njump: key w\n", "jump=key space", {"a.txt:2: action jump is bound on line 1 already"}},
    };
    for (const auto& c : kCases) {
        WKInputActions actions;
        LogCapture log;
        EXPECT_EQ(actions.loadFromText(c.text, "a.txt"), c.problems.empty()) << c.text;
        EXPECT_EQ(summary(actions), c.actions) << c.text;
        EXPECT_EQ(actions.problems(), c.problems) << c.text;
        for (const std::string& p : c.problems) {
            EXPECT_EQ(log.countExactly(p), std::count(c.problems.begin(), c.problems.end(), p)) << p;
        }
    }
    // Bytes that are no text: named, never a crash, and no raw byte logged.
    const char bytes[] = "\x01\xff\x00: key \x00\n\x80x:\n";
    WKInputActions binary;
    LogCapture log;
    EXPECT_FALSE(binary.loadFromText(std::string(bytes, sizeof(bytes) - 1), "bin"));
    EXPECT_EQ(binary.problems().size(), 2u);
    EXPECT_EQ(log.lines().size(), 2u);
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find('\x01'), std::string::npos) << "a raw control byte in " << line;
    }
}

// The program's file comes from the resource folders; the player's, in the
// data folder, rebinds per action: the actions it leaves out keep theirs,
// a binding it gives one action leaves the one that had it, and an action
// the program lacks is named.
TEST_F(InputActionsFilesTest, ThePlayersFileRebindsTheActionsItNames) {
    put(m_root + "actions.txt", "jump: key space, key up, pad a\nfire: key x, key j\npause: key p\n");
    WKInputActions actions;
    EXPECT_TRUE(actions.load());
    EXPECT_EQ(summary(actions), "jump=key space,key up,pad a;fire=key x,key j;pause=key p");
    EXPECT_TRUE(actions.problems().empty());

    put(m_data + "actions.txt", "jump: key j\njunp: key k\npause: key p, key Q\n");
    LogCapture log;
    EXPECT_FALSE(actions.load());
    EXPECT_EQ(summary(actions), "jump=key j;fire=key x;pause=key p");
    EXPECT_EQ(actions.actionFor(kWKKeyJ), "jump");
    EXPECT_EQ(actions.actionFor(kWKKeySpace), "");
    EXPECT_EQ(actions.actionFor(kWKGamepadButtonA), "");
    const std::string file = m_data + "actions.txt";
    EXPECT_EQ(actions.problems(),
              (std::vector<std::string>{file + ":3: \"key Q\": names are lower case (key q)",
                                        file + ":2: no action junp to bind: the actions are jump, fire, pause"}));
    EXPECT_EQ(log.countExactly(file + ":1: key j leaves fire for jump"), 1);

    // Without a player's file, the program's; without the program's, none
    // and the path named.
    std::remove(file.c_str());
    EXPECT_TRUE(actions.load());
    EXPECT_EQ(actions.actionFor(kWKKeySpace), "jump");
    std::remove((m_root + "actions.txt").c_str());
    EXPECT_FALSE(actions.load());
    EXPECT_TRUE(actions.actionNames().empty());
    ASSERT_EQ(actions.problems().size(), 1u);
    EXPECT_EQ(actions.problems()[0], "actions.txt: no actions: nothing is at \"" + m_root + "actions.txt\"");
}

// A key pressed and let go between two frames is down at no frame's start,
// yet its action was pressed and released for the next frame; a pad's
// button as well, on any pad.
TEST_F(InputActionsTest, APressAndReleaseInsideOneFrameIsSeenByThePolls) {
    frame();
    keys->dispatchKeyPressed(kWKKeyW);
    keys->dispatchKeyReleased(kWKKeyW);
    frame();
    EXPECT_FALSE(actions.isDown("jump"));
    EXPECT_TRUE(actions.wasPressed("jump"));
    EXPECT_TRUE(actions.wasReleased("jump"));
    EXPECT_FALSE(actions.wasPressed("fire"));
    frame();
    EXPECT_FALSE(actions.wasPressed("jump"));
    EXPECT_FALSE(actions.wasReleased("jump"));

    pads->dispatchConnected(2);
    pads->dispatchButtonPressed(2, kWKGamepadButtonX);
    pads->dispatchButtonReleased(2, kWKGamepadButtonX);
    frame();
    EXPECT_TRUE(actions.wasPressed("fire"));
    EXPECT_TRUE(actions.wasReleased("fire"));
    EXPECT_FALSE(actions.isDown("fire"));

    // Held: down every frame, pressed in the first only.
    mouse->dispatchPressed(kWKMouseButtonLeft, WKPoint(5, 5));
    frame();
    EXPECT_TRUE(actions.isDown("fire"));
    EXPECT_TRUE(actions.wasPressed("fire"));
    EXPECT_FLOAT_EQ(actions.value("fire"), 1.0f);
    frame();
    EXPECT_TRUE(actions.isDown("fire"));
    EXPECT_FALSE(actions.wasPressed("fire"));
    for (const char* unknown : {"", "Jump", "walk"}) {
        EXPECT_FALSE(actions.isDown(unknown));
        EXPECT_FALSE(actions.wasPressed(unknown));
        EXPECT_FLOAT_EQ(actions.value(unknown), 0.0f);
    }
}

// An axis's side reads its part of the travel, past the dead zone; the
// whole travel reads signed; a key beats a stick pushed less than fully.
TEST_F(InputActionsTest, AnAxisGivesItsPartOfTheTravelAndIsDownFromHalfWay) {
    pads->dispatchConnected(0);
    pads->dispatchAxisMoved(0, kWKGamepadAxisLeftX, 0.7f);    // 0.625 past a dead zone of 0.2
    pads->dispatchAxisMoved(0, kWKGamepadAxisRightX, -1.0f);
    frame();
    EXPECT_NEAR(actions.value("right"), 0.625f, 1e-5f);
    EXPECT_TRUE(actions.isDown("right"));
    EXPECT_FLOAT_EQ(actions.value("steer"), -1.0f);
    EXPECT_TRUE(actions.isDown("steer"));
    pads->dispatchAxisMoved(0, kWKGamepadAxisLeftX, -0.9f);    // the other side
    pads->dispatchAxisMoved(0, kWKGamepadAxisRightX, 0.4f);
    frame();
    EXPECT_FLOAT_EQ(actions.value("right"), 0.0f);
    EXPECT_FALSE(actions.isDown("right"));
    EXPECT_NEAR(actions.value("steer"), 0.25f, 1e-5f);
    EXPECT_FALSE(actions.isDown("steer"));
    keys->dispatchKeyPressed(kWKKeyRight);
    EXPECT_FLOAT_EQ(actions.value("right"), 1.0f);
    keys->dispatchKeyReleased(kWKKeyRight);
}

// The delegate hears an action go down with the first of its bindings and
// up with the last, from any device; an axis when it crosses half way.
// A key held before it listened takes nothing when let go.
TEST_F(InputActionsTest, TheDelegateHearsEachActionGoDownOnceAndUpOnce) {
    keys->dispatchKeyPressed(kWKKeyW);
    ActionLog log;
    actions.setDelegate(&log);
    keys->dispatchKeyReleased(kWKKeyW);
    keys->dispatchKeyPressed(kWKKeySpace);
    keys->dispatchKeyPressed(kWKKeyW);
    pads->dispatchConnected(0);
    pads->dispatchButtonPressed(0, kWKGamepadButtonA);
    keys->dispatchKeyReleased(kWKKeySpace);
    keys->dispatchKeyReleased(kWKKeyW);
    pads->dispatchButtonReleased(0, kWKGamepadButtonA);
    mouse->dispatchPressed(kWKMouseButtonLeft, WKPoint(1, 1));
    mouse->dispatchReleased(kWKMouseButtonLeft, WKPoint(1, 1));
    pads->dispatchAxisMoved(0, kWKGamepadAxisLeftX, 0.5f);    // 0.375: not yet
    pads->dispatchAxisMoved(0, kWKGamepadAxisLeftX, 0.9f);
    EXPECT_TRUE(actions.wasPressed("right"));
    pads->dispatchAxisMoved(0, kWKGamepadAxisLeftX, -0.9f);
    EXPECT_TRUE(actions.wasReleased("right"));
    pads->dispatchAxisMoved(0, kWKGamepadAxisRightX, -1.0f);
    pads->dispatchAxisMoved(0, kWKGamepadAxisRightX, 1.0f);    // the whole travel: still out
    EXPECT_EQ(log.heard, (std::vector<std::string>{"+jump", "-jump", "+fire", "-fire", "+right", "-right", "+steer"}));

    // A swallowing layer ahead of it takes nothing from it.
    struct Swallower : WKKeyboardDelegate {
    } swallower;
    keys->addDelegate(&swallower, -1000, true);
    keys->dispatchKeyPressed(kWKKeySpace);
    keys->dispatchKeyReleased(kWKKeySpace);
    keys->removeDelegate(&swallower);
    EXPECT_EQ(log.heard.size(), 9u);

    actions.setDelegate(nullptr);
    EXPECT_FALSE(keys->containsDelegate(&actions));
    keys->dispatchKeyPressed(kWKKeySpace);
    EXPECT_EQ(log.heard.size(), 9u);
    keys->dispatchKeyReleased(kWKKeySpace);
}

// An axis polls as a button does, with a delegate or without: a side
// crossing half way is pressed at once, through the next frame and between
// frames, and no more the frame after; coming back is a release; a stick
// flung across keeps its whole travel down.
TEST_F(InputActionsTest, AnAxisIsPressedAndReleasedAsAButtonIsWithOrWithoutADelegate) {
    for (const bool listening : {false, true}) {
        SCOPED_TRACE(listening ? "with a delegate" : "without one");
        ActionLog log;
        actions.setDelegate(listening ? &log : nullptr);
        pads->dispatchConnected(1);
        frame();
        pads->dispatchAxisMoved(1, kWKGamepadAxisLeftX, 0.9f);
        pads->dispatchAxisMoved(1, kWKGamepadAxisRightX, -0.9f);
        EXPECT_TRUE(actions.wasPressed("right"));
        frame();
        EXPECT_TRUE(actions.wasPressed("right"));
        EXPECT_TRUE(actions.wasPressed("steer"));
        EXPECT_FALSE(actions.wasReleased("right"));
        frame();
        EXPECT_FALSE(actions.wasPressed("right"));
        EXPECT_TRUE(actions.isDown("right"));
        pads->dispatchAxisMoved(1, kWKGamepadAxisLeftX, 0.3f);
        pads->dispatchAxisMoved(1, kWKGamepadAxisRightX, 0.9f);
        EXPECT_TRUE(actions.wasReleased("right"));
        frame();
        EXPECT_TRUE(actions.wasReleased("right"));
        EXPECT_FALSE(actions.wasPressed("steer"));
        EXPECT_FALSE(actions.wasReleased("steer"));
        frame();
        EXPECT_FALSE(actions.wasReleased("right"));
        pads->dispatchDisconnected(1);
        frame();
        frame();
    }
}

// The program reading an action no file defines is told once per name.
TEST_F(InputActionsTest, AnUnknownActionNameIsNamedOnce) {
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(actions.isDown("jmup"));
        EXPECT_FALSE(actions.wasPressed("jmup"));
        EXPECT_FLOAT_EQ(actions.value("fier"), 0.0f);
        EXPECT_FALSE(actions.isDown("jump"));
    }
    EXPECT_EQ(log.count("no file defines the action"), 2u);
    EXPECT_EQ(log.count("\"jmup\": it reads as never pressed"), 1u);
}

// A player's line none of whose bindings can be read leaves the action its
// own, and says so; an action whose last binding the player gives another
// is named as left without one.
TEST_F(InputActionsFilesTest, APlayersMistypedBindingLeavesNoActionUnboundUnsaid) {
    put(m_root + "actions.txt", "jump: key space\nfire: key x\npause: key p\n");
    put(m_data + "actions.txt", "jump: key spcae\npause: key x\n");
    WKInputActions actions;
    LogCapture log;
    EXPECT_FALSE(actions.load());
    EXPECT_EQ(summary(actions), "jump=key space;fire=;pause=key x");
    const std::string file = m_data + "actions.txt";
    EXPECT_EQ(actions.problems(), (std::vector<std::string>{file + ":1: \"key spcae\" names no key (did you mean \"key space\"?)",
                                                            file + ":1: no binding of jump could be read: it keeps "
                                                                   "key space",
                                                            file + ":2: action fire is left without a binding"}));
    EXPECT_EQ(log.countExactly(file + ":2: key x leaves fire for pause"), 1);
}

// A file of many bad lines says the first few and then how many more, in
// one line; a file of many actions reads whole.
TEST(InputActions, ManyProblemsAreSaidFirstFewThenCounted) {
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += "Bad" + std::to_string(i) + ": key space\n";
    }
    for (int i = 0; i < 5000; ++i) {
        text += "a" + std::to_string(i) + ": pad a" + (i == 0 ? "\n" : ", key f1\n");
    }
    WKInputActions actions;
    LogCapture log;
    EXPECT_FALSE(actions.loadFromText(text, "a.txt"));
    EXPECT_EQ(log.lines().size(), static_cast<size_t>(WKInputActions::kLoggedProblems) + 1);
    EXPECT_EQ(log.countExactly("a.txt: " + std::to_string(5000 + 4999 + 4998 - WKInputActions::kLoggedProblems) +
                               " more lines like these not shown"),
              1);
    EXPECT_EQ(actions.actionNames().size(), 5000u);
    EXPECT_EQ(actions.actionFor(kWKKeyF1), "a1");
}

// A name no key, button or axis has is named with the nearest one, as
// wkKeyCodeFromName names it; one far from every name is named alone.
TEST_F(InputActionsTest, AnUnknownBindingNameOffersTheNearest) {
    struct Case {
        const char* line;
        const char* problem;
    };
    const Case kCases[] = {
        {"jump: key spcae\n", "a.txt:1: \"key spcae\" names no key (did you mean \"key space\"?)"},
        {"fire: mouse rigth\n", "a.txt:1: \"mouse rigth\" names no mouse button (did you mean \"mouse right\"?)"},
        {"left: pad dpelft\n", "a.txt:1: \"pad dpelft\" names no pad button or axis (did you mean \"pad dpleft\"?)"},
        {"steer: pad lefty+\nthrottle: pad lefttriger\n",
         "a.txt:2: \"pad lefttriger\" names no pad button or axis (did you mean \"pad lefttrigger\"?)"},
        {"jump: key qqqqqqq\n", "a.txt:1: \"key qqqqqqq\" names no key"},
    };
    for (const Case& c : kCases) {
        WKInputActions actions;
        LogCapture log;
        EXPECT_FALSE(actions.loadFromText(c.line, "a.txt")) << c.line;
        EXPECT_EQ(actions.problems(), std::vector<std::string>{c.problem}) << c.line;
        EXPECT_EQ(log.countExactly(c.problem), 1) << c.line;
    }
}

// A rebinding screen's calls: bindings given to an action (leaving the
// action that had one), then written as the player's own file, whole, which
// the next load reads over the program's; a file that cannot be written is
// named with why, and nothing is said saved.
TEST_F(InputActionsFilesTest, ARebindingIsSavedAsThePlayersFileAndReadBack) {
    put(m_root + "actions.txt", "jump: key space, pad a\nfire: key x, key k\npause: key p\n");
    WKInputActions actions;
    ASSERT_TRUE(actions.load());
    EXPECT_TRUE(actions.setBindings("jump", {WKInputBinding::key(kWKKeyK), WKInputBinding::pad(kWKGamepadButtonB)}));
    EXPECT_EQ(summary(actions), "jump=key k,pad b;fire=key x;pause=key p");
    {
        LogCapture log;
        EXPECT_FALSE(actions.setBindings("jupm", {WKInputBinding::key(kWKKeyJ)}));
        EXPECT_FALSE(actions.setBindings("pause", {}));
        EXPECT_EQ(log.lines().size(), 2u);
    }
    ASSERT_TRUE(actions.savePlayerFile());

    WKInputActions again;
    EXPECT_TRUE(again.load()) << (again.problems().empty() ? "" : again.problems()[0]);
    EXPECT_EQ(summary(again), "jump=key k,pad b;fire=key x;pause=key p");
    EXPECT_EQ(again.actionFor(kWKKeySpace), "");
    // Only the file, no temporary beside it.
    EXPECT_EQ(listFolder(m_data), std::vector<std::string>{"actions.txt"});

    // A folder in the file's place: refused, named, the folder untouched.
    std::remove((m_data + "actions.txt").c_str());
    ASSERT_EQ(mkdir((m_data + "actions.txt").c_str(), 0700), 0);
    LogCapture log;
    EXPECT_FALSE(actions.savePlayerFile());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("\"" + m_data + "actions.txt\""), std::string::npos) << log.lines()[0];
}

// A player's file that moves both sides of an axis: each binding ends on
// one action, and the file the player's bindings are saved as reads back
// the same (the side a line did not touch was once lost from the index and
// kept by its old action as well).
TEST(InputActions, APlayersFileMovingBothSidesOfAnAxisLeavesEachOnOneAction) {
    WKInputActions actions;
    ASSERT_TRUE(actions.loadFromText("a: pad leftx+\nb: pad leftx-\nc: key x\n", "actions.txt"));
    LogCapture log;
    actions.overrideFromText("c: pad leftx-\nb: pad leftx+\n", "player/actions.txt");
    EXPECT_EQ(summary(actions), "a=;b=pad leftx+;c=pad leftx-");
    WKInputActions back;
    EXPECT_TRUE(back.loadFromText(actions.playerFileText(), "saved"));
    EXPECT_EQ(summary(back), "b=pad leftx+;c=pad leftx-");
    EXPECT_EQ(back.playerFileText(), actions.playerFileText());
}
