#include "engine/platform/WKImage.h"

#include <cstddef>
#include <cstdio>
// jpeglib needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/files/WKFileUtils.h"
#include "engine/platform/WKTextRenderer.h"

namespace wick {

namespace {

// Width and height are kept in 16 bits; larger sources are refused rather
// than stored with a wrong size. The pixel ceiling keeps a tiny file that
// claims a huge picture from taking the process's memory.
const int kMaxSide = 65535;
const long long kMaxPixels = 8192LL * 8192LL;

bool sizeAllowed(long long w, long long h) {
    return w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

unsigned char* newPixels(long long w, long long h) {
    return new (std::nothrow) unsigned char[static_cast<size_t>(w * h * 4)]();
}

void premultiply(unsigned char* p, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i, p += 4) {
        unsigned int a = p[3];
        if (a == 255) continue;
        p[0] = static_cast<unsigned char>((p[0] * a + 127) / 255);
        p[1] = static_cast<unsigned char>((p[1] * a + 127) / 255);
        p[2] = static_cast<unsigned char>((p[2] * a + 127) / 255);
    }
}

bool isPNG(const unsigned char* b, int n) { return n >= 8 && png_sig_cmp(b, 0, 8) == 0; }
bool isJPEG(const unsigned char* b, int n) { return n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }
bool isTIFF(const unsigned char* b, int n) {
    return n >= 4 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                      (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42));
}
bool isWebP(const unsigned char* b, int n) {
    return n >= 12 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WEBP", 4) == 0;
}

// --- PNG ---------------------------------------------------------------

bool decodePNG(const unsigned char* bytes, int length, unsigned char** out, int* w, int* h, bool* alpha) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, static_cast<size_t>(length))) {
        return false;
    }
    if (!sizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    *alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    unsigned char* pixels = newPixels(image.width, image.height);
    if (!pixels) {
        png_image_free(&image);
        return false;
    }
    if (!png_image_finish_read(&image, nullptr, pixels, 0, nullptr)) {
        delete[] pixels;
        png_image_free(&image);
        return false;
    }
    *out = pixels;
    *w = static_cast<int>(image.width);
    *h = static_cast<int>(image.height);
    return true;
}

// --- JPEG --------------------------------------------------------------

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void jpegFail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void jpegQuiet(j_common_ptr, int) {}
void jpegNoMessage(j_common_ptr) {}

