#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Bitmap.h"

namespace assetgen {

class PlistValue;

// How one frame goes into a sheet.
struct FrameMode {
    // Cut away transparent margins; the offset and source size keep the
    // frame placed as the untrimmed picture.
    bool trim = true;
    // Repeat the edge pixels outwards by this many pixels, so that pieces
    // drawn edge to edge never sample a neighbour's or the padding's texels.
    int extrude = 0;
    // Store frames taller than wide turned 90 degrees clockwise.
    bool rotateTall = true;
};

// One frame as stored in the sheet's texture.
struct PackedFrame {
    std::string name;
    PixelRect rect;       // in the texture; width and height as the frame shows (unrotated)
    bool rotated = false;  // stored turned 90 degrees clockwise (w and h swapped in the texture)
    int offsetX = 0;       // trimmed rectangle's centre minus the original's, y up
    int offsetY = 0;
    int sourceW = 0;
    int sourceH = 0;
};

// The packed result: one texture and its frames in the order they were added.
struct Sheet {
    std::string textureName;
    Bitmap texture;
    std::vector<PackedFrame> frames;

    // The sprite-sheet property list (format 2) naming the texture.
    PlistValue toPlist() const;
};

// Packs named pictures into one texture in shelves, with two pixels of
// transparent padding between frames, largest first. The layout depends only
// on the pictures and their names.
class SheetPacker {
public:
    static const int kPadding = 2;
    static const int kMaxSide = 2048;

    void add(const std::string& name, const Bitmap& picture, const FrameMode& mode = FrameMode());
    // Throws AssetError when the frames do not fit a 2048 x 2048 texture.
    Sheet pack(const std::string& textureName) const;

private:
    struct Entry {
        std::string name;
        Bitmap picture;  // the original, untrimmed
        FrameMode mode;
    };
    std::vector<Entry> m_entries;
};

}  // namespace assetgen
