#include "app/ScriptRunner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <typeinfo>
#include <utility>

#include "app/AppController.h"
#include "audio/AudioEngine.h"
#include "engine/base/TypeInfo.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKPoolManager.h"
#include "engine/base/WKString.h"
#include "engine/director/WKDirector.h"
#include "engine/files/WKPropertyList.h"
#include "engine/files/WKUserDefault.h"
#include "engine/input/WKGamepadAxis.h"
#include "engine/input/WKGamepadButton.h"
#include "engine/input/WKGamepadDispatcher.h"
#include "engine/input/WKKeyCode.h"
#include "engine/input/WKModifiers.h"
#include "engine/input/WKMouseButton.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/host/GLHost.h"
#include "engine/platform/host/HostFileWriter.h"
#include "engine/platform/host/HostFiles.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKEGLView.h"
#include "engine/platform/linux/WKLauncher.h"
#include "engine/sprites/WKSprite.h"
#include "engine/support/wkUTF8.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "game/actors/AEHero.h"
#include "game/core/GameRandom.h"
#include "game/gameplay/GamePlayScene.h"
#include "game/screens/AEStoreMenu.h"

namespace {

const double kFramesPerSecond = 60.0;
const int kFingers = 10;
// Where the virtual clock starts: the same origin for every run, so that
// two runs see bit-identical frame times.
const double kClockOrigin = 1000.0;

// The frame that shows the time: frame round(t * 60), at least the first,
// at most the counter's last (a script's times stay far below it).
unsigned int frameAt(double seconds) {
    const double frame = std::floor(seconds * kFramesPerSecond + 0.5);
    if (!(frame < static_cast<double>(UINT_MAX))) {
        return UINT_MAX;
    }
    return frame < 1.0 ? 1u : static_cast<unsigned int>(frame);
}

bool isInput(ScriptEvent::Kind kind) {
    return kind != ScriptEvent::kScreenshot && kind != ScriptEvent::kDump;
}

// A decimal number that is the whole token: a byte that is no part of one
// (a NUL in the middle, a letter, a hexadecimal or "inf" form) refuses it,
// rather than the number stopping where the conversion stopped.
bool parseNumber(const std::string& token, double* value) {
    if (token.empty() || token.find_first_not_of("0123456789+-.eE") != std::string::npos) {
        return false;
    }
    char* end = nullptr;
    *value = std::strtod(token.c_str(), &end);
    return end == token.c_str() + token.size() && std::isfinite(*value);
}

bool parseFraction(const std::string& token, float* value) {
    double v = 0.0;
    if (!parseNumber(token, &v) || v < 0.0 || v > 1.0) {
        return false;
    }
    *value = static_cast<float>(v);
    return true;
}

bool parseFinger(const std::string& token, int* id) {
    double v = 0.0;
    if (!parseNumber(token, &v) || v != std::floor(v) || v < 0.0 || v >= kFingers) {
        return false;
    }
    *id = static_cast<int>(v);
    return true;
}

bool parsePad(const std::string& token, int* pad) {
    double v = 0.0;
    if (!parseNumber(token, &v) || v != std::floor(v) || v < 0.0 || v >= wick::WKGamepadDispatcher::kMaxPads) {
        return false;
    }
    *pad = static_cast<int>(v);
    return true;
}

bool parseAxisValue(const std::string& token, float* value) {
    double v = 0.0;
    if (!parseNumber(token, &v) || v < -1.0 || v > 1.0) {
        return false;
    }
    *value = static_cast<float>(v);
    return true;
}

// A name of the engine's tables, read whole: a NUL inside the token would
// otherwise end the name early ("a\0b" read as "a").
template <typename Code>
Code codeOfName(const std::string& token, Code (*fromName)(const char*), Code none) {
    return token.find('\0') != std::string::npos ? none : fromName(token.c_str());
}

// The left key of each modifier, pressed for it by "key ctrl+s".
const struct {
    int modifier;
    wick::WKKeyCode left;
    wick::WKKeyCode right;
} kModifierKeys[] = {
    {wick::kWKModifierShift, wick::kWKKeyLeftShift, wick::kWKKeyRightShift},
    {wick::kWKModifierControl, wick::kWKKeyLeftControl, wick::kWKKeyRightControl},
    {wick::kWKModifierAlt, wick::kWKKeyLeftAlt, wick::kWKKeyRightAlt},
    {wick::kWKModifierSuper, wick::kWKKeyLeftSuper, wick::kWKKeyRightSuper},
};

// "ctrl+shift+s": the modifiers before the last "+" and the key after it.
// False for a name that is not a modifier's, a modifier named twice, or Caps
// Lock (a light, not a key held).
bool splitModifiers(const std::string& token, int* modifiers, std::string* key) {
    *modifiers = 0;
    size_t start = 0;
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
    size_t at = line.find_first_not_of(" \t", command + 4);
    if (command == std::string::npos || at == std::string::npos || line[at] != '"') {
        return false;
    }
    text->clear();
    for (++at; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') {
            const size_t rest = line.find_first_not_of(" \t\r", at + 1);
            return rest == std::string::npos || line[rest] == '#';
        }
        if (c == '\\') {
            if (++at == line.size() || (line[at] != '"' && line[at] != '\\')) {
                return false;
            }
        }
        *text += line[at];
    }
    return false;
}

// The ending of each kind of capture.
const char* const kScreenshotEnding = ".png";
const char* const kDumpEnding = ".plist";

