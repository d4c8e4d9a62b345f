#pragma once

#include <cstddef>
#include <unordered_set>

#include "engine/base/WKObject.h"
#include "engine/textures/WKShelfPacker.h"

namespace wick {

class WKTexture2D;

// One shared square GL texture of RGBA8888 pixels that small pictures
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
// A page is as large as what it holds: it starts at kFirstSide (or the
// power of two its first cell needs) and doubles, up to kSide, when a cell
// finds no room; its pixels are copied across, and the pictures on it get
// new place stamps, so sprites take their coordinates again. Cells lie on
// shelves (WKShelfPacker); a cell given back is used again, so a program
// that loads and frees pictures keeps the pages it needs at most at once.
// A page lives while a picture holds it (each picture's texture retains
// its page) and its GL texture goes with the last picture.
// Main (GL) thread only.
class WKAtlasPage : public WKObject {
public:
    // The largest side a page grows to, and the side it starts at.
    static constexpr unsigned int kSide = 2048;
    static constexpr unsigned int kFirstSide = 128;
    static constexpr unsigned int kBorder = 2;
    // The largest side a picture may have to be put in a page.
    static constexpr unsigned int kLargestPicture = 256;

    virtual ~WKAtlasPage();

    // A page of the filtering with room for a width x height picture, an
    // open one or a new one, the cell's top-left pixel (inside the border)
    // in *x, *y; retained for the owner, who gives it back (giveBack) with
    // the picture. The owner's place stamp is renewed whenever the page
    // grows. Null when the size is 0 or over kLargestPicture, or a new page
    // cannot be made.
    static WKAtlasPage* reserve(unsigned int width, unsigned int height, bool nearest, WKTexture2D* owner,
                                unsigned int* x, unsigned int* y);
    // Frees the cell reserve gave the owner at x, y for a width x height
    // picture, and releases the page (which may go with it).
    void giveBack(unsigned int x, unsigned int y, unsigned int width, unsigned int height, WKTexture2D* owner);
    // The number of pages that exist, and the bytes of GL storage they hold.
    static unsigned int pageCount();
    static size_t pageBytes();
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

    // Makes every page whose texture was made under lostGeneration (a GL
    // context that was lost, see WKGLContextLoss) again in the current GL
    // state, and writes each picture on it at its place from the pixels
    // the picture kept; a picture that kept none is left empty.
    static void makePagesAgain(unsigned int lostGeneration);

    // The GL texture, or 0 in a context other than the one that made it.
    unsigned int getName() const;
    // The GL state (wkGLStateCacheGeneration) the texture was made under.
    unsigned int getGeneration() const { return m_uGeneration; }
    // The page's side in texels (square).
    unsigned int getSide() const { return m_packer.getSide(); }
    bool isNearest() const { return m_bNearest; }

private:
    WKAtlasPage(bool nearest, unsigned int side);
    // Makes a texture of the side as the page's (m_uName); false, none
    // left, when GL refuses.
    bool makeTexture(unsigned int side);
    // A cell of width x height (border included), the page grown for it
    // when it has no room; false when it is full at kSide or cannot grow.
    bool fit(unsigned int width, unsigned int height, unsigned int* x, unsigned int* y);
    // Doubles the texture, its pixels kept; false, nothing changed, when GL
    // refuses.
    bool growTexture();
    // Binds a framebuffer that reads this page; gives the binding to put back.
    unsigned int bindForReading(unsigned int* framebuffer);

    unsigned int m_uName;
    unsigned int m_uGeneration;
    bool m_bNearest;
    WKShelfPacker m_packer;
    std::unordered_set<WKTexture2D*> m_owners;
};

}  // namespace wick
