/*
 * Packs many small RGBA pictures into shared square GL textures. reserve finds or makes a page
 * with a free cell, write fills that cell and its border, and giveBack frees it and drops the
 * reference reserve handed out. A page that runs out of room moves to a larger texture, copying
 * its texels through a temporary framebuffer. A static list of the live pages serves the search,
 * the totals and the rebuilding after a lost GL context; a page's name counts only while its
 * stored generation is the state cache's current one. Queued sprites are flushed before a page's
 * texture is written, grown or deleted.
 */
#include "engine/textures/WKAtlasPage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/WKLog.h"
#include "engine/platform/WKGL.h"
#include "engine/render/WKSpriteRun.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/wkGLErrors.h"

namespace wick {

namespace {

// Every page that exists, not retained: a page leaves the list as it goes.
std::vector<WKAtlasPage*>& pages() {
    static std::vector<WKAtlasPage*> s_pages;
    return s_pages;
}


}  // namespace

// A page is on the list before it has a texture, so code walking the list must expect a name of 0
// until makeTexture succeeds.
WKAtlasPage::WKAtlasPage(bool nearest, unsigned int side)
    : m_uName(0), m_uGeneration(0), m_bNearest(nearest), m_packer(side, kSide) {
    pages().push_back(this);
}

WKAtlasPage::~WKAtlasPage() {
    std::vector<WKAtlasPage*>& all = pages();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    // A name from an earlier context is left alone: the present context may have given the same
    // number to another texture.
    if (m_uName != 0 && m_uGeneration == wkGLStateCacheGeneration()) {
        // A run queued with the page's name draws before the name goes.
        WKSpriteRun::flush();
        wkGLDeleteTexture(m_uName);
    }
}

unsigned int WKAtlasPage::pageCount() { return static_cast<unsigned int>(pages().size()); }

size_t WKAtlasPage::pageBytes() {
    size_t bytes = 0;
    for (const WKAtlasPage* page : pages()) {
        if (page->m_uName != 0) {
            bytes += static_cast<size_t>(page->getSide()) * page->getSide() * 4;
        }
    }
    return bytes;
}

// Divides total by total, so large pages weigh more: a 256 page with its whole area in shelves
// beside an empty 512 page gives 0.2, not 0.5. With no pages the result is 0.
float WKAtlasPage::filledFraction() {
    double taken = 0.0, area = 0.0;
    for (const WKAtlasPage* page : pages()) {
        taken += static_cast<double>(page->m_packer.areaInShelves());
        area += static_cast<double>(page->getSide()) * page->getSide();
    }
    return area > 0.0 ? static_cast<float>(taken / area) : 0.0f;
}

// The packer and the owners outlive the context, so each picture goes back to the same texels and
// its coordinates still hold. Call this once the state cache has moved to the new generation,
// since makeTexture stamps the page with it; a page already remade then no longer matches
// lostGeneration and is skipped.
void WKAtlasPage::makePagesAgain(unsigned int lostGeneration) {
    for (WKAtlasPage* page : pages()) {
        if (page->m_uName == 0 || page->m_uGeneration != lostGeneration) {
            continue;
        }
        // The old name is the lost context's: forgotten, not deleted.
        page->m_uName = 0;
        if (!page->makeTexture(page->getSide())) {
            WKLog("atlas page: GL made no %u x %u texture again; its %zu pictures are not drawn", page->getSide(),
                  page->getSide(), page->m_owners.size());
            continue;
        }
        for (WKTexture2D* owner : page->m_owners) {
            const size_t bytes = static_cast<size_t>(owner->m_uPixelsWide) * owner->m_uPixelsHigh * 4;
            // write would read past a buffer that is too short, so a picture without enough kept
            // pixels is passed over; its cell then has undefined contents, as the new storage was
            // given no data.
            if (owner->m_pPage == page && owner->m_keptPixels.size() >= bytes) {
                page->write(owner->m_uPageX, owner->m_uPageY, owner->m_uPixelsWide, owner->m_uPixelsHigh,
                            owner->m_keptPixels.data());
            }
        }
    }
}

unsigned int WKAtlasPage::getName() const {
    return m_uGeneration == wkGLStateCacheGeneration() ? m_uName : 0;
}

// Overwrites m_uName without deleting the texture it named, and leaves 0 on failure. A caller with
// a texture to keep must save its name first, as growTexture does.
bool WKAtlasPage::makeTexture(unsigned int side) {
    // An error left over from earlier calls would make the glGetError below fail a good texture.
    wkDrainGLErrors();
    GLuint name = 0;
    glGenTextures(1, &name);
    m_uName = name;
    m_uGeneration = wkGLStateCacheGeneration();
    wkGLBindTexture2D(m_uName);
    // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete, so the filter has to be set.
    const GLint filter = m_bNearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Storage only: each picture is written into its cell as it comes.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(side), static_cast<GLsizei>(side), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    if (name == 0 || glGetError() != GL_NO_ERROR) {
        if (name != 0) {
            wkGLDeleteTexture(name);
        }
        m_uName = 0;
        return false;
    }
    return true;
}

// Tries, grows and tries again until the cell fits, the page is at kSide or GL refuses. The packer
// grows only after the texture has, so it never hands out a cell outside the storage.
bool WKAtlasPage::fit(unsigned int width, unsigned int height, unsigned int* x, unsigned int* y) {
    while (!m_packer.place(width, height, x, y)) {
        if (m_packer.getSide() >= kSide || !growTexture()) {
            return false;
        }
        m_packer.grow();
    }
    return true;
}

bool WKAtlasPage::growTexture() {
    const unsigned int side = getSide();
    // A run already queued samples the page by its old name.
    WKSpriteRun::flush();
    const unsigned int old = m_uName;
    if (!makeTexture(std::min(side * 2, kSide))) {
        m_uName = old;
        return false;
    }
    const unsigned int made = m_uName;
    // bindForReading attaches whatever m_uName names, so the old name goes back while its texels
    // are copied. It also remains the page's texture if the copy fails.
    m_uName = old;
    unsigned int framebuffer = 0;
    const unsigned int previous = bindForReading(&framebuffer);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        wkGLBindTexture2D(made);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, static_cast<GLsizei>(side), static_cast<GLsizei>(side));
        ok = glGetError() == GL_NO_ERROR;
    }
    // The earlier framebuffer is bound before the temporary one is deleted: deleting a bound
    // framebuffer makes GL fall back to 0, which the state cache would not see.
    wkGLBindFramebuffer(GL_FRAMEBUFFER, previous);
    glDeleteFramebuffers(1, &framebuffer);
    if (!ok) {
        wkGLDeleteTexture(made);
        return false;
    }
    wkGLDeleteTexture(old);
    m_uName = made;
    // Every picture here is at the same texels of a larger square: their
    // sprites take their coordinates again.
    for (WKTexture2D* owner : m_owners) {
        // Texture coordinates are fractions of the side: when 256 becomes 512, texel 64 goes from
        // 0.25 to 0.125.
        owner->renewPlaceStamp();
    }
    return true;
}