// The file name a capture is written to: the name with its kind's ending,
// unless it ends so already.
std::string withEnding(const std::string& name, const std::string& ending) {
    if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
        return name;
    }
    return name + ending;
}

// A capture's name becomes a file name in the output folder: no folders,
// nothing hidden, no control bytes (a NUL would cut the name short), and
// short enough that the writers' temporary name for it
// ("NAME.png.tmp-XXXXXX") is one name of the file system.
const char* nameProblem(const std::string& name, const char* ending) {
    if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos) {
        return "cannot name a file of the output folder";
    }
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) {
            return "holds a control byte";
        }
    }
    if (withEnding(name, ending).size() + wick::HostFileWriter::kTemporaryExtraLength > NAME_MAX) {
        return "is longer than a file name may be";
    }
    return nullptr;
}

// A token as an error message shows it: control bytes escaped and a long
// one cut, so the message stays one short line.
std::string shown(const std::string& token) {
    return wick::WKLauncher::quoted(token, 40);
}

std::string text(long long value) {
    return std::to_string(value);
}

std::string text(bool value) {
    return value ? "true" : "false";
}

std::string text(float value) {
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), "%.3f", static_cast<double>(value));
    return buffer;
}

unsigned int childCount(wick::WKNode* node) {
    return node ? node->getChildrenCount() : 0;
}

GamePlayScene* runOf(wick::WKScene* scene) {
    wick::WKArray* children = scene ? scene->getChildren() : nullptr;
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        if (GamePlayScene* layer = dynamic_cast<GamePlayScene*>(children->objectAtIndex(i))) {
            return layer;
        }
    }
    return nullptr;
}

// The class of the running screen: the game's layer in the scene, or the
// scene's own class (a transition, say) when there is none.
std::string screenClass(wick::WKScene* scene) {
    if (!scene) {
        return "";
    }
    wick::WKArray* children = scene->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        const std::string name = wick::wkDemangledTypeName(typeid(*children->objectAtIndex(i)));
        if (name.compare(0, 6, "wick::") != 0) {
            return name;
        }
    }
    return wick::wkDemangledTypeName(typeid(*scene));
}

// Whether a menu in the tree shows an item under the mouse.
bool hasHoveredItem(wick::WKNode* node) {
    if (!node) {
        return false;
    }
    if (wick::WKMenu* menu = dynamic_cast<wick::WKMenu*>(node)) {
        if (menu->getHoveredItem()) {
            return true;
        }
    }
    wick::WKArray* children = node->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        if (hasHoveredItem(static_cast<wick::WKNode*>(children->objectAtIndex(i)))) {
            return true;
        }
    }
    return false;
}

}  // namespace

// ---- dumps --------------------------------------------------------------------

bool ScriptDump::writeToFile(const std::string& path) const {
    wick::WKDictionary* plist = wick::WKDictionary::create();
    for (const auto& value : values) {
        plist->setObject(wick::WKString::create(value.second), value.first);
    }
    wick::WKArray* list = wick::WKArray::create();
    for (const std::string& effect : effects) {
        list->addObject(wick::WKString::create(effect));
    }
    plist->setObject(list, "effects");
    return wick::WKPropertyList::writeDictionaryToFile(plist, path);
}

