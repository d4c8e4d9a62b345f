/*
 * Makes GL textures from pixels, images, rendered text and compressed files, and can place a small
 * picture in a cell of a shared atlas page instead. Images and text end in initWithData; PVR and
 * ETC loaders bring a finished texture to adoptLoadedTexture. With m_pPage set, the picture lies
 * in the page and m_uName is at most a separate copy; without it, m_uName is the texture itself.
 * m_uNameGeneration records the GL state a name was made under, and getName gives out no name of
 * another. Kept pixels and parameters let makeTexturesAgain rebuild after a lost context.
 */
#include "engine/textures/WKTexture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <unordered_set>
#include <utility>

#include "engine/base/WKConfiguration.h"
#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/WKImage.h"
#include "engine/render/WKGLContextLoss.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKShaderCache.h"
#include "engine/render/WKSpriteRun.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/textures/WKAtlasPage.h"
#include "engine/textures/WKTextBudget.h"
#include "engine/textures/WKTextureETC.h"
#include "engine/textures/WKTexturePVR.h"
#include "engine/textures/wkGLErrors.h"

namespace wick {

namespace {

WKTexture2DPixelFormat s_defaultAlphaPixelFormat = kWKTexture2DPixelFormat_Default;
// Read when a PVR texture is adopted, so changing it leaves textures already loaded as they are.
bool s_PVRHaveAlphaPremultiplied = false;

struct GLUpload {
    GLenum format;
    GLenum type;
};

// GL format and type of each uploadable format; the internal format equals
// the format.
bool uploadFor(WKTexture2DPixelFormat pixelFormat, GLUpload* out) {
    // The PVRTC formats fall to the default: their data cannot go through glTexImage2D with a
    // format and type.
    switch (pixelFormat) {
        case kWKTexture2DPixelFormat_RGBA8888: *out = {GL_RGBA, GL_UNSIGNED_BYTE}; return true;
        case kWKTexture2DPixelFormat_RGB888: *out = {GL_RGB, GL_UNSIGNED_BYTE}; return true;
        case kWKTexture2DPixelFormat_RGB565: *out = {GL_RGB, GL_UNSIGNED_SHORT_5_6_5}; return true;
        case kWKTexture2DPixelFormat_A8: *out = {GL_ALPHA, GL_UNSIGNED_BYTE}; return true;
        case kWKTexture2DPixelFormat_I8: *out = {GL_LUMINANCE, GL_UNSIGNED_BYTE}; return true;
        case kWKTexture2DPixelFormat_AI88: *out = {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE}; return true;
        case kWKTexture2DPixelFormat_RGBA4444: *out = {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4}; return true;
        case kWKTexture2DPixelFormat_RGB5A1: *out = {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1}; return true;
        default: return false;
    }
}

// The configuration's limit once the GPU has been probed; before that, GL's.
unsigned int maxTextureSize() {
    int configured = WKConfiguration::sharedConfiguration()->getMaxTextureSize();
    if (configured > 0) {
        return static_cast<unsigned int>(configured);
    }
    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    // 0 when GL reports nothing, and initWithData then refuses every size.
    return value > 0 ? static_cast<unsigned int>(value) : 0;
}

// Each place a picture takes in a page gets a stamp no other place ever
// had: coordinates taken for one picture's place never pass for another's.
// A texture of its own has stamp 0 (its coordinates run 0 to 1).
unsigned int nextPlaceStamp() {
    static unsigned int s_lastStamp = 0;
    // Incremented before use, so the first stamp is 1 and 0 stays free for textures outside a
    // page.
    return ++s_lastStamp;
}

// Every texture that exists, not retained: the ones a context given back
// empty makes again.
std::unordered_set<WKTexture2D*>& liveTextures() {
    static std::unordered_set<WKTexture2D*> s_textures;
    return s_textures;
}

// The unpack alignment rows of this many bytes allow.
GLint rowAlignment(uint64_t bytesPerRow) {
    // Rows lie tightly packed, and too large an alignment would make GL skip bytes that are not
    // there. RGB888 at width 3 has 9 bytes a row and gives 1; at width 4 it has 12 and gives 4;
    // RGB565 at width 3 has 6 and gives 2.
    if (bytesPerRow % 8 == 0) {
        return 8;
    }
    if (bytesPerRow % 4 == 0) {
        return 4;
    }
    return bytesPerRow % 2 == 0 ? 2 : 1;
}


// Grey level of an RGB pixel, weights summing to 256 so white stays 255.
inline unsigned char luminance(const unsigned char* p) {
    // The 128 rounds to nearest. White gives 255 * 256 + 128 = 65408, and shifted by 8 that is
    // 255.
    return static_cast<unsigned char>((77u * p[0] + 150u * p[1] + 29u * p[2] + 128u) >> 8);
}

// Converts RGBA pixels into the format: a new[] buffer, or null when the
// format is RGBA8888 (uploaded as it stands). *failed for a format that
// cannot be uploaded or when memory runs out.
unsigned char* convertRGBA(const unsigned char* src, size_t pixels, WKTexture2DPixelFormat format, bool* failed) {
    // The caller frees the result with delete[]. Null alone does not mean failure, so *failed has
    // to be looked at first.
    GLUpload upload;
    *failed = !uploadFor(format, &upload);
    if (*failed || format == kWKTexture2DPixelFormat_RGBA8888) {
        return nullptr;
    }
    const unsigned int bpp = WKTexture2D::bitsPerPixelForFormat(format);
    unsigned char* out = new (std::nothrow) unsigned char[pixels * bpp / 8];
    if (!out) {
        *failed = true;
        return nullptr;
    }
    // The packed 16-bit formats are written as whole uint16_t values, the unit in which GL reads
    // the GL_UNSIGNED_SHORT types.
    uint16_t* out16 = reinterpret_cast<uint16_t*>(out);
    for (size_t i = 0; i < pixels; ++i, src += 4) {
        const unsigned int r = src[0], g = src[1], b = src[2], a = src[3];
        switch (format) {
            case kWKTexture2DPixelFormat_RGB565:
                // The low bits of each channel are dropped: red 255, green 128, blue 0 become 31,
                // 32 and 0, packed as 0xFC00.
                out16[i] = static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
                break;
            case kWKTexture2DPixelFormat_RGBA4444:
                out16[i] = static_cast<uint16_t>((r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | (a >> 4));
                break;
            case kWKTexture2DPixelFormat_RGB5A1:
                // Alpha is down to one bit: 128 and above become opaque, anything less fully
                // transparent.
                out16[i] = static_cast<uint16_t>((r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | (a >> 7));
                break;
            case kWKTexture2DPixelFormat_A8:
                out[i] = static_cast<unsigned char>(a);
                break;
            case kWKTexture2DPixelFormat_I8:
                out[i] = luminance(src);
                break;
            case kWKTexture2DPixelFormat_AI88:
                out[i * 2] = luminance(src);
                out[i * 2 + 1] = static_cast<unsigned char>(a);
                break;
            case kWKTexture2DPixelFormat_RGB888:
                out[i * 3] = static_cast<unsigned char>(r);
                out[i * 3 + 1] = static_cast<unsigned char>(g);
                out[i * 3 + 2] = static_cast<unsigned char>(b);
                break;
            default:
                break;
        }
    }
    return out;
}

// Whether a texture of the format samples alpha 1 whatever its pixels.
bool formatIsOpaque(WKTexture2DPixelFormat format) {
    return format == kWKTexture2DPixelFormat_RGB888 || format == kWKTexture2DPixelFormat_RGB565 ||
           format == kWKTexture2DPixelFormat_I8;
}

// Whether the image's every alpha byte is 255. Every conversion keeps such an
// alpha at its format's full value, so the texture made from it is opaque
// too. Stops at the first translucent pixel, so an image with alpha costs
// little to look at.
bool imageIsOpaque(WKImage* image) {
    if (!image->hasAlpha()) {
        return true;
    }
    // Starts at the first pixel's alpha and steps one pixel of 4 bytes at a time.
    const unsigned char* alpha = image->getData() + 3;
    const unsigned char* end = image->getData() + image->getDataLen();
    for (; alpha < end; alpha += 4) {
        if (*alpha != 255) {
            return false;
        }
    }
    return true;
}

// Alignment codes of the text renderer: low nibble horizontal (1 left,
// 2 right, 3 centre), high nibble vertical (1 top, 2 bottom, 3 centre).
// -1 for a label code outside 0 to 2.
int textAlignmentCode(int horizontal, int vertical) {
    // Label codes run left, centre, right (and top, centre, bottom), while the renderer numbers
    // centre last, hence the swapped table entries. Horizontal 1 with vertical 0 gives 0x13.
    static const int kHorizontal[] = {0x1, 0x3, 0x2};
    static const int kVertical[] = {0x10, 0x30, 0x20};
    if (horizontal < 0 || horizontal > 2 || vertical < 0 || vertical > 2) {
        return -1;
    }
    return kVertical[vertical] | kHorizontal[horizontal];
}

// A box side in whole pixels: negative and not-a-number become 0, and
// anything past what an image can hold is kept just past it so that the
// renderer refuses it rather than the conversion overflowing.
unsigned int boxSide(float side) {
    // Written as a negated test because comparisons with not-a-number are false, so that case
    // lands here too.
    if (!(side > 0.0f)) {
        return 0;
    }
    return side >= 65536.0f ? 65536u : static_cast<unsigned int>(side);
}

}  // namespace

WKTexture2D::WKTexture2D()
    : m_ePixelFormat(kWKTexture2DPixelFormat_Default),
      m_uPixelsWide(0),
      m_uPixelsHigh(0),
      m_uName(0),
      m_uNameGeneration(0),
      m_fMaxS(0.0f),
      m_fMaxT(0.0f),
      m_tContentSize(),
      m_bHasPremultipliedAlpha(false),
      m_bHasMipmaps(false),
      m_bOnlyOpaqueTexels(false),
      m_pShaderProgram(nullptr),
      m_pPage(nullptr),
      m_uPageX(0),
      m_uPageY(0),
      m_uPlaceStamp(0),
      m_bNearest(false) {
    // Entered for the object's whole life, whether or not it has pixels yet; makeTexturesAgain
    // picks out the ones that lost something.
    liveTextures().insert(this);
}

// Leaves the live set first, so no rebuild can find a half-destroyed texture. The cell goes back
// while the pixel size that describes it is still in place.
WKTexture2D::~WKTexture2D() {
    liveTextures().erase(this);
    WK_SAFE_RELEASE(m_pShaderProgram);
    givePageBack();
    releaseGLTexture();
}

// The cell is described by m_uPixelsWide and m_uPixelsHigh, so this must run before a new size is
// stored. m_pPage is cleared first because giveBack may be the end of the page.
void WKTexture2D::givePageBack() {
    if (m_pPage) {
        WKAtlasPage* page = m_pPage;
        m_pPage = nullptr;
        page->giveBack(m_uPageX, m_uPageY, m_uPixelsWide, m_uPixelsHigh, this);
    }
}

// Needed when the page grows: the cell keeps its pixel position but its coordinates change. Pixel
// 64 lies at 0.5 of a 128 page and at 0.25 of a 256 one.
void WKTexture2D::renewPlaceStamp() { m_uPlaceStamp = nextPlaceStamp(); }

unsigned int WKTexture2D::getPageSide() const { return m_pPage ? m_pPage->getSide() : 0; }

// For a picture in a page this may cost a GL copy, so drawing code should take getDrawName
// instead. The result belongs to this texture, and 0 means there is nothing to sample in the
// current GL state.
unsigned int WKTexture2D::getName() {
    const bool current = m_uNameGeneration == wkGLStateCacheGeneration();
    // A copy made under another GL state counts as none and is made again.
    if (m_pPage && (m_uName == 0 || !current)) {
        // Asked for by code that samples the whole texture: a copy of the
        // picture alone, made once.
        const unsigned int copy = m_pPage->copyOut(m_uPageX, m_uPageY, m_uPixelsWide, m_uPixelsHigh);
        if (copy == 0) {
            return 0;
        }
        m_uName = copy;
        m_uNameGeneration = wkGLStateCacheGeneration();
        // copyOut gives a linear texture, so nearest filtering has to be set on the copy.
        if (m_bNearest) {
            setOwnFilter(true);
        }
        return m_uName;
    }
    return current ? m_uName : 0;
}

// For a page this is the name shared by the pictures on it, so it goes with coordinates inside the
// page, not with 0 to 1.
unsigned int WKTexture2D::getDrawName() {
    return m_pPage ? m_pPage->getName() : getName();
}

// Touches the texture's own GL name and nothing of the page. With no name in the current state it
// does nothing, and m_bNearest is what carries the choice until a copy is made.
void WKTexture2D::setOwnFilter(bool nearest) {
    if (m_uName == 0 || m_uNameGeneration != wkGLStateCacheGeneration()) {
        return;
    }
    wkGLBindTexture2D(m_uName);
    // With mipmaps the minifying filter has to be a mipmap one, or the smaller levels would not be
    // sampled.
    const GLint minFilter = m_bHasMipmaps ? (nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST)
                                          : (nearest ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    // Remembered so that makeAgainFromKeptPixels can give the same filtering.
    m_keptParameters[0] = static_cast<unsigned int>(minFilter);
    m_keptParameters[1] = nearest ? GL_NEAREST : GL_LINEAR;
}

// All that can fail comes before the first change of a member, so after false the texture still
// holds what it had and the caller can try initWithImage.
bool WKTexture2D::initInAtlasPage(WKImage* image) {
    if (!image || !image->getData()) {
        return false;
    }
    const unsigned int width = image->getWidth();
    const unsigned int height = image->getHeight();
    // A page holds RGBA8888 texels: an image converted to anything else
    // (a 16-bit default alpha format) keeps its own texture in that format.
    WKTexture2DPixelFormat pixelFormat = kWKTexture2DPixelFormat_RGB888;
    if (image->hasAlpha()) {
        pixelFormat = s_defaultAlphaPixelFormat;
    } else if (image->getBitsPerComponent() < 8) {
        pixelFormat = kWKTexture2DPixelFormat_RGB565;
    }
    // RGB888 is let in although the page has an alpha channel: the image's own alpha bytes are
    // 255, so it looks the same there.
    if (pixelFormat != kWKTexture2DPixelFormat_RGBA8888 && pixelFormat != kWKTexture2DPixelFormat_RGB888) {
        return false;
    }
    unsigned int x = 0;
    unsigned int y = 0;
    WKAtlasPage* page = WKAtlasPage::reserve(width, height, false, this, &x, &y);
    if (!page) {
        return false;
    }
    // Every image holds 4 bytes a pixel (alpha 255 without alpha), as the page.
    if (!page->write(x, y, width, height, image->getData())) {
        page->giveBack(x, y, width, height, this);
        return false;
    }
    // The old texture and cell go only now that the new cell is written, and before m_uPixelsWide
    // and m_uPixelsHigh change, which givePageBack still reads.
    releaseGLTexture();
    givePageBack();
    m_pPage = page;
    m_uPageX = x;
    m_uPageY = y;
    m_uPlaceStamp = nextPlaceStamp();
    m_bNearest = false;
    m_tContentSize = WKSize(static_cast<float>(width), static_cast<float>(height));
    m_uPixelsWide = width;
    m_uPixelsHigh = height;
    m_ePixelFormat = pixelFormat;
    // These are relative to the picture, which fills its cell, and not to the page.
    m_fMaxS = 1.0f;
    m_fMaxT = 1.0f;
    m_bHasPremultipliedAlpha = image->isPremultipliedAlpha();
    m_bHasMipmaps = false;
    m_bOnlyOpaqueTexels = imageIsOpaque(image);
    m_keptPixels.clear();
    // Kept as RGBA8888 whatever m_ePixelFormat says, because that is how the image's bytes are
    // laid out and how a page takes them.
    keepPixels(image->getData(), static_cast<size_t>(width) * height * 4, kWKTexture2DPixelFormat_RGBA8888);
    m_keptParameters[0] = m_keptParameters[1] = m_keptParameters[2] = m_keptParameters[3] = 0;
    setShaderProgram(WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTexture));
    return true;
}

// Replaces the picture where it lies, so it must have the same size. The place stamp is left
// alone: the coordinates sprites took still hold.
bool WKTexture2D::rewriteInPage(WKImage* image) {
    if (!m_pPage || !image || !image->getData() || image->getWidth() != m_uPixelsWide ||
        image->getHeight() != m_uPixelsHigh) {
        return false;
    }
    if (!m_pPage->write(m_uPageX, m_uPageY, m_uPixelsWide, m_uPixelsHigh, image->getData())) {
        return false;
    }
    // A copy handed out by getName would go on showing the old picture, so it is updated as well.
    if (m_uName != 0 && m_uNameGeneration == wkGLStateCacheGeneration()) {
        // The copy keeps whatever parameters its users gave it.
        wkGLBindTexture2D(m_uName);
        // Rows of 4-byte pixels are multiples of 4 at any width.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(m_uPixelsWide),
                        static_cast<GLsizei>(m_uPixelsHigh), GL_RGBA, GL_UNSIGNED_BYTE, image->getData());
    }
    m_bHasPremultipliedAlpha = image->isPremultipliedAlpha();
    m_bOnlyOpaqueTexels = imageIsOpaque(image);
    keepPixels(image->getData(), static_cast<size_t>(m_uPixelsWide) * m_uPixelsHigh * 4,
               kWKTexture2DPixelFormat_RGBA8888);
    return true;
}

// From here on the texture is its own GL texture with coordinates 0 to 1. Callers use it before
// giving the texture something a page cannot have, such as mipmaps or repeat wrapping.
void WKTexture2D::leaveAtlasPage() {
    if (!m_pPage) {
        return;
    }
    // Called for its effect: it copies the picture out of the cell, which must happen before the
    // cell is given back and may be used again.
    getName();
    givePageBack();
    m_uPlaceStamp = 0;
}

// Needs m_pPage to be set. The new cell is reserved and filled while the old one is still held, so
// on false the picture stays where it was.
bool WKTexture2D::moveToPage(bool nearest) {
    unsigned int x = 0;
    unsigned int y = 0;
    WKAtlasPage* page = WKAtlasPage::reserve(m_uPixelsWide, m_uPixelsHigh, nearest, this, &x, &y);
    if (!page) {
        return false;
    }
    if (!page->copyCell(m_pPage, m_uPageX, m_uPageY, x, y, m_uPixelsWide, m_uPixelsHigh)) {
        page->giveBack(x, y, m_uPixelsWide, m_uPixelsHigh, this);
        return false;
    }
    givePageBack();
    m_pPage = page;
    m_uPageX = x;
    m_uPageY = y;
    // The page and position are different, so coordinates taken for the old place must not pass
    // for this one.
    m_uPlaceStamp = nextPlaceStamp();
    return true;
}

// A name from another GL state is dropped without deleting it: in the current state the same
// number may be some other texture.
void WKTexture2D::releaseGLTexture() {
    if (m_uName != 0 && m_uNameGeneration == wkGLStateCacheGeneration()) {
        wkGLDeleteTexture(m_uName);
    }
    m_uName = 0;
}

// Turns pixels into points: 200 pixels at a content scale of 2 and one pixel per point are 100
// points.
WKSize WKTexture2D::getContentSize() {
    const float scale = WKDirector::sharedDirector()->getContentScaleFactor() * m_fPixelsPerPoint;
    return WKSize(m_tContentSize.width / scale, m_tContentSize.height / scale);
}

// Retains before releasing, so that setting the program already held cannot destroy it in between.
void WKTexture2D::setShaderProgram(WKGLProgram* program) {
    WK_SAFE_RETAIN(program);
    WK_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = program;
}

// 0 stands for a format not listed. PVRTC takes less than a byte a pixel, so sizes have to be
// worked out in bits.
unsigned int WKTexture2D::bitsPerPixelForFormat(WKTexture2DPixelFormat format) {
    switch (format) {
        case kWKTexture2DPixelFormat_RGBA8888: return 32;
        case kWKTexture2DPixelFormat_RGB888: return 24;
        case kWKTexture2DPixelFormat_RGB565: return 16;
        case kWKTexture2DPixelFormat_A8: return 8;
        case kWKTexture2DPixelFormat_I8: return 8;
        case kWKTexture2DPixelFormat_AI88: return 16;
        case kWKTexture2DPixelFormat_RGBA4444: return 16;
        case kWKTexture2DPixelFormat_RGB5A1: return 16;
        case kWKTexture2DPixelFormat_PVRTC4: return 4;
        case kWKTexture2DPixelFormat_PVRTC2: return 2;
        default: return 0;
    }
}

const char* WKTexture2D::formatName(WKTexture2DPixelFormat format) {
    switch (format) {
        case kWKTexture2DPixelFormat_RGBA8888: return "RGBA8888";
        case kWKTexture2DPixelFormat_RGB888: return "RGB888";
        case kWKTexture2DPixelFormat_RGB565: return "RGB565";
        case kWKTexture2DPixelFormat_A8: return "A8";
        case kWKTexture2DPixelFormat_I8: return "I8";
        case kWKTexture2DPixelFormat_AI88: return "AI88";
        case kWKTexture2DPixelFormat_RGBA4444: return "RGBA4444";
        case kWKTexture2DPixelFormat_RGB5A1: return "RGB5A1";
        case kWKTexture2DPixelFormat_PVRTC4: return "PVRTC4";
        case kWKTexture2DPixelFormat_PVRTC2: return "PVRTC2";
        default: return "unknown";
    }
}

// The texture comes back autoreleased, so a caller that keeps it must retain it. Null, with a log
// line, when there are no pixels or no texture could be made.
WKTexture2D* WKTexture2D::createWithPixels(const unsigned char* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) {
        WKLog("WKTexture2D::createWithPixels: no pixels to make a texture of (%d x %d%s)", width, height,
              rgba ? "" : ", no buffer");
        return nullptr;
    }
    // Through an image, so the pixels take the path a decoded file takes:
    // the default alpha format, and blending as straight alpha.
    WKImage* image = new WKImage();
    // Worked out in 64 bits and compared before the cast to int: 40000 x 40000 pixels are 6.4
    // billion bytes, which an int cannot hold.
    const long long bytes = static_cast<long long>(width) * height * 4;
    WKTexture2D* texture = nullptr;
    if (bytes <= INT32_MAX && image->initWithRawData(rgba, static_cast<int>(bytes), width, height, 8)) {
        texture = new WKTexture2D();
        if (!texture->initWithImage(image)) {
            delete texture;
            texture = nullptr;
        }
    }
    // Given up on both paths; the texture has its own copy in GL by now.
    image->release();
    if (!texture) {
        WKLog("WKTexture2D::createWithPixels: GL made no texture of %d x %d pixels (from 1 to %u a side)", width,
              height, maxTextureSize());
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

// The checks up to the size limit leave the texture as it was. Once they pass, the old texture and
// page cell are given up, so a refusal by GL leaves no texture. A null data pointer makes storage
// with undefined content.
bool WKTexture2D::initWithData(const void* data, WKTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                               unsigned int pixelsHigh, const WKSize& contentSize) {
    GLUpload upload;
    // Compressed formats come only from PVR files, through their own loader.
    if (!uploadFor(pixelFormat, &upload) || pixelsWide == 0 || pixelsHigh == 0) {
        return false;
    }
    const unsigned int maxSize = maxTextureSize();
    if (pixelsWide > maxSize || pixelsHigh > maxSize) {
        return false;
    }

    const uint64_t bytesPerRow = static_cast<uint64_t>(pixelsWide) * bitsPerPixelForFormat(pixelFormat) / 8;
    const GLint alignment = rowAlignment(bytesPerRow);

    releaseGLTexture();
    if (m_pPage) {
        givePageBack();
        m_uPlaceStamp = 0;
    }
    // Clears errors left by earlier calls, so that the glGetError below speaks for this upload
    // alone.
    wkDrainGLErrors();
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    GLuint name = 0;
    glGenTextures(1, &name);
    m_uName = name;
    m_uNameGeneration = wkGLStateCacheGeneration();
    wkGLBindTexture2D(m_uName);
    // GL's initial minifying filter expects mipmaps, and a texture without them would not sample
    // properly, so a plain filter is set here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(upload.format), static_cast<GLsizei>(pixelsWide),
                 static_cast<GLsizei>(pixelsHigh), 0, upload.format, upload.type, data);
    if (glGetError() != GL_NO_ERROR) {
        releaseGLTexture();
        return false;
    }

    m_tContentSize = contentSize;
    m_uPixelsWide = pixelsWide;
    m_uPixelsHigh = pixelsHigh;
    m_ePixelFormat = pixelFormat;
    // The content may be smaller than the texture: 100 pixels of content in 128 give 0.78125.
    m_fMaxS = contentSize.width / static_cast<float>(pixelsWide);
    m_fMaxT = contentSize.height / static_cast<float>(pixelsHigh);
    m_bHasPremultipliedAlpha = false;
    m_bHasMipmaps = false;
    m_bNearest = false;
    m_bOnlyOpaqueTexels = formatIsOpaque(pixelFormat);
    // Without data (a render texture's storage) there is nothing to keep:
    // such a texture comes back as new storage.
    m_keptPixels.clear();
    if (data) {
        keepPixels(data, static_cast<size_t>(bytesPerRow * pixelsHigh), pixelFormat);
    }
    // 0 means "not set by a caller", for which makeAgainFromKeptPixels falls back to its defaults.
    m_keptParameters[0] = m_keptParameters[1] = m_keptParameters[2] = m_keptParameters[3] = 0;
    setShaderProgram(WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTexture));
    return true;
}

// Takes a copy, so the caller may free its buffer right after. Old kept pixels are dropped even
// when nothing new is kept; otherwise a rebuild would bring back an outdated picture.
void WKTexture2D::keepPixels(const void* data, size_t bytes, WKTexture2DPixelFormat format) {
    if (!WKGLContextLoss::texturesKeepPixels() || !data) {
        m_keptPixels.clear();
        return;
    }
    const unsigned char* from = static_cast<const unsigned char*>(data);
    m_keptPixels.assign(from, from + bytes);
    m_eKeptFormat = format;
}

// True means the picture is back. False covers both a failure and storage made again without
// pixels, which the caller counts as empty.
bool WKTexture2D::makeAgainFromKeptPixels() {
    const unsigned int generation = wkGLStateCacheGeneration();
    const bool kept = !m_keptPixels.empty();
    // The two formats can differ: a picture that has left a page keeps RGBA8888 bytes while
    // m_ePixelFormat says RGB888.
    const WKTexture2DPixelFormat format = kept ? m_eKeptFormat : m_ePixelFormat;
    // Forgotten without a delete, because the name went with the lost context.
    m_uName = 0;
    GLUpload upload;
    if (!uploadFor(format, &upload) || m_uPixelsWide == 0 || m_uPixelsHigh == 0) {
        // Compressed pixels (a PVR file's) are not kept.
        return false;
    }
    const uint64_t bytesPerRow = static_cast<uint64_t>(m_uPixelsWide) * bitsPerPixelForFormat(format) / 8;
    // glTexImage2D would read past the end of a buffer shorter than the size asks for.
    if (kept && m_keptPixels.size() < bytesPerRow * m_uPixelsHigh) {
        return false;
    }
    wkDrainGLErrors();
    glPixelStorei(GL_UNPACK_ALIGNMENT, rowAlignment(bytesPerRow));
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) {
        return false;
    }
    m_uName = name;
    m_uNameGeneration = generation;
    wkGLBindTexture2D(m_uName);
    // The filtering and wrapping it was given; else what setOwnFilter gives.
    const bool mipmaps = m_bHasMipmaps && kept;
    const GLint minFilter = m_keptParameters[0] != 0 ? static_cast<GLint>(m_keptParameters[0])
                            : mipmaps ? (m_bNearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST)
                                      : (m_bNearest ? GL_NEAREST : GL_LINEAR);
    const GLint magFilter =
        m_keptParameters[1] != 0 ? static_cast<GLint>(m_keptParameters[1]) : (m_bNearest ? GL_NEAREST : GL_LINEAR);
    const GLint wrapS = m_keptParameters[2] != 0 ? static_cast<GLint>(m_keptParameters[2]) : GL_CLAMP_TO_EDGE;
    const GLint wrapT = m_keptParameters[3] != 0 ? static_cast<GLint>(m_keptParameters[3]) : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(upload.format), static_cast<GLsizei>(m_uPixelsWide),
                 static_cast<GLsizei>(m_uPixelsHigh), 0, upload.format, upload.type,
                 kept ? m_keptPixels.data() : nullptr);
    // Built from the pixels just uploaded; storage without pixels has nothing to build them from.
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    if (glGetError() != GL_NO_ERROR) {
        releaseGLTexture();
        return false;
    }
    return kept;
}

