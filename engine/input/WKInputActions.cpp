/*
 * Turns lines of text into named actions with their bindings, then answers polls and delegate
 * callbacks about them. Text goes through read(), which yields a list of actions; a load puts that
 * list in place of m_actions, while an override merges it into them, and both end by rebuilding
 * the two indexes that lookups rely on. Polls find an action by name and ask the devices about its
 * bindings at that moment. Events run the other way: a dispatcher's callback finds the action by
 * its binding and moves its held count, and the delegate hears only the moves between zero and
 * one.
 */
#include "engine/input/WKInputActions.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <unordered_map>

#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/files/WKFileUtils.h"
#include "engine/input/WKGamepadDispatcher.h"
#include "engine/input/WKGamepads.h"
#include "engine/input/WKKeyboard.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/input/WKMouse.h"
#include "engine/input/WKMouseDispatcher.h"
#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/platform/host/files/HostQuote.h"

namespace wick {

// Both loadFromFile and overrideFromPlayerFile take this as their default, so the program's file
// and the player's share a name and differ only by folder.
const char* const WKInputActions::kFileName = "actions.txt";

// The polls walk pads 0 to kPads - 1 and m_padAxes and m_padButtonsDown are sized by kPads. If the
// dispatcher kept more pads, the range checks in the callbacks would drop the events of the extra
// ones.
static_assert(WKInputActions::kPads == WKGamepadDispatcher::kMaxPads, "one record per pad the dispatcher keeps");

namespace {

// Every poll of the devices is made here, and nowhere else in this file.

bool polledButtonDown(const WKInputBinding& binding, int pad) {
    // An axis is never down by this test and falls through to false; polledValue measures it by
    // its travel instead. The pad number matters to pad buttons alone.
    switch (binding.kind) {
        case WKInputBinding::kKey:
            return WKKeyboard::isDown(static_cast<WKKeyCode>(binding.code));
        case WKInputBinding::kMouseButton:
            return WKMouse::isDown(static_cast<WKMouseButton>(binding.code));
        case WKInputBinding::kPadButton:
            return WKGamepads::isDown(pad, static_cast<WKGamepadButton>(binding.code));
        case WKInputBinding::kPadAxis:
            break;
    }
    return false;
}

bool polledButtonChanged(const WKInputBinding& binding, int pad, bool pressed) {
    // Axes give false here as well: polledChanged sends them to polledAxisCrossed, since crossing
    // a press point depends on the binding's side.
    switch (binding.kind) {
        case WKInputBinding::kKey: {
            const WKKeyCode code = static_cast<WKKeyCode>(binding.code);
            return pressed ? WKKeyboard::wasPressed(code) : WKKeyboard::wasReleased(code);
        }
        case WKInputBinding::kMouseButton: {
            const WKMouseButton button = static_cast<WKMouseButton>(binding.code);
            return pressed ? WKMouse::wasPressed(button) : WKMouse::wasReleased(button);
        }
        case WKInputBinding::kPadButton: {
            const WKGamepadButton button = static_cast<WKGamepadButton>(binding.code);
            return pressed ? WKGamepads::wasPressed(pad, button) : WKGamepads::wasReleased(pad, button);
        }
        case WKInputBinding::kPadAxis:
            break;
    }
    return false;
}

float polledAxis(int pad, int axis) {
    return WKGamepads::axis(pad, static_cast<WKGamepadAxis>(axis));
}

// How far the binding is taken now, over every pad (a key: 0 or 1).
float polledValue(const WKInputBinding& binding, int pads) {
    // A key or mouse button belongs to no pad, so it is polled once, as pad 0. The comparison is
    // by size but the sign is kept: pad 0 at -0.4 and pad 1 at 0.7 give 0.7, while -0.8 and 0.7
    // give -0.8. On a tie the lower pad stays.
    float furthest = 0.0f;
    const bool perPad = binding.kind == WKInputBinding::kPadButton || binding.kind == WKInputBinding::kPadAxis;
    for (int pad = 0; pad < (perPad ? pads : 1); ++pad) {
        const float value = binding.kind == WKInputBinding::kPadAxis ? binding.axisValue(polledAxis(pad, binding.code))
                            : polledButtonDown(binding, pad)       ? 1.0f
                                                                   : 0.0f;
        if (std::fabs(value) > std::fabs(furthest)) {
            furthest = value;
        }
    }
    return furthest;
}

// An axis's side crossed its press point going out (pressed) or back, as
// the pad dispatcher keeps it, as it keeps buttons.
bool polledAxisCrossed(const WKInputBinding& binding, int pad, bool pressed) {
    // Crossings need the value of the frame before, which the dispatcher holds, so without a
    // director or its pad dispatcher no axis is ever pressed or released by poll.
    WKDirector* director = WKDirector::sharedDirector();
    WKGamepadDispatcher* pads = director ? director->getGamepadDispatcher() : nullptr;
    if (!pads) {
        return false;
    }
    const WKGamepadAxis axis = static_cast<WKGamepadAxis>(binding.code);
    return pressed ? pads->wasAxisSidePressed(pad, axis, binding.side)
                   : pads->wasAxisSideReleased(pad, axis, binding.side);
}

bool polledChanged(const WKInputBinding& binding, int pads, bool pressed) {
    // One pad is enough: the answer is true as soon as any pad shows the change, even if another
    // pad has held the same button throughout.
    const bool perPad = binding.kind == WKInputBinding::kPadButton || binding.kind == WKInputBinding::kPadAxis;
    for (int pad = 0; pad < (perPad ? pads : 1); ++pad) {
        if (binding.kind == WKInputBinding::kPadAxis ? polledAxisCrossed(binding, pad, pressed)
                                                     : polledButtonChanged(binding, pad, pressed)) {
            return true;
        }
    }
    return false;
}

// The letters are compared as ASCII ranges, so the result does not vary with the locale. Colons,
// commas, blanks and # are refused, which lets playerFileText write a name that read() will split
// off unchanged.
bool isActionName(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) {
            return false;
        }
    }
    return true;
}

