/*
 * Defines the commands of the run script as one table and finds the row that a line's words name.
 * find compares the words with each row's name and argument count, and gives back either a row or
 * the text of a problem. An event reaches its row by kind through of, and the row's play function
 * turns it into host events, touches or captures on the player. The table is built on first use
 * and does not change afterwards, so rows can be handed out by pointer and reference.
 */
#include "app/ScriptCommand.h"

#include <cstring>

#include "app/ScriptPlayer.h"
#include "engine/input/WKMouseButton.h"
#include "engine/platform/linux/WKLauncher.h"

namespace {

using wick::HostEvent;
using Row = ScriptCommand;
using P = ScriptPlayer;
using E = ScriptEvent;

const ScriptCommand::Argument kNone = ScriptCommand::kNone;
const ScriptCommand::Argument kPosition = ScriptCommand::kPosition;

// The families of two-word commands, and what a line naming none of their
// second words is told.
const struct {
    const char* word;
    const char* usage;
} kFamilies[] = {
    {"mouse", "mouse takes move, down or up"},
    {"pad", "pad takes connect, disconnect, down, up or axis, then the pad's number"},
};

// "key NAME" presses and lets go; "key down NAME" and "key up NAME" hold
// and release ("key down" alone presses the down arrow).
const char* const kKeyUsage = "key takes a key's name, or down or up and a key's name";

void simple(P& p, HostEvent::Type type) { p.now(HostEvent::simple(type)); }

// The order is a rule, not a matter of style: ScriptCommand::of uses the kind's value as an index
// into this list, so a row out of place would play another command's events. Arguments a row does
// not list are zero-initialised, which makes them kNone.
std::vector<ScriptCommand> makeTable() {
    // One row per kind, in the order of the kinds. Each row's function is
    // the host events the line makes, in the order the game hears them.
    return {
        {"tap", E::kTap, {kPosition}, nullptr,
         [](const E& e, P& p) {
             // The script names no finger for a tap, so a free one is chosen, and the same number
             // is passed on for the lift that ends the touch.
             const int id = p.freeFinger();
             p.now(p.touch(wick::kHostTouchBegan, id, e));
             p.liftNextFrame(id, e);
         }},
        {"down", E::kDown, {Row::kFinger, kPosition}, nullptr,
         [](const E& e, P& p) {
             p.hold(e.touchId, true);
             p.now(p.touch(wick::kHostTouchBegan, e.touchId, e));
         }},
        {"move", E::kMove, {Row::kFinger, kPosition}, nullptr,
         [](const E& e, P& p) { p.now(p.touch(wick::kHostTouchMoved, e.touchId, e)); }},
        {"up", E::kUp, {Row::kFinger, kPosition}, nullptr,
         [](const E& e, P& p) {
             p.hold(e.touchId, false);
             p.now(p.touch(wick::kHostTouchEnded, e.touchId, e));
         }},
        {"screenshot", E::kScreenshot, {Row::kCaptureName}, nullptr, [](const E& e, P& p) { p.capture(e); }},
        {"dump", E::kDump, {Row::kCaptureName}, nullptr, [](const E& e, P& p) { p.capture(e); }},
        {"resign", E::kResign, {kNone}, nullptr, [](const E&, P& p) { simple(p, HostEvent::kWillResignActive); }},
        {"activate", E::kActivate, {kNone}, nullptr, [](const E&, P& p) { simple(p, HostEvent::kDidBecomeActive); }},
        {"background", E::kBackground, {kNone}, nullptr,
         [](const E&, P& p) { simple(p, HostEvent::kDidEnterBackground); }},
        {"foreground", E::kForeground, {kNone}, nullptr,
         [](const E&, P& p) { simple(p, HostEvent::kWillEnterForeground); }},
        {"quit", E::kQuit, {kNone}, nullptr, [](const E&, P& p) { simple(p, HostEvent::kQuitRequested); }},
        {"key down", E::kKeyDown, {Row::kKey}, kKeyUsage,
         [](const E& e, P& p) {
             // A release still pending from an earlier tap of this key is dealt with first; coming
             // after the new press, it would end the hold too early.
             p.releasePendingKey(e.code);
             p.pressKey(e.code, true);
         }},
        {"key up", E::kKeyUp, {Row::kKey}, kKeyUsage, [](const E& e, P& p) { p.pressKey(e.code, false); }},
        {"key", E::kKeyTap, {Row::kKey}, kKeyUsage,
         [](const E& e, P& p) {
             p.releasePendingKey(e.code);
             // Modifiers go down before the key, so that for "ctrl+s" the game hears the s with
             // ctrl already held.
             p.pressModifiers(e.modifiers, true);
             p.pressKey(e.code, true);
             p.releaseKeyNextFrame(e.code, e.modifiers);
         }},
        {"pad connect", E::kPadConnect, {Row::kPad}, nullptr,
         [](const E& e, P& p) { p.now(HostEvent::gamepad(HostEvent::kGamepadConnected, e.pad)); }},
        {"pad disconnect", E::kPadDisconnect, {Row::kPad}, nullptr,
         [](const E& e, P& p) { p.now(HostEvent::gamepad(HostEvent::kGamepadDisconnected, e.pad)); }},
        {"pad down", E::kPadDown, {Row::kPad, Row::kPadButton}, nullptr,
         [](const E& e, P& p) { p.now(HostEvent::gamepadButton(true, e.pad, e.code)); }},
        {"pad up", E::kPadUp, {Row::kPad, Row::kPadButton}, nullptr,
         [](const E& e, P& p) { p.now(HostEvent::gamepadButton(false, e.pad, e.code)); }},
        {"pad axis", E::kPadAxis, {Row::kPad, Row::kPadAxis, Row::kAxisValue}, nullptr,
         [](const E& e, P& p) { p.now(HostEvent::gamepadAxis(e.pad, e.code, e.value)); }},
        // The left button also touches, with a finger of its own, as a
        // window's does.
        {"mouse move", E::kMouseMove, {kPosition}, nullptr,
         [](const E& e, P& p) {
             const P::Pixels at = p.pixels(e);
             p.now(HostEvent::mouseMoved(at.x, at.y));
             // A finger number below zero means that the left button is not down; the mouse then
             // moves without a touch.
             if (p.mouseFinger() >= 0) {
                 p.now(p.touch(wick::kHostTouchMoved, p.mouseFinger(), e));
             }
         }},
        {"mouse down", E::kMouseDown, {Row::kMouseButton, kPosition}, nullptr,
         [](const E& e, P& p) {
             const P::Pixels at = p.pixels(e);
             p.now(HostEvent::mouseButton(true, e.code, at.x, at.y));
             if (e.code == wick::kWKMouseButtonLeft) {
                 // The finger is chosen once, at the press, and remembered, so that later moves
                 // and the release continue the same touch.
                 p.setMouseFinger(p.freeFinger());
                 p.hold(p.mouseFinger(), true);
                 p.now(p.touch(wick::kHostTouchBegan, p.mouseFinger(), e));
             }
         }},
        {"mouse up", E::kMouseUp, {Row::kMouseButton, kPosition}, nullptr,
         [](const E& e, P& p) {
             const P::Pixels at = p.pixels(e);
             p.now(HostEvent::mouseButton(false, e.code, at.x, at.y));
             // A release without an earlier press still makes the mouse event, but there is no
             // touch to end.
             if (e.code == wick::kWKMouseButtonLeft && p.mouseFinger() >= 0) {
                 p.hold(p.mouseFinger(), false);
                 p.now(p.touch(wick::kHostTouchEnded, p.mouseFinger(), e));
                 // Cleared last, because the two calls before it still need the finger's number.
                 p.setMouseFinger(-1);
             }
         }},
        {"wheel", E::kWheel, {Row::kNotches}, nullptr,
         [](const E& e, P& p) { p.now(HostEvent::mouseWheel(e.dx, e.dy)); }},
        {"text", E::kText, {Row::kText}, nullptr, [](const E& e, P& p) { p.now(HostEvent::insertText(e.text)); }},
        // A window is asked and reports its new size itself; an offscreen
        // surface takes the size from the event.
        {"resize", E::kResize, {Row::kSize}, nullptr, [](const E& e, P& p) { p.resize(e.width, e.height); }},
    };
}

// How many words of the line the row's name is, when they begin the line.
size_t wordsMatched(const char* name, const std::vector<std::string>& words) {
    // Walks the name word by word. For the line "key down space", the name "key down" gives 2 and
    // "key" gives 1, while "key up" gives 0 because its second word differs: a partly matching
    // name counts as no match.
    size_t count = 0;
    const char* at = name;
    while (*at) {
        const char* end = std::strchr(at, ' ');
        const size_t length = end ? static_cast<size_t>(end - at) : std::strlen(at);
        // Whole words are compared, so "keys" does not match "key". A line shorter than the name
        // does not match either.
        if (count >= words.size() || words[count].compare(0, std::string::npos, at, length) != 0) {
            return 0;
        }
        ++count;
        at += length + (end ? 1 : 0);
    }
    return count;
}

}  // namespace