std::string ScriptDump::text(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

long long ScriptDump::integer(const std::string& key) const {
    return std::atoll(text(key).c_str());
}

double ScriptDump::number(const std::string& key) const {
    return std::atof(text(key).c_str());
}

bool ScriptDump::flag(const std::string& key) const {
    return text(key) == "true";
}

int ScriptDump::plays(const std::string& effect) const {
    int count = 0;
    for (const std::string& played : effects) {
        count += played == effect ? 1 : 0;
    }
    return count;
}

// ---- events -------------------------------------------------------------------

void ScriptRunner::EventSource::pumpEvents(wick::HostEventListener* listener) {
    // Taken out first: a listener may push further events (they wait for
    // the next pump) or switch text input (it applies to the events after
    // it).
    std::deque<Pending> batch;
    batch.swap(m_pending);
    std::deque<wick::HostEvent> others;
    others.swap(m_others);
    for (const Pending& pending : batch) {
        if (!pending.other) {
            if (listener) {
                listener->handle(wick::HostEvent::touch(pending.phase, pending.id, pending.x, pending.y));
            }
            continue;
        }
        const wick::HostEvent event = std::move(others.front());
        others.pop_front();
        const bool text = event.type == wick::HostEvent::kInsertText || event.type == wick::HostEvent::kMarkedText ||
                          event.type == wick::HostEvent::kDeleteBackward;
        // The view switches the window's text input (or the headless
        // queue's), which the script's text follows.
        if (listener && (!text || isTextInputActive())) {
            listener->handle(event);
        }
    }
    if (window) {
        window->pumpEvents(listener);
    }
}

void ScriptRunner::EventSource::setTextInputActive(bool active) {
    m_textInput = active;
    if (window) {
        window->setTextInputActive(active);
    }
}

bool ScriptRunner::EventSource::isTextInputActive() const {
    return window ? window->isTextInputActive() : m_textInput;
}

void ScriptRunner::EventSource::pushTouch(wick::HostTouchPhase phase, int id, float x, float y) {
    m_pending.push_back(Pending{phase, id, x, y, false});
}

void ScriptRunner::EventSource::push(const wick::HostEvent& event) {
    m_others.push_back(event);
    m_pending.push_back(Pending{wick::kHostTouchBegan, 0, 0.0f, 0.0f, true});
}

void ScriptRunner::EffectLog::record(const char* operation, const std::string& name) {
    if (std::string(operation) == "playEffect") {
        played.push_back(name);
    }
}

// ---- script -------------------------------------------------------------------

ScriptRunner::ScriptRunner(const Options& options) : m_options(options), m_origin(kClockOrigin) {}

ScriptRunner::~ScriptRunner() {
    finish();
}

bool ScriptRunner::parse(const std::string& script, std::vector<ScriptEvent>* events, std::string* error) {
    std::vector<ScriptEvent> parsed;
    std::istringstream lines(script);
    std::string line;
    int number = 0;
    double lastTime = 0.0;
    bool held[kFingers] = {};
    bool keysDown[wick::kWKKeyCount] = {};
    bool padsConnected[wick::WKGamepadDispatcher::kMaxPads] = {};
    bool padButtonsDown[wick::WKGamepadDispatcher::kMaxPads][wick::kWKGamepadButtonCount] = {};
    auto fail = [&](const std::string& reason) {
        if (error) {
            *error = "line " + std::to_string(number) + ": " + reason;
        }
        return false;
    };
    bool mouseDown[wick::kWKMouseButtonCount] = {};
    while (std::getline(lines, line)) {
        ++number;
        const std::string whole = line;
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
            continue;
        }
        ScriptEvent event;
        event.line = number;
        if (!parseNumber(tokens[0], &event.time) || event.time < 0.0) {
            return fail(shown(tokens[0]) + " is not a time in seconds");
        }
        if (event.time > kLatestTime) {
            return fail(shown(tokens[0]) + " is past the longest run (35791394 seconds)");
        }
        if (event.time < lastTime) {
            return fail("the time goes back");
        }
        lastTime = event.time;
        if (tokens.size() < 2) {
            return fail("no command");
        }
        const std::string& command = tokens[1];
        const size_t arguments = tokens.size() - 2;
        auto expect = [&](size_t count) {
            return arguments == count ? true
                                      : fail(command + " takes " + std::to_string(count) + " argument" +
                                             (count == 1 ? "" : "s"));
        };
        auto position = [&](size_t first) {
            return parseFraction(tokens[first], &event.fx) && parseFraction(tokens[first + 1], &event.fy)
                       ? true
                       : fail("a position is two fractions of the window from 0 to 1");
        };
        if (command == "tap") {
            event.kind = ScriptEvent::kTap;
            if (!expect(2) || !position(2)) return false;
        } else if (command == "down" || command == "move" || command == "up") {
            event.kind = command == "down" ? ScriptEvent::kDown
                                           : (command == "move" ? ScriptEvent::kMove : ScriptEvent::kUp);
            if (!expect(3)) return false;
            if (!parseFinger(tokens[2], &event.touchId)) return fail("a finger is a number from 0 to 9");
            if (!position(3)) return false;
            if (event.kind == ScriptEvent::kDown && held[event.touchId]) {
                return fail("finger " + tokens[2] + " is down already");
            }
            if (event.kind != ScriptEvent::kDown && !held[event.touchId]) {
                return fail("finger " + tokens[2] + " is not down");
            }
            held[event.touchId] = event.kind != ScriptEvent::kUp;
        } else if (command == "screenshot" || command == "dump") {
            event.kind = command == "dump" ? ScriptEvent::kDump : ScriptEvent::kScreenshot;
            if (!expect(1)) return false;
            const char* ending = event.kind == ScriptEvent::kDump ? kDumpEnding : kScreenshotEnding;
            if (const char* problem = nameProblem(tokens[2], ending)) return fail(shown(tokens[2]) + " " + problem);
            event.name = tokens[2];
        } else if (command == "resign" || command == "activate" || command == "background" ||
                   command == "foreground" || command == "quit") {
            event.kind = command == "resign"       ? ScriptEvent::kResign
                         : command == "activate"   ? ScriptEvent::kActivate
                         : command == "background" ? ScriptEvent::kBackground
                         : command == "foreground" ? ScriptEvent::kForeground
                                                   : ScriptEvent::kQuit;
            if (!expect(0)) return false;
        } else if (command == "key") {
            // "key NAME" presses and lets go; "key down NAME" and "key up
            // NAME" hold and release ("key down" alone presses the down
            // arrow).
            const bool holds = arguments == 2 && (tokens[2] == "down" || tokens[2] == "up");
            if (arguments != 1 && !holds) {
                return fail("key takes a key's name, or down or up and a key's name");
            }
            std::string name;
            if (!splitModifiers(tokens.back(), &event.modifiers, &name)) {
                return fail(shown(tokens.back()) + " names a modifier other than shift, ctrl, alt or super");
            }
            if (event.modifiers && holds) {
                return fail("modifiers go with a key pressed and let go (key ctrl+s); hold one with key down lctrl");
            }
            for (const auto& modifier : kModifierKeys) {
                if ((event.modifiers & modifier.modifier) && keysDown[modifier.left]) {
                    return fail("key " + shown(wick::wkKeyCodeName(modifier.left)) + " is down already");
                }
            }
            event.code = codeOfName(name, &wick::wkKeyCodeFromNameQuietly, wick::kWKKeyUnknown);
            if (event.code == wick::kWKKeyUnknown) {
                return fail(shown(name) + " is not a key's name");
            }
            event.kind = !holds ? ScriptEvent::kKeyTap
                                : (tokens[2] == "down" ? ScriptEvent::kKeyDown : ScriptEvent::kKeyUp);
            bool& down = keysDown[event.code];
            if (event.kind != ScriptEvent::kKeyUp && down) {
                return fail("key " + shown(name) + " is down already");
            }
            if (event.kind == ScriptEvent::kKeyUp && !down) {
                return fail("key " + shown(name) + " is not down");
            }
            down = event.kind == ScriptEvent::kKeyDown;
        } else if (command == "mouse") {
            // "mouse move FX FY", "mouse down BUTTON FX FY", "mouse up
            // BUTTON FX FY".
            const std::string what = arguments >= 1 ? tokens[2] : "";
            if (what == "move") {
                event.kind = ScriptEvent::kMouseMove;
                if (arguments != 3) return fail("mouse move takes 2 arguments");
                if (!position(3)) return false;
            } else if (what == "down" || what == "up") {
                event.kind = what == "down" ? ScriptEvent::kMouseDown : ScriptEvent::kMouseUp;
                if (arguments != 4) return fail("mouse " + what + " takes 3 arguments");
                event.code = codeOfName(tokens[3], &wick::wkMouseButtonFromName, wick::kWKMouseButtonInvalid);
                if (event.code == wick::kWKMouseButtonInvalid) {
                    return fail(shown(tokens[3]) + " is not a mouse button (left, middle, right, x1, x2)");
                }
                if (!position(4)) return false;
                bool& down = mouseDown[event.code];
                if (down == (event.kind == ScriptEvent::kMouseDown)) {
                    return fail("mouse button " + tokens[3] + (down ? " is down already" : " is not down"));
                }
                down = !down;
            } else {
                return fail("mouse takes move, down or up");
            }
        } else if (command == "wheel") {
            event.kind = ScriptEvent::kWheel;
            if (!expect(2)) return false;
            double dx = 0.0;
            double dy = 0.0;
            if (!parseNumber(tokens[2], &dx) || !parseNumber(tokens[3], &dy) || std::fabs(dx) > 1000.0 ||
                std::fabs(dy) > 1000.0) {
                return fail("the wheel turns by two numbers of notches from -1000 to 1000");
            }
            event.dx = static_cast<float>(dx);
            event.dy = static_cast<float>(dy);
        } else if (command == "text") {
            event.kind = ScriptEvent::kText;
            if (!quotedText(whole, &event.text)) {
                return fail("text takes one quoted text, \\\" and \\\\ inside");
            }
            const wick::UTF8* p = reinterpret_cast<const wick::UTF8*>(event.text.data());
            if (event.text.empty() || !wick::isLegalUTF8String(&p, p + event.text.size())) {
                return fail("the text is empty or not UTF-8");
            }
        } else if (command == "pad") {
            // "pad connect N", "pad disconnect N", "pad down N BUTTON",
            // "pad up N BUTTON", "pad axis N AXIS VALUE".
            const std::string what = arguments >= 1 ? tokens[2] : "";
            const struct {
                const char* word;
                ScriptEvent::Kind kind;
                size_t arguments;
            } kPadCommands[] = {
                {"connect", ScriptEvent::kPadConnect, 2},    {"disconnect", ScriptEvent::kPadDisconnect, 2},
                {"down", ScriptEvent::kPadDown, 3},          {"up", ScriptEvent::kPadUp, 3},
                {"axis", ScriptEvent::kPadAxis, 4},
            };
            size_t count = 0;
            for (const auto& padCommand : kPadCommands) {
                if (what == padCommand.word) {
                    event.kind = padCommand.kind;
                    count = padCommand.arguments;
                }
            }
            if (count == 0) {
                return fail("pad takes connect, disconnect, down, up or axis, then the pad's number");
            }
            if (arguments != count) {
                return fail("pad " + what + " takes " + std::to_string(count - 1) + " argument" +
                            (count == 2 ? "" : "s"));
            }
            if (!parsePad(tokens[3], &event.pad)) {
                return fail("a pad is a number from 0 to " + std::to_string(wick::WKGamepadDispatcher::kMaxPads - 1));
            }
            bool& connected = padsConnected[event.pad];
            if (event.kind == ScriptEvent::kPadConnect) {
                if (connected) return fail("pad " + tokens[3] + " is connected already");
                connected = true;
            } else if (!connected) {
                return fail("pad " + tokens[3] + " is not connected");
            }
            bool* buttons = padButtonsDown[event.pad];
            if (event.kind == ScriptEvent::kPadDisconnect) {
                connected = false;
                std::fill(buttons, buttons + wick::kWKGamepadButtonCount, false);
            } else if (event.kind == ScriptEvent::kPadDown || event.kind == ScriptEvent::kPadUp) {
                const std::string& name = tokens[4];
                event.code = codeOfName(name, &wick::wkGamepadButtonFromName, wick::kWKGamepadButtonInvalid);
                if (event.code == wick::kWKGamepadButtonInvalid) {
                    return fail(shown(name) + " is not a pad button's name");
                }
                const bool down = event.kind == ScriptEvent::kPadDown;
                if (buttons[event.code] == down) {
                    return fail("button " + shown(name) + " of pad " + tokens[3] +
                                (down ? " is down already" : " is not down"));
                }
                buttons[event.code] = down;
            } else if (event.kind == ScriptEvent::kPadAxis) {
                event.code = codeOfName(tokens[4], &wick::wkGamepadAxisFromName, wick::kWKGamepadAxisInvalid);
                if (event.code == wick::kWKGamepadAxisInvalid) {
                    return fail(shown(tokens[4]) + " is not a pad axis's name");
                }
                if (!parseAxisValue(tokens[5], &event.value)) {
                    return fail("an axis value is a number from -1 to 1");
                }
            }
        } else if (command == "resize") {
            event.kind = ScriptEvent::kResize;
            if (!expect(2)) return false;
            unsigned long long side[2] = {0, 0};
            for (int i = 0; i < 2; ++i) {
                const std::string& token = tokens[2 + i];
                if (!wick::WKLauncher::parseDecimal(token.data(), token.data() + token.size(), 1,
                                                    wick::WKLauncher::kLargestSide, &side[i])) {
                    return fail(shown(token) + " is not a side in pixels, 1 to " +
                                std::to_string(wick::WKLauncher::kLargestSide));
                }
            }
            event.width = static_cast<int>(side[0]);
            event.height = static_cast<int>(side[1]);
        } else {
            return fail("unknown command " + shown(command));
        }
        parsed.push_back(event);
    }
    events->swap(parsed);
    return true;
}

