/*
 * Turns the text of a run script into timed ScriptEvents and stops at the first line it cannot
 * accept. parseLine splits a line and checks its time, readArguments fills the event from the
 * argument list of the command found, and follows compares it with what earlier lines left pressed
 * or connected. That state and the last time live in the parser object, so one parser has to see
 * the lines of a script in order, and parse makes a new one for each script. readFile stands
 * apart: it loads a file of bounded size into a string, which can then be given to parse.
 */
#include "app/ScriptParser.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "app/ScriptCommand.h"
#include "engine/input/WKGamepadAxis.h"
#include "engine/input/WKModifiers.h"
#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostFiles.h"
#include "engine/platform/linux/WKLauncher.h"
#include "engine/support/wkUTF8.h"

namespace {

// A decimal number that is the whole token: a byte that is no part of one
// (a NUL in the middle, a letter, a hexadecimal or "inf" form) refuses it,
// rather than the number stopping where the conversion stopped.
bool parseNumber(const std::string& token, double* value) {
    // strtod by itself would skip leading blanks and accept "0x10", "inf" and "nan"; the character
    // set keeps them all out.
    if (token.empty() || token.find_first_not_of("0123456789+-.eE") != std::string::npos) {
        return false;
    }
    char* end = nullptr;
    *value = std::strtod(token.c_str(), &end);
    // The right characters do not yet make a number: "1-2" passes the filter, but the conversion
    // stops at the "-", short of the end. "1e999" converts to infinity and is refused as not
    // finite.
    return end == token.c_str() + token.size() && std::isfinite(*value);
}

// A number from low to high, as a float.
bool parseBetween(const std::string& token, double low, double high, float* value) {
    double v = 0.0;
    // Compared as a double, before narrowing: 1.00000001 is refused against an upper bound of 1,
    // where as a float it would round to exactly 1 and pass.
    if (!parseNumber(token, &v) || v < low || v > high) {
        return false;
    }
    *value = static_cast<float>(v);
    return true;
}

// A whole number from 0 to below the end.
bool parseIndex(const std::string& token, int end, int* index) {
    double v = 0.0;
    // With end 10, "9" and "9.0" give 9, while "9.5", "10" and "-1" are refused. The range is
    // settled before the cast, as converting a double too large for an int is undefined.
    if (!parseNumber(token, &v) || v != std::floor(v) || v < 0.0 || v >= end) {
        return false;
    }
    *index = static_cast<int>(v);
    return true;
}

// A token as an error message shows it: control bytes escaped and a long
// one cut, so the message stays one short line.
std::string shown(const std::string& token) {
    return wick::WKLauncher::quoted(token, 40);
}

std::string lowerCase(std::string text) {
    for (char& c : text) {
        // tolower is defined only for unsigned char values and EOF; a UTF-8 byte passed as a
        // negative char would be undefined.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// A name of one of the engine's tables, read whole (a NUL inside the token
// would otherwise end the name early: "a\0b" read as "a") and lower case.
// The tables ignore case: a name of another case that the table knows is
// refused with its lower-case form; one it does not know is said with the
// words given ("\"spcae\" is not a key's name").
template <typename Code>
bool codeOfName(const std::string& token, Code (*fromName)(const char*), Code none, const char* what,
                const char* unknown, int* code, std::string* problem) {
    const Code found = token.find('\0') != std::string::npos ? none : fromName(token.c_str());
    if (found == none) {
        *problem = shown(token) + unknown;
        return false;
    }
    if (lowerCase(token) != token) {
        *problem = shown(token) + ": " + what + " names are lower case (" + shown(lowerCase(token)) + ")";
        return false;
    }
    *code = static_cast<int>(found);
    return true;
}

// "ctrl+shift+s": the modifiers before the last "+" and the key after it.
// False for a name that is not a modifier's, a modifier named twice, or Caps
// Lock (a light, not a key held).
bool splitModifiers(const std::string& token, int* modifiers, std::string* key) {
    *modifiers = 0;
    size_t start = 0;
    // In "ctrl+shift+s" the plus signs at 4 and 10 end the two modifiers, and the key starts at
    // 11. A "+" that is the last character never splits, so "ctrl++" is ctrl with the key "+", and
    // a lone "+" is a key too.
    for (size_t plus = token.find('+'); plus != std::string::npos && plus + 1 < token.size();
         plus = token.find('+', start)) {
        const std::string name = token.substr(start, plus - start);
        const int flag = name.find('\0') != std::string::npos ? 0 : wick::wkModifierFromName(name.c_str());
        if (flag == 0 || flag == wick::kWKModifierCapsLock || (*modifiers & flag)) {
            return false;
        }
        *modifiers |= flag;
        start = plus + 1;
    }
    *key = token.substr(start);
    return true;
}

// The text of a "text" line: the quoted string after the command, with \"
// and \\ inside; nothing but blanks or a comment after it. False when the
// line holds no such string.
bool quotedText(const std::string& line, std::string* text) {
    const size_t command = line.find("text");
    // When the word is missing, npos + 4 wraps round to 3, which is still a valid place to search
    // from; the test below looks at command before it uses the result.
    size_t at = line.find_first_not_of(" \t", command + 4);
    if (command == std::string::npos || at == std::string::npos || line[at] != '"') {
        return false;
    }
    text->clear();
    for (++at; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') {
            const size_t rest = line.find_first_not_of(" \t\r", at + 1);
            // A script with CRLF line ends leaves a "\r" at the end of each line, because getline
            // removes only the "\n"; it counts as a blank here.
            return rest == std::string::npos || line[rest] == '#';
        }
        if (c == '\\') {
            // Steps onto the character after the backslash, which is then added as it is: a\"b is
            // read as a"b. A backslash before another character, or at the end of the line,
            // refuses the text.
            if (++at == line.size() || (line[at] != '"' && line[at] != '\\')) {
                return false;
            }
        }
        *text += line[at];
    }
    // The line ended before a closing quote.
    return false;
}

// The file name a capture is written to: the name with its kind's ending,
// unless it ends so already.
std::string withEnding(const std::string& name, const std::string& ending) {
    // The length is compared first: for a name shorter than the ending, the subtraction would wrap
    // round and compare would throw std::out_of_range. "shot" becomes "shot.png", and "shot.png"
    // stays.
    if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
        return name;
    }
    return name + ending;
}

// The longest file name of the file systems a game is saved on (Linux's
// NAME_MAX, NTFS's limit), in bytes.
const size_t kLongestName = 255;

// A capture's name becomes a file name in the output folder: no folders,
// nothing hidden, no control bytes (a NUL would cut the name short), and
// short enough that the writers' temporary name for it
// ("NAME.png.tmp-XXXXXX") is one name of the file system.
const char* nameProblem(const std::string& name, const char* ending) {
    // The test for a leading dot also refuses "." and "..", which are folders.
    if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos) {
        return "cannot name a file of the output folder";
    }
    // Read as unsigned char, since the UTF-8 bytes from 0x80 up would be negative where char is
    // signed, and would then count as control bytes.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) {
            return "holds a control byte";
        }
    }
    if (withEnding(name, ending).size() + wick::HostFileWriter::kTemporaryExtraLength > kLongestName) {
        return "is longer than a file name may be";
    }
    return nullptr;
}

