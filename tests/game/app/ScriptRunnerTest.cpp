/*
 * Tests a runner that turns a timed text script into input events, plays them to a scene frame by
 * frame and writes screenshots and dumps. The parse tests hand script text to the static parse and
 * compare the events it yields, or the exact error. Most play tests load a script onto a layer
 * that writes down what input it gets and in which frame, call start and then play, and compare
 * that log with frames worked out at 60 a second. The log is static and outlives the runner, so it
 * is cleared before a script is loaded. The last test plays a game scene in a window on the real
 * clock.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "engine/base/WKSet.h"
#include "engine/director/WKDirector.h"
#include "engine/input/WKKeyboard.h"
#include "engine/files/WKPropertyList.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKString.h"
#include "engine/nodes/WKLayer.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/linux/EAGLView.h"
#include "tests/game/gameplay/RunTestEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestImages.h"

// Outside the anonymous namespace: the dump names the screen by its class.
// A layer that notes the frame of every touch, key and pad event it is
// handed.
class ScriptTouchLog : public wick::WKLayer {
public:
    // Builds the layer in two steps, new and then init, and switches on the kinds of input the
    // scripts send before handing it out. The returned layer is autoreleased, so the caller must
    // not release it; it has to be added to a parent to stay alive.
    static ScriptTouchLog* create() {
        ScriptTouchLog* layer = new ScriptTouchLog();
        layer->init();
        layer->setTouchEnabled(true);
        layer->setKeyboardEnabled(true);
        layer->setGamepadEnabled(true);
        layer->setMouseEnabled(true);
        layer->setTextInputEnabled(true);
        layer->autorelease();
        return layer;
    }
    void touchesBegan(wick::WKSet* touches, wick::WKEvent*) override { note("began", touches); }
    void touchesMoved(wick::WKSet* touches, wick::WKEvent*) override { note("moved", touches); }
    void touchesEnded(wick::WKSet* touches, wick::WKEvent*) override { note("ended", touches); }
    // The modifiers are read while the press is handled, and they already count the key going
    // down: pressing left Control logs "pressed lctrl ctrl". Releases are logged without
    // modifiers, so a held Control does not show on "released s".
    void keyPressed(wick::WKKeyCode code) override {
        const int mods = wick::WKKeyboard::modifiers();
        note(std::string("pressed ") + wick::wkKeyCodeName(code) + (mods & wick::kWKModifierShift ? " shift" : "") +
             (mods & wick::kWKModifierControl ? " ctrl" : ""));
    }
    void mouseMoved(wick::WKPoint p) override { note("mouse " + at(p)); }
    void mousePressed(wick::WKMouseButton b, wick::WKPoint p) override {
        note(std::string("mouse +") + wick::wkMouseButtonName(b) + " " + at(p));
    }
    void mouseReleased(wick::WKMouseButton b, wick::WKPoint p) override {
        note(std::string("mouse -") + wick::wkMouseButtonName(b) + " " + at(p));
    }
    // Scaling by ten keeps tenths of a notch through the rounding in at(): a turn of 0, -1.5 is
    // logged as "wheel 0,-15". Without it -1.5 and -2 would both read as -2.
    void mouseWheel(float dx, float dy) override { note("wheel " + at(wick::WKPoint(dx * 10, dy * 10))); }
    void textEntered(const char* utf8) override { note(std::string("text ") + utf8); }
    void keyReleased(wick::WKKeyCode code) override { note(std::string("released ") + wick::wkKeyCodeName(code)); }
    void gamepadConnected(int pad) override { note("pad " + std::to_string(pad) + " connected"); }
    void gamepadDisconnected(int pad) override { note("pad " + std::to_string(pad) + " disconnected"); }
    void gamepadButtonPressed(int pad, wick::WKGamepadButton button) override {
        note("pad " + std::to_string(pad) + " pressed " + wick::wkGamepadButtonName(button));
    }
    void gamepadButtonReleased(int pad, wick::WKGamepadButton button) override {
        note("pad " + std::to_string(pad) + " released " + wick::wkGamepadButtonName(button));
    }
    // The value is logged as whole hundredths, cut toward zero, so the expected text needs no
    // decimals: -1 becomes -100 and a centred stick 0.
    void gamepadAxisMoved(int pad, wick::WKGamepadAxis axis, float value) override {
        note("pad " + std::to_string(pad) + " " + wick::wkGamepadAxisName(axis) + " " +
             std::to_string(static_cast<int>(value * 100)));
    }

    // Static, so that a test can read it after play has returned without holding the layer. All
    // tests on this layer share it, and loadOnLog empties it first.
    static std::vector<std::string> s_log;

private:
    // Rounds to whole points, so that small floating-point errors in turning window fractions into
    // points do not change the expected text.
    static std::string at(wick::WKPoint p) {
        return std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y));
    }
    // Logs how many touches came in the one call, not where they were: a single finger going down
    // gives "began 1".
    void note(const char* phase, wick::WKSet* touches) { note(std::string(phase) + " " + std::to_string(touches->count())); }
    // The handlers all end here, so the log holds the order of arrival across touches, keys, mouse
    // and pads. With 29 frames drawn, an event is logged "at 30", the frame whose time is 0.5 s.
    void note(const std::string& what) {
        // Input is handed over before the frame draws: the frame it reaches
        // is the one after the frames drawn so far.
        s_log.push_back(what + " at " + std::to_string(wick::WKDirector::sharedDirector()->getTotalFrames() + 1));
    }
};
std::vector<std::string> ScriptTouchLog::s_log;

// The scene is a plain one with the logging layer as its sole child. Its address goes into the
// runner's firstScene option, so its signature has to match that option's type.
static wick::WKScene* touchScene() {
    wick::WKScene* scene = wick::WKScene::create();
    scene->addChild(ScriptTouchLog::create());
    return scene;
}

namespace {

// The long script has 13 lines, of which the comment and the blank one give no event, leaving 11.
// Events may share a time, as the four at 3 s do, and keep the order of their lines.
TEST(ScriptRunnerParseTest, ReadsEveryCommandAndSkipsComments) {
    const std::string script =
        "# a run\n"
        "\n"
        "0.5 tap 0.25 0.75   # jump\n"
        "1 down 3 0 1\n"
        "1.25 move 3 0.5 0.5\n"
        "1.5 up 3 1 0\n"
        "2 screenshot first\n"
        "2 dump state\n"
        "3 resign\n3 activate\n3 background\n3 foreground\n4 quit\n";
    // One vector serves four parses in a row, and the sizes checked after them (1, 2, 4, 11) hold
    // only if parse replaces what the vector held rather than adding to it.
    std::vector<ScriptEvent> events;
    std::string error;
    // The two sides are the ends of the allowed range, 1 and 8192; the refusal test below takes 0
    // and 8193.
    ASSERT_TRUE(ScriptRunner::parse("1 resize 8192 1\n", &events, &error)) << error;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ScriptEvent::kResize);
    EXPECT_EQ(events[0].width, 8192);
    EXPECT_EQ(events[0].height, 1);
    // The longest dump name whose temporary file, "NAME.plist.tmp-XXXXXX",
    // still fits one file name: 238 bytes.
    const std::string longest(NAME_MAX - 17, 'n');
    // Exponents in either case and a fraction without its leading zero are accepted, while
    // hexadecimal and "inf" are refused further down. The 0.1 s also has to come before the 1 s of
    // the next line, because times may not go back.
    ASSERT_TRUE(ScriptRunner::parse("1e-1 tap .5 5E-1\n1 dump " + longest + "\n", &events, &error)) << error;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_DOUBLE_EQ(events[0].time, 0.1);
    EXPECT_EQ(events[1].name, longest);
    // The longest screenshot names ("NAME.png.tmp-XXXXXX"), without and
    // with the ending (240 and 244 bytes), the longest dump name with its
    // ending (244 bytes), and the latest time.
    const std::string longestShot(NAME_MAX - 15, 's');
    // This is the stem; the script adds ".png" to it. The 244 bytes pass because an ending already
    // in the name is not added a second time: 240 + 4 + 11 for ".tmp-XXXXXX" is exactly the 255 of
    // NAME_MAX.
    const std::string longestPng(NAME_MAX - 15, 'p');
    const std::string longestPlist(NAME_MAX - 17, 'd');
    ASSERT_TRUE(ScriptRunner::parse("1 screenshot " + longestShot + "\n1 screenshot " + longestPng +
                                        ".png\n1 dump " + longestPlist + ".plist\n35791394 quit\n",
                                    &events, &error))
        << error;
    ASSERT_EQ(events.size(), 4u);
    // At 60 frames a second this time is frame 2147483640, just under the largest signed 32-bit
    // number, 2147483647. One second more would be frame 2147483700.
    EXPECT_DOUBLE_EQ(events[3].time, ScriptRunner::kLatestTime);
    ASSERT_TRUE(ScriptRunner::parse(script, &events, &error)) << error;
    ASSERT_EQ(events.size(), 11u);
    EXPECT_EQ(events[0].kind, ScriptEvent::kTap);
    EXPECT_DOUBLE_EQ(events[0].time, 0.5);
    EXPECT_FLOAT_EQ(events[0].fx, 0.25f);
    EXPECT_FLOAT_EQ(events[0].fy, 0.75f);
    // The comment and the blank line count too, so the number is the one an editor shows. Messages
    // about a capture that fails during the run quote this line number.
    EXPECT_EQ(events[0].line, 3);
    EXPECT_EQ(events[1].kind, ScriptEvent::kDown);
    EXPECT_EQ(events[1].touchId, 3);
    EXPECT_EQ(events[2].kind, ScriptEvent::kMove);
    EXPECT_EQ(events[3].kind, ScriptEvent::kUp);
    EXPECT_EQ(events[4].kind, ScriptEvent::kScreenshot);
    EXPECT_EQ(events[4].name, "first");
    EXPECT_EQ(events[5].kind, ScriptEvent::kDump);
    const ScriptEvent::Kind tail[] = {ScriptEvent::kResign, ScriptEvent::kActivate, ScriptEvent::kBackground,
                                      ScriptEvent::kForeground, ScriptEvent::kQuit};
    // Events 0 to 5 were checked one by one above; the five commands without arguments follow at 6
    // to 10.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(events[6 + i].kind, tail[i]);
    }
}

// "down" and "up" are both actions and names of arrow keys. The word after "key" is taken as the
// action when another word follows it, so "key down down" holds the down arrow.
TEST(ScriptRunnerParseTest, ReadsKeysAndPadsByTheirNames) {
    const std::string script =
        "1 key space\n"
        "1 key down down\n"   // the down arrow held
        "2 key up down\n"
        "2 key f12\n"
        "3 pad connect 7\n"
        "3 pad down 7 leftshoulder\n"
        "4 pad up 7 leftshoulder\n"
        "4 pad axis 7 lefttrigger -0.5\n"
        "5 pad disconnect 7\n";
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ScriptRunner::parse(script, &events, &error)) << error;
    // Must stop the test on a mismatch: the loop below indexes the table of nine by the number of
    // events, and a longer list would read past its end.
    ASSERT_EQ(events.size(), 9u);
    // One code field carries a key, a pad button or a pad axis, and the kind tells which. Key
    // events leave pad at 0, and connect and disconnect leave code at 0, so neither field means
    // anything without the kind.
    const struct {
        ScriptEvent::Kind kind;
        int code;
        int pad;
    } expected[] = {
        {ScriptEvent::kKeyTap, wick::kWKKeySpace, 0},
        {ScriptEvent::kKeyDown, wick::kWKKeyDown, 0},
        {ScriptEvent::kKeyUp, wick::kWKKeyDown, 0},
        {ScriptEvent::kKeyTap, wick::kWKKeyF12, 0},
        {ScriptEvent::kPadConnect, 0, 7},
        {ScriptEvent::kPadDown, wick::kWKGamepadButtonLeftShoulder, 7},
        {ScriptEvent::kPadUp, wick::kWKGamepadButtonLeftShoulder, 7},
        {ScriptEvent::kPadAxis, wick::kWKGamepadAxisTriggerLeft, 7},
        {ScriptEvent::kPadDisconnect, 0, 7},
    };
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].code, expected[i].code);
        EXPECT_EQ(events[i].pad, expected[i].pad);
    }
    // The parser takes -1 to 1 for an axis whichever it is, so a trigger may be given a negative
    // value as well.
    EXPECT_FLOAT_EQ(events[7].value, -0.5f);
}

// The mouse, the wheel, typed text and keys with modifiers, as the parse
// reads them.
TEST(ScriptRunnerParseTest, ReadsTheMouseTheWheelTextAndModifiers) {
    // After the C++ escapes are undone, the text line holds a quoted string with an escaped quote,
    // an escaped backslash and a # inside it, and then a real comment behind the closing quote.
    const std::string script =
        "1 mouse move 0.25 0.5\n"
        "1 mouse down right 0.5 0.5\n"
        "2 mouse up right 0.5 0.5\n"
        "2 wheel -0.5 2\n"
        "3 text \"a \\\"b\\\\ # c\"   # a comment\n"
        "3 key ctrl+shift+s\n";
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ScriptRunner::parse(script, &events, &error)) << error;
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].kind, ScriptEvent::kMouseMove);
    EXPECT_FLOAT_EQ(events[0].fx, 0.25f);
    EXPECT_EQ(events[1].kind, ScriptEvent::kMouseDown);
    EXPECT_EQ(events[1].code, wick::kWKMouseButtonRight);
    EXPECT_EQ(events[2].kind, ScriptEvent::kMouseUp);
    EXPECT_EQ(events[3].kind, ScriptEvent::kWheel);
    EXPECT_FLOAT_EQ(events[3].dx, -0.5f);
    EXPECT_FLOAT_EQ(events[3].dy, 2.0f);
    EXPECT_EQ(events[4].kind, ScriptEvent::kText);
    EXPECT_EQ(events[4].text, "a \"b\\ # c");
    EXPECT_EQ(events[5].kind, ScriptEvent::kKeyTap);
    EXPECT_EQ(events[5].code, wick::kWKKeyS);
    // The modifiers are a set of bits kept apart from the key, so code holds plain S and the two
    // names before it are joined with an or.
    EXPECT_EQ(events[5].modifiers, wick::kWKModifierControl | wick::kWKModifierShift);
}

// The parser remembers the last time and which fingers, keys, mouse buttons, pads and pad buttons
// are down or connected. Cases of several lines therefore open with valid lines that set up such a
// state, and the error must name the later line that breaks it. A key with a modifier is checked
// for the modifier too: "key ctrl+s" presses lctrl, so it is refused while lctrl is held.
TEST(ScriptRunnerParseTest, AMalformedLineIsRefusedWithItsNumber) {
    using namespace std::string_literals;
    // A name this long shows that a message quotes just the first 40 bytes and then gives the full
    // length, here 10485760.
    const std::string tenMegabytes(10 * 1024 * 1024, 'n');
    // The script is a std::string, and scripts with a zero byte use the s suffix, since a plain
    // literal would end at that byte. In "0.5\0001" the escape is the three octal digits 000, and
    // the 1 is a separate character. The name lengths sit one past the limits: 239 + 17 = 256 for
    // a dump and 241 + 15 = 256 for a screenshot, against a NAME_MAX of 255. The time 71582789.3
    // would be frame 4294967358, which wraps to 62 in 32 bits; 35791394.01 is refused because the
    // limit is on the seconds.
    const struct {
        std::string script;
        std::string error;
    } cases[] = {
        // A number is the whole token, whatever byte cuts it.
        {"1\0.5 tap 0.5 0.5\n"s, "line 1: \"1\\x00.5\" is not a time in seconds"},
        {"# x\n2\0 tap 0.5 0.5\n"s, "line 2: \"2\\x00\" is not a time in seconds"},
        {"0x10 tap 0.5 0.5\n", "line 1: \"0x10\" is not a time in seconds"},
        {"inf tap 0.5 0.5\n", "line 1: \"inf\" is not a time in seconds"},
        {"1s tap 0.5 0.5\n", "line 1: \"1s\" is not a time in seconds"},
        {"1 tap 0.5\0001 0.5\n"s, "line 1: a position is two fractions of the window from 0 to 1"},
        {"1 down 1\0 0.5 0.5\n"s, "line 1: a finger is a number from 0 to 9"},
        // A new size: two sides of plain digits, 1 to the launcher's largest.
        {"1 resize 640\n", "line 1: resize takes 2 arguments"},
        {"1 resize 0 480\n", "line 1: \"0\" is not a side in pixels, 1 to 8192"},
        {"1 resize 640 8193\n", "line 1: \"8193\" is not a side in pixels, 1 to 8192"},
        {"1 resize 64.5 480\n", "line 1: \"64.5\" is not a side in pixels, 1 to 8192"},
        // A capture's name is one file name of the output folder.
        {"1 screenshot shots/one\n", "line 1: \"shots/one\" cannot name a file of the output folder"},
        {"1 dump a\0b\n"s, "line 1: \"a\\x00b\" holds a control byte"},
        {"1 dump " + std::string(NAME_MAX - 5, 'n') + "\n",
         "line 1: \"" + std::string(40, 'n') + "...\" (250 bytes) is longer than a file name may be"},
        // The writers' temporary name counts: "NAME.png.tmp-XXXXXX",
        // "NAME.plist.tmp-XXXXXX".
        {"1 screenshot " + std::string(NAME_MAX - 14, 'n') + "\n",
         "line 1: \"" + std::string(40, 'n') + "...\" (241 bytes) is longer than a file name may be"},
        {"1 screenshot " + std::string(NAME_MAX - 14, 'n') + ".png\n",
         "line 1: \"" + std::string(40, 'n') + "...\" (245 bytes) is longer than a file name may be"},
        {"1 dump " + std::string(NAME_MAX - 16, 'n') + "\n",
         "line 1: \"" + std::string(40, 'n') + "...\" (239 bytes) is longer than a file name may be"},
        {"1 dump " + std::string(NAME_MAX - 16, 'n') + ".plist\n",
         "line 1: \"" + std::string(40, 'n') + "...\" (245 bytes) is longer than a file name may be"},
        // A time no run reaches: its frame would not fit the counter.
        {"71582789.3 tap 0.5 0.5\n", "line 1: \"71582789.3\" is past the longest run (35791394 seconds)"},
        {"1 tap 0.5 0.5\n35791394.01 dump late\n",
         "line 2: \"35791394.01\" is past the longest run (35791394 seconds)"},
        {"1e300 quit\n", "line 1: \"1e300\" is past the longest run (35791394 seconds)"},
        {"1 screenshot " + tenMegabytes + "\n",
         "line 1: \"" + std::string(40, 'n') + "...\" (10485760 bytes) is longer than a file name may be"},
        {"1 tap 0.5 0.5\n0.5 tap 0.5 0.5\n", "line 2: the time goes back"},
        {"soon tap 0.5 0.5\n", "line 1: \"soon\" is not a time in seconds"},
        {"-1 tap 0.5 0.5\n", "line 1: \"-1\" is not a time in seconds"},
        {"1 jump\n", "line 1: unknown command \"jump\""},
        {"1\n", "line 1: no command"},
        {"1 tap 0.5\n", "line 1: tap takes 2 arguments"},
        {"# x\n1 tap 1.5 0.5\n", "line 2: a position is two fractions of the window from 0 to 1"},
        {"1 tap 0.5 nan\n", "line 1: a position is two fractions of the window from 0 to 1"},
        {"1 down 10 0.5 0.5\n", "line 1: a finger is a number from 0 to 9"},
        {"1 up 2 0.5 0.5\n", "line 1: finger 2 is not down"},
        {"1 down 2 0.5 0.5\n2 down 2 0.5 0.5\n", "line 2: finger 2 is down already"},
        {"1 screenshot ../escape\n", "line 1: \"../escape\" cannot name a file of the output folder"},
        {"1 dump .hidden\n", "line 1: \".hidden\" cannot name a file of the output folder"},
        {"1 quit now\n", "line 1: quit takes 0 arguments"},
        // Keys and pads: names, numbers, and what is down or connected.
        {"1 key spcae\n", "line 1: \"spcae\" is not a key's name"},
        {"1 key a\0b\n"s, "line 1: \"a\\x00b\" is not a key's name"},
        {"1 key\n", "line 1: key takes a key's name, or down or up and a key's name"},
        {"1 key hold space\n", "line 1: key takes a key's name, or down or up and a key's name"},
        {"1 key down space\n2 key down space\n", "line 2: key \"space\" is down already"},
        {"1 key down space\n2 key space\n", "line 2: key \"space\" is down already"},
        {"1 key up space\n", "line 1: key \"space\" is not down"},
        {"1 pad press 0 a\n", "line 1: pad takes connect, disconnect, down, up or axis, then the pad's number"},
        {"1 pad connect\n", "line 1: pad connect takes 1 argument"},
        {"1 pad connect 8\n", "line 1: a pad is a number from 0 to 7"},
        {"1 pad connect 0.5\n", "line 1: a pad is a number from 0 to 7"},
        {"1 pad connect 0\n2 pad connect 0\n", "line 2: pad 0 is connected already"},
        {"1 pad down 1 a\n", "line 1: pad 1 is not connected"},
        {"1 pad connect 1\n2 pad disconnect 1\n3 pad axis 1 leftx 0\n", "line 3: pad 1 is not connected"},
        {"1 pad connect 1\n2 pad down 1 z\n", "line 2: \"z\" is not a pad button's name"},
        {"1 pad connect 1\n2 pad down 1 a\n3 pad down 1 a\n", "line 3: button \"a\" of pad 1 is down already"},
        {"1 pad connect 1\n2 pad up 1 a\n", "line 2: button \"a\" of pad 1 is not down"},
        {"1 pad connect 1\n2 pad axis 1 leftz 0\n", "line 2: \"leftz\" is not a pad axis's name"},
        {"1 pad connect 1\n2 pad axis 1 leftx 1.5\n", "line 2: an axis value is a number from -1 to 1"},
        {"1 pad connect 1\n2 pad axis 1 leftx\n", "line 2: pad axis takes 3 arguments"},
        // The mouse, the wheel, text and modifiers.
        {"1 mouse jump 0.5 0.5\n", "line 1: mouse takes move, down or up"},
        {"1 mouse move 0.5\n", "line 1: mouse move takes 2 arguments"},
        {"1 mouse down thumb 0.5 0.5\n", "line 1: \"thumb\" is not a mouse button (left, middle, right, x1, x2)"},
        {"1 mouse down left 0.5 2\n", "line 1: a position is two fractions of the window from 0 to 1"},
        {"1 mouse up left 0.5 0.5\n", "line 1: mouse button left is not down"},
        {"1 mouse down x2 0.5 0.5\n2 mouse down x2 0.5 0.5\n", "line 2: mouse button x2 is down already"},
        {"1 wheel 1\n", "line 1: wheel takes 2 arguments"},
        {"1 wheel 1 nan\n", "line 1: the wheel turns by two numbers of notches from -1000 to 1000"},
        {"1 wheel 1e9 0\n", "line 1: the wheel turns by two numbers of notches from -1000 to 1000"},
        {"1 text hello\n", "line 1: text takes one quoted text, \\\" and \\\\ inside"},
        {"1 text \"open\n", "line 1: text takes one quoted text, \\\" and \\\\ inside"},
        {"1 text \"a\\qb\"\n", "line 1: text takes one quoted text, \\\" and \\\\ inside"},
        {"1 text \"a\" b\n", "line 1: text takes one quoted text, \\\" and \\\\ inside"},
        {"1 text \"\"\n", "line 1: the text is empty or not UTF-8"},
        {"1 text \"\xC3\"\n", "line 1: the text is empty or not UTF-8"},
        {"1 key hyper+s\n", "line 1: \"hyper+s\" names a modifier other than shift, ctrl, alt or super"},
        {"1 key ctrl+ctrl+s\n", "line 1: \"ctrl+ctrl+s\" names a modifier other than shift, ctrl, alt or super"},
        {"1 key capslock+s\n", "line 1: \"capslock+s\" names a modifier other than shift, ctrl, alt or super"},
        {"1 key down ctrl+s\n", "line 1: modifiers go with a key pressed and let go (key ctrl+s); hold one with key down lctrl"},
        {"1 key down lctrl\n2 key ctrl+s\n", "line 2: key \"lctrl\" is down already"},
        {"1 key ctrl+\n", "line 1: \"ctrl+\" is not a key's name"},
        // Names are lower case: another case is refused with the name.
        {"1 key SPACE\n", "line 1: \"SPACE\": key names are lower case (\"space\")"},
        {"1 key down F12\n", "line 1: \"F12\": key names are lower case (\"f12\")"},
        {"1 key CTRL+s\n", "line 1: \"CTRL+s\": key names are lower case (\"ctrl+s\")"},
        {"1 key SPCAE\n", "line 1: \"SPCAE\" is not a key's name"},
        {"1 mouse down Right 0.5 0.5\n", "line 1: \"Right\": mouse button names are lower case (\"right\")"},
        {"1 pad connect 0\n2 pad down 0 A\n", "line 2: \"A\": pad button names are lower case (\"a\")"},
        {"1 pad connect 0\n2 pad axis 0 LeftX 0.5\n",
         "line 2: \"LeftX\": pad axis names are lower case (\"leftx\")"},
    };
    for (const auto& c : cases) {
        // Just the first 60 bytes go into the trace, because one of the scripts is ten megabytes
        // long.
        SCOPED_TRACE(c.script.substr(0, 60));
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(ScriptRunner::parse(c.script, &events, &error));
        // The whole message is compared, so any change to the parser's wording has to be made in
        // the table too.
        EXPECT_EQ(error, c.error);
    }
    // The braces matter: with round brackets this line would declare a function instead of making
    // a runner.
    ScriptRunner runner{ScriptRunner::Options()};
    std::string error;
    EXPECT_FALSE(runner.loadScriptFile("/nonexistent/run.script", &error));
    // The reason is written out in the words of the default C locale, unlike the capture test
    // below, which asks strerror.
    EXPECT_EQ(error, "\"/nonexistent/run.script\" cannot be read: No such file or directory");
}

// A script file past the largest size is refused by its size, before a
// byte of it is read; one of exactly that size is read whole.
TEST(ScriptRunnerParseTest, AScriptPastTheLargestSizeIsRefusedByItsSize) {
    TempDir dir;
    const std::string path = dir.file("big.script");
    // truncate works on an existing file, so an empty one is made first.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Sparse: no disk is spent on the size.
    ASSERT_EQ(truncate(path.c_str(), 512ll * 1024 * 1024), 0);
    // A marker: a refused read must leave the caller's text as it was.
    std::string text = "untouched";
    std::string error;
    EXPECT_FALSE(ScriptRunner::readScriptFile(path, &text, &error));
    EXPECT_EQ(error, "\"" + path + "\" is 536870912 bytes, more than a script may be (16777216)");
    EXPECT_EQ(text, "untouched");
    // Shrinks the same file to exactly the limit, 16777216 bytes. The bytes read back are all
    // zero, which does no harm because readScriptFile does not parse them.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(ScriptRunner::kLargestScript)), 0);
    EXPECT_TRUE(ScriptRunner::readScriptFile(path, &text, &error)) << error;
    EXPECT_EQ(text.size(), ScriptRunner::kLargestScript);
    ScriptRunner runner{ScriptRunner::Options()};
    // One byte over the limit, this time through loadScriptFile, which must give the same refusal
    // as the direct read.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(ScriptRunner::kLargestScript) + 1), 0);
    EXPECT_FALSE(runner.loadScriptFile(path, &error));
    EXPECT_EQ(error, "\"" + path + "\" is 16777217 bytes, more than a script may be (16777216)");
}

// Adds a common way to set up a run on top of the base fixture, which supplies the runner and the
// data folder. Tests that need other options, such as the one in a window, fill them in
// themselves.
class ScriptRunnerTest : public RunTestEnv {
protected:
    // A runner at 320 x 240 on the logging layer, the script loaded, its
    // captures going to the folder given (the test's data folder if none).
    void loadOnLog(const std::string& script, const std::string& outputDir = "") {
        // The log still holds what earlier tests, or an earlier turn of a loop in the same test,
        // left in it.
        ScriptTouchLog::s_log.clear();
        ScriptRunner::Options options;
        options.width = 320;
        options.height = 240;
        options.outputDir = outputDir.empty() ? m_data.path() : outputDir;
        options.firstScene = &touchScene;
        runner.reset(new ScriptRunner(options));
        std::string error;
        // A failed ASSERT returns from this helper alone, not from the test that called it.
        // Callers wrap the call in ASSERT_NO_FATAL_FAILURE so that they do not go on with a script
        // that was not loaded.
        ASSERT_TRUE(runner->loadScript(script, &error)) << error;
    }
};

TEST_F(ScriptRunnerTest, InputsReachTheFrameOfTheirTimeAndCapturesFollowIt) {
    ASSERT_NO_FATAL_FAILURE(loadOnLog("0.5 tap 0.5 0.5\n"
                                      "0.5 dump at-half\n"
                                      "1 down 4 0.1 0.1\n"
                                      "1.5 move 4 0.2 0.2\n"
                                      "2 up 4 0.2 0.2\n"
                                      "2 screenshot end\n"));
    // start and play are called apart here so that the view and its GL context can be looked at
    // between them.
    ASSERT_TRUE(runner->start());
    // The game's view, with the depth and stencil its widget layouts clip
    // with, as its application delegate makes it.
    ASSERT_NE(wick::EAGLView::sharedEGLView(), nullptr);
    // The GL queries below answer for the current context, so it has to be made current first.
    ASSERT_TRUE(wick::EAGLView::sharedEGLView()->makeContextCurrent());
    GLint bits[2] = {0, 0};
    glGetIntegerv(GL_DEPTH_BITS, &bits[0]);
    glGetIntegerv(GL_STENCIL_BITS, &bits[1]);
    EXPECT_EQ(bits[0], 24);
    EXPECT_EQ(bits[1], 8);
    runner->play();
    // Frame n shows the time n / 60; the lift of a tap comes one frame later.
    const std::vector<std::string> expected = {"began 1 at 30", "ended 1 at 31", "began 1 at 60", "moved 1 at 90",
                                               "ended 1 at 120"};
    EXPECT_EQ(ScriptTouchLog::s_log, expected);
    // Stops the test before dumps()[0] is read from an empty list.
    ASSERT_EQ(runner->dumps().size(), 1u);
    EXPECT_EQ(runner->dumps()[0].frame, 30u);
    EXPECT_EQ(runner->dumps()[0].text("scene"), "ScriptTouchLog");
    // The run ends with the frame of its last event: 2 s times 60 is 120.
    EXPECT_EQ(runner->frameCount(), 120u);

    // The dump is a property list beside the screenshot.
    wick::WKDictionary* dump =
        wick::WKPropertyList::newDictionaryWithContentsOfFile(runner->outputPath("at-half", ".plist"));
    ASSERT_NE(dump, nullptr);
    wick::WKString* scene = dynamic_cast<wick::WKString*>(dump->objectForKey(std::string("scene")));
    // The pointer is null both when the key is absent and when its value is not a string. The
    // string belongs to the dictionary, so it is read before the dictionary is released.
    ASSERT_NE(scene, nullptr);
    EXPECT_STREQ(scene->getCString(), "ScriptTouchLog");
    // The dictionary came from a "new" method, so this test owns it and releases it.
    dump->release();
    const wktest::Bytes png = wktest::readFile(m_data.file("end.png"));
    // The checks below read bytes 16 to 23. In a PNG the 8-byte signature and the length and type
    // of the first chunk come first, then width and height with the high byte first: 320 is 0, 0,
    // 1, 64.
    ASSERT_GT(png.size(), 24u);
    // The PNG header's width and height.
    EXPECT_EQ((png[16] << 24) | (png[17] << 16) | (png[18] << 8) | png[19], 320);
    EXPECT_EQ((png[20] << 24) | (png[21] << 16) | (png[22] << 8) | png[23], 240);
}

// Keys and pads reach the frame of their time through the host's queue; a
// key pressed by "key" goes up a frame later, before it is pressed again.
TEST_F(ScriptRunnerTest, KeysAndPadsReachTheFrameOfTheirTime) {
    // The second "key x" is timed for the frame in which the first is let go: 2.0167 s times 60 is
    // 121.002, frame 121. The log must show the release before the new press, or the key would go
    // down twice. The pad events at 3 s share frame 180 and keep the order of their lines.
    ASSERT_NO_FATAL_FAILURE(loadOnLog("0.5 key space\n"
                                      "1 key down left\n"
                                      "1.5 key up left\n"
                                      "2 key x\n"
                                      "2.0167 key x\n"
                                      "3 pad connect 2\n"
                                      "3 pad down 2 dpup\n"
                                      "3.5 pad axis 2 leftx -1\n"
                                      "4 pad disconnect 2\n"));
    ASSERT_TRUE(runner->start());
    runner->play();
    // The pad pulled out lets go of its button and centres its stick first.
    const std::vector<std::string> expected = {
        "pressed space at 30",     "released space at 31",   "pressed left at 60",  "released left at 90",
        "pressed x at 120",        "released x at 121",      "pressed x at 121",    "released x at 122",
        "pad 2 connected at 180",  "pad 2 pressed dpup at 180", "pad 2 leftx -100 at 210",
        "pad 2 released dpup at 240", "pad 2 leftx 0 at 240", "pad 2 disconnected at 240"};
    // Comparing the whole list checks the order within a frame and also that nothing extra
    // arrived.
    EXPECT_EQ(ScriptTouchLog::s_log, expected);
}

// The mouse, the wheel, text and modifiers reach the frame of their time as
// a window's would: the left button also touches, text arrives only while a
// layer takes it, and "key ctrl+s" holds Control around the key.
TEST_F(ScriptRunnerTest, TheMouseTextAndModifiersReachTheFrameOfTheirTime) {
    // At 1 s the left button gives a mouse event and then a touch, while the right button gives no
    // touch. The C3 A9 bytes are one UTF-8 letter and must arrive unchanged. "key ctrl+s" puts
    // both presses in frame 150 and both releases in 151, with Control let go last. Position 0 0
    // is the top left of the window, which is 0,240 in GL points.
    ASSERT_NO_FATAL_FAILURE(loadOnLog("0.5 mouse move 0.5 0.25\n"
                                      "1 mouse down left 0.25 0.5\n"
                                      "1.5 mouse up left 0.25 0.5\n"
                                      "1.5 mouse down right 0.25 0.5\n"
                                      "2 wheel 0 -1.5\n"
                                      "2 text \"h\xC3\xA9\"\n"
                                      "2.5 key ctrl+s\n"
                                      "3 mouse up right 0 0\n"));
    ASSERT_TRUE(runner->start());
    runner->play();
    // 320 x 240: a quarter down is y 60 from the top, 180 in GL points.
    const std::vector<std::string> expected = {
        "mouse 160,180 at 30",       "mouse +left 80,120 at 60", "began 1 at 60",
        "mouse -left 80,120 at 90",  "ended 1 at 90",            "mouse +right 80,120 at 90",
        "wheel 0,-15 at 120",        "text h\xC3\xA9 at 120",   "pressed lctrl ctrl at 150",
        "pressed s ctrl at 150",     "released s at 151",        "released lctrl at 151",
        "mouse -right 0,240 at 180"};
    EXPECT_EQ(ScriptTouchLog::s_log, expected);
}

// A capture the file system refuses ends the run there, with its line and
// the reason on standard error: the system's words, or what is in the
// file's place (something put there once the run had begun).
TEST_F(ScriptRunnerTest, ACaptureThatCannotBeWrittenEndsTheRun) {
    // Puts a folder, a FIFO and a symbolic link where captures are to go; their names are the
    // script's names plus the ending. A plain open of a FIFO for writing waits for a reader, so a
    // runner that opened it would hang here. The link points to a file that does not exist, which
    // a writer following it would create.
    mkdir(m_data.file("taken.png").c_str(), 0755);
    mkfifo(m_data.file("piped.plist").c_str(), 0644);
    symlink(m_data.file("elsewhere").c_str(), m_data.file("linked.png").c_str());
    // The first case uses an output folder that was never made, so the reason is the system's
    // ENOENT text. The others use the data folder and expect the kind of thing found in the file's
    // place.
    const struct {
        std::string outputDir;
        const char* script;
        std::string says;
    } cases[] = {
        {m_data.file("missing"), "0.5 dump early\n1 screenshot never\n",
         "tumblewick: line 1: the dump \"" + m_data.file("missing/early.plist") + "\" cannot be written: " +
             std::strerror(ENOENT) + "\n"},
        {m_data.path(), "0.5 screenshot taken\n1 dump never\n",
         "tumblewick: line 1: the screenshot \"" + m_data.file("taken.png") +
             "\" cannot be written: it is a folder, not a regular file\n"},
        {m_data.path(), "0.5 dump piped\n1 dump never\n",
         "tumblewick: line 1: the dump \"" + m_data.file("piped.plist") +
             "\" cannot be written: it is a FIFO, not a regular file\n"},
        {m_data.path(), "0.5 screenshot linked\n1 dump never\n",
         "tumblewick: line 1: the screenshot \"" + m_data.file("linked.png") +
             "\" cannot be written: it is a symbolic link, not a regular file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_NO_FATAL_FAILURE(loadOnLog(c.script, c.outputDir));
        // Capturing starts after the script is loaded, so the text compared is what run itself
        // prints. It has to be ended by GetCapturedStderr before the next turn, as googletest
        // allows one capture of a stream at a time.
        testing::internal::CaptureStderr();
        // run does the whole job, so start and play are not called here, and it returns 1 when a
        // capture fails.
        EXPECT_EQ(runner->run(), 1);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, c.says);
        EXPECT_TRUE(runner->captureFailed());
        // The failing capture is at 0.5 s, frame 30. Had the run gone on to the second command at
        // 1 s, the count would be 60.
        EXPECT_EQ(runner->frameCount(), 30u);
        EXPECT_NE(access(m_data.file("never.plist").c_str(), F_OK), 0);
        EXPECT_NE(access(m_data.file("never.png").c_str(), F_OK), 0);
    }
}

TEST_F(ScriptRunnerTest, AQuitEndsTheScript) {
    ASSERT_NO_FATAL_FAILURE(loadOnLog("0.5 quit\n1 dump never\n"));
    ASSERT_TRUE(runner->start());
    runner->play();
    // The quit falls on frame 30. The bound leaves a frame of room for when it takes effect, yet
    // stays well below frame 60, where the dump is due.
    EXPECT_LT(runner->frameCount(), 32u);
    EXPECT_TRUE(runner->dumps().empty());
}

TEST_F(ScriptRunnerTest, PlaysARunInAWindowOnTheRealClock) {
    const char* display = std::getenv("DISPLAY");
    // An unset and an empty DISPLAY both mean there is no X server to open a window on, so the
    // test is skipped, not failed.
    if (!display || !*display) {
        GTEST_SKIP() << "no X display";
    }
    ScriptRunner::Options options;
    options.headless = false;
    options.width = 480;
    options.height = 320;
    // The seed is fixed so that chance in the game does not vary from one run of the test to the
    // next.
    options.seeded = true;
    options.seed = 3;
    options.outputDir = m_data.path();
    options.firstScene = &GamePlayScene::scene;
    runner.reset(new ScriptRunner(options));
    std::string error;
    // The dump comes 0.3 s after the tap, so that it can show the jump's sound as played. On the
    // real clock the frame numbers may differ between runs, so none are checked below.
    ASSERT_TRUE(runner->loadScript("0.3 tap 0.5 0.2\n0.6 dump jumped\n0.6 screenshot window\n", &error)) << error;
    ASSERT_TRUE(runner->start());
    runner->play();
    ASSERT_EQ(runner->dumps().size(), 1u);
    EXPECT_EQ(runner->dumps()[0].text("scene"), "GamePlayScene");
    EXPECT_EQ(runner->dumps()[0].plays("jump.mp3"), 1);
    const wktest::Bytes png = wktest::readFile(m_data.file("window.png"));
    ASSERT_GT(png.size(), 24u);
    // The width's bytes for 480 are 0, 0, 1, 224, which shows that the picture has the size asked
    // for in the options.
    EXPECT_EQ((png[16] << 24) | (png[17] << 16) | (png[18] << 8) | png[19], 480);
}

}  // namespace
