#pragma once

#include <string>

namespace assetgen {

// Whole-file writes of text and bytes.
class TextFile {
public:
    // Throws AssetError when the file cannot be written.
    static void write(const std::string& contents, const std::string& path);
};

}  // namespace assetgen