// The left key of each modifier, which "key ctrl+s" presses.
const struct {
    int modifier;
    wick::WKKeyCode left;
} kModifierKeys[] = {
    {wick::kWKModifierShift, wick::kWKKeyLeftShift},
    {wick::kWKModifierControl, wick::kWKKeyLeftControl},
    {wick::kWKModifierAlt, wick::kWKKeyLeftAlt},
    {wick::kWKModifierSuper, wick::kWKKeyLeftSuper},
};

}  // namespace

// On failure the caller's events keep what they held, because the new ones gather in a separate
// list that is swapped in at the end. An empty script succeeds with no events. The error may be
// null.
bool ScriptParser::parse(const std::string& script, std::vector<ScriptEvent>* events, std::string* error) {
    ScriptParser parser;
    std::vector<ScriptEvent> parsed;
    std::istringstream lines(script);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so the number in a message is the line's place
        // in the script, from 1.
        ++number;
        std::string problem;
        if (!parser.parseLine(line, number, &parsed, &problem)) {
            if (error) {
                *error = "line " + std::to_string(number) + ": " + problem;
            }
            return false;
        }
    }
    events->swap(parsed);
    return true;
}

bool ScriptParser::parseLine(const std::string& whole, int number, std::vector<ScriptEvent>* events,
                             std::string* problem) {
    std::string line = whole;
    // A "#" inside a quoted text cuts the line here as well. The text survives, because
    // readArguments gets the uncut line for it.
    const size_t comment = line.find('#');
    if (comment != std::string::npos) {
        line.erase(comment);
    }
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;) {
        tokens.push_back(word);
    }
    if (tokens.empty()) {
        return true;
    }
    ScriptEvent parsed;
    ScriptEvent* event = &parsed;
    event->line = number;
    if (!parseNumber(tokens[0], &event->time) || event->time < 0.0) {
        *problem = shown(tokens[0]) + " is not a time in seconds";
        return false;
    }
    if (event->time > kLatestTime) {
        *problem = shown(tokens[0]) + " is past the longest run (35791394 seconds)";
        return false;
    }
    // Equal times are accepted and their events keep the order of the lines: 1, 1, 2 passes, while
    // 1, 0.5 is refused.
    if (event->time < m_lastTime) {
        *problem = "the time goes back";
        return false;
    }
    m_lastTime = event->time;
    if (tokens.size() < 2) {
        *problem = "no command";
        return false;
    }
    const std::vector<std::string> rest(tokens.begin() + 1, tokens.end());
    // find has to write the problem itself when it returns null, as no reason is added here.
    const ScriptCommand* command = ScriptCommand::find(rest, problem);
    if (!command) {
        return false;
    }
    event->kind = command->kind;
    // The arguments follow the command's words.
    size_t first = 1;
    // Counts the words of the command's name by its spaces. The first pass stands for the first
    // word and each space adds one: "key down" takes first from 1 to 3, so in "2 key down a" the
    // arguments start at tokens[3].
    for (const char* space = command->name; space; space = std::strchr(space + 1, ' ')) {
        ++first;
    }
    // The order matters: follows uses the finger, pad and code as array indexes, and readArguments
    // is what fills them with values in range.
    if (!readArguments(*command, tokens, first, whole, event, problem) || !follows(event, problem)) {
        return false;
    }
    events->push_back(parsed);
    return true;
}

