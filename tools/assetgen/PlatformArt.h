#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Bitmap.h"

namespace assetgen {

struct NamedPicture {
    std::string name;
    Bitmap picture;
};

// The ground and the floating ledges. Every piece is drawn pixel by pixel
// from one description of the lane (grass lip, dirt, pebbles) in the lane's
// own coordinates, so neighbouring pieces agree along every joint: the grass
// scallops repeat with the piece width less the one-pixel overlap, the
// surface heights meet, and pebbles keep away from the edges.
//
// Ground pieces ("PlatformsNew"): "Ground.png" 256 x 60, "UpGround.png" and
// "DownGround.png" 256 x 120 (surface rising 60 to 120, or falling 120 to
// 60), "CentrGround.png" 256 x 64, and the six 40 x 60 end pieces.
// Air pieces ("AirElementNew"): "2.png" 200 x 70 flat, "4.png"/"5.png"
// 200 x 130 rising/falling by 60, "7.png"/"6.png" 200 x 114 by 44, caps
// "1.png", "9.png", "8.png" 40 x 70 and "3.png" 40 x 64; only a band of
// about 24 pixels along the walking line is drawn.
class PlatformArt {
public:
    static std::vector<NamedPicture> groundPieces();
    static std::vector<NamedPicture> airPieces();
};

}  // namespace assetgen
