#pragma once

#include <string>

namespace assetgen {

// Names of numbered frames the way the game's animation table forms them:
// the prefix, then "000" and one digit below 10, "00" and the number from 10.
class FrameNames {
public:
    static std::string numbered(const std::string& prefix, int n);
};

}  // namespace assetgen