// Walks the command's argument list while at moves on by the number of tokens each argument takes.
// Nothing here compares at with the number of tokens, so a line with too few has to be refused
// before the call. The event's kind must be set by then as well, since a capture's ending depends
// on it.
bool ScriptParser::readArguments(const ScriptCommand& command, const std::vector<std::string>& tokens, size_t at,
                                 const std::string& line, ScriptEvent* event, std::string* problem) {
    for (const ScriptCommand::Argument argument : command.arguments) {
        switch (argument) {
            case ScriptCommand::kNone:
                // An unused place in the list takes no token.
                break;
            case ScriptCommand::kPosition:
                if (!parseBetween(tokens[at], 0.0, 1.0, &event->fx) ||
                    !parseBetween(tokens[at + 1], 0.0, 1.0, &event->fy)) {
                    *problem = "a position is two fractions of the window from 0 to 1";
                    return false;
                }
                at += 2;
                break;
            case ScriptCommand::kFinger:
                if (!parseIndex(tokens[at++], kFingers, &event->touchId)) {
                    *problem = "a finger is a number from 0 to 9";
                    return false;
                }
                break;
            case ScriptCommand::kCaptureName: {
                const std::string& name = tokens[at++];
                if (const char* bad = nameProblem(name, event->kind == ScriptEvent::kDump ? ".plist" : ".png")) {
                    *problem = shown(name) + " " + bad;
                    return false;
                }
                // Stored as the script wrote it; the ending served only to measure the length.
                event->name = name;
                break;
            }
            case ScriptCommand::kKey: {
                const std::string& token = tokens[at++];
                std::string name;
                if (!splitModifiers(token, &event->modifiers, &name)) {
                    *problem = shown(token) + " names a modifier other than shift, ctrl, alt or super";
                    return false;
                }
                // Only the part after the modifiers is looked up here, so for "ctrl+s" this checks
                // the case of "s" alone; the whole token is compared below.
                if (!codeOfName(name, &wick::wkKeyCodeFromNameQuietly, wick::kWKKeyUnknown, "key",
                                " is not a key's name", &event->code, problem)) {
                    return false;
                }
                // The modifiers' names too.
                if (lowerCase(token) != token) {
                    *problem = shown(token) + ": key names are lower case (" + shown(lowerCase(token)) + ")";
                    return false;
                }
                break;
            }
            case ScriptCommand::kMouseButton:
                if (!codeOfName(tokens[at++], &wick::wkMouseButtonFromName, wick::kWKMouseButtonInvalid,
                                "mouse button", " is not a mouse button (left, middle, right, x1, x2)", &event->code,
                                problem)) {
                    return false;
                }
                break;
            case ScriptCommand::kNotches:
                if (!parseBetween(tokens[at], -1000.0, 1000.0, &event->dx) ||
                    !parseBetween(tokens[at + 1], -1000.0, 1000.0, &event->dy)) {
                    *problem = "the wheel turns by two numbers of notches from -1000 to 1000";
                    return false;
                }
                at += 2;
                break;
            case ScriptCommand::kText: {
                // Read from the line, not from the tokens: splitting at blanks would lose the
                // double blank in "a  b".
                if (!quotedText(line, &event->text)) {
                    *problem = "text takes one quoted text, \\\" and \\\\ inside";
                    return false;
                }
                const wick::UTF8* p = reinterpret_cast<const wick::UTF8*>(event->text.data());
                if (event->text.empty() || !wick::isLegalUTF8String(&p, p + event->text.size())) {
                    *problem = "the text is empty or not UTF-8";
                    return false;
                }
                break;
            }
            case ScriptCommand::kPad:
                if (!parseIndex(tokens[at++], kPads, &event->pad)) {
                    *problem = "a pad is a number from 0 to " + std::to_string(kPads - 1);
                    return false;
                }
                break;
            case ScriptCommand::kPadButton:
                if (!codeOfName(tokens[at++], &wick::wkGamepadButtonFromName, wick::kWKGamepadButtonInvalid,
                                "pad button", " is not a pad button's name", &event->code, problem)) {
                    return false;
                }
                break;
            case ScriptCommand::kPadAxis:
                if (!codeOfName(tokens[at++], &wick::wkGamepadAxisFromName, wick::kWKGamepadAxisInvalid, "pad axis",
                                " is not a pad axis's name", &event->code, problem)) {
                    return false;
                }
                break;
            case ScriptCommand::kAxisValue:
                if (!parseBetween(tokens[at++], -1.0, 1.0, &event->value)) {
                    *problem = "an axis value is a number from -1 to 1";
                    return false;
                }
                break;
            case ScriptCommand::kSize: {
                unsigned long long side[2] = {0, 0};
                for (int i = 0; i < 2; ++i) {
                    const std::string& token = tokens[at++];
                    // The lower bound of 1 refuses a side of 0, so a resize always has an area.
                    if (!wick::WKLauncher::parseDecimal(token.data(), token.data() + token.size(), 1,
                                                        wick::WKLauncher::kLargestSide, &side[i])) {
                        *problem = shown(token) + " is not a side in pixels, 1 to " +
                                   std::to_string(wick::WKLauncher::kLargestSide);
                        return false;
                    }
                }
                // These casts keep the value only as long as kLargestSide fits an int.
                event->width = static_cast<int>(side[0]);
                event->height = static_cast<int>(side[1]);
                break;
            }
        }
    }
    return true;
}