// Returns how many textures were affected, those that came back empty included; *empty gets the
// number of the latter.
unsigned int WKTexture2D::makeTexturesAgain(unsigned int lostGeneration, unsigned int* empty) {
    unsigned int made = 0;
    unsigned int cameEmpty = 0;
    // Only the textures of the lost context: another context's keep theirs.
    std::vector<WKTexture2D*> lost;
    // Collected into a list of their own before the rebuild starts, so the set is not walked while
    // textures are being changed.
    for (WKTexture2D* texture : liveTextures()) {
        const bool ownLost = texture->m_uName != 0 && texture->m_uNameGeneration == lostGeneration;
        const bool pageLost = texture->m_pPage && texture->m_pPage->getGeneration() == lostGeneration;
        if (ownLost || pageLost) {
            lost.push_back(texture);
        }
    }
    for (WKTexture2D* texture : lost) {
        ++made;
        bool whole;
        if (texture->m_pPage) {
            // Its page writes the picture again (WKAtlasPage::makePagesAgain);
            // a texture of its own, for code sampling it alone, is copied
            // from the page again when asked for.
            if (texture->m_uNameGeneration == lostGeneration) {
                texture->m_uName = 0;
            }
            // The picture can be written into its page again only from kept pixels, so their
            // presence decides.
            whole = !texture->m_keptPixels.empty();
        } else {
            whole = texture->makeAgainFromKeptPixels();
        }
        if (!whole) {
            ++cameEmpty;
        }
    }
    if (empty) {
        *empty = cameEmpty;
    }
    return made;
}