// Used only to see whether case is all that is wrong with a name and to suggest the right one.
// Bytes outside A-Z, such as those of UTF-8 letters, pass through as they are.
std::string lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The carriage return counts as a blank so that lines ending in CR LF read like the others. Once a
// first non-blank is found a last one must exist, so the length cannot go wrong: " jump " has them
// at 1 and 4, giving 4 - 1 + 1 = 4 characters.
std::string trimmed(const std::string& text) {
    const char* const blanks = " \t\r\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The text of a file read whole; false, with why, when it cannot be.
bool readWhole(const std::string& name, const std::string& path, std::string* text, std::string* why) {
    unsigned long size = 0;
    unsigned char* data = WKFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
    if (!data) {
        *why = WKFileUtils::unreadReason(name.c_str(), path, "it could not be read");
        return false;
    }
    // The length is passed on, so the text need not end in a zero byte and may hold some. The
    // buffer is this function's to free, with delete[], once it is copied.
    text->assign(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return true;
}

}  // namespace

// The dispatchers hold plain pointers to this object, so it has to leave their lists before its
// memory goes.
WKInputActions::~WKInputActions() {
    listen(false);
}

void WKInputActions::problem(const std::string& fileName, int line, const std::string& what, bool mistake) {
    // A file of a million bad lines says the first few, then how many more
    // (endProblems), not a million lines.
    if (++m_problemCount > kLoggedProblems) {
        return;
    }
    const std::string said = fileName + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what;
    if (mistake) {
        m_problems.push_back(said);
    }
    // The text goes in as an argument and not as the format, because it can quote the file and a %
    // there would be read as a conversion.
    WKLog("%s", HostQuote::line(said, 1024).c_str());
}

// With 13 problems and a limit of 10, it reports 3 more. It also sets the count back to zero, so
// the merge in overrideFromText, which follows a read() that has ended with this call, counts its
// own problems from the start.
void WKInputActions::endProblems(const std::string& fileName) {
    if (m_problemCount > kLoggedProblems) {
        const std::string said =
            fileName + ": " + std::to_string(m_problemCount - kLoggedProblems) + " more lines like these not shown";
        m_problems.push_back(said);
        WKLog("%s", HostQuote::line(said, 1024).c_str());
    }
    m_problemCount = 0;
}

namespace {

// Bindings that may overlap share their kind and code: one key for both.
long long bindingKey(const WKInputBinding& binding) {
    // The kinds lie 2^32 apart, so codes that fit an int never meet across kinds: kind 1 with code
    // 5 gives 4294967301. An axis's side is left out on purpose, which puts both sides and the
    // whole axis under one key; overlaps() then tells which of them really clash.
    return static_cast<long long>(binding.kind) * (1LL << 32) + binding.code;
}

}  // namespace

// Changes no action held; it only builds a list and reports problems. A bad line is skipped and a
// bad binding is left out of its line, and reading goes on after either. The caller clears
// m_problems and the count first, as this adds to them.
std::vector<WKInputActions::Action> WKInputActions::read(const std::string& text, const std::string& fileName) {
    std::vector<Action> actions;
    // The actions read so far by name, and their bindings by key: every
    // line costs the same however many came before it.
    std::unordered_map<std::string, size_t> byName;
    std::unordered_map<long long, std::vector<std::pair<WKInputBinding, size_t>>> byBinding;
    size_t start = 0;
    // A last line without a newline ends at the text's size, and start then lands one past it,
    // which stops the loop. Blank and comment lines still advance the line number, so the reported
    // numbers match the file.
    for (int line = 1; start < text.size(); ++line) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        std::string content = text.substr(start, end - start);
        start = end + 1;
        // The comment is cut off before anything else is looked at, so a colon or comma after #
        // has no effect.
        content = trimmed(content.substr(0, content.find('#')));
        if (content.empty()) {
            continue;
        }
        const size_t colon = content.find(':');
        if (colon == std::string::npos) {
            problem(fileName, line,
                    HostQuote::quoted(content) + " is no action: a name, a colon and its bindings (jump: key space, pad a)");
            continue;
        }
        Action action;
        action.name = trimmed(content.substr(0, colon));
        action.file = fileName;
        action.line = line;
        if (!isActionName(action.name)) {
            const bool onlyCase = isActionName(lowered(action.name));
            problem(fileName, line,
                    HostQuote::quoted(action.name) +
                        (onlyCase ? " is no action's name: names are lower case (" + lowered(action.name) + ")"
                                  : " is no action's name: one is lower-case letters, digits, - and _"));
            continue;
        }
        // The first line to name an action wins; the later one is dropped whole, and its bindings
        // stay free for other actions.
        const auto before = byName.find(action.name);
        if (before != byName.end()) {
            problem(fileName, line, "action " + action.name + " is bound on line " +
                                        std::to_string(actions[before->second].line) + " already");
            continue;
        }
        // The place this action will have once it is pushed at the end of the loop. The binding
        // index records it now, before the action is in the list.
        const size_t index = actions.size();
        const std::string list = trimmed(content.substr(colon + 1));
        size_t from = 0;
        // The test is <= so that a trailing comma is noticed: in "key a," the comma is at 5, from
        // becomes 6, which equals the size, and one more pass finds the empty binding. A line with
        // nothing after its colon skips the loop and gives an action with no bindings and unread
        // still false.
        while (!list.empty() && from <= list.size()) {
            size_t comma = list.find(',', from);
            comma = comma == std::string::npos ? list.size() : comma;
            const std::string text1 = trimmed(list.substr(from, comma - from));
            from = comma + 1;
            WKInputBinding binding;
            std::string why;
            if (text1.empty()) {
                problem(fileName, line, "an empty binding between commas");
                action.unread = true;
                continue;
            }
            if (!WKInputBinding::parse(text1, &binding, &why)) {
                problem(fileName, line, why);
                action.unread = true;
                continue;
            }
            // Holds what earlier lines and this one have taken under the key, so "jump: key a, key
            // a" is caught as well as a clash between two actions.
            std::vector<std::pair<WKInputBinding, size_t>>& same = byBinding[bindingKey(binding)];
            const Action* taken = nullptr;
            for (const auto& held : same) {
                if (held.first.overlaps(binding)) {
                    // The current action is not in the list yet, so an entry with its index must
                    // be looked up in the local object; actions[index] would be out of range.
                    taken = held.second == index ? &action : &actions[held.second];
                }
            }
            if (taken) {
                problem(fileName, line, binding.text() + " is taken twice: " + taken->name + " has it on line " +
                                            std::to_string(taken->line));
                continue;
            }
            same.emplace_back(binding, index);
            action.bindings.push_back(binding);
        }
        byName[action.name] = index;
        actions.push_back(action);
    }
    endProblems(fileName);
    return actions;
}

