/*
 * Turns the text of an input binding into a kind, code and side, and back again. parse splits the
 * text into words, picks the kind from the first and looks the second up in that kind's name
 * table; text rebuilds the same spelling from the stored values. parse relies on text for its
 * lower-case message, and both go through nameOfCode, so what one writes the other reads. overlaps
 * and axisValue then work on the parsed values alone, without any names.
 */
#include "engine/input/WKInputBinding.h"

#include <cctype>
#include <set>
#include <vector>

#include "engine/platform/host/files/HostQuote.h"
#include "engine/support/wkNearestName.h"

namespace wick {

namespace {

// Splits at runs of whitespace and never yields an empty word, so parse can count words and take a
// name's last character without a further check.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> found;
    size_t at = 0;
    while (at < text.size()) {
        // isspace is undefined for negative values, which a plain char can hold for bytes above
        // 127; hence the cast.
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
            ++at;
        }
        size_t end = at;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        // Trailing whitespace leaves end equal to at, and no word is added.
        if (end > at) {
            found.push_back(text.substr(at, end - at));
        }
        at = end;
    }
    return found;
}

// The code of a name in the kind's table, in any case; -1 when none.
int codeOfName(WKInputBinding::Kind kind, const std::string& name) {
    switch (kind) {
        case WKInputBinding::kKey: {
            const WKKeyCode code = wkKeyCodeFromNameQuietly(name.c_str());
            // kWKKeyUnknown is 0, which callers testing for a negative code would take for a find,
            // so it becomes -1 here.
            return code == kWKKeyUnknown ? -1 : code;
        }
        case WKInputBinding::kMouseButton:
            return wkMouseButtonFromName(name.c_str());
        case WKInputBinding::kPadButton:
            return wkGamepadButtonFromName(name.c_str());
        case WKInputBinding::kPadAxis:
            return wkGamepadAxisFromName(name.c_str());
    }
    return -1;
}

const char* nameOfCode(WKInputBinding::Kind kind, int code) {
    switch (kind) {
        case WKInputBinding::kKey:
            return wkKeyCodeName(static_cast<WKKeyCode>(code));
        case WKInputBinding::kMouseButton:
            return wkMouseButtonName(static_cast<WKMouseButton>(code));
        case WKInputBinding::kPadButton:
            return wkGamepadButtonName(static_cast<WKGamepadButton>(code));
        case WKInputBinding::kPadAxis:
            return wkGamepadAxisName(static_cast<WKGamepadAxis>(code));
    }
    return "";
}

// Every name of the kind, for the nearest one to a mistaken name.
std::set<std::string> namesOf(WKInputBinding::Kind kind) {
    int count = 0;
    int first = 0;
    switch (kind) {
        case WKInputBinding::kKey:
            // Starts past kWKKeyUnknown, so that "unknown" is never offered as a suggestion.
            first = kWKKeyUnknown + 1;
            count = kWKKeyCount;
            break;
        case WKInputBinding::kMouseButton:
            count = kWKMouseButtonCount;
            break;
        case WKInputBinding::kPadButton:
            count = kWKGamepadButtonCount;
            break;
        case WKInputBinding::kPadAxis:
            count = kWKGamepadAxisCount;
            break;
    }
    std::set<std::string> names;
    for (int code = first; code < count; ++code) {
        names.insert(nameOfCode(kind, code));
    }
    return names;
}

}  // namespace

// Writes binding only on success and problem only on failure, so a failed read leaves the caller's
// binding as it was. Neither pointer may be null.
bool WKInputBinding::parse(const std::string& text, WKInputBinding* binding, std::string* problem) {
    const std::vector<std::string> parts = words(text);
    if (parts.size() != 2 || (parts[0] != "key" && parts[0] != "mouse" && parts[0] != "pad")) {
        *problem = HostQuote::quoted(text) +
                   " is no binding: one is key, mouse or pad and a name (key space, mouse left, pad a, pad leftx+)";
        return false;
    }
    WKInputBinding read;
    std::string name = parts[1];
    if (parts[0] == "key") {
        read.kind = kKey;
    } else if (parts[0] == "mouse") {
        read.kind = kMouseButton;
    } else {
        // A pad name counts as a button until the axis table knows it. "pad leftx-" loses its
        // sign, is found as leftx and gets side -1; "pad a" is no axis and stays a button with its
        // name whole.
        read.kind = kPadButton;
        const char last = name.back();
        // A lone "+" or "-" is kept as the name, since cutting it would leave nothing to look up.
        const bool sided = (last == '+' || last == '-') && name.size() > 1;
        const std::string axisName = sided ? name.substr(0, name.size() - 1) : name;
        if (codeOfName(kPadAxis, axisName) >= 0) {
            read.kind = kPadAxis;
            read.side = sided ? (last == '+' ? 1 : -1) : 0;
            name = axisName;
        }
    }
    read.code = codeOfName(read.kind, name);
    if (read.code < 0) {
        const char* what = read.kind == kKey ? "key" : read.kind == kMouseButton ? "mouse button" : "pad button or axis";
        *problem = HostQuote::quoted(text) + " names no " + what;
        // The nearest name, as wkKeyCodeFromName offers it ("key spcae":
        // did you mean "key space"?); a pad's buttons and axes both.
        std::string nearest = wkNearestName(name, namesOf(read.kind));
        if (nearest.empty() && read.kind == kPadButton) {
            nearest = wkNearestName(name, namesOf(kPadAxis));
        }
        if (!nearest.empty()) {
            *problem += " (did you mean \"" + parts[0] + " " + nearest + "\"?)";
        }
        return false;
    }
    // The lookup takes any case, so "key Space" gets this far with a valid code; comparing with
    // the table's own spelling refuses it and the message shows "key space".
    if (name != nameOfCode(read.kind, read.code)) {
        *problem = HostQuote::quoted(text) + ": names are lower case (" + read.text() + ")";
        return false;
    }
    *binding = read;
    return true;
}

std::string WKInputBinding::text() const {
    // Indexed by Kind, so it must follow the enum's order; pad buttons and axes share a word.
    const char* kinds[] = {"key ", "mouse ", "pad ", "pad "};
    return kinds[kind] + std::string(nameOfCode(kind, code)) + (side > 0 ? "+" : side < 0 ? "-" : "");
}

bool WKInputBinding::overlaps(const WKInputBinding& other) const {
    if (kind != other.kind || code != other.code) {
        return false;
    }
    // Side 0 covers both directions, so leftx meets leftx+ and leftx-, while those two don't meet
    // each other.
    return side == other.side || side == 0 || other.side == 0;
}

float WKInputBinding::axisValue(float value) const {
    if (kind != kPadAxis) {
        return 0.0f;
    }
    if (side == 0) {
        return value;
    }
    // Multiplying by the side makes its own direction positive: at -0.6 side -1 gives 0.6, and at
    // 0.6 it gives -0.6, cut to 0.
    const float taken = value * static_cast<float>(side);
    return taken > 0.0f ? taken : 0.0f;
}

}  // namespace wick