// Kept free of objects with destructors: a decoding error jumps out of it.
bool decodeJPEG(const unsigned char* bytes, int length, unsigned char** out, int* w, int* h) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    err.mgr.output_message = jpegNoMessage;
    unsigned char* volatile pixels = nullptr;
    unsigned char* volatile row = nullptr;
    if (setjmp(err.jump)) {
        delete[] pixels;
        delete[] row;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, const_cast<unsigned char*>(bytes), static_cast<unsigned long>(length));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (!sizeAllowed(cinfo.output_width, cinfo.output_height) ||
        cinfo.output_components != (cmyk ? 4 : 3)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const int width = static_cast<int>(cinfo.output_width);
    const int height = static_cast<int>(cinfo.output_height);
    pixels = newPixels(width, height);
    row = new (std::nothrow) unsigned char[static_cast<size_t>(width) * 4];
    if (!pixels || !row) {
        delete[] pixels;
        delete[] row;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const bool inverted = cmyk && cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) {
            break;
        }
        unsigned char* dst = pixels + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            if (cmyk) {
                unsigned int c = row[x * 4], m = row[x * 4 + 1], yy = row[x * 4 + 2], k = row[x * 4 + 3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yy = 255 - yy;
                    k = 255 - k;
                }
                dst[x * 4] = static_cast<unsigned char>(c * k / 255);
                dst[x * 4 + 1] = static_cast<unsigned char>(m * k / 255);
                dst[x * 4 + 2] = static_cast<unsigned char>(yy * k / 255);
            } else {
                dst[x * 4] = row[x * 3];
                dst[x * 4 + 1] = row[x * 3 + 1];
                dst[x * 4 + 2] = row[x * 3 + 2];
            }
            dst[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    delete[] row;
    *out = pixels;
    *w = width;
    *h = height;
    return true;
}

// --- TIFF --------------------------------------------------------------

struct MemoryFile {
    const unsigned char* data;
    toff_t size;
    toff_t pos;
};

tsize_t tiffRead(thandle_t h, tdata_t buf, tsize_t n) {
    MemoryFile* f = static_cast<MemoryFile*>(h);
    if (n <= 0 || f->pos >= f->size) return 0;
    toff_t count = std::min(static_cast<toff_t>(n), f->size - f->pos);
    std::memcpy(buf, f->data + f->pos, static_cast<size_t>(count));
    f->pos += count;
    return static_cast<tsize_t>(count);
}
tsize_t tiffWrite(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t tiffSeek(thandle_t h, toff_t off, int whence) {
    MemoryFile* f = static_cast<MemoryFile*>(h);
    toff_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
    f->pos = base + off;
    return f->pos;
}
int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t h) { return static_cast<MemoryFile*>(h)->size; }
int tiffMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void tiffUnmap(thandle_t, tdata_t, toff_t) {}

bool decodeTIFF(const unsigned char* bytes, int length, unsigned char** out, int* w, int* h, bool* alpha) {
    // libtiff reports problems through process-wide handlers; decoding
    // failures are quiet here.
    TIFFErrorHandler oldError = TIFFSetErrorHandler(nullptr);
    TIFFErrorHandler oldWarning = TIFFSetWarningHandler(nullptr);
    MemoryFile file = {bytes, static_cast<toff_t>(length), 0};
    TIFF* tif = TIFFClientOpen("memory", "rm", &file, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
                               tiffUnmap);
    bool ok = false;
    if (tif) {
        uint32_t width = 0, height = 0;
        uint16_t extraCount = 0;
        uint16_t* extraTypes = nullptr;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
        if (sizeAllowed(width, height)) {
            unsigned char* pixels = newPixels(width, height);
            // Packed as R, G, B, A bytes in memory; alpha comes out associated.
            if (pixels && TIFFReadRGBAImageOriented(tif, width, height, reinterpret_cast<uint32_t*>(pixels),
                                                    ORIENTATION_TOPLEFT, 0)) {
                *out = pixels;
                *w = static_cast<int>(width);
                *h = static_cast<int>(height);
                *alpha = extraCount > 0 && extraTypes &&
                         (extraTypes[0] == EXTRASAMPLE_ASSOCALPHA || extraTypes[0] == EXTRASAMPLE_UNASSALPHA);
                ok = true;
            } else {
                delete[] pixels;
            }
        }
        TIFFClose(tif);
    }
    TIFFSetErrorHandler(oldError);
    TIFFSetWarningHandler(oldWarning);
    return ok;
}

// --- WebP --------------------------------------------------------------

bool decodeWebP(const unsigned char* bytes, int length, unsigned char** out, int* w, int* h, bool* alpha) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        return false;
    }
    if (WebPGetFeatures(bytes, static_cast<size_t>(length), &config.input) != VP8_STATUS_OK) {
        return false;
    }
    const int width = config.input.width, height = config.input.height;
    if (!sizeAllowed(width, height)) {
        return false;
    }
    unsigned char* pixels = newPixels(width, height);
    if (!pixels) {
        return false;
    }
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels;
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (WebPDecode(bytes, static_cast<size_t>(length), &config) != VP8_STATUS_OK) {
        WebPFreeDecBuffer(&config.output);
        delete[] pixels;
        return false;
    }
    WebPFreeDecBuffer(&config.output);
    *out = pixels;
    *w = width;
    *h = height;
    *alpha = config.input.has_alpha != 0;
    return true;
}

}  // namespace

