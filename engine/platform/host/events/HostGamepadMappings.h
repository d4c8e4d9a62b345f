#pragma once

#include <string>
#include <vector>

namespace wick {

// Reads pad mapping lines, the format every pad library on SDL shares:
//
//     GUID,NAME,a:b0,b:b1,leftx:a0,-lefty:-a1,dpup:h0.1,platform:Linux,
//
// GUID is the model's id (32 hex digits, or "xinput"), NAME is not empty,
// and each further field is TARGET:SOURCE: a standard button or axis name
// (an axis may take a "+" or "-" for one half of it) fed by a button (bN),
// an axis (aN, optionally a half "+aN" or "-aN", optionally inverted "aN~")
// or a hat's direction (hN.M); "platform:NAME" and SDL's own "crc:",
// "hint:", "sdk>=:" and "sdk<=:" fields are taken as they stand. Blank lines
// and lines starting with "#" are no mappings. Text of one line with
// carriage returns at its ends is the same line.
class HostGamepadMappings {
public:
    // One mapping line of a text.
    struct Line {
        // 1 for the text's first line.
        int number = 0;
        // The line without the surrounding blanks.
        std::string text;
        std::string guid;
        std::string name;
        // Why the line is not a mapping; empty when it is.
        std::string problem;
        // A mapping for another system ("platform:Windows"): not for this
        // one, and not a fault either.
        bool otherPlatform = false;
    };

    // Every line of text that is neither blank nor a comment, in order.
    static std::vector<Line> read(const std::string& text);
};

}  // namespace wick
