#pragma once

namespace wick {

// The engine's key codes: one per key of a standard US keyboard, named for
// what is printed on it. A code names a key's position, not the character it
// types: a host maps the physical key (on an AZERTY keyboard the key right of
// Tab still gives kWKKeyQ), so WASD controls sit in the same place on every
// layout. Text typed into a field comes through text input, never from here.
enum WKKeyCode {
    kWKKeyUnknown = 0,
    kWKKeyA, kWKKeyB, kWKKeyC, kWKKeyD, kWKKeyE, kWKKeyF, kWKKeyG, kWKKeyH, kWKKeyI, kWKKeyJ, kWKKeyK, kWKKeyL,
    kWKKeyM, kWKKeyN, kWKKeyO, kWKKeyP, kWKKeyQ, kWKKeyR, kWKKeyS, kWKKeyT, kWKKeyU, kWKKeyV, kWKKeyW, kWKKeyX,
    kWKKeyY, kWKKeyZ,
    kWKKey0, kWKKey1, kWKKey2, kWKKey3, kWKKey4, kWKKey5, kWKKey6, kWKKey7, kWKKey8, kWKKey9,
    kWKKeySpace, kWKKeyReturn, kWKKeyEscape, kWKKeyTab, kWKKeyBackspace,
    kWKKeyUp, kWKKeyDown, kWKKeyLeft, kWKKeyRight,
    kWKKeyF1, kWKKeyF2, kWKKeyF3, kWKKeyF4, kWKKeyF5, kWKKeyF6, kWKKeyF7, kWKKeyF8, kWKKeyF9, kWKKeyF10,
    kWKKeyF11, kWKKeyF12,
    kWKKeyLeftShift, kWKKeyRightShift, kWKKeyLeftControl, kWKKeyRightControl, kWKKeyLeftAlt, kWKKeyRightAlt,
    kWKKeyLeftSuper, kWKKeyRightSuper, kWKKeyMenu,
    kWKKeyInsert, kWKKeyDelete, kWKKeyHome, kWKKeyEnd, kWKKeyPageUp, kWKKeyPageDown,
    kWKKeyCapsLock, kWKKeyScrollLock, kWKKeyNumLock, kWKKeyPrintScreen, kWKKeyPause,
    kWKKeyMinus, kWKKeyEquals, kWKKeyLeftBracket, kWKKeyRightBracket, kWKKeyBackslash, kWKKeySemicolon,
    kWKKeyApostrophe, kWKKeyGrave, kWKKeyComma, kWKKeyPeriod, kWKKeySlash,
    kWKKeyKeypad0, kWKKeyKeypad1, kWKKeyKeypad2, kWKKeyKeypad3, kWKKeyKeypad4, kWKKeyKeypad5, kWKKeyKeypad6,
    kWKKeyKeypad7, kWKKeyKeypad8, kWKKeyKeypad9,
    kWKKeyKeypadDivide, kWKKeyKeypadMultiply, kWKKeyKeypadMinus, kWKKeyKeypadPlus, kWKKeyKeypadEnter,
    kWKKeyKeypadPeriod,
    // Not a key: the number of codes.
    kWKKeyCount
};

// The lower-case name scripts use ("space", "return", "a", "0", "f1",
// "lshift", "rctrl", "kp7"); "unknown" for kWKKeyUnknown and for a value out
// of range.
const char* wkKeyCodeName(WKKeyCode code);
// The code of a name in any case; kWKKeyUnknown for NULL or a name no key
// has, which is named once in a log line with the nearest key name.
WKKeyCode wkKeyCodeFromName(const char* name);
// As wkKeyCodeFromName without the line, for a reader that names the
// mistake in its own words.
WKKeyCode wkKeyCodeFromNameQuietly(const char* name);

}  // namespace wick