// Swaps the pixels and what describes them, so objects holding this texture see the new picture.
// The other ends up with the old GL texture and deletes it when it goes.
void WKTexture2D::takePixelsFrom(WKTexture2D* other) {
    if (!other || other == this) {
        return;
    }
    // A run queued with the old texture's name draws before it goes.
    WKSpriteRun::flush();
    // New pixels of another size or kind come as a texture of their own.
    leaveAtlasPage();
    // Both must stand on their own before the swap: a page cell is tied to its owner and is not
    // swapped.
    other->leaveAtlasPage();
    // The filtering and wrapping this texture was given (a tile set's
    // nearest pixels, a background's repeat) and its mipmaps stay with it:
    // only the pixels are new. Read from GL, which holds them per texture;
    // taking a file again is rare.
    const GLenum kParameters[4] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S,
                                   GL_TEXTURE_WRAP_T};
    GLint kept[4] = {};
    const bool keepParameters = m_uName != 0 && m_uNameGeneration == wkGLStateCacheGeneration() && other->m_uName;
    if (keepParameters) {
        wkGLBindTexture2D(m_uName);
        for (int i = 0; i < 4; ++i) {
            glGetTexParameteriv(GL_TEXTURE_2D, kParameters[i], &kept[i]);
        }
    }
    // Read before the swap, which replaces m_bHasMipmaps by the other's flag.
    const bool hadMipmaps = m_bHasMipmaps;
    std::swap(m_ePixelFormat, other->m_ePixelFormat);
    std::swap(m_uPixelsWide, other->m_uPixelsWide);
    std::swap(m_uPixelsHigh, other->m_uPixelsHigh);
    std::swap(m_uName, other->m_uName);
    std::swap(m_uNameGeneration, other->m_uNameGeneration);
    std::swap(m_fMaxS, other->m_fMaxS);
    std::swap(m_fMaxT, other->m_fMaxT);
    std::swap(m_tContentSize, other->m_tContentSize);
    std::swap(m_bHasPremultipliedAlpha, other->m_bHasPremultipliedAlpha);
    std::swap(m_bHasMipmaps, other->m_bHasMipmaps);
    std::swap(m_bOnlyOpaqueTexels, other->m_bOnlyOpaqueTexels);
    // The pixels kept for a lost context go with the pixels; the parameters
    // stay with the texture, as they do in GL.
    std::swap(m_keptPixels, other->m_keptPixels);
    std::swap(m_eKeptFormat, other->m_eKeptFormat);
    if (keepParameters) {
        wkGLBindTexture2D(m_uName);
        // The filter put back below may be a mipmap one, which needs the levels to be there, so
        // they are made for the new pixels.
        if (hadMipmaps && !m_bHasMipmaps) {
            glGenerateMipmap(GL_TEXTURE_2D);
            m_bHasMipmaps = true;
        }
        // In GL the parameters belong to the texture object, and m_uName is now the other's, so
        // they are set again on it.
        for (int i = 0; i < 4; ++i) {
            glTexParameteri(GL_TEXTURE_2D, kParameters[i], kept[i]);
        }
    }
}