WKImage::WKImage()
    : m_nWidth(0), m_nHeight(0), m_nBitsPerComponent(0), m_pData(nullptr), m_bHasAlpha(false), m_bPreMulti(false) {}

WKImage::~WKImage() { WK_SAFE_DELETE_ARRAY(m_pData); }

void WKImage::adopt(unsigned char* data, int width, int height, int bitsPerComponent, bool hasAlpha,
                    bool premultiplied) {
    delete[] m_pData;
    m_pData = data;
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
    return initWithPlatformDecoder(static_cast<const unsigned char*>(pData), nDataLen);
}

bool WKImage::initWithRawData(const void* pData, int nDataLen, int nWidth, int nHeight, int nBitsPerComponent) {
    if (!pData || nWidth <= 0 || nHeight <= 0 || !sizeAllowed(nWidth, nHeight)) {
        return false;
    }
    const long long bytes = static_cast<long long>(nWidth) * nHeight * 4;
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
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    bool alpha = false;
    if (!decodeWebP(static_cast<const unsigned char*>(pData), nDataLen, &pixels, &w, &h, &alpha)) {
        return false;
    }
    adopt(pixels, w, h, 8, true, false);
    return true;
}

bool WKImage::initWithPlatformDecoder(const unsigned char* bytes, int length) {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    bool alpha = false;
    bool ok = false;
    if (isPNG(bytes, length)) {
        ok = decodePNG(bytes, length, &pixels, &w, &h, &alpha);
    } else if (isJPEG(bytes, length)) {
        ok = decodeJPEG(bytes, length, &pixels, &w, &h);
    } else if (isTIFF(bytes, length)) {
        ok = decodeTIFF(bytes, length, &pixels, &w, &h, &alpha);
        if (ok) {
            // The TIFF reader hands alpha out associated already.
            adopt(pixels, w, h, 8, true, alpha);
            return true;
        }
    } else if (isWebP(bytes, length)) {
        ok = decodeWebP(bytes, length, &pixels, &w, &h, &alpha);
    }
    if (!ok) {
        return false;
    }
    if (alpha) {
        premultiply(pixels, static_cast<size_t>(w) * static_cast<size_t>(h));
    }
    adopt(pixels, w, h, 8, true, alpha);
    return true;
}

bool WKImage::initWithString(const char* pText, unsigned int nWidth, unsigned int nHeight, int eAlignMask,
                             const char* pFontName, int nSize, float textTintR, float textTintG, float textTintB,
                             bool shadow, float shadowOffsetX, float shadowOffsetY, float shadowOpacity,
                             float shadowBlur, bool stroke, float strokeR, float strokeG, float strokeB,
                             float strokeSize) {
    (void)shadowOpacity;  // the shadow has the text engine's own colour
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
    double width = (nWidth != 0 && nWidth > tw) ? nWidth : tw;
    double height = (nHeight != 0 && nHeight > th) ? nHeight : th;

    // A negative stroke size asks for no room.
    int padX = 0, padY = 0;
    if (stroke) {
        padX = padY = static_cast<int>(std::ceil(std::max(0.0f, strokeSize)));
    }
    if (shadow) {
        padX = std::max(padX, std::abs(static_cast<int>(shadowOffsetX)));
        padY = std::max(padY, std::abs(static_cast<int>(shadowOffsetY)));
    }
    width += padX;
    height += padY;
    // No bitmap of zero (or unstorable) size can be made.
    if (!(width >= 1.0 && height >= 1.0) || !sizeAllowed(static_cast<long long>(width), static_cast<long long>(height))) {
        return false;
    }
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    unsigned char* pixels = newPixels(w, h);
    if (!pixels) {
        return false;
    }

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
    if (!renderer.drawText(pText, pixels, w, h, rect, hAlign, style)) {
        delete[] pixels;
        return false;
    }
    adopt(pixels, w, h, 8, true, true);
    return true;
}

}  // namespace wick