// The page comes back with a reference that belongs to the owner, to be ended by giveBack with the
// same position and size. x and y are the picture's own corner, inside the border.
WKAtlasPage* WKAtlasPage::reserve(unsigned int width, unsigned int height, bool nearest, WKTexture2D* owner,
                                  unsigned int* x, unsigned int* y) {
    if (width == 0 || height == 0 || width > kLargestPicture || height > kLargestPicture) {
        return nullptr;
    }
    const unsigned int cellWidth = width + 2 * kBorder;
    const unsigned int cellHeight = height + 2 * kBorder;
    const unsigned int generation = wkGLStateCacheGeneration();
    WKAtlasPage* found = nullptr;
    // fit may grow a page while searching, so a new page is made only when no page with this
    // filter and generation can take the cell, even by growing.
    for (WKAtlasPage* page : pages()) {
        if (page->m_bNearest == nearest && page->m_uGeneration == generation && page->m_uName != 0 &&
            page->fit(cellWidth, cellHeight, x, y)) {
            page->retain();
            found = page;
            break;
        }
    }
    if (!found) {
        // As small as the first cell allows: a page grows as pictures come.
        const unsigned int needed = std::max(cellWidth, WKShelfPacker::shelfHeightFor(cellHeight));
        unsigned int side = kFirstSide;
        while (side < needed) {
            side *= 2;
        }
        found = new WKAtlasPage(nearest, side);
        if (!found->makeTexture(side) || !found->fit(cellWidth, cellHeight, x, y)) {
            // The reference from new is the only one here, so this destroys the page; on success
            // that same reference passes to the owner, where a page found above needed retain.
            found->release();
            return nullptr;
        }
    }
    found->m_owners.insert(owner);
    *x += kBorder;
    *y += kBorder;
    return found;
}

void WKAtlasPage::giveBack(unsigned int x, unsigned int y, unsigned int width, unsigned int height,
                           WKTexture2D* owner) {
    m_packer.free(x - kBorder, y - kBorder, width + 2 * kBorder, height + 2 * kBorder);
    m_owners.erase(owner);
    // This has to be last: it may destroy the page, and no member may be touched after it.
    release();
}