// Checks the size before the conversion, so a picture too large for GL costs no conversion buffer.
bool WKTexture2D::initWithImage(WKImage* uiImage) {
    if (!uiImage || !uiImage->getData()) {
        return false;
    }
    const unsigned int imageWidth = uiImage->getWidth();
    const unsigned int imageHeight = uiImage->getHeight();
    const unsigned int maxSize = maxTextureSize();
    if (imageWidth > maxSize || imageHeight > maxSize) {
        return false;
    }
    return initPremultipliedATextureWithImage(uiImage, imageWidth, imageHeight);
}

bool WKTexture2D::initPremultipliedATextureWithImage(WKImage* image, unsigned int width, unsigned int height) {
    // The pixels are read as width x height: any other size than the image's
    // own would read the wrong rows, or past the buffer.
    if (!image || !image->getData() || width != image->getWidth() || height != image->getHeight()) {
        return false;
    }
    WKTexture2DPixelFormat pixelFormat;
    if (image->hasAlpha()) {
        pixelFormat = s_defaultAlphaPixelFormat;
    } else if (image->getBitsPerComponent() >= 8) {
        pixelFormat = kWKTexture2DPixelFormat_RGB888;
    } else {
        pixelFormat = kWKTexture2DPixelFormat_RGB565;
    }

    // Every image holds 4 bytes per pixel, with or without alpha.
    bool failed = false;
    unsigned char* converted =
        convertRGBA(image->getData(), static_cast<size_t>(width) * height, pixelFormat, &failed);
    if (failed) {
        return false;
    }
    // A null result without failure means RGBA8888, and the image's own bytes go up as they are.
    const void* upload = converted ? converted : image->getData();
    const bool ok = initWithData(upload, pixelFormat, width, height,
                                 WKSize(static_cast<float>(width), static_cast<float>(height)));
    // Can go at once: GL and keepPixels have each taken their copy.
    delete[] converted;
    if (ok) {
        // Set after initWithData, which resets both flags to what the format alone tells.
        m_bHasPremultipliedAlpha = image->isPremultipliedAlpha();
        m_bOnlyOpaqueTexels = imageIsOpaque(image);
    }
    return ok;
}

