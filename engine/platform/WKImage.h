#pragma once

#include <cstdint>

#include "engine/base/WKObject.h"

namespace wick {

// An uncompressed bitmap of 8-bit RGBA pixels, rows from the top down with
// no padding, made from encoded image bytes (PNG, JPEG, TIFF, WebP), from raw
// RGBA bytes, or from text drawn by the platform's text engine. Every init
// returns false and leaves the image as it was when it fails; a failed image
// can be released safely.
class WKImage : public WKObject {
public:
    enum WKImageFormat {
        kFmtJpg = 0,
        kFmtPng = 1,
        kFmtTiff = 2,
        kFmtWebp = 3,
        kFmtRawData = 4,
        kFmtUnknown = 5,
    };

    // Text alignment codes: low nibble horizontal (1 left, 2 right, 3 centre),
    // next nibble vertical (1 top, 2 bottom, 3 centre).
    enum WKTextAlign {
        kAlignTopLeft = 0x11,
        kAlignTopRight = 0x12,
        kAlignTop = 0x13,
        kAlignBottomLeft = 0x21,
        kAlignBottomRight = 0x22,
        kAlignBottom = 0x23,
        kAlignLeft = 0x31,
        kAlignRight = 0x32,
        kAlignCenter = 0x33,
    };

    WKImage();
    virtual ~WKImage();

    virtual unsigned short getWidth() const { return m_nWidth; }
    virtual unsigned short getHeight() const { return m_nHeight; }
    virtual int getBitsPerComponent() const { return m_nBitsPerComponent; }

    unsigned char* getData() const { return m_pData; }
    // width x height x 4.
    int getDataLen() const { return static_cast<int>(m_nWidth) * static_cast<int>(m_nHeight) * 4; }
    bool hasAlpha() const { return m_bHasAlpha; }
    bool isPremultipliedAlpha() const { return m_bPreMulti; }

    // Resolves the name through the file utilities and decodes the whole file.
    bool initWithImageFile(const char* strPath, WKImageFormat imageType = kFmtPng);
    // Width, height and bits per component are read for raw data only.
    bool initWithImageData(const void* pData, int nDataLen, WKImageFormat eFmt = kFmtUnknown, int nWidth = 0,
                           int nHeight = 0, int nBitsPerComponent = 8);
    bool initWithRawData(const void* pData, int nDataLen, int nWidth, int nHeight, int nBitsPerComponent);
    // Non-premultiplied RGBA.
    bool initWithWebpData(const void* pData, int nDataLen);

    // What a text bitmap may cost, and what it came to. A bitmap is charged
    // its pixels, at least minPixels, plus what its marks cost to draw
    // (WKTextMarkCost). A bitmap with a side over maxSide, or charged more
    // than maxPixels, is not made (0: no such limit); its size is known
    // before any pixel is, so one refused for its size costs only the
    // measuring, and drawing stops at the first mark past the limit.
    // width and height are the size the bitmap has, or would have had (0
    // when the text could not be measured); markPixels what its marks cost
    // as far as they were drawn.
    struct TextBitmap {
        int maxSide = 0;
        long long maxPixels = 0;
        long long minPixels = 0;
        int width = 0;
        int height = 0;
        long long markPixels = 0;
    };

    // Draws UTF-8 text into a bitmap sized from the box (0 means as large as
    // the text) plus room for the stroke and shadow; premultiplied RGBA.
    // One point of font size is one pixel. Fails for null text, a font size
    // below 1, a bitmap past the limits of bitmap (when given), or a bitmap
    // that cannot be made.
    bool initWithString(const char* pText, unsigned int nWidth = 0, unsigned int nHeight = 0,
                        int eAlignMask = kAlignCenter, const char* pFontName = nullptr, int nSize = 0,
                        float textTintR = 1.0f, float textTintG = 1.0f, float textTintB = 1.0f,
                        bool shadow = false, float shadowOffsetX = 0.0f, float shadowOffsetY = 0.0f,
                        float shadowOpacity = 0.0f, float shadowBlur = 0.0f, bool stroke = false,
                        float strokeR = 1.0f, float strokeG = 1.0f, float strokeB = 1.0f, float strokeSize = 1.0f,
                        TextBitmap* bitmap = nullptr);

protected:
    // PNG, JPEG, TIFF (and WebP when the caller did not say) recognised by
    // their first bytes; premultiplied exactly when the source has alpha.
    bool initWithPlatformDecoder(const unsigned char* bytes, int length);
    // Takes ownership of a new[] buffer of w x h x 4 bytes.
    void adopt(unsigned char* data, int width, int height, int bitsPerComponent, bool hasAlpha, bool premultiplied);

    unsigned short m_nWidth;
    unsigned short m_nHeight;
    int m_nBitsPerComponent;
    unsigned char* m_pData;
    bool m_bHasAlpha;
    bool m_bPreMulti;
};

}  // namespace wick