bool ScriptRunner::loadScript(const std::string& script, std::string* error) {
    std::vector<ScriptEvent> events;
    if (!parse(script, &events, error)) {
        return false;
    }
    loadEvents(std::move(events));
    return true;
}

void ScriptRunner::loadEvents(std::vector<ScriptEvent>&& events) {
    m_events = std::move(events);
    m_next = 0;
}

bool ScriptRunner::loadScriptFile(const std::string& path, std::string* error) {
    std::string text;
    if (!readScriptFile(path, &text, error)) {
        return false;
    }
    if (!loadScript(text, error)) {
        if (error) {
            *error = path + ": " + *error;
        }
        return false;
    }
    return true;
}

bool ScriptRunner::readScriptFile(const std::string& path, std::string* text, std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error) {
            *error = wick::WKLauncher::quoted(path) + " " + reason;
        }
        return false;
    };
    int reason = 0;
    const int fd = wick::HostFiles::openRegularFile(path.c_str(), &reason);
    if (fd < 0) {
        return fail(reason != 0 ? std::string("cannot be read: ") + std::strerror(reason)
                                : std::string("cannot be read: it is not a regular file"));
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        const int failed = errno;
        close(fd);
        return fail(std::string("cannot be read: ") + std::strerror(failed));
    }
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
        if (done == contents.size()) {
            if (contents.size() > kLargestScript) {
                break;
            }
            contents.resize(std::min(kLargestScript + 1, contents.size() + 4096));
        }
        const ssize_t n = read(fd, &contents[done], contents.size() - done);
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
        done += static_cast<size_t>(n);
    }
    close(fd);
    if (done > kLargestScript) {
        return fail("is more than a script may be (" + std::to_string(kLargestScript) + " bytes)");
    }
    contents.resize(done);
    text->swap(contents);
    return true;
}