// rgba must hold width * height * 4 bytes with no gaps between rows, and both sizes must be at
// least 1, as reserve makes sure, because height - 1 and width - 1 are used below.
bool WKAtlasPage::write(unsigned int x, unsigned int y, unsigned int width, unsigned int height,
                        const unsigned char* rgba) {
    const unsigned int name = getName();
    if (name == 0 || !rgba) {
        return false;
    }
    // The cell with its border, built here so the page takes one upload:
    // each border pixel repeats the nearest edge pixel of the picture.
    const unsigned int cellWidth = width + 2 * kBorder;
    const unsigned int cellHeight = height + 2 * kBorder;
    std::vector<unsigned char> cell(static_cast<size_t>(cellWidth) * cellHeight * 4);
    for (unsigned int row = 0; row < cellHeight; ++row) {
        // The subtraction is done signed, since rows in the top border would wrap as unsigned.
        // With a border of 2 and a height of 10, cell rows 0 to 2 take picture row 0 and rows 11
        // to 13 take row 9.
        const unsigned int sourceRow =
            std::min(height - 1, static_cast<unsigned int>(std::max(0, static_cast<int>(row) - static_cast<int>(kBorder))));
        const unsigned char* source = rgba + static_cast<size_t>(sourceRow) * width * 4;
        unsigned char* target = cell.data() + static_cast<size_t>(row) * cellWidth * 4;
        // Linear filtering at a picture's edge also reads the texels next to it; these copies keep
        // the neighbouring cell's colours out.
        for (unsigned int i = 0; i < kBorder; ++i) {
            std::memcpy(target + i * 4, source, 4);
            std::memcpy(target + (kBorder + width + i) * 4, source + (width - 1) * 4, 4);
        }
        std::memcpy(target + kBorder * 4, source, static_cast<size_t>(width) * 4);
    }
    // A run already queued samples the page as it was.
    WKSpriteRun::flush();
    wkDrainGLErrors();
    wkGLBindTexture2D(name);
    // Rows here are multiples of 4 bytes but not always of 8, so an alignment of 8 set elsewhere
    // would skew cells of odd width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(x - kBorder), static_cast<GLint>(y - kBorder),
                    static_cast<GLsizei>(cellWidth), static_cast<GLsizei>(cellHeight), GL_RGBA, GL_UNSIGNED_BYTE,
                    cell.data());
    return glGetError() == GL_NO_ERROR;
}

// Leaves the new framebuffer bound. The caller must bind the returned one again and then delete
// *framebuffer, also when the completeness check fails.
unsigned int WKAtlasPage::bindForReading(unsigned int* framebuffer) {
    const unsigned int previous = wkGLFramebufferBinding();
    GLuint made = 0;
    glGenFramebuffers(1, &made);
    wkGLBindFramebuffer(GL_FRAMEBUFFER, made);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_uName, 0);
    *framebuffer = made;
    return previous;
}

// Copies the border along with the picture, so the new cell needs no write. Both positions are
// picture corners as reserve gives them, and the cell here must have been reserved at the same
// size.
bool WKAtlasPage::copyCell(WKAtlasPage* from, unsigned int fromX, unsigned int fromY, unsigned int x,
                           unsigned int y, unsigned int width, unsigned int height) {
    if (!from || from->getName() == 0 || getName() == 0) {
        return false;
    }
    WKSpriteRun::flush();
    wkDrainGLErrors();
    unsigned int framebuffer = 0;
    const unsigned int previous = from->bindForReading(&framebuffer);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        wkGLBindTexture2D(m_uName);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(x - kBorder), static_cast<GLint>(y - kBorder),
                            static_cast<GLint>(fromX - kBorder), static_cast<GLint>(fromY - kBorder),
                            static_cast<GLsizei>(width + 2 * kBorder), static_cast<GLsizei>(height + 2 * kBorder));
        ok = glGetError() == GL_NO_ERROR;
    }
    wkGLBindFramebuffer(GL_FRAMEBUFFER, previous);
    glDeleteFramebuffers(1, &framebuffer);
    return ok;
}

// The new texture holds the picture without its border and belongs to the caller. It is filtered
// linearly even when the page is nearest, and 0 is returned on failure.
unsigned int WKAtlasPage::copyOut(unsigned int x, unsigned int y, unsigned int width, unsigned int height) {
    if (getName() == 0) {
        return 0;
    }
    WKSpriteRun::flush();
    wkDrainGLErrors();
    unsigned int framebuffer = 0;
    const unsigned int previous = bindForReading(&framebuffer);
    GLuint name = 0;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glGenTextures(1, &name);
        wkGLBindTexture2D(name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Allocates the storage and fills it in one call, reading from the framebuffer that has
        // the page attached.
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLint>(x), static_cast<GLint>(y),
                         static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0);
        if (glGetError() != GL_NO_ERROR) {
            wkGLDeleteTexture(name);
            name = 0;
        }
    }
    wkGLBindFramebuffer(GL_FRAMEBUFFER, previous);
    glDeleteFramebuffers(1, &framebuffer);
    return name;
}

}  // namespace wick