// The smaller of GL's limit and kMaxTextSide; with GL's limit unknown (0), kMaxTextSide.
int WKTexture2D::maxTextSide() {
    const unsigned int glMax = maxTextureSize();
    return glMax > 0 && glMax < static_cast<unsigned int>(kMaxTextSide) ? static_cast<int>(glMax) : kMaxTextSide;
}

// Renders the text into an image within the open budgets and uploads that. A false result with
// neither overBudget nor tooLarge set in refusal has another cause, such as a null text or a bad
// alignment code. refusal may be null.
bool WKTexture2D::initWithString(const char* text, const _wkFontDefinition& textDefinition,
                                 TextRefusal* refusal) {
    TextRefusal ignored;
    TextRefusal& why = refusal ? *refusal : ignored;
    why = TextRefusal();
    if (!text) {
        return false;
    }
    const int alignment = textAlignmentCode(textDefinition.m_alignment, textDefinition.m_vertAlignment);
    if (alignment < 0) {
        return false;
    }
    // A spent budget renders nothing more, not even the measuring; a bitmap
    // of any size is past it.
    const long long budgetLeft = WKTextBudget::remaining();
    // remaining() gives -1 with no budget open, 0 for a spent one and otherwise what is left.
    // Below kTextFloor no text can be paid for, so 16383 pixels left count as none.
    if (budgetLeft == 0 || (budgetLeft > 0 && budgetLeft < WKTextBudget::kTextFloor)) {
        // Cannot succeed here; it is called to mark the budgets that lack the room as exhausted.
        WKTextBudget::charge(WKTextBudget::kTextFloor);
        why.overBudget = true;
        return false;
    }
    WKImage::TextBitmap bitmap;
    bitmap.maxSide = maxTextSide();
    bitmap.maxPixels = budgetLeft > 0 ? budgetLeft : 0;
    bitmap.minPixels = budgetLeft > 0 ? WKTextBudget::kTextFloor : 0;
    // A budget's texts past its few font names are drawn in the default
    // face (the empty name), at no further cost of font matching.
    const char* fontName =
        WKTextBudget::admitsFontName(textDefinition.m_fontName) ? textDefinition.m_fontName.c_str() : "";

    const _wkFontShadow& shadow = textDefinition.m_shadow;
    const bool shadowEnabled = shadow.m_shadowEnabled;
    // A disabled shadow or stroke passes zeros, whatever values the definition still holds.
    const float shadowDX = shadowEnabled ? shadow.m_shadowOffset.width : 0.0f;
    const float shadowDY = shadowEnabled ? shadow.m_shadowOffset.height : 0.0f;
    const float shadowBlur = shadowEnabled ? shadow.m_shadowBlur : 0.0f;
    const float shadowOpacity = shadowEnabled ? shadow.m_shadowOpacity : 0.0f;

    const _wkFontStroke& stroke = textDefinition.m_stroke;
    const bool strokeEnabled = stroke.m_strokeEnabled;
    const float strokeR = strokeEnabled ? stroke.m_strokeColor.r / 255.0f : 0.0f;
    const float strokeG = strokeEnabled ? stroke.m_strokeColor.g / 255.0f : 0.0f;
    const float strokeB = strokeEnabled ? stroke.m_strokeColor.b / 255.0f : 0.0f;
    const float strokeSize = strokeEnabled ? stroke.m_strokeSize : 0.0f;

    const wkColor3B& fill = textDefinition.m_fontFillColor;
    WKImage* image = new WKImage();
    bool ok = image->initWithString(text, boxSide(textDefinition.m_dimensions.width),
                                    boxSide(textDefinition.m_dimensions.height), alignment,
                                    fontName, textDefinition.m_fontSize,
                                    static_cast<float>(fill.r / 255.0), static_cast<float>(fill.g / 255.0),
                                    static_cast<float>(fill.b / 255.0), shadowEnabled, shadowDX, shadowDY,
                                    shadowOpacity, shadowBlur, strokeEnabled, strokeR, strokeG, strokeB, strokeSize,
                                    &bitmap);
    const long long pixels = static_cast<long long>(bitmap.width) * bitmap.height;
    // With a floor of 16384, a bitmap of 100 x 50 = 5000 pixels whose marks take 200 more costs
    // 16584.
    const long long cost = std::max(pixels, bitmap.minPixels) + bitmap.markPixels;
    // A failure that still reports a size is one where the renderer got as far as measuring, so
    // the size can tell the caller why.
    if (!ok && pixels > 0) {
        why.width = bitmap.width;
        why.height = bitmap.height;
        if (bitmap.width > bitmap.maxSide || bitmap.height > bitmap.maxSide) {
            // Tested before the budget, so a bitmap too large for a side is not charged and does
            // not exhaust it.
            why.tooLarge = true;
        } else if (budgetLeft > 0 && cost > budgetLeft) {
            // More than what is left, so this charges nothing and marks the budget exhausted for
            // later texts.
            WKTextBudget::charge(cost);
            why.overBudget = true;
        }
    }
    if (ok) {
        // Charged once rendered, even if GL then refuses the upload: the work has been done.
        WKTextBudget::charge(cost);
        ok = initWithImage(image);
    }
    image->release();
    return ok;
}