// The indexes hold positions in m_actions and copies of bindings, not pointers, so they go stale
// whenever either changes. Anything that replaces or edits m_actions has to end with this call
// before the next lookup.
void WKInputActions::reindex() {
    m_byName.clear();
    m_byBinding.clear();
    for (size_t i = 0; i < m_actions.size(); ++i) {
        m_byName[m_actions[i].name] = i;
        for (const WKInputBinding& b : m_actions[i].bindings) {
            m_byBinding[bindingKey(b)].emplace_back(b, i);
        }
    }
}

bool WKInputActions::loadFromText(const std::string& text, const std::string& fileName) {
    m_problems.clear();
    m_problemCount = 0;
    m_actions = read(text, fileName);
    reindex();
    return m_problems.empty();
}

// Merges action by action, in the order of the given lines. False does not mean that nothing was
// taken: an action left without a binding, for one, counts as a mistake although the change that
// emptied it stands.
bool WKInputActions::overrideFromText(const std::string& text, const std::string& fileName) {
    m_problems.clear();
    m_problemCount = 0;
    // Taken before the merge adds anything. If it were asked inside the loop, the first new action
    // accepted into an empty set would make the second one look unknown.
    const bool hadActions = !m_actions.empty();
    std::vector<Action> givenActions = read(text, fileName);
    std::string names;
    for (const Action& given : givenActions) {
        const auto at = m_byName.find(given.name);
        if (at == m_byName.end() && hadActions) {
            if (names.empty()) {
                for (const Action& a : m_actions) {
                    names += (names.empty() ? "" : ", ") + a.name;
                }
            }
            problem(fileName, given.line, "no action " + given.name + " to bind: the actions are " + names);
            continue;
        }
        Action* own = at == m_byName.end() ? nullptr : &m_actions[at->second];
        // Only a line that failed to read is held back. "jump:" alone is read without error and so
        // clears jump's bindings, and a line with one readable binding and one mistyped replaces
        // the old ones with the readable one.
        if (own && given.unread && given.bindings.empty()) {
            // A mistyped binding that was the line's only one would leave
            // the action with none: the program's stay.
            std::string kept;
            for (const WKInputBinding& b : own->bindings) {
                kept += (kept.empty() ? "" : ", ") + b.text();
            }
            problem(fileName, given.line,
                    "no binding of " + given.name + " could be read: it keeps " + (kept.empty() ? "none" : kept));
            continue;
        }
        // A binding given here leaves the action that had it.
        for (const WKInputBinding& b : given.bindings) {
            const auto holders = m_byBinding.find(bindingKey(b));
            if (holders == m_byBinding.end()) {
                continue;
            }
            for (const auto& holder : holders->second) {
                Action& other = m_actions[holder.second];
                // The action's own old bindings are passed over, since they are about to be
                // replaced whole.
                if (&other == own || !holder.first.overlaps(b)) {
                    continue;
                }
                // The index may still list a binding that its action lost when an earlier line
                // replaced its bindings. The search then finds no match, and nothing is reported
                // or erased.
                for (size_t i = 0; i < other.bindings.size(); ++i) {
                    if (other.bindings[i].kind == holder.first.kind && other.bindings[i].code == holder.first.code &&
                        other.bindings[i].side == holder.first.side) {
                        problem(fileName, given.line,
                                other.bindings[i].text() + " leaves " + other.name + " for " + given.name, false);
                        other.bindings.erase(other.bindings.begin() + static_cast<std::ptrdiff_t>(i));
                        if (other.bindings.empty()) {
                            problem(fileName, given.line, "action " + other.name + " is left without a binding");
                        }
                        break;
                    }
                }
            }
            // Those that gave it up leave the index; the others of the same
            // key (another side of an axis, the action given here) stay in
            // it, so a later line finds them to take from.
            std::vector<std::pair<WKInputBinding, size_t>>& held = holders->second;
            held.erase(std::remove_if(held.begin(), held.end(),
                                      [&](const std::pair<WKInputBinding, size_t>& holder) {
                                          return &m_actions[holder.second] != own && holder.first.overlaps(b);
                                      }),
                       held.end());
        }
        if (own) {
            own->bindings = given.bindings;
            own->file = given.file;
            own->line = given.line;
        } else {
            m_byName[given.name] = m_actions.size();
            m_actions.push_back(given);
        }
        for (const WKInputBinding& b : given.bindings) {
            m_byBinding[bindingKey(b)].emplace_back(b, m_byName[given.name]);
        }
    }
    endProblems(fileName);
    // The merge leaves entries for replaced bindings in the index; rebuilding drops them, so
    // owner() cannot return an action for a binding it no longer has.
    reindex();
    return m_problems.empty();
}

