#pragma once

#include <string>

namespace assetgen {

class Bitmap;

// Writes 8-bit RGBA PNG files with straight alpha and nothing but the image
// chunks: no time, text or colour-space chunks, so that the same pixels
// always give the same bytes.
class PngWriter {
public:
    // Throws AssetError when the file cannot be written.
    static void write(const Bitmap& image, const std::string& path);
};

}  // namespace assetgen