// Takes over a GL texture that a file loader made in the current state and deletes it later as its
// own. The format and the mipmap flag are left to the caller.
void WKTexture2D::adoptLoadedTexture(unsigned int name, unsigned int width, unsigned int height,
                                     bool premultiplied) {
    releaseGLTexture();
    m_uName = name;
    m_uNameGeneration = wkGLStateCacheGeneration();
    m_fMaxS = 1.0f;
    m_fMaxT = 1.0f;
    m_uPixelsWide = width;
    m_uPixelsHigh = height;
    m_tContentSize = WKSize(static_cast<float>(m_uPixelsWide), static_cast<float>(m_uPixelsHigh));
    m_bHasPremultipliedAlpha = premultiplied;
    // The compressed pixels are not looked at, so they count as possibly translucent; adoptPVR
    // sets this again from the format.
    m_bOnlyOpaqueTexels = false;
    // Compressed pixels are not kept: such a texture comes back empty.
    m_keptPixels.clear();
}

bool WKTexture2D::initWithPVRFile(const char* file) {
    WKTexturePVR* pvr = new WKTexturePVR();
    return adoptPVR(pvr, pvr->initWithContentsOfFile(file));
}

bool WKTexture2D::initWithPVRFileData(const char* name, const unsigned char* bytes, unsigned long length) {
    WKTexturePVR* pvr = new WKTexturePVR();
    return adoptPVR(pvr, pvr->initWithFileData(name, bytes, length));
}