// ---- the game -----------------------------------------------------------------

int ScriptRunner::run() {
    if (!start()) {
        return 1;
    }
    play();
    finish();
    return m_captureFailed ? 1 : 0;
}

bool ScriptRunner::start() {
    if (m_started) {
        return true;
    }
    m_launcher = m_options.launcher;
    if (!m_launcher) {
        m_ownLauncher.reset(new wick::WKLauncher("tumblewick"));
        m_launcher = m_ownLauncher.get();
        wick::WKLaunchOptions& launch = m_launcher->options();
        launch.mode = m_options.headless ? wick::WKLaunchOptions::kModeHeadless : wick::WKLaunchOptions::kModeWindow;
        launch.width = m_options.width;
        launch.height = m_options.height;
        launch.title = "Tumblewick";
        launch.fullscreen = m_options.fullscreen;
        launch.resizable = m_options.resizable;
        // The game's view, as its application delegate makes it: its
        // widget layouts clip with the stencil.
        launch.depthFormat = AppController::kViewDepthFormat;
    }
    // Screenshots in a window too.
    m_launcher->options().keepLastFrame = true;
    // The launcher's virtual clock continues from the engine's clock: start
    // both from the same origin in every run.
    m_origin.set(kClockOrigin);
    m_previousClock = wick::HostClock::current();
    wick::HostClock::setCurrent(&m_origin);
    if (!m_launcher->open()) {
        wick::WKLog("ScriptRunner: the launcher cannot open a %d x %d surface", m_options.width, m_options.height);
        wick::HostClock::setCurrent(m_previousClock);
        m_previousClock = nullptr;
        m_ownLauncher.reset();
        m_launcher = nullptr;
        return false;
    }
    // The script's events come first, then the host's own (a window's).
    wick::GLHost* host = m_launcher->host();
    m_source.window = m_launcher->isHeadless() ? static_cast<wick::HostEventSource*>(m_launcher->eventQueue())
                                               : dynamic_cast<wick::HostEventSource*>(host);
    wick::WKDirectorCaller* driver = wick::WKDirectorCaller::sharedDirectorCaller();
    driver->setHost(host, &m_source, m_launcher->isHeadless());

    if (m_options.seeded) {
        GameRandom::seed(m_options.seed);
    }
    m_effects.played.clear();
    GameAudio::setRecorder(&m_effects);
    m_frames = 0;
    m_next = 0;
    m_lifts.clear();
    m_keyLifts.clear();
    for (bool& held : m_held) {
        held = false;
    }
    m_started = true;

    const bool launched = m_options.startUp ? m_options.startUp() : defaultStartUp();
    if (!launched) {
        wick::WKLog("ScriptRunner: the game did not start");
        finish();
        return false;
    }
    // The engine's view outlives a game in this process, and with it the
    // fingers an earlier game left down: they would make the same fingers
    // of this game count as held. Cancelled now, before any screen listens.
    const int ids[kFingers] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const float zeros[kFingers] = {};
    wick::WKEGLView::sharedOpenGLView()->handleTouchesCancel(kFingers, ids, zeros, zeros);
    driver->startMainLoop();
    return true;
}

