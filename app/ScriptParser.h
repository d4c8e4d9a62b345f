#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/ScriptEvent.h"
#include "engine/input/WKGamepadButton.h"
#include "engine/input/WKGamepadDispatcher.h"
#include "engine/input/WKKeyCode.h"
#include "engine/input/WKMouseButton.h"

struct ScriptCommand;

// Reads a run script into its events, refusing a line that does not say
// one whole, possible event: "line N: reason".
//
// One event a line, "TIME COMMAND ARGUMENTS", "#" starting a comment; the
// commands and their arguments are ScriptCommand's rows. Times are decimal
// seconds that never go back, at most kLatestTime; fingers, fractions and
// values are decimal numbers and nothing else. Key, modifier, mouse-button,
// pad-button and axis names are the engine's, lower case: any other case
// is refused with the lower-case name. A finger, key, mouse button or pad
// button goes down once until let go, and a pad takes buttons and axes only
// while connected. A capture's name is one file name of the output folder
// (no "/", not hidden, no control bytes), short enough that the writers'
// temporary name for it ("NAME.png.tmp-XXXXXX") is one name of the file
// system.
class ScriptParser {
public:
    // The latest time a script may name, in seconds: the last frame of the
    // longest run (--frames 2147483647) shows 35,791,394.1 s. A later time
    // is a parse error, so every event's frame fits the frame counter.
    static constexpr double kLatestTime = 35791394.0;
    // The largest script read, in bytes (16 MiB): the demo is under 2 KiB.
    static constexpr size_t kLargestScript = 16u * 1024u * 1024u;

    // False with "line N: reason" in the error; the events are left alone.
    static bool parse(const std::string& text, std::vector<ScriptEvent>* events, std::string* error);
    // Reads a script file whole: false, with a reason naming the file, for
    // anything but a readable regular file of at most kLargestScript bytes
    // (the size is looked at before reading, and the read stops there).
    static bool readFile(const std::string& path, std::string* text, std::string* error);

private:
    ScriptParser() = default;

    // Adds the line's event, if it has one (not a blank or a comment), or
    // gives false with the reason.
    bool parseLine(const std::string& line, int number, std::vector<ScriptEvent>* events, std::string* problem);
    // The row's arguments from the tokens after its words.
    bool readArguments(const ScriptCommand& command, const std::vector<std::string>& tokens, size_t first,
                       const std::string& line, ScriptEvent* event, std::string* problem);
    // What the script holds down or has connected, against the event.
    bool follows(ScriptEvent* event, std::string* problem);

    static const int kFingers = 10;
    static const int kPads = wick::WKGamepadDispatcher::kMaxPads;

    double m_lastTime = 0.0;
    bool m_fingers[kFingers] = {};
    bool m_keys[wick::kWKKeyCount] = {};
    bool m_mouseButtons[wick::kWKMouseButtonCount] = {};
    bool m_pads[kPads] = {};
    bool m_padButtons[kPads][wick::kWKGamepadButtonCount] = {};
};