// On failure pvr must not be touched at all, unlike in adoptETC, which releases its loader either
// way.
bool WKTexture2D::adoptPVR(WKTexturePVR* pvr, bool loaded) {
    if (!loaded) {
        // The loader has released itself.
        return false;
    }
    // Set before the release below, since the loader's GL name lives on in this texture.
    pvr->setRetainName(true);
    adoptLoadedTexture(pvr->getName(), pvr->getWidth(), pvr->getHeight(), s_PVRHaveAlphaPremultiplied);
    m_ePixelFormat = pvr->getFormat();
    m_bOnlyOpaqueTexels = formatIsOpaque(m_ePixelFormat);
    m_bHasMipmaps = pvr->getNumberOfMipmaps() > 1;
    pvr->release();
    return true;
}

bool WKTexture2D::initWithETCFile(const char* file) {
    WKTextureETC* etc = new WKTextureETC();
    return adoptETC(etc, etc->initWithFile(file));
}

bool WKTexture2D::initWithETCFileData(const char* name, const unsigned char* bytes, unsigned long length) {
    (void)name;
    WKTextureETC* etc = new WKTextureETC();
    return adoptETC(etc, etc->initWithData(bytes, length));
}

bool WKTexture2D::adoptETC(WKTextureETC* etc, bool loaded) {
    if (loaded) {
        // ETC pictures are taken as premultiplied, whatever the PVR setting says.
        adoptLoadedTexture(etc->getName(), etc->getWidth(), etc->getHeight(), true);
    }
    etc->release();
    return loaded;
}