bool WKInputActions::loadFromFile(const std::string& name) {
    const std::string path = WKFileUtils::sharedFileUtils()->fullPathForFilename(name.c_str());
    std::string text;
    std::string why;
    if (!readWhole(name, path, &text, &why)) {
        // A failed read leaves no actions, not the previous ones. If the player's file is read
        // next, overrideFromText finds none held and takes the names in it as new actions.
        m_problems.clear();
    m_problemCount = 0;
        m_actions.clear();
        reindex();
        problem(name, 0, "no actions: " + why);
        return false;
    }
    return loadFromText(text, path);
}

bool WKInputActions::overrideFromPlayerFile(const std::string& name) {
    // Looked in, not made: a program whose player wrote nothing leaves no
    // data folder behind.
    const std::string folder = HostPaths::dataDirectory(false);
    const std::string path = folder + name;
    m_problems.clear();
    m_problemCount = 0;
    // An empty folder is tested first, because the path would then be the bare name and could
    // match a file in the working directory. The two strings are joined as they are, so the folder
    // has to bring its own trailing separator.
    if (folder.empty() || !WKFileUtils::sharedFileUtils()->isFileExist(path)) {
        return true;
    }
    std::string text;
    std::string why;
    if (!readWhole(name, path, &text, &why)) {
        problem(path, 0, "the player's bindings are not taken: " + why);
        return false;
    }
    return overrideFromText(text, path);
}

