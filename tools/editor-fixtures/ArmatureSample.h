#pragma once

#include <string>

#include "tools/editor-fixtures/FixtureValue.h"
#include "tools/editor-fixtures/SpriteSheetWriter.h"
#include "tools/editor-fixtures/XmlElement.h"

namespace editorfixtures {

// One small armature export, "hero", in the three forms the readers take.
// Bones: "arm" (parent "body", listed before it; a sprite display with its
// skin and an armature display "weapon"), "body", "gem" (parent "arm"; a
// particle display in the JSON form) and "tail" (frames that jump by more
// than pi in skew). Movements "run" (three timelines, easing parameters,
// an event, a blend mode, colours) and "jump" (not looping, speed 2).
// Texture data "arm" with two contours and "body".
//
// The JSON and binary forms share one tree per data version; the XML form
// has its own units (degrees, y pointing down, pixel pivots, colour
// multipliers). The values are chosen so that every reading rule shows:
// tests spell out the records each form must give.
class ArmatureSample {
public:
    // The sprite sheet the export names in "config_file_path".
    static const char* const kSheetEntry;  // "sheets/hero.png"

    // The JSON-like export at a data version (also the binary form's tree).
    static FixtureValue exportTree(double dataVersion);
    // The XML export; position attributes are "x", "y", "pX", "pY" below
    // version 2.0 and "wick_x", "wick_y", "wick_pX", "wick_pY" from it.
    static XmlElement exportXml(double xmlVersion);
    // The sheet: frames "arm.png", "body.png", "tail.png", one colour each.
    static SpriteSheetWriter sheet();

    // Writes the sample set into an existing folder: the exports at data
    // versions 0.2, 0.5 and 1.1 as JSON, stored and compressed binary, the
    // XML at versions 1.0 and 2.0, the sheet, broken binary variants under
    // "malformed/", and the pose export of PoseSample.
    static void writeSet(const std::string& folder);
};

}  // namespace editorfixtures