// Checks the event against the state of the fingers, keys, buttons and pads, then updates that
// state for the next lines. A refused event needs no undoing, because parse gives up the parser at
// the first failure.
bool ScriptParser::follows(ScriptEvent* event, std::string* problem) {
    const auto fail = [problem](const std::string& reason) {
        *problem = reason;
        return false;
    };
    switch (event->kind) {
        case ScriptEvent::kDown:
        case ScriptEvent::kMove:
        case ScriptEvent::kUp: {
            bool& held = m_fingers[event->touchId];
            const std::string finger = "finger " + std::to_string(event->touchId);
            if (event->kind == ScriptEvent::kDown && held) return fail(finger + " is down already");
            if (event->kind != ScriptEvent::kDown && !held) return fail(finger + " is not down");
            // Over "down", "move" and "up" of one finger, held goes from false to true, stays true
            // and returns to false, after which the finger may go down again.
            held = event->kind != ScriptEvent::kUp;
            return true;
        }
        case ScriptEvent::kKeyTap:
        case ScriptEvent::kKeyDown:
        case ScriptEvent::kKeyUp: {
            // A key down or up carries no modifiers, so past this test the loop below can only
            // find something for a key tap.
            if (event->modifiers && event->kind != ScriptEvent::kKeyTap) {
                return fail("modifiers go with a key pressed and let go (key ctrl+s); hold one with key down lctrl");
            }
            // The tap presses the left modifier keys itself, so one that is already held would go
            // down twice. Only the left keys are compared: a right control key held down does not
            // stop "key ctrl+s".
            for (const auto& modifier : kModifierKeys) {
                if ((event->modifiers & modifier.modifier) && m_keys[modifier.left]) {
                    return fail("key " + shown(wick::wkKeyCodeName(modifier.left)) + " is down already");
                }
            }
            bool& down = m_keys[event->code];
            const std::string key = "key " + shown(wick::wkKeyCodeName(static_cast<wick::WKKeyCode>(event->code)));
            if (event->kind != ScriptEvent::kKeyUp && down) return fail(key + " is down already");
            if (event->kind == ScriptEvent::kKeyUp && !down) return fail(key + " is not down");
            // A tap needs the key up and leaves it marked as up, so the same key can be tapped
            // again on a later line.
            down = event->kind == ScriptEvent::kKeyDown;
            return true;
        }
        case ScriptEvent::kMouseDown:
        case ScriptEvent::kMouseUp: {
            bool& down = m_mouseButtons[event->code];
            const std::string button =
                std::string("mouse button ") + wick::wkMouseButtonName(static_cast<wick::WKMouseButton>(event->code));
            // Equal means the button is already in the state the event asks for: a press finds it
            // down, or a release finds it up. In the other two cases the event changes the state,
            // and flipping it is enough.
            if (down == (event->kind == ScriptEvent::kMouseDown)) {
                return fail(button + (down ? " is down already" : " is not down"));
            }
            down = !down;
            return true;
        }
        case ScriptEvent::kPadConnect:
        case ScriptEvent::kPadDisconnect:
        case ScriptEvent::kPadDown:
        case ScriptEvent::kPadUp:
        case ScriptEvent::kPadAxis: {
            bool& connected = m_pads[event->pad];
            const std::string pad = std::to_string(event->pad);
            // Handled first, as connecting is the one pad event that needs the pad to be absent;
            // the others are refused below unless it is there.
            if (event->kind == ScriptEvent::kPadConnect) {
                if (connected) return fail("pad " + pad + " is connected already");
                connected = true;
                return true;
            }
            if (!connected) return fail("pad " + pad + " is not connected");
            bool* buttons = m_padButtons[event->pad];
            if (event->kind == ScriptEvent::kPadDisconnect) {
                connected = false;
                // Forgets the buttons held at the disconnection. Otherwise, after the pad is
                // connected again, pressing one of them would be refused as down already.
                std::fill(buttons, buttons + wick::kWKGamepadButtonCount, false);
            } else if (event->kind != ScriptEvent::kPadAxis) {
                const bool down = event->kind == ScriptEvent::kPadDown;
                // An axis event skips this test: it may repeat or change its value freely while
                // the pad is connected.
                if (buttons[event->code] == down) {
                    return fail("button " +
                                shown(wick::wkGamepadButtonName(static_cast<wick::WKGamepadButton>(event->code))) +
                                " of pad " + pad + (down ? " is down already" : " is not down"));
                }
                buttons[event->code] = down;
            }
            return true;
        }
        // The other kinds, such as a tap, a mouse move, the wheel or a text, have no state kept
        // here, so they are accepted wherever they stand.
        default:
            return true;
    }
}