// "mouse down" has a button and a position, which makes 1 + 2 = 3 tokens; "pad axis" has three
// single arguments, also 3. Unused places add nothing.
size_t ScriptCommand::tokenCount() const {
    size_t count = 0;
    for (Argument argument : arguments) {
        const bool pair = argument == kPosition || argument == kNotches || argument == kSize;
        count += argument == kNone ? 0 : (pair ? 2 : 1);
    }
    return count;
}

// A row's own usage text wins over the counted one. For "down", which has none, the result is
// "down takes 3 arguments".
std::string ScriptCommand::countProblem() const {
    if (usage) {
        return usage;
    }
    const size_t count = tokenCount();
    return std::string(name) + " takes " + std::to_string(count) + " argument" + (count == 1 ? "" : "s");
}

const std::vector<ScriptCommand>& ScriptCommand::table() {
    static const std::vector<ScriptCommand> s_table = makeTable();
    return s_table;
}

// There is no range check: the kind must be one that has a row in the table.
const ScriptCommand& ScriptCommand::of(ScriptEvent::Kind kind) {
    return table()[static_cast<size_t>(kind)];
}

// The words must hold at least one entry, since the first is read when no row matches. The problem
// text is written only when the result is null.
const ScriptCommand* ScriptCommand::find(const std::vector<std::string>& words, std::string* problem) {
    const ScriptCommand* fitting = nullptr;
    const ScriptCommand* longest = nullptr;
    size_t fittingWords = 0;
    size_t longestWords = 0;
    for (const ScriptCommand& row : table()) {
        const size_t matched = wordsMatched(row.name, words);
        if (matched == 0) {
            continue;
        }
        // Remembered even when the argument count is wrong, so that the message can speak of the
        // command the line came closest to.
        if (matched > longestWords) {
            longest = &row;
            longestWords = matched;
        }
        // Quoted text is not counted in tokens, so a text row fits whatever follows its name.
        // Otherwise the count settles between names that share words: "key down" leaves no
        // argument for the row "key down", which wants one, but leaves "down" for the row "key",
        // which fits. With "key down space" it is the longer row that fits.
        const bool fits = row.takesText() || words.size() - matched == row.tokenCount();
        if (fits && matched > fittingWords) {
            fitting = &row;
            fittingWords = matched;
        }
    }
    if (fitting) {
        return fitting;
    }
    if (longest) {
        *problem = longest->countProblem();
        return nullptr;
    }
    // Reached when no row's full name begins the line, as with "mouse jump": the first word is
    // known but the second is not.
    for (const auto& family : kFamilies) {
        if (words[0] == family.word) {
            *problem = family.usage;
            return nullptr;
        }
    }
    *problem = "unknown command " + wick::WKLauncher::quoted(words[0], 40);
    return nullptr;
}
