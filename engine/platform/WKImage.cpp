/*
 * Fills one bitmap from a file, encoded bytes, raw RGBA or drawn text. A file is read whole and
 * handed to initWithImageData, which picks the path by format: WebP, a raw copy, or whichever
 * decoder recognises the first bytes. Each path builds its pixels in a separate buffer and calls
 * adopt as its last step, so a failure leaves the old bitmap in place. Whether the colours end up
 * multiplied by alpha depends on the path taken, and m_bPreMulti records it.
 */
#include "engine/platform/WKImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/files/WKFileUtils.h"
#include "engine/platform/WKImageDecoder.h"
#include "engine/platform/WKTextRenderer.h"

namespace wick {

namespace {

// Adding 127 before the division rounds to the nearest value instead of down: a colour of 201 at
// alpha 128 is 100.9 and becomes 101, not 100.
void premultiply(unsigned char* p, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i, p += 4) {
        unsigned int a = p[3];
        // At alpha 255 the formula gives back the same colour, so skipping opaque pixels only
        // saves time.
        if (a == 255) continue;
        p[0] = static_cast<unsigned char>((p[0] * a + 127) / 255);
        p[1] = static_cast<unsigned char>((p[1] * a + 127) / 255);
        p[2] = static_cast<unsigned char>((p[2] * a + 127) / 255);
    }
}

}  // namespace

WKImage::WKImage()
    : m_nWidth(0), m_nHeight(0), m_nBitsPerComponent(0), m_pData(nullptr), m_bHasAlpha(false), m_bPreMulti(false) {}

WKImage::~WKImage() { WK_SAFE_DELETE_ARRAY(m_pData); }

void WKImage::adopt(unsigned char* data, int width, int height, int bitsPerComponent, bool hasAlpha,
                    bool premultiplied) {
    // The old buffer goes first, so data must never be the m_pData already held.
    delete[] m_pData;
    m_pData = data;
    // Narrowing to 16 bits keeps the size intact only for sides up to 65535, the bound sizeAllowed
    // sets.
    m_nWidth = static_cast<unsigned short>(width);
    m_nHeight = static_cast<unsigned short>(height);
    m_nBitsPerComponent = bitsPerComponent;
    m_bHasAlpha = hasAlpha;
    m_bPreMulti = premultiplied;
}

bool WKImage::initWithImageFile(const char* strPath, WKImageFormat imageType) {
    if (!strPath) {
        return false;
    }
    WKFileUtils* files = WKFileUtils::sharedFileUtils();
    std::string full = files->fullPathForFilename(strPath);
    unsigned long size = 0;
    unsigned char* bytes = files->getFileData(full.c_str(), "rb", &size);
    bool ok = false;
    // The length travels on as an int, so a file above 0x7FFFFFFF bytes is turned away. The zero
    // sizes passed along make kFmtRawData fail here, as raw pixels need a width and height.
    if (bytes && size > 0 && size <= 0x7FFFFFFFul) {
        ok = initWithImageData(bytes, static_cast<int>(size), imageType, 0, 0, 8);
    }
    delete[] bytes;
    return ok;
}

bool WKImage::initWithImageData(const void* pData, int nDataLen, WKImageFormat eFmt, int nWidth, int nHeight,
                                int nBitsPerComponent) {
    if (!pData || nDataLen < 1) {
        return false;
    }
    if (eFmt == kFmtWebp) {
        return initWithWebpData(pData, nDataLen);
    }
    if (eFmt == kFmtRawData) {
        return initWithRawData(pData, nDataLen, nWidth, nHeight, nBitsPerComponent);
    }
    // The remaining formats are only a hint: the decoder is chosen from the bytes, so a JPEG
    // passed as kFmtPng still loads.
    return initWithPlatformDecoder(static_cast<const unsigned char*>(pData), nDataLen);
}

bool WKImage::initWithRawData(const void* pData, int nDataLen, int nWidth, int nHeight, int nBitsPerComponent) {
    if (!pData || nWidth <= 0 || nHeight <= 0 || !WKImageDecoder::sizeAllowed(nWidth, nHeight)) {
        return false;
    }
    const long long bytes = static_cast<long long>(nWidth) * nHeight * 4;
    // Too little data fails before the copy could read past its end; surplus bytes are ignored. A
    // 10 x 10 image needs 400.
    if (nDataLen < bytes) {
        return false;
    }
    unsigned char* copy = new (std::nothrow) unsigned char[static_cast<size_t>(bytes)];
    if (!copy) {
        return false;
    }
    std::memcpy(copy, pData, static_cast<size_t>(bytes));
    adopt(copy, nWidth, nHeight, nBitsPerComponent, true, false);
    return true;
}

bool WKImage::initWithWebpData(const void* pData, int nDataLen) {
    if (!pData || nDataLen < 1) {
        return false;
    }
    WKImageDecoder::Pixels pixels;
    if (!WKImageDecoder::webp()->decode(static_cast<const unsigned char*>(pData), static_cast<size_t>(nDataLen),
                                        &pixels)) {
        return false;
    }
    // Told it is WebP, the caller takes straight alpha.
    adopt(pixels.data, pixels.width, pixels.height, 8, true, false);
    return true;
}

