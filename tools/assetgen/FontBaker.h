#pragma once

#include <string>

#include "tools/assetgen/Bitmap.h"
#include "tools/assetgen/Palette.h"

namespace assetgen {

// How a bitmap font looks.
struct FontStyle {
    Rgb top;            // face gradient, top of the capitals
    Rgb bottom;         // face gradient, baseline
    Rgb outline;        // ring around every glyph
    double outlineWidth = 2;
    double shadow = 0;  // drop shadow below the glyph, pixels
    // The largest size (pixels per em) at which this text still measures at
    // most maxWidth pixels as a bitmap-font label lays it out.
    std::string widestText;
    double maxWidth = 0;
    double maxSize = 48;
};

// A baked font: the ".fnt" text and its one page.
struct BakedFont {
    std::string fnt;
    Bitmap page;
    double size = 0;
    int lineHeight = 0;
};

// Renders printable ASCII (32 to 126) of the game's typeface into one page
// and describes it in the text ".fnt" format: "info face", "common" with the
// line height, "page id=0 file=", "chars count=", one "char" line per glyph
// and "kerning" lines for the pairs the font kerns. Values never hold spaces.
class FontBaker {
public:
    // pageFile is the page's file name as the ".fnt" names it.
    static BakedFont bake(const FontStyle& style, const std::string& pageFile);
};

}  // namespace assetgen
