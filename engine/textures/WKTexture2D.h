#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"
#include "engine/textures/wkFontDefinition.h"

namespace wick {

class WKAtlasPage;
class WKGLProgram;
class WKImage;
class WKTextureETC;
class WKTexturePVR;

// Pixel layouts a texture can hold. The numbers are part of the engine's
// data: they are stored and compared, never reordered.
typedef enum {
    kWKTexture2DPixelFormat_RGBA8888 = 0,
    kWKTexture2DPixelFormat_RGB888 = 1,
    kWKTexture2DPixelFormat_RGB565 = 2,
    kWKTexture2DPixelFormat_A8 = 3,
    kWKTexture2DPixelFormat_I8 = 4,
    kWKTexture2DPixelFormat_AI88 = 5,
    kWKTexture2DPixelFormat_RGBA4444 = 6,
    kWKTexture2DPixelFormat_RGB5A1 = 7,
    kWKTexture2DPixelFormat_PVRTC4 = 8,
    kWKTexture2DPixelFormat_PVRTC2 = 9,

    kWKTexture2DPixelFormat_Default = kWKTexture2DPixelFormat_RGBA8888,
} WKTexture2DPixelFormat;

// One GL 2-D texture: its pixel size, the part of it that holds content, its
// pixel format and whether its colours are premultiplied by alpha. It is made
// once, by one of the init operations, from a decoded image (converted to
// the process-wide default format), raw pixels, rendered text, or a PVR
// file; the GL texture belongs to this object and dies with it.
//
// A small picture may instead live in a shared atlas page (WKAtlasPage,
// made by the texture cache through initInAtlasPage): then its pixel size,
// content size and flags are still the picture's own, and a drawer that
// knows pages (a plain sprite) samples the page through getDrawName() at the
// picture's place (getPageX, getPageY). Anything else asking for getName()
// gets a texture of the picture's own, copied from the page the first time
// it is asked for, so code that binds the name and samples 0..1, or sets its
// own GL parameters, sees the picture alone.
//
// Every init fails quietly (false, no GL texture left behind): too large an
// image, a format that cannot be uploaded, a GL upload error, text that
// cannot be rendered, an unreadable PVR file, and every ETC file.
// Main (GL) thread only.
class WKTexture2D : public WKObject {
public:
    WKTexture2D();
    virtual ~WKTexture2D();

    virtual WKTexture2DPixelFormat getPixelFormat() { return m_ePixelFormat; }
    virtual unsigned int getPixelsWide() { return m_uPixelsWide; }
    virtual unsigned int getPixelsHigh() { return m_uPixelsHigh; }
    // The GL texture, or 0 in a context other than the one that made it
    // (whose name for it may mean another texture there). For a picture in
    // an atlas page, a texture of its own (see above).
    virtual unsigned int getName();
    // The GL texture a drawer that knows pages samples: the page's for a
    // picture in one (where the picture lies at getPageX, getPageY of a
    // square of getPageSide texels), else getName().
    unsigned int getDrawName();
    bool isInAtlasPage() const { return m_pPage != nullptr; }
    unsigned int getPageX() const { return m_uPageX; }
    unsigned int getPageY() const { return m_uPageY; }
    // The side of the page the picture lies in (it grows as the page
    // fills: the place stamp changes then); 0 for a texture of its own.
    unsigned int getPageSide() const;
    // Names the picture's place: a stamp no other place ever had while it
    // lies in a page, 0 for a texture of its own. A drawer that keeps
    // texture coordinates takes them again when it differs from the stamp
    // they were taken for (the picture moved, or the drawer's texture changed).
    unsigned int getPlaceStamp() const { return m_uPlaceStamp; }
    virtual float getMaxS() { return m_fMaxS; }
    virtual void setMaxS(float maxS) { m_fMaxS = maxS; }
    virtual float getMaxT() { return m_fMaxT; }
    virtual void setMaxT(float maxT) { m_fMaxT = maxT; }
    // In points: the pixel content size divided by the content scale factor
    // and by the texture's own pixels per point.
    virtual WKSize getContentSize();
    // How many of this texture's pixels make one point, besides the
    // director's content scale factor: 1 for pictures, the display's
    // pixels per point for text rendered at a dense display's pixel size
    // (WKLabelTTF), so it shows at its size in points with one texel to a
    // pixel. Sprites take their texture coordinates by it. Values not above
    // 0 are taken as 1.
    void setPixelsPerPoint(float pixelsPerPoint) { m_fPixelsPerPoint = pixelsPerPoint > 0.0f ? pixelsPerPoint : 1.0f; }
    float getPixelsPerPoint() const { return m_fPixelsPerPoint; }
    virtual WKGLProgram* getShaderProgram() { return m_pShaderProgram; }
    // Retains the new program, releases the old one.
    virtual void setShaderProgram(WKGLProgram* program);