// Leaves the caller's text untouched unless the whole file was read. The error may be null.
bool ScriptParser::readFile(const std::string& path, std::string* text, std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error) {
            *error = wick::WKLauncher::quoted(path) + " " + reason;
        }
        return false;
    };
    int reason = 0;
    const int fd = wick::HostFiles::openRegularFile(path.c_str(), &reason);
    if (fd < 0) {
        // A reason of 0 means that no system error was given, so strerror would have nothing
        // useful to say.
        return fail(reason != 0 ? std::string("cannot be read: ") + std::strerror(reason)
                                : std::string("cannot be read: it is not a regular file"));
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        // Saved before close, which may set errno itself and replace the cause.
        const int failed = errno;
        close(fd);
        return fail(std::string("cannot be read: ") + std::strerror(failed));
    }
    // Refused before the buffer is made, so a huge file costs no memory. The size is compared as
    // unsigned, so a negative one would be refused as well.
    if (static_cast<unsigned long long>(info.st_size) > kLargestScript) {
        close(fd);
        return fail("is " + std::to_string(static_cast<long long>(info.st_size)) +
                    " bytes, more than a script may be (" + std::to_string(kLargestScript) + ")");
    }
    // The file may grow while it is read: the read stops one byte past the
    // bound, and that byte refuses it.
    std::string contents(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    while (true) {
        // A full buffer does not prove the end of the file, only a read of 0 bytes does. For a
        // file of 100 bytes the first read can fill all 100, the buffer grows to 4196, and the
        // next read returns 0. A size of 0 starts by growing, since read would return 0 for an
        // empty buffer whatever the file holds.
        if (done == contents.size()) {
            if (contents.size() > kLargestScript) {
                break;
            }
            contents.resize(std::min(kLargestScript + 1, contents.size() + 4096));
        }
        const ssize_t n = read(fd, &contents[done], contents.size() - done);
        // A signal interrupted the read before it got any data; it is tried again from the same
        // place.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int failed = errno;
            close(fd);
            return fail(std::string("cannot be read: ") + std::strerror(failed));
        }
        if (n == 0) {
            break;
        }
        // A read may return fewer bytes than asked for, so the next one continues after those that
        // arrived.
        done += static_cast<size_t>(n);
    }
    close(fd);
    if (done > kLargestScript) {
        return fail("is more than a script may be (" + std::to_string(kLargestScript) + " bytes)");
    }
    // Cuts off the unused end of the buffer, whose NUL bytes would otherwise become part of the
    // script.
    contents.resize(done);
    text->swap(contents);
    return true;
}