bool WKInputActions::load(const std::string& name) {
    const bool loaded = loadFromFile(name);
    // The override clears m_problems, so the first file's are copied out and put back in front
    // afterwards. The override runs even when the first load failed, and both must succeed for a
    // true result.
    const std::vector<std::string> first = m_problems;
    const bool overridden = overrideFromPlayerFile(name);
    m_problems.insert(m_problems.begin(), first.begin(), first.end());
    return loaded && overridden;
}

// The pointer leads into m_actions and holds only until the next load or override; nothing may
// keep it across one.
const WKInputActions::Action* WKInputActions::find(const std::string& action) const {
    const auto at = m_byName.find(action);
    return at == m_byName.end() ? nullptr : &m_actions[at->second];
}

const WKInputActions::Action* WKInputActions::findPolled(const std::string& action) const {
    const Action* a = find(action);
    // A name the program reads that no file defines would read as never
    // pressed, silently: said once per name.
    if (!a && m_unknownNamed.insert(action).second) {
        WKLog("WKInputActions: no file defines the action %s: it reads as never pressed",
              HostQuote::quoted(action).c_str());
    }
    return a;
}

// The key narrows the search to one kind and code, and overlaps() settles the side. Loading and
// overriding keep overlapping bindings from having two owners, so the first match is the answer.
int WKInputActions::owner(const WKInputBinding& binding) const {
    const auto holders = m_byBinding.find(bindingKey(binding));
    if (holders != m_byBinding.end()) {
        for (const auto& holder : holders->second) {
            if (holder.first.overlaps(binding)) {
                return static_cast<int>(holder.second);
            }
        }
    }
    return -1;
}