    const WKSize& getContentSizeInPixels() { return m_tContentSize; }
    bool hasPremultipliedAlpha() { return m_bHasPremultipliedAlpha; }
    // For a texture whose pixels were drawn into it (blending leaves them
    // premultiplied) rather than uploaded.
    void setPremultipliedAlpha(bool premultiplied) { m_bHasPremultipliedAlpha = premultiplied; }
    // Whether every texel is fully opaque, known when the pixels were given:
    // a format without alpha, or an image whose every alpha byte is 255.
    // Drawn over anything with the texture's own blend function, such a
    // texture covers the destination, so blending it can be left out.
    bool hasOnlyOpaqueTexels() const { return m_bOnlyOpaqueTexels; }
    bool hasMipmaps() { return m_bHasMipmaps; }

    // Uploads tightly packed pixels as level 0 (the first row at t = 0).
    // False, with no GL texture, for a zero or over-limit size, a compressed
    // or unknown format, or an upload GL refuses. Null data makes a texture
    // of undefined contents.
    bool initWithData(const void* data, WKTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                      unsigned int pixelsHigh, const WKSize& contentSize);

    // Converts the image to the default alpha pixel format and uploads it at
    // its own size (no padding, so max S and max T are 1). False for a null
    // image, one without pixels, or one larger than the maximum texture size.
    bool initWithImage(WKImage* uiImage);
    // Puts the image in an atlas page when it can go in one: at most
    // WKAtlasPage::kLargestPicture on each side and of a format a page holds
    // (RGBA8888 or RGB888 under the default alpha format). False, nothing
    // changed, otherwise; initWithImage then makes its own texture.
    bool initInAtlasPage(WKImage* image);
    // Writes an image of the picture's own size into its place in the page
    // (and its own texture, when it has one); false when it is not in a page
    // or the size differs.
    bool rewriteInPage(WKImage* image);
    // Takes the picture out of its page into a texture of its own (a no-op
    // for one in no page). Every holder keeps it; drawers take their
    // coordinates again (getPlaceStamp).
    void leaveAtlasPage();
    // Takes the other texture's GL texture and everything that describes
    // it (size, format, flags); the other gets this one's. A file read
    // again reaches every holder of its texture this way.
    void takePixelsFrom(WKTexture2D* other);
    // The conversion and upload behind initWithImage.
    bool initPremultipliedATextureWithImage(WKImage* image, unsigned int pixelsWide, unsigned int pixelsHigh);

    // The largest side of a text bitmap: what a screen the game runs on
    // shows at most, and a texture every GL ES device holds.
    static constexpr int kMaxTextSide = 2048;
    // kMaxTextSide, or the GL's maximum texture size when that is smaller.
    static int maxTextSide();

    // Why initWithString made no texture for a text it could lay out: the
    // bitmap would have a side over maxTextSide(), or would take an open
    // WKTextBudget past its limit (or one is spent already). width and
    // height are the bitmap's size (0 when it was not measured).
    struct TextRefusal {
        bool tooLarge = false;
        bool overBudget = false;
        int width = 0;
        int height = 0;
    };

    // Renders the text through the platform's text engine; the texture has
    // the measured (or boxed) size and premultiplied alpha. False for an
    // alignment outside the label codes, text that cannot be rendered, and
    // a bitmap refused as too large or over budget (said in refusal, when
    // given): such a bitmap is never made, not even in part.
    bool initWithString(const char* text, const _wkFontDefinition& textDefinition,
                        TextRefusal* refusal = nullptr);

    // The GL texture of a PVR file (plain, ".ccz" or ".gz"); the
    // premultiplied flag comes from setPVRImagesHavePremultipliedAlpha.
    bool initWithPVRFile(const char* file);
    // The same from the file's bytes, read by the caller; the name's ending
    // tells the container (see WKTexturePVR::initWithFileData).
    bool initWithPVRFileData(const char* name, const unsigned char* bytes, unsigned long length);
    // ETC files never load on this platform: always false.
    bool initWithETCFile(const char* file);
    bool initWithETCFileData(const char* name, const unsigned char* bytes, unsigned long length);

    // A texture of width x height pixels from straight-alpha RGBA bytes,
    // rows from the top (as an image file's), 4 bytes a pixel, taken as a
    // decoded image is (the default alpha format, drawn blending straight
    // alpha); the caller keeps its buffer. Autoreleased; null, logged, for
    // no buffer, a size of 0 or less, or one GL cannot make.
    static WKTexture2D* createWithPixels(const unsigned char* rgba, int width, int height);

    // Nearest-neighbour filtering, for pixel-exact tiles. A picture in an
    // atlas page moves to a page that filters so.
    void setAliasTexParameters();
    // Linear filtering (the filtering every texture starts with); moves a
    // picture in a nearest page back to a linear one.
    void setAntiAliasTexParameters();
    // Whether the picture is sampled nearest (setAliasTexParameters, or a
    // nearest magnification filter given to setTexParameters).
    bool isNearest() const { return m_bNearest; }

