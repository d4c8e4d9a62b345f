#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/editor-fixtures/FixtureValue.h"

namespace editorfixtures {

// The "animation" section of a GUI file, written from a model of
// animations, their tracks (one per widget, found by action tag) and key
// frames. The section is {"actionlist": [animation...]}; an animation has
// "name", "loop", "unittime" (left out when the model has none) and
// "actionnodelist"; a track "ActionTag" and "actionframelist"; a frame entry
// "frameid", "tweenType", "tweenParameter" (left out when empty), then the
// keys of the values it carries.
//
// The two forms differ only in the order of the colour keys: JSON writes
// "colorr", "colorg", "colorb", the binary form "colorb", "colorg", "colorr"
// (its reader makes the tint when it meets the red key). Lay the binary
// form out with CsbWriter and the JSON form with JsonTextWriter.
class AnimationSection {
public:
    enum Form { kJson, kBinary };

    struct Frame {
        int frameId = 0;
        int tweenType = 0;
        std::vector<double> tweenParameters;
        std::optional<std::pair<double, double>> position;  // "positionx", "positiony"
        std::optional<std::pair<double, double>> scale;     // "scalex", "scaley"
        std::optional<double> rotation;
        std::optional<int> opacity;
        std::optional<std::array<int, 3>> color;  // red, green, blue
    };
    struct Track {
        int actionTag = 0;
        std::vector<Frame> frames;
    };
    struct Animation {
        std::string name;
        bool loop = false;
        std::optional<double> unitTime;
        std::vector<Track> tracks;
    };

    static FixtureValue section(const std::vector<Animation>& animations, Form form);
    // A GUI-file document holding the section under "animation" and nothing
    // else: the binary reader finds it as the root's child of that name.
    static FixtureValue document(const std::vector<Animation>& animations, Form form);

    static FixtureValue frameEntry(const Frame& frame, Form form);
    static FixtureValue track(const Track& track, Form form);
    static FixtureValue animation(const Animation& animation, Form form);
};

}  // namespace editorfixtures
