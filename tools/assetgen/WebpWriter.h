#pragma once

#include <string>

namespace assetgen {

class Bitmap;

// Writes WebP pictures for the web build, whose download is mostly its art.
// The same pixels always give the same bytes (libwebp's encoder keeps no
// time or randomness in the file).
class WebpWriter {
public:
    // Lossless: the decoded pixels are the PNG's (only the colour under fully
    // transparent pixels may differ, which premultiplied drawing never
    // shows). Lossy, at the quality given (0..100): for the painted
    // full-screen backgrounds, whose soft gradients hide its loss; their
    // alpha stays lossless.
    static void writeLossless(const Bitmap& image, const std::string& path);
    static void writeLossy(const Bitmap& image, int quality, const std::string& path);
};

}  // namespace assetgen
