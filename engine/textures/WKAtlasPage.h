#pragma once

#include <vector>

#include "engine/base/WKObject.h"

namespace wick {

// One shared GL texture of kSide x kSide RGBA8888 pixels that small pictures
// loaded through the texture cache are packed into as they load, so sprites
// of different pictures on one page sample one texture and draw in one run.
//
// Each picture lies in a cell of its own with a border of kBorder pixels on
// every side that repeats the picture's edge pixels: linear filtering reads
// at most half a texel past the picture's edge at any scale (no mipmaps are
// ever made for a page), so it reads the picture's own edge, exactly what the
// picture's own texture clamped to its edge would give. A page filters either
// linearly or to the nearest texel, never both: pictures of each filtering go
// to pages of their own.
//
// Cells are packed on shelves (rows as tall as their first cell) and never
// reused; a page lives while a picture holds it (each picture's texture
// retains its page) and its GL texture goes with the last picture.
// Main (GL) thread only.
class WKAtlasPage : public WKObject {
public:
    static constexpr unsigned int kSide = 2048;
    static constexpr unsigned int kBorder = 2;
    // The largest side a picture may have to be put in a page.
    static constexpr unsigned int kLargestPicture = 256;

    virtual ~WKAtlasPage();

    // A page of the filtering with room for a width x height picture, an
    // open one or a new one, the cell's top-left pixel (inside the border)
    // in *x, *y; retained for the caller, who releases it with the picture.
    // Null when the size is 0 or over kLargestPicture, or a new page cannot
    // be made.
    static WKAtlasPage* reserve(unsigned int width, unsigned int height, bool nearest, unsigned int* x,
                                unsigned int* y);
    // The number of pages that exist.
    static unsigned int pageCount();
    // How much of the pages' area shelves have taken, 0 to 1 (0 with no
    // page): a page fills by shelves, so this is what is no longer free.
    static float filledFraction();

    // Writes straight RGBA rows (from the top, 4 bytes a pixel) into the
    // cell at x, y with its border. False when GL refuses the upload.
    bool write(unsigned int x, unsigned int y, unsigned int width, unsigned int height,
               const unsigned char* rgba);
    // Copies a cell with its border from another page of the same context
    // into this one's cell at x, y.
    bool copyCell(WKAtlasPage* from, unsigned int fromX, unsigned int fromY, unsigned int x, unsigned int y,
                  unsigned int width, unsigned int height);
    // A new GL texture (linear, clamped to its edge) holding a copy of the
    // picture at x, y; 0 when it cannot be made (another context, GL refused).
    unsigned int copyOut(unsigned int x, unsigned int y, unsigned int width, unsigned int height);

    // The GL texture, or 0 in a context other than the one that made it.
    unsigned int getName() const;
    bool isNearest() const { return m_bNearest; }

private:
    explicit WKAtlasPage(bool nearest);
    bool makeTexture();
    // A cell of width x height (border included) on a shelf; false when the
    // page is full for it.
    bool fit(unsigned int width, unsigned int height, unsigned int* x, unsigned int* y);
    // Binds a framebuffer that reads this page; gives the binding to put back.
    unsigned int bindForReading(unsigned int* framebuffer);

    struct Shelf {
        unsigned int y;
        unsigned int height;
        unsigned int used;
    };

    unsigned int m_uName;
    unsigned int m_uGeneration;
    bool m_bNearest;
    std::vector<Shelf> m_shelves;
    unsigned int m_uShelvesEnd;
};

}  // namespace wick