    // GL's filtering and wrapping (GL_LINEAR, GL_NEAREST or a mipmap
    // filter; GL_CLAMP_TO_EDGE, GL_REPEAT or GL_MIRRORED_REPEAT). A picture
    // in an atlas page keeps its place for clamped, plain filtering (moving
    // to a page of the filtering asked); wrapping that repeats or a mipmap
    // filter first takes it out of the page, since a page can neither
    // repeat one picture nor hold its mipmaps.
    void setTexParameters(unsigned int minFilter, unsigned int magFilter, unsigned int wrapS, unsigned int wrapT);
    // Makes the mipmaps of the texture, out of any atlas page first.
    void generateMipmap();

    // The format images with alpha are converted to; RGBA8888 until changed.
    static void setDefaultAlphaPixelFormat(WKTexture2DPixelFormat format);
    static WKTexture2DPixelFormat getDefaultAlphaPixelFormat();
    // Whether textures made from PVR files are drawn as premultiplied.
    static void setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
    static bool getPVRImagesHavePremultipliedAlpha();

    // The format's name as log lines give it ("RGBA8888", "A8"); "unknown"
    // for a code that is none.
    static const char* formatName(WKTexture2DPixelFormat format);
    // Bits each pixel of the format takes in an upload (RGB888 counts 24);
    // 0 for an unknown code.
    static unsigned int bitsPerPixelForFormat(WKTexture2DPixelFormat format);

protected:
    // Deletes the GL texture, if any, and forgets it.
    void releaseGLTexture();

    WKTexture2DPixelFormat m_ePixelFormat;
    unsigned int m_uPixelsWide;
    unsigned int m_uPixelsHigh;
    unsigned int m_uName;
    // The GL state (wkGLStateCacheGeneration) the texture was made under:
    // one of an earlier state (before the director was purged) is forgotten,
    // not deleted, since its name may name another texture now.
    unsigned int m_uNameGeneration;
    float m_fMaxS;
    float m_fMaxT;
    WKSize m_tContentSize;
    float m_fPixelsPerPoint = 1.0f;
    bool m_bHasPremultipliedAlpha;
    bool m_bHasMipmaps;
    bool m_bOnlyOpaqueTexels;
    WKGLProgram* m_pShaderProgram;
    // The page holding the picture (retained) and its place there; null for
    // a texture of its own.
    WKAtlasPage* m_pPage;
    unsigned int m_uPageX;
    unsigned int m_uPageY;
    unsigned int m_uPlaceStamp;
    // The filtering asked for, applied to the page chosen and to a texture
    // of the picture's own copied later.
    bool m_bNearest;

private:
    friend class WKAtlasPage;
    friend class WKGLContextLoss;
    // Makes the GL texture of every live texture made under lostGeneration
    // again in the current GL state from the pixels it kept (see
    // WKGLContextLoss): the number made, and in *empty how many of them had
    // no pixels kept and came back empty (pictures in atlas pages counted).
    // Their pages write those pictures, after (WKAtlasPage::makePagesAgain).
    static unsigned int makeTexturesAgain(unsigned int lostGeneration, unsigned int* empty);
    // A texture of its own made again; false when it came back empty.
    bool makeAgainFromKeptPixels();
    // Keeps the bytes of an upload, while textures keep their pixels.
    void keepPixels(const void* data, size_t bytes, WKTexture2DPixelFormat format);
    // What the texture was last made of, while textures keep their pixels
    // (WKGLContextLoss::setTexturesKeepPixels): the tightly packed bytes
    // uploaded and their format (for a picture in an atlas page, its RGBA),
    // and the filtering and wrapping set since (0: none set).
    std::vector<unsigned char> m_keptPixels;
    WKTexture2DPixelFormat m_eKeptFormat = kWKTexture2DPixelFormat_RGBA8888;
    unsigned int m_keptParameters[4] = {0, 0, 0, 0};
    // A new place stamp for the same place: the page grew around it.
    void renewPlaceStamp();
    // Gives the picture's cell back to its page and forgets the page.
    void givePageBack();
    // Moves the picture to a page of the filtering; false (it stays) when
    // no page takes it.
    bool moveToPage(bool nearest);
    void setOwnFilter(bool nearest);
    void setFiltering(bool nearest);
    // Takes over a GL texture a file loader made, drawn whole at its size.
    void adoptLoadedTexture(unsigned int name, unsigned int width, unsigned int height, bool premultiplied);
    // Take over what a loader made, when it loaded (a PVR loader that failed
    // has released itself; an ETC loader is released here either way).
    bool adoptPVR(WKTexturePVR* pvr, bool loaded);
    bool adoptETC(WKTextureETC* etc, bool loaded);
};

}  // namespace wick
