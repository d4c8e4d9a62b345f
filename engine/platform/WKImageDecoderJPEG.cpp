#include "engine/platform/WKImageDecoderJPEG.h"

#include <cstddef>
#include <cstdio>
// jpeglib needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <jerror.h>

#include <csetjmp>
#include <new>


namespace wick {

namespace {

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// Errors, and the warnings that mean the data is damaged or runs out, end
// the decode with one log line. libjpeg would otherwise carry on past them,
// inventing the missing rows: a short file that declares a huge picture
// would then cost the whole picture's memory and decoding time.
void jpegFail(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, text);
    WKImageDecoder::refuse("JPEG data refused: %s", text);
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

bool damagedDataWarning(int code) {
    switch (code) {
        case JWRN_HIT_MARKER:        // premature end of data segment
        case JWRN_JPEG_EOF:          // premature end of JPEG file
        case JWRN_EXTRANEOUS_DATA:   // extraneous bytes before marker
        case JWRN_HUFF_BAD_CODE:     // bad Huffman code
        case JWRN_ARITH_BAD_CODE:    // bad arithmetic code
        case JWRN_MUST_RESYNC:       // restart marker lost
        case JWRN_NOT_SEQUENTIAL:    // invalid scan parameters
        case JWRN_BOGUS_PROGRESSION: // refinement before its first scan
            return true;
        default:
            return false;
    }
}

void jpegMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && damagedDataWarning(cinfo->err->msg_code)) {
        jpegFail(cinfo);
    }
}

void jpegNoMessage(j_common_ptr) {}

// The fewest bytes of entropy-coded data that can cover every 8 x 8 block of
// the smallest component once: one bit per block (a one-bit Huffman code for
// "no change" in a progressive DC scan; a sequential scan spends at least
// two). Arithmetic-coded files, which the platform decoders rarely read at
// all, are held to the same bound.
unsigned long long leastScanBytes(const jpeg_decompress_struct& cinfo) {
    unsigned long long fewest = 0;
    for (int i = 0; i < cinfo.num_components; ++i) {
        const jpeg_component_info& c = cinfo.comp_info[i];
        const unsigned long long blocks =
            static_cast<unsigned long long>(c.width_in_blocks) * static_cast<unsigned long long>(c.height_in_blocks);
        if (i == 0 || blocks < fewest) {
            fewest = blocks;
        }
    }
    return fewest / 8;
}

}  // namespace

bool WKImageDecoderJPEG::recognises(const unsigned char* bytes, size_t length) const {
    return length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Kept free of objects with destructors: a decoding error jumps out of it.
bool WKImageDecoderJPEG::decode(const unsigned char* bytes, size_t length, Pixels* out) const {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegMessage;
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
    // Checked before libjpeg allocates anything for the picture (a
    // progressive file gets whole-picture coefficient buffers).
    if (!sizeAllowed(cinfo.image_width, cinfo.image_height) ||
        !dataCanFill("JPEG", cinfo.image_width, cinfo.image_height, length, leastScanBytes(cinfo))) {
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
            // No row although the data is all in memory: cut short.
            WKImageDecoder::refuse("JPEG data refused: no data for row %d of %d", y, height);
            delete[] pixels;
            delete[] row;
            jpeg_destroy_decompress(&cinfo);
            return false;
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
    out->data = pixels;
    out->width = width;
    out->height = height;
    out->hasAlpha = false;
    out->premultiplied = false;
    return true;
}

}  // namespace wick