void WKTexture2D::setAliasTexParameters() {
    setFiltering(true);
}

void WKTexture2D::setAntiAliasTexParameters() {
    setFiltering(false);
}

// A picture in a page of the other filtering moves to a page of the right one, since a page
// filters in one way. The flag is stored even without a GL texture, and setOwnFilter then updates
// a copy or the texture itself if there is one.
void WKTexture2D::setFiltering(bool nearest) {
    if (m_pPage && m_pPage->isNearest() != nearest && !moveToPage(nearest)) {
        // No page of that filtering takes it: its own texture filters so.
        leaveAtlasPage();
    }
    m_bNearest = nearest;
    setOwnFilter(nearest);
}

void WKTexture2D::setTexParameters(unsigned int minFilter, unsigned int magFilter, unsigned int wrapS,
                                   unsigned int wrapT) {
    // A page has no mipmaps and its pictures are clamped to their edges, so other filters or
    // wrapping need a texture of its own.
    const bool plainMin = minFilter == GL_LINEAR || minFilter == GL_NEAREST;
    if (m_pPage && (!plainMin || wrapS != GL_CLAMP_TO_EDGE || wrapT != GL_CLAMP_TO_EDGE)) {
        leaveAtlasPage();
    }
    if (m_pPage) {
        // The magnifying filter decides for both: linear minifying with nearest magnifying becomes
        // nearest throughout while in a page.
        setFiltering(magFilter == GL_NEAREST);
        return;
    }
    m_bNearest = magFilter == GL_NEAREST;
    const unsigned int name = getName();
    if (name == 0) {
        return;
    }
    wkGLBindTexture2D(name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT));
    // Kept in the order min, mag, S, T, which makeAgainFromKeptPixels reads by index.
    m_keptParameters[0] = minFilter;
    m_keptParameters[1] = magFilter;
    m_keptParameters[2] = wrapS;
    m_keptParameters[3] = wrapT;
}

// Leaves the page first, as mipmaps of a page would blend neighbouring pictures.
void WKTexture2D::generateMipmap() {
    leaveAtlasPage();
    const unsigned int name = getName();
    if (name == 0) {
        return;
    }
    // Sprites already queued draw with the texture as it is; the bind comes after, since drawing
    // may bind other textures.
    WKSpriteRun::flush();
    wkGLBindTexture2D(name);
    glGenerateMipmap(GL_TEXTURE_2D);
    // The minifying filter is not changed here; setOwnFilter picks a mipmap one from this flag
    // when the filtering is next set.
    m_bHasMipmaps = true;
}

// Applies to images with alpha loaded from now on. Anything but RGBA8888 or RGB888 also keeps them
// out of atlas pages (see initInAtlasPage).
void WKTexture2D::setDefaultAlphaPixelFormat(WKTexture2DPixelFormat format) {
    s_defaultAlphaPixelFormat = format;
}

WKTexture2DPixelFormat WKTexture2D::getDefaultAlphaPixelFormat() {
    return s_defaultAlphaPixelFormat;
}

void WKTexture2D::setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
    s_PVRHaveAlphaPremultiplied = haveAlphaPremultiplied;
}

bool WKTexture2D::getPVRImagesHavePremultipliedAlpha() {
    return s_PVRHaveAlphaPremultiplied;
}

}  // namespace wick