bool WKImage::initWithPlatformDecoder(const unsigned char* bytes, int length) {
    // WebP is among the decoders asked, so WebP bytes passed under another format come out
    // premultiplied, unlike those passed as kFmtWebp.
    const WKImageDecoder* decoder = WKImageDecoder::forBytes(bytes, static_cast<size_t>(length));
    WKImageDecoder::Pixels pixels;
    if (!decoder || !decoder->decode(bytes, static_cast<size_t>(length), &pixels)) {
        return false;
    }
    if (pixels.hasAlpha && !pixels.premultiplied) {
        premultiply(pixels.data, static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height));
    }
    // The alpha flag is set even for opaque sources, since the buffer has four channels
    // regardless; the premultiplied flag is what tells the two apart.
    adopt(pixels.data, pixels.width, pixels.height, 8, true, pixels.hasAlpha);
    return true;
}

bool WKImage::initWithString(const char* pText, unsigned int nWidth, unsigned int nHeight, int eAlignMask,
                             const char* pFontName, int nSize, float textTintR, float textTintG, float textTintB,
                             bool shadow, float shadowOffsetX, float shadowOffsetY, float shadowOpacity,
                             float shadowBlur, bool stroke, float strokeR, float strokeG, float strokeB,
                             float strokeSize, TextBitmap* bitmap) {
    (void)shadowOpacity;  // the shadow has the text engine's own colour
    // Cleared before the first failure exit, so that null text or an unusable font reports a size
    // of 0 and not the caller's old values.
    if (bitmap) {
        bitmap->width = bitmap->height = 0;
        bitmap->markPixels = 0;
    }
    if (!pText) {
        return false;
    }
    WKTextRenderer renderer;
    if (!renderer.init(pFontName, nSize)) {
        return false;
    }
    const WKSize measured = renderer.calculateStringSize(pText, nWidth, nHeight);
    const double tw = measured.width, th = measured.height;
    const int hAlign = eAlignMask & 0x0F;
    const int vAlign = (eAlignMask >> 4) & 0x0F;

    // The text's top within the box. With a box 100 high and text 40 high, top gives 0, centre 30
    // and bottom 60; a box of 0, or one no taller than the text, leaves it at 0.
    int start = 0;
    if (nHeight > th) {
        if (vAlign == 1) {
            start = 0;
        } else if (vAlign == 3) {
            start = static_cast<int>((nHeight - th) * 0.5);
        } else {
            start = static_cast<int>(nHeight - th);
        }
    }
    WKTextMarkCost marks;
    // The box can only enlarge the bitmap: text 150 wide in a box of 200 gives 200, but text 250
    // wide keeps 250.
    double width = (nWidth != 0 && nWidth > tw) ? nWidth : tw;
    double height = (nHeight != 0 && nHeight > th) ? nHeight : th;

    // A negative stroke size asks for no room.
    int padX = 0, padY = 0;
    if (stroke) {
        padX = padY = static_cast<int>(std::ceil(std::max(0.0f, strokeSize)));
    }
    if (shadow) {
        // Stroke and shadow share the same room, so the larger one counts: a stroke of 2 with a
        // shadow offset of -5 pads by 5.
        padX = std::max(padX, std::abs(static_cast<int>(shadowOffsetX)));
        padY = std::max(padY, std::abs(static_cast<int>(shadowOffsetY)));
    }
    width += padX;
    height += padY;
    if (bitmap) {
        // Sides past any limit are held where an int keeps them.
        bitmap->width = static_cast<int>(std::min(width, 1073741824.0));
        bitmap->height = static_cast<int>(std::min(height, 1073741824.0));
        const double charged = std::max(width * height, static_cast<double>(bitmap->minPixels));
        if ((bitmap->maxSide > 0 && (width > bitmap->maxSide || height > bitmap->maxSide)) ||
            (bitmap->maxPixels > 0 && charged > static_cast<double>(bitmap->maxPixels))) {
            return false;
        }
        // Drawing may spend what the bitmap's own charge leaves over: with maxPixels 1000000 and a
        // 400 x 500 bitmap, marks get 800000.
        if (bitmap->maxPixels > 0) {
            marks.limit = bitmap->maxPixels - static_cast<long long>(charged);
        }
    }
    // No bitmap of zero (or unstorable) size can be made.
    if (!(width >= 1.0 && height >= 1.0) ||
        !WKImageDecoder::sizeAllowed(static_cast<long long>(width), static_cast<long long>(height))) {
        return false;
    }
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    unsigned char* pixels = WKImageDecoder::newPixels(w, h);
    if (!pixels) {
        return false;
    }

    // The padding sits on the side the shadow falls. A negative x offset moves the text right by
    // padX, and a positive y offset moves it by padY; otherwise the room stays at the other edge.
    WKRect rect(shadowOffsetX < 0 ? static_cast<float>(padX) : 0.0f,
                static_cast<float>(start + (shadowOffsetY > 0 ? padY : 0)), static_cast<float>(width - padX),
                static_cast<float>(height - padY));
    WKTextStyle style;
    style.fillR = textTintR;
    style.fillG = textTintG;
    style.fillB = textTintB;
    style.shadow = shadow;
    style.shadowOffsetX = shadowOffsetX;
    style.shadowOffsetY = shadowOffsetY;
    style.shadowBlur = shadowBlur;
    style.stroke = stroke;
    style.strokeR = strokeR;
    style.strokeG = strokeG;
    style.strokeB = strokeB;
    style.strokeSize = strokeSize;
    const bool drawn = renderer.drawText(pText, pixels, w, h, rect, hAlign, style, &marks);
    // Reported before the result is checked, so a caller also learns the cost of a drawing that
    // was stopped.
    if (bitmap) {
        bitmap->markPixels = marks.pixels;
    }
    if (!drawn) {
        delete[] pixels;
        return false;
    }
    adopt(pixels, w, h, 8, true, true);
    return true;
}

}  // namespace wick
