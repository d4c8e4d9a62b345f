#pragma once

#include <string>

namespace wick {

// Path helpers of the audio classes.
class WAUtilities {
public:
    // An absolute path ("/...") unchanged; otherwise the path of the resource
    // of that relative name inside the application's resource folder when
    // such a file exists, else the input unchanged.
    static std::string fullPathFromRelativePath(const std::string& relPath);
};

}  // namespace wick
