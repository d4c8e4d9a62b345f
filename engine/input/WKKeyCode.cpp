/*
 * Maps key codes to script names and back through one table indexed by code. Both lookups from a
 * name share the quiet one; wkKeyCodeFromName adds a log line with a suggestion, and remembers the
 * names it has reported for the life of the program.
 */
#include "engine/input/WKKeyCode.h"

#include <set>
#include <string>

#include "engine/base/WKLog.h"
#include "engine/input/WKNameTable.h"
#include "engine/platform/host/files/HostQuote.h"
#include "engine/support/wkNearestName.h"

namespace wick {

namespace {

// In the enum's order.
const char* const kNames[kWKKeyCount] = {
    "unknown",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "space", "return", "escape", "tab", "backspace",
    "up", "down", "left", "right",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "lshift", "rshift", "lctrl", "rctrl", "lalt", "ralt", "lsuper", "rsuper", "menu",
    "insert", "delete", "home", "end", "pageup", "pagedown",
    "capslock", "scrolllock", "numlock", "printscreen", "pause",
    "minus", "equals", "leftbracket", "rightbracket", "backslash", "semicolon",
    "apostrophe", "grave", "comma", "period", "slash",
    "kp0", "kp1", "kp2", "kp3", "kp4", "kp5", "kp6", "kp7", "kp8", "kp9",
    "kpdivide", "kpmultiply", "kpminus", "kpplus", "kpenter", "kpperiod",
};

}  // namespace

// Any value is accepted: one outside the table reads as "unknown" instead of indexing past its
// ends.
const char* wkKeyCodeName(WKKeyCode code) {
    if (code <= kWKKeyUnknown || code >= kWKKeyCount) {
        return kNames[kWKKeyUnknown];
    }
    return kNames[code];
}

WKKeyCode wkKeyCodeFromNameQuietly(const char* name) {
    // Skips "unknown": no key is named that.
    const int found = wkFindNameIgnoringCase(kNames + 1, kWKKeyCount - 1, name);
    // The search began one entry in, so its index is one short of the code: "a" is found at 0 and
    // becomes 1, kWKKeyA.
    return found < 0 ? kWKKeyUnknown : static_cast<WKKeyCode>(found + 1);
}

WKKeyCode wkKeyCodeFromName(const char* name) {
    const WKKeyCode code = wkKeyCodeFromNameQuietly(name);
    // Null has to leave here, because the set below builds a std::string from the name.
    if (code != kWKKeyUnknown || !name) {
        return code;
    }
    // Each mistaken name once: a program asking every frame says it once.
    static std::set<std::string> s_named;
    // Names are compared exactly, so the same mistake in another case gets its own line.
    if (!s_named.insert(name).second) {
        return code;
    }
    static const std::set<std::string> s_known(kNames + 1, kNames + kWKKeyCount);
    const std::string nearest = wkNearestName(name, s_known);
    WKLog("wkKeyCodeFromName: no key is named %s; it reads as kWKKeyUnknown%s%s%s", HostQuote::quoted(name).c_str(),
          nearest.empty() ? "" : " (did you mean \"", nearest.c_str(), nearest.empty() ? "" : "\"?)");
    return code;
}

}  // namespace wick
