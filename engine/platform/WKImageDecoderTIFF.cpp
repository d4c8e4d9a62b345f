#include "engine/platform/WKImageDecoderTIFF.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace wick {

namespace {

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

// How many times smaller than the raw samples the compression can make
// them at best: deflate 1032; PackBits 64 (two bytes for a run of 128);
// LZW, with strings up to the whole table long, generously 4096; CCITT fax
// codes one bit per row at best (bilevel rows of width bits); JPEG one bit
// per 8 x 8 block even with 4 x 4 subsampling, 8192; anything else (LZMA,
// zstd, ...) generously 65536.
unsigned long long bestRatio(uint16_t compression, uint32_t width) {
    switch (compression) {
        case COMPRESSION_NONE:
            return 1;
        case COMPRESSION_PACKBITS:
            return 64;
        case COMPRESSION_LZW:
            return 4096;
        case COMPRESSION_DEFLATE:
        case COMPRESSION_ADOBE_DEFLATE:
            return 1032;
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTRLEW:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4:
            return width > 1 ? width : 1;
        case COMPRESSION_OJPEG:
        case COMPRESSION_JPEG:
            return 8192;
        default:
            return 65536;
    }
}

// The fewest bytes a file needs for a picture of this size. Strips (or
// tiles) may all point at the same compressed bytes, but each costs at
// least four bytes of offset and length tables: n shared pieces expand at
// most min(piece size / 4, n x the compression's ratio) times.
unsigned long long leastBytes(TIFF* tif, uint32_t width, uint32_t height) {
    uint16_t bits = 1, samples = 1, compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    const unsigned long long rawBits = static_cast<unsigned long long>(width) * height *
                                       std::max<uint16_t>(bits, 1) * std::max<uint16_t>(samples, 1);
    const unsigned long long raw = (rawBits + 7) / 8;
    const unsigned long long pieces = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    const unsigned long long ratio = bestRatio(compression, width);
    const unsigned long long count = std::max<unsigned long long>(pieces, 1);
    const unsigned long long sharing = std::min(raw / count / 4, count * ratio);
    return raw / std::max(ratio, sharing);
}

}  // namespace

bool WKImageDecoderTIFF::recognises(const unsigned char* bytes, size_t length) const {
    return length >= 4 && ((bytes[0] == 'I' && bytes[1] == 'I' && bytes[2] == 42 && bytes[3] == 0) ||
                           (bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && bytes[3] == 42));
}

bool WKImageDecoderTIFF::decode(const unsigned char* bytes, size_t length, Pixels* out) const {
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
        if (sizeAllowed(width, height) && dataCanFill("TIFF", width, height, length, leastBytes(tif, width, height))) {
            unsigned char* pixels = newPixels(width, height);
            // Packed as R, G, B, A bytes in memory; alpha comes out associated.
            if (pixels && TIFFReadRGBAImageOriented(tif, width, height, reinterpret_cast<uint32_t*>(pixels),
                                                    ORIENTATION_TOPLEFT, 0)) {
                out->data = pixels;
                out->width = static_cast<int>(width);
                out->height = static_cast<int>(height);
                out->hasAlpha = extraCount > 0 && extraTypes &&
                                (extraTypes[0] == EXTRASAMPLE_ASSOCALPHA || extraTypes[0] == EXTRASAMPLE_UNASSALPHA);
                out->premultiplied = out->hasAlpha;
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

}  // namespace wick