bool ScriptRunner::defaultStartUp() {
    wick::WKDirector* director = wick::WKDirector::sharedDirector();
    wick::WKEGLView* view = wick::WKEGLView::sharedOpenGLView();
    director->setOpenGLView(view);
    const wick::WKSize frameSize = view->getFrameSize();
    view->setDesignResolutionSize(frameSize.width, frameSize.height, wick::kResolutionExactFit);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / kFramesPerSecond);
    wick::WKScene* first = m_options.firstScene ? m_options.firstScene() : nullptr;
    if (!first) {
        wick::WKLog("ScriptRunner: no first scene");
        return false;
    }
    director->runWithScene(first);
    return true;
}

void ScriptRunner::finish() {
    if (!m_started) {
        return;
    }
    m_started = false;
    GameAudio::setRecorder(nullptr);
    // The launcher ends the director and the frame driver in the host's
    // context, then lets go of the view and the host.
    m_launcher->close();
    // The music streams and the sound library mix on threads of their own:
    // stop them with the game, before the process's exit tears the library
    // down under them.
    wick::AudioEngine::end();
    m_source.window = nullptr;
    m_launcher = nullptr;
    m_ownLauncher.reset();
    if (m_previousClock) {
        wick::HostClock::setCurrent(m_previousClock);
        m_previousClock = nullptr;
    }
}

void ScriptRunner::push(const wick::HostEvent& event) {
    m_source.push(event);
}

void ScriptRunner::pixelsOf(float fx, float fy, float* x, float* y) const {
    // The surface's own size: a caller's launcher may have another.
    wick::GLHost* host = m_launcher ? m_launcher->host() : nullptr;
    *x = fx * static_cast<float>(host ? host->width() : m_options.width);
    *y = fy * static_cast<float>(host ? host->height() : m_options.height);
}

wick::HostEvent ScriptRunner::touch(wick::HostTouchPhase phase, int id, float fx, float fy) const {
    float x = 0.0f;
    float y = 0.0f;
    pixelsOf(fx, fy, &x, &y);
    return wick::HostEvent::touch(phase, id, x, y);
}

bool ScriptRunner::frame() {
    if (!m_started) {
        return false;
    }
    const unsigned int coming = m_frames + 1;
    while (!m_lifts.empty() && m_lifts.front().frame <= coming) {
        const Lift& lift = m_lifts.front();
        m_source.pushTouch(wick::kHostTouchEnded, lift.id, lift.x, lift.y);
        m_lifts.pop_front();
    }
    while (!m_keyLifts.empty() && m_keyLifts.front().frame <= coming) {
        pushKey(m_keyLifts.front().code, false);
        pushModifierKeys(m_keyLifts.front().modifiers, false);
        m_keyLifts.pop_front();
    }
    wick::WKDirectorCaller* driver = wick::WKDirectorCaller::sharedDirectorCaller();
    driver->setFrameLimit(1);
    const unsigned int ran = driver->runLoop();
    m_frames += ran;
    return ran == 1;
}

void ScriptRunner::runUntil(double seconds) {
    const unsigned int last = frameAt(seconds);
    while (m_frames < last && frame()) {
    }
}

unsigned int ScriptRunner::play() {
    return playUntil(-1.0);
}

unsigned int ScriptRunner::playUntil(double seconds) {
    const unsigned int before = m_frames;
    const bool bounded = seconds >= 0.0;
    const unsigned int last = bounded ? frameAt(seconds) : 0;
    // A capture that could not be written ends the run: what follows would
    // be checked against files that are not there.
    while (m_started) {
        const bool more = dispatchDue();
        if (m_captureFailed) {
            break;
        }
        const bool settled = m_lifts.empty() && m_keyLifts.empty() && m_source.pendingCount() == 0;
        if (bounded ? m_frames >= last : !more && settled) {
            break;
        }
        if (!frame()) {
            break;
        }
    }
    return m_frames - before;
}

int ScriptRunner::freeFinger() const {
    for (int id = 0; id < kFingers; ++id) {
        if (!m_held[id]) {
            return id;
        }
    }
    return kFingers - 1;
}

void ScriptRunner::pushKey(int code, bool down) {
    for (const auto& modifier : kModifierKeys) {
        if (code == modifier.left || code == modifier.right) {
            const int bit = code == modifier.left ? modifier.modifier : modifier.modifier << 8;
            m_modifierKeys = down ? (m_modifierKeys | bit) : (m_modifierKeys & ~bit);
            push(wick::HostEvent::modifiers((m_modifierKeys | (m_modifierKeys >> 8)) & wick::kWKModifierAll));
        }
    }
    push(down ? wick::HostEvent::keyDown(code) : wick::HostEvent::keyUp(code));
}