bool WKInputActions::hasAction(const std::string& action) const {
    return find(action) != nullptr;
}

// Writes the bindings out as a line and hands it to overrideFromText, so a rebinding screen and a
// player's file follow the same rules. This rests on text() giving a form that
// WKInputBinding::parse reads back. "setBindings" stands where the file name would in the log
// lines.
bool WKInputActions::setBindings(const std::string& action, const std::vector<WKInputBinding>& bindings) {
    if (!find(action) || bindings.empty()) {
        WKLog("WKInputActions::setBindings: %s %s", HostQuote::quoted(action).c_str(),
              find(action) ? "is given no binding; it keeps its own" : "is no action the actions file defines");
        return false;
    }
    std::string line = action + ":";
    for (size_t i = 0; i < bindings.size(); ++i) {
        line += (i ? ", " : " ") + bindings[i].text();
    }
    return overrideFromText(line + "\n", "setBindings");
}

// Writes the actions as they stand now, not just those the player changed, in the form read()
// takes: "jump: key space, pad a". The first line starts with # and is skipped on reading.
std::string WKInputActions::playerFileText() const {
    std::string text = "# The player's own bindings, read over the program's actions file.\n";
    for (const Action& a : m_actions) {
        if (a.bindings.empty()) {
            continue;
        }
        text += a.name + ":";
        for (size_t i = 0; i < a.bindings.size(); ++i) {
            text += (i ? ", " : " ") + a.bindings[i].text();
        }
        text += "\n";
    }
    return text;
}

bool WKInputActions::savePlayerFile(const std::string& name) const {
    const std::string folder = HostPaths::dataDirectory(true);
    if (folder.empty()) {
        WKLog("WKInputActions::savePlayerFile: the player's bindings are not saved: there is no data folder");
        return false;
    }
    const std::string path = folder + name;
    const std::string text = playerFileText();
    if (!HostFileWriter::writeFileAtomically(path, text.data(), text.size())) {
        // errno is read at once after the failed write, before logging or another call can change
        // it.
        const std::string why = HostFileWriter::failureReason(errno);
        WKLog("WKInputActions::savePlayerFile: the player's bindings are not saved to %s: %s",
              HostQuote::quoted(path).c_str(), why.c_str());
        return false;
    }
    return true;
}

std::vector<std::string> WKInputActions::actionNames() const {
    std::vector<std::string> names;
    for (const Action& a : m_actions) {
        names.push_back(a.name);
    }
    return names;
}

std::vector<WKInputBinding> WKInputActions::bindings(const std::string& action) const {
    const Action* a = find(action);
    return a ? a->bindings : std::vector<WKInputBinding>();
}

std::string WKInputActions::actionFor(const WKInputBinding& binding) const {
    const int at = owner(binding);
    return at < 0 ? std::string() : m_actions[static_cast<size_t>(at)].name;
}

bool WKInputActions::isDown(const std::string& action) const {
    const Action* a = findPolled(action);
    for (size_t i = 0; a && i < a->bindings.size(); ++i) {
        // A key or button that is down counts as 1, so one comparison serves it and the axes.
        // Taking the size without the sign lets a whole-axis binding count as down at either end.
        if (std::fabs(polledValue(a->bindings[i], kPads)) >= kAxisPressPoint) {
            return true;
        }
    }
    return false;
}

// Any binding's press counts, even while another keeps the action down: with space held, a tap of
// pad a makes this true again for an action bound to both, though the delegate hears no second
// press.
bool WKInputActions::wasPressed(const std::string& action) const {
    const Action* a = findPolled(action);
    for (size_t i = 0; a && i < a->bindings.size(); ++i) {
        if (polledChanged(a->bindings[i], kPads, true)) {
            return true;
        }
    }
    return false;
}

