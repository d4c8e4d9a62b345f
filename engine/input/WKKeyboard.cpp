/*
 * Answers questions about the keyboard from anywhere by passing them to the shared director's
 * keyboard dispatcher, and holds no key state itself. Without a director or dispatcher, keys read
 * as up, modifiers as 0 and settings are dropped. It also finds the label to show for a key,
 * asking the input host before falling back on US names.
 */
#include "engine/input/WKKeyboard.h"

#include "engine/director/WKDirector.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/platform/WKInputHost.h"

namespace wick {

namespace {

// Looked up afresh at each call, so no pointer is kept that could outlast the director; callers
// must expect null.
WKKeyboardDispatcher* dispatcher() {
    WKDirector* director = WKDirector::sharedDirector();
    return director ? director->getKeyboardDispatcher() : nullptr;
}

// What the keys of a US keyboard type unshifted, for the keys that type.
const char* usPrinted(WKKeyCode code) {
    static const char* const kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                           "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
    static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    if (code >= kWKKeyA && code <= kWKKeyZ) {
        // Counts on the letters being consecutive in WKKeyCode: kWKKeyC is 2 past kWKKeyA and
        // gives "c". The digits below depend on the same.
        return kLetters[code - kWKKeyA];
    }
    if (code >= kWKKey0 && code <= kWKKey9) {
        return kDigits[code - kWKKey0];
    }
    switch (code) {
        case kWKKeyMinus: return "-";
        case kWKKeyEquals: return "=";
        case kWKKeyLeftBracket: return "[";
        case kWKKeyRightBracket: return "]";
        case kWKKeyBackslash: return "\\";
        case kWKKeySemicolon: return ";";
        case kWKKeyApostrophe: return "'";
        case kWKKeyGrave: return "`";
        case kWKKeyComma: return ",";
        case kWKKeyPeriod: return ".";
        case kWKKeySlash: return "/";
        default: return nullptr;
    }
}

}  // namespace

bool WKKeyboard::isDown(WKKeyCode code) { return dispatcher() && dispatcher()->isKeyDown(code); }

bool WKKeyboard::wasPressed(WKKeyCode code) { return dispatcher() && dispatcher()->wasPressed(code); }

bool WKKeyboard::wasReleased(WKKeyCode code) { return dispatcher() && dispatcher()->wasReleased(code); }

void WKKeyboard::setRepeatEnabled(bool enabled) {
    if (WKKeyboardDispatcher* pDispatcher = dispatcher()) {
        pDispatcher->setRepeatEnabled(enabled);
    }
}

bool WKKeyboard::isRepeatEnabled() {
    WKKeyboardDispatcher* pDispatcher = dispatcher();
    return pDispatcher && pDispatcher->isRepeatEnabled();
}

int WKKeyboard::modifiers() {
    WKKeyboardDispatcher* pDispatcher = dispatcher();
    return pDispatcher ? pDispatcher->modifiers() : 0;
}

// Out-of-range codes give an empty string before the host is asked, unlike wkKeyCodeName, which
// gives "unknown".
std::string wkKeyCodePrintedName(WKKeyCode code) {
    if (code <= kWKKeyUnknown || code >= kWKKeyCount) {
        return std::string();
    }
    if (WKInputHost* host = WKInputHost::shared()) {
        std::string name = host->keyPrintedName(code);
        // An empty answer means the host has no label, and the US one is used.
        if (!name.empty()) {
            return name;
        }
    }
    const char* printed = usPrinted(code);
    // Keys that type no visible character have no US label and show their script name, as
    // kWKKeySpace gives "space".
    return printed ? printed : wkKeyCodeName(code);
}

}  // namespace wick
