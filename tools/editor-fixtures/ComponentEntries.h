#pragma once

#include <string>
#include <vector>

#include "tools/editor-fixtures/FixtureValue.h"

namespace editorfixtures {

// Component entries of editor scene files, as a scene reader hands them to
// the components. One tree serves both forms: written as JSON it is the
// entry object; laid out as a binary editor file its members become the
// entry node's children in the order below, which is the order the
// components read them by position:
//
//   render:    __type, classname, name, file, fileData, loop, selectedactionname
//   audio:     __type, classname, name, file, fileData, loop
//   attribute: __type, classname, name, fileData
//
// "fileData" holds path, plistFile and resourceType in that order. A member
// erased from the tree shifts the later ones in the binary form, which is
// how tests write entries with too few children.
class ComponentEntries {
public:
    enum Kind { kRender, kAudio, kAttribute };

    // "fileData"; a resourceType of kNoType leaves the member out.
    static const int kNoType = -1000;
    static FixtureValue fileData(const std::string& path, const std::string& plistFile, int resourceType);

    // One entry of the kind. The render kind writes "selectedactionname"
    // (empty text when none), the audio and render kinds "loop".
    static FixtureValue entry(Kind kind, const std::string& className, const std::string& name,
                              const FixtureValue& fileData, int loop = 0, const std::string& selectedAction = "");

    // A scene: {"components": [entries...]}. Tests find entry i as element
    // i of the root's first child.
    static FixtureValue scene(const std::vector<FixtureValue>& entries);
};

// The small resources the component entries name, drawn here, under a
// folder (made when missing, with its "comp" and "sheets" folders):
//   comp/sprite.png      16 x 16 of kSpriteColour
//   comp/SHOUT.PNG       the same image, its extension in capitals
//   comp/sheet.plist     a sheet (format 2) whose texture comp/sheet.png
//                        holds frame "dot.png", 12 x 12 of kFrameColour
//   comp/map.tmx         an orthogonal 3 x 2 map of 8 x 8 tiles, every cell
//                        tile 1 of comp/tiles.png (kTileColour)
//   comp/fire.plist      a gravity particle system (its texture is
//                        comp/spark.png)
//   comp/music.wav, comp/click.wav   short 16-bit PCM sounds
//   comp/attributes.json {"speed": 3, "tags": ["a", "b"]}
//   pose.ExportJson, pose.csb and sheets/pose.*   the pose armature
class ComponentResources {
public:
    static constexpr unsigned int kSpriteColour = 0xFF00FFFFu;
    static constexpr unsigned int kFrameColour = 0xFFFF00FFu;
    static constexpr unsigned int kTileColour = 0x00FFFFFFu;

    static void writeFiles(const std::string& folder);
    // A mono 16-bit PCM WAV of `frames` samples at 22050 Hz.
    static std::vector<unsigned char> wav(int frames);
};

}  // namespace editorfixtures
