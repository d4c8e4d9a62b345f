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
        if (sizeAllowed(width, height)) {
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