bool WKInputActions::wasReleased(const std::string& action) const {
    const Action* a = findPolled(action);
    for (size_t i = 0; a && i < a->bindings.size(); ++i) {
        if (polledChanged(a->bindings[i], kPads, false)) {
            return true;
        }
    }
    return false;
}

float WKInputActions::value(const std::string& action) const {
    const Action* a = findPolled(action);
    float furthest = 0.0f;
    for (size_t i = 0; a && i < a->bindings.size(); ++i) {
        const float v = polledValue(a->bindings[i], kPads);
        // The sign survives here too: bindings at 0.3 and -0.8 give -0.8. On a tie the binding
        // listed first is kept.
        furthest = std::fabs(v) > std::fabs(furthest) ? v : furthest;
    }
    return furthest;
}

// Swapping one delegate for another leaves the listening and the held counts untouched, so the new
// one can hear the release of an action whose press went to the old one.
void WKInputActions::setDelegate(WKInputActionsDelegate* delegate) {
    m_delegate = delegate;
    listen(delegate != nullptr);
}

void WKInputActions::listen(bool on) {
    if (on == m_listening) {
        return;
    }
    m_listening = on;
    if (!on) {
        // By pointer, through every dispatcher: the director that was
        // listened to may be gone.
        WKInputDelegateList<WKKeyboardDelegate>::forgetEverywhere(this);
        WKInputDelegateList<WKMouseDelegate>::forgetEverywhere(this);
        WKInputDelegateList<WKGamepadDelegate>::forgetEverywhere(this);
        return;
    }
    // What is held already is not heard going down: its release takes
    // nothing, and a stick held out is where it starts.
    for (Action& a : m_actions) {
        a.held = 0;
    }
    std::fill(&m_keysDown[0], &m_keysDown[0] + kWKKeyCount, false);
    std::fill(&m_mouseDown[0], &m_mouseDown[0] + kWKMouseButtonCount, false);
    std::fill(&m_padButtonsDown[0][0], &m_padButtonsDown[0][0] + kPads * kWKGamepadButtonCount, false);
    // The axes start from their real positions, because gamepadAxisMoved compares each value with
    // the one before. Starting from zero, a stick already held past the press point would count as
    // a new press at its next small move.
    for (int pad = 0; pad < kPads; ++pad) {
        for (int axis = 0; axis < kWKGamepadAxisCount; ++axis) {
            m_padAxes[pad][axis] = polledAxis(pad, axis);
        }
    }
    WKDirector* director = WKDirector::sharedDirector();
    if (!director) {
        return;
    }
    // First of all, and swallowing nothing: every event delivered is heard.
    if (WKKeyboardDispatcher* keys = director->getKeyboardDispatcher()) {
        keys->addDelegate(this, INT_MIN, false);
    }
    if (WKMouseDispatcher* mouse = director->getMouseDispatcher()) {
        mouse->addDelegate(this, INT_MIN, false);
    }
    if (WKGamepadDispatcher* pads = director->getGamepadDispatcher()) {
        pads->addDelegate(this, INT_MIN, false);
    }
}

// Counts the bindings that hold an action down. With space and pad a both on jump, pressing them
// takes the count to 1 and 2, letting go takes it to 1 and 0, and the delegate hears only the
// first press and the last release.
void WKInputActions::heard(const WKInputBinding& binding, bool down) {
    const int at = owner(binding);
    if (at < 0) {
        return;
    }
    Action* action = &m_actions[static_cast<size_t>(at)];
    // Actions loaded while a key is down start at a count of zero, and so does an axis that was
    // out before listening began. Their releases stop here; otherwise the count would go to -1 and
    // the next press would pass unheard.
    if (!down && action->held == 0) {
        return;
    }
    action->held += down ? 1 : -1;
    // The count is kept up even when there is no delegate to tell. The call to the delegate comes
    // last because it may replace m_actions, after which the action pointer must not be used.
    if (action->held != (down ? 1 : 0) || !m_delegate) {
        return;
    }
    // The delegate may load other actions: the name is kept apart.
    const std::string name = action->name;
    if (down) {
        m_delegate->actionPressed(name);
    } else {
        m_delegate->actionReleased(name);
    }
}