void ScriptRunner::pushModifierKeys(int modifiers, bool down) {
    for (const auto& modifier : kModifierKeys) {
        if (modifiers & modifier.modifier) {
            pushKey(modifier.left, down);
        }
    }
}

void ScriptRunner::pushMouse(const ScriptEvent& event, float x, float y) {
    const bool left = event.code == wick::kWKMouseButtonLeft;
    switch (event.kind) {
        case ScriptEvent::kMouseMove:
            push(wick::HostEvent::mouseMoved(x, y));
            if (m_mouseFinger >= 0) {
                m_source.pushTouch(wick::kHostTouchMoved, m_mouseFinger, x, y);
            }
            break;
        case ScriptEvent::kMouseDown:
            push(wick::HostEvent::mouseButton(true, event.code, x, y));
            if (left) {
                m_mouseFinger = freeFinger();
                m_held[m_mouseFinger] = true;
                m_source.pushTouch(wick::kHostTouchBegan, m_mouseFinger, x, y);
            }
            break;
        case ScriptEvent::kMouseUp:
            push(wick::HostEvent::mouseButton(false, event.code, x, y));
            if (left && m_mouseFinger >= 0) {
                m_held[m_mouseFinger] = false;
                m_source.pushTouch(wick::kHostTouchEnded, m_mouseFinger, x, y);
                m_mouseFinger = -1;
            }
            break;
        default:
            break;
    }
}

void ScriptRunner::releasePressedKey(int code) {
    for (auto it = m_keyLifts.begin(); it != m_keyLifts.end(); ++it) {
        if (it->code == code) {
            pushKey(code, false);
            pushModifierKeys(it->modifiers, false);
            m_keyLifts.erase(it);
            return;
        }
    }
}

bool ScriptRunner::dispatchDue() {
    const unsigned int coming = m_frames + 1;
    while (m_next < m_events.size()) {
        const ScriptEvent& event = m_events[m_next];
        const unsigned int due = frameAt(event.time);
        if (isInput(event.kind) ? due > coming : due > m_frames) {
            return true;
        }
        ++m_next;
        float x = 0.0f;
        float y = 0.0f;
        pixelsOf(event.fx, event.fy, &x, &y);
        switch (event.kind) {
            case ScriptEvent::kTap: {
                const int id = freeFinger();
                m_source.pushTouch(wick::kHostTouchBegan, id, x, y);
                m_lifts.push_back(Lift{coming + 1, id, x, y});
                break;
            }
            case ScriptEvent::kDown:
                m_held[event.touchId] = true;
                m_source.pushTouch(wick::kHostTouchBegan, event.touchId, x, y);
                break;
            case ScriptEvent::kMove:
                m_source.pushTouch(wick::kHostTouchMoved, event.touchId, x, y);
                break;
            case ScriptEvent::kUp:
                m_held[event.touchId] = false;
                m_source.pushTouch(wick::kHostTouchEnded, event.touchId, x, y);
                break;
            case ScriptEvent::kResign:
                push(wick::HostEvent::simple(wick::HostEvent::kWillResignActive));
                break;
            case ScriptEvent::kActivate:
                push(wick::HostEvent::simple(wick::HostEvent::kDidBecomeActive));
                break;
            case ScriptEvent::kBackground:
                push(wick::HostEvent::simple(wick::HostEvent::kDidEnterBackground));
                break;
            case ScriptEvent::kForeground:
                push(wick::HostEvent::simple(wick::HostEvent::kWillEnterForeground));
                break;
            case ScriptEvent::kQuit:
                push(wick::HostEvent::simple(wick::HostEvent::kQuitRequested));
                break;
            case ScriptEvent::kKeyTap:
                releasePressedKey(event.code);
                pushModifierKeys(event.modifiers, true);
                pushKey(event.code, true);
                m_keyLifts.push_back(KeyLift{coming + 1, event.code, event.modifiers});
                break;
            case ScriptEvent::kKeyDown:
                releasePressedKey(event.code);
                pushKey(event.code, true);
                break;
            case ScriptEvent::kKeyUp:
                pushKey(event.code, false);
                break;
            case ScriptEvent::kMouseMove:
            case ScriptEvent::kMouseDown:
            case ScriptEvent::kMouseUp:
                pushMouse(event, x, y);
                break;
            case ScriptEvent::kWheel:
                push(wick::HostEvent::mouseWheel(event.dx, event.dy));
                break;
            case ScriptEvent::kText:
                push(wick::HostEvent::insertText(event.text));
                break;
            case ScriptEvent::kPadConnect:
                push(wick::HostEvent::gamepad(wick::HostEvent::kGamepadConnected, event.pad));
                break;
            case ScriptEvent::kPadDisconnect:
                push(wick::HostEvent::gamepad(wick::HostEvent::kGamepadDisconnected, event.pad));
                break;
            case ScriptEvent::kPadDown:
            case ScriptEvent::kPadUp:
                push(wick::HostEvent::gamepadButton(event.kind == ScriptEvent::kPadDown, event.pad, event.code));
                break;
            case ScriptEvent::kPadAxis:
                push(wick::HostEvent::gamepadAxis(event.pad, event.code, event.value));
                break;
            case ScriptEvent::kResize:
                // A window is asked and reports its new size itself; an
                // offscreen surface takes the size from the event.
                if (m_launcher->isHeadless()) {
                    push(wick::HostEvent::resized(event.width, event.height));
                } else if (m_launcher->view()) {
                    m_launcher->view()->resizeSurface(event.width, event.height);
                }
                break;
            case ScriptEvent::kScreenshot:
            case ScriptEvent::kDump:
                if (!capture(event)) {
                    m_captureFailed = true;
                    return false;
                }
                break;
        }
    }
    return false;
}

