#pragma once

#include <string>
#include <vector>

namespace wick {
namespace extension {

// What one export file brought in: the sprite-sheet property lists loaded
// for it and the names of the records it registered, in the order of
// adding (a name added twice is listed twice). Unloading the file undoes
// exactly these.
struct WKRelativeData {
    std::vector<std::string> plistFiles;
    std::vector<std::string> armatures;
    std::vector<std::string> animations;
    std::vector<std::string> textures;
};

}  // namespace extension
}  // namespace wick
