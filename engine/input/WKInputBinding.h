#pragma once

#include <string>

#include "engine/input/WKGamepadAxis.h"
#include "engine/input/WKGamepadButton.h"
#include "engine/input/WKKeyCode.h"
#include "engine/input/WKMouseButton.h"

namespace wick {

// One way to take an action, as an actions file writes it: a key
// ("key space"), a mouse button ("mouse left"), a button of any pad
// ("pad a"), or an axis of any pad, its whole travel ("pad leftx") or one
// side of its rest ("pad leftx-", "pad leftx+"). Names are the lower-case
// ones scripts use.
struct WKInputBinding {
    enum Kind { kKey, kMouseButton, kPadButton, kPadAxis };

    Kind kind = kKey;
    // The WKKeyCode, WKMouseButton, WKGamepadButton or WKGamepadAxis.
    int code = 0;
    // An axis's side: -1 or 1; 0 for its whole travel (and for the rest).
    int side = 0;

    static WKInputBinding key(WKKeyCode code) { return WKInputBinding{kKey, code, 0}; }
    static WKInputBinding mouse(WKMouseButton button) { return WKInputBinding{kMouseButton, button, 0}; }
    static WKInputBinding pad(WKGamepadButton button) { return WKInputBinding{kPadButton, button, 0}; }
    static WKInputBinding axis(WKGamepadAxis which, int side = 0) { return WKInputBinding{kPadAxis, which, side}; }

    // Reads "key space" and the others (spaces around and between the words
    // are free). False, with what is wrong in problem (in words that name
    // the binding, fit for a line of a log), for anything else: an unknown
    // kind or name, a name not in lower case, more or fewer than two words.
    static bool parse(const std::string& text, WKInputBinding* binding, std::string* problem);
    // As parse reads it back: "key space", "pad leftx-".
    std::string text() const;

    // Whether both would take the same input: equal, or two bindings of one
    // axis whose sides share a part of its travel.
    bool overlaps(const WKInputBinding& other) const;
    // How far an axis binding is taken at the axis's value: its side's part
    // (0..1), or the value itself for the whole travel; 0 for the other kinds.
    float axisValue(float value) const;
};

}  // namespace wick