bool ScriptRunner::capture(const ScriptEvent& event) {
    const bool screenshot = event.kind == ScriptEvent::kScreenshot;
    const std::string path = outputPath(event.name, screenshot ? ".png" : ".plist");
    errno = 0;
    bool written = false;
    if (screenshot) {
        written = saveScreenshot(path);
    } else {
        m_dumps.push_back(dumpNow(event.name));
        written = m_dumps.back().writeToFile(path);
    }
    if (!written) {
        // The file system's own words when it gave any (no such folder, a
        // name too long, a folder in the file's place).
        const int reason = errno;
        std::fprintf(stderr, "tumblewick: line %d: the %s %s cannot be written%s%s\n", event.line,
                     screenshot ? "screenshot" : "dump", wick::WKLauncher::quoted(path).c_str(),
                     reason != 0 ? ": " : "", reason != 0 ? wick::HostFileWriter::failureReason(reason).c_str() : "");
    }
    return written;
}

std::string ScriptRunner::outputPath(const std::string& name, const char* extension) const {
    std::string path = m_options.outputDir;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += name;
    const std::string ending(extension);
    if (path.size() < ending.size() || path.compare(path.size() - ending.size(), ending.size(), ending) != 0) {
        path += ending;
    }
    return path;
}

GamePlayScene* ScriptRunner::runningRun() {
    return runOf(wick::WKDirector::sharedDirector()->getRunningScene());
}

ScriptDump ScriptRunner::dumpNow(const std::string& name) {
    ScriptDump dump;
    dump.name = name;
    dump.frame = m_frames;
    dump.effects.swap(m_effects.played);

    wick::WKScene* scene = wick::WKDirector::sharedDirector()->getRunningScene();
    dump.values["scene"] = screenClass(scene);
    if (dump.values["scene"] == "AEStoreMenu") {
        dump.values["storePage"] = text(static_cast<long long>(AEStoreMenu::pageOnShow()));
    }
    dump.values["menuHovered"] = text(hasHoveredItem(scene));
    if (GamePlayScene* run = runOf(scene)) {
        dump.values["distance"] = text(static_cast<long long>(run->distance));
        dump.values["shellsCollected"] = text(static_cast<long long>(run->shellsCollected));
        dump.values["bulletCount"] = text(static_cast<long long>(gameplay::bulletCount));
        dump.values["kills"] = text(static_cast<long long>(run->kills));
        dump.values["jewelsCollected"] = text(static_cast<long long>(gameplay::jewelsCollected));
        dump.values["runSpeed"] = text(run->runSpeed);
        dump.values["isGameRunning"] = text(run->isGameRunning);
        dump.values["isPaused"] = text(run->isPaused);
        dump.values["deathCause"] = text(static_cast<long long>(run->deathCause));
        if (run->hero && run->hero->sprite) {
            dump.values["heroState"] = text(static_cast<long long>(run->hero->state));
            dump.values["heroPowerUp"] = text(static_cast<long long>(run->hero->powerUp));
            dump.values["heroX"] = text(run->hero->sprite->getPositionX());
            dump.values["heroY"] = text(run->hero->sprite->getPositionY());
        }
        dump.values["gameOver"] =
            text(gameplay::hudLayer != nullptr && gameplay::hudLayer->getChildByTag(gameplay::kGameOverTag) != nullptr);
        dump.values["gameplayLayerNodes"] = text(static_cast<long long>(childCount(run)));
        dump.values["hudLayerNodes"] = text(static_cast<long long>(childCount(gameplay::hudLayer)));
        dump.values["decorationBatchNodes"] = text(static_cast<long long>(childCount(run->decorationBatch)));
        dump.values["groundBatchNodes"] = text(static_cast<long long>(childCount(run->groundBatch)));
        dump.values["airBatchNodes"] = text(static_cast<long long>(childCount(run->airBatch)));
        dump.values["backgroundBatchNodes"] = text(static_cast<long long>(childCount(run->backgroundBatch)));
    }
    wick::WKUserDefault* defaults = wick::WKUserDefault::sharedUserDefault();
    const char* saved[] = {"CollectedShells", "RecordDistance", "gamesPlayed"};
    for (const char* key : saved) {
        dump.values[key] = text(static_cast<long long>(defaults->getIntegerForKey(key, 0)));
    }
    return dump;
}

const std::vector<uint8_t>& ScriptRunner::lastFrame() const {
    static const std::vector<uint8_t> s_none;
    return m_launcher ? m_launcher->lastFrame() : s_none;
}

bool ScriptRunner::saveScreenshot(const std::string& path) const {
    if (!m_launcher || m_launcher->lastFrame().empty()) {
        return false;
    }
    return wick::wkSavePixelsAsPNG(path, m_launcher->lastFrame().data(), m_launcher->lastFrameWidth(),
                                   m_launcher->lastFrameHeight());
}