void WKInputActions::keyPressed(WKKeyCode code) {
    // The code indexes m_keysDown, so it is checked against the array first, and the unknown key
    // is refused too. A second press with no release between is dropped, or one key would count
    // twice and its single release would leave the action held.
    if (code > kWKKeyUnknown && code < kWKKeyCount && !m_keysDown[code]) {
        m_keysDown[code] = true;
        heard(WKInputBinding::key(code), true);
    }
}

void WKInputActions::keyReleased(WKKeyCode code) {
    if (code > kWKKeyUnknown && code < kWKKeyCount && m_keysDown[code]) {
        m_keysDown[code] = false;
        heard(WKInputBinding::key(code), false);
    }
}

void WKInputActions::mousePressed(WKMouseButton button, WKPoint /*position*/) {
    // Works as keyPressed does, except that 0 is a valid button here. Where the mouse was plays no
    // part in an action.
    if (button >= 0 && button < kWKMouseButtonCount && !m_mouseDown[button]) {
        m_mouseDown[button] = true;
        heard(WKInputBinding::mouse(button), true);
    }
}

void WKInputActions::mouseReleased(WKMouseButton button, WKPoint /*position*/) {
    if (button >= 0 && button < kWKMouseButtonCount && m_mouseDown[button]) {
        m_mouseDown[button] = false;
        heard(WKInputBinding::mouse(button), false);
    }
}

void WKInputActions::gamepadButtonPressed(int pad, WKGamepadButton button) {
    // The state is kept for each pad but the binding names none, so the same button down on two
    // pads counts twice and the action ends only when both are let go.
    if (pad >= 0 && pad < kPads && button >= 0 && button < kWKGamepadButtonCount && !m_padButtonsDown[pad][button]) {
        m_padButtonsDown[pad][button] = true;
        heard(WKInputBinding::pad(button), true);
    }
}

void WKInputActions::gamepadButtonReleased(int pad, WKGamepadButton button) {
    if (pad >= 0 && pad < kPads && button >= 0 && button < kWKGamepadButtonCount && m_padButtonsDown[pad][button]) {
        m_padButtonsDown[pad][button] = false;
        heard(WKInputBinding::pad(button), false);
    }
}

void WKInputActions::gamepadAxisMoved(int pad, WKGamepadAxis axis, float value) {
    if (pad < 0 || pad >= kPads || axis < 0 || axis >= kWKGamepadAxisCount) {
        return;
    }
    const float before = m_padAxes[pad][axis];
    m_padAxes[pad][axis] = value;
    // Each side of the axis that crossed its press point, heard in turn (a
    // stick flung from left to right lets go of one and takes the other).
    std::vector<std::pair<WKInputBinding, bool>> crossed;
    for (Action& a : m_actions) {
        for (const WKInputBinding& b : a.bindings) {
            if (b.kind != WKInputBinding::kPadAxis || b.code != axis) {
                continue;
            }
            // Both values are measured as this binding sees them. A binding to the whole axis,
            // flung from one end to the other, is out before and after and yields no event, while
            // bindings to its two sides yield a release and a press.
            const bool wasOut = std::fabs(b.axisValue(before)) >= kAxisPressPoint;
            const bool isOut = std::fabs(b.axisValue(value)) >= kAxisPressPoint;
            if (wasOut != isOut) {
                crossed.emplace_back(b, isOut);
            }
        }
    }
    // Releases first, so an action that keeps its side never reads as up.
    for (bool down : {false, true}) {
        for (const auto& c : crossed) {
            if (c.second == down) {
                // heard() looks the owner up again, so if the delegate has changed the bindings in
                // the meantime, the event goes to the action that has the binding now, or to none.
                heard(c.first, down);
            }
        }
    }
}

}  // namespace wick
