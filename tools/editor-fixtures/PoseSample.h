#pragma once

#include <string>

#include "tools/editor-fixtures/FixtureValue.h"
#include "tools/editor-fixtures/SpriteSheetWriter.h"
#include "tools/editor-fixtures/XmlElement.h"

namespace editorfixtures {

// A posed armature export, "pose", in the three forms, for checking drawn
// frames. Three bones in a chain: "root" (a 40 x 20 red skin, pivot at its
// centre), "upper" below it (40 x 10 green, pivot at its left middle) and
// "lower" below that (30 x 10 blue, pivot at its left middle), z orders 0, 1
// and 2. Data version 0.2 for the JSON and binary forms, so that they mean
// what the XML form means: key frames are durations, positions are relative
// to the parent bone, and bones carry no transform of their own.
//
// Every movement lasts 31 frames (durationTo 0, durationTween 30, looping,
// linear): frame 0 to frame 30 the root moves from (60.3, 100.2) to
// (120.3, 100.2) and "upper", 20 to the root's right, turns from 0 to 90
// degrees anticlockwise, while "lower" sits 30 along "upper". So after k
// updates of one frame the pose is that of frame k. The fractions keep the
// skins' edges off pixel centres, so every form rasterises alike. "wave" keeps the z orders, "swap"
// puts "lower" at z -5, below the others, and "hide" gives "root" display
// index -1.
//
// The XML form states frames in armature space, as the editor writes them
// (y down, degrees, pivots in pixels); its reader turns them back into
// positions relative to the parent.
class PoseSample {
public:
    static const char* const kSheetEntry;  // "sheets/pose.png"

    static FixtureValue exportTree();
    static XmlElement exportXml();
    // Frames "root.png", "upper.png", "lower.png".
    static SpriteSheetWriter sheet();
    // "pose.ExportJson", "pose.csb", "pose.xml" and the sheet into an
    // existing folder (its "sheets" folder is made).
    static void writeFiles(const std::string& folder);
};

}  // namespace editorfixtures
